// Input at the edges of what the types hold: layers placed at the far ends of
// the coordinate range, recorded sizes that are negative or absurd, empty
// bitmaps and an empty client area. Every operation keeps working, the
// window shows what the drawing rules give, and nothing leaks.
#include "CtrlTestUtil.h"

#include "wndplatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace {

using namespace quillane::test;

constexpr int W = 40;
constexpr int H = 30;

class BadInputTest : public CtrlWindowTest
{
protected:
    void SetUp() override
    {
        CtrlWindowTest::SetUp();
        MakeWindows(W, H);
        m_ctrl->SetBackgroundColor(kGrey, false);
    }

    // The client area with a cx x cy block of red at pt where it falls inside.
    static Picture Expected(POINT pt, int cx, int cy)
    {
        Picture p(W, H, kGrey);
        const long long left = std::max<long long>(pt.x, 0);
        const long long top = std::max<long long>(pt.y, 0);
        const long long right = std::min<long long>(static_cast<long long>(pt.x) + cx, W);
        const long long bottom = std::min<long long>(static_cast<long long>(pt.y) + cy, H);
        for (long long y = top; y < bottom; ++y)
            for (long long x = left; x < right; ++x)
                p.pixels[static_cast<size_t>(y * W + x)] = kRed;
        return p;
    }
};

TEST_F(BadInputTest, LayersAtTheEndsOfTheCoordinateRange)
{
    struct Case
    {
        const char* name;
        POINT position;
        SIZE recorded; // {0, 0}: the bitmap's own size
        bool keyed;
        bool drawn; // whether the layer shows at a place inside the client area
    };
    const Case cases[] = {
        {"far right and down", {INT_MAX - 2, INT_MAX - 1}, {0, 0}, true, true},
        {"far right and down, opaque", {INT_MAX, INT_MAX}, {0, 0}, false, true},
        {"far left and up", {INT_MIN, INT_MIN}, {0, 0}, true, true},
        {"far left and up, opaque", {INT_MIN + 1, INT_MIN}, {0, 0}, false, true},
        {"absurd recorded size", {5, 6}, {INT_MAX, INT_MAX}, true, true},
        {"absurd recorded size far right", {INT_MAX - 3, 2}, {INT_MAX, INT_MAX}, true, true},
        {"negative recorded size", {5, 6}, {-7, INT_MIN}, true, false},
        {"negative recorded size, opaque", {5, 6}, {-7, INT_MIN}, false, true},
    };
    const std::vector<std::string> rows = {"RRRR", "RRRR", "RRRR"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto layer = MakeLayer(1, rows, kPal, c.position);
        layer->m_bTransparent = c.keyed;
        layer->m_crTransparent = kKey;
        layer->m_bMovable = true;
        layer->m_bOutlineDrag = true;
        ASSERT_TRUE(m_ctrl->CreateLayerRegion(layer.get()));
        layer->m_rgn.OffsetRgn(c.position.x, c.position.y);
        Add(*layer);
        // The stored copy records its bitmap's size; the case's goes over it.
        if (c.recorded.cx != 0 || c.recorded.cy != 0)
            m_ctrl->FindLayer(1)->m_bitmap.SetBitmapDimension(c.recorded.cx, c.recorded.cy);
        auto other = MakeLayer(2, rows, kPal, {0, 0});
        Add(*other);
        m_ctrl->SetLayerVisible(2, false);

        EXPECT_TRUE(SamePicture(Expected(c.position, c.drawn ? 4 : 0, 3), RefreshAndRead(), kPal));

        // Measured against a layer at the origin, and moved from one end of
        // the range to the other and back.
        RECT rc{};
        m_ctrl->GetLayerIntersection(1, 2, &rc);
        const POINT far{c.position.x < 0 ? INT_MAX : INT_MIN, c.position.y < 0 ? INT_MAX : INT_MIN};
        EXPECT_TRUE(m_ctrl->SetLayerPosition(1, far));
        EXPECT_TRUE(SamePicture(Expected(far, c.drawn ? 4 : 0, 3), RefreshAndRead(), kPal));
        EXPECT_TRUE(m_ctrl->SetLayerPosition(1, c.position));

        // Centred, it shows again.
        ASSERT_TRUE(m_ctrl->CenterLayer(1));
        POINT centred{};
        ASSERT_TRUE(m_ctrl->GetLayerPosition(1, centred));
        EXPECT_EQ(centred.x, W / 2 - 2);
        EXPECT_EQ(centred.y, H / 2 - 1);
        EXPECT_TRUE(SamePicture(Expected(centred, c.drawn ? 4 : 0, 3), RefreshAndRead(), kPal));

        // The mouse over the client area finds nothing to drag at the far ends.
        EXPECT_TRUE(m_ctrl->SetLayerPosition(1, c.position));
        for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP}) {
            POINT pt{W / 2, H / 2};
            m_ctrl->ClientToScreen(&pt);
            EXPECT_TRUE(quillane::wnd::InjectMouse(message, pt));
        }
        POINT after{};
        ASSERT_TRUE(m_ctrl->GetLayerPosition(1, after));
        EXPECT_EQ(after.x, c.position.x);
        EXPECT_EQ(after.y, c.position.y);

        ASSERT_TRUE(m_ctrl->RemoveLayer(1));
        ASSERT_TRUE(m_ctrl->RemoveLayer(2));
    }
}

// Layers within their own size of the end of the range end there: their
// rectangles do not wrap round to the other end, and overlap nothing near
// the origin.
TEST_F(BadInputTest, LayersNearTheEndOfTheRangeOverlapNothingFarAway)
{
    auto Rect = [](const RECT& rc) {
        return testing::Message() << "(" << rc.left << ", " << rc.top << ")-(" << rc.right << ", " << rc.bottom << ")";
    };
    auto SameRect = [&](const RECT& expected, const RECT& actual) {
        return ::EqualRect(&expected, &actual)
                   ? testing::AssertionSuccess()
                   : testing::AssertionFailure() << Rect(actual) << ", expected " << Rect(expected);
    };
    auto near = MakeLayer(1, {"RRRR", "RRRR", "RRRR"}, kPal, {0, 0});
    Add(*near);
    struct Case
    {
        const char* name;
        POINT position;
        SIZE recorded;
        RECT own; // the layer's rectangle, cut to the int range
    };
    const Case cases[] = {
        {"5 wide at INT_MAX - 2", {INT_MAX - 2, 1}, {5, 2}, {INT_MAX - 2, 1, INT_MAX, 3}},
        {"3 high at INT_MAX - 1", {1, INT_MAX - 1}, {2, 3}, {1, INT_MAX - 1, 3, INT_MAX}},
        {"at INT_MAX", {INT_MAX, INT_MAX}, {4, 3}, {0, 0, 0, 0}},
        {"5 wide to the left of INT_MIN + 2", {INT_MIN + 2, 1}, {-5, 2}, {INT_MIN, 1, INT_MIN + 2, 3}},
        {"absurd size at INT_MAX - 3", {INT_MAX - 3, 0}, {INT_MAX, INT_MAX}, {INT_MAX - 3, 0, INT_MAX, INT_MAX}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto far = MakeLayer(2, {"RR", "RR"}, kPal, c.position);
        Add(*far);
        m_ctrl->FindLayer(2)->m_bitmap.SetBitmapDimension(c.recorded.cx, c.recorded.cy);

        RECT rc{1, 2, 3, 4};
        EXPECT_FALSE(m_ctrl->GetLayerIntersection(1, 2, &rc));
        EXPECT_TRUE(SameRect(RECT{0, 0, 0, 0}, rc));
        EXPECT_FALSE(m_ctrl->GetLayerIntersection(2, 1, &rc));
        EXPECT_TRUE(SameRect(RECT{0, 0, 0, 0}, rc));
        // With itself: its own rectangle, ending at the end of the range.
        EXPECT_EQ(m_ctrl->GetLayerIntersection(2, 2, &rc), !::IsRectEmpty(&c.own));
        EXPECT_TRUE(SameRect(c.own, rc));
        ASSERT_TRUE(m_ctrl->RemoveLayer(2));
    }

    // Two layers near the end overlap where they both lie.
    auto a = MakeLayer(2, {"RR"}, kPal, {INT_MAX - 2, 0});
    auto b = MakeLayer(3, {"RR"}, kPal, {INT_MAX - 4, 0});
    Add(*a);
    Add(*b);
    m_ctrl->FindLayer(2)->m_bitmap.SetBitmapDimension(5, 1);
    m_ctrl->FindLayer(3)->m_bitmap.SetBitmapDimension(4, 1);
    RECT rc{};
    EXPECT_TRUE(m_ctrl->GetLayerIntersection(2, 3, &rc));
    EXPECT_TRUE(SameRect(RECT{INT_MAX - 2, 0, INT_MAX, 1}, rc));
}

// A layer dragged live under a layer near the end of the range: the far
// layer overlaps nothing here, and painting draws the dragged layer where
// the mouse takes it and reads nothing outside any picture.
TEST_F(BadInputTest, DragUnderALayerNearTheEndOfTheRange)
{
    for (bool keyed : {false, true}) {
        SCOPED_TRACE(keyed ? "keyed far layer" : "opaque far layer");
        auto dragged = MakeLayer(1, {"RRRR", "RRRR", "RRRR"}, kPal, {5, 5});
        dragged->m_bMovable = true;
        dragged->m_bDragOnTop = false;
        ASSERT_TRUE(m_ctrl->CreateLayerRegion(dragged.get()));
        dragged->m_rgn.OffsetRgn(5, 5);
        Add(*dragged);
        // Above it, 5 wide, at x = INT_MAX - 2 and on the rows the drag reaches.
        auto far = MakeLayer(2, {"RRRRR", "RRRRR", "RRRRR"}, kPal, {0, 0});
        far->m_bTransparent = keyed;
        far->m_crTransparent = kKey;
        Add(*far);
        ASSERT_TRUE(m_ctrl->SetLayerPosition(2, {INT_MAX - 2, 10}));
        EXPECT_TRUE(SamePicture(Expected({5, 5}, 4, 3), RefreshAndRead(), kPal));

        POINT pt{6, 6};
        m_ctrl->ClientToScreen(&pt);
        ASSERT_TRUE(quillane::wnd::InjectMouse(WM_LBUTTONDOWN, pt));
        pt.x += 10;
        pt.y += 5;
        ASSERT_TRUE(quillane::wnd::InjectMouse(WM_MOUSEMOVE, pt));
        EXPECT_TRUE(SamePicture(Expected({15, 10}, 4, 3), Read(), kPal)) << "while dragging";
        ASSERT_TRUE(quillane::wnd::InjectMouse(WM_LBUTTONUP, pt));
        EXPECT_TRUE(SamePicture(Expected({15, 10}, 4, 3), Read(), kPal)) << "dropped";

        ASSERT_TRUE(m_ctrl->RemoveLayer(1));
        ASSERT_TRUE(m_ctrl->RemoveLayer(2));
    }
}

// A layer's region follows it wherever it can lie; a region that cannot
// (a coordinate would leave the int range) is dropped, so that the layer is
// hit nowhere: no tooltip and no drag where it was.
TEST_F(BadInputTest, ARegionThatCannotFollowItsLayerIsDropped)
{
    auto layer = MakeLayer(1, {"RRRR", "RRRR", "RRRR"}, kPal, {5, 6});
    layer->m_bMovable = true;
    layer->m_strToolTip = "Far";
    ASSERT_TRUE(m_ctrl->CreateLayerRegion(layer.get()));
    layer->m_rgn.OffsetRgn(5, 6);
    Add(*layer);
    m_ctrl->SetShowToolTips(true);
    EXPECT_TRUE(SamePicture(Expected({5, 6}, 4, 3), RefreshAndRead(), kPal));

    auto mouse = [&](UINT message, int x, int y) {
        POINT pt{x, y};
        m_ctrl->ClientToScreen(&pt);
        EXPECT_TRUE(quillane::wnd::InjectMouse(message, pt));
    };
    // Hovering where the layer was, then pressing there and dragging.
    auto hitAtOldPlace = [&]() {
        mouse(WM_MOUSEMOVE, 30, 25);
        mouse(WM_MOUSEMOVE, 6, 7);
        const bool bTip = m_ctrl->m_strToolTipText == "Far";
        POINT before{};
        m_ctrl->GetLayerPosition(1, before);
        mouse(WM_LBUTTONDOWN, 6, 7);
        mouse(WM_MOUSEMOVE, 16, 12);
        mouse(WM_LBUTTONUP, 16, 12);
        POINT after{};
        m_ctrl->GetLayerPosition(1, after);
        const bool bDragged = after.x != before.x || after.y != before.y;
        EXPECT_EQ(bTip, bDragged) << "a tooltip where a press drags, and only there";
        if (bDragged)
            m_ctrl->SetLayerPosition(1, before);
        return bTip;
    };
    EXPECT_TRUE(hitAtOldPlace()) << "at its place it is hit";

    // Farther than an int offset: the region follows in two steps, and back.
    ASSERT_TRUE(m_ctrl->SetLayerPosition(1, {INT_MIN, 6}));
    EXPECT_TRUE(m_ctrl->FindLayer(1)->m_bHasRegion);
    EXPECT_FALSE(hitAtOldPlace());
    ASSERT_TRUE(m_ctrl->SetLayerPosition(1, {5, 6}));
    EXPECT_TRUE(hitAtOldPlace()) << "back at its place";

    // 4 wide at INT_MAX - 2: the region cannot lie there.
    ASSERT_TRUE(m_ctrl->SetLayerPosition(1, {INT_MAX - 2, 6}));
    EXPECT_FALSE(m_ctrl->FindLayer(1)->m_bHasRegion);
    EXPECT_EQ(m_ctrl->FindLayer(1)->m_rgn.GetSafeHandle(), nullptr);
    EXPECT_TRUE(SamePicture(Picture(W, H, kGrey), RefreshAndRead(), kPal));
    EXPECT_FALSE(hitAtOldPlace());
    POINT pt{};
    ASSERT_TRUE(m_ctrl->GetLayerPosition(1, pt));
    EXPECT_EQ(pt.x, INT_MAX - 2);
    EXPECT_EQ(pt.y, 6);

    // Back in the client area it shows; it is hit again once its owner has
    // built its region again.
    ASSERT_TRUE(m_ctrl->SetLayerPosition(1, {0, 0}));
    EXPECT_TRUE(m_ctrl->CreateLayerRegion(1));
    ASSERT_TRUE(m_ctrl->SetLayerPosition(1, {5, 6}));
    EXPECT_TRUE(SamePicture(Expected({5, 6}, 4, 3), RefreshAndRead(), kPal));
    EXPECT_TRUE(hitAtOldPlace());
}

TEST_F(BadInputTest, EmptyBitmapsAndAnEmptyClientArea)
{
    CQuillaneLayer empty;
    empty.m_nID = 1;
    ASSERT_TRUE(empty.m_bitmap.CreateBitmap(0, 0, 1, 32, nullptr));
    empty.m_bTransparent = true;
    empty.m_ptTransparent = POINT{0, 0};
    // No pixels, no runs: an empty region.
    ASSERT_TRUE(m_ctrl->CreateLayerRegion(&empty));
    CRect rcBox;
    EXPECT_EQ(empty.m_rgn.GetRgnBox(&rcBox), NULLREGION);
    empty.m_bVisible = true;
    ASSERT_TRUE(m_ctrl->AddLayer(empty));
    SIZE size{-1, -1};
    ASSERT_TRUE(m_ctrl->GetLayerSize(1, size));
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 0);
    EXPECT_TRUE(m_ctrl->CenterLayer(1));
    EXPECT_TRUE(SamePicture(Picture(W, H, kGrey), RefreshAndRead(), kPal));

    // The same layers in a control without any client area.
    m_ctrl->MoveWindow(10, 10, 0, 0, FALSE);
    auto red = MakeLayer(2, {"RR", "RR"}, kPal, {0, 0});
    Add(*red);
    m_ctrl->Refresh();
    m_ctrl->UpdateWindow();
    EXPECT_TRUE(m_ctrl->CenterLayer(2));
    POINT pt{};
    ASSERT_TRUE(m_ctrl->GetLayerPosition(2, pt));
    EXPECT_EQ(pt.x, -1);
    EXPECT_EQ(pt.y, -1);
}

} // namespace
