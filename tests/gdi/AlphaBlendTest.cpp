// AlphaBlend: the arithmetic pinned by a table of exact results, every loop
// of BlendRow giving BlendPixel's bytes, the refusals, clipping, stretching,
// monochrome on either side, a blend within one bitmap, and sections made
// bottom-up.
#include "GdiTestUtil.h"
#include "afxgdi.h"
#include "gdi_internal.h"
#include "pixelrows.h"

#include <random>

namespace gditest {
namespace {

namespace gdi = quillane::gdi;

// Tests alpha blending at two levels: the pixel and row functions of quillane::gdi called directly
// on values, and AlphaBlend called between memory contexts. BlendPixel is held to literal results
// in kArithmetic, and then serves as the reference for the row loops and for the stretched and
// overlapping blends. Canvas gives a drawing test both a context and its raw pixels, so that rows
// compare as vectors of numbers. MixedPixels makes repeatable input from a seed, and Blended holds
// the rule by which a loop's pixel is judged. Tests that need contexts run on this fixture; the
// arithmetic ones are plain tests.
class AlphaBlendTest : public GdiTest
{};

// A top-down 32-bit DIB section selected into a context of its own, its
// pixels reached as raw values.
class Canvas
{
public:
    // The section has to exist before the fill, since its memory comes from CreateDIBSection. That
    // memory belongs to the bitmap and goes with it, so bits_ is never freed on its own.
    Canvas(int w, int h, std::uint32_t fill)
        : w_(w)
    {
        // The negative height asks for rows from the top down, so memory row 0 is the top of the
        // picture. At 32 bits a row has no padding, which lets At use the width as its stride.
        const BITMAPINFO bi = DibInfo(w, -h, 32);
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<std::uint32_t*>(bits);
        std::fill_n(bits_, static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill);
        dc_ = CreateCompatibleDC(nullptr);
        old_ = SelectObject(dc_, bitmap_);
    }
    ~Canvas()
    {
        // The context gets its first object back before it is deleted, so that DeleteObject meets
        // a bitmap no context holds. From then on bits_ points at nothing usable.
        SelectObject(dc_, old_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    // A copy would delete the same context and bitmap a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return dc_; }
    // Refers to the live pixel, so a value stored here is what the next blend reads. Nothing
    // checks the range: on a canvas 5 wide, At(2, 3) is bits_[17], and an x of 5 would land in the
    // next row.
    std::uint32_t& At(int x, int y) { return bits_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + x]; }
    // Row y as hex values, for readable failures.
    std::vector<std::uint32_t> Row(int y) { return std::vector<std::uint32_t>(&At(0, y), &At(0, y) + w_); }

private:
    int w_;
    HBITMAP bitmap_ = nullptr;
    // Points into the memory of bitmap_, valid only as long as the bitmap lives.
    std::uint32_t* bits_ = nullptr;
    HDC dc_ = nullptr;
    // What the context held when it was made, kept only to be selected back at the end.
    HGDIOBJ old_ = nullptr;
};

// The second field, the blend flags, has to be 0 for the call to be accepted. BYTE{0} keeps the
// conditional a byte: with a plain 0 it would be an int, which the braces refuse to narrow.
BLENDFUNCTION Blend(BYTE k, bool bSourceAlpha)
{
    return BLENDFUNCTION{AC_SRC_OVER, 0, k, bSourceAlpha ? AC_SRC_ALPHA : BYTE{0}};
}

// Pixels are written 0xAARRGGBB. The expected value includes the fourth byte, so a wrong alpha
// fails just as a wrong colour does.
struct ArithmeticCase
{
    const char* name;
    std::uint32_t source;
    std::uint32_t destination;
    BYTE k;
    bool bSourceAlpha;
    std::uint32_t expected;
};

// Worked out by hand from the definition: scaled source s' = c * k / 255,
// then s' + d * (255 - as') / 255, every division rounded to nearest.
const ArithmeticCase kArithmetic[] = {
    {"transparent source leaves the destination", 0x00000000, 0x12345678, 255, true, 0x12345678},
    {"opaque source replaces it", 0xFF112233, 0x12345678, 255, true, 0xFF112233},
    {"half white over opaque black is mid-grey", 0x80808080, 0xFF000000, 255, true, 0xFF808080},
    {"quarter alpha over light grey (200 * 191 / 255 = 149.8)", 0x40102030, 0xFFC8C8C8, 255, true, 0xFFA6B6C6},
    {"rounds up, not down (100 * 127 / 255 = 49.8)", 0x80000000, 0xFF646464, 255, true, 0xFF323232},
    {"alpha 1 barely dims (1 * 254 / 255 = 0.996)", 0x01000000, 0xFF010101, 255, true, 0xFF010101},
    {"over a transparent destination the source is all there is", 0x80402010, 0x00000000, 255, true, 0x80402010},
    {"the fourth byte of a compatible bitmap (0) blends too", 0x80808080, 0x00FFFFFF, 255, true, 0x80FFFFFF},
    {"constant 128 scales all four source bytes first", 0xFF804020, 0xFF000000, 128, true, 0xFF402010},
    {"constant 128 keeps a 1 (1 * 128 / 255 = 0.502)", 0xFF010101, 0xFF000000, 128, true, 0xFF010101},
    {"constant 127 drops it (1 * 127 / 255 = 0.498)", 0xFF010101, 0xFF000000, 127, true, 0xFF000000},
    {"constant 0 changes nothing", 0xFFFFFFFF, 0x12345678, 0, true, 0x12345678},
    {"without source alpha the source is opaque", 0x00FF0000, 0x00FFFFFF, 255, false, 0xFFFF0000},
    {"without source alpha its fourth byte is ignored", 0x12FF0000, 0x00FFFFFF, 255, false, 0xFFFF0000},
    {"without source alpha, constant 128 mixes", 0x00FF0000, 0x000000FF, 128, false, 0x8080007F},
    {"a channel above its alpha saturates, never wraps", 0x80FF0000, 0xFFFF0000, 255, true, 0xFFFF0000},
    {"alpha 0 with colour adds, saturated", 0x00FFFFFF, 0xFF808080, 255, true, 0xFFFFFFFF},
};

// One row traced: 0x40102030 over 0xFFC8C8C8 has alpha 64, leaving 191 for the destination. 200 *
// 191 / 255 rounds to 150, and adding 16, 32 and 48 gives 166, 182 and 198, which is A6B6C6. The
// alpha is 64 + 191 = 255.
TEST_F(AlphaBlendTest, ArithmeticGivesTheseExactBytes)
{
    for (const ArithmeticCase& c : kArithmetic) {
        SCOPED_TRACE(c.name);
        // The destination comes first here, while the table lists the source first.
        EXPECT_EQ(c.expected, gdi::BlendPixel(c.destination, c.source, c.k, c.bSourceAlpha));
        // Through the call, on a row long enough for every vector loop.
        constexpr int kWidth = 21;
        // A width of 21 leaves a remainder for blocks of 4, 8 and 16 pixels alike, so the tail
        // after the last whole block is drawn as well. All pixels of a row are equal, and one
        // handled differently stands out.
        Canvas src(kWidth, 1, c.source), dst(kWidth, 1, c.destination);
        EXPECT_TRUE(AlphaBlend(dst.dc(), 0, 0, kWidth, 1, src.dc(), 0, 0, kWidth, 1, Blend(c.k, c.bSourceAlpha)));
        EXPECT_EQ(std::vector<std::uint32_t>(kWidth, c.expected), dst.Row(0));
    }
}

// Goes through all 65536 products of two bytes. (2ca + 255) / 510 in whole numbers is ca / 255
// plus a half, rounded down: 1 * 128 gives 511 / 510 = 1, and 1 * 127 gives 509 / 510 = 0. An
// exact half cannot occur, because 255 is odd.
TEST(AlphaArithmeticTest, MulDiv255RoundsEveryProductToNearest)
{
    for (std::uint32_t c = 0; c < 256; c++)
        for (std::uint32_t a = 0; a < 256; a++)
            ASSERT_EQ((2 * c * a + 255) / 510, gdi::MulDiv255(c, a)) << c << " * " << a;
}

// Rows of every kind of pixel: transparent, opaque, partial, not
// premultiplied, in runs of random length, so that blocks of each kind and
// mixed blocks both occur.
std::vector<std::uint32_t> MixedPixels(std::size_t n, unsigned seed, unsigned longestRun = 12)
{
    // The numbers of mt19937 are fixed by the standard and are reduced with %, not with a
    // distribution, whose results may differ between libraries. A seed thus names the same pixels
    // everywhere, but adding or reordering a draw changes everything after it.
    std::mt19937 random(seed);
    std::vector<std::uint32_t> pixels;
    while (pixels.size() < n) {
        // 0 is transparent, 1 opaque, 2 premultiplied with a random alpha, and 3 a raw random
        // value whose colours may exceed its alpha.
        const unsigned kind = random() % 4;
        const std::size_t length = 1 + random() % longestRun;
        // The second condition cuts the last run short, so that exactly n pixels come back.
        for (std::size_t i = 0; i < length && pixels.size() < n; i++) {
            const std::uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : random() % 256;
            std::uint32_t p = static_cast<std::uint32_t>(random());
            // Setting the fourth byte to 255 before scaling makes the alpha come out as a, and no
            // colour can then exceed it: with a = 128, a colour of 255 becomes 128.
            p = kind == 3 ? p : gdi::ScalePixel(p | gdi::kAlphaMask, a);
            pixels.push_back(kind == 0 ? 0 : p);
        }
    }
    return pixels;
}

// Whether a loop's pixel is BlendPixel's: for BlendColourRow's loops, its
// colour bytes, and a fourth byte of 0, or of d's where the source does not
// show (k 0, or a transparent pixel) and the loop passed over it.
::testing::AssertionResult Blended(std::uint32_t found, std::uint32_t d, std::uint32_t s, std::uint8_t k,
                                   bool bSourceAlpha, bool bColours)
{
    const std::uint32_t blended = gdi::BlendPixel(d, s, k, bSourceAlpha);
    // Without source alpha the pixel counts as opaque whatever its value, so 0x00000000 is then
    // solid black and does show unless k is 0.
    const bool bShows = k != 0 && (bSourceAlpha ? s : s | gdi::kAlphaMask) != 0;
    // Full rows have to match in all four bytes. For colour rows the fourth byte is 0, and the
    // looser second form is open only where the source does not show; BlendPixel returns d
    // unchanged there, so the comparison still pins every byte.
    const bool bSame =
        !bColours ? found == blended : found == (blended & gdi::kColourMask) || (!bShows && found == blended);
    if (bSame)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << "0x" << found << " for 0x" << s << " over 0x" << d
                                         << ", BlendPixel 0x" << blended;
}

TEST(AlphaArithmeticTest, EveryLoopGivesTheBytesOfBlendPixel)
{
    using Loop = void (*)(std::uint32_t*, const std::uint32_t*, int, std::uint8_t, bool);
    // Gives loops of one signature a name for the trace and the rule by which Blended judges them.
    struct Named
    {
        const char* name;
        Loop loop;
        bool bColours; // a loop of BlendColourRow
    };
    std::vector<Named> loops = {{"BlendRow", gdi::BlendRow, false},
                                {"one pixel at a time", gdi::detail::BlendRowScalar, false},
                                {"BlendColourRow", gdi::BlendColourRow, true},
                                {"colours, one pixel at a time", gdi::detail::BlendColourRowScalar, true}};
#if defined(QUILLANE_AVX2_ROWS)
    loops.push_back({"SSE2", gdi::detail::BlendRowSse2, false});
    loops.push_back({"colours, SSE2", gdi::detail::BlendColourRowSse2, true});
    // The AVX2 and AVX-512 loops join the list only if the processor reports them, since running
    // an instruction it lacks would end the whole test program.
    if (gdi::detail::HasAvx2()) {
        loops.push_back({"AVX2", gdi::detail::BlendRowAvx2, false});
        loops.push_back({"colours, AVX2", gdi::detail::BlendColourRowAvx2, true});
    }
    if (gdi::detail::HasAvx512()) {
        loops.push_back({"AVX-512", gdi::detail::BlendRowAvx512, false});
        loops.push_back({"colours, AVX-512", gdi::detail::BlendColourRowAvx512, true});
    }
#endif
    // Short runs mix the kinds inside every vector; long ones give whole
    // vectors of transparent or of opaque pixels, which loops may pass over
    // or copy. Rows of every length up to 20 give each loop's tail; the
    // longer ones, the loops for short rows and for long ones.
    const std::vector<std::uint32_t> under = MixedPixels(600, 2);
    const std::pair<const char*, std::vector<std::uint32_t>> sources[] = {{"short runs", MixedPixels(600, 1)},
                                                                          {"long runs", MixedPixels(600, 3, 48)}};
    std::vector<int> lengths;
    // Lengths go up by 1 as far as 20 and then by 7: 27, 34 and so on to 69. The steps of 7 leave
    // changing remainders for blocks of 8 and 16.
    for (int n = 0; n <= 70; n += n < 20 ? 1 : 7)
        lengths.push_back(n);
    // 127, 128 and 129 lie just below, on and just above a multiple of every smaller power of two.
    lengths.insert(lengths.end(), {127, 128, 129, 200, 333});
    for (const auto& [name, loop, bColours] : loops)
        for (const auto& [runs, source] : sources)
            for (std::uint8_t k : {0, 1, 127, 128, 254, 255})
                for (bool bSourceAlpha : {true, false})
                    for (const int n : lengths) {
                        SCOPED_TRACE(testing::Message() << name << ", " << runs << ", k " << int{k} << ", source alpha "
                                                        << bSourceAlpha << ", " << n << " pixels");
                        // The start moves with n, so rows begin at different points of the
                        // pattern. It stays below 600 - n, which keeps pixel at + n inside the
                        // array: for 333 it is 2331 % 267 = 195, and 195 + 333 = 528.
                        const std::size_t at =
                            static_cast<std::size_t>(n) * 7 % (under.size() - static_cast<std::size_t>(n));
                        // One pixel more than the loop is told of is copied, as a guard against
                        // writing past the row.
                        std::vector<std::uint32_t> d(under.begin() + at, under.begin() + at + n + 1);
                        loop(d.data(), source.data() + at, n, k, bSourceAlpha);
                        for (int x = 0; x < n; x++)
                            ASSERT_TRUE(Blended(d[x], under[at + x], source[at + x], k, bSourceAlpha, bColours))
                                << "pixel " << x;
                        EXPECT_EQ(under[at + n], d[n]) << "the pixel after the row";
                        // The same row as source and destination.
                        std::vector<std::uint32_t> same(source.begin() + at, source.begin() + at + n);
                        // A loop has to read a source pixel before it stores over it. For n = 0
                        // the vector is empty and data() may be null, so nothing may be touched.
                        loop(same.data(), same.data(), n, k, bSourceAlpha);
                        for (int x = 0; x < n; x++)
                            ASSERT_TRUE(Blended(same[x], source[at + x], source[at + x], k, bSourceAlpha, bColours));
                    }
}

// A part of a wider picture blended over a part of another, their rows a
// stride apart: each row as BlendColourRow blends it, nothing else touched.
TEST(AlphaArithmeticTest, APictureBlendIsTheBlendOfEachRow)
{
    const int w = 45;
    const int h = 4;
    std::vector<std::uint32_t> source = MixedPixels(static_cast<std::size_t>(w * h), 4);
    std::vector<std::uint32_t> under = MixedPixels(static_cast<std::size_t>(w * h), 5);
    // The fields are the pixels, width, height, stride and depth, with the stride counted in
    // pixels.
    const gdi::PixelAccess from{source.data(), w, h, w, 32};
    const gdi::PixelAccess to{under.data(), w, h, w, 32};
    // Right and bottom are exclusive, so the part is 37 pixels wide and covers rows 1 to 3. It
    // leaves 3 columns on the left, 5 on the right and the top row as margins that have to stay as
    // they were.
    const RECT part{3, 1, 40, 4};
    gdi::PixelAccess fromPart, toPart;
    ASSERT_TRUE(gdi::AccessPixelRect(from, part, &fromPart));
    ASSERT_TRUE(gdi::AccessPixelRect(to, part, &toPart));
    for (const bool bSourceAlpha : {true, false}) {
        SCOPED_TRACE(bSourceAlpha ? "by the source's alpha" : "the source opaque");
        // Taken anew on each pass, because the blend writes into under through toPart: the second
        // pass starts from the result of the first.
        std::vector<std::uint32_t> expected = under;
        for (int y = part.top; y < part.bottom; ++y)
            gdi::BlendColourRow(expected.data() + y * w + part.left, source.data() + y * w + part.left,
                                part.right - part.left, 200, bSourceAlpha);
        ASSERT_TRUE(gdi::BlendColourPixels(toPart, fromPart, 200, bSourceAlpha));
        // Compares the whole picture, so a pixel written in the margins fails too.
        EXPECT_EQ(under, expected);
    }
    // One column less is enough for a refusal, which has to come before any row is written.
    gdi::PixelAccess smaller = fromPart;
    smaller.width--;
    const std::vector<std::uint32_t> before = under;
    EXPECT_FALSE(gdi::BlendColourPixels(toPart, smaller, 200, true)) << "sizes differ";
    EXPECT_EQ(under, before);
}

TEST(AlphaArithmeticTest, PremultiplyingScalesTheColourByTheAlpha)
{
    const std::vector<std::uint32_t> straight = MixedPixels(300, 3);
    std::vector<std::uint32_t> d(straight.size());
    gdi::PremultiplyRow(d.data(), straight.data(), static_cast<int>(d.size()));
    for (std::size_t i = 0; i < d.size(); i++) {
        const std::uint32_t a = straight[i] >> 24;
        // The alpha itself is kept as it was; only the three colour bytes are scaled.
        ASSERT_EQ((straight[i] & gdi::kAlphaMask) | gdi::ScalePixel(straight[i] & gdi::kColourMask, a), d[i]);
    }
    EXPECT_TRUE(gdi::IsPremultipliedRow(d.data(), static_cast<int>(d.size())));
    // Holds only because the random pixels include some with a colour above their alpha. Another
    // seed or a much shorter row would have to keep that true.
    EXPECT_FALSE(gdi::IsPremultipliedRow(straight.data(), static_cast<int>(straight.size())));
    // The limit is inclusive: 0x80 over alpha 0x80 passes, and a single channel one higher spoils
    // the row.
    const std::uint32_t oneOver[] = {0xFF123456, 0x80808080, 0x80808180};
    EXPECT_TRUE(gdi::IsPremultipliedRow(oneOver, 2));
    EXPECT_FALSE(gdi::IsPremultipliedRow(oneOver, 3)) << "green 0x81 over alpha 0x80";
}

// Every case spoils one thing in a call that would otherwise succeed, a 2 x 2 blend out of a 4 x 4
// source. The negative source extents start at 2, so that the area they span backwards lies inside
// the bitmap and only the sign can be the reason for the refusal.
TEST_F(AlphaBlendTest, RefusalsDrawNothing)
{
    struct Case
    {
        const char* name;
        int xSrc, ySrc, wDest, hDest, wSrc, hSrc;
        BLENDFUNCTION blend;
        bool bMonoSource;
    };
    const BLENDFUNCTION ok = Blend(255, true);
    const Case cases[] = {
        {"a blend operation other than AC_SRC_OVER", 0, 0, 2, 2, 2, 2, {1, 0, 255, AC_SRC_ALPHA}, false},
        {"blend flags", 0, 0, 2, 2, 2, 2, {AC_SRC_OVER, 1, 255, AC_SRC_ALPHA}, false},
        {"an unknown alpha format", 0, 0, 2, 2, 2, 2, {AC_SRC_OVER, 0, 255, 2}, false},
        {"negative destination width", 0, 0, -2, 2, 2, 2, ok, false},
        {"negative destination height", 0, 0, 2, -2, 2, 2, ok, false},
        {"negative source width", 2, 0, 2, 2, -2, 2, ok, false},
        {"negative source height", 0, 2, 2, 2, 2, -2, ok, false},
        {"source left of the bitmap", -1, 0, 2, 2, 2, 2, ok, false},
        {"source above the bitmap", 0, -1, 2, 2, 2, 2, ok, false},
        {"source beyond the right edge", 3, 0, 2, 2, 2, 2, ok, false},
        {"source beyond the bottom edge", 0, 3, 2, 2, 2, 2, ok, false},
        {"per-pixel alpha from a monochrome source", 0, 0, 2, 2, 2, 2, ok, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both canvases are made anew for each case, so that nothing drawn by one case can show in
        // another.
        Canvas src(4, 4, 0x80808080), dst(4, 4, 0xFF123456);
        HBITMAP mono = CreateBitmap(4, 4, 1, 1, nullptr);
        HDC monoDC = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(monoDC, mono);
        EXPECT_FALSE(AlphaBlend(dst.dc(), 0, 0, c.wDest, c.hDest, c.bMonoSource ? monoDC : src.dc(), c.xSrc, c.ySrc,
                                c.wSrc, c.hSrc, c.blend));
        for (int y = 0; y < 4; y++)
            EXPECT_EQ(std::vector<std::uint32_t>(4, 0xFF123456), dst.Row(y));
        SelectObject(monoDC, old);
        DeleteDC(monoDC);
        DeleteObject(mono);
    }
    Canvas src(2, 2, 0x80808080), dst(2, 2, 0);
    EXPECT_FALSE(AlphaBlend(nullptr, 0, 0, 2, 2, src.dc(), 0, 0, 2, 2, Blend(255, true)));
    // A handle that was good once and has been deleted is refused just as a null one is.
    HDC deleted = CreateCompatibleDC(nullptr);
    DeleteDC(deleted);
    EXPECT_FALSE(AlphaBlend(dst.dc(), 0, 0, 2, 2, deleted, 0, 0, 2, 2, Blend(255, true)));
}

// Sets each of the four extents to zero in turn. Unlike a negative extent, a zero one counts as
// success.
TEST_F(AlphaBlendTest, AZeroSizeSucceedsAndDrawsNothing)
{
    const int sizes[][4] = {{0, 2, 2, 2}, {2, 0, 2, 2}, {2, 2, 0, 2}, {2, 2, 2, 0}};
    for (const auto& s : sizes) {
        Canvas src(2, 2, 0xFFFFFFFF), dst(2, 2, 0xFF123456);
        EXPECT_TRUE(AlphaBlend(dst.dc(), 0, 0, s[0], s[1], src.dc(), 0, 0, s[2], s[3], Blend(255, true)));
        EXPECT_EQ(std::vector<std::uint32_t>(2, 0xFF123456), dst.Row(0));
    }
}

TEST_F(AlphaBlendTest, TheDestinationClipsAsABlitDoes)
{
    // Past every edge of the destination bitmap.
    Canvas src(3, 3, 0xFF0000FF), dst(4, 4, 0);
    // At -1, -1 only the last two columns and rows of the source fall on the bitmap, and at 2, 2
    // only the first two. The source rectangle lies within its own bitmap both times, since
    // leaving it would be refused, not clipped.
    EXPECT_TRUE(AlphaBlend(dst.dc(), -1, -1, 3, 3, src.dc(), 0, 0, 3, 3, Blend(255, true)));
    EXPECT_TRUE(AlphaBlend(dst.dc(), 2, 2, 3, 3, src.dc(), 0, 0, 3, 3, Blend(255, true)));
    const std::uint32_t B = 0xFF0000FF;
    const std::vector<std::uint32_t> expected[] = {{B, B, 0, 0}, {B, B, 0, 0}, {0, 0, B, B}, {0, 0, B, B}};
    for (int y = 0; y < 4; y++)
        EXPECT_EQ(expected[y], dst.Row(y)) << "row " << y;
    // And within a clipping region.
    Canvas clipped(4, 1, 0);
    // The region covers pixels 1 and 2, while the call below asks for 0 to 2. Pixel 0 therefore
    // stays 0 because of the region alone.
    HRGN rgn = CreateRectRgn(1, 0, 3, 1);
    SelectClipRgn(clipped.dc(), rgn);
    EXPECT_TRUE(AlphaBlend(clipped.dc(), 0, 0, 3, 1, src.dc(), 0, 0, 3, 1, Blend(255, true)));
    EXPECT_EQ((std::vector<std::uint32_t>{0, B, B, 0}), clipped.Row(0));
    DeleteObject(rgn);
}

TEST_F(AlphaBlendTest, StretchingPicksThePixelsStretchBltPicks)
{
    const std::vector<std::uint32_t> pixels = MixedPixels(5 * 4, 4);
    Canvas src(5, 4, 0);
    for (int i = 0; i < 20; i++)
        src.At(i % 5, i / 5) = pixels[static_cast<std::size_t>(i)];
    // Twice the size, smaller, wider only, taller only, and a single pixel, so that each axis is
    // scaled both alone and together with the other.
    const int sizes[][2] = {{10, 8}, {3, 2}, {7, 4}, {5, 9}, {1, 1}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << "to " << s[0] << " x " << s[1]);
        // The opaque blend of a stretched source is the stretched copy, opaque.
        Canvas blended(s[0], s[1], 0), copied(s[0], s[1], 0);
        // Without source alpha and at 255 the source replaces the destination and the fourth byte
        // becomes 255, hence the mask in the comparison below.
        EXPECT_TRUE(AlphaBlend(blended.dc(), 0, 0, s[0], s[1], src.dc(), 0, 0, 5, 4, Blend(255, false)));
        EXPECT_TRUE(StretchBlt(copied.dc(), 0, 0, s[0], s[1], src.dc(), 0, 0, 5, 4, SRCCOPY));
        for (int y = 0; y < s[1]; y++)
            for (int x = 0; x < s[0]; x++)
                ASSERT_EQ(copied.At(x, y) | gdi::kAlphaMask, blended.At(x, y)) << x << ", " << y;
        // With per-pixel alpha, each pixel blends the source pixel it picked.
        Canvas over(s[0], s[1], 0xFF336699);
        EXPECT_TRUE(AlphaBlend(over.dc(), 0, 0, s[0], s[1], src.dc(), 0, 0, 5, 4, Blend(200, true)));
        // Here copied tells which source pixel was picked for each place. This depends on
        // StretchBlt having carried over the fourth byte as well, because BlendPixel uses it as
        // the alpha.
        for (int y = 0; y < s[1]; y++)
            for (int x = 0; x < s[0]; x++)
                ASSERT_EQ(gdi::BlendPixel(0xFF336699, copied.At(x, y), 200, true), over.At(x, y)) << x << ", " << y;
    }
}

TEST_F(AlphaBlendTest, MonochromeOnEitherSide)
{
    // A monochrome source takes the destination's colours, 1 its background
    // colour and 0 its text colour, as a blit gives them.
    HBITMAP mono = MakeMono({"10"});
    Canvas dst(2, 1, 0xFF000000);
    // The colours are set on the destination context, not on the one that holds the mask.
    SetBkColor(dst.dc(), RGB(255, 0, 0));
    SetTextColor(dst.dc(), RGB(0, 0, 255));
    {
        Selected s(mono);
        // Source alpha is off, as a monochrome source is refused with it. At 128 the red of 255
        // becomes 128 over black and the alpha 128 + 127 = 255, giving 0xFF800000.
        EXPECT_TRUE(AlphaBlend(dst.dc(), 0, 0, 2, 1, s.dc(), 0, 0, 2, 1, Blend(128, false)));
    }
    EXPECT_EQ((std::vector<std::uint32_t>{0xFF800000, 0xFF000080}), dst.Row(0));
    // Onto a monochrome bitmap the blend is taken back by its brightness.
    Canvas src(3, 1, 0);
    src.At(0, 0) = 0x80808080; // half white over black: 128, bright enough
    src.At(1, 0) = 0x40000000; // a quarter black over white: 191
    src.At(2, 0) = 0xC0000000; // three quarters black over white: 63
    HBITMAP target = MakeMono({"011"});
    {
        Selected d(target);
        EXPECT_TRUE(AlphaBlend(d.dc(), 0, 0, 3, 1, src.dc(), 0, 0, 3, 1, Blend(255, true)));
    }
    // The first and third pixels both have to change from 011, so a blend that drew nothing would
    // fail.
    EXPECT_PICTURE((Rows{"110"}), Read(target));
    DeleteObject(target);
    DeleteObject(mono);
}

TEST_F(AlphaBlendTest, WithinOneBitmapTheSourceIsReadBeforeItIsBlended)
{
    Canvas canvas(4, 1, 0);
    const std::uint32_t row[4] = {0x80800000, 0x80008000, 0xFF0000FF, 0x00000000};
    std::copy(std::begin(row), std::end(row), &canvas.At(0, 0));
    // Moves the row one pixel to the right over itself. Working from left to right without a copy
    // of the source, pixel 2 would blend the new pixel 1 instead of row[1].
    EXPECT_TRUE(AlphaBlend(canvas.dc(), 1, 0, 3, 1, canvas.dc(), 0, 0, 3, 1, Blend(255, true)));
    EXPECT_EQ((std::vector<std::uint32_t>{row[0], gdi::BlendPixel(row[1], row[0], 255, true),
                                          gdi::BlendPixel(row[2], row[1], 255, true), row[2]}),
              canvas.Row(0));
}

TEST_F(AlphaBlendTest, SectionsMadeBottomUpBlendInThePicturesOrder)
{
    // Top row half-transparent red, bottom row opaque green, in a bottom-up
    // section: memory holds the bottom row first.
    const BITMAPINFO bi = DibInfo(1, 2, 32);
    void* pv = nullptr;
    // The positive height in bi makes the rows run from the bottom up.
    HBITMAP up = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pv, nullptr, 0);
    auto* bits = static_cast<std::uint32_t*>(pv);
    bits[0] = 0xFF00FF00;
    bits[1] = 0x80800000;
    Canvas dst(1, 2, 0xFF000000);
    {
        Selected s(up);
        EXPECT_TRUE(AlphaBlend(dst.dc(), 0, 0, 1, 2, s.dc(), 0, 0, 1, 2, Blend(255, true)));
        // And as a destination: the top row of the picture, memory row 1.
        EXPECT_TRUE(AlphaBlend(s.dc(), 0, 0, 1, 1, dst.dc(), 0, 1, 1, 1, Blend(255, true)));
    }
    // Half red over opaque black: 128 in the red byte, and 128 + 127 = 255 in the fourth.
    EXPECT_EQ(0xFF800000u, dst.At(0, 0));
    EXPECT_EQ(0xFF00FF00u, dst.At(0, 1));
    // The second blend took the green that the first had put into row 1 of dst, so the order of
    // the two calls matters. Memory row 1 held the red until then.
    EXPECT_EQ(0xFF00FF00u, bits[1]);
    DeleteObject(up);
}

TEST_F(AlphaBlendTest, TheFrameworkContextBlendsTheSame)
{
    Canvas src(2, 1, 0x80808080), dst(2, 1, 0xFF000000);
    // FromHandle gives temporary wrappers that do not own the contexts; Canvas still deletes
    // those.
    CDC* pDst = CDC::FromHandle(dst.dc());
    CDC* pSrc = CDC::FromHandle(src.dc());
    EXPECT_TRUE(pDst->AlphaBlend(0, 0, 2, 1, pSrc, 0, 0, 2, 1, Blend(255, true)));
    EXPECT_EQ(std::vector<std::uint32_t>(2, 0xFF808080), dst.Row(0));
    EXPECT_FALSE(pDst->AlphaBlend(0, 0, 2, 1, nullptr, 0, 0, 2, 1, Blend(255, true)));
    // Drops the temporary wrappers, after which pDst and pSrc must not be used.
    gdi::DeleteTempObjects();
}

} // namespace
} // namespace gditest
