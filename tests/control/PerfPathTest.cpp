// The control's fast paths against the raster-call sequences they replace.
// Drawing, region building, bitmap copies, rebuilding the composite and
// painting work on pixel rows in memory; each case here runs the fast path
// and the reference sequence (the same operation of LayerRaster.h taken by
// RasterPath::RasterCalls: copy, region building, drawing, composing,
// painting) on identical inputs and compares every pixel, every result and
// every field they write, on awkward cases.
#include "CtrlTestUtil.h"
#include "LayerRaster.h"

#include "wndplatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <random>
#include <sstream>

namespace {

using namespace quillane::test;
using quillane::control::RasterPath;

// A keyed shape: magenta corners, black pixels that are not the key.
const std::vector<std::string> kShape = {
    "MMKKWWMM", "MKRRGGKM", "KRRBBGGK", "KRRBBGGK", "MKRRGGKM", "MMKKWWMM",
};

// The control with its inner steps open.
class PerfCtrl : public CQuillaneCtrl
{
public:
    using CQuillaneCtrl::DrawLayer;
    using CQuillaneCtrl::m_bmpComposite;
    using CQuillaneCtrl::m_layers;
    using CQuillaneCtrl::RebuildComposite;

    // The client size the control draws for; 0 x 0 without a window.
    SIZE ClientSize()
    {
        // Starts empty, so that without a window handle the subtraction below gives 0 x 0;
        // GetClientRect is asked only when there is a window to ask about.
        CRect rc(0, 0, 0, 0);
        if (GetSafeHwnd() != nullptr)
            GetClientRect(&rc);
        return SIZE{rc.Width(), rc.Height()};
    }

    // DrawLayer as the raster calls make it.
    bool DrawLayerReference(CBitmap* pTarget, CQuillaneLayer* pLayer)
    {
        // The client size is handed over here because the raster-call version is a free function
        // and cannot ask the control for it.
        return quillane::control::DrawLayerInto(RasterPath::RasterCalls, pTarget, pLayer, ClientSize());
    }
};

// The counterpart of CreateLayerRegion for comparisons. It takes no control, since the region
// depends on the layer alone, and passes a null layer on as it is, which
// RegionFailuresTouchNothing relies on.
bool CreateLayerRegionReference(CQuillaneLayer* pLayer)
{
    return quillane::control::BuildLayerRegion(RasterPath::RasterCalls, pLayer);
}

// A picture of w x h pixels from a fixed pseudo-random sequence over the
// given colours, so that runs of every length meet block edges.
Picture Noise(int w, int h, unsigned seed, const std::vector<COLORREF>& colours)
{
    // Colours must not be empty, since their count is a divisor below. The same arguments give the
    // same picture, which lets the fast run and the reference run each build their own input.
    Picture p(w, h, 0);
    // Unsigned arithmetic wraps, so any seed is valid. The state runs on from row to row, so rows
    // differ from each other.
    std::uint32_t state = seed * 2654435761u + 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // One step per pixel. The colour is picked from the top byte, because the low bits of
            // such a sequence repeat after short periods.
            state = state * 1664525u + 1013904223u;
            // Runs: keep the last colour now and then.
            const size_t pick = (state >> 24) % (colours.size() + 2);
            // With 4 colours, pick lies in 0 to 5: 0 to 3 choose a colour, 4 and 5 repeat the
            // pixel to the left, so about a third of the pixels lengthen a run. Column 0 has no
            // left neighbour, so there 4 and 5 fold back to colours 0 and 1.
            p.Set(x, y, pick < colours.size() || x == 0 ? colours[pick % colours.size()] : p.At(x - 1, y));
        }
    return p;
}

// A keyed picture like a mask: every other row all key, the rest one long
// run of noise at a varying place, so that half the picture or more is key.
Picture Mask(int w, int h, unsigned seed, COLORREF key)
{
    // Even rows are never touched again and stay all key. The width must be at least 1, or the
    // remainder that places the run would divide by zero.
    Picture p(w, h, key);
    const Picture noise = Noise(w, h, seed, {kBlack, RGB(0, 90, 200), RGB(250, 250, 5)});
    for (int y = 1; y < h; y += 2) {
        // Runs are 32 to 40 pixels long, cut to the picture's width. In row 1, 7 % 9 is 7, which
        // gives 39.
        const int length = std::max(1, std::min(w, 32 + (y * 7) % 9));
        // The divisor is the number of places where the run fits, so it never leaves the row. In
        // row 1 of a picture 60 wide with seed 2 the length is 39, and 15 % 22 puts the run at
        // columns 15 to 53.
        const int left = (y * 13 + static_cast<int>(seed)) % (w - length + 1);
        for (int x = left; x < left + length; ++x)
            p.Set(x, y, noise.At(x, y));
    }
    return p;
}

// Every pixel of a bitmap (colour or monochrome) as its context reads it.
Picture ReadAny(CBitmap& bitmap)
{
    // A missing bitmap gives an empty picture rather than a failure, so that cases whose copy or
    // draw leaves nothing behind can still be compared.
    BITMAP bm{};
    if (bitmap.GetSafeHandle() == nullptr || bitmap.GetObject(sizeof bm, &bm) == 0)
        return Picture();
    Picture p(bm.bmWidth, bm.bmHeight, 0);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    // A bitmap can be selected into one context at a time, so callers must have taken it out of
    // any other before reading it here.
    CBitmap* pOld = dc.SelectObject(&bitmap);
    // Reading through the context works for one-bit bitmaps too, but GetPixel reports colours
    // only. Differences in the fourth byte are found by Raw.
    for (int y = 0; y < bm.bmHeight; ++y)
        for (int x = 0; x < bm.bmWidth; ++x)
            p.Set(x, y, dc.GetPixel(x, y));
    // Puts the context's first bitmap back, so that the bitmap read is free for the next user and
    // can be deleted.
    dc.SelectObject(pOld);
    return p;
}

// The raw 32-bit pixels of a colour bitmap, fourth byte included (empty for
// a monochrome bitmap).
std::vector<std::uint32_t> Raw(HBITMAP hbm)
{
    // The stride is counted in pixels, not bytes, since it is added to a pointer to 32-bit values.
    // Only the first width values of each row are taken, so padding at a row's end never enters a
    // comparison.
    quillane::gdi::PixelAccess pa;
    if (hbm == nullptr || !quillane::gdi::AccessBitmapPixels(hbm, &pa))
        return {};
    std::vector<std::uint32_t> raw;
    for (int y = 0; y < pa.height; ++y)
        raw.insert(raw.end(), pa.bits + static_cast<size_t>(y) * pa.stride,
                   pa.bits + static_cast<size_t>(y) * pa.stride + pa.width);
    return raw;
}

::testing::AssertionResult SameRaw(const std::vector<std::uint32_t>& expected, const std::vector<std::uint32_t>& actual)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    // Sizes are compared before the pixels, so that the loop below can index both vectors with one
    // counter. It also catches the case where one side has no colour bitmap and so no raw pixels.
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure() << expected.size() << " pixels expected, " << actual.size() << " found";
    // Reports the first difference only; one pixel's place and values are enough to find the step
    // that went wrong.
    for (size_t i = 0; i < expected.size(); ++i)
        if (expected[i] != actual[i]) {
            // A stream of its own keeps the hex setting for both values. An AssertionResult
            // formats each value streamed into it separately, so the setting would be lost between
            // them.
            std::ostringstream out;
            out << "raw pixel " << i << ": expected 0x" << std::hex << expected[i] << ", found 0x" << actual[i];
            return ::testing::AssertionFailure() << out.str();
        }
    // Not reached in practice: vectors of one size that are unequal differ at some index. The
    // function still has to return a value.
    return ::testing::AssertionFailure();
}

// Sets the fourth byte of some pixels, which no raster call ever sets.
void MarkFourthBytes(CBitmap& bitmap)
{
    // Writes straight into the bitmap's storage. The assertion ends only this helper, not the test
    // that called it.
    quillane::gdi::PixelAccess pa;
    ASSERT_TRUE(quillane::gdi::AccessBitmapPixels(static_cast<HBITMAP>(bitmap.GetSafeHandle()), &pa));
    // The starting column moves with the row, 0, 1, 2 and then 0 again, so marked pixels lie on
    // diagonals and fall at different places of a pixel block. The OR adds to the top byte and
    // leaves the colour as it was.
    for (int y = 0; y < pa.height; ++y)
        for (int x = (y % 3); x < pa.width; x += 3)
            pa.bits[static_cast<size_t>(y) * pa.stride + x] |= 0x5A000000u;
}

// The bitmap must hold no handle yet. One bit per pixel keeps two colours only, so reading it back
// need not give the picture passed in; tests compare the two paths with each other, not with that
// picture.
void MakeMono(CBitmap& bitmap, const Picture& picture)
{
    ASSERT_TRUE(bitmap.CreateBitmap(picture.width, picture.height, 1, 1, nullptr));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            dc.SetPixel(x, y, picture.At(x, y));
    // Must come before the bitmap is used elsewhere, since the code under test may have to select
    // it into a context of its own.
    dc.SelectObject(pOld);
}

// Objects made by a test are all gone at its end.
class PerfPathTest : public ::testing::Test
{
protected:
    // Taken before any window or bitmap of the test exists. A fixture that overrides SetUp has to
    // call this one first, or its own objects would be part of the starting count.
    void SetUp() override { m_objectsBefore = LiveObjects(); }
    void TearDown() override
    {
        // The child control goes before its parent window. Both pointers may be null here, as
        // tests of regions and copies make no windows.
        m_ctrl.reset();
        if (m_parent && m_parent->GetSafeHwnd() != nullptr)
            m_parent->DestroyWindow();
        m_parent.reset();
        // Pending messages are handled and temporary objects deleted before counting, so that the
        // count shows only what the test or the control failed to release.
        Pump();
        quillane::wnd::DeleteTempObjects();
        EXPECT_EQ(LiveObjects(), m_objectsBefore) << "GDI objects leaked";
    }

    // Creates a visible parent with a control whose client area is exactly w x h. A failed
    // assertion returns from here only, so a test goes on with what was made.
    void MakeWindows(int w, int h)
    {
        m_parent = std::make_unique<CWnd>();
        // The parent is visible because hidden windows are sent no paint messages, and the paint
        // comparisons need them. It is 80 pixels larger each way, so the control at (10, 10) fits
        // inside.
        ASSERT_TRUE(m_parent->CreateEx(0, nullptr, "Fast paths", WS_OVERLAPPED | WS_VISIBLE,
                                       CRect(100, 100, 100 + w + 80, 100 + h + 80), nullptr, 0));
        m_ctrl = std::make_unique<PerfCtrl>();
        ASSERT_TRUE(m_ctrl->Create(0, CRect(10, 10, 10 + w, 10 + h), m_parent.get(), 1003));
        CRect rc;
        m_ctrl->GetClientRect(&rc);
        // Cases place layers relative to the client's edges, for example a shape that leaves four
        // columns inside. A border that shrank the client area would quietly turn them into other
        // cases.
        ASSERT_EQ(rc.Width(), w);
        ASSERT_EQ(rc.Height(), h);
        // Lets the messages caused by creation run now, so that they do not paint in the middle of
        // a comparison.
        Pump();
    }

    int m_objectsBefore = 0;
    // Declared before the control, so that it would also be destroyed after it if TearDown did not
    // reset them both.
    std::unique_ptr<CWnd> m_parent;
    std::unique_ptr<PerfCtrl> m_ctrl;
};

// ---------------------------------------------------------------------------
// DrawLayer
// ---------------------------------------------------------------------------

constexpr int kClientW = 24;
// With 24 x 16 the 8 x 6 shape fits inside whole, while the 40 x 30 noise placed at (-8, -7) ends
// at (32, 23) and sticks out on every side.
constexpr int kClientH = 16;

// The cases fill these fields by position, so new fields belong at the end and must have defaults.
// The flags from monoLayer on are not given in the list; DrawCases sets them from the name.
struct DrawCase
{
    // Also becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    Picture layer;
    POINT position;
    bool transparent;
    // The key colour set on the layer before the draw. The draw may replace it by the colour of
    // keyPixel, which is why the result records it again.
    COLORREF key = kKey;
    POINT keyPixel = {-1, -1};
    // Only the pair of two -1 stands for the bitmap's own size; -4 x 6 is recorded as given.
    // Recorded sizes can therefore disagree with the bitmap's pixels, which both paths have to
    // treat alike.
    SIZE recorded = {-1, -1}; // -1: the bitmap's own size
    // Separate from the client size on purpose: the cases with 30 x 20 and 20 x 12 tell whether a
    // path clips to the target or to the client.
    SIZE target = {kClientW, kClientH};
    bool monoLayer = false;
    bool monoTarget = false;
    bool layerHeld = false;   // the layer's bitmap is selected into another context
    bool fourthBytes = false; // layer pixels carry a fourth byte
    bool noWindow = false;    // a control without a window: client size 0 x 0
};

// GoogleTest calls this when it reports a parameter; otherwise it would print the struct's bytes.
void PrintTo(const DrawCase& c, std::ostream* os)
{
    *os << c.name;
}

// Builds the list in two passes: the values by position first, then the flags derived from the
// names.
std::vector<DrawCase> DrawCases()
{
    const Picture shape = PictureFromRows(kShape, kPal);
    // The noise contains the key and also black, because a path that goes through masks can easily
    // confuse black pixels with cleared ones.
    const Picture big = Noise(40, 30, 7, {kKey, kBlack, RGB(10, 200, 30), RGB(250, 250, 5)});
    // The shape is 8 x 6, so at (20, 12) in a 24 x 16 client only its upper left 4 x 4 pixels
    // show, and at (30, 5) none do. Positions of 100000 either way check that far-off layers end
    // with the same result and key, not only the same pixels.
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
    // Calling rfind with position 0 can match at the start only, so it tests for a prefix.
    // Renaming a case can switch its flag off without any failure: a MonoLayer case under another
    // name would simply use a colour bitmap.
    for (DrawCase& c : cases) {
        const std::string name = c.name;
        c.monoLayer = name.rfind("MonoLayer", 0) == 0;
        c.monoTarget = name == "MonoTarget";
        c.layerHeld = name == "LayerHeldElsewhere";
        c.fourthBytes = name.rfind("FourthBytes", 0) == 0;
        c.noWindow = name.rfind("NoWindow", 0) == 0;
    }
    return cases;
}

// What a draw can leave behind. The target is kept twice: as colours, which also works for a
// monochrome target, and as raw values, which show the fourth byte but are empty for a monochrome
// one.
struct DrawResult
{
    bool result = false;
    COLORREF crTransparent = 0;
    Picture target;
    std::vector<std::uint32_t> raw;
};

// Draw builds target, layer and contexts anew for every run, so nothing the first path wrote can
// reach the second.
class DrawLayerPathTest : public PerfPathTest, public ::testing::WithParamInterface<DrawCase>
{
protected:
    DrawResult Draw(bool reference)
    {
        const DrawCase& c = GetParam();
        // Made in every run but used only by the cases without a window, where the client size
        // passed to the reference is 0 x 0.
        PerfCtrl windowless;
        PerfCtrl* pCtrl = c.noWindow ? &windowless : m_ctrl.get();

        CBitmap target;
        // The seed is fixed, so both runs start from the same background. It contains the key
        // colour too: a background pixel of that colour must not be mistaken for a transparent
        // layer pixel.
        const Picture background = Noise(c.target.cx, c.target.cy, 3, {kGrey, RGB(20, 40, 60), kBlack, kKey});
        if (c.monoTarget)
            MakeMono(target, background);
        else
            MakeBitmap(target, background);

        CQuillaneLayer layer;
        if (c.monoLayer)
            MakeMono(layer.m_bitmap, c.layer);
        else
            MakeBitmap(layer.m_bitmap, c.layer);
        if (c.fourthBytes)
            MarkFourthBytes(layer.m_bitmap);
        // The size is recorded explicitly in both branches, since the drawing code may go by the
        // recorded size instead of the bitmap's real one.
        if (c.recorded.cx == -1 && c.recorded.cy == -1)
            layer.m_bitmap.SetBitmapDimension(c.layer.width, c.layer.height);
        else
            layer.m_bitmap.SetBitmapDimension(c.recorded.cx, c.recorded.cy);
        layer.m_ptPosition = c.position;
        layer.m_bTransparent = c.transparent;
        layer.m_crTransparent = c.key;
        layer.m_ptTransparent = c.keyPixel;

        // Holding the bitmap in this context means no other context can select it, so a path that
        // needs to do so meets a failure. Both paths must then give the same result and leave the
        // same pixels.
        CDC holder;
        CBitmap* pHeldOld = nullptr;
        if (c.layerHeld) {
            holder.CreateCompatibleDC(nullptr);
            pHeldOld = holder.SelectObject(&layer.m_bitmap);
        }

        DrawResult r;
        r.result = reference ? pCtrl->DrawLayerReference(&target, &layer) : pCtrl->DrawLayer(&target, &layer);
        // Done right after the draw, so that the layer's bitmap is in no context when the layer is
        // destroyed at the end of this function.
        if (c.layerHeld)
            holder.SelectObject(pHeldOld);
        // Read after the draw, because a draw may store the colour of the key pixel in the layer.
        r.crTransparent = layer.m_crTransparent;
        r.target = ReadAny(target);
        r.raw = Raw(static_cast<HBITMAP>(target.GetSafeHandle()));
        return r;
    }
};

// The expected values are not written down anywhere: the raster calls define them. A case passes
// when both paths succeed or fail alike and leave the same key and pixels.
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

INSTANTIATE_TEST_SUITE_P(Cases, DrawLayerPathTest, ::testing::ValuesIn(DrawCases()),
                         [](const ::testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

TEST_F(PerfPathTest, DrawLayerFailsAlike)
{
    MakeWindows(kClientW, kClientH);
    CBitmap target;
    MakeBitmap(target, Picture(4, 4, kGrey));
    CBitmap empty;
    CQuillaneLayer noBitmap;
    // A key colour together with a key pixel inside any real bitmap: a draw that read the key
    // before checking for a bitmap would replace this colour.
    noBitmap.m_crTransparent = RGB(1, 2, 3);
    noBitmap.m_ptTransparent = POINT{0, 0};
    noBitmap.m_bTransparent = true;
    auto layer = MakeLayer(1, kShape, kPal);
    // Both paths run the same four failures on the same objects. The target is not remade in
    // between, so the check after the loop covers the failed draws of both.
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
    // The target was valid in two of the failing calls, so it must still be all grey: a draw that
    // fails may not have begun to write.
    EXPECT_TRUE(SamePicture(Picture(4, 4, kGrey), ReadAny(target), kPal));
}

// ---------------------------------------------------------------------------
// CreateLayerRegion
// ---------------------------------------------------------------------------

struct RegionCase
{
    // A bare pointer, so the text must live as long as the test parameters do. Literals do; the
    // names of the noise cases are kept in a static vector for this reason.
    const char* name;
    Picture picture;
    COLORREF key = kKey;
    POINT keyPixel = {-1, -1};
    bool mono = false;
    bool held = false;
};

void PrintTo(const RegionCase& c, std::ostream* os)
{
    *os << c.name;
}

// Fixed pictures come first, noise of chosen widths after them. AllKey and NoKey are the extremes,
// an empty and a full region, and the 0 x 0 picture has no row to scan at all.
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
    // Runs before the noise cases are added, which need neither flag. As with the drawing cases,
    // the name decides, so a renamed case loses its flag.
    for (RegionCase& c : cases) {
        c.mono = std::string(c.name).rfind("Mono", 0) == 0;
        c.held = std::string(c.name) == "HeldElsewhere";
    }
    // Widths around the 8- and 16-pixel blocks that the row scan works in.
    unsigned seed = 11;
    // Static, because the cases keep pointers into these strings after this function has returned.
    // The order must match the widths below, one name for each of the 11.
    static const std::vector<std::string> names = {"Noise1",  "Noise7",  "Noise8",  "Noise9",  "Noise15", "Noise16",
                                                   "Noise17", "Noise33", "Noise64", "Noise65", "Noise130"};
    int k = 0;
    // Each width tests a different remainder: 16 is exactly one 16-pixel block, 17 leaves one
    // pixel over, and 15 ends just short. The seed goes up with each case, so the pictures are not
    // cut-outs of one another.
    for (int w : {1, 7, 8, 9, 15, 16, 17, 33, 64, 65, 130})
        cases.push_back({names[static_cast<size_t>(k++)].c_str(), Noise(w, 6, seed++, colours)});
    return cases;
}

// What region building writes: its result, the layer's flag, the key and the region itself, here
// as text that a failure can print.
struct RegionResult
{
    bool result = false;
    bool hasRegion = false;
    COLORREF crTransparent = 0;
    std::string region;
};

class RegionPathTest : public PerfPathTest, public ::testing::WithParamInterface<RegionCase>
{
protected:
    // Builds a fresh layer and runs one path on it. The region is passed out through the
    // parameter, because the layer that owned it ends with this function.
    RegionResult Build(bool reference, CRgn& out)
    {
        const RegionCase& c = GetParam();
        PerfCtrl ctrl; // region building needs no window
        CQuillaneLayer layer;
        if (c.mono)
            MakeMono(layer.m_bitmap, c.picture);
        else
            MakeBitmap(layer.m_bitmap, c.picture);
        layer.m_crTransparent = c.key;
        layer.m_ptTransparent = c.keyPixel;
        layer.m_ptPosition = POINT{200, 210};  // not read
        layer.m_rgn.CreateRectRgn(0, 0, 3, 3); // replaced
        CDC holder;
        CBitmap* pHeldOld = nullptr;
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
        r.region = RegionText(static_cast<HRGN>(layer.m_rgn.GetSafeHandle()));
        // Ownership moves from the layer to the caller's object, so the region is deleted once, by
        // the caller. The text has to be read before this, while the layer still has the handle.
        out.Attach(layer.m_rgn.Detach());
        return r;
    }
};

// The order of the two calls does not matter, as Build shares nothing between them. The text is
// compared besides the regions so that a mismatch is readable in the report.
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

TEST_F(PerfPathTest, RegionFailuresTouchNothing)
{
    PerfCtrl ctrl;
    CQuillaneLayer noBitmap;
    // With a key pixel set, a builder that touched the key before finding the bitmap missing would
    // change the colour checked below.
    noBitmap.m_crTransparent = RGB(1, 2, 3);
    noBitmap.m_ptTransparent = POINT{0, 0};
    EXPECT_FALSE(ctrl.CreateLayerRegion(nullptr));
    EXPECT_FALSE(CreateLayerRegionReference(nullptr));
    EXPECT_FALSE(ctrl.CreateLayerRegion(&noBitmap));
    EXPECT_FALSE(noBitmap.m_bHasRegion);
    EXPECT_EQ(noBitmap.m_crTransparent, RGB(1, 2, 3));
    // No region object may be left behind by a failure, not even an empty one: later code could
    // take its handle for a valid region.
    EXPECT_EQ(noBitmap.m_rgn.GetSafeHandle(), nullptr);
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

// Makes its own source by calling make again for each path, so a copy that damaged its source
// could not affect the other run.
CopyResult CopyWith(bool reference, const std::function<void(CBitmap&)>& make, bool sameObject)
{
    CBitmap source;
    make(source);
    CBitmap destination;
    // The destination already holds a bitmap. A copy has to replace it, and after a failed copy
    // the picture, recorded size and raw pixels show what became of it.
    MakeBitmap(destination, Picture(2, 2, kGrey));
    // When source and destination are one object, the copy must not release the old bitmap before
    // its pixels have been taken.
    CBitmap& target = sameObject ? source : destination;
    CopyResult r;
    r.result = reference ? quillane::control::CopyBitmapBy(RasterPath::RasterCalls, source, target)
                         : CopyBitmap(source, target);
    // The recorded size is separate from the pixels and easily forgotten by a copy that moves
    // memory only, so it is compared on its own.
    r.recorded = target.GetBitmapDimension();
    r.picture = ReadAny(target);
    r.raw = Raw(static_cast<HBITMAP>(target.GetSafeHandle()));
    return r;
}

TEST_F(PerfPathTest, CopyBitmapSameAsThroughTheBuffer)
{
    // A width of 37 is a multiple of neither 8 nor 16, so a copy that works in blocks has pixels
    // left over in each row.
    const Picture noise = Noise(37, 11, 5, {kKey, kBlack, RGB(1, 2, 3), RGB(250, 128, 7)});
    struct Case
    {
        const char* name;
        std::function<void(CBitmap&)> make;
        bool sameObject;
    };
    const std::vector<Case> cases = {
        {"colour", [&](CBitmap& b) { MakeBitmap(b, noise); }, false},
        {"colour onto itself", [&](CBitmap& b) { MakeBitmap(b, noise); }, true},
        {"fourth bytes",
         [&](CBitmap& b) {
             // The plain copy must treat the fourth byte as the raster calls do. ReadAny cannot
             // see it, so in this case the raw comparison does the work.
             MakeBitmap(b, noise);
             MarkFourthBytes(b);
         },
         false},
        {"monochrome", [&](CBitmap& b) { MakeMono(b, noise); }, false},
        {"0 x 0", [&](CBitmap& b) { b.CreateBitmap(0, 0, 1, 32, nullptr); }, false},
        {"no bitmap", [&](CBitmap&) {}, false},
    };
    for (const Case& c : cases) {
        // Names the case in any failure below, since one test body runs all of them.
        SCOPED_TRACE(c.name);
        const CopyResult expected = CopyWith(true, c.make, c.sameObject);
        const CopyResult actual = CopyWith(false, c.make, c.sameObject);
        EXPECT_EQ(actual.result, expected.result);
        EXPECT_EQ(actual.recorded, expected.recorded);
        EXPECT_TRUE(SamePicture(expected.picture, actual.picture, kPal));
        EXPECT_TRUE(SameRaw(expected.raw, actual.raw));
    }
}

// ---------------------------------------------------------------------------
// RebuildComposite and OnPaint, in a window
// ---------------------------------------------------------------------------

constexpr int W = 40;
// With 40 x 30 pixels a failing picture can still be printed and read, and the 8 x 6 shapes can be
// cut by each edge.
constexpr int H = 30;

class WindowPathTest : public PerfPathTest
{
protected:
    void SetUp() override
    {
        // The base must take its object count before the windows exist. Window size comes from m_w
        // and m_h, which a derived fixture sets in its constructor, before this runs.
        PerfPathTest::SetUp();
        MakeWindows(m_w, m_h);
        m_ctrl->SetBackgroundColor(kGrey, false);
    }

    // The client size; a fixture may set another before SetUp.
    int m_w = W;
    int m_h = H;

    // Adds a visible layer and returns a reference to the control's own one. Tests look layers up
    // again by their number after changing the stack instead of keeping that reference.
    CQuillaneLayer& Add(int nID, const Picture& picture, POINT pos, bool keyed, POINT keyPixel = {-1, -1})
    {
        CQuillaneLayer layer;
        layer.m_nID = nID;
        layer.m_ptPosition = pos;
        layer.m_bTransparent = keyed;
        layer.m_crTransparent = kKey;
        layer.m_ptTransparent = keyPixel;
        layer.m_bVisible = true;
        MakeBitmap(layer.m_bitmap, picture);
        // An EXPECT, since the fatal form may only be used in functions that return nothing.
        EXPECT_TRUE(m_ctrl->AddLayer(layer));
        return *m_ctrl->FindLayer(nID);
    }

    // Key colours of all layers, each first set to a colour no pixel has, so
    // that a key read back shows.
    void ResetKeys()
    {
        // Both runs of a comparison start from this reset. Otherwise a key stored by the first run
        // would still be there in the second and hide that the second read none.
        for (int i = 0; i < m_ctrl->m_layers.GetSize(); ++i)
            m_ctrl->m_layers[i].m_crTransparent = RGB(1, 2, 3);
    }
    // Taken in the order of the stack, so two lists can be compared element by element as long as
    // the stack is not changed in between.
    std::vector<COLORREF> Keys()
    {
        std::vector<COLORREF> keys;
        for (int i = 0; i < m_ctrl->m_layers.GetSize(); ++i)
            keys.push_back(m_ctrl->m_layers[i].m_crTransparent);
        return keys;
    }

    HBITMAP Surface() { return quillane::wnd::GetWindowSurface(m_ctrl->GetSafeHwnd()); }

    // One paint of the invalid rectangle (all when null), fast or reference,
    // over a surface striped first so that what is left alone shows.
    struct Painted
    {
        Picture picture;
        std::vector<std::uint32_t> raw;
        std::vector<COLORREF> keys;
    };
    // Runs one complete paint and returns what the window shows. Both kinds start with the same
    // keys, the same stripes and the same invalid rectangle; only the code that paints differs.
    Painted Paint(bool reference, const RECT* pInvalid)
    {
        ResetKeys();
        CDC* pDC = m_ctrl->GetDC();
        CRect rc;
        m_ctrl->GetClientRect(&rc);
        // Even rows get the stripe colour, while odd rows keep what the last paint left. A pixel
        // the paint skips therefore still shows the stripe in rows 0, 2, 4 and so on.
        for (int y = 0; y < rc.Height(); y += 2)
            pDC->FillSolidRect(0, y, rc.Width(), 1, RGB(0, 99, 0));
        m_ctrl->ReleaseDC(pDC);
        // Drops whatever was already waiting to be painted, so that the next line alone decides
        // the invalid area. Without it a test of a part might paint the whole client.
        m_ctrl->ValidateRect(nullptr);
        m_ctrl->InvalidateRect(pInvalid, TRUE);
        if (reference) {
            // Stands in for the control's own paint handler. The constructor begins the paint,
            // clipped to the invalid area, and the end of this block finishes it before the
            // surface is read.
            CPaintDC dc(m_ctrl.get());
            quillane::control::PaintLayers(RasterPath::RasterCalls, dc, m_ctrl->m_bmpComposite, m_ctrl->m_layers,
                                           m_ctrl->ClientSize());
        } else {
            // Sends the paint message at once instead of leaving it queued, so the surface is
            // complete when it is read below.
            m_ctrl->UpdateWindow();
        }
        return {ReadBitmap(Surface()), Raw(Surface()), Keys()};
    }

    // Paints by the raster calls first and by the control second, with the same layers and
    // composite. A null rectangle stands for the whole client area.
    void ExpectSamePaint(const RECT* pInvalid = nullptr)
    {
        const auto expected = Paint(true, pInvalid);
        const auto actual = Paint(false, pInvalid);
        EXPECT_TRUE(SamePicture(expected.picture, actual.picture, kPal));
        // Raw values are compared only while no test has set fourth bytes; afterwards the colours
        // and the keys still have to match.
        if (m_bCleanPixels) {
            EXPECT_TRUE(SameRaw(expected.raw, actual.raw));
        }
        EXPECT_EQ(actual.keys, expected.keys) << "key colours read back into the layers";
    }

    // Starts a live drag (and an outline drag when asked) of the layer as the
    // mouse does, and moves it to pos.
    void Drag(int nID, POINT pos, bool live, bool outline)
    {
        CQuillaneLayer* pLayer = m_ctrl->FindLayer(nID);
        ASSERT_NE(pLayer, nullptr);
        // The flags are set directly, so one layer can be dragged live, in outline or both ways
        // without simulating mouse moves.
        pLayer->m_bDragging = live;
        pLayer->m_bOutlineDragging = outline;
        // A layer dragged live is taken out of the composite, and the paint draws it on top of
        // that instead. The flag must change before the Refresh, or the composite would show the
        // layer at its old place as well.
        if (live)
            pLayer->m_bVisible = false;
        m_ctrl->Refresh();
        // Moved after the Refresh, so that the composite is made first and the move belongs to the
        // drag.
        m_ctrl->SetLayerPosition(nID, pos);
    }

    // The composite as the raster calls build it: the background, then every
    // visible layer drawn by the raster calls of DrawLayer; raw pixels.
    std::vector<std::uint32_t> ReferenceComposite()
    {
        // Composes into a bitmap of its own and leaves the control's composite alone. It does
        // write keys into the control's layers, so the caller has to save the keys of the fast run
        // before calling it.
        CDC* pDC = m_ctrl->GetDC();
        CBitmap composite;
        quillane::control::ComposeLayers(RasterPath::RasterCalls, composite, m_ctrl->m_layers,
                                         m_ctrl->GetBackgroundColor(), SIZE{m_w, m_h}, pDC);
        m_ctrl->ReleaseDC(pDC);
        return Raw(static_cast<HBITMAP>(composite.GetSafeHandle()));
    }

    Picture PictureOfRaw(const std::vector<std::uint32_t>& raw) const
    {
        Picture p(m_w, m_h, 0);
        // Raw pixels hold red in bits 16 to 23, while a COLORREF holds it in the lowest byte. For
        // example 0x00C80A0A becomes RGB(200, 10, 10). The fourth byte is dropped, and when there
        // are fewer raw pixels than the picture needs, the rest stays black.
        for (size_t i = 0; i < raw.size() && i < p.pixels.size(); ++i)
            p.pixels[i] =
                RGB(static_cast<BYTE>(raw[i] >> 16), static_cast<BYTE>(raw[i] >> 8), static_cast<BYTE>(raw[i]));
        return p;
    }

    // Unlike the paint comparison, this runs the fast path first, on the control's real composite,
    // with whatever the control remembers from earlier rebuilds. The reference is composed from
    // the layers as they are now.
    void ExpectSameComposite()
    {
        ResetKeys();
        ASSERT_TRUE(m_ctrl->RebuildComposite());
        const std::vector<std::uint32_t> actual = Raw(static_cast<HBITMAP>(m_ctrl->m_bmpComposite.GetSafeHandle()));
        // Copied before the second reset wipes them; the last line then compares them with the
        // keys the reference has just left in the layers.
        const std::vector<COLORREF> actualKeys = Keys();
        ResetKeys();
        const std::vector<std::uint32_t> expected = ReferenceComposite();
        // The comparison by colour comes first because it holds in every test and its failure
        // shows a picture; the raw one is added only where it can hold.
        EXPECT_TRUE(SamePicture(PictureOfRaw(expected), PictureOfRaw(actual), kPal));
        if (m_bCleanPixels) {
            EXPECT_TRUE(SameRaw(expected, actual));
        }
        EXPECT_EQ(actualKeys, Keys()) << "key colours read back into the layers";
    }

    // No raster call ever sets the fourth byte of a colour pixel. Once a test
    // has set some in layers, the raster calls of a keyed draw clear it in
    // every pixel of the client area, while the fast paths leave pixels that
    // no step changes alone: the colours stay equal, the raw bytes need not.
    bool m_bCleanPixels = true;

    const Picture m_shape = PictureFromRows(kShape, kPal);
    // Exactly as large as the client area and without the key colour, so at (0, 0) and drawn
    // opaque it hides everything below it.
    const Picture m_photo = Noise(W, H, 21, {RGB(200, 10, 10), RGB(10, 200, 10), kBlack});
};

TEST_F(WindowPathTest, CompositeUnderACoveringOpaqueLayer)
{
    // Keyed layers with key pixels below the photograph: hidden by it, they
    // still read their key.
    Add(1, m_shape, {3, 3}, true, {0, 0});
    Add(2, m_shape, {9, 5}, false);
    // Covers all 40 x 30 pixels, so the layers below add nothing to the picture. Their keys must
    // be read all the same, and the key comparison is what notices if they are skipped entirely.
    CQuillaneLayer& photo = Add(3, m_photo, {0, 0}, false);
    Add(4, m_shape, {12, 10}, true, {0, 0});
    ExpectSameComposite();

    struct Step
    {
        const char* name;
        std::function<void()> change;
    };
    // The steps build on each other, each starting from what the one before left. At (1, 0) column
    // 0 is uncovered and at (0, -1) the bottom row is, so one missing line must be enough to bring
    // the layers below back.
    const std::vector<Step> steps = {
        {"photograph one pixel right: no longer covers",
         [&] {
             m_ctrl->FindLayer(3)->m_ptPosition = {1, 0};
         }},
        {"photograph one pixel up: its block no longer reaches the bottom",
         [&] {
             m_ctrl->FindLayer(3)->m_ptPosition = {0, -1};
         }},
        {"photograph keyed",
         [&] {
             m_ctrl->FindLayer(3)->m_ptPosition = {0, 0};
             m_ctrl->FindLayer(3)->m_bTransparent = true;
         }},
        {"photograph hidden",
         [&] {
             m_ctrl->FindLayer(3)->m_bTransparent = false;
             m_ctrl->FindLayer(3)->m_bVisible = false;
         }},
        {"photograph shown again", [&] { m_ctrl->FindLayer(3)->m_bVisible = true; }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        ExpectSameComposite();
    }
    (void)photo;
}

TEST_F(WindowPathTest, CompositeUnderALargerPhotographAndAHeldOne)
{
    Add(1, m_shape, {3, 3}, true, {0, 0});
    // 47 x 33 pixels: covering the client does not require having its size, only reaching all four
    // edges.
    Add(2, Noise(W + 7, H + 3, 4, {kBlack, kGrey}), {0, 0}, false);
    ExpectSameComposite();

    // A photograph whose bitmap another context holds cannot be drawn as it
    // is; nothing below it may be left out then.
    Add(3, m_photo, {0, 0}, false);
    CDC holder;
    holder.CreateCompatibleDC(nullptr);
    // Keeps the third layer's bitmap out of reach of any other context during the next comparison.
    CBitmap* pOld = holder.SelectObject(&m_ctrl->FindLayer(3)->m_bitmap);
    ExpectSameComposite();
    // Given back before the test ends, so that the control can delete the layer's bitmap and the
    // object count comes out even.
    holder.SelectObject(pOld);
}

TEST_F(WindowPathTest, CompositeOfAwkwardLayers)
{
    // Keyed layers cut on every side, an opaque one larger than the client
    // area at a negative position, a key read from outside a bitmap, black
    // pixels that are not the key, recorded sizes that are not the bitmap's.
    Add(1, Noise(W + 20, H + 10, 9, {kBlack, RGB(0, 0, 200)}), {-6, -4}, false);
    // At (-3, -2) the shape loses three columns and two rows; the next one at (36, 26) keeps only
    // its upper left 4 x 4 pixels in the 40 x 30 client.
    Add(2, m_shape, {-3, -2}, true);
    Add(3, m_shape, {36, 26}, true);
    Add(4, Noise(W + 8, H + 8, 10, {kKey, kBlack, RGB(3, 3, 3)}), {-4, -4}, true, {0, 0});
    // The key pixel (20, 20) lies outside the 8 x 6 bitmap, so there is no colour to read there
    // and both paths must store the same thing in the layer.
    Add(5, m_shape, {10, 10}, true, {20, 20});
    Add(6, m_shape, {20, 5}, false);
    Add(7, m_shape, {15, 15}, true);
    ExpectSameComposite();

    struct Step
    {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"background with bits above the colour",
         [&] { m_ctrl->SetBackgroundColor(0x12000000u | RGB(7, 8, 9), false); }},
        {"key with bits above the colour", [&] { m_ctrl->FindLayer(7)->m_crTransparent = 0x01000000u | kKey; }},
        {"recorded sizes larger, smaller, zero and negative",
         [&] {
             // This changes only the size noted with the bitmap, not its pixels: larger than the
             // bitmap here, then smaller, empty and negative for the other layers.
             m_ctrl->FindLayer(2)->m_bitmap.SetBitmapDimension(20, 20);
             m_ctrl->FindLayer(3)->m_bitmap.SetBitmapDimension(3, 2);
             m_ctrl->FindLayer(6)->m_bitmap.SetBitmapDimension(0, 0);
             m_ctrl->FindLayer(7)->m_bitmap.SetBitmapDimension(-4, 5);
         }},
        {"pixels with a fourth byte",
         [&] {
             // Stays off for the remaining steps as well, because the marked pixels remain in the
             // layers.
             m_bCleanPixels = false;
             MarkFourthBytes(m_ctrl->FindLayer(1)->m_bitmap);
             MarkFourthBytes(m_ctrl->FindLayer(4)->m_bitmap);
         }},
        {"a layer without a bitmap", [&] { m_ctrl->FindLayer(5)->m_bitmap.DeleteObject(); }},
        {"nothing visible",
         [&] {
             for (int nID = 1; nID <= 7; ++nID)
                 m_ctrl->SetLayerVisible(nID, false);
         }},
        {"all visible again, one monochrome",
         [&] {
             for (int nID = 1; nID <= 7; ++nID)
                 m_ctrl->SetLayerVisible(nID, true);
             // The old bitmap is deleted first, because MakeMono creates into an object that holds
             // none.
             m_ctrl->FindLayer(3)->m_bitmap.DeleteObject();
             MakeMono(m_ctrl->FindLayer(3)->m_bitmap, m_shape);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        ExpectSameComposite();
    }
}

TEST_F(WindowPathTest, CompositeFollowsWhatIsWrittenIntoALayer)
{
    // The composite remembers what it learnt of keyed layers' pixels between
    // rebuilds; an owner may write into a layer's bitmap in any way before
    // the next Refresh, and the picture must show it. The writes leave each
    // key pixel (0, 0) alone, so that only the pixels tell.
    Add(1, Noise(W, H, 5, {kKey, kBlack, RGB(0, 0, 200)}), {0, 0}, true, {0, 0});
    Add(2, m_shape, {6, 4}, true, {0, 0});
    Add(3, m_shape, {10, 8}, false);
    Add(4, m_shape, {14, 6}, true, {0, 0});
    Add(5, Mask(W + 20, H, 2, kKey), {-10, 0}, true, {0, 0});
    // The first comparison lets the control learn the layers; each step below then changes
    // something behind its back.
    ExpectSameComposite();

    struct Step
    {
        const char* name;
        std::function<void()> change;
    };
    // Looks the handle up at each call, since a step gives a layer another bitmap and a stored
    // handle would then be dead.
    const auto bitmapOf = [&](int nID) {
        return static_cast<HBITMAP>(m_ctrl->FindLayer(nID)->m_bitmap.GetSafeHandle());
    };
    const std::vector<Step> steps = {
        {"drawn into through a context",
         [&] {
             CDC dc;
             dc.CreateCompatibleDC(nullptr);
             CBitmap* pOld = dc.SelectObject(&m_ctrl->FindLayer(2)->m_bitmap);
             // Changes pixels both ways: this block covers key pixels in the upper right corner
             // with an opaque colour, and the next turns opaque pixels of rows 2 and 3 into key.
             dc.FillSolidRect(6, 0, 2, 2, RGB(9, 99, 9));
             dc.FillSolidRect(2, 2, 2, 2, kKey);
             dc.SelectObject(pOld);
         }},
        {"bits set",
         [&] {
             std::vector<std::uint32_t> bits(static_cast<size_t>(W) * H, 0x00FF00FFu);
             // Starts at 1, so pixel 0 remains key and the key read from (0, 0) does not change.
             // Every third pixel becomes opaque, the others are key.
             for (size_t i = 1; i < bits.size(); i += 3)
                 bits[i] = 0x00102030u;
             // The negative height means that the first row of the bits is the top row.
             BITMAPINFO bi = DibInfo(W, -H, 32);
             CDC dc;
             dc.CreateCompatibleDC(nullptr);
             ASSERT_EQ(H, ::SetDIBits(dc.GetSafeHdc(), bitmapOf(1), 0, H, bits.data(), &bi, DIB_RGB_COLORS));
         }},
        {"a long run drawn into",
         [&] {
             CDC dc;
             dc.CreateCompatibleDC(nullptr);
             CBitmap* pOld = dc.SelectObject(&m_ctrl->FindLayer(5)->m_bitmap);
             // Row 2 was all key and becomes all opaque. Row 3 had its run at columns 15 to 49;
             // the next fill makes columns 10 to 39 key and leaves 40 to 49 of it.
             dc.FillSolidRect(0, 2, W + 20, 1, RGB(1, 2, 3));
             dc.FillSolidRect(10, 3, 30, 1, kKey);
             dc.SelectObject(pOld);
         }},
        {"written through its storage",
         [&] {
             quillane::gdi::PixelAccess pa;
             ASSERT_TRUE(quillane::gdi::AccessBitmapPixels(bitmapOf(4), &pa));
             // Row 2 becomes all key by plain memory writes. No drawing call takes place that
             // could tell the control about the change.
             for (int x = 0; x < pa.width; ++x)
                 pa.bits[static_cast<size_t>(2) * pa.stride + x] = 0x00FF00FFu;
         }},
        {"key read from another pixel",
         [&] {
             // Pixel (2, 0) of the shape is black, so the transparent colour changes while no
             // pixel does.
             m_ctrl->FindLayer(2)->m_ptTransparent = {2, 0};
         }},
        {"given another bitmap",
         [&] {
             m_ctrl->FindLayer(4)->m_bitmap.DeleteObject();
             MakeBitmap(m_ctrl->FindLayer(4)->m_bitmap, Noise(9, 7, 8, {kKey, RGB(200, 0, 0)}));
         }},
        {"stack reordered", [&] { ASSERT_TRUE(m_ctrl->SwapLayers(1, 4)); }},
        {"keyed layer made opaque and back",
         [&] {
             m_ctrl->FindLayer(2)->m_bTransparent = false;
             // Compared while opaque too, so that the control has rebuilt once without the key
             // before the layer becomes keyed again.
             ExpectSameComposite();
             m_ctrl->FindLayer(2)->m_bTransparent = true;
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        ExpectSameComposite();
    }
}

TEST_F(WindowPathTest, CompositeOfManyOverlappingLayers)
{
    // Layers of every kind piled up at random, partly outside the client
    // area, some with fourth bytes, then moved and reordered: each pixel
    // must come from the layer that shows it.
    m_bCleanPixels = false;
    // The seed fixes the engine's numbers, but the distribution may turn them into other values
    // with another standard library. The layers may then differ, yet both paths still see the same
    // ones within a run.
    std::mt19937 random(17);
    const auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const std::vector<COLORREF> colours = {kKey, kBlack, RGB(200, 0, 0), RGB(0, 0, 200), RGB(254, 0, 255)};
    constexpr int kLayers = 14;
    for (int nID = 1; nID <= kLayers; ++nID) {
        const int w = between(1, W + 6);
        const int h = between(1, H + 6);
        // The position range keeps the layer's middle within or at the edge of the client: with a
        // width of 46, x runs from -23 to 17. Three layers in four are keyed, and a key pixel
        // coordinate may be -1, outside the bitmap.
        CQuillaneLayer& layer = Add(nID, Noise(w, h, static_cast<unsigned>(nID), colours),
                                    {between(-w / 2, W - w / 2), between(-h / 2, H - h / 2)}, between(0, 3) != 0,
                                    {between(-1, w - 1), between(-1, h - 1)});
        if (between(0, 3) == 0)
            MarkFourthBytes(layer.m_bitmap);
    }
    // Opaque bands as wide as the client area or wider, under and over
    // others: rows they span whole start from them.
    Add(kLayers + 1, Noise(W, 6, 3, colours), {0, 4}, false);
    // 49 pixels wide from -4, it reaches column 44, past the last one at 39. It spans rows 21 to
    // 25 whole.
    Add(kLayers + 2, Noise(W + 9, 5, 4, colours), {-4, H - 9}, false);
    // Mask-like keyed layers, cut on every side.
    Add(kLayers + 3, Mask(W + 30, H + 4, 5, kKey), {-20, -2}, true, {0, 0});
    Add(kLayers + 4, Mask(50, 20, 6, kKey), {5, 12}, true, {0, 0});
    MarkFourthBytes(m_ctrl->FindLayer(kLayers + 4)->m_bitmap);
    ASSERT_TRUE(m_ctrl->SwapLayers(kLayers + 1, 3));
    // Each round compares first and changes one thing afterwards, so round 0 sees the stack as it
    // was built and a failing round names the change just before it.
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        ExpectSameComposite();
        // Covers the bands and masks too, not only the random layers. The two numbers of a swap
        // may be the same.
        const int nID = between(1, kLayers + 4);
        switch (between(0, 3)) {
        case 0:
            m_ctrl->SetLayerPosition(nID, {between(-10, W), between(-10, H)});
            break;
        case 1:
            m_ctrl->SwapLayers(nID, between(1, kLayers + 4));
            break;
        case 2:
            m_ctrl->SetLayerVisible(nID, between(0, 1) == 0);
            break;
        default:
            m_ctrl->FindLayer(nID)->m_bTransparent = !m_ctrl->FindLayer(nID)->m_bTransparent;
            break;
        }
    }
}

// A picture too large for the caches to keep has its narrow layers' rows
// asked for ahead while it is made, from before each one's first row.
class LargeWindowPathTest : public WindowPathTest
{
protected:
    // Runs before SetUp, which creates the windows from these values.
    LargeWindowPathTest()
    {
        m_w = 1210; // 1210 x 900 pixels: over 4 MiB
        m_h = 900;
    }
};

// A keyed picture like a stencil: in each row the key lies between two
// edges that move from row to row, with some opaque pixels between them and
// opaque noise outside; some rows hold no key, some nothing else.
Picture Stencil(int w, int h, unsigned seed)
{
    // The noise holds no key colour, so the only key pixels are those set by the loop below, and
    // the opaque ones can be told apart.
    Picture p = Noise(w, h, seed, {kBlack, RGB(0, 90, 200), RGB(250, 250, 5)});
    std::uint32_t state = seed * 2654435761u + 1;
    for (int y = 0; y < h; ++y) {
        state = state * 1664525u + 1013904223u;
        // The left edge lies in 0 to w, and the right edge between it and w. Both divisors are at
        // least 1 even when the left edge is at w, so the key may be empty but never leaves the
        // row.
        int left = static_cast<int>((state >> 8) % static_cast<std::uint32_t>(w + 1));
        int right = left + static_cast<int>((state >> 4) % static_cast<std::uint32_t>(w - left + 1));
        // Every seventh row holds no key. The rule for every eleventh row comes after it and wins
        // where both apply, as in rows 0 and 77.
        if (y % 7 == 0)
            right = left;
        if (y % 11 == 0) {
            left = 0;
            right = w;
        }
        // Pixels where x * 31 + y is a multiple of 97 stay opaque: columns 0, 97, 194 in row 0 and
        // 25, 122 in row 1. So in row 0, which is otherwise all key, (0, 0) is opaque and (1, 0)
        // is key; the tests use that to choose key pixels.
        for (int x = left; x < right; ++x)
            if ((x * 31 + y) % 97 != 0)
                p.Set(x, y, kKey);
    }
    return p;
}

TEST_F(LargeWindowPathTest, CompositeUnderStencilsThatSpanTheRows)
{
    // Covers the whole client, so every pixel the stencils leave open shows it until a later step
    // hides it or makes it keyed.
    Add(1, Noise(m_w, m_h, 31, {kBlack, RGB(200, 10, 10), RGB(10, 200, 10)}), {0, 0}, false);
    Add(2, m_shape, {600, 450}, true, {0, 0});
    // Each stencil's key is read from its pixel (1, 0), a key pixel.
    Add(3, Stencil(m_w + 40, m_h, 1), {-20, 0}, true, {1, 0});
    Add(4, m_shape, {5, 7}, true, {0, 0});
    Add(5, Stencil(m_w, m_h, 2), {0, 0}, true, {1, 0});
    // 909 rows from -4 on: it begins above the client and ends below it, so neither its first nor
    // its last row is visible.
    Add(6, Stencil(m_w, m_h + 9, 3), {0, -4}, true, {1, 0});
    // Narrow layers that begin in the first rows and end past the last.
    Add(8, m_shape, {40, 2}, false);
    // Starts three rows above the bottom, so half of its six rows fall outside.
    Add(9, m_shape, {900, m_h - 3}, true, {0, 0});
    ExpectSameComposite();

    struct Step
    {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"the photograph hidden: the background shows between", [&] { m_ctrl->SetLayerVisible(1, false); }},
        {"the photograph keyed",
         [&] {
             m_ctrl->SetLayerVisible(1, true);
             m_ctrl->FindLayer(1)->m_bTransparent = true;
         }},
        {"the middle stencil one pixel right: it no longer spans the rows",
         [&] {
             // The bitmap is exactly as wide as the client, so one pixel to the right leaves
             // column 0 uncovered.
             m_ctrl->FindLayer(5)->m_ptPosition = {1, 0};
         }},
        {"the top stencil's recorded size narrower than the rows",
         [&] { m_ctrl->FindLayer(6)->m_bitmap.SetBitmapDimension(m_w - 3, m_h + 9); }},
        {"the top stencil as wide again, an opaque band over it",
         [&] {
             // The recorded width is put back first, so that the new band lies over a stencil that
             // spans the rows again. The band covers rows 300 to 339.
             m_ctrl->FindLayer(6)->m_bitmap.SetBitmapDimension(m_w, m_h + 9);
             Add(7, Noise(m_w, 40, 8, {kBlack, kGrey}), {0, 300}, false);
         }},
        {"fourth bytes in the stencils",
         [&] {
             m_bCleanPixels = false;
             MarkFourthBytes(m_ctrl->FindLayer(3)->m_bitmap);
             MarkFourthBytes(m_ctrl->FindLayer(6)->m_bitmap);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        ExpectSameComposite();
    }
}

// Keyed layers wide enough are drawn by their runs, made at the second
// composite that finds a layer unchanged and kept from then on. Whatever the
// owner does to a layer's pixels or key, the next composite shows the layer
// as it is, and so does the one after, which makes its runs anew.
TEST_F(LargeWindowPathTest, KeyedLayersDrawnByRunsNeverShowStalePixels)
{
    Add(1, Noise(m_w, m_h, 5, {kBlack, RGB(0, 90, 200)}), {0, 0}, false);
    Add(2, Stencil(m_w, m_h, 4), {0, 0}, true, {1, 0});
    Add(3, Stencil(600, 500, 6), {300, 200}, true, {1, 0});
    ExpectSameComposite();
    ExpectSameComposite();

    // Draws into a layer's bitmap as its owner would. The bitmap is taken out of the context again
    // before returning, so the composite that follows can use it.
    auto drawInto = [&](int nID, const std::function<void(CDC&)>& draw) {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* pOld = dc.SelectObject(&m_ctrl->FindLayer(nID)->m_bitmap);
        draw(dc);
        dc.SelectObject(pOld);
    };
    // Declared outside the steps, because the step that blits from it runs later and only refers
    // to it.
    CBitmap other;
    MakeBitmap(other, Noise(300, 200, 9, {kKey, kGrey}));
    struct Step
    {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"a block drawn over the key",
         [&] { drawInto(2, [](CDC& dc) { dc.FillSolidRect(200, 100, 200, 200, kBlue); }); }},
        {"the key painted over opaque pixels",
         [&] { drawInto(2, [](CDC& dc) { dc.FillSolidRect(600, 50, 300, 350, kKey); }); }},
        {"pixels set one by one",
         [&] {
             // Goes down the diagonal, alternating key and black, so 398 rows change by one pixel
             // each. It starts at (2, 2) and leaves the key pixel (1, 0) alone.
             drawInto(3, [](CDC& dc) {
                 for (int k = 2; k < 400; ++k)
                     dc.SetPixel(k, k, k % 2 == 0 ? kKey : kBlack);
             });
         }},
        {"rows set from bits",
         [&] {
             CBitmap& bitmap = m_ctrl->FindLayer(2)->m_bitmap;
             BITMAPINFO bi = DibInfo(m_w, -m_h, 32);
             // Reads the whole bitmap, changes rows 500 to 519 to key and 600 to 609 to an opaque
             // colour, and writes everything back; most rows are therefore rewritten with the
             // values they had.
             std::vector<std::uint32_t> bits(static_cast<std::size_t>(m_w) * m_h);
             CDC dc;
             dc.CreateCompatibleDC(nullptr);
             const auto hbm = static_cast<HBITMAP>(bitmap.GetSafeHandle());
             ASSERT_EQ(::GetDIBits(dc.GetSafeHdc(), hbm, 0, m_h, bits.data(), &bi, DIB_RGB_COLORS), m_h);
             std::fill(bits.begin() + 500 * m_w, bits.begin() + 520 * m_w, 0x00FF00FFu); // key
             std::fill(bits.begin() + 600 * m_w, bits.begin() + 610 * m_w, 0x0000FF00u);
             ASSERT_EQ(::SetDIBits(dc.GetSafeHdc(), hbm, 0, m_h, bits.data(), &bi, DIB_RGB_COLORS), m_h);
         }},
        {"another picture blitted in",
         [&] {
             CDC dcOther;
             dcOther.CreateCompatibleDC(nullptr);
             CBitmap* pOld = dcOther.SelectObject(&other);
             // Fills rows 650 to 849 with noise of key and grey, so this block changes to many
             // short runs.
             drawInto(2, [&](CDC& dc) { dc.BitBlt(100, 650, 300, 200, &dcOther, 0, 0, SRCCOPY); });
             dcOther.SelectObject(pOld);
         }},
        {"written through its storage",
         [&] {
             // Raw comparison ends here for this and all later steps, as the marks stay in the
             // third layer.
             m_bCleanPixels = false;
             MarkFourthBytes(m_ctrl->FindLayer(3)->m_bitmap);
         }},
        {"drawn into again after that", [&] { drawInto(3, [](CDC& dc) { dc.FillSolidRect(10, 10, 500, 40, kKey); }); }},
        {"the key read from another pixel",
         [&] {
             // Pixel (0, 0) of a stencil is one of its opaque pixels, so the transparent colour
             // becomes one of the noise colours and the old key colour becomes visible.
             m_ctrl->FindLayer(2)->m_ptTransparent = {0, 0};
         }},
        {"moved partly outside",
         [&] {
             m_ctrl->FindLayer(2)->m_ptPosition = {-100, -50};
         }},
        {"another bitmap",
         [&] {
             CBitmap& bitmap = m_ctrl->FindLayer(2)->m_bitmap;
             bitmap.DeleteObject();
             MakeBitmap(bitmap, Stencil(m_w, m_h, 11));
             CBitmap copy;
             // The layer gets its new bitmap by taking over the handle of a copy. Detach leaves
             // the local object empty, so the bitmap is not deleted when it goes out of scope.
             ASSERT_TRUE(CopyBitmap(bitmap, copy));
             bitmap.DeleteObject();
             bitmap.Attach(copy.Detach());
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        ExpectSameComposite();
        ExpectSameComposite();
    }
}

// A wide keyed layer dragged live is drawn by its runs from its second
// paint on, under a higher keyed layer, and never by runs gone stale.
TEST_F(LargeWindowPathTest, ADraggedKeyedLayerPaintsByItsRunsAsThroughACopy)
{
    Add(1, Noise(m_w, m_h, 12, {kBlack, RGB(0, 90, 200)}), {0, 0}, false);
    Add(2, Stencil(700, 600, 13), {100, 80}, true, {1, 0});
    // Keeps the dragged layer in its place in the stack, so the third layer has to be drawn over
    // it in each paint.
    m_ctrl->SetLayerDragOnTop(2, false);
    Add(3, Stencil(500, 400, 14), {300, 200}, true, {1, 0});
    Drag(2, {150, 100}, true, false);
    // Each of the three rounds paints once by either path, enough for a first paint, one from the
    // second on, and one more that can use what was kept.
    auto paints = [&] {
        for (int k = 0; k < 3; ++k)
            ExpectSamePaint();
    };
    paints();
    {
        SCOPED_TRACE("drawn into by its owner");
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* pOld = dc.SelectObject(&m_ctrl->FindLayer(2)->m_bitmap);
        // No Refresh follows. A layer dragged live is not part of the composite, so the paint
        // itself has to notice that the bitmap has changed.
        dc.FillSolidRect(100, 50, 300, 400, kBlue);
        dc.FillSolidRect(450, 100, 200, 300, kKey);
        dc.SelectObject(pOld);
        paints();
    }
    {
        SCOPED_TRACE("moved partly outside");
        // Cuts 200 columns and 100 rows off the 700 x 600 layer, so its runs must be clipped at
        // the left and the top.
        m_ctrl->SetLayerPosition(2, {-200, -100});
        paints();
    }
}

TEST_F(WindowPathTest, PaintsAsThroughACopy)
{
    // A drag-on-top layer, one that stays under the layers above it, and
    // above it: a keyed layer, an opaque one, a keyed one whose key pixel
    // lies outside its bitmap, a hidden one and one that only touches.
    Add(1, m_photo, {0, 0}, false);
    Add(2, m_shape, {8, 6}, true, {0, 0});
    Add(3, m_shape, {12, 8}, true, {0, 0});
    // Layer 2 keeps the default and layer 3 does not, so the steps can use one for a drag on top
    // and the other for a drag under.
    m_ctrl->SetLayerDragOnTop(3, false);
    Add(4, m_shape, {14, 9}, true);
    Add(5, PictureFromRows({"RRRR", "RYYR", "RRRR"}, kPal), {10, 11}, false);
    Add(6, m_shape, {16, 7}, true, {30, 0});
    Add(7, m_shape, {13, 9}, true);
    m_ctrl->SetLayerVisible(7, false);
    // Layer 3 at (12, 8) is 8 x 6 and ends at (20, 14), where this one begins. Right and bottom
    // edges are exclusive, so they share no pixel.
    Add(8, m_shape, {20, 14}, true);
    Add(9, Noise(W + 10, H + 10, 8, {kKey, kBlack}), {0, 0}, true);
    m_ctrl->SetLayerVisible(9, false);
    m_ctrl->Refresh();

    // Cuts through the dragged layer's neighbourhood. It outlives the loop below, which matters
    // because a step keeps a pointer to it.
    const RECT part{5, 4, 23, 17};
    struct Step
    {
        const char* name;
        std::function<void()> change;
        const RECT* invalid;
    };
    // Order matters here: each step continues from the drag, sizes and flags left by the one
    // before.
    const std::vector<Step> steps = {
        {"no drag", [] {}, nullptr},
        {"on top, live",
         [&] {
             Drag(2, {30, 20}, true, false);
         },
         nullptr},
        {"on top, live, cut at the left and top",
         [&] {
             m_ctrl->SetLayerPosition(2, {-3, -4});
         },
         nullptr},
        {"on top, live and outlined",
         [&] {
             Drag(2, {35, 26}, true, true);
         },
         nullptr},
        {"under, live",
         [&] {
             // SendMessage returns only when the control has handled the button release, so the
             // drag of layer 2 is dealt with before that of layer 3 starts.
             m_ctrl->SendMessage(WM_LBUTTONUP, 0, 0);
             Drag(3, {13, 8}, true, false);
         },
         nullptr},
        {"under, live and outlined",
         [&] {
             Drag(3, {12, 9}, true, true);
         },
         nullptr},
        {"under, painting a part", [] {}, &part},
        {"under, key pixel outside",
         [&] {
             // Outside the 8 x 6 bitmap, so during the drag the key cannot come from a pixel of
             // the layer.
             m_ctrl->FindLayer(3)->m_ptTransparent = {50, 50};
         },
         nullptr},
        {"under, pixels with a fourth byte",
         [&] {
             m_bCleanPixels = false;
             for (int nID : {1, 3, 4, 5})
                 MarkFourthBytes(m_ctrl->FindLayer(nID)->m_bitmap);
             // The marks were written straight into the bitmaps; the composite has to be rebuilt
             // to take them in.
             m_ctrl->Refresh();
         },
         nullptr},
        {"outline only, magenta",
         [&] {
             m_ctrl->SendMessage(WM_LBUTTONUP, 0, 0);
             // An outline in the key colour: a path that draws it into a keyed buffer could take
             // its pixels for transparent ones.
             m_ctrl->SetLayerOutlineColor(4, kKey);
             Drag(4, {3, 2}, false, true);
         },
         nullptr},
        {"outline only, cut on every side",
         [&] {
             m_ctrl->SendMessage(WM_LBUTTONUP, 0, 0);
             // The layer is 50 x 40, so from (-5, -5) it ends at (45, 35) and its outline lies
             // beyond the client on all sides.
             Drag(9, {-5, -5}, false, true);
         },
         nullptr},
        {"outline only, magenta with a fourth byte",
         [&] {
             m_ctrl->SendMessage(WM_LBUTTONUP, 0, 0);
             m_ctrl->SetLayerOutlineColor(4, kKey | 0x01000000);
             Drag(4, {5, 3}, false, true);
         },
         nullptr},
        {"outline only, one pixel wide",
         [&] {
             m_ctrl->SendMessage(WM_LBUTTONUP, 0, 0);
             m_ctrl->SetLayerOutlineColor(4, RGB(0, 0, 255));
             // The recorded size is 1 x 3 while the bitmap stays 8 x 6, so the left and right
             // edges of an outline that goes by it fall on the same column.
             m_ctrl->FindLayer(4)->m_bitmap.SetBitmapDimension(1, 3);
             Drag(4, {6, 4}, false, true);
         },
         nullptr},
        {"outline only, recorded as no width",
         [&] {
             m_ctrl->SendMessage(WM_LBUTTONUP, 0, 0);
             m_ctrl->FindLayer(4)->m_bitmap.SetBitmapDimension(0, 5);
             Drag(4, {6, 4}, false, true);
         },
         nullptr},
        {"outline only, recorded with a negative size",
         [&] {
             m_ctrl->SendMessage(WM_LBUTTONUP, 0, 0);
             m_ctrl->FindLayer(4)->m_bitmap.SetBitmapDimension(-4, 5);
             Drag(4, {9, 4}, false, true);
         },
         nullptr},
        {"recorded size not the bitmap's",
         [&] {
             // Gives layer 4 its real size back. The mismatch now lies in layer 5, recorded as 9 x
             // 9 although its bitmap is 4 x 3.
             m_ctrl->FindLayer(4)->m_bitmap.SetBitmapDimension(8, 6);
             m_ctrl->FindLayer(5)->m_bitmap.SetBitmapDimension(9, 9);
             Drag(3, {11, 10}, true, false);
         },
         nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        ExpectSamePaint(step.invalid);
    }
}

TEST_F(WindowPathTest, PaintsADragUnderLayersNearTheEndsOfTheRange)
{
    // Layers above the dragged one whose rectangles, wrapped, would span
    // the whole range: they overlap nothing here.
    Add(1, m_photo, {0, 0}, false);
    Add(2, m_shape, {3, 3}, true, {0, 0});
    m_ctrl->SetLayerDragOnTop(2, false);
    // Left edge plus width 8 is INT_MAX + 6, which an int cannot hold. Wrapped, the right edge
    // would lie far to the left, and an overlap test built on it would be wrong.
    Add(3, m_shape, {INT_MAX - 2, 4}, true);
    Add(4, m_shape, {INT_MAX - 5, INT_MAX - 3}, false);
    Add(5, m_shape, {INT_MIN + 2, 6}, false);
    // The one layer that really overlaps the dragged one, which is moved to (12, 8): they share
    // columns 14 to 19 and rows 10 to 13.
    Add(6, m_shape, {14, 10}, true);
    m_ctrl->Refresh();
    Drag(2, {12, 8}, true, true);
    ExpectSamePaint();
    const RECT part{10, 6, 30, 20};
    ExpectSamePaint(&part);
    // A recorded size that reaches left of INT_MIN.
    m_ctrl->FindLayer(5)->m_bitmap.SetBitmapDimension(-8, 6);
    ExpectSamePaint();
}

TEST_F(WindowPathTest, PaintsNothingBeforeTheFirstRefresh)
{
    Add(1, m_shape, {3, 3}, true);
    // Sets the flag directly instead of calling Drag, because Drag refreshes and this test needs a
    // control that has never made a composite.
    m_ctrl->FindLayer(1)->m_bDragging = true;
    ExpectSamePaint();
}

TEST_F(WindowPathTest, PaintsAfterTheWindowChangedSize)
{
    Add(1, m_photo, {0, 0}, false);
    Add(2, m_shape, {30, 20}, true);
    m_ctrl->Refresh();
    Drag(2, {33, 25}, true, true);
    // One size larger and one smaller than the 40 x 30 the windows were made with. Only paints are
    // compared here, as Paint asks the window for its size while the composite check goes by m_w
    // and m_h.
    for (const CSize size : {CSize(W + 6, H + 4), CSize(W - 9, H - 7)}) {
        SCOPED_TRACE(testing::Message() << "client " << size.cx << " x " << size.cy);
        m_ctrl->MoveWindow(10, 10, size.cx, size.cy, FALSE);
        ExpectSamePaint();
    }
}

// The composite is made anew at every Refresh, and a large one may take over
// the storage of a picture of its size deleted before it, old pixels and all:
// every pixel must still come out as the layers and the background give it.
TEST_F(PerfPathTest, LargeCompositeOverReusedStorage)
{
    constexpr int kW = 640; // large enough for deleted storage to be reused
    constexpr int kH = 480;
    MakeWindows(kW, kH);
    m_ctrl->SetBackgroundColor(kGrey, false);
    const COLORREF kRed = RGB(200, 10, 10);
    struct Case
    {
        const char* name;
        CRect rcLayer;
        bool keyed;
    };
    // The second layer reaches past the right and bottom edges, so 40 x 80 of it show. It is all
    // red, so although keyed it has no transparent pixel, and one rule gives the expected colour
    // in all three cases.
    const Case cases[] = {
        {"background around an opaque layer", CRect(10, 20, 110, 70), false},
        {"background around a keyed layer", CRect(600, 400, 700, 500), true},
        {"a layer that covers it all", CRect(0, 0, kW, kH), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto layer = MakeSolidLayer(1, c.rcLayer.Width(), c.rcLayer.Height(), kRed, c.rcLayer.TopLeft());
        layer->m_bTransparent = c.keyed;
        layer->m_crTransparent = kKey;
        layer->m_bVisible = true;
        ASSERT_TRUE(m_ctrl->AddLayer(*layer));
        m_ctrl->Refresh();
        // The second round starts from a composite that the first one rebuilt and this test then
        // overwrites again.
        for (int round = 0; round < 2; ++round) {
            // Scribble over the composite and over a deleted picture of its size.
            quillane::gdi::PixelAccess pa;
            ASSERT_TRUE(
                quillane::gdi::AccessBitmapPixels(static_cast<HBITMAP>(m_ctrl->m_bmpComposite.GetSafeHandle()), &pa));
            // Neither this value nor the one for the deleted picture is an expected colour, so a
            // pixel that was not written anew is counted as wrong.
            std::fill(pa.bits, pa.bits + static_cast<size_t>(pa.stride) * pa.height, 0x00ABCDEFu);
            CBitmap scrap;
            ASSERT_TRUE(scrap.CreateBitmap(kW, kH, 1, 32, nullptr));
            ASSERT_TRUE(quillane::gdi::AccessBitmapPixels(static_cast<HBITMAP>(scrap.GetSafeHandle()), &pa));
            std::fill(pa.bits, pa.bits + static_cast<size_t>(pa.stride) * pa.height, 0x00FEDCBAu);
            // Deleted right before the Refresh, so its storage is free to be taken for the new
            // composite.
            scrap.DeleteObject();

            m_ctrl->Refresh();
            const std::vector<std::uint32_t> raw = Raw(static_cast<HBITMAP>(m_ctrl->m_bmpComposite.GetSafeHandle()));
            ASSERT_EQ(raw.size(), static_cast<size_t>(kW) * kH);
            // Counts the wrong pixels and checks the total once; a check for each of the 307200
            // pixels could flood the report.
            long long wrong = 0;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    // Raw values have red in the third byte: RGB(200, 10, 10) is 0x00C80A0A.
                    // PtInRect leaves out the right and bottom edges, as the layer's pixels do.
                    const std::uint32_t expected = c.rcLayer.PtInRect(CPoint(x, y)) ? 0x00C80A0Au : 0x00808080u;
                    wrong += raw[static_cast<size_t>(y) * kW + x] != expected ? 1 : 0;
                }
            EXPECT_EQ(wrong, 0) << "round " << round;
        }
        // Each case uses number 1, so the layer must be gone before the next one is added.
        ASSERT_TRUE(m_ctrl->RemoveLayer(1));
    }
}

} // namespace
