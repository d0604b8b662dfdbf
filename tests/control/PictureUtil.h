// Small hand-made pictures for the control's tests: build bitmaps from rows
// of letters, read bitmaps and windows back, and compare whole pictures with
// a readable diff.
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

// One letter per colour, e.g. {{'K', RGB(255, 0, 255)}, {'R', RGB(255, 0, 0)}}.
using Palette = std::map<char, COLORREF>;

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

// Rows of letters to a picture; every row must have the same length.
Picture PictureFromRows(const std::vector<std::string>& rows, const Palette& palette);

// A 32-bit colour bitmap holding the picture (no recorded dimension).
void MakeBitmap(CBitmap& bitmap, const Picture& picture);
void MakeBitmap(CBitmap& bitmap, const std::vector<std::string>& rows, const Palette& palette);

// The pixels of a colour bitmap; an empty picture when it cannot be read.
Picture ReadBitmap(HBITMAP hbm);

// Whole-picture comparison. On failure it shows both pictures as letters
// (from the palette, '?' for other colours) and lists the first differing
// pixels with their colours.
::testing::AssertionResult SamePicture(const Picture& expected, const Picture& actual, const Palette& palette = {});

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
