// Region building the control's way (from pixel rows) against the raster
// calls that define it (every pixel read with GetPixel): the same region,
// result, flag and key, on pictures whose runs meet every block edge.
#include "PathTestUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <random>
#include <sstream>

namespace {

using namespace quillane::test;

// Compares two ways of turning a layer's pixels into a region. This function is the reference,
// asking BuildLayerRegion for the raster-call path, while the control's way goes through
// CreateLayerRegion. RegionCases supplies hand-made shapes, seeded noise and soft pixels; Build
// makes a new layer from one of them, builds its region by either route and returns the outcome,
// which SameAsPixelByPixel compares. A last test covers a null layer and one without a bitmap.
bool CreateLayerRegionReference(CQuillaneLayer* pLayer)
{
    return quillane::control::BuildLayerRegion(RasterPath::RasterCalls, pLayer);
}

// name is a bare pointer, so its text must outlive the case. When perPixel is set and mono is not,
// just the size of picture counts, as the pixels come from SoftPixels.
struct RegionCase
{
    const char* name;
    Picture picture;
    COLORREF key = kKey;
    POINT keyPixel = {-1, -1};
    bool mono = false;
    bool held = false;
    bool perPixel = false; // the soft pixels of SoftPixels, by their alpha
};

void PrintTo(const RegionCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<RegionCase> RegionCases()
{
    const std::vector<COLORREF> colours = {kKey, kBlack, RGB(1, 2, 3), kGrey};
    std::vector<RegionCase> cases = {
        {"AllKey", Picture(19, 5, kKey)},
        {"NoKey", Picture(19, 5, kBlack)},
        {"Shape", PictureFromRows(kShape, kPal)},
        {"KeyFromPixel", PictureFromRows(kShape, kPal), RGB(9, 9, 9), {0, 0}},
        {"KeyPixelOutside", PictureFromRows(kShape, kPal), RGB(9, 9, 9), {5, -1}},
        {"KeyPixelXMinusTwo", PictureFromRows(kShape, kPal), kBlack, {-2, 3}},
        {"KeyWithHighByte", PictureFromRows(kShape, kPal), 0x01000000u | kKey},
        {"BlackKey", PictureFromRows(kShape, kPal), kBlack},
        {"OnePixel", Picture(1, 1, kGrey)},
        {"OneKeyPixel", Picture(1, 1, kKey)},
        {"Empty", Picture(0, 0, kGrey)},
        {"MonoWhiteKey", PictureFromRows(kShape, kPal), RGB(255, 255, 255)},
        {"HeldElsewhere", PictureFromRows(kShape, kPal)},
    };
    // Runs before the generated cases are added, so it reaches the hand-written ones alone;
    // SoftMono further down sets its flags itself.
    for (RegionCase& c : cases) {
        c.mono = std::string(c.name).rfind("Mono", 0) == 0;
        c.held = std::string(c.name) == "HeldElsewhere";
    }
    // Widths around the 8- and 16-pixel blocks that the row scan works in.
    unsigned seed = 11;
    // Static because the cases keep c_str() pointers into these strings after this function
    // returns. The order must match the list of widths below, since the two are paired by index.
    static const std::vector<std::string> names = {"Noise1",  "Noise7",  "Noise8",  "Noise9",  "Noise15", "Noise16",
                                                   "Noise17", "Noise33", "Noise64", "Noise65", "Noise130"};
    int k = 0;
    // Each picture has 6 rows and its own seed, counting up from 11: width 1 gets 11, width 7 gets
    // 12, width 130 gets 21.
    for (int w : {1, 7, 8, 9, 15, 16, 17, 33, 64, 65, 130})
        cases.push_back({names[static_cast<size_t>(k++)].c_str(), Noise(w, 6, seed++, colours)});
    // Per-pixel alpha: the pixels at least half opaque, whatever the key.
    static const std::vector<std::string> softNames = {"Soft1", "Soft9", "Soft17", "Soft64", "Soft130", "SoftKeyed"};
    k = 0;
    for (int w : {1, 9, 17, 64, 130, 40}) {
        RegionCase c{softNames[static_cast<size_t>(k++)].c_str(), Picture(w, 7, kGrey)};
        c.perPixel = true;
        // Compares text, not pointers, because one side is a std::string. The last case, 40 wide,
        // thus also has a key pixel, so the key left in the layer is compared for a soft layer
        // too.
        if (c.name == softNames.back())
            c.keyPixel = {0, 0};
        cases.push_back(c);
    }
    // Per-pixel alpha asked of a monochrome bitmap: Build tests mono first, so this layer gets the
    // shape and not soft pixels.
    RegionCase mono{"SoftMono", PictureFromRows(kShape, kPal)};
    mono.mono = true;
    mono.perPixel = true;
    cases.push_back(mono);
    return cases;
}

struct RegionResult
{
    bool result = false;
    bool hasRegion = false;
    COLORREF crTransparent = 0;
    std::string region;
};

class RegionPathTest : public PathTest, public ::testing::WithParamInterface<RegionCase>
{
protected:
    // Builds the region of a fresh layer by the chosen route. The region itself goes to out,
    // because the layer that owns it is destroyed on return.
    RegionResult Build(bool reference, CRgn& out)
    {
        const RegionCase& c = GetParam();
        TestCtrl ctrl; // region building needs no window
        CQuillaneLayer layer;
        if (c.mono)
            MakeMono(layer.m_bitmap, c.picture);
        else if (c.perPixel)
            MakeRawBitmap(layer.m_bitmap, c.picture.width, c.picture.height,
                          SoftPixels(c.picture.width, c.picture.height, static_cast<unsigned>(c.picture.width)));
        else
            MakeBitmap(layer.m_bitmap, c.picture);
        layer.m_bPerPixelAlpha = c.perPixel;
        layer.m_crTransparent = c.key;
        layer.m_ptTransparent = c.keyPixel;
        layer.m_ptPosition = POINT{200, 210};  // not read
        layer.m_rgn.CreateRectRgn(0, 0, 3, 3); // replaced
        CDC holder;
        CBitmap* pHeldOld = nullptr;
        // Keeps the bitmap selected in another context during the build, which stops GDI from
        // selecting it anywhere else.
        if (c.held) {
            holder.CreateCompatibleDC(nullptr);
            pHeldOld = holder.SelectObject(&layer.m_bitmap);
        }
        RegionResult r;
        r.result = reference ? CreateLayerRegionReference(&layer) : ctrl.CreateLayerRegion(&layer);
        if (c.held)
            holder.SelectObject(pHeldOld);
        r.hasRegion = layer.m_bHasRegion;
        r.crTransparent = layer.m_crTransparent;
        // Read before the Detach below, which leaves m_rgn without a handle.
        r.region = RegionText(static_cast<HRGN>(layer.m_rgn.GetSafeHandle()));
        out.Attach(layer.m_rgn.Detach());
        return r;
    }
};

// The regions are compared both as GDI objects and by their text. The key is compared because a
// build can replace it with the colour of the key pixel.
TEST_P(RegionPathTest, SameAsPixelByPixel)
{
    CRgn expectedRgn;
    CRgn actualRgn;
    const RegionResult expected = Build(true, expectedRgn);
    const RegionResult actual = Build(false, actualRgn);
    EXPECT_EQ(actual.result, expected.result);
    EXPECT_EQ(actual.hasRegion, expected.hasRegion);
    EXPECT_EQ(actual.crTransparent, expected.crTransparent) << "the key read back into the layer";
    EXPECT_TRUE(SameRegion(expectedRgn, actualRgn));
    EXPECT_EQ(actual.region, expected.region);
}

INSTANTIATE_TEST_SUITE_P(Cases, RegionPathTest, ::testing::ValuesIn(RegionCases()),
                         [](const ::testing::TestParamInfo<RegionCase>& info) { return std::string(info.param.name); });

TEST_F(PathTest, RegionFailuresTouchNothing)
{
    TestCtrl ctrl;
    CQuillaneLayer noBitmap;
    noBitmap.m_crTransparent = RGB(1, 2, 3);
    // Pixel (0, 0) would be a valid key pixel if there were a bitmap, so a key read too early
    // would change the colour checked below.
    noBitmap.m_ptTransparent = POINT{0, 0};
    EXPECT_FALSE(ctrl.CreateLayerRegion(nullptr));
    EXPECT_FALSE(CreateLayerRegionReference(nullptr));
    EXPECT_FALSE(ctrl.CreateLayerRegion(&noBitmap));
    EXPECT_FALSE(noBitmap.m_bHasRegion);
    EXPECT_EQ(noBitmap.m_crTransparent, RGB(1, 2, 3));
    EXPECT_EQ(noBitmap.m_rgn.GetSafeHandle(), nullptr);
}

} // namespace
