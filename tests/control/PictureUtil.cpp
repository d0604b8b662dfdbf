/*
 * Builds small test images from rows of letters, draws on them in memory, copies them to and from
 * 32-bit GDI bitmaps, and compares two of them pixel by pixel. A palette maps letters to colours
 * on the way in, and turns colours back into letters when a mismatch is reported. Colours are held
 * as COLORREF in memory and converted only where bitmap bits are written or read, so comparisons
 * and messages use one byte order throughout.
 */
#include "PictureUtil.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace quillane::test {

// Right and bottom are exclusive. Clipping happens in the loop bounds, so a rectangle partly or
// wholly outside the picture is allowed and an inverted one draws nothing.
void Picture::FillRect(int left, int top, int right, int bottom, COLORREF c)
{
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
            // Clipping is per target pixel, so negative offsets work: with x0 = -2, source column
            // 2 lands in column 0.
            if (tx < 0 || ty < 0 || tx >= width || ty >= height)
                continue;
            const COLORREF c = src.At(x, y);
            if (withKey && c == key)
                continue;
            Set(tx, ty, c);
        }
    }
}

// Draws a one-pixel border inside the half-open rectangle: for 0, 0, 4, 3 it fills rows 0 and 2
// and columns 0 and 3.
void Picture::Frame(int left, int top, int right, int bottom, COLORREF c)
{
    FillRect(left, top, right, top + 1, c);
    FillRect(left, bottom - 1, right, bottom, c);
    FillRect(left, top, left + 1, bottom, c);
    FillRect(right - 1, top, right, bottom, c);
}

// The first row sets the width. EXPECT is used because gtest's ASSERT macros need a void function;
// after a failure, missing or unknown letters leave their pixels at 0, which is black.
Picture PictureFromRows(const std::vector<std::string>& rows, const Palette& palette)
{
    Picture p;
    p.height = static_cast<int>(rows.size());
    p.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    p.pixels.assign(static_cast<size_t>(p.width) * p.height, 0);
    for (int y = 0; y < p.height; ++y) {
        EXPECT_EQ(static_cast<int>(rows[y].size()), p.width) << "row " << y << " has another length";
        for (int x = 0; x < p.width && x < static_cast<int>(rows[y].size()); ++x) {
            const auto it = palette.find(rows[y][x]);
            EXPECT_NE(it, palette.end()) << "letter '" << rows[y][x] << "' is not in the palette";
            if (it != palette.end())
                p.Set(x, y, it->second);
        }
    }
    return p;
}

// A failed ASSERT returns from this function only, so the calling test carries on unless it checks
// for fatal failures.
void MakeBitmap(CBitmap& bitmap, const Picture& picture)
{
    // CBitmap must not own a handle when CreateBitmap attaches a new one, so a reused object is
    // emptied first.
    if (bitmap.GetSafeHandle() != nullptr)
        bitmap.DeleteObject();
    ASSERT_TRUE(bitmap.CreateBitmap(picture.width, picture.height, 1, 32, nullptr));
    quillane::gdi::PixelAccess access;
    ASSERT_TRUE(quillane::gdi::AccessBitmapPixels(static_cast<HBITMAP>(bitmap.GetSafeHandle()), &access));
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const COLORREF c = picture.At(x, y);
            // COLORREF keeps red in the low byte, while the bitmap keeps blue there. RGB(0x12,
            // 0x34, 0x56) is 0x563412 as a COLORREF and is stored as 0x00123456.
            access.bits[static_cast<size_t>(y) * access.stride + x] = (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
                                                                      (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
                                                                      GetBValue(c);
        }
}

void MakeBitmap(CBitmap& bitmap, const std::vector<std::string>& rows, const Palette& palette)
{
    MakeBitmap(bitmap, PictureFromRows(rows, palette));
}

Picture ReadBitmap(HBITMAP hbm)
{
    Picture p;
    quillane::gdi::PixelAccess access;
    if (!quillane::gdi::AccessBitmapPixels(hbm, &access))
        return p;
    p.width = access.width;
    p.height = access.height;
    p.pixels.resize(static_cast<size_t>(p.width) * p.height);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const std::uint32_t v = access.bits[static_cast<size_t>(y) * access.stride + x];
            // The casts keep one channel each and drop the top byte, so bitmaps differing only in
            // that byte read back as equal.
            p.Set(x, y, RGB(static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v)));
        }
    return p;
}

namespace {

std::string Letters(const Picture& p, const Palette& palette)
{
    std::ostringstream out;
    for (int y = 0; y < p.height; ++y) {
        out << "    ";
        for (int x = 0; x < p.width; ++x) {
            // Stays '?' for a colour outside the palette; if letters share a colour, the first in
            // palette order is shown.
            char letter = '?';
            for (const auto& [ch, colour] : palette)
                if (colour == p.At(x, y)) {
                    letter = ch;
                    break;
                }
            out << letter;
        }
        out << '\n';
    }
    return out.str();
}

std::string Hex(COLORREF c)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%06X", static_cast<unsigned>(c));
    return buf;
}

} // namespace

::testing::AssertionResult SamePicture(const Picture& expected, const Picture& actual, const Palette& palette)
{
    // Must come first, since the loops below index both pictures with the expected size.
    if (expected.width != actual.width || expected.height != actual.height)
        return ::testing::AssertionFailure() << "size differs: expected " << expected.width << "x" << expected.height
                                             << ", found " << actual.width << "x" << actual.height;
    std::ostringstream diffs;
    int count = 0;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            if (expected.At(x, y) != actual.At(x, y)) {
                if (count < 12)
                    diffs << "  (" << x << ", " << y << "): expected " << Hex(expected.At(x, y)) << ", found "
                          << Hex(actual.At(x, y)) << '\n';
                // Counting continues past the listing limit, so 15 differences give 12 lines, the
                // true total and an ellipsis.
                ++count;
            }
    if (count == 0)
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << count << " pixel(s) differ (COLORREF values):\n" << diffs.str();
    if (count > 12)
        failure << "  ...\n";
    const bool small = expected.width <= 100 && expected.height <= 60;
    if (small && !palette.empty())
        failure << "expected:\n" << Letters(expected, palette) << "found:\n" << Letters(actual, palette);
    return failure;
}

} // namespace quillane::test
