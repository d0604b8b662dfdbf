// Helpers of the raster platform's tests: the letters their pictures are
// spelled in (read and compared by the shared picture helpers), bitmaps made
// from such pictures, and a fixture that checks the live GDI object counts
// return to where they began.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Picture.h"
#include "gdiplatform.h"
#include "wingdi.h"

namespace gditest {

using quillane::test::Rows;
using quillane::test::SamePicture;

// Letters of colour pictures:
//   K black, W white, R red, G green, B blue, Y yellow, M magenta, C cyan,
//   g grey (128,128,128), o orange (255,128,0), d dark red (128,0,0).
// Monochrome pictures use '0' and '1'. A colour outside the legend reads '?'.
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

// Checks that every test leaves the object counts as it found them.
class GdiTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

private:
    quillane::gdi::ObjectCounts before_{};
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
