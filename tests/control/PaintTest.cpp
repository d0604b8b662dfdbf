// What the control's window shows: the composite of the visible layers over
// the background, and what a drag in progress draws over it. Each picture is
// read back from the window and compared with one built by hand.
#include "CtrlTestUtil.h"

#include <gtest/gtest.h>

namespace {

using namespace quillane::test;

constexpr int W = 60;
constexpr int H = 40;

class PaintTest : public CtrlWindowTest
{
protected:
    void SetUp() override
    {
        CtrlWindowTest::SetUp();
        MakeWindows(W, H);
        m_ctrl->SetBackgroundColor(kGrey, false);
    }

    // Adds a visible layer of the picture at pos, keyed on magenta or opaque.
    void AddPicture(int nID, const std::vector<std::string>& rows, POINT pos, bool keyed)
    {
        auto layer = MakeLayer(nID, rows, kPal, pos);
        layer->m_bTransparent = keyed;
        layer->m_crTransparent = kKey;
        Add(*layer);
    }

    Picture Background() const { return Picture(W, H, kGrey); }
    static Picture Rows(const std::vector<std::string>& rows) { return PictureFromRows(rows, kPal); }
};

TEST_F(PaintTest, KeyedAndOpaqueLayers)
{
    AddPicture(1, kBlock, {5, 5}, false);
    AddPicture(2, kRing, {9, 7}, true);   // over the block
    AddPicture(3, kRing, {56, 37}, true); // cut at the right and bottom edges
    AddPicture(4, kRing, {-3, -2}, true); // cut at the left and top edges
    AddPicture(5, kBlock, {30, 20}, false);
    m_ctrl->SetLayerVisible(5, false); // hidden: not drawn

    Picture expected = Background();
    expected.Draw(Rows(kBlock), 5, 5);
    expected.Draw(Rows(kRing), 9, 7, true, kKey);
    expected.Draw(Rows(kRing), 56, 37, true, kKey);
    expected.Draw(Rows(kRing), -3, -2, true, kKey);
    const Picture shown = RefreshAndRead();
    ShowPng(shown, "paint_keyed_and_opaque");
    EXPECT_TRUE(SamePicture(expected, shown, kPal));
}

TEST_F(PaintTest, EmptyStackShowsTheBackground)
{
    EXPECT_TRUE(SamePicture(Background(), RefreshAndRead(), kPal));

    // Layers that are all hidden leave it so.
    AddPicture(1, kBlock, {1, 1}, false);
    m_ctrl->SetLayerVisible(1, false);
    EXPECT_TRUE(SamePicture(Background(), RefreshAndRead(), kPal));
}

TEST_F(PaintTest, NoLayerOperationRepaintsUntilRefresh)
{
    AddPicture(1, kBlock, {2, 2}, false);
    Picture before = Background();
    before.Draw(Rows(kBlock), 2, 2);
    ASSERT_TRUE(SamePicture(before, RefreshAndRead(), kPal));

    m_ctrl->SetLayerPosition(1, POINT{20, 20});
    AddPicture(2, kRing, {0, 0}, true);
    m_ctrl->BringLayerToTop(1);
    m_ctrl->InvalidateRect(nullptr, TRUE);
    EXPECT_TRUE(SamePicture(before, Read(), kPal)) << "a repaint shows the composite of the last Refresh";

    Picture after = Background();
    after.Draw(Rows(kRing), 0, 0, true, kKey);
    after.Draw(Rows(kBlock), 20, 20);
    EXPECT_TRUE(SamePicture(after, RefreshAndRead(), kPal));
}

TEST_F(PaintTest, BlackPixelsThatAreNotTheKeyAreDrawn)
{
    // The key is white here; black stays black, over a black background too.
    m_ctrl->SetBackgroundColor(kBlack, false);
    auto layer = MakeLayer(1, {"WKW", "KWK"}, kPal, {3, 4});
    layer->m_bTransparent = true;
    layer->m_crTransparent = kWhite;
    Add(*layer);
    AddPicture(2, {"RRRRR"}, {0, 5}, false);
    m_ctrl->BringLayerToTop(1);

    Picture expected(W, H, kBlack);
    expected.Draw(Rows({"RRRRR"}), 0, 5);
    expected.Draw(Rows({"WKW", "KWK"}), 3, 4, true, kWhite);
    EXPECT_TRUE(SamePicture(expected, RefreshAndRead(), kPal));
}

TEST_F(PaintTest, OpaqueLayerWiderThanTheClientAreaShowsItsFirstColumnsOnly)
{
    // 120 columns, column x coloured by x; moved 50 to the left.
    Picture wide(120, 4, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 120; ++x)
            wide.Set(x, y, RGB(x, 10, 20));
    auto layer = std::make_unique<CQuillaneLayer>();
    layer->m_nID = 1;
    layer->m_ptPosition = {-50, 3};
    MakeBitmap(layer->m_bitmap, wide);
    Add(*layer);

    // The draw copies a client-sized block from the layer's (0, 0): columns
    // 50 to 59 of the layer land in columns 0 to 9, the rest keep the background.
    Picture expected = Background();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x)
            expected.Set(x, 3 + y, wide.At(x + 50, y));
    EXPECT_TRUE(SamePicture(expected, RefreshAndRead(), kPal));
}

TEST_F(PaintTest, RecordedSizeZero)
{
    // The keyed draw uses the recorded size: 0 x 0 draws nothing. The opaque
    // draw copies a client-sized block and does not look at it.
    struct Case
    {
        bool keyed;
        bool drawn;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.keyed ? "keyed" : "opaque");
        AddPicture(1, kBlock, {4, 4}, c.keyed);
        m_ctrl->FindLayer(1)->m_bitmap.SetBitmapDimension(0, 0);
        Picture expected = Background();
        if (c.drawn)
            expected.Draw(Rows(kBlock), 4, 4);
        EXPECT_TRUE(SamePicture(expected, RefreshAndRead(), kPal));
        m_ctrl->RemoveLayer(1);
    }
}

TEST_F(PaintTest, KeyPixelIsReadAgainOnEveryDraw)
{
    AddPicture(1, kRing, {2, 2}, true);
    CQuillaneLayer* layer = m_ctrl->FindLayer(1);
    layer->m_crTransparent = kWhite; // set as the key ...
    layer->m_ptTransparent = {0, 0}; // ... but the key pixel (magenta) wins
    Picture expected = Background();
    expected.Draw(Rows(kRing), 2, 2, true, kKey);
    EXPECT_TRUE(SamePicture(expected, RefreshAndRead(), kPal));
    EXPECT_EQ(m_ctrl->GetLayerTransparentColor(1), kKey);

    // A key pixel outside the bitmap gives CLR_INVALID, which no pixel has:
    // the whole layer is drawn.
    m_ctrl->FindLayer(1)->m_ptTransparent = {40, 0};
    expected.Draw(Rows(kRing), 2, 2);
    EXPECT_TRUE(SamePicture(expected, RefreshAndRead(), kPal));
    EXPECT_EQ(m_ctrl->GetLayerTransparentColor(1), CLR_INVALID);
}

// Live drags, set up through the layer fields as the mouse handlers leave
// them: the dragged layer is hidden (out of the composite) and marked.
class DragPaintTest : public PaintTest
{
protected:
    // Bottom to top: E below the dragged layer, A dragged, B keyed above it,
    // C hidden above it, F opaque above it but away from A.
    void SetUpStack(bool dragOnTop)
    {
        AddPicture(10, {"BBBBBB", "BBBBBB", "BBBBBB", "BBBBBB"}, {6, 6}, false); // E
        AddPicture(11, kBlock, {8, 8}, false);                                   // A
        AddPicture(12, kRing, {13, 10}, true);                                   // B
        AddPicture(13, {"GGGG", "GGGG"}, {9, 9}, false);                         // C
        AddPicture(14, {"WWWW"}, {30, 30}, false);                               // F
        m_ctrl->SetLayerVisible(13, false);
        CQuillaneLayer* a = m_ctrl->FindLayer(11);
        a->m_bDragging = true;
        a->m_bVisible = false;
        a->m_bDragOnTop = dragOnTop;
    }
};

TEST_F(DragPaintTest, DragOnTopCoversEverything)
{
    SetUpStack(true);
    Picture expected = Background();
    expected.Draw(Rows({"BBBBBB", "BBBBBB", "BBBBBB", "BBBBBB"}), 6, 6);
    expected.Draw(Rows(kRing), 13, 10, true, kKey);
    expected.Draw(Rows({"WWWW"}), 30, 30);
    expected.Draw(Rows(kBlock), 8, 8);
    const Picture shown = RefreshAndRead();
    ShowPng(shown, "paint_drag_on_top");
    EXPECT_TRUE(SamePicture(expected, shown, kPal));
}

TEST_F(DragPaintTest, NotOnTopStaysUnderTheHigherLayers)
{
    SetUpStack(false);
    // A over E (E is below: never redrawn), then the part of B over A again,
    // with B's key: A shows through B's magenta pixels only. C is hidden.
    Picture expected = Background();
    expected.Draw(Rows({"BBBBBB", "BBBBBB", "BBBBBB", "BBBBBB"}), 6, 6);
    expected.Draw(Rows(kBlock), 8, 8);
    expected.Draw(Rows(kRing), 13, 10, true, kKey);
    expected.Draw(Rows({"WWWW"}), 30, 30);
    const Picture shown = RefreshAndRead();
    ShowPng(shown, "paint_drag_not_on_top");
    EXPECT_TRUE(SamePicture(expected, shown, kPal));
}

TEST_F(DragPaintTest, TheDraggedLayerFollowsItsPositionOverTheSameComposite)
{
    SetUpStack(false);
    RefreshAndRead();
    // Moved without a Refresh, as the mouse moves it: the composite stays.
    m_ctrl->FindLayer(11)->m_ptPosition = {40, 12};
    m_ctrl->InvalidateRect(nullptr, TRUE);
    Picture expected = Background();
    expected.Draw(Rows({"BBBBBB", "BBBBBB", "BBBBBB", "BBBBBB"}), 6, 6);
    expected.Draw(Rows(kRing), 13, 10, true, kKey);
    expected.Draw(Rows({"WWWW"}), 30, 30);
    expected.Draw(Rows(kBlock), 40, 12);
    EXPECT_TRUE(SamePicture(expected, Read(), kPal));

    // Dragged partly under F and partly outside: only F's overlap is redrawn.
    m_ctrl->FindLayer(11)->m_ptPosition = {27, 27};
    m_ctrl->InvalidateRect(nullptr, TRUE);
    expected = Background();
    expected.Draw(Rows({"BBBBBB", "BBBBBB", "BBBBBB", "BBBBBB"}), 6, 6);
    expected.Draw(Rows(kRing), 13, 10, true, kKey);
    expected.Draw(Rows(kBlock), 27, 27);
    expected.Draw(Rows({"WWWW"}), 30, 30);
    EXPECT_TRUE(SamePicture(expected, Read(), kPal));
}

TEST_F(PaintTest, OutlineDragShowsAFrameWhereTheMouseIs)
{
    AddPicture(1, kBlock, {4, 4}, false);
    RefreshAndRead();
    CQuillaneLayer* layer = m_ctrl->FindLayer(1);
    layer->m_bOutlineDragging = true;
    layer->m_crOutline = kGreen;
    layer->m_ptPosition = {20, 15};
    m_ctrl->InvalidateRect(nullptr, TRUE);

    Picture expected = Background();
    expected.Draw(Rows(kBlock), 4, 4);              // the composite keeps the old place
    expected.Frame(20, 15, 20 + 8, 15 + 5, kGreen); // the frame has the layer's size
    const Picture shown = Read();
    ShowPng(shown, "paint_outline");
    EXPECT_TRUE(SamePicture(expected, shown, kPal));

    // A magenta outline is the key colour of the frame: nothing shows.
    layer->m_crOutline = kKey;
    m_ctrl->InvalidateRect(nullptr, TRUE);
    Picture unframed = Background();
    unframed.Draw(Rows(kBlock), 4, 4);
    EXPECT_TRUE(SamePicture(unframed, Read(), kPal));
}

TEST_F(PaintTest, LiveAndOutlineDragAtOnce)
{
    AddPicture(1, kBlock, {4, 4}, false);
    CQuillaneLayer* layer = m_ctrl->FindLayer(1);
    layer->m_bDragging = true;
    layer->m_bVisible = false;
    layer->m_bOutlineDragging = true;
    layer->m_crOutline = kGreen;
    RefreshAndRead();
    m_ctrl->FindLayer(1)->m_ptPosition = {-2, 36};
    m_ctrl->InvalidateRect(nullptr, TRUE);

    Picture expected = Background();
    expected.Draw(Rows(kBlock), -2, 36);
    expected.Frame(-2, 36, -2 + 8, 36 + 5, kGreen);
    EXPECT_TRUE(SamePicture(expected, Read(), kPal));
}

TEST_F(PaintTest, APaintBeforeTheFirstRefreshShowsWhatErasingLeft)
{
    AddPicture(1, kBlock, {4, 4}, false);
    m_ctrl->InvalidateRect(nullptr, TRUE);
    // The window class's background is the button face.
    EXPECT_TRUE(SamePicture(Picture(W, H, ::GetSysColor(COLOR_BTNFACE)), Read(), kPal));
}

} // namespace
