// WideRect: the one rectangle type of the control for arithmetic that must
// not wrap. A layer's place and recorded size are each 32-bit, but their sum,
// a difference of two places or a place moved by a drag need not fit in an
// int; the raster platform wraps such sums (wraparith.h) as the platform we
// stand in for does, which for the control's own decisions (what a draw
// reaches, what overlaps, what a drag repaints) would be wrong. A WideRect
// holds [left, right) x [top, bottom) in 64 bits, so any sum or difference
// of 32-bit values is exact; it is cut back to the int range only where a
// RECT is handed on.
#pragma once

#include "wintypes.h"

#include <algorithm>
#include <climits>

namespace quillane::control {

struct WideRect
{
    long long left = 0;
    long long top = 0;
    long long right = 0;
    long long bottom = 0;

    // The rectangle of rc, as it stands.
    static WideRect Of(const RECT& rc) { return WideRect{rc.left, rc.top, rc.right, rc.bottom}; }

    // From pt to pt + size, each pair of edges put in order (NormalizeRect).
    static WideRect At(POINT pt, SIZE size)
    {
        const long long x2 = static_cast<long long>(pt.x) + size.cx;
        const long long y2 = static_cast<long long>(pt.y) + size.cy;
        return WideRect{std::min<long long>(pt.x, x2), std::min<long long>(pt.y, y2), std::max<long long>(pt.x, x2),
                        std::max<long long>(pt.y, y2)};
    }

    // True when it holds no pixel.
    bool Empty() const { return left >= right || top >= bottom; }

    // The pixels in both; empty when they share none (edges then as they fall).
    WideRect Intersect(const WideRect& other) const
    {
        return WideRect{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                        std::min(bottom, other.bottom)};
    }

    // The box around both.
    WideRect Union(const WideRect& other) const
    {
        return WideRect{std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                        std::max(bottom, other.bottom)};
    }

    // True when the two share at least one pixel: rectangles that only touch
    // along an edge do not.
    bool Overlaps(const WideRect& other) const { return !Intersect(other).Empty(); }

    // The same rectangle moved by (dx, dy).
    WideRect Offset(long long dx, long long dy) const { return WideRect{left + dx, top + dy, right + dx, bottom + dy}; }

    // Each edge cut to the int range.
    WideRect CutToInt() const
    {
        auto cut = [](long long v) { return std::clamp<long long>(v, INT_MIN, INT_MAX); };
        return WideRect{cut(left), cut(top), cut(right), cut(bottom)};
    }

    // True when every edge lies in the int range.
    bool FitsInt() const { return CutToInt() == *this; }

    // The pixels inside limit, an empty rectangle when none is: the edges of
    // an intersection, right and bottom kept from falling before left and top.
    WideRect CutTo(const WideRect& limit) const
    {
        WideRect rc = Intersect(limit);
        rc.right = std::max(rc.left, rc.right);
        rc.bottom = std::max(rc.top, rc.bottom);
        return rc;
    }

    // As a RECT, each edge cut to the int range.
    RECT ToRect() const
    {
        const WideRect rc = CutToInt();
        return RECT{static_cast<LONG>(rc.left), static_cast<LONG>(rc.top), static_cast<LONG>(rc.right),
                    static_cast<LONG>(rc.bottom)};
    }

    bool operator==(const WideRect&) const = default;
};

} // namespace quillane::control
