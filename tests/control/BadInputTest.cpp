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
