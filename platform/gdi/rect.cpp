// Rectangle helpers. Rectangles exclude their right and bottom edges; one
// whose right is not beyond its left, or bottom not below its top, is empty.
#include "wingdi.h"
#include "wraparith.h"

using quillane::gdi::WrapAdd;
using quillane::gdi::WrapSub;

BOOL IsRectEmpty(const RECT* lprc)
{
    // A null pointer counts as an empty rectangle. It is tested first so that the edges are not
    // read through it.
    return (!lprc || lprc->right <= lprc->left || lprc->bottom <= lprc->top) ? TRUE : FALSE;
}

BOOL IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2)
{
    if (!lprcDst || !lprcSrc1 || !lprcSrc2)
        return FALSE;
    // The larger left and top and the smaller right and bottom bound the overlap: 0..10 and 6..20
    // give 6..10, while 0..5 and 8..9 give 8..5, which IsRectEmpty reports as empty. Working in a
    // local lets lprcDst be one of the sources.
    const RECT r{lprcSrc1->left > lprcSrc2->left ? lprcSrc1->left : lprcSrc2->left,
                 lprcSrc1->top > lprcSrc2->top ? lprcSrc1->top : lprcSrc2->top,
                 lprcSrc1->right < lprcSrc2->right ? lprcSrc1->right : lprcSrc2->right,
                 lprcSrc1->bottom < lprcSrc2->bottom ? lprcSrc1->bottom : lprcSrc2->bottom};
    if (IsRectEmpty(&r)) {
        *lprcDst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *lprcDst = r;
    return TRUE;
}

// Gives the smallest rectangle around both sources, including a gap between them: columns 0..5 and
// 8..10 give 0..10. An empty source is left out, since its coordinates would otherwise stretch the
// result.
BOOL UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2)
{
    if (!lprcDst || !lprcSrc1 || !lprcSrc2)
        return FALSE;
    const bool e1 = IsRectEmpty(lprcSrc1), e2 = IsRectEmpty(lprcSrc2);
    if (e1 && e2) {
        *lprcDst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    if (e1) {
        *lprcDst = *lprcSrc2;
        return TRUE;
    }
    if (e2) {
        *lprcDst = *lprcSrc1;
        return TRUE;
    }
    *lprcDst = RECT{lprcSrc1->left < lprcSrc2->left ? lprcSrc1->left : lprcSrc2->left,
                    lprcSrc1->top < lprcSrc2->top ? lprcSrc1->top : lprcSrc2->top,
                    lprcSrc1->right > lprcSrc2->right ? lprcSrc1->right : lprcSrc2->right,
                    lprcSrc1->bottom > lprcSrc2->bottom ? lprcSrc1->bottom : lprcSrc2->bottom};
    return TRUE;
}

BOOL CopyRect(LPRECT lprcDst, const RECT* lprcSrc)
{
    if (!lprcDst || !lprcSrc)
        return FALSE;
    *lprcDst = *lprcSrc;
    return TRUE;
}

BOOL SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom)
{
    if (!lprc)
        return FALSE;
    *lprc = RECT{xLeft, yTop, xRight, yBottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT lprc)
{
    if (!lprc)
        return FALSE;
    *lprc = RECT{0, 0, 0, 0};
    return TRUE;
}

// Moves the edges outward on both sides, so columns 10..20 with dx = 3 become 7..23. Negative
// amounts shrink the rectangle and can leave it empty.
BOOL InflateRect(LPRECT lprc, int dx, int dy)
{
    if (!lprc)
        return FALSE;
    lprc->left = WrapSub(lprc->left, dx);
    lprc->right = WrapAdd(lprc->right, dx);
    lprc->top = WrapSub(lprc->top, dy);
    lprc->bottom = WrapAdd(lprc->bottom, dy);
    return TRUE;
}

BOOL OffsetRect(LPRECT lprc, int dx, int dy)
{
    if (!lprc)
        return FALSE;
    lprc->left = WrapAdd(lprc->left, dx);
    lprc->right = WrapAdd(lprc->right, dx);
    lprc->top = WrapAdd(lprc->top, dy);
    lprc->bottom = WrapAdd(lprc->bottom, dy);
    return TRUE;
}

BOOL PtInRect(const RECT* lprc, POINT pt)
{
    if (!lprc)
        return FALSE;
    // For columns 0..10, x = 9 is inside and x = 10 is not, so a point on the edge shared by two
    // adjoining rectangles belongs to just one of them.
    return (pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom) ? TRUE : FALSE;
}

BOOL EqualRect(const RECT* lprc1, const RECT* lprc2)
{
    if (!lprc1 || !lprc2)
        return FALSE;
    // Compares coordinates, not areas: two empty rectangles with different edges are unequal.
    return (lprc1->left == lprc2->left && lprc1->top == lprc2->top && lprc1->right == lprc2->right &&
            lprc1->bottom == lprc2->bottom)
               ? TRUE
               : FALSE;
}
