// The per-layer operations by ID: their effects, the values they give for an
// ID that is not in the stack, the region that follows the position, the key
// pixel, centring and the overlap of two layers.
#include "CtrlTestUtil.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace quillane::test;

// Checks the control's per-layer calls against a stack that starts with one known layer: ID 1, 3 x
// 2 pixels at (10, 20), with a region over the same rectangle. Tests call the control by ID and
// then look at the stored record through Layer(), so they see both the returned value and the
// fields behind it. Further layers are added inside the tests that need them. The control has no
// window here. The base class's SetUp runs before the first layer is made and its TearDown after
// the last one is gone.
class PropertyTest : public GivesObjectsBack<>
{
protected:
    void SetUp() override
    {
        GivesObjectsBack::SetUp();
        auto layer = MakeLayer(1, {"MRG", "GKM"}, kPal, {10, 20});
        // The bitmap's own rectangle in control coordinates: 10 + 3 = 13 and 20 + 2 = 22, with
        // right and bottom exclusive. SetLayerPositionMovesTheRegionAlong counts on it starting in
        // step with the position.
        layer->m_rgn.CreateRectRgn(10, 20, 13, 22);
        layer->m_bHasRegion = true;
        m_ctrl.AddLayer(*layer);
    }
    void TearDown() override
    {
        // m_ctrl is a member and outlives TearDown, so without this the layers' bitmaps and
        // regions would still exist while the base class's TearDown runs.
        m_ctrl.m_layers.RemoveAll();
        GivesObjectsBack::TearDown();
    }

    // Looks the record up at each call, so no test has to hold a reference while the stack
    // changes. Layer 1 must be in the stack, as the result is not checked for null.
    CQuillaneLayer& Layer() { return *m_ctrl.FindLayer(1); }

    TestCtrl m_ctrl;
};

TEST_F(PropertyTest, MissingIDResults)
{
    const int kMissing = 2;
    // Recognisable starting values: a getter that wrote to its argument despite the missing ID
    // would show in the checks after the loop.
    CString text = "keep";
    POINT pt{7, 8};
    SIZE size{9, 10};
    RECT rc{1, 2, 3, 4};
    struct Case
    {
        const char* name;
        // long long holds the bool, int and COLORREF results alike, so one table serves them all
        // and -1 stays distinct from any colour.
        std::function<long long()> call;
        long long expected;
    };
    // The expected 255 is RGB(255, 0, 0), since red is the low byte of a COLORREF;
    // SettersAndGetters finds the same default in a real layer. The two overlap cases put the
    // missing ID second and then first, and just the first of them passes rc.
    const Case cases[] = {
        {"SetLayerVisible", [&] { return m_ctrl.SetLayerVisible(kMissing, true); }, false},
        {"SetLayerTransparentColor", [&] { return m_ctrl.SetLayerTransparentColor(kMissing, true, 5); }, false},
        {"SetLayerTransparentPixel",
         [&] {
             return m_ctrl.SetLayerTransparentPixel(kMissing, true, POINT{0, 0});
         },
         false},
        {"IsLayerTransparent", [&] { return m_ctrl.IsLayerTransparent(kMissing); }, false},
        {"GetLayerTransparentColor", [&] { return m_ctrl.GetLayerTransparentColor(kMissing); }, 0},
        {"SetLayerToolTipText", [&] { return m_ctrl.SetLayerToolTipText(kMissing, "x"); }, false},
        {"GetLayerToolTipText", [&] { return m_ctrl.GetLayerToolTipText(kMissing, text); }, false},
        {"SetLayerMovable", [&] { return m_ctrl.SetLayerMovable(kMissing, true); }, false},
        {"IsLayerMovable", [&] { return m_ctrl.IsLayerMovable(kMissing); }, false},
        {"SetLayerDragOnTop", [&] { return m_ctrl.SetLayerDragOnTop(kMissing, true); }, false},
        {"IsLayerDragOnTop", [&] { return m_ctrl.IsLayerDragOnTop(kMissing); }, false},
        {"SetLayerPosition",
         [&] {
             return m_ctrl.SetLayerPosition(kMissing, POINT{1, 1});
         },
         false},
        {"GetLayerPosition", [&] { return m_ctrl.GetLayerPosition(kMissing, pt); }, false},
        {"GetLayerSize", [&] { return m_ctrl.GetLayerSize(kMissing, size); }, false},
        {"SetLayerOutlineDrag", [&] { return m_ctrl.SetLayerOutlineDrag(kMissing, true); }, false},
        {"IsLayerOutlineDrag", [&] { return m_ctrl.IsLayerOutlineDrag(kMissing); }, false},
        {"SetLayerOutlineColor", [&] { return m_ctrl.SetLayerOutlineColor(kMissing, 5); }, false},
        {"GetLayerOutlineColor", [&] { return m_ctrl.GetLayerOutlineColor(kMissing); }, 255},
        {"GetLayerZOrder", [&] { return m_ctrl.GetLayerZOrder(kMissing); }, -1},
        {"CenterLayer", [&] { return m_ctrl.CenterLayer(kMissing); }, false},
        {"CreateLayerRegion", [&] { return m_ctrl.CreateLayerRegion(kMissing); }, false},
        {"GetLayerIntersection", [&] { return m_ctrl.GetLayerIntersection(1, kMissing, &rc); }, false},
        {"GetLayerIntersection without a rectangle", [&] { return m_ctrl.GetLayerIntersection(kMissing, 1); }, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.name;

    // Out-arguments stay as they were, except the overlap rectangle.
    EXPECT_EQ(text, "keep");
    EXPECT_EQ(CPoint(pt), CPoint(7, 8));
    EXPECT_EQ(CSize(size), CSize(9, 10));
    EXPECT_EQ(CRect(rc), CRect(0, 0, 0, 0));
    // The layer that is there was not touched.
    EXPECT_FALSE(Layer().m_bVisible);
    EXPECT_EQ(CPoint(Layer().m_ptPosition), CPoint(10, 20));
}

TEST_F(PropertyTest, SettersAndGetters)
{
    EXPECT_EQ(m_ctrl.GetLayerOutlineColor(1), RGB(255, 0, 0)) << "the default outline colour";
    EXPECT_TRUE(m_ctrl.IsLayerDragOnTop(1));
    EXPECT_EQ(m_ctrl.GetLayerZOrder(1), 0);

    EXPECT_TRUE(m_ctrl.SetLayerVisible(1, true));
    EXPECT_TRUE(Layer().m_bVisible);
    EXPECT_TRUE(m_ctrl.SetLayerMovable(1, true));
    EXPECT_TRUE(m_ctrl.IsLayerMovable(1));
    EXPECT_TRUE(m_ctrl.SetLayerDragOnTop(1, false));
    EXPECT_FALSE(m_ctrl.IsLayerDragOnTop(1));
    EXPECT_TRUE(m_ctrl.SetLayerOutlineDrag(1, true));
    EXPECT_TRUE(m_ctrl.IsLayerOutlineDrag(1));
    EXPECT_TRUE(m_ctrl.SetLayerOutlineColor(1, RGB(0, 0, 255)));
    EXPECT_EQ(m_ctrl.GetLayerOutlineColor(1), RGB(0, 0, 255));
    EXPECT_TRUE(m_ctrl.SetLayerToolTipText(1, "Hat"));
    CString text;
    EXPECT_TRUE(m_ctrl.GetLayerToolTipText(1, text));
    EXPECT_EQ(text, "Hat");
    SIZE size{};
    EXPECT_TRUE(m_ctrl.GetLayerSize(1, size));
    EXPECT_EQ(CSize(size), CSize(3, 2));

    // The key colour: the pixel stays when a colour is set.
    Layer().m_ptTransparent = {1, 1};
    EXPECT_TRUE(m_ctrl.SetLayerTransparentColor(1, true, RGB(1, 2, 3)));
    EXPECT_TRUE(m_ctrl.IsLayerTransparent(1));
    EXPECT_EQ(m_ctrl.GetLayerTransparentColor(1), RGB(1, 2, 3));
    EXPECT_EQ(CPoint(Layer().m_ptTransparent), CPoint(1, 1));
}

TEST_F(PropertyTest, SetLayerTransparentPixel)
{
    struct Case
    {
        bool flag;
        POINT pt;
        COLORREF expectedKey;
    };
    const COLORREF kBefore = RGB(9, 9, 9);
    // The bitmap is MRG over GKM, so (0, 0) is magenta, (1, 1) black and (2, 0) green. (3, 0) is
    // one past the last column and (5, -1) above the first row: both give CLR_INVALID. With the
    // flag false the red at (1, 0) is not read and the old key stays.
    const Case cases[] = {
        {true, {0, 0}, RGB(255, 0, 255)}, {true, {1, 1}, RGB(0, 0, 0)}, {true, {2, 0}, RGB(0, 255, 0)},
        {true, {3, 0}, CLR_INVALID},      {true, {5, -1}, CLR_INVALID}, {false, {1, 0}, kBefore},
    };
    for (const Case& c : cases) {
        // Set again for each case, or the last one would find the CLR_INVALID left by the case
        // before it instead of kBefore.
        Layer().m_crTransparent = kBefore;
        EXPECT_TRUE(m_ctrl.SetLayerTransparentPixel(1, c.flag, c.pt));
        EXPECT_EQ(Layer().m_bTransparent, c.flag);
        EXPECT_EQ(CPoint(Layer().m_ptTransparent), CPoint(c.pt)) << "the point is stored with either flag";
        EXPECT_EQ(Layer().m_crTransparent, c.expectedKey) << "(" << c.pt.x << ", " << c.pt.y << ")";
    }

    // A layer without a bitmap gives black.
    CQuillaneLayer empty;
    empty.m_nID = 2;
    m_ctrl.AddLayer(empty);
    EXPECT_TRUE(m_ctrl.SetLayerTransparentPixel(2, true, POINT{0, 0}));
    // An ID that is not in the stack gives 0 as well, so it is the true result of the call above
    // that shows the layer was found.
    EXPECT_EQ(m_ctrl.GetLayerTransparentColor(2), 0u);
}

TEST_F(PropertyTest, SetLayerPositionMovesTheRegionAlong)
{
    struct Case
    {
        const char* name;
        POINT to;
        RECT expected;
    };
    const Case cases[] = {
        {"same place", {10, 20}, {10, 20, 13, 22}},
        {"10 to the right", {20, 20}, {20, 20, 23, 22}},
        {"up and left", {-5, 0}, {-5, 0, -2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to the start, so that each move is measured from (10, 20). Going to (-5, 0) shifts
        // by (-15, -20) and turns (10, 20)-(13, 22) into (-5, 0)-(-2, 2).
        EXPECT_TRUE(m_ctrl.SetLayerPosition(1, POINT{10, 20}));
        EXPECT_TRUE(m_ctrl.SetLayerPosition(1, c.to));
        POINT pos{};
        EXPECT_TRUE(m_ctrl.GetLayerPosition(1, pos));
        EXPECT_EQ(CPoint(pos), CPoint(c.to));
        CRgn expected;
        expected.CreateRectRgnIndirect(&c.expected);
        EXPECT_TRUE(SameRegion(expected, Layer().m_rgn));
    }

    // The region moves even when the flag says it is not the hit region.
    Layer().m_bHasRegion = false;
    // The last case left the layer at (-5, 0), so this shifts the region by (16, 20): left -5 + 16
    // = 11, right -2 + 16 = 14.
    EXPECT_TRUE(m_ctrl.SetLayerPosition(1, POINT{11, 20}));
    CRgn expected;
    expected.CreateRectRgn(11, 20, 14, 22);
    EXPECT_TRUE(SameRegion(expected, Layer().m_rgn));

    // No region: only the position changes.
    CQuillaneLayer bare;
    bare.m_nID = 3;
    m_ctrl.AddLayer(bare);
    EXPECT_TRUE(m_ctrl.SetLayerPosition(3, POINT{4, 4}));
    EXPECT_EQ(m_ctrl.FindLayer(3)->m_rgn.GetSafeHandle(), nullptr);
}

TEST_F(PropertyTest, GetLayerIntersection)
{
    // Layer 1 is 3 x 2 at (10, 20).
    struct Case
    {
        const char* name;
        int w, h;
        POINT pos;
        bool expected;
        RECT overlap;
    };
    // The overlap takes the larger left and top and the smaller right and bottom: 5 x 5 at (12,
    // 21) ends at (17, 26), which leaves (12, 21)-(13, 22). Edges are exclusive, so a layer
    // starting at x = 13 or y = 22 touches layer 1 without sharing a pixel.
    const Case cases[] = {
        {"overlapping", 5, 5, {12, 21}, true, {12, 21, 13, 22}},
        {"inside", 1, 1, {11, 20}, true, {11, 20, 12, 21}},
        {"touching the right edge", 4, 4, {13, 20}, false, {0, 0, 0, 0}},
        {"touching the bottom edge", 4, 4, {10, 22}, false, {0, 0, 0, 0}},
        {"10 pixels apart", 3, 2, {23, 20}, false, {0, 0, 0, 0}},
        {"negative positions", 20, 30, {-5, -5}, true, {10, 20, 13, 22}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto other = MakeSolidLayer(2, c.w, c.h, RGB(1, 1, 1), c.pos);
        ASSERT_TRUE(m_ctrl.AddLayer(*other));
        // Starts as neither an overlap nor empty, so the cases without overlap prove that the
        // rectangle is written.
        RECT rc{-1, -1, -1, -1};
        EXPECT_EQ(m_ctrl.GetLayerIntersection(1, 2, &rc), c.expected);
        EXPECT_EQ(CRect(rc), CRect(c.overlap));
        // The same pair the other way round, and without a rectangle, which is optional.
        EXPECT_EQ(m_ctrl.GetLayerIntersection(2, 1), c.expected);
        // The next case adds its own layer under ID 2.
        m_ctrl.RemoveLayer(2);
    }

    // A layer with itself gives its own rectangle.
    RECT rc{};
    EXPECT_TRUE(m_ctrl.GetLayerIntersection(1, 1, &rc));
    EXPECT_EQ(CRect(rc), CRect(10, 20, 13, 22));
}

TEST_F(PropertyTest, GetLayerIntersectionOfRecords)
{
    CQuillaneLayer noBitmap;
    RECT rc{1, 2, 3, 4};
    EXPECT_FALSE(m_ctrl.GetLayerIntersection(&Layer(), &noBitmap, &rc));
    EXPECT_EQ(CRect(rc), CRect(1, 2, 3, 4)) << "a layer without a bitmap leaves the rectangle alone";

    // By ID the rectangle is emptied in every failing case.
    noBitmap.m_nID = 5;
    m_ctrl.AddLayer(noBitmap);
    EXPECT_FALSE(m_ctrl.GetLayerIntersection(1, 5, &rc));
    EXPECT_EQ(CRect(rc), CRect(0, 0, 0, 0));

    // A record outside the stack: the stored copy records its size, the
    // owner's own bitmap does not, so the owner's record has an empty rectangle.
    auto fresh = MakeSolidLayer(9, 5, 5, 0, {10, 20});
    // At 5 x 5 from (10, 20) this record would cover layer 1 completely, so false comes from the
    // unrecorded size and not from its place.
    EXPECT_FALSE(m_ctrl.GetLayerIntersection(&Layer(), fresh.get(), &rc));
}

TEST_F(PropertyTest, CenterLayerNeedsAWindow)
{
    // Without a window there is no client area: false, position unchanged.
    EXPECT_FALSE(m_ctrl.CenterLayer(1));
    // Shows that a refused call has not moved the layer first.
    EXPECT_EQ(CPoint(Layer().m_ptPosition), CPoint(10, 20));
}

} // namespace
