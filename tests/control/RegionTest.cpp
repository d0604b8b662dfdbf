// The hit region built from a layer's pixels: one rectangle per run of
// non-key pixels in a row, the key read from the key pixel when its x is 0 or
// more.
#include "CtrlTestUtil.h"

#include <gtest/gtest.h>

namespace {

using namespace quillane::test;

// Checks how CreateLayerRegion turns a layer's pixels into a region, by comparing it with one put
// together from hand-written rectangles. Most tests pass a record straight to the control, without
// adding it to the stack; the last goes by ID and looks at the stored copy. The key comes from
// m_crTransparent, unless the key pixel names a place to read it from, and then the colour read is
// written back to the layer.
class RegionTest : public GivesObjectsBack<>
{
protected:
    TestCtrl m_ctrl; // no window: region building needs none
};

TEST_F(RegionTest, RunsOfNonKeyPixels)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> rows;
        std::vector<RECT> expected;
    };
    // In MRRMMK the run RR covers x = 1 and 2, giving (1, 3)-(3, 4), and the K at x = 5 gives (5,
    // 3)-(6, 4). A region is a set of pixels, so the three full rows above can be written as one
    // rectangle.
    const Case cases[] = {
        {"the row example", {"KKKKKK", "KKKKKK", "KKKKKK", "MRRMMK"}, {{0, 0, 6, 3}, {1, 3, 3, 4}, {5, 3, 6, 4}}},
        {"no key pixel: the whole rectangle", {"RKB", "BKR"}, {{0, 0, 3, 2}}},
        {"key in column 0 and a run to the last column", {"MRR", "MMR"}, {{1, 0, 3, 1}, {2, 1, 3, 2}}},
        {"black is not the key", {"KMK"}, {{0, 0, 1, 1}, {2, 0, 3, 1}}},
        {"single pixels", {"RMRMR"}, {{0, 0, 1, 1}, {2, 0, 3, 1}, {4, 0, 5, 1}}},
        {"all key: empty", {"MM", "MM"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto layer = MakeLayer(1, c.rows, kPal, {200, 210}); // the position plays no part
        layer->m_crTransparent = kKey;
        ASSERT_TRUE(m_ctrl.CreateLayerRegion(layer.get()));
        EXPECT_TRUE(layer->m_bHasRegion);
        CRgn expected;
        MakeRegionFromRects(expected, c.expected);
        EXPECT_TRUE(SameRegion(expected, layer->m_rgn));
        EXPECT_EQ(layer->m_crTransparent, kKey);
    }
}

TEST_F(RegionTest, OpaqueLayersStillLeaveTheKeyOut)
{
    auto layer = MakeLayer(1, {"RMR"}, kPal);
    // The flag plays no part in building the region: the M in the middle is left out although the
    // layer is drawn opaque.
    layer->m_bTransparent = false;
    layer->m_crTransparent = kKey;
    ASSERT_TRUE(m_ctrl.CreateLayerRegion(layer.get()));
    CRgn expected;
    MakeRegionFromRects(expected, {{0, 0, 1, 1}, {2, 0, 3, 1}});
    EXPECT_TRUE(SameRegion(expected, layer->m_rgn));
}

TEST_F(RegionTest, KeyPixel)
{
    struct Case
    {
        const char* name;
        POINT keyPixel;
        COLORREF keyAfter;
        std::vector<RECT> expected;
    };
    // Rows "RKR" / "BRB"; the colour set beforehand is B.
    const Case cases[] = {
        {"no key pixel: the colour set stands", {-1, -1}, RGB(0, 0, 255), {{0, 0, 3, 1}, {1, 1, 2, 2}}},
        {"other negative x: not read either", {-2, 0}, RGB(0, 0, 255), {{0, 0, 3, 1}, {1, 1, 2, 2}}},
        {"key read from (1, 0)", {1, 0}, RGB(0, 0, 0), {{0, 0, 1, 1}, {2, 0, 3, 1}, {0, 1, 3, 2}}},
        {"key read from (0, 0)", {0, 0}, RGB(255, 0, 0), {{1, 0, 2, 1}, {0, 1, 1, 2}, {2, 1, 3, 2}}},
        {"(5, -1) is outside: CLR_INVALID, whole rectangle", {5, -1}, CLR_INVALID, {{0, 0, 3, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto layer = MakeLayer(1, {"RKR", "BRB"}, kPal);
        layer->m_crTransparent = RGB(0, 0, 255);
        layer->m_ptTransparent = c.keyPixel;
        ASSERT_TRUE(m_ctrl.CreateLayerRegion(layer.get()));
        EXPECT_EQ(layer->m_crTransparent, c.keyAfter);
        CRgn expected;
        MakeRegionFromRects(expected, c.expected);
        EXPECT_TRUE(SameRegion(expected, layer->m_rgn));
    }
}

TEST_F(RegionTest, FailuresLeaveTheLayerAlone)
{
    CQuillaneLayer layer;
    layer.m_rgn.CreateRectRgn(1, 1, 2, 2);
    layer.m_crTransparent = RGB(1, 2, 3);
    // Asks for the key to be read, yet with no bitmap the call must fail before it replaces the
    // colour, the flag or the old region.
    layer.m_ptTransparent = {0, 0};
    EXPECT_FALSE(m_ctrl.CreateLayerRegion(&layer));
    EXPECT_FALSE(layer.m_bHasRegion);
    EXPECT_EQ(layer.m_crTransparent, RGB(1, 2, 3));
    CRgn expected;
    expected.CreateRectRgn(1, 1, 2, 2);
    EXPECT_TRUE(SameRegion(expected, layer.m_rgn));

    EXPECT_FALSE(m_ctrl.CreateLayerRegion(static_cast<CQuillaneLayer*>(nullptr)));
}

TEST_F(RegionTest, ASecondCallReplacesTheRegion)
{
    auto layer = MakeLayer(1, {"RRM"}, kPal);
    layer->m_crTransparent = kKey;
    ASSERT_TRUE(m_ctrl.CreateLayerRegion(layer.get()));
    // Counted with the first region in place, so the second call has to free as many objects as it
    // makes.
    const int afterFirst = LiveObjects();
    // Another key gives another region: with red left out of RRM just the pixel at x = 2 remains,
    // so an old region left in place would show.
    layer->m_crTransparent = RGB(255, 0, 0);
    ASSERT_TRUE(m_ctrl.CreateLayerRegion(layer.get()));
    EXPECT_EQ(LiveObjects(), afterFirst) << "the old region is deleted, no temporary region is left";
    CRgn expected;
    expected.CreateRectRgn(2, 0, 3, 1);
    EXPECT_TRUE(SameRegion(expected, layer->m_rgn));
}

TEST_F(RegionTest, ByIDOnAStoredLayer)
{
    auto layer = MakeLayer(4, {"MR", "RM"}, kPal, {30, 40});
    layer->m_crTransparent = kKey;
    ASSERT_TRUE(m_ctrl.AddLayer(*layer));
    EXPECT_TRUE(m_ctrl.CreateLayerRegion(4));
    // AddLayer was given the local record, but the region is built in the stack's own copy, so
    // that is the one to look at.
    CQuillaneLayer* stored = m_ctrl.FindLayer(4);
    EXPECT_TRUE(stored->m_bHasRegion);
    // Built at the bitmap's origin, not at the position.
    CRgn expected;
    MakeRegionFromRects(expected, {{1, 0, 2, 1}, {0, 1, 1, 2}});
    EXPECT_TRUE(SameRegion(expected, stored->m_rgn));
    // This fixture has no TearDown of its own to empty the stack before the base class's runs.
    m_ctrl.m_layers.RemoveAll();
}

} // namespace
