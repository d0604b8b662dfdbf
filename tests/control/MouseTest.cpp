// Dragging with the left mouse button, live and by outline, driven by real
// input through the window platform; what the window shows during a drag and
// after the release.
#include "CtrlTestUtil.h"

#include "wndplatform.h"

#include <gtest/gtest.h>

namespace {

using namespace quillane::test;

// Sends client coordinates through Press, Move and Release as injected input, then looks at the
// layer's fields, the composite's handle and the picture read back from the window. A press on a
// draggable layer marks it, moves shift its position and region, and a release clears the marks.
// With layers in the stack, presses and releases rebuild the composite while moves leave it alone,
// which a changed or unchanged handle shows. Expected pictures are painted in drawing order, so a
// later Draw or Frame covers an earlier one.
constexpr int W = 60;
constexpr int H = 40;

class MouseTest : public ReleasesButtons<CtrlWindowTest>
{
protected:
    void SetUp() override
    {
        CtrlWindowTest::SetUp();
        MakeWindows(W, H);
        m_ctrl->SetBackgroundColor(kGrey, false);
    }

    // A visible layer keyed on magenta with its hit region where it stands.
    void AddHitLayer(int nID, const std::vector<std::string>& rows, POINT pos, bool movable, bool outline,
                     const char* tip = "")
    {
        // The layer built here lasts only to the end of the statement; the control works on its
        // own copy, which later changes must reach through Layer.
        Add(*MakeHitLayer(nID, rows, pos, movable, outline, tip));
    }

    void Mouse(UINT message, int x, int y) { EXPECT_TRUE(quillane::wnd::InjectMouse(message, ScreenPoint(x, y))); }
    void Press(int x, int y) { Mouse(WM_LBUTTONDOWN, x, y); }
    void Move(int x, int y) { Mouse(WM_MOUSEMOVE, x, y); }
    void Release(int x, int y) { Mouse(WM_LBUTTONUP, x, y); }

    HGDIOBJ Composite() const { return m_ctrl->m_bmpComposite.GetSafeHandle(); }
    // Looks the layer up on each call, so no reference is kept across an add or remove. The id
    // must be present, as FindLayer gives null otherwise.
    CQuillaneLayer& Layer(int nID) { return *m_ctrl->FindLayer(nID); }
    // Asks the region alone, in client coordinates. m_bVisible and m_bHasRegion, which also decide
    // whether a press hits, play no part.
    bool Hits(int nID, int x, int y) { return Layer(nID).m_rgn.PtInRegion(x, y) != FALSE; }

    Picture Background() const { return Picture(W, H, kGrey); }
    static Picture Rows(const std::vector<std::string>& rows) { return PictureFromRows(rows, kPal); }
};

TEST_F(MouseTest, EmptyStackChangesNothing)
{
    RefreshAndRead();
    const HGDIOBJ composite = Composite();
    Press(5, 5);
    Move(9, 9);
    Release(9, 9);
    EXPECT_EQ(Composite(), composite) << "no Refresh with an empty stack";
    EXPECT_FALSE(m_ctrl->m_bMoving);
}

TEST_F(MouseTest, PressAndReleaseElsewhereRefreshEachTime)
{
    AddHitLayer(1, kRing, {10, 10}, true, true);
    RefreshAndRead();
    HGDIOBJ composite = Composite();
    // (40, 30) lies off the ring, so the refresh comes from the press itself and not from a drag
    // starting.
    Press(40, 30);
    EXPECT_NE(Composite(), composite) << "a press refreshes";
    EXPECT_FALSE(Layer(1).m_bDragging);
    EXPECT_FALSE(Layer(1).m_bOutlineDragging);
    composite = Composite();
    Release(40, 30);
    EXPECT_NE(Composite(), composite) << "a release refreshes";
    EXPECT_TRUE(Layer(1).m_bVisible);
}

TEST_F(MouseTest, LiveDrag)
{
    AddHitLayer(1, kBlock, {2, 2}, false, false);
    AddHitLayer(2, kRing, {10, 10}, true, false);
    RefreshAndRead();

    // The press hides the ring, which takes it out of the composite, and painting then draws it
    // separately at its position. The window looks the same, but the ring can now move without a
    // rebuild.
    Press(12, 12);
    EXPECT_TRUE(Layer(2).m_bDragging);
    EXPECT_FALSE(Layer(2).m_bVisible);
    EXPECT_EQ(CPoint(Layer(2).m_ptDragLast), CPoint(12, 12));
    Picture expected = Background();
    expected.Draw(Rows(kBlock), 2, 2);
    expected.Draw(Rows(kRing), 10, 10, true, kKey);
    EXPECT_TRUE(SamePicture(expected, Read(), kPal)) << "lifted, but drawn where it was";

    const HGDIOBJ composite = Composite();
    Move(20, 15);
    Move(5, 3); // moves add up: (10, 10) + (8, 3) + (-15, -12)
    EXPECT_EQ(Composite(), composite) << "moves do not rebuild the composite";
    EXPECT_TRUE(m_ctrl->m_bMoving);
    EXPECT_EQ(CPoint(Layer(2).m_ptPosition), CPoint(3, 1));
    EXPECT_EQ(CPoint(Layer(2).m_ptDragLast), CPoint(5, 3));
    // The grabbed pixel stays under the mouse: (12, 12) was 2 right and 2 down of the corner at
    // (10, 10), as (5, 3) is of (3, 1).
    EXPECT_TRUE(Hits(2, 5, 3)) << "the region moves along";
    EXPECT_FALSE(Hits(2, 12, 12));
    expected = Background();
    expected.Draw(Rows(kBlock), 2, 2);
    expected.Draw(Rows(kRing), 3, 1, true, kKey);
    const Picture during = Read();
    ShowPng(during, "mouse_live_drag");
    EXPECT_TRUE(SamePicture(expected, during, kPal)) << "drag on top: over the block";

    // The release point plays no part.
    Release(30, 30);
    EXPECT_FALSE(Layer(2).m_bDragging);
    EXPECT_TRUE(Layer(2).m_bVisible);
    EXPECT_FALSE(m_ctrl->m_bMoving);
    EXPECT_EQ(CPoint(Layer(2).m_ptPosition), CPoint(3, 1));
    // The new composite includes the ring, visible again, so the picture expected during the drag
    // still holds after it.
    EXPECT_NE(Composite(), composite);
    EXPECT_TRUE(SamePicture(expected, Read(), kPal));
}

TEST_F(MouseTest, OutlineDrag)
{
    AddHitLayer(1, kBlock, {4, 4}, false, true);
    RefreshAndRead();
    Press(6, 6);
    EXPECT_TRUE(Layer(1).m_bOutlineDragging);
    EXPECT_TRUE(Layer(1).m_bVisible);
    EXPECT_FALSE(Layer(1).m_bDragging);

    // The first move shifts by the distance from the press point.
    Move(26, 16);
    // From (6, 6) to (26, 16) is a shift of (20, 10), taking (4, 4) to (24, 14). Position and
    // region change at once; only the layer's picture waits for the release.
    EXPECT_EQ(CPoint(Layer(1).m_ptPosition), CPoint(24, 14));
    EXPECT_TRUE(Hits(1, 24, 14));
    Picture expected = Background();
    // An outline drag leaves the layer visible, so the composite keeps it at (4, 4). The frame has
    // the block's 8 x 5 size: 24 + 8 = 32, 14 + 5 = 19.
    expected.Draw(Rows(kBlock), 4, 4);
    expected.Frame(24, 14, 32, 19, kGreen);
    const Picture during = Read();
    ShowPng(during, "mouse_outline_drag");
    EXPECT_TRUE(SamePicture(expected, during, kPal));

    Release(26, 16);
    EXPECT_FALSE(Layer(1).m_bOutlineDragging);
    expected = Background();
    expected.Draw(Rows(kBlock), 24, 14);
    EXPECT_TRUE(SamePicture(expected, Read(), kPal)) << "the layer lands where its outline was";
}

TEST_F(MouseTest, LiveAndOutlineDragAtOnce)
{
    AddHitLayer(1, kBlock, {4, 4}, true, true);
    RefreshAndRead();
    Press(5, 5);
    Move(15, 25);
    // Two drags are marked, but the shift of (10, 20) must count once; applied twice it would give
    // (24, 44).
    EXPECT_EQ(CPoint(Layer(1).m_ptPosition), CPoint(14, 24)) << "moved once per move";
    // The live drag hides the layer, so nothing is left at (4, 4), unlike in a drag by outline
    // alone.
    Picture expected = Background();
    expected.Draw(Rows(kBlock), 14, 24);
    expected.Frame(14, 24, 22, 29, kGreen);
    EXPECT_TRUE(SamePicture(expected, Read(), kPal));
    Release(15, 25);
    expected = Background();
    expected.Draw(Rows(kBlock), 14, 24);
    EXPECT_TRUE(SamePicture(expected, Read(), kPal));
}

TEST_F(MouseTest, DragUnderAHigherLayer)
{
    struct Case
    {
        bool onTop;
        const char* name;
    };
    for (const Case c : {Case{true, "drag on top"}, Case{false, "not on top"}}) {
        SCOPED_TRACE(c.name);
        AddHitLayer(1, kBlock, {2, 2}, true, false);
        AddHitLayer(2, kRing, {30, 20}, false, false);
        m_ctrl->SetLayerDragOnTop(1, c.onTop);
        RefreshAndRead();
        Press(3, 3);
        // The shift from (3, 3) is (27, 18), which takes the block's corner from (2, 2) to (29,
        // 20).
        Move(30, 21); // the block now covers the shape's left part: (29, 20)-(37, 25)
        Picture expected = Background();
        if (c.onTop) {
            expected.Draw(Rows(kRing), 30, 20, true, kKey);
            expected.Draw(Rows(kBlock), 29, 20);
        } else {
            expected.Draw(Rows(kBlock), 29, 20);
            expected.Draw(Rows(kRing), 30, 20, true, kKey);
        }
        EXPECT_TRUE(SamePicture(expected, Read(), kPal));

        // After the release the stack order shows again.
        Release(30, 21);
        expected = Background();
        expected.Draw(Rows(kBlock), 29, 20);
        expected.Draw(Rows(kRing), 30, 20, true, kKey);
        EXPECT_TRUE(SamePicture(expected, Read(), kPal));
        m_ctrl->RemoveLayer(1);
        m_ctrl->RemoveLayer(2);
    }
}

TEST_F(MouseTest, TheTopmostLayerHitTakesThePress)
{
    struct Case
    {
        const char* name;
        bool upperVisible;
        bool upperHasRegion;
        bool lowerDragged;
    };
    const Case cases[] = {
        {"a layer that cannot be dragged blocks those below", true, true, false},
        {"a hidden layer is passed over", false, true, true},
        {"a layer without a region is passed over", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This block covers (10, 10)-(18, 15) and the next one (12, 11)-(20, 16), so the press at
        // (14, 12) falls on both.
        AddHitLayer(1, kBlock, {10, 10}, true, true);
        AddHitLayer(2, kBlock, {12, 11}, false, false);
        Layer(2).m_bVisible = c.upperVisible;
        // Only the flag changes; m_rgn still covers the press point. A cleared flag is enough to
        // keep the layer from being hit.
        Layer(2).m_bHasRegion = c.upperHasRegion;
        RefreshAndRead();
        Press(14, 12);
        EXPECT_EQ(Layer(1).m_bDragging, c.lowerDragged);
        EXPECT_EQ(Layer(1).m_bOutlineDragging, c.lowerDragged);
        EXPECT_FALSE(Layer(2).m_bDragging);
        Move(20, 20);
        EXPECT_EQ(CPoint(Layer(1).m_ptPosition), c.lowerDragged ? CPoint(16, 18) : CPoint(10, 10));
        EXPECT_EQ(CPoint(Layer(2).m_ptPosition), CPoint(12, 11));
        Release(20, 20);
        m_ctrl->RemoveLayer(1);
        m_ctrl->RemoveLayer(2);
    }
}

TEST_F(MouseTest, KeyPixelsAreNotHit)
{
    AddHitLayer(1, kRing, {10, 10}, true, false);
    RefreshAndRead();
    Press(10, 10); // a magenta corner
    EXPECT_FALSE(Layer(1).m_bDragging);
    Release(10, 10);
    Press(12, 10); // black, not the key
    EXPECT_TRUE(Layer(1).m_bDragging);
    Release(12, 10);
}

TEST_F(MouseTest, PressAndReleaseWithoutAMove)
{
    AddHitLayer(1, kRing, {10, 10}, true, false);
    RefreshAndRead();
    const HGDIOBJ first = Composite();
    Press(12, 12);
    const HGDIOBJ second = Composite();
    EXPECT_NE(second, first);
    // The release matters even without a move: the press hid the ring, and the release shows it
    // again and puts it back into the composite.
    Release(12, 12);
    EXPECT_NE(Composite(), second) << "rebuilt at the press and at the release";
    EXPECT_TRUE(Layer(1).m_bVisible);
    EXPECT_FALSE(Layer(1).m_bDragging);
    EXPECT_EQ(CPoint(Layer(1).m_ptPosition), CPoint(10, 10));
    Picture expected = Background();
    expected.Draw(Rows(kRing), 10, 10, true, kKey);
    EXPECT_TRUE(SamePicture(expected, Read(), kPal));
}

TEST_F(MouseTest, OtherButtonsAndDoubleClicksMoveNothing)
{
    AddHitLayer(1, kRing, {10, 10}, true, true);
    RefreshAndRead();
    for (UINT down : {WM_RBUTTONDOWN, WM_MBUTTONDOWN}) {
        Mouse(down, 12, 12);
        Mouse(WM_MOUSEMOVE, 30, 30);
        // Each button's up message is its down message plus one, as WM_RBUTTONUP is to
        // WM_RBUTTONDOWN.
        Mouse(down + 1, 30, 30);
        EXPECT_FALSE(Layer(1).m_bDragging);
        EXPECT_EQ(CPoint(Layer(1).m_ptPosition), CPoint(10, 10));
    }

    // The second press of a double click starts no drag.
    Press(12, 12);
    Release(12, 12);
    // Windows sends this message in place of the second WM_LBUTTONDOWN, so the button is down
    // during the move below, yet no layer is marked.
    Mouse(WM_LBUTTONDBLCLK, 12, 12);
    EXPECT_FALSE(Layer(1).m_bDragging);
    EXPECT_FALSE(Layer(1).m_bOutlineDragging);
    Move(20, 20);
    EXPECT_EQ(CPoint(Layer(1).m_ptPosition), CPoint(10, 10));
    Release(20, 20);
}

TEST_F(MouseTest, AReleaseOutsideTheControlIsNotSeen)
{
    AddHitLayer(1, kRing, {10, 10}, true, false);
    RefreshAndRead();
    Press(12, 12);
    Move(22, 12);
    // Released over the parent: the control never hears of it.
    Mouse(WM_LBUTTONUP, W + 5, 5);
    // x = 65 is past the control's right edge at 60, so the parent gets the release and the mark
    // set by the press stays.
    EXPECT_TRUE(Layer(1).m_bDragging);
    // Moves without the button move nothing, though the drag is still marked.
    Move(40, 30);
    // Had the move counted, the shift of (18, 18) from (22, 12) would have put the ring at (38,
    // 28).
    EXPECT_EQ(CPoint(Layer(1).m_ptPosition), CPoint(20, 10));
    Picture expected = Background();
    expected.Draw(Rows(kRing), 20, 10, true, kKey);
    EXPECT_TRUE(SamePicture(expected, Read(), kPal)) << "still drawn at its last place";

    // The next release inside ends it.
    Press(50, 35);
    // (50, 35) is off the ring at (20, 10), so the press starts no new drag, and this release ends
    // the old one where the ring stands.
    Release(50, 35);
    EXPECT_FALSE(Layer(1).m_bDragging);
    EXPECT_TRUE(Layer(1).m_bVisible);
    EXPECT_FALSE(m_ctrl->m_bMoving);
    EXPECT_TRUE(SamePicture(expected, Read(), kPal));
}

} // namespace
