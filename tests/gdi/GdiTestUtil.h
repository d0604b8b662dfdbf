// Helpers of the raster platform's tests: the letters their pictures are
// spelled in (read and compared by the shared picture helpers), bitmaps made
// from such pictures, and a fixture that checks the live GDI object counts
// return to where they began.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ObjectCounts.h"
#include "Picture.h"
#include "gdiplatform.h"
#include "wingdi.h"

namespace gditest {

using quillane::test::DibInfo;
using quillane::test::Rows;
using quillane::test::SamePicture;

// Letters of colour pictures: the shared legend (quillane::test::kPal), '.'
// grey (128, 128, 128). Monochrome pictures use '0' and '1'. A colour outside
// the legend reads '?'.
COLORREF ColourOf(char c);
char LetterOf(COLORREF c);

// A new 32-bit colour bitmap holding the picture.
HBITMAP MakeColour(const Rows& rows);
// A new monochrome bitmap holding a picture of '0' and '1'.
HBITMAP MakeMono(const Rows& rows);
// A picture of w x h pixels all of letter c.
Rows Filled(int w, int h, char c);

// The bitmap's pixels as letters (colour) or '0'/'1' (monochrome).
Rows Read(HBITMAP hbm);
// The pixels of the bitmap selected into a context, read with GetPixel.
Rows ReadDC(HDC hdc);

// Pictures of raw pixels, for the key runs of pixelrows.h.
//
// A picture of w x h pixels, rows `stride` apart, over storage that the
// caller keeps (stride * h pixels at least).
quillane::gdi::PixelAccess PixelsOver(std::vector<std::uint32_t>& storage, int w, int h, int stride);
// n pixels in runs of random length, from 1 to a few key words long; each
// run is the key with a chance of keyPercent in 100, else other colours. A
// quarter of a key run's pixels differ from the key in the fourth byte
// alone, and the other colours include two a bit away from the key and one
// with a fourth byte. The same for the same arguments.
std::vector<std::uint32_t> KeyedPixels(std::size_t n, std::uint32_t key, int keyPercent, unsigned seed);
// Each maximal run of pixels p with (p & mask) != key, found a pixel at a
// time, as the rectangle [left, right) x [y, y + 1): rows top first, runs left
// to right.
std::vector<RECT> PixelByPixelRuns(const quillane::gdi::PixelAccess& pixels, std::uint32_t key, std::uint32_t mask);

// The ways of telling key pixels that the key runs are checked with.
struct KeyRule
{
    const char* name;
    std::uint32_t key;
    std::uint32_t mask;
};
extern const std::vector<KeyRule> kKeyRules;

// Checks that every test leaves the object counts as it found them.
class GdiTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

private:
    quillane::test::GdiCounts counts_;
};

// A memory context holding a bitmap for the length of a test; selects the
// previous bitmap back and deletes the context when destroyed (the bitmap is
// the caller's).
class Selected
{
public:
    explicit Selected(HBITMAP bm);
    ~Selected();
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;
    HDC dc() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ old_;
};

} // namespace gditest

#define EXPECT_PICTURE(expected, found) EXPECT_TRUE(::gditest::SamePicture((expected), (found)))
