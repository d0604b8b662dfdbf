// Fills, lines and shapes: rectangles, ellipses, polygons, FillRect,
// FillRgn, the opaque rectangle of ExtTextOut and the dotted focus
// rectangle.
#include <cmath>
#include <limits>

#include "gdi_internal.h"

namespace quillane::gdi::detail {

using i128 = __int128;

// ---------------------------------------------------------------------------
// Row spans shared with the regions
// ---------------------------------------------------------------------------
bool EllipseRowSpan(int l, int t, int r, int b, int y, int* x0, int* x1)
{
    const long long W = static_cast<long long>(r) - l;
    const long long H = static_cast<long long>(b) - t;
    // Sizes of 2^31 and more are outside what the exact test below can hold.
    if (W <= 0 || H <= 0 || W >= (1LL << 31) || H >= (1LL << 31))
        return false;
    if (y < t || y >= b)
        return false;
    // Pixel (x, y) is inside when its centre is:
    //   (2x+1-l-r)^2 H^2 + (2y+1-t-b)^2 W^2 <= W^2 H^2, all in integers.
    const long long v = 2LL * y + 1 - t - b;
    const i128 W2 = static_cast<i128>(W) * W, H2 = static_cast<i128>(H) * H;
    // Under the size limit W2 and H2 stay below 2^62 and their product below 2^124. For a 4 by 4
    // box at the origin and row 0, v is -3 and rhs is 16 * (16 - 9) = 112. Pixel 1 gives 16 and is
    // inside; pixel 0 gives 144 and is not.
    const i128 rhs = W2 * (H2 - static_cast<i128>(v) * v);
    if (rhs < 0)
        return false;
    const long long c = 1LL - l - r;
    auto inside = [&](long long x) {
        const i128 u = 2 * static_cast<i128>(x) + c;
        return u * u * H2 <= rhs;
    };
    // Floating point only supplies a first guess for both ends. Its rounding errors do not reach
    // the result, because the loops below settle each end with the exact integer test.
    const double cx = (static_cast<double>(l) + r) / 2.0;
    const double dv = static_cast<double>(v) / static_cast<double>(H);
    const double half = static_cast<double>(W) / 2.0 * std::sqrt(std::max(0.0, 1.0 - dv * dv));
    long long a = static_cast<long long>(std::ceil(cx - half - 0.5));
    long long z = static_cast<long long>(std::floor(cx + half - 0.5));
    a = std::clamp<long long>(a, l, static_cast<long long>(r) - 1);
    z = std::clamp<long long>(z, l, static_cast<long long>(r) - 1);
    // Each end moves outward while the next pixel is inside, then inward while its own is not. For
    // the 4 by 4 box the guess for row 0 is 1..2 and stands; it is returned as 1 and 3, the end
    // being exclusive.
    while (a > l && inside(a - 1))
        --a;
    while (a <= z && !inside(a))
        ++a;
    while (z < static_cast<long long>(r) - 1 && inside(z + 1))
        ++z;
    while (z >= a && !inside(z))
        --z;
    if (a > z)
        return false;
    *x0 = static_cast<int>(a);
    *x1 = static_cast<int>(z + 1);
    return true;
}

// bottom is exclusive: the centre of row y lies at y + 0.5, so the row at the largest y is already
// below the whole polygon. Without points both results are 0, an empty range.
void PolygonRowRange(const POINT* pts, int n, int* top, int* bottom)
{
    int lo = std::numeric_limits<int>::max(), hi = std::numeric_limits<int>::min();
    for (int i = 0; i < n; ++i) {
        lo = std::min(lo, static_cast<int>(pts[i].y));
        hi = std::max(hi, static_cast<int>(pts[i].y));
    }
    *top = n > 0 ? lo : 0;
    *bottom = n > 0 ? hi : 0;
}

namespace {

// Division truncates towards zero, which already is the ceiling of a negative quotient. Only a
// positive one with a remainder needs the extra step: 7 over 2 gives 4, -7 over 2 gives -3.
long long CeilDiv(i128 num, i128 den)
{ // den > 0
    i128 q = num / den;
    if (num % den != 0 && num > 0)
        ++q;
    return static_cast<long long>(q);
}

struct Crossing
{
    long long x; // first pixel whose centre lies right of the edge
    // +1 for an edge that runs towards larger y, -1 for one that runs back; their running sum is
    // the winding number.
    int dir;
};

} // namespace

// Collects where the closed outline crosses the centre line of row y and turns the crossings into
// sorted spans. It appends to out, so callers that reuse a buffer clear it first. A closed outline
// crosses each row an even number of times with directions that cancel, so a span once started is
// also ended.
void PolygonRowSpans(const POINT* pts, int n, int mode, int y, std::vector<Span>* out)
{
    // Kept per thread so that its capacity is reused from row to row.
    thread_local std::vector<Crossing> xs;
    xs.clear();
    for (int i = 0; i < n; ++i) {
        const POINT& p = pts[i];
        const POINT& q = pts[(i + 1) % n];
        // A horizontal edge never meets a centre line, and leaving it out keeps the divisor below
        // above zero.
        if (p.y == q.y)
            continue;
        const POINT& a = p.y < q.y ? p : q;
        const POINT& b = p.y < q.y ? q : p;
        // The centre line y + 0.5 never meets a vertex, so [a.y, b.y) decides.
        if (y < a.y || y >= b.y)
            continue;
        // The edge crosses y + 0.5 at xc; pixel x lies right of it when
        // x + 0.5 >= xc, i.e. x >= ceil(xc - 0.5) = ceil(N / D):
        const i128 dy = static_cast<i128>(b.y) - a.y;
        const i128 dx = static_cast<i128>(b.x) - a.x;
        const i128 N =
            2 * static_cast<i128>(a.x) * dy + (2 * static_cast<i128>(y) + 1 - 2 * static_cast<i128>(a.y)) * dx - dy;
        // For the edge from (0,0) to (4,4) and y = 1, N is 3 * 4 - 4 = 8 and 2 * dy is 8, so x is
        // 1: the centre 1.5 lies on the edge and counts as right of it.
        xs.push_back(Crossing{CeilDiv(N, 2 * dy), p.y < q.y ? 1 : -1});
    }
    std::sort(xs.begin(), xs.end(), [](const Crossing& u, const Crossing& v) { return u.x < v.x; });
    int winding = 0, count = 0;
    bool in = false;
    long long start = 0;
    for (std::size_t k = 0; k < xs.size();) {
        const long long x = xs[k].x;
        // Crossings at the same x are counted together, so their order after sorting does not
        // matter, and neither zero-width nor touching spans come out. AppendBand depends on that
        // when a region is built.
        for (; k < xs.size() && xs[k].x == x; ++k) {
            winding += xs[k].dir;
            ++count;
        }
        // Take two nested squares traced in the same direction and crossed at 0, 2, 6 and 8. The
        // winding number runs 1, 2, 1, 0 and gives 0..8; the parity rule gives 0..2 and 6..8.
        const bool now = mode == WINDING ? winding != 0 : (count & 1) != 0;
        if (now == in)
            continue;
        if (now) {
            start = x;
        } else {
            out->push_back(Span{static_cast<int>(start), static_cast<int>(x)});
        }
        in = now;
    }
}

// ---------------------------------------------------------------------------
// Pixel writing
// ---------------------------------------------------------------------------
void FillSpan(const DC& dc, Bitmap& bm, int y, std::int64_t x0, std::int64_t x1, std::uint32_t colourPixel,
              std::uint8_t monoPixel)
{
    if (y < 0 || y >= bm.height)
        return;
    x0 = std::max<std::int64_t>(x0, 0);
    x1 = std::min<std::int64_t>(x1, bm.width);
    if (x0 >= x1)
        return;
    auto write = [&](int a, int z) {
        const auto n = static_cast<std::size_t>(z - a);
        if (bm.IsMono())
            FillPixels(bm.MonoAt(a, y), n, monoPixel);
        else
            FillPixels(bm.ColourAt(a, y), n, colourPixel);
    };
    if (!dc.clip) {
        write(static_cast<int>(x0), static_cast<int>(x1));
        return;
    }
    const RegionData& c = *dc.clip;
    const std::size_t i = c.FirstBandBelow(y);
    if (i >= c.bands.size() || c.bands[i].top > y)
        return;
    const Span* s = c.SpansOf(c.bands[i]);
    for (std::uint32_t k = 0; k < c.bands[i].count; ++k) {
        if (s[k].right <= x0)
            continue;
        if (s[k].left >= x1)
            break;
        write(static_cast<int>(std::max<std::int64_t>(s[k].left, x0)),
              static_cast<int>(std::min<std::int64_t>(s[k].right, x1)));
    }
}

namespace {

// Holds a colour in both pixel forms, so the drawing helpers can choose by the kind of bitmap
// without converting again for each span.
struct Paint
{
    std::uint32_t colour;
    std::uint8_t mono;
};

Paint PaintOf(COLORREF c)
{
    return Paint{ColourToPixel(c), ColourToMono(c)};
}

// [l,r) x [t,b) (any values) cut to the bitmap.
RECT BoxInBitmap(const Bitmap& bm, std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b)
{
    return RECT{static_cast<LONG>(std::clamp<std::int64_t>(l, 0, bm.width)),
                static_cast<LONG>(std::clamp<std::int64_t>(t, 0, bm.height)),
                static_cast<LONG>(std::clamp<std::int64_t>(r, 0, bm.width)),
                static_cast<LONG>(std::clamp<std::int64_t>(b, 0, bm.height))};
}

// Fills [l,r) x [t,b) (any values; nothing when empty), clipped.
void FillBox(const DC& dc, Bitmap& bm, std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b, Paint p)
{
    const RECT box = BoxInBitmap(bm, l, t, r, b);
    ForEachClipRect(dc, box, [&](const RECT& c) {
        const std::size_t w = static_cast<std::size_t>(c.right - c.left);
        for (LONG y = c.top; y < c.bottom; ++y) {
            if (bm.IsMono())
                FillPixels(bm.MonoAt(c.left, y), w, p.mono);
            else
                FillPixels(bm.ColourAt(c.left, y), w, p.colour);
        }
    });
}

// Inverts the pixels of [l,r) x [t,b) (clipped) whose x + y is even: the
// dots of a focus rectangle, which a second call with the same box takes
// away again.
void InvertDots(const DC& dc, Bitmap& bm, std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b)
{
    const RECT box = BoxInBitmap(bm, l, t, r, b);
    ForEachClipRect(dc, box, [&](const RECT& c) {
        for (LONG y = c.top; y < c.bottom; ++y) {
            for (LONG x = c.left + ((c.left + y) & 1); x < c.right; x += 2) {
                if (bm.IsMono())
                    *bm.MonoAt(x, y) ^= kMonoOne;
                else
                    *bm.ColourAt(x, y) ^= 0x00FFFFFFu;
            }
        }
    });
}

bool PenDraws(const Pen* pen)
{
    // True also means that the pointer is not null, which callers rely on when they read the pen's
    // colour and width.
    return pen && pen->style != PS_NULL;
}
bool BrushFills(const Brush* br)
{
    return br && br->style != BS_NULL;
}

// Draws the line from (x0,y0) to (x1,y1): a width-1 pen paints the points of
// the line except the end point; a pen of width w >= 2 paints every point,
// end point included, as a w x w square from (x - w/2, y - w/2).
// Point i of n = max(|dx|, |dy|) steps: along the major axis i steps, along
// the minor axis round(i * minor / major) steps, halves rounded away from the
// start.
void DrawLine(const DC& dc, Bitmap& bm, long long x0, long long y0, long long x1, long long y1, int width, Paint p)
{
    const long long dx = x1 - x0, dy = y1 - y0;
    const long long adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const long long sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const long long n = std::max(adx, ady);
    // A thin pen leaves out the end point, so a line of length zero gives last = -1 and draws
    // nothing, while a wide pen still paints one square.
    const long long last = width <= 1 ? n - 1 : n;
    if (last < 0)
        return;
    const long long w = std::max(width, 1);
    const long long lo = w / 2; // square from x - w/2 to x - w/2 + w - 1
    // Only points whose square can reach the bitmap matter: clip the range of i
    // along the major axis.
    const bool xMajor = adx >= ady;
    const long long m0 = xMajor ? x0 : y0;
    const long long ms = xMajor ? sx : sy;
    const long long extent = xMajor ? bm.width : bm.height;
    long long iFirst = 0, iLast = last;
    // Major coordinate c = m0 + ms*i must satisfy -w < c - lo + 1 ... i.e. c in [lo - w + 1, extent - 1 + lo].
    const long long cMin = lo - w + 1, cMax = extent - 1 + lo;
    // With w = 3 and an extent of 10, lo is 1 and c must lie in -1..10: at -1 the square covers
    // -2..0, at 10 it covers 9..11. This bounds the loop by the bitmap and pen size, however long
    // the line is.
    if (n > 0) {
        if (ms > 0) {
            iFirst = std::max(iFirst, cMin - m0);
            iLast = std::min(iLast, cMax - m0);
        } else {
            // A line that runs towards smaller coordinates has c = m0 - i, so the two limits
            // change places.
            iFirst = std::max(iFirst, m0 - cMax);
            iLast = std::min(iLast, m0 - cMin);
        }
    }
    const long long major = std::max<long long>(n, 1);
    const long long minorSteps = xMajor ? ady : adx;
    for (long long i = iFirst; i <= iLast; ++i) {
        // For 4 steps across and 2 down, i = 0 to 3 gives 0, 1, 1 and 2. Working from i alone,
        // with no running error, is what lets the loop start at iFirst. The product needs 128 bits
        // because both factors can approach 2^32.
        const long long minor =
            static_cast<long long>((2 * static_cast<i128>(i) * minorSteps + major) / (2 * static_cast<i128>(major)));
        const long long x = xMajor ? x0 + sx * i : x0 + sx * minor;
        const long long y = xMajor ? y0 + sy * minor : y0 + sy * i;
        if (w == 1) {
            if (y >= 0 && y < bm.height)
                FillSpan(dc, bm, static_cast<int>(y), x, x + 1, p.colour, p.mono);
            continue;
        }
        for (long long yy = y - lo; yy < y - lo + w; ++yy)
            if (yy >= 0 && yy < bm.height)
                FillSpan(dc, bm, static_cast<int>(yy), x - lo, x - lo + w, p.colour, p.mono);
    }
}

// The context and bitmap a drawing call works on; bm is null for the screen.
struct Target
{
    DC* dc = nullptr;
    Bitmap* bm = nullptr;
};

// True with a null bm means that there is nothing to draw on, and callers then report success
// without painting. NoteWrite runs before the caller draws, and also when the call ends up
// painting nothing.
bool GetTarget(HDC hdc, Target* t)
{
    t->dc = LookupDC(hdc);
    if (!t->dc)
        return false;
    // Every caller draws into the bitmap.
    t->bm = HeldBitmap(*t->dc);
    if (t->bm != nullptr)
        t->bm->NoteWrite();
    return true;
}

void NormaliseBox(int* l, int* t, int* r, int* b)
{
    if (*l > *r)
        std::swap(*l, *r);
    if (*t > *b)
        std::swap(*t, *b);
}

} // namespace
} // namespace quillane::gdi::detail

using namespace quillane::gdi::detail;

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    Target tg;
    if (!GetTarget(hdc, &tg))
        return FALSE;
    if (!tg.bm)
        return TRUE;
    NormaliseBox(&left, &top, &right, &bottom);
    if (left == right || top == bottom)
        return TRUE;
    const DC& dc = *tg.dc;
    Bitmap& bm = *tg.bm;
    const Pen* pen = HeldPen(dc);
    const Brush* brush = HeldBrush(dc);
    const long long l = left, t = top, r = right, b = bottom;
    // Without a pen the brush takes the whole box. With one it takes the box less a pixel on each
    // side, and the pen is drawn over it afterwards.
    if (!PenDraws(pen)) {
        if (BrushFills(brush))
            FillBox(dc, bm, l, t, r, b, PaintOf(brush->colour));
        return TRUE;
    }
    if (BrushFills(brush))
        FillBox(dc, bm, l + 1, t + 1, r - 1, b - 1, PaintOf(brush->colour));
    const Paint pp = PaintOf(pen->colour);
    if (pen->width <= 1) {
        FillBox(dc, bm, l, t, r, t + 1, pp);
        FillBox(dc, bm, l, b - 1, r, b, pp);
        FillBox(dc, bm, l, t, l + 1, b, pp);
        FillBox(dc, bm, r - 1, t, r, b, pp);
    } else {
        // The box edge is the line that the wide pen follows, so the frame also reaches outside:
        // with width 3 and l = 10 the left side covers columns 9, 10 and 11.
        DrawLine(dc, bm, l, t, r - 1, t, pen->width, pp);
        DrawLine(dc, bm, r - 1, t, r - 1, b - 1, pen->width, pp);
        DrawLine(dc, bm, r - 1, b - 1, l, b - 1, pen->width, pp);
        DrawLine(dc, bm, l, b - 1, l, t, pen->width, pp);
    }
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
    Target tg;
    if (!GetTarget(hdc, &tg))
        return FALSE;
    if (!tg.bm)
        return TRUE;
    NormaliseBox(&left, &top, &right, &bottom);
    const DC& dc = *tg.dc;
    Bitmap& bm = *tg.bm;
    const Pen* pen = HeldPen(dc);
    const Brush* brush = HeldBrush(dc);
    const bool fill = BrushFills(brush), frame = PenDraws(pen);
    if (!fill && !frame)
        return TRUE;
    const int w = frame ? std::max(pen->width, 1) : 0;
    // Rows of the bitmap plus a margin of w + 1 for the pen's erosion below.
    const long long y0 = std::max<long long>(top, -static_cast<long long>(w) - 1);
    const long long y1 = std::min<long long>(bottom, static_cast<long long>(bm.height) + w + 1);
    if (y0 >= y1)
        return TRUE;
    const std::size_t rows = static_cast<std::size_t>(y1 - y0);
    // Inclusive spans a..z per row; a > z when the row is empty.
    std::vector<long long> a(rows), z(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        int s0, s1;
        if (EllipseRowSpan(left, top, right, bottom, static_cast<int>(y0 + static_cast<long long>(i)), &s0, &s1)) {
            a[i] = s0;
            z[i] = s1 - 1;
        } else {
            // The pair 1, 0 marks an empty row. The max and min in the erosion carry such a pair
            // over, so a row next to an empty one becomes empty too.
            a[i] = 1;
            z[i] = 0;
        }
    }
    auto rowY = [&](std::size_t i) { return static_cast<int>(y0 + static_cast<long long>(i)); };
    if (fill) {
        const Paint bp = PaintOf(brush->colour);
        for (std::size_t i = 0; i < rows; ++i)
            if (a[i] <= z[i])
                FillSpan(dc, bm, rowY(i), a[i], z[i] + 1, bp.colour, bp.mono);
    }
    if (frame) {
        // The pen covers the pixels of the set within w steps (4-neighbour) of
        // its outside: the set minus its w-fold erosion. Each row stays one span.
        std::vector<long long> ia = a, iz = z, na(rows), nz(rows);
        for (int k = 0; k < w; ++k) {
            for (std::size_t i = 0; i < rows; ++i) {
                const bool hasUp = i > 0, hasDown = i + 1 < rows;
                long long lo = ia[i] + 1, hi = iz[i] - 1;
                // A row at either end of the kept range lacks a neighbour and counts as eroded.
                // Where the range was cut this is not true of the ellipse itself, but the effect
                // moves inward only one row per pass, so after w passes it is still within the
                // margin and off the bitmap.
                if (!hasUp || !hasDown) {
                    lo = 1;
                    hi = 0;
                } else {
                    // A pixel survives when its neighbours left, right, above and below are in the
                    // set. Inclusive rows 2..5, 0..7 and 2..5 leave 2..5 in the middle one, so a
                    // pen of width 1 paints 0..1 and 6..7 there.
                    lo = std::max({lo, ia[i - 1], ia[i + 1]});
                    hi = std::min({hi, iz[i - 1], iz[i + 1]});
                }
                if (ia[i] > iz[i]) {
                    lo = 1;
                    hi = 0;
                }
                // Results go to separate arrays, since the next row still needs this row's values
                // from before the pass.
                na[i] = lo;
                nz[i] = hi;
            }
            ia.swap(na);
            iz.swap(nz);
        }
        const Paint pp = PaintOf(pen->colour);
        for (std::size_t i = 0; i < rows; ++i) {
            if (a[i] > z[i])
                continue;
            // Nothing of the row survived the erosion, so the pen covers it from end to end.
            if (ia[i] > iz[i]) {
                FillSpan(dc, bm, rowY(i), a[i], z[i] + 1, pp.colour, pp.mono);
            } else {
                FillSpan(dc, bm, rowY(i), a[i], ia[i], pp.colour, pp.mono);
                FillSpan(dc, bm, rowY(i), iz[i] + 1, z[i] + 1, pp.colour, pp.mono);
            }
        }
    }
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* apt, int cpt)
{
    Target tg;
    if (!GetTarget(hdc, &tg) || !apt || cpt < 2)
        return FALSE;
    if (!tg.bm)
        return TRUE;
    const DC& dc = *tg.dc;
    Bitmap& bm = *tg.bm;
    const Pen* pen = HeldPen(dc);
    const Brush* brush = HeldBrush(dc);
    if (BrushFills(brush)) {
        const Paint bp = PaintOf(brush->colour);
        int top, bottom;
        PolygonRowRange(apt, cpt, &top, &bottom);
        // Cutting the rows here saves working out crossings for rows that FillSpan would turn
        // away.
        top = std::max(top, 0);
        bottom = std::min(bottom, bm.height);
        std::vector<Span> row;
        for (int y = top; y < bottom; ++y) {
            row.clear();
            PolygonRowSpans(apt, cpt, dc.fillMode, y, &row);
            for (const Span& s : row)
                FillSpan(dc, bm, y, s.left, s.right, bp.colour, bp.mono);
        }
    }
    if (PenDraws(pen)) {
        const Paint pp = PaintOf(pen->colour);
        for (int i = 0; i < cpt; ++i) {
            const POINT& p = apt[i];
            // The modulo closes the outline. A thin pen leaves out the end of each edge, and the
            // next edge paints that point as its start.
            const POINT& q = apt[(i + 1) % cpt];
            DrawLine(dc, bm, p.x, p.y, q.x, q.y, pen->width, pp);
        }
    }
    return TRUE;
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    // No pixel changes here, so the context is looked up directly, without the NoteWrite that
    // GetTarget brings.
    DC* dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    if (lppt)
        *lppt = dc->position;
    dc->position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y)
{
    Target tg;
    if (!GetTarget(hdc, &tg))
        return FALSE;
    // The start is read before the position moves. The move takes place even without a bitmap or
    // with a pen that draws nothing, so the next LineTo still starts from here.
    const POINT from = tg.dc->position;
    tg.dc->position = POINT{x, y};
    if (!tg.bm)
        return TRUE;
    const Pen* pen = HeldPen(*tg.dc);
    if (PenDraws(pen))
        DrawLine(*tg.dc, *tg.bm, from.x, from.y, x, y, pen->width, PaintOf(pen->colour));
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT lppt)
{
    DC* dc = LookupDC(hdc);
    if (!dc || !lppt)
        return FALSE;
    *lppt = dc->position;
    return TRUE;
}

int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr)
{
    Target tg;
    if (!GetTarget(hDC, &tg) || !lprc)
        return 0;
    const Brush* br = LookupAs<Brush>(hbr, Kind::Brush);
    if (!br)
        return 0;
    // A brush that fills nothing still counts as success. The corners are passed on as given, not
    // sorted as in Rectangle.
    if (tg.bm && BrushFills(br))
        FillBox(*tg.dc, *tg.bm, lprc->left, lprc->top, lprc->right, lprc->bottom, PaintOf(br->colour));
    return 1;
}

int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr)
{
    Target tg;
    if (!GetTarget(hDC, &tg) || !lprc)
        return 0;
    const Brush* br = LookupAs<Brush>(hbr, Kind::Brush);
    if (!br)
        return 0;
    const long long l = lprc->left, t = lprc->top, r = lprc->right, b = lprc->bottom;
    // The test for area is needed because each strip is one pixel wide on its own: with l = r = 5
    // the left strip would still paint column 5.
    if (tg.bm && BrushFills(br) && l < r && t < b) {
        const Paint p = PaintOf(br->colour);
        FillBox(*tg.dc, *tg.bm, l, t, r, t + 1, p);
        FillBox(*tg.dc, *tg.bm, l, b - 1, r, b, p);
        FillBox(*tg.dc, *tg.bm, l, t, l + 1, b, p);
        FillBox(*tg.dc, *tg.bm, r - 1, t, r, b, p);
    }
    return 1;
}

BOOL DrawFocusRect(HDC hDC, const RECT* lprc)
{
    Target tg;
    if (!GetTarget(hDC, &tg) || !lprc)
        return FALSE;
    const long long l = lprc->left, t = lprc->top, r = lprc->right, b = lprc->bottom;
    if (!tg.bm || l >= r || t >= b)
        return TRUE;
    // Each pixel of the frame once, so that a second call puts it back: the
    // top and bottom rows whole, the sides between them.
    InvertDots(*tg.dc, *tg.bm, l, t, r, t + 1);
    if (b - 1 > t)
        InvertDots(*tg.dc, *tg.bm, l, b - 1, r, b);
    InvertDots(*tg.dc, *tg.bm, l, t + 1, l + 1, b - 1);
    if (r - 1 > l)
        InvertDots(*tg.dc, *tg.bm, r - 1, t + 1, r, b - 1);
    return TRUE;
}

BOOL FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr)
{
    Target tg;
    if (!GetTarget(hdc, &tg))
        return FALSE;
    const Region* rgn = LookupRegion(hrgn);
    const Brush* br = LookupAs<Brush>(hbr, Kind::Brush);
    if (!rgn || !br)
        return FALSE;
    // Both handles are checked before this, so a bad region or brush fails even when there is
    // nothing to draw on.
    if (!tg.bm || !BrushFills(br))
        return TRUE;
    const Paint p = PaintOf(br->colour);
    const RegionData& d = rgn->data;
    for (const Band& band : d.bands) {
        const Span* s = d.SpansOf(band);
        // Region coordinates serve directly as bitmap coordinates. FillBox cuts each piece to the
        // bitmap and to the context's clip region, and as spans do not overlap, no pixel is
        // painted twice.
        for (std::uint32_t k = 0; k < band.count; ++k)
            FillBox(*tg.dc, *tg.bm, s[k].left, band.top, s[k].right, band.bottom, p);
    }
    return TRUE;
}

BOOL ExtTextOut(HDC hdc, int /*x*/, int /*y*/, UINT options, const RECT* lprect, LPCTSTR /*lpString*/, UINT /*c*/,
                const INT* /*lpDx*/)
{
    Target tg;
    if (!GetTarget(hdc, &tg))
        return FALSE;
    if ((options & ETO_OPAQUE) && lprect && tg.bm) {
        // The opaque rectangle is taken in either order of its corners.
        int l = lprect->left, t = lprect->top, r = lprect->right, b = lprect->bottom;
        NormaliseBox(&l, &t, &r, &b);
        // The colour comes from the context's bkColour, so the selected pen and brush play no
        // part.
        FillBox(*tg.dc, *tg.bm, l, t, r, b, PaintOf(tg.dc->bkColour));
    }
    return TRUE;
}

BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString, UINT c, const INT* lpDx)
{
    return ExtTextOut(hdc, x, y, options, lprect, lpString, c, lpDx);
}
