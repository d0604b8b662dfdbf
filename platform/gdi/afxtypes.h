// CPoint, CSize and CRect: the framework's value classes over POINT, SIZE and
// RECT. Everything is inline.
#pragma once

#include "wingdi.h"
#include "wraparith.h"

// Gives the plain POINT, SIZE and RECT structs constructors, operators and member functions while
// adding no data, so the derived values pass straight to functions that take the base structs.
// Coordinate sums mostly go through the Wrap helpers instead of plain + and -, whose signed
// overflow is undefined in C++. Rectangle work is split: side-by-side arithmetic is done here,
// while tests, copying, moving, intersection and union are handed to the global functions of the
// same names. Points and sizes convert into each other implicitly, so the overload chosen decides
// the kind of result.
class CSize;
class CRect;

// Holds nothing beyond the POINT base, so slicing a CPoint down to POINT loses no data.
class CPoint : public POINT
{
public:
    CPoint() noexcept
        : POINT{0, 0}
    {}
    CPoint(int initX, int initY) noexcept
        : POINT{initX, initY}
    {}
    CPoint(POINT initPt) noexcept
        : POINT(initPt)
    {} // NOLINT: implicit
    // Takes cx as x and cy as y. Being implicit, it lets a SIZE stand wherever a CPoint is
    // expected.
    CPoint(SIZE initSize) noexcept
        : POINT{initSize.cx, initSize.cy}
    {} // NOLINT: implicit
    // Packed coordinates: x in the low word, y in the high word (signed).
    CPoint(DWORD dwPoint) noexcept // NOLINT: implicit
        : POINT{static_cast<SHORT>(LOWORD(dwPoint)), static_cast<SHORT>(HIWORD(dwPoint))}
    {}

    // The other Offset overloads and the compound operators += and -= end up here, so this is the
    // one place that changes a point by a distance.
    void Offset(int xOffset, int yOffset) noexcept
    {
        x = quillane::gdi::WrapAdd(x, xOffset);
        y = quillane::gdi::WrapAdd(y, yOffset);
    }
    void Offset(POINT point) noexcept { Offset(point.x, point.y); }
    void Offset(SIZE size) noexcept { Offset(size.cx, size.cy); }
    void SetPoint(int X, int Y) noexcept
    {
        x = X;
        y = Y;
    }

    bool operator==(POINT point) const noexcept { return x == point.x && y == point.y; }
    // Written as the negation of ==, so the two cannot disagree when the comparison changes.
    bool operator!=(POINT point) const noexcept { return !(*this == point); }
    // Exact matches, so that comparing two of a kind is not ambiguous with
    // the reversed forms C++20 also considers.
    bool operator==(const CPoint& point) const noexcept { return x == point.x && y == point.y; }
    bool operator!=(const CPoint& point) const noexcept { return !(*this == point); }
    void operator+=(SIZE size) noexcept { Offset(size); }
    // Subtracts by negating both parts and offsetting: (5,5) -= (2,3) becomes Offset(-2,-3) and
    // leaves (3,2).
    void operator-=(SIZE size) noexcept { Offset(quillane::gdi::WrapNeg(size.cx), quillane::gdi::WrapNeg(size.cy)); }
    void operator+=(POINT point) noexcept { Offset(point); }
    void operator-=(POINT point) noexcept { Offset(quillane::gdi::WrapNeg(point.x), quillane::gdi::WrapNeg(point.y)); }

    // A point moved by a size is still a point; the operand is left unchanged and a new value is
    // returned.
    CPoint operator+(SIZE size) const noexcept
    {
        return CPoint(quillane::gdi::WrapAdd(x, size.cx), quillane::gdi::WrapAdd(y, size.cy));
    }
    CPoint operator-(SIZE size) const noexcept
    {
        return CPoint(quillane::gdi::WrapSub(x, size.cx), quillane::gdi::WrapSub(y, size.cy));
    }
    CPoint operator-() const noexcept { return CPoint(quillane::gdi::WrapNeg(x), quillane::gdi::WrapNeg(y)); }
    CPoint operator+(POINT point) const noexcept
    {
        return CPoint(quillane::gdi::WrapAdd(x, point.x), quillane::gdi::WrapAdd(y, point.y));
    }
    // Only declared here, because CSize is still an incomplete type at this point; the body
    // follows once CSize is defined. Unlike the operator taking a SIZE, it gives a distance, not a
    // point.
    inline CSize operator-(POINT point) const noexcept;
};

// Like CPoint, adds no data to its base. Negative extents are accepted and kept as they are.
class CSize : public SIZE
{
public:
    CSize() noexcept
        : SIZE{0, 0}
    {}
    CSize(int initCX, int initCY) noexcept
        : SIZE{initCX, initCY}
    {}
    CSize(SIZE initSize) noexcept
        : SIZE(initSize)
    {} // NOLINT: implicit
    CSize(POINT initPt) noexcept
        : SIZE{initPt.x, initPt.y}
    {}                           // NOLINT: implicit
    // Unpacks cx from the low word and cy from the high word. The casts to SHORT keep the sign:
    // 0xFFFF0005 gives cx 5 and cy -1, not 65535.
    CSize(DWORD dwSize) noexcept // NOLINT: implicit
        : SIZE{static_cast<SHORT>(LOWORD(dwSize)), static_cast<SHORT>(HIWORD(dwSize))}
    {}

    bool operator==(SIZE size) const noexcept { return cx == size.cx && cy == size.cy; }
    bool operator!=(SIZE size) const noexcept { return !(*this == size); }
    bool operator==(const CSize& size) const noexcept { return cx == size.cx && cy == size.cy; }
    bool operator!=(const CSize& size) const noexcept { return !(*this == size); }
    void operator+=(SIZE size) noexcept
    {
        cx = quillane::gdi::WrapAdd(cx, size.cx);
        cy = quillane::gdi::WrapAdd(cy, size.cy);
    }
    void operator-=(SIZE size) noexcept
    {
        cx = quillane::gdi::WrapSub(cx, size.cx);
        cy = quillane::gdi::WrapSub(cy, size.cy);
    }
    void SetSize(int CX, int CY) noexcept
    {
        cx = CX;
        cy = CY;
    }

    CSize operator+(SIZE size) const noexcept
    {
        return CSize(quillane::gdi::WrapAdd(cx, size.cx), quillane::gdi::WrapAdd(cy, size.cy));
    }
    CSize operator-(SIZE size) const noexcept
    {
        return CSize(quillane::gdi::WrapSub(cx, size.cx), quillane::gdi::WrapSub(cy, size.cy));
    }
    CSize operator-() const noexcept { return CSize(quillane::gdi::WrapNeg(cx), quillane::gdi::WrapNeg(cy)); }
    // Combining a size with a POINT gives a CPoint, whereas combining it with a SIZE gives a
    // CSize.
    CPoint operator+(POINT point) const noexcept
    {
        return CPoint(quillane::gdi::WrapAdd(cx, point.x), quillane::gdi::WrapAdd(cy, point.y));
    }
    // The order of operands matters: this is the size minus the point, so (10,10) - (3,4) gives
    // the point (7,6).
    CPoint operator-(POINT point) const noexcept
    {
        return CPoint(quillane::gdi::WrapSub(cx, point.x), quillane::gdi::WrapSub(cy, point.y));
    }
};

// The distance from the argument to this point: (10,7) - (4,2) gives the size (6,5). Must stay
// below the definition of CSize, which it returns by value.
inline CSize CPoint::operator-(POINT point) const noexcept
{
    return CSize(quillane::gdi::WrapSub(x, point.x), quillane::gdi::WrapSub(y, point.y));
}

// Stores the four sides as given: the constructors do not reorder them, so a reversed rectangle
// stays reversed until NormalizeRect is called.
class CRect : public RECT
{
public:
    CRect() noexcept
        : RECT{0, 0, 0, 0}
    {}
    CRect(int l, int t, int r, int b) noexcept
        : RECT{l, t, r, b}
    {}
    CRect(const RECT& srcRect) noexcept
        : RECT(srcRect)
    {} // NOLINT: implicit
    // The pointer must not be null, as it is dereferenced without a test.
    CRect(LPCRECT lpSrcRect) noexcept
        : RECT(*lpSrcRect)
    {} // NOLINT: implicit
    // Turns a corner and an extent into sides: point (10,20) with size (30,5) gives {10,20,40,25}.
    CRect(POINT point, SIZE size) noexcept
        : RECT{point.x, point.y, quillane::gdi::WrapAdd(point.x, size.cx), quillane::gdi::WrapAdd(point.y, size.cy)}
    {}
    CRect(POINT topLeft, POINT bottomRight) noexcept
        : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}
    {}

    // Negative when the sides are reversed: left 10 and right 4 give -6. Call NormalizeRect first
    // where a true extent is needed.
    int Width() const noexcept { return quillane::gdi::WrapSub(right, left); }
    int Height() const noexcept { return quillane::gdi::WrapSub(bottom, top); }
    CSize Size() const noexcept { return CSize(Width(), Height()); }
    CPoint TopLeft() const noexcept { return CPoint(left, top); }
    CPoint BottomRight() const noexcept { return CPoint(right, bottom); }
    // The division truncates toward zero, so odd sums lean toward the origin: sides 1 and 4 give
    // 2, while sides -3 and 0 give -1.
    CPoint CenterPoint() const noexcept
    {
        return CPoint(quillane::gdi::WrapAdd(left, right) / 2, quillane::gdi::WrapAdd(top, bottom) / 2);
    }

    // These conversions let a CRect be passed directly where a RECT pointer is wanted. The pointer
    // refers to this object, so it is valid only as long as the object lives.
    operator LPRECT() noexcept { return this; }
    operator LPCRECT() const noexcept { return this; }

    BOOL IsRectEmpty() const noexcept { return ::IsRectEmpty(this); }
    // Stricter than being empty: all four sides must be zero, so {5,5,5,5} has no area but is not
    // null.
    BOOL IsRectNull() const noexcept { return (left == 0 && right == 0 && top == 0 && bottom == 0) ? TRUE : FALSE; }
    BOOL PtInRect(POINT point) const noexcept { return ::PtInRect(this, point); }

    void SetRect(int x1, int y1, int x2, int y2) noexcept { ::SetRect(this, x1, y1, x2, y2); }
    void SetRect(POINT topLeft, POINT bottomRight) noexcept
    {
        ::SetRect(this, topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    }
    void SetRectEmpty() noexcept { ::SetRectEmpty(this); }
    void CopyRect(LPCRECT lpSrcRect) noexcept { ::CopyRect(this, lpSrcRect); }
    BOOL EqualRect(LPCRECT lpRect) const noexcept { return ::EqualRect(this, lpRect); }

    void InflateRect(int x, int y) noexcept { ::InflateRect(this, x, y); }
    void InflateRect(SIZE size) noexcept { ::InflateRect(this, size.cx, size.cy); }
    // The argument is not treated as an area: its four members are separate amounts for the four
    // sides.
    void InflateRect(LPCRECT lpRect) noexcept { InflateRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    // Positive amounts move each side outward, hence the subtraction for left and top. Inflating
    // {10,10,20,20} by 1, 2, 3, 4 gives {9,8,23,24}.
    void InflateRect(int l, int t, int r, int b) noexcept
    {
        left = quillane::gdi::WrapSub(left, l);
        top = quillane::gdi::WrapSub(top, t);
        right = quillane::gdi::WrapAdd(right, r);
        bottom = quillane::gdi::WrapAdd(bottom, b);
    }
    // Deflating is inflating by the negated amounts.
    void DeflateRect(int x, int y) noexcept
    {
        ::InflateRect(this, quillane::gdi::WrapNeg(x), quillane::gdi::WrapNeg(y));
    }
    void DeflateRect(SIZE size) noexcept { DeflateRect(size.cx, size.cy); }
    void DeflateRect(LPCRECT lpRect) noexcept { DeflateRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    // Negates each amount and reuses the four-sided InflateRect, so positive amounts move the
    // sides inward.
    void DeflateRect(int l, int t, int r, int b) noexcept
    {
        InflateRect(quillane::gdi::WrapNeg(l), quillane::gdi::WrapNeg(t), quillane::gdi::WrapNeg(r),
                    quillane::gdi::WrapNeg(b));
    }

    void OffsetRect(int x, int y) noexcept { ::OffsetRect(this, x, y); }
    void OffsetRect(POINT point) noexcept { ::OffsetRect(this, point.x, point.y); }
    void OffsetRect(SIZE size) noexcept { ::OffsetRect(this, size.cx, size.cy); }
    // Moves the top left corner to (x,y) and keeps the extent.
    void MoveToXY(int x, int y) noexcept
    {
        // The far sides must be computed while left and top still hold their old values; set
        // first, those would make both shifts zero and change the extent. Moving {10,10,30,20} to
        // (0,5) gives right 30 - 10 = 20 and bottom 20 - 5 = 15.
        right = quillane::gdi::WrapAdd(right, quillane::gdi::WrapSub(x, left));
        bottom = quillane::gdi::WrapAdd(bottom, quillane::gdi::WrapSub(y, top));
        left = x;
        top = y;
    }
    void MoveToXY(POINT point) noexcept { MoveToXY(point.x, point.y); }

    // Swaps left/right and top/bottom where they are reversed.
    void NormalizeRect() noexcept
    {
        // The two axes are handled separately: {30,5,10,9} becomes {10,5,30,9}, with top and
        // bottom untouched.
        if (left > right) {
            LONG t = left;
            left = right;
            right = t;
        }
        if (top > bottom) {
            LONG t = top;
            top = bottom;
            bottom = t;
        }
    }

    BOOL IntersectRect(LPCRECT lpRect1, LPCRECT lpRect2) noexcept { return ::IntersectRect(this, lpRect1, lpRect2); }
    BOOL UnionRect(LPCRECT lpRect1, LPCRECT lpRect2) noexcept { return ::UnionRect(this, lpRect1, lpRect2); }

    CRect& operator=(const RECT& srcRect) noexcept
    {
        ::CopyRect(this, &srcRect);
        return *this;
    }
    bool operator==(const RECT& rect) const noexcept { return ::EqualRect(this, &rect) != FALSE; }
    bool operator!=(const RECT& rect) const noexcept { return !(*this == rect); }
    // The cast selects the overload taking a RECT; without it this operator would call itself
    // without end.
    bool operator==(const CRect& rect) const noexcept { return *this == static_cast<const RECT&>(rect); }
    bool operator!=(const CRect& rect) const noexcept { return !(*this == rect); }
    void operator+=(POINT point) noexcept { OffsetRect(point); }
    void operator+=(SIZE size) noexcept { OffsetRect(size); }
    // With a rectangle pointer += grows the sides, whereas with a point or a size it moves the
    // rectangle.
    void operator+=(LPCRECT lpRect) noexcept { InflateRect(lpRect); }
    void operator-=(POINT point) noexcept { OffsetRect(-point.x, -point.y); }
    void operator-=(SIZE size) noexcept { OffsetRect(-size.cx, -size.cy); }
    void operator-=(LPCRECT lpRect) noexcept { DeflateRect(lpRect); }
    // This object is both source and destination, so ::IntersectRect has to tolerate that overlap.
    void operator&=(const RECT& rect) noexcept { ::IntersectRect(this, this, &rect); }
    void operator|=(const RECT& rect) noexcept { ::UnionRect(this, this, &rect); }

    // Moves a copy, so the original rectangle keeps its place.
    CRect operator+(POINT pt) const noexcept
    {
        CRect r(*this);
        r.OffsetRect(pt);
        return r;
    }
    CRect operator-(POINT pt) const noexcept
    {
        CRect r(*this);
        r.OffsetRect(-pt.x, -pt.y);
        return r;
    }
    CRect operator+(SIZE size) const noexcept
    {
        CRect r(*this);
        r.OffsetRect(size);
        return r;
    }
    CRect operator-(SIZE size) const noexcept
    {
        CRect r(*this);
        r.OffsetRect(-size.cx, -size.cy);
        return r;
    }
    // The BOOL result is dropped; a caller that must detect the lack of any overlap tests the
    // returned rectangle with IsRectEmpty.
    CRect operator&(const RECT& rect2) const noexcept
    {
        CRect r;
        ::IntersectRect(&r, this, &rect2);
        return r;
    }
    CRect operator|(const RECT& rect2) const noexcept
    {
        CRect r;
        ::UnionRect(&r, this, &rect2);
        return r;
    }
};
