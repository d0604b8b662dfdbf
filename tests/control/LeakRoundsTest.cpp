// Live GDI objects: a control gives back everything it made when it is
// destroyed, with or without a window, and many rounds of dragging,
// refreshing and painting leave the count where it was.
#include "CtrlTestUtil.h"

#include "wndplatform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace quillane::test;

const std::vector<std::string> kCross = {
    "GMMMG", "MGMGM", "MMKMM", "MGMGM", "GMMMG",
};

enum class Key
{
    None,
    Colour,
    Pixel
};

struct LayerSetup
{
    int id;
    const std::vector<std::string>* rows;
    POINT pos;
    Key key;
    bool movable;
    bool dragOnTop;
    bool outline;
};

// Keyed by colour and by pixel, opaque, drag-on-top and not, live and
// outline drags; the rectangles overlap so that drags under higher layers
// redraw pieces of them.
const LayerSetup kLayers[] = {
    {1, &kBlock, {4, 4}, Key::None, true, false, false},   {2, &kRing, {10, 6}, Key::Colour, true, true, true},
    {3, &kCross, {16, 8}, Key::Pixel, true, false, false}, {4, &kBlock, {24, 14}, Key::None, false, true, true},
    {5, &kRing, {30, 3}, Key::Colour, true, false, true},
};

std::unique_ptr<CQuillaneLayer> BuildLayer(const LayerSetup& setup)
{
    auto layer = MakeLayer(setup.id, *setup.rows, kPal, setup.pos);
    layer->m_bVisible = true;
    layer->m_bTransparent = setup.key != Key::None;
    layer->m_crTransparent = kKey;
    if (setup.key == Key::Pixel)
        layer->m_ptTransparent = POINT{1, 0};
    layer->m_bMovable = setup.movable;
    layer->m_bDragOnTop = setup.dragOnTop;
    layer->m_bOutlineDrag = setup.outline;
    layer->m_strToolTip = ("layer " + std::to_string(setup.id)).c_str();
    EXPECT_TRUE(CQuillaneCtrl().CreateLayerRegion(layer.get()));
    layer->m_rgn.OffsetRgn(setup.pos.x, setup.pos.y);
    return layer;
}

void AddAll(CQuillaneCtrl& ctrl)
{
    for (const LayerSetup& setup : kLayers) {
        auto layer = BuildLayer(setup);
        ASSERT_TRUE(ctrl.AddLayer(*layer));
    }
}

// (a) Destroying a control with layers frees its layers, regions and
// composite, whether or not it ever had a window.
class LeakDestroyTest : public ::testing::TestWithParam<bool>
{};

TEST_P(LeakDestroyTest, DestroyedControlGivesEverythingBack)
{
    const bool withWindow = GetParam();
    const int before = LiveObjects();
    {
        std::unique_ptr<CWnd> parent;
        auto ctrl = std::make_unique<TestCtrl>();
        if (withWindow) {
            parent = std::make_unique<CWnd>();
            ASSERT_TRUE(parent->CreateEx(0, nullptr, "Leak test", WS_OVERLAPPED | WS_VISIBLE, CRect(100, 100, 220, 200),
                                         nullptr, 0));
            ASSERT_TRUE(ctrl->Create(0, CRect(10, 10, 70, 50), parent.get(), 1003));
            ctrl->SetShowToolTips(true);
        }
        AddAll(*ctrl);
        ctrl->SetBackgroundColor(RGB(1, 2, 3), true);
        ASSERT_TRUE(ctrl->Refresh());
        if (withWindow) {
            ctrl->UpdateWindow();
            EXPECT_NE(ctrl->m_bmpComposite.GetSafeHandle(), nullptr);
        } else {
            EXPECT_EQ(ctrl->m_bmpComposite.GetSafeHandle(), nullptr) << "no window, no composite";
        }
        EXPECT_GT(LiveObjects(), before);
        ctrl.reset();
        if (parent)
            parent->DestroyWindow();
        parent.reset();
        quillane::wnd::PumpEvents();
        quillane::wnd::DeleteTempObjects();
    }
    EXPECT_EQ(LiveObjects(), before);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutWindow, LeakDestroyTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("WithWindow") : std::string("WithoutWindow");
                         });

// (b) Rounds of press, drag, release, Refresh and paint through real input.
class LeakRoundsTest : public ReleasesButtons<CtrlWindowTest>
{
protected:
    void Mouse(UINT message, POINT p) { ASSERT_TRUE(quillane::wnd::InjectMouse(message, ScreenPoint(p.x, p.y))); }

    // A point where the given layer is the topmost one hit.
    POINT PressPointOf(int id)
    {
        CQuillaneLayer* pLayer = m_ctrl->FindLayer(id);
        const CSize size = pLayer->m_bitmap.GetBitmapDimension();
        for (int y = 0; y < size.cy; ++y)
            for (int x = 0; x < size.cx; ++x) {
                const POINT p{pLayer->m_ptPosition.x + x, pLayer->m_ptPosition.y + y};
                for (int i = m_ctrl->m_layers.GetUpperBound(); i >= 0; --i) {
                    const CQuillaneLayer& l = m_ctrl->m_layers[i];
                    if (l.m_bVisible && l.m_bHasRegion && l.m_rgn.PtInRegion(p)) {
                        if (l.m_nID == id)
                            return p;
                        break;
                    }
                }
            }
        ADD_FAILURE() << "layer " << id << " cannot be pressed";
        return POINT{0, 0};
    }
};

TEST_F(LeakRoundsTest, ThousandDragRoundsLeaveTheCountAlone)
{
    MakeWindows(60, 40);
    m_ctrl->SetShowToolTips(true);
    m_ctrl->SetBackgroundColor(RGB(90, 90, 90), false);
    AddAll(*m_ctrl);
    RefreshAndRead();

    std::vector<POINT> presses;
    for (const LayerSetup& setup : kLayers)
        presses.push_back(PressPointOf(setup.id));
    ASSERT_FALSE(HasFailure());

    const int atStart = LiveObjects();
    for (int round = 1; round <= 1000; ++round) {
        const size_t k = static_cast<size_t>(round) % presses.size();
        const POINT p = presses[k];
        const int dx = round % 2 ? 14 : -9;
        const int dy = round % 3 ? 7 : -5;
        Mouse(WM_LBUTTONDOWN, p);
        const CQuillaneLayer* pPressed = m_ctrl->FindLayer(kLayers[k].id);
        ASSERT_TRUE(pPressed->m_bDragging || pPressed->m_bOutlineDragging) << "round " << round;
        // Out across the other layers and back, painting on the way.
        for (int s = 1; s <= 3; ++s) {
            Mouse(WM_MOUSEMOVE, POINT{p.x + dx * s, p.y + dy * s});
            m_ctrl->UpdateWindow();
        }
        Mouse(WM_MOUSEMOVE, p);
        Mouse(WM_LBUTTONUP, p);
        ASSERT_EQ(CPoint(m_ctrl->FindLayer(kLayers[k].id)->m_ptPosition), CPoint(kLayers[k].pos)) << "round " << round;
        // A hover over the layer between rounds.
        Mouse(WM_MOUSEMOVE, p);
        m_ctrl->Refresh();
        m_ctrl->UpdateWindow();
        if (round % 100 == 0) {
            quillane::wnd::DeleteTempObjects();
            ASSERT_EQ(LiveObjects(), atStart) << "after round " << round;
        }
    }

    m_ctrl.reset();
    m_parent->DestroyWindow();
    m_parent.reset();
    Pump();
    quillane::wnd::DeleteTempObjects();
    EXPECT_TRUE(m_counts.Unchanged());
}

} // namespace
