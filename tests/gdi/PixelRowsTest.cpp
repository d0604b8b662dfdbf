// The row operations of pixelrows.h: access that checks its bounds, and
// copies, keyed copies, fills and key runs checked pixel by pixel against a
// plain model (and the copies against the raster calls they stand for), on
// row lengths around the blocks the loops work in, at every alignment.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "GdiTestUtil.h"
#include "gdi_internal.h"
#include "pixelrows.h"

namespace gditest {
namespace {

using quillane::gdi::PixelAccess;
namespace gdi = quillane::gdi;

// Runs the row routines on generated pixels and compares each result with a value worked out
// separately in the test. Noise supplies repeatable sources and backgrounds, and the tables of
// function pointers let one loop body try the picked routine and single implementations on the
// same input. Rows lie inside larger buffers, so a write outside the asked range shows as a
// changed background pixel. Later tests tie the copies to BitBlt and a 24-bit round trip, the
// picture copies to their row copies, and the key run finders to a plain scan.
class PixelRowsTest : public GdiTest
{};

// A fixed pseudo-random sequence of pixels drawn from a few values, some
// with a fourth byte, so that runs of every length occur.
std::vector<std::uint32_t> Noise(std::size_t n, unsigned seed)
{
    // 0x00FF00FF, the key of the copy tests, stands twice and so is drawn more often. 0x5AFF00FF
    // and 0x01123456 repeat the colours of other entries with a fourth byte set, which tells a
    // copy that keeps that byte from one that clears it.
    static const std::uint32_t values[] = {0x00FF00FF, 0x00FF00FF, 0x00000000, 0x00123456,
                                           0x5AFF00FF, 0x01123456, 0x00FFFFFF};
    std::vector<std::uint32_t> v(n);
    std::uint32_t state = seed * 2654435761u + 1;
    for (std::size_t i = 0; i < n; ++i) {
        state = state * 1664525u + 1013904223u;
        // Top four bits of 0 to 4, 5 cases in 16, repeat the previous pixel; otherwise the top
        // byte picks an entry. A state of 0x90000000 has top bits 9 and takes entry 144 % 7 = 4,
        // 0x5AFF00FF. The first pixel has no predecessor, hence i > 0.
        v[i] = (state >> 28) < 5 && i > 0 ? v[i - 1] : values[(state >> 24) % 7];
    }
    return v;
}

// The keyed copy as the platform picks it for this processor, and each of
// its loops that this processor can run, which other processors take.
struct KeyedCopy
{
    const char* name;
    void (*copy)(std::uint32_t*, const std::uint32_t*, int, std::uint32_t);
};
const std::vector<KeyedCopy> kKeyedCopies = [] {
    std::vector<KeyedCopy> copies{{"picked", gdi::CopyKeyedRow},
                                  {"plain", quillane::gdi::detail::CopyKeyedRowPortable}};
#if defined(QUILLANE_AVX2_ROWS)
    // A loop enters the table only after its processor check, because running an instruction the
    // processor lacks would end the whole test program.
    if (quillane::gdi::detail::HasAvx2())
        copies.push_back({"AVX2", quillane::gdi::detail::CopyKeyedRowAvx2});
    if (quillane::gdi::detail::HasAvx512())
        copies.push_back({"AVX-512", quillane::gdi::detail::CopyKeyedRowAvx512});
#endif
    return copies;
}();

// The same for the copy without fourth bytes and the fill.
struct ColourCopy
{
    const char* name;
    void (*copy)(std::uint32_t*, const std::uint32_t*, int);
};
const ColourCopy kColourCopies[] = {{"picked", gdi::CopyColourRow},
                                    {"plain", quillane::gdi::detail::CopyColourRowPortable}};
struct Fill
{
    const char* name;
    void (*fill)(std::uint32_t*, int, std::uint32_t);
};
const Fill kFills[] = {{"picked", gdi::FillRow}, {"plain", quillane::gdi::detail::FillRowPortable}};

TEST_F(PixelRowsTest, RectanglesAreCutOnlyInside)
{
    // The stride of 10 exceeds the width of 7, so an offset worked out from the width gives a
    // wrong pointer: row 3 starts at element 30, not 21.
    std::vector<std::uint32_t> storage(10 * 8, 0);
    PixelAccess pixels;
    pixels.bits = storage.data();
    pixels.width = 7;
    pixels.height = 8;
    pixels.stride = 10;
    pixels.bitsPerPixel = 32;

    PixelAccess part;
    // Right and bottom are exclusive: columns 2 to 6 and rows 3 to 7 make 5 by 5 pixels from
    // element 32 on. The part keeps the stride, since its rows still lie 10 elements apart in the
    // same storage.
    ASSERT_TRUE(gdi::AccessPixelRect(pixels, RECT{2, 3, 7, 8}, &part));
    EXPECT_EQ(part.bits, storage.data() + 3 * 10 + 2);
    EXPECT_EQ(part.width, 5);
    EXPECT_EQ(part.height, 5);
    EXPECT_EQ(part.stride, 10);
    // A part of a part.
    PixelAccess inner;
    // The rectangle counts from the corner of part, so (1, 1) here is (3, 4) in pixels, element
    // 43.
    ASSERT_TRUE(gdi::AccessPixelRect(part, RECT{1, 1, 2, 5}, &inner));
    EXPECT_EQ(inner.bits, storage.data() + 4 * 10 + 3);
    EXPECT_FALSE(gdi::AccessPixelRect(part, RECT{1, 1, 2, 6}, &inner));

    // These have a negative corner, an edge past width 7 or height 8, no columns or rows, or
    // reversed edges. From INT_MIN to INT_MAX the difference does not fit in 32 bits, so a check
    // that subtracts first would overflow.
    const RECT outside[] = {
        {-1, 0, 3, 3},     {0, -1, 3, 3}, {0, 0, 8, 3}, {0, 0, 3, 9}, {3, 3, 3, 5},
        {3, 3, 5, 3},      {5, 3, 4, 6},  {7, 0, 8, 1}, {0, 8, 1, 9}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
        {INT_MAX, 0, 1, 1}};
    for (const RECT& rc : outside) {
        PixelAccess untouched;
        untouched.width = 99;
        EXPECT_FALSE(gdi::AccessPixelRect(pixels, rc, &untouched))
            << rc.left << ", " << rc.top << ", " << rc.right << ", " << rc.bottom;
        EXPECT_EQ(untouched.width, 99);
    }

    EXPECT_EQ(gdi::PixelRow(pixels, 0), storage.data());
    EXPECT_EQ(gdi::PixelRow(pixels, 7), storage.data() + 70);
    EXPECT_EQ(gdi::PixelRow(pixels, 8), nullptr);
    EXPECT_EQ(gdi::PixelRow(pixels, -1), nullptr);
    EXPECT_EQ(gdi::PixelRow(PixelAccess{}, 0), nullptr);
}

TEST_F(PixelRowsTest, TheContextGivesThePixelsItDrawsInto)
{
    HBITMAP colour = CreateBitmap(5, 4, 1, 32, nullptr);
    HBITMAP mono = CreateBitmap(5, 4, 1, 1, nullptr);
    PixelAccess own;
    // Taken straight from the bitmap as the reference: the context must point to the same memory,
    // not to a copy.
    ASSERT_TRUE(quillane::gdi::AccessBitmapPixels(colour, &own));
    {
        Selected dc(colour);
        PixelAccess pixels;
        ASSERT_TRUE(gdi::AccessDCPixels(dc.dc(), &pixels));
        EXPECT_EQ(pixels.bits, own.bits);
        EXPECT_EQ(pixels.width, 5);
        EXPECT_EQ(pixels.height, 4);
    }
    {
        Selected dc(mono);
        PixelAccess pixels;
        EXPECT_FALSE(gdi::AccessDCPixels(dc.dc(), &pixels));
    }
    // A new memory context holds a monochrome stock bitmap until another is selected, so it fails
    // as the mono bitmap does.
    HDC empty = CreateCompatibleDC(nullptr);
    PixelAccess pixels;
    EXPECT_FALSE(gdi::AccessDCPixels(empty, &pixels)) << "the stock bitmap of a new context";
    DeleteDC(empty);
    EXPECT_FALSE(gdi::AccessDCPixels(empty, &pixels)) << "a deleted context";
    EXPECT_FALSE(gdi::AccessDCPixels(nullptr, &pixels));
    DeleteObject(colour);
    DeleteObject(mono);
}

TEST_F(PixelRowsTest, CopiesAndFillsEveryLengthAndAlignment)
{
    // 80 elements hold the largest case, offset 3 plus 70 pixels, and leave 7 after it to show a
    // write past the end.
    const std::vector<std::uint32_t> source = Noise(80, 1);
    for (int offset = 0; offset < 4; ++offset)
        for (int n = 0; n <= 70; ++n) {
            SCOPED_TRACE(testing::Message() << "offset " << offset << ", " << n << " pixels");
            const std::uint32_t* s = source.data() + offset;
            const std::vector<std::uint32_t> before = Noise(80, 2);

            std::vector<std::uint32_t> d = before;
            gdi::CopyRow(d.data() + offset, s, n);
            // With offset 2 and n 3, elements 2 to 4 must equal s[0] to s[2], and the other 77
            // must be as before. At n 0 nothing may change.
            for (int i = 0; i < 80; ++i)
                ASSERT_EQ(d[i], i >= offset && i < offset + n ? s[i - offset] : before[i]) << "copy, pixel " << i;

            for (const ColourCopy& copy : kColourCopies) {
                d = before;
                copy.copy(d.data() + offset, s, n);
                for (int i = 0; i < 80; ++i)
                    ASSERT_EQ(d[i], i >= offset && i < offset + n ? s[i - offset] & 0x00FFFFFFu : before[i])
                        << copy.name << " colour copy, pixel " << i;
            }

            for (const KeyedCopy& copy : kKeyedCopies) {
                d = before;
                copy.copy(d.data() + offset, s, n, 0x00FF00FF);
                for (int i = 0; i < 80; ++i) {
                    const bool inside = i >= offset && i < offset + n;
                    // The key is compared on all 32 bits, before the fourth byte is cleared. So
                    // 0x00FF00FF leaves the background, while 0x5AFF00FF is copied and arrives as
                    // 0x00FF00FF, the value of the key itself.
                    const bool key = inside && s[i - offset] == 0x00FF00FFu;
                    ASSERT_EQ(d[i], inside && !key ? s[i - offset] & 0x00FFFFFFu : before[i])
                        << copy.name << " keyed copy, pixel " << i;
                }
            }

            for (const Fill& fill : kFills) {
                d = before;
                fill.fill(d.data() + offset, n, 0x00ABCDEF);
                for (int i = 0; i < 80; ++i)
                    ASSERT_EQ(d[i], i >= offset && i < offset + n ? 0x00ABCDEFu : before[i])
                        << fill.name << " fill, pixel " << i;
            }
        }
}

TEST_F(PixelRowsTest, KeyedCopyPassesOverBlocksOfKeys)
{
    // Whole blocks of key, a block with one pixel that is not, and a key
    // pixel carrying a fourth byte (not the key).
    std::vector<std::uint32_t> s(64, 0x00FF00FF);
    // In blocks of 16, pixel 20 is the one to copy in the second block and pixel 40 in the third;
    // the first and last are all key. The background's fourth byte, 0x7F, shows whether a
    // passed-over pixel was rewritten with that byte cleared.
    s[20] = 0x00010203;
    s[40] = 0x5AFF00FF;
    for (const KeyedCopy& copy : kKeyedCopies) {
        std::vector<std::uint32_t> d(64, 0x7F112233);
        copy.copy(d.data(), s.data(), 64, 0x00FF00FF);
        for (int i = 0; i < 64; ++i) {
            const std::uint32_t expected = i == 20 ? 0x00010203u : i == 40 ? 0x00FF00FFu : 0x7F112233u;
            EXPECT_EQ(d[i], expected) << copy.name << ", pixel " << i;
        }
    }
}

// The copies stand for raster calls: CopyRow for BitBlt with SRCCOPY,
// CopyColourRow for a copy through a 24-bit buffer.
TEST_F(PixelRowsTest, CopiesGiveThePixelsOfTheirRasterCalls)
{
    const int w = 37;
    const int h = 3;
    HBITMAP from = CreateBitmap(w, h, 1, 32, nullptr);
    HBITMAP blitted = CreateBitmap(w, h, 1, 32, nullptr);
    HBITMAP buffered = CreateBitmap(w, h, 1, 32, nullptr);
    PixelAccess src, viaBlit, viaBuffer;
    ASSERT_TRUE(quillane::gdi::AccessBitmapPixels(from, &src));
    ASSERT_TRUE(quillane::gdi::AccessBitmapPixels(blitted, &viaBlit));
    ASSERT_TRUE(quillane::gdi::AccessBitmapPixels(buffered, &viaBuffer));
    const std::vector<std::uint32_t> noise = Noise(static_cast<std::size_t>(w * h), 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            gdi::PixelRow(src, y)[x] = noise[static_cast<std::size_t>(y * w + x)];
    {
        Selected dcFrom(from);
        Selected dcTo(blitted);
        BitBlt(dcTo.dc(), 0, 0, w, h, dcFrom.dc(), 0, 0, SRCCOPY);
    }
    HDC screen = GetDC(nullptr);
    BITMAPINFO bmi = DibInfo(w, h, 24);
    // Rows of a DIB are padded to a multiple of four bytes: 37 * 3 = 111 becomes 112, so three
    // rows take 336 bytes.
    std::vector<BYTE> buffer(static_cast<std::size_t>((w * 3 + 3) & ~3) * h);
    ASSERT_EQ(GetDIBits(screen, from, 0, h, buffer.data(), &bmi, DIB_RGB_COLORS), h);
    ASSERT_EQ(SetDIBits(screen, buffered, 0, h, buffer.data(), &bmi, DIB_RGB_COLORS), h);
    ReleaseDC(nullptr, screen);

    std::vector<std::uint32_t> row(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        gdi::CopyRow(row.data(), gdi::PixelRow(src, y), w);
        EXPECT_TRUE(std::equal(row.begin(), row.end(), gdi::PixelRow(viaBlit, y))) << "row " << y;
        gdi::CopyColourRow(row.data(), gdi::PixelRow(src, y), w);
        EXPECT_TRUE(std::equal(row.begin(), row.end(), gdi::PixelRow(viaBuffer, y))) << "row " << y;
    }
    // This overwrites the result of BitBlt in viaBlit, so it has to come after the loop that
    // compares CopyRow with it.
    EXPECT_TRUE(gdi::CopyColourPixels(viaBlit, src));
    for (int y = 0; y < h; ++y)
        EXPECT_TRUE(std::equal(gdi::PixelRow(viaBlit, y), gdi::PixelRow(viaBlit, y) + w, gdi::PixelRow(viaBuffer, y)));
    PixelAccess smaller = src;
    smaller.width = w - 1;
    EXPECT_FALSE(gdi::CopyColourPixels(viaBlit, smaller)) << "sizes differ";
    DeleteObject(from);
    DeleteObject(blitted);
    DeleteObject(buffered);
}

// A keyed copy of a picture is the keyed copy of each of its rows, parts of
// wider pictures included (their rows a stride apart).
TEST_F(PixelRowsTest, KeyedPictureCopyIsTheCopyOfEachRow)
{
    const int w = 45;
    const int h = 4;
    const std::uint32_t key = 0x00FF00FF;
    std::vector<std::uint32_t> source = KeyedPixels(static_cast<std::size_t>(w * h), key, 40, 7);
    std::vector<std::uint32_t> under = Noise(static_cast<std::size_t>(w * h), 5);
    const PixelAccess from{source.data(), w, h, w, 32};
    const PixelAccess to{under.data(), w, h, w, 32};
    // The part has 37 columns and 3 rows, so a copy must take 37 pixels but step 45 to reach the
    // next row.
    const RECT part{3, 1, 40, 4};
    PixelAccess fromPart, toPart;
    ASSERT_TRUE(gdi::AccessPixelRect(from, part, &fromPart));
    ASSERT_TRUE(gdi::AccessPixelRect(to, part, &toPart));
    // Copied before the call, because CopyKeyedPixels writes into under through toPart. Taken
    // later, it would start from the result it has to check.
    std::vector<std::uint32_t> expected = under;
    for (int y = part.top; y < part.bottom; ++y)
        gdi::CopyKeyedRow(expected.data() + y * w + part.left, source.data() + y * w + part.left,
                          part.right - part.left, key);
    ASSERT_TRUE(gdi::CopyKeyedPixels(toPart, fromPart, key));
    EXPECT_EQ(under, expected);
    PixelAccess smaller = fromPart;
    smaller.height--;
    EXPECT_FALSE(gdi::CopyKeyedPixels(toPart, smaller, key)) << "sizes differ";
    EXPECT_EQ(under, expected);
}

TEST_F(PixelRowsTest, KeyRunsAreTheRunsOfEveryOtherPixel)
{
    for (int w : {0, 1, 7, 8, 9, 15, 16, 17, 33, 64, 65, 130}) {
        // Three extra elements let the picture start 12 bytes into the storage, and keep the
        // storage from being empty at width 0.
        std::vector<std::uint32_t> storage = Noise(static_cast<std::size_t>(w * 5 + 3), static_cast<unsigned>(w));
        PixelAccess pixels;
        pixels.bits = storage.data() + 3;
        pixels.width = w;
        pixels.height = w > 0 ? 5 : 0;
        pixels.stride = w;
        for (const KeyRule& rule : kKeyRules) {
            SCOPED_TRACE(testing::Message() << w << " wide, " << rule.name);
            // The marker has coordinates that no picture yields. It must still come first
            // afterwards, which shows that the call adds to the caller's vector instead of
            // replacing its contents.
            std::vector<RECT> runs = {RECT{-1, -1, -1, -1}};
            ASSERT_TRUE(gdi::FindNonKeyRuns(pixels, rule.key, rule.mask, &runs));
            std::vector<RECT> expected = {RECT{-1, -1, -1, -1}};
            const std::vector<RECT> model = PixelByPixelRuns(pixels, rule.key, rule.mask);
            expected.insert(expected.end(), model.begin(), model.end());
            ASSERT_EQ(runs.size(), expected.size()) << "runs are appended";
            for (std::size_t i = 0; i < runs.size(); ++i)
                EXPECT_TRUE(::EqualRect(&runs[i], &expected[i])) << "run " << i;
        }
    }
}

// The edges of one row: every width from 0 to 140 (past two key words), at
// several shares of key and every key rule, against the runs found a pixel
// at a time; nothing is written past the edges found.
TEST_F(PixelRowsTest, RunEdgesOfARowAreItsRuns)
{
    constexpr int kUnwritten = -7;
    for (const KeyRule& rule : kKeyRules)
        for (int keyPercent : {0, 10, 50, 90, 100})
            for (int n = 0; n <= 140; ++n) {
                SCOPED_TRACE(testing::Message() << rule.name << ", " << keyPercent << "% key, " << n << " pixels");
                std::vector<std::uint32_t> row =
                    KeyedPixels(static_cast<std::size_t>(n), rule.key, keyPercent, static_cast<unsigned>(n));
                const std::vector<RECT> runs = PixelByPixelRuns(PixelsOver(row, n, 1, n), rule.key, rule.mask);
                // Room for n + 1 edges, and a guard past it.
                std::vector<int> edges(static_cast<std::size_t>(n) + 1 + 4, kUnwritten);
                // Edges come in pairs: the first column of a run and the column after its last.
                // Other, key, other, other gives 0, 1, 2, 4, a count of 4 for two runs. At least
                // one key pixel parts two runs, so n pixels hold at most (n + 1) / 2 runs and n +
                // 1 edges are enough room.
                const int count = gdi::FindNonKeyRunEdges(row.data(), n, rule.key, rule.mask, edges.data());
                ASSERT_EQ(static_cast<std::size_t>(count), 2 * runs.size());
                for (std::size_t i = 0; i < runs.size(); ++i) {
                    EXPECT_EQ(edges[2 * i], runs[i].left) << "run " << i;
                    EXPECT_EQ(edges[2 * i + 1], runs[i].right) << "run " << i;
                }
                // From count on, both the unused room and the guard must be untouched, so the
                // array cannot have served as scratch space.
                EXPECT_TRUE(std::all_of(edges.begin() + count, edges.end(), [](int e) { return e == kUnwritten; }));
            }
}

} // namespace
} // namespace gditest
