// Pictures for every test program: hand-made pictures written as rows of
// letters, the one reader that turns a bitmap back into colours, and the one
// comparison that reports a difference readably (the differing pixels, then
// both pictures as letters side by side). Plain raster platform only, so the
// platform's own tests, which run without a window system, use it too.
#pragma once

#include "afxgdi.h"
#include "gdiplatform.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

// Readable values in test failures.
inline void PrintTo(const POINT& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}
inline void PrintTo(const CPoint& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}
inline void PrintTo(const SIZE& s, std::ostream* os)
{
    *os << s.cx << " x " << s.cy;
}
inline void PrintTo(const CSize& s, std::ostream* os)
{
    *os << s.cx << " x " << s.cy;
}
inline void PrintTo(const RECT& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}
inline void PrintTo(const CRect& r, std::ostream* os)
{
    PrintTo(static_cast<const RECT&>(r), os);
}

namespace quillane::test {

// A picture written by hand: one string a row, top row first, one letter a
// pixel; every row has the same length.
using Rows = std::vector<std::string>;

// What each letter of a hand-made picture stands for, e.g.
// {{'M', RGB(255, 0, 255)}, {'R', RGB(255, 0, 0)}}. Distinct letters name
// distinct colours, so a colour reads back as one letter ('?' when none).
using Palette = std::map<char, COLORREF>;

// The colours the control's tests draw with, and their letters. The key
// colour is magenta; '.' is the grey background most tests paint on.
constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kCyan = RGB(0, 255, 255);
constexpr COLORREF kOrange = RGB(255, 128, 0);
constexpr COLORREF kDarkRed = RGB(128, 0, 0);
// The one legend of every test program's hand-made pictures.
inline const Palette kPal = {{'.', kGrey},  {'M', kKey},    {'R', kRed},  {'G', kGreen},  {'B', kBlue},   {'W', kWhite},
                             {'K', kBlack}, {'Y', kYellow}, {'C', kCyan}, {'o', kOrange}, {'d', kDarkRed}};

// A picture as colours: width x height COLORREF values, rows top first.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels; // rows top first

    Picture() = default;
    Picture(int w, int h, COLORREF fill)
        : width(w)
        , height(h)
        , pixels(static_cast<size_t>(w) * h, fill)
    {}

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    void Set(int x, int y, COLORREF c) { pixels[static_cast<size_t>(y) * width + x] = c; }
    // Fills the part of [left, right) x [top, bottom) that lies inside the picture.
    void FillRect(int left, int top, int right, int bottom, COLORREF c);
    // Draws src with its top-left corner at (x, y), leaving out its pixels of
    // colour key when withKey is true; parts outside the picture are cut off.
    void Draw(const Picture& src, int x, int y, bool withKey = false, COLORREF key = 0);
    // A 1-pixel frame around [left, right) x [top, bottom).
    void Frame(int left, int top, int right, int bottom, COLORREF c);
};

// Rows of letters to a picture; a letter outside the palette fails the test.
Picture PictureFromRows(const Rows& rows, const Palette& palette);
// A picture as rows of letters, '?' for a colour the palette has no letter for.
Rows LettersOf(const Picture& picture, const Palette& palette);

// The pixels of a bitmap, any depth (a monochrome one reads black and
// white); an empty picture when the handle is no bitmap.
Picture ReadBitmap(HBITMAP hbm);
// One pixel of a colour bitmap without copying the rest; CLR_INVALID
// outside the bitmap or for anything but a colour bitmap.
COLORREF BitmapPixel(HBITMAP hbm, int x, int y);

// The description of device-independent bits of w x h pixels, bpp bits
// each, uncompressed: rows bottom first, or top first when h is negative.
BITMAPINFO DibInfo(int w, int h, int bpp);

// Writes the picture into a colour bitmap of its size; false (and the test
// fails) for any other bitmap.
bool WriteBitmap(HBITMAP hbm, const Picture& picture);
// A 32-bit colour bitmap holding the picture (no recorded dimension).
void MakeBitmap(CBitmap& bitmap, const Picture& picture);
void MakeBitmap(CBitmap& bitmap, const Rows& rows, const Palette& palette);

// Whole-picture comparison. On failure it lists the first differing pixels
// with their colours and, for pictures small enough to read and a palette to
// spell them with, shows both pictures as letters side by side.
::testing::AssertionResult SamePicture(const Picture& expected, const Picture& actual, const Palette& palette = {});
// The same report for pictures already spelled in letters.
::testing::AssertionResult SamePicture(const Rows& expected, const Rows& found);

// A colour as text, 0x00BBGGRR as COLORREF holds it.
std::string Hex(COLORREF c);

// The screen's context, lent for the lifetime of the object: a reference
// context whose compatible bitmaps are colour bitmaps.
class ScreenDC : public CDC
{
public:
    ScreenDC() { Attach(::GetDC(nullptr)); }
    ~ScreenDC() override { ::ReleaseDC(nullptr, Detach()); }
};

// Live GDI objects of every kind; compare before and after.
inline int LiveObjects()
{
    return quillane::gdi::GetObjectCounts().Total();
}

} // namespace quillane::test
