// DrawLayer and CopyBitmap the control's way against the raster calls that
// define them: every pixel, result and key read back, on awkward cases.
#include "PathTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <random>
#include <sstream>

namespace {

using namespace quillane::test;

// Puts every case through two routes, the reference and the control's own, and compares what they
// leave behind. DrawCases lists plain cases and derives blended ones from them; Draw turns one
// case into a target bitmap and a layer, draws, and hands back a DrawResult for SameAsRasterCalls
// to compare. CopyWith and CopyResult do the same for bitmap copies. In both, each run makes its
// own bitmaps from the same fixed seeds, so what one run changes cannot reach the other.
constexpr int kClientW = 24;
constexpr int kClientH = 16;

// The table fills the members from name to target by position, so their order matters: a case that
// sets target must first spell out key, keyPixel and recorded. The flags from monoLayer to
// noWindow are set from the case's name, the last three members from a Blended row.
struct DrawCase
{
    const char* name;
    Picture layer;
    POINT position;
    bool transparent;
    COLORREF key = kKey;
    POINT keyPixel = {-1, -1};
    SIZE recorded = {-1, -1}; // -1: the bitmap's own size
    SIZE target = {kClientW, kClientH};
    bool monoLayer = false;
    bool monoTarget = false;
    bool layerHeld = false;   // the layer's bitmap is selected into another context
    bool fourthBytes = false; // layer pixels carry a fourth byte
    bool noWindow = false;    // a control without a window: client size 0 x 0
    bool soft = false;        // the layer's pixels are SoftPixels of its picture's size
    bool perPixel = false;    // m_bPerPixelAlpha
    int opacity = 255;        // m_nOpacity
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DrawCase. Without it a failing case would be printed as the bytes of the struct.
void PrintTo(const DrawCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<DrawCase> DrawCases()
{
    const Picture shape = PictureFromRows(kShape, kPal);
    // Larger than the 24 x 16 client: at (-8, -7) it spans x from -8 to 32 and y from -7 to 23, so
    // it sticks out on all four sides.
    const Picture big = Noise(40, 30, 7, {kKey, kBlack, RGB(10, 200, 30), RGB(250, 250, 5)});
    // A layer at (20, 12) has at most 4 x 4 pixels inside the client. Targets of 30 x 20 and 20 x
    // 12 differ from the client on purpose of the comparison: a cut at the bitmap's edge and a cut
    // at the client's edge then fall in different places.
    std::vector<DrawCase> cases = {
        {"KeyedInside", shape, {5, 4}, true},
        {"KeyedCutLeftTop", shape, {-3, -2}, true},
        {"KeyedCutRightBottom", shape, {20, 12}, true},
        {"KeyedBeyondEverySide", big, {-8, -7}, true},
        {"KeyedWhollyOutside", shape, {30, 5}, true},
        {"KeyedFarNegative", shape, {-100000, -100000}, true},
        {"KeyedRecordedZero", shape, {5, 4}, true, kKey, {-1, -1}, {0, 0}},
        {"KeyedRecordedLarger", shape, {5, 4}, true, kKey, {-1, -1}, {12, 10}},
        {"KeyedRecordedSmaller", shape, {5, 4}, true, kKey, {-1, -1}, {5, 3}},
        {"KeyedRecordedNegative", shape, {5, 4}, true, kKey, {-1, -1}, {-4, 6}},
        {"KeyPixelOutsideDrawsRect", shape, {20, 12}, true, RGB(1, 2, 3), {20, 1}, {-1, -1}, {30, 20}},
        {"KeyPixelYOutside", shape, {3, 3}, true, RGB(1, 2, 3), {5, -1}},
        {"KeyPixelXMinusTwo", shape, {3, 3}, true, RGB(1, 2, 3), {-2, 0}},
        {"KeyPixelCorner", shape, {3, 3}, true, RGB(1, 2, 3), {0, 0}},
        {"KeyPixelBlack", shape, {3, 3}, true, RGB(1, 2, 3), {2, 0}},
        {"KeyWithHighByte", shape, {3, 3}, true, 0x01000000u | kKey},
        {"KeyedTargetLargerThanClient", big, {-4, -3}, true, kKey, {-1, -1}, {-1, -1}, {30, 20}},
        {"KeyedTargetSmallerThanClient", big, {-4, -3}, true, kKey, {-1, -1}, {-1, -1}, {20, 12}},
        {"OpaqueInside", shape, {5, 4}, false},
        {"OpaqueLargerAtNegative", big, {-10, -5}, false, kKey, {-1, -1}, {-1, -1}, {30, 20}},
        {"OpaqueBlockBeyondClient", big, {10, 8}, false, kKey, {-1, -1}, {-1, -1}, {30, 20}},
        {"OpaqueRecordedZero", shape, {5, 4}, false, kKey, {-1, -1}, {0, 0}},
        {"OpaqueFarPositive", shape, {100000, 5}, false},
        {"MonoLayerKeyed", shape, {2, 2}, true, RGB(255, 255, 255)},
        {"MonoLayerOpaque", shape, {2, 2}, false},
        {"MonoTarget", shape, {2, 2}, true},
        {"LayerHeldElsewhere", shape, {2, 2}, true},
        {"FourthBytesKeyed", big, {-2, -1}, true},
        {"FourthBytesOpaque", big, {-2, -1}, false},
        {"FourthBytesOnKey", Picture(40, 30, kKey), {-2, -1}, true},
        {"NoWindowKeyed", shape, {2, 2}, true},
        {"NoWindowOpaque", shape, {2, 2}, false},
    };
    // These flags follow from the names, so renaming a case can change what it tests. rfind with
    // position 0 can match at the start alone, which makes it a prefix test: "MonoLayerKeyed" sets
    // monoLayer, "MonoTarget" does not.
    for (DrawCase& c : cases) {
        const std::string name = c.name;
        c.monoLayer = name.rfind("MonoLayer", 0) == 0;
        c.monoTarget = name == "MonoTarget";
        c.layerHeld = name == "LayerHeldElsewhere";
        c.fourthBytes = name.rfind("FourthBytes", 0) == 0;
        c.noWindow = name.rfind("NoWindow", 0) == 0;
    }
    // Blended draws of the same cases: by per-pixel alpha (soft pixels, or
    // marked ones that are not premultiplied), at an opacity, or both.
    struct Blended
    {
        const char* name;
        // The case to copy. Whatever a row does not list, such as position, key, recorded size and
        // the flags set from the name, comes from there.
        const char* of;
        bool soft;
        bool perPixel;
        int opacity;
    };
    // The flags come from the base case and not from the new name: MonoLayerAtHalf has a
    // monochrome layer because MonoLayerOpaque has one. The opacities include 0, 1 and 1000, the
    // last well past the default of 255.
    const Blended blended[] = {
        {"SoftInside", "OpaqueInside", true, true, 255},
        {"SoftLargerAtNegative", "OpaqueLargerAtNegative", true, true, 255},
        {"SoftBlockBeyondClient", "OpaqueBlockBeyondClient", true, true, 255},
        {"SoftAtHalf", "OpaqueInside", true, true, 128},
        {"SoftKeyedBeyondEverySide", "KeyedBeyondEverySide", true, true, 255},
        {"SoftKeyedRecordedLarger", "KeyedRecordedLarger", true, true, 200},
        {"SoftKeyPixelOutsideDrawsRect", "KeyPixelOutsideDrawsRect", true, true, 255},
        {"SoftNoWindow", "NoWindowOpaque", true, true, 255},
        {"SoftMonoTarget", "MonoTarget", true, true, 255},
        {"SoftHeldElsewhere", "LayerHeldElsewhere", true, true, 255},
        {"StraightPixelsSaturate", "FourthBytesOpaque", false, true, 255},
        {"StraightKeyedAtOpacity", "FourthBytesKeyed", false, true, 77},
        {"OpaqueAtHalf", "OpaqueLargerAtNegative", false, false, 128},
        {"OpaqueAtOne", "OpaqueInside", false, false, 1},
        {"OpaqueAtZero", "OpaqueInside", false, false, 0},
        {"OpaqueAboveTheRange", "OpaqueInside", false, false, 1000},
        {"KeyedAtHalf", "KeyedCutLeftTop", false, false, 128},
        {"KeyedAtHalfRecordedNegative", "KeyedRecordedNegative", false, false, 128},
        {"KeyedAtHalfKeyPixel", "KeyPixelCorner", false, false, 128},
        {"KeyedAtHalfFarNegative", "KeyedFarNegative", false, false, 128},
        {"KeyedAtZero", "KeyedInside", false, false, 0},
        {"MonoLayerAtHalf", "MonoLayerOpaque", false, false, 128},
        {"MonoLayerPerPixel", "MonoLayerKeyed", false, true, 255},
    };
    for (const Blended& b : blended) {
        const auto of =
            std::find_if(cases.begin(), cases.end(), [&](const DrawCase& c) { return std::string(c.name) == b.of; });
        EXPECT_NE(of, cases.end()) << b.of;
        // Copied before the push_back below, which may move the vector's elements and leave the
        // iterator dangling.
        DrawCase c = *of;
        c.name = b.name;
        c.soft = b.soft;
        c.perPixel = b.perPixel;
        c.opacity = b.opacity;
        cases.push_back(c);
    }
    return cases;
}

// target and raw are two readings of the same bitmap after the draw. crTransparent comes from the
// layer, since a draw can replace the key with the colour of the key pixel.
struct DrawResult
{
    bool result = false;
    COLORREF crTransparent = 0;
    Picture target;
    std::vector<std::uint32_t> raw;
};

class DrawLayerPathTest : public PathTest, public ::testing::WithParamInterface<DrawCase>
{
protected:
    // Builds target and layer from the case, draws by the chosen route and reads everything back.
    // It uses m_ctrl unless the case has no window, so MakeWindows has to run first.
    DrawResult Draw(bool reference)
    {
        const DrawCase& c = GetParam();
        TestCtrl windowless;
        TestCtrl* pCtrl = c.noWindow ? &windowless : m_ctrl.get();

        CBitmap target;
        // The background holds kKey as well, so target pixels that already have the key's colour
        // are part of the comparison.
        const Picture background = Noise(c.target.cx, c.target.cy, 3, {kGrey, RGB(20, 40, 60), kBlack, kKey});
        if (c.monoTarget)
            MakeMono(target, background);
        else
            MakeBitmap(target, background);

        CQuillaneLayer layer;
        // Monochrome wins over soft. Soft pixels take the size of the case's picture but not its
        // colours, and their seed is position.x + 9: x = 5 gives 14, while x = -10 gives -1, which
        // wraps to the largest unsigned value. That is well defined and the same in both runs.
        if (c.monoLayer)
            MakeMono(layer.m_bitmap, c.layer);
        else if (c.soft)
            MakeRawBitmap(layer.m_bitmap, c.layer.width, c.layer.height,
                          SoftPixels(c.layer.width, c.layer.height, static_cast<unsigned>(c.position.x + 9)));
        else
            MakeBitmap(layer.m_bitmap, c.layer);
        layer.m_bPerPixelAlpha = c.perPixel;
        layer.m_nOpacity = c.opacity;
        // Has to follow the creation of the bitmap, whose existing pixels it marks. In a case with
        // perPixel set, the layer is then drawn with those bytes in place and m_bPerPixelAlpha on.
        if (c.fourthBytes)
            MarkFourthBytes(layer.m_bitmap);
        // Both members must be -1 to mean the bitmap's own size; {-4, 6} is recorded as it stands.
        // SetBitmapDimension just stores a size alongside the bitmap and leaves its pixels and
        // real extent alone, so the two can disagree.
        if (c.recorded.cx == -1 && c.recorded.cy == -1)
            layer.m_bitmap.SetBitmapDimension(c.layer.width, c.layer.height);
        else
            layer.m_bitmap.SetBitmapDimension(c.recorded.cx, c.recorded.cy);
        layer.m_ptPosition = c.position;
        layer.m_bTransparent = c.transparent;
        layer.m_crTransparent = c.key;
        layer.m_ptTransparent = c.keyPixel;

        CDC holder;
        CBitmap* pHeldOld = nullptr;
        // GDI lets a bitmap be selected into one device context at a time, so while holder has it,
        // selecting it into another fails.
        if (c.layerHeld) {
            holder.CreateCompatibleDC(nullptr);
            pHeldOld = holder.SelectObject(&layer.m_bitmap);
        }

        DrawResult r;
        r.result = reference ? pCtrl->DrawLayerReference(&target, &layer) : pCtrl->DrawLayer(&target, &layer);
        // Selected out again before holder and the layer are destroyed, because a bitmap still
        // selected into a context cannot be deleted.
        if (c.layerHeld)
            holder.SelectObject(pHeldOld);
        r.crTransparent = layer.m_crTransparent;
        r.target = ReadAny(target);
        r.raw = Raw(static_cast<HBITMAP>(target.GetSafeHandle()));
        return r;
    }
};

// GetParam gives both calls the same case, and the reference runs first to set the expectation.
// The result flag is compared too, so a case where both routes fail passes if they also leave the
// same key and pixels.
TEST_P(DrawLayerPathTest, SameAsRasterCalls)
{
    MakeWindows(kClientW, kClientH);
    const DrawResult expected = Draw(true);
    const DrawResult actual = Draw(false);
    EXPECT_EQ(actual.result, expected.result);
    EXPECT_EQ(actual.crTransparent, expected.crTransparent) << "the key read back into the layer";
    EXPECT_TRUE(SamePicture(expected.target, actual.target, kPal));
    EXPECT_TRUE(SameRaw(expected.raw, actual.raw));
}

// GoogleTest needs these names to be unique and made of letters, digits and underscores, so a new
// case name may not contain spaces.
INSTANTIATE_TEST_SUITE_P(Cases, DrawLayerPathTest, ::testing::ValuesIn(DrawCases()),
                         [](const ::testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

TEST_F(PathTest, DrawLayerFailsAlike)
{
    MakeWindows(kClientW, kClientH);
    CBitmap target;
    MakeBitmap(target, Picture(4, 4, kGrey));
    CBitmap empty;
    CQuillaneLayer noBitmap;
    noBitmap.m_crTransparent = RGB(1, 2, 3);
    // A key pixel inside any real bitmap, so a draw that read the key before checking for a bitmap
    // would show up as a changed m_crTransparent.
    noBitmap.m_ptTransparent = POINT{0, 0};
    noBitmap.m_bTransparent = true;
    auto layer = MakeLayer(1, kShape, kPal);
    // Both routes draw on the same target, which works because each call is expected to fail and
    // leave it alone; the check after the loop covers all of them at once.
    for (bool reference : {true, false}) {
        auto draw = [&](CBitmap* t, CQuillaneLayer* l) {
            return reference ? m_ctrl->DrawLayerReference(t, l) : m_ctrl->DrawLayer(t, l);
        };
        EXPECT_FALSE(draw(nullptr, layer.get()));
        EXPECT_FALSE(draw(&empty, layer.get()));
        EXPECT_FALSE(draw(&target, nullptr));
        EXPECT_FALSE(draw(&target, &noBitmap));
        EXPECT_EQ(noBitmap.m_crTransparent, RGB(1, 2, 3)) << "a failed draw reads no key";
    }
    EXPECT_TRUE(SamePicture(Picture(4, 4, kGrey), ReadAny(target), kPal));
}

// ---------------------------------------------------------------------------
// CopyBitmap
// ---------------------------------------------------------------------------

struct CopyResult
{
    bool result = false;
    CSize recorded;
    Picture picture;
    std::vector<std::uint32_t> raw;
};

// Makes a fresh source and destination, copies by the chosen route and reads the target back. With
// sameObject the source is also the target, so the copy replaces the very bitmap it reads from.
CopyResult CopyWith(bool reference, const std::function<void(CBitmap&)>& make, bool sameObject)
{
    CBitmap source;
    make(source);
    CBitmap destination;
    // The destination already owns a small grey bitmap, so a copy has to deal with an existing
    // handle, and what a failed copy leaves there is compared as well.
    MakeBitmap(destination, Picture(2, 2, kGrey));
    CBitmap& target = sameObject ? source : destination;
    CopyResult r;
    r.result = reference ? quillane::control::CopyBitmapBy(RasterPath::RasterCalls, source, target)
                         : CopyBitmap(source, target);
    r.recorded = target.GetBitmapDimension();
    r.picture = ReadAny(target);
    r.raw = Raw(static_cast<HBITMAP>(target.GetSafeHandle()));
    return r;
}

TEST_F(PathTest, CopyBitmapSameAsThroughTheBuffer)
{
    // 37 is no multiple of 8, so a monochrome row ends partway through a byte: four full bytes and
    // 5 pixels more.
    const Picture noise = Noise(37, 11, 5, {kKey, kBlack, RGB(1, 2, 3), RGB(250, 128, 7)});
    struct Case
    {
        const char* name;
        std::function<void(CBitmap&)> make;
        bool sameObject;
    };
    // Each make runs twice, once per route, and must give the same bitmap both times. For 0 x 0,
    // CreateBitmap yields a 1 x 1 monochrome bitmap, so that case still has a handle, unlike "no
    // bitmap", whose source stays empty.
    const std::vector<Case> cases = {
        {"colour", [&](CBitmap& b) { MakeBitmap(b, noise); }, false},
        {"colour onto itself", [&](CBitmap& b) { MakeBitmap(b, noise); }, true},
        {"fourth bytes",
         [&](CBitmap& b) {
             MakeBitmap(b, noise);
             MarkFourthBytes(b);
         },
         false},
        {"monochrome", [&](CBitmap& b) { MakeMono(b, noise); }, false},
        {"0 x 0", [&](CBitmap& b) { b.CreateBitmap(0, 0, 1, 32, nullptr); }, false},
        {"no bitmap", [&](CBitmap&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CopyResult expected = CopyWith(true, c.make, c.sameObject);
        const CopyResult actual = CopyWith(false, c.make, c.sameObject);
        EXPECT_EQ(actual.result, expected.result);
        EXPECT_EQ(actual.recorded, expected.recorded);
        EXPECT_TRUE(SamePicture(expected.picture, actual.picture, kPal));
        EXPECT_TRUE(SameRaw(expected.raw, actual.raw));
    }
}

} // namespace
