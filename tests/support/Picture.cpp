/*
 * Gives tests an in-memory picture of COLORREF values that can be drawn into, built from rows of
 * letters, copied to and from bitmaps, and compared. Reading takes direct access to the pixels
 * where the bitmap allows it and falls back to a 32-bit copy for other depths. Both comparisons,
 * one for pictures and one for plain rows, collect the differing pixels and hand them to one
 * report function. Colours keep COLORREF order throughout and change to the bitmap's order only at
 * the point of reading or writing pixels.
 */
#include "Picture.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace quillane::test {

namespace {

// A colour bitmap's pixel holds 0x00RRGGBB; COLORREF is 0x00BBGGRR.
COLORREF ColourOfPixel(std::uint32_t p)
{
    // The casts to BYTE drop the higher bits, so each shift only has to bring its channel to the
    // bottom: 0x00FF8000 gives red 0xFF, green 0x80 and blue 0, which is COLORREF 0x000080FF.
    return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
}

std::uint32_t PixelOfColour(COLORREF c)
{
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
           GetBValue(c);
}

// Bitmaps of other depths go through a 32-bit top-down copy.
Picture ReadThroughCopy(HBITMAP hbm, const BITMAP& info)
{
    // With a negative height the top row comes first, and 32-bit rows need no padding, so the copy
    // matches the picture's pixels one for one.
    BITMAPINFO bi = DibInfo(info.bmWidth, -info.bmHeight, 32);
    std::vector<std::uint32_t> bits(static_cast<std::size_t>(info.bmWidth) * info.bmHeight);
    HDC screen = GetDC(nullptr);
    const int lines = GetDIBits(screen, hbm, 0, static_cast<UINT>(info.bmHeight), bits.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // A failed copy is reported without stopping; the lines that were not delivered stay 0 and
    // appear black.
    EXPECT_EQ(lines, info.bmHeight) << "bitmap could not be copied";
    Picture picture(info.bmWidth, info.bmHeight, 0);
    std::transform(bits.begin(), bits.end(), picture.pixels.begin(), ColourOfPixel);
    return picture;
}

} // namespace

BITMAPINFO DibInfo(int w, int h, int bpp)
{
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    // The sign of h is passed on as it is: negative for a top-down image, positive for a bottom-up
    // one.
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = static_cast<WORD>(bpp);
    bi.bmiHeader.biCompression = BI_RGB;
    return bi;
}

void Picture::FillRect(int left, int top, int right, int bottom, COLORREF c)
{
    // Right and bottom are exclusive and the area is cut to the picture: columns -1 up to 2 paint
    // only 0 and 1. Corners in the wrong order paint nothing, because they are not swapped.
    for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, width); ++x)
            Set(x, y, c);
}

void Picture::Draw(const Picture& src, int x0, int y0, bool withKey, COLORREF key)
{
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < src.width; ++x) {
            const int tx = x0 + x;
            const int ty = y0 + y;
            if (!Contains(tx, ty))
                continue;
            const COLORREF c = src.At(x, y);
            // The key is compared with the source colour, and matching pixels leave the target as
            // it was. Without withKey the key has no effect.
            if (withKey && c == key)
                continue;
            Set(tx, ty, c);
        }
    }
}

void Picture::Frame(int left, int top, int right, int bottom, COLORREF c)
{
    // Four strips one pixel thick lie inside the box, and the corners are simply painted twice.
    // The box must be at least one pixel in each direction: with left equal to right, the two
    // upright strips would still paint columns left and right - 1.
    FillRect(left, top, right, top + 1, c);
    FillRect(left, bottom - 1, right, bottom, c);
    FillRect(left, top, left + 1, bottom, c);
    FillRect(right - 1, top, right, bottom, c);
}

Picture PictureFromRows(const Rows& rows, const Palette& palette)
{
    Picture p;
    p.height = static_cast<int>(rows.size());
    p.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    // Pixels that get no colour below, from an unknown letter or a short row, stay 0, which is
    // black.
    p.pixels.assign(static_cast<size_t>(p.width) * p.height, 0);
    for (int y = 0; y < p.height; ++y) {
        EXPECT_EQ(static_cast<int>(rows[y].size()), p.width) << "row " << y << " has another length";
        // The check above does not stop the function, so the second bound keeps a short row from
        // being read past its end. Letters beyond the width of the first row are ignored.
        for (int x = 0; x < p.width && x < static_cast<int>(rows[y].size()); ++x) {
            const auto it = palette.find(rows[y][x]);
            EXPECT_NE(it, palette.end()) << "letter '" << rows[y][x] << "' is not in the palette";
            // EXPECT_NE lets the code run on, so the iterator needs its own check before it is
            // used.
            if (it != palette.end())
                p.Set(x, y, it->second);
        }
    }
    return p;
}

Rows LettersOf(const Picture& picture, const Palette& palette)
{
    Rows rows(static_cast<std::size_t>(picture.height), std::string(static_cast<std::size_t>(picture.width), '?'));
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            for (const auto& [letter, colour] : palette)
                if (colour == picture.At(x, y)) {
                    rows[y][x] = letter;
                    break;
                }
    return rows;
}

Picture ReadBitmap(HBITMAP hbm)
{
    quillane::gdi::PixelAccess access;
    if (!quillane::gdi::AccessBitmapPixelsToRead(hbm, &access)) {
        BITMAP info{};
        // A handle that is not a bitmap gives an empty picture and no failure here; it shows up
        // when the caller compares sizes.
        if (GetObject(hbm, sizeof info, &info) == 0)
            return Picture();
        return ReadThroughCopy(hbm, info);
    }
    Picture picture(access.width, access.height, 0);
    for (int y = 0; y < access.height; ++y)
        for (int x = 0; x < access.width; ++x)
            picture.Set(x, y, ColourOfPixel(access.bits[static_cast<std::size_t>(y) * access.stride + x]));
    return picture;
}

COLORREF BitmapPixel(HBITMAP hbm, int x, int y)
{
    quillane::gdi::PixelAccess access;
    // The access call comes first because the bounds tests need the width and height it fills in.
    // A bitmap without direct access gives CLR_INVALID as well, since there is no fallback to a
    // copy here.
    if (!quillane::gdi::AccessBitmapPixelsToRead(hbm, &access) || x < 0 || y < 0 || x >= access.width ||
        y >= access.height)
        return CLR_INVALID;
    return ColourOfPixel(access.bits[static_cast<std::size_t>(y) * access.stride + x]);
}

bool WriteBitmap(HBITMAP hbm, const Picture& picture)
{
    quillane::gdi::PixelAccess access;
    // The size must match exactly. If it does not, nothing is written, so the bitmap is either
    // filled completely or left alone.
    if (!quillane::gdi::AccessBitmapPixels(hbm, &access) || access.width != picture.width ||
        access.height != picture.height) {
        ADD_FAILURE() << "no colour bitmap of " << picture.width << " x " << picture.height;
        return false;
    }
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            access.bits[static_cast<size_t>(y) * access.stride + x] = PixelOfColour(picture.At(x, y));
    return true;
}

void MakeBitmap(CBitmap& bitmap, const Picture& picture)
{
    // The wrapper can own just one handle, so the old bitmap is deleted before a new one is
    // created in it.
    if (bitmap.GetSafeHandle() != nullptr)
        bitmap.DeleteObject();
    // ASSERT_TRUE only leaves this function, which is why it returns void; the calling test runs
    // on after a failure.
    ASSERT_TRUE(bitmap.CreateBitmap(picture.width, picture.height, 1, 32, nullptr));
    ASSERT_TRUE(WriteBitmap(static_cast<HBITMAP>(bitmap.GetSafeHandle()), picture));
}

void MakeBitmap(CBitmap& bitmap, const Rows& rows, const Palette& palette)
{
    MakeBitmap(bitmap, PictureFromRows(rows, palette));
}

std::string Hex(COLORREF c)
{
    char buf[16];
    // The digits follow COLORREF, blue first: pure red prints as 0x0000FF.
    std::snprintf(buf, sizeof buf, "0x%06X", static_cast<unsigned>(c));
    return buf;
}

namespace {

// Limits only the pixels listed; the headline still gives the full count.
constexpr int kListedDifferences = 12;

// One differing pixel, as the report shows it.
struct Difference
{
    std::size_t x;
    std::size_t y;
    std::string expected;
    std::string found;
};

// The one failure report: how many pixels differ and the first of them,
// then (when there are letters to show) both pictures side by side, rows
// that differ marked with '<'.
::testing::AssertionResult Report(const std::string& headline, const std::vector<Difference>& differences,
                                  const Rows* expected, const Rows* found)
{
    auto failure = ::testing::AssertionFailure();
    failure << headline << "\n";
    for (std::size_t i = 0; i < differences.size() && i < kListedDifferences; ++i) {
        const Difference& d = differences[i];
        failure << "  (" << d.x << ", " << d.y << "): expected " << d.expected << ", found " << d.found << "\n";
    }
    if (differences.size() > kListedDifferences)
        failure << "  ...\n";
    // Without letters the list of pixels is the whole report.
    if (!expected || !found)
        return failure;
    std::size_t width = 8;
    // Only the expected rows set the width, since the right-hand column needs no padding.
    for (const auto& r : *expected)
        width = std::max(width, r.size());
    failure << "expected" << std::string(width - 8 + 3, ' ') << "found\n";
    for (std::size_t y = 0; y < std::max(expected->size(), found->size()); ++y) {
        // The pictures may differ in height; a row that one of them lacks is shown as empty and
        // marked as different.
        const std::string e = y < expected->size() ? (*expected)[y] : "";
        const std::string f = y < found->size() ? (*found)[y] : "";
        failure << e << std::string(width - e.size() + 3, ' ') << f << (e != f ? "   <" : "") << "\n";
    }
    return failure;
}

std::string Spelled(COLORREF c, const Rows& letters, std::size_t x, std::size_t y)
{
    // With letters a red pixel reads as 'R' 0x0000FF, without them as the number alone. The
    // hexadecimal value tells apart colours that both show as '?'.
    return letters.empty() ? Hex(c) : std::string("'") + letters[y][x] + "' " + Hex(c);
}

} // namespace

::testing::AssertionResult SamePicture(const Picture& expected, const Picture& actual, const Palette& palette)
{
    // Larger pictures are reported by their differing pixels alone, as the rows would be too long
    // to read side by side.
    const bool small = expected.width <= 100 && expected.height <= 60;
    const Rows expectedLetters = small && !palette.empty() ? LettersOf(expected, palette) : Rows();
    const Rows actualLetters = small && !palette.empty() ? LettersOf(actual, palette) : Rows();
    // One picture may be small enough for letters while the other is not. The report is still
    // given both sets of rows then, and shows the empty set as missing rows.
    const bool spelled = !expectedLetters.empty() || !actualLetters.empty();
    if (expected.width != actual.width || expected.height != actual.height) {
        std::ostringstream headline;
        headline << "size differs: expected " << expected.width << "x" << expected.height << ", found " << actual.width
                 << "x" << actual.height;
        // Returning here means the loop below can use one set of coordinates for both pictures,
        // and that either both have letters or neither does.
        return Report(headline.str(), {}, spelled ? &expectedLetters : nullptr, spelled ? &actualLetters : nullptr);
    }
    std::vector<Difference> differences;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            if (expected.At(x, y) != actual.At(x, y))
                differences.push_back({static_cast<std::size_t>(x), static_cast<std::size_t>(y),
                                       Spelled(expected.At(x, y), expectedLetters, x, y),
                                       Spelled(actual.At(x, y), actualLetters, x, y)});
    if (differences.empty())
        return ::testing::AssertionSuccess();
    const std::string headline = std::to_string(differences.size()) + " pixel(s) differ (COLORREF values):";
    return Report(headline, differences, spelled ? &expectedLetters : nullptr, spelled ? &actualLetters : nullptr);
}

::testing::AssertionResult SamePicture(const Rows& expected, const Rows& found)
{
    bool sizeDiffers = expected.size() != found.size();
    for (std::size_t y = 0; !sizeDiffers && y < expected.size(); ++y)
        sizeDiffers = expected[y].size() != found[y].size();
    // Rows of unequal length count as a size difference too, so no index in the loop below can run
    // past the end of a found row.
    if (sizeDiffers)
        return Report("sizes differ", {}, &expected, &found);
    std::vector<Difference> differences;
    for (std::size_t y = 0; y < expected.size(); ++y)
        for (std::size_t x = 0; x < expected[y].size(); ++x)
            if (expected[y][x] != found[y][x])
                differences.push_back({x, y, std::string(1, expected[y][x]), std::string(1, found[y][x])});
    if (differences.empty())
        return ::testing::AssertionSuccess();
    return Report(std::to_string(differences.size()) + " pixel(s) differ:", differences, &expected, &found);
}

} // namespace quillane::test
