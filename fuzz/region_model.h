// A naive model of regions: the set of pixels it covers inside a fixed
// window, one bit a pixel, with every shape decided pixel by pixel from the
// rules the raster API states (rectangles exclude their right and bottom
// edges; shapes cover the pixels whose centres lie inside them).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "wintypes.h"

namespace quillane::fuzz {

// The window: pixels [kLo, kHi) each way. Everything the region fuzzer builds
// stays inside it.
constexpr int kLo = -16;
constexpr int kHi = 80;
constexpr int kSide = kHi - kLo;

class PixelSet
{
public:
    static bool InWindow(long long x, long long y) { return x >= kLo && x < kHi && y >= kLo && y < kHi; }

    bool Has(long long x, long long y) const { return InWindow(x, y) && ((Row(y) >> Bit(x)) & 1) != 0; }
    void Set(int x, int y, bool v)
    {
        if (v)
            Row(y) |= One() << Bit(x);
        else
            Row(y) &= ~(One() << Bit(x));
    }
    bool Empty() const
    {
        for (const Bits& r : rows_)
            if (r)
                return false;
        return true;
    }
    bool operator==(const PixelSet& o) const { return rows_ == o.rows_; }

    // [l, r) x [t, b) after putting the corners in order.
    static PixelSet Rect(int x1, int y1, int x2, int y2)
    {
        PixelSet s;
        const int l = std::max(std::min(x1, x2), kLo), r = std::min(std::max(x1, x2), kHi);
        if (l >= r)
            return s;
        const Bits mask = Span(l, r);
        for (int y = std::max(std::min(y1, y2), kLo); y < std::min(std::max(y1, y2), kHi); ++y)
            s.Row(y) = mask;
        return s;
    }

    // The ellipse inscribed in the box: pixel centre (x + 1/2, y + 1/2) inside
    // or on the ellipse with centre ((l + r) / 2, (t + b) / 2) and half-axes
    // W / 2, H / 2. Doubling every coordinate keeps it in integers:
    //   (2x + 1 - l - r)^2 / W^2 + (2y + 1 - t - b)^2 / H^2 <= 1.
    static PixelSet Ellipse(int x1, int y1, int x2, int y2)
    {
        PixelSet s;
        const long long l = std::min(x1, x2), r = std::max(x1, x2);
        const long long t = std::min(y1, y2), b = std::max(y1, y2);
        const long long W = r - l, H = b - t;
        if (W == 0 || H == 0)
            return s;
        // Only pixels inside the box can pass (their centres must be).
        for (int y = static_cast<int>(std::max<long long>(t, kLo)); y < std::min<long long>(b, kHi); ++y)
            for (int x = static_cast<int>(std::max<long long>(l, kLo)); x < std::min<long long>(r, kHi); ++x) {
                const long long u = 2LL * x + 1 - l - r, v = 2LL * y + 1 - t - b;
                if (u * u * H * H + v * v * W * W <= W * W * H * H)
                    s.Set(x, y, true);
            }
        return s;
    }

    // A polygon (closed by its last edge). A pixel is inside when its centre is,
    // by the even-odd rule (ALTERNATE) or a non-zero winding number (WINDING),
    // counted along a ray from the centre to the left. A centre lying exactly on
    // an edge counts as right of that edge: two polygons that share an edge
    // never both cover a pixel on it.
    static PixelSet Polygon(const std::vector<POINT>& pts, int mode)
    {
        PixelSet s;
        const std::size_t n = pts.size();
        // Only centres inside the vertices' bounding box can be inside.
        long long x0 = kHi, x1 = kLo, y0 = kHi, y1 = kLo;
        for (const POINT& p : pts) {
            x0 = std::min<long long>(x0, p.x);
            x1 = std::max<long long>(x1, p.x);
            y0 = std::min<long long>(y0, p.y);
            y1 = std::max<long long>(y1, p.y);
        }
        for (int y = static_cast<int>(std::max<long long>(y0, kLo)); y < std::min<long long>(y1, kHi); ++y)
            for (int x = static_cast<int>(std::max<long long>(x0, kLo)); x < std::min<long long>(x1, kHi); ++x) {
                // Doubled coordinates: the centre is (2x + 1, 2y + 1), vertices even.
                const long long cx = 2LL * x + 1, cy = 2LL * y + 1;
                int crossings = 0, winding = 0;
                for (std::size_t i = 0; i < n; ++i) {
                    const long long px = 2LL * pts[i].x, py = 2LL * pts[i].y;
                    const long long qx = 2LL * pts[(i + 1) % n].x, qy = 2LL * pts[(i + 1) % n].y;
                    if (py == qy)
                        continue;
                    if (cy < std::min(py, qy) || cy > std::max(py, qy))
                        continue; // never equal: cy is odd
                    // Crossing at xc = px + (cy - py) (qx - px) / (qy - py); is xc <= cx?
                    const long long num = px * (qy - py) + (cy - py) * (qx - px);
                    const long long den = qy - py;
                    const bool left = den > 0 ? num <= cx * den : num >= cx * den;
                    if (!left)
                        continue;
                    ++crossings;
                    winding += den > 0 ? 1 : -1;
                }
                const bool in = mode == WINDING ? winding != 0 : (crossings & 1) != 0;
                if (in)
                    s.Set(x, y, true);
            }
        return s;
    }

    static PixelSet Combine(const PixelSet& a, const PixelSet& b, int mode)
    {
        PixelSet s;
        for (std::size_t i = 0; i < a.rows_.size(); ++i) {
            const Bits p = a.rows_[i], q = b.rows_[i];
            switch (mode) {
            case RGN_AND:
                s.rows_[i] = p & q;
                break;
            case RGN_OR:
                s.rows_[i] = p | q;
                break;
            case RGN_XOR:
                s.rows_[i] = p ^ q;
                break;
            case RGN_DIFF:
                s.rows_[i] = p & ~q;
                break;
            default:
                s.rows_[i] = p;
                break; // RGN_COPY
            }
        }
        return s;
    }

    // Moved by (dx, dy); false when a pixel would leave the window.
    bool Shifted(int dx, int dy, PixelSet* out) const
    {
        PixelSet s;
        const Bits window = Span(kLo, kHi);
        for (int y = kLo; y < kHi; ++y) {
            const Bits row = Row(y);
            if (!row)
                continue;
            if (!InWindow(kLo, static_cast<long long>(y) + dy) || dx <= -kSide || dx >= kSide)
                return false;
            const Bits moved = dx >= 0 ? row << dx : row >> -dx;
            // Lost bits (shifted past either end) leave the window.
            if ((moved & window) != moved || (dx >= 0 ? moved >> dx : moved << -dx) != row)
                return false;
            s.Row(y + dy) = moved;
        }
        *out = s;
        return true;
    }

    // The smallest rectangle holding every pixel; (0, 0, 0, 0) when empty.
    RECT Box() const
    {
        RECT r{0, 0, 0, 0};
        bool any = false;
        for (int y = kLo; y < kHi; ++y) {
            if (!Row(y))
                continue;
            int first = kLo, last = kHi - 1;
            while (!Has(first, y))
                ++first;
            while (!Has(last, y))
                --last;
            if (!any)
                r = RECT{first, y, last + 1, y + 1};
            any = true;
            r.left = std::min<LONG>(r.left, first);
            r.right = std::max<LONG>(r.right, last + 1);
            r.bottom = y + 1;
        }
        return r;
    }

    // NULLREGION, SIMPLEREGION (exactly one rectangle) or COMPLEXREGION.
    int Type() const
    {
        if (Empty())
            return NULLREGION;
        const RECT b = Box();
        return *this == Rect(b.left, b.top, b.right, b.bottom) ? SIMPLEREGION : COMPLEXREGION;
    }

    // The canonical rectangles: each row cut into its maximal runs; touching
    // rows with the same runs make one band; bands top to bottom, runs left to
    // right.
    std::vector<RECT> Bands() const
    {
        std::vector<RECT> out;
        std::size_t bandStart = 0; // index in `out` of the open band's first rectangle
        for (int y = kLo; y < kHi; ++y) {
            if (!Row(y))
                continue;
            if (y > kLo && Row(y) == Row(y - 1)) {
                for (std::size_t i = bandStart; i < out.size(); ++i)
                    out[i].bottom = y + 1;
                continue;
            }
            bandStart = out.size();
            for (int x = kLo; x < kHi;) {
                if (!Has(x, y)) {
                    ++x;
                    continue;
                }
                const int s0 = x;
                while (x < kHi && Has(x, y))
                    ++x;
                out.push_back(RECT{s0, y, x, y + 1});
            }
        }
        return out;
    }

private:
    using Bits = unsigned __int128; // one row, bit x - kLo for pixel x
    static_assert(kSide <= 128, "a row fits one value");
    static constexpr Bits One() { return 1; }
    static int Bit(long long x) { return static_cast<int>(x - kLo); }
    // Bits of pixels [l, r), inside the window.
    static Bits Span(int l, int r)
    {
        const Bits upto = r - kLo >= 128 ? ~Bits{0} : (One() << (r - kLo)) - 1;
        return upto & ~((One() << (l - kLo)) - 1);
    }
    Bits& Row(long long y) { return rows_[static_cast<std::size_t>(y - kLo)]; }
    Bits Row(long long y) const { return rows_[static_cast<std::size_t>(y - kLo)]; }

    std::array<Bits, kSide> rows_{};
};

} // namespace quillane::fuzz
