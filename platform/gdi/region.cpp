// Regions in banded form, the region calls, and the region of the pixels
// of a picture that are not its key.
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "gdi_internal.h"
#include "gdiplatform.h"
#include "invariants.h"

namespace quillane::gdi::detail {

// Touching bands with equal spans are merged as they are added, so a plain rectangle is held as
// one band with one span. CombineRgn relies on this: for a SIMPLEREGION, Bounds describes the
// whole region.
int RegionData::Type() const
{
    if (bands.empty())
        return NULLREGION;
    return (bands.size() == 1 && bands[0].count == 1) ? SIMPLEREGION : COMPLEXREGION;
}

void RegionData::Clear()
{
    bands.clear();
    spans.clear();
}

// Takes the corners in either order. A rectangle without width or height leaves the region empty,
// because neither a band nor a span may have zero extent.
void RegionData::SetRect(int x1, int y1, int x2, int y2)
{
    Clear();
    const int l = std::min(x1, x2), r = std::max(x1, x2);
    const int t = std::min(y1, y2), b = std::max(y1, y2);
    if (l == r || t == b)
        return;
    spans.push_back(Span{l, r});
    bands.push_back(Band{t, b, 0, 1});
}

bool RegionData::BandsEqual(const Band& a, const Band& b) const
{
    if (a.count != b.count)
        return false;
    const Span* sa = SpansOf(a);
    const Span* sb = SpansOf(b);
    for (std::uint32_t i = 0; i < a.count; ++i)
        if (sa[i].left != sb[i].left || sa[i].right != sb[i].right)
            return false;
    return true;
}

// Merges the last band into the one above it when they touch and are equal.
void RegionData::MergeLastBandUp()
{
    if (bands.size() < 2)
        return;
    Band& last = bands.back();
    Band& prev = bands[bands.size() - 2];
    if (prev.bottom != last.top || !BandsEqual(prev, last))
        return;
    prev.bottom = last.bottom;
    // The last band's spans are the tail of the list, so cutting at its first index drops exactly
    // those. This has to come before pop_back, which ends the life of the band that last refers
    // to.
    spans.resize(last.first);
    bands.pop_back();
}

// Adds rows below the bands already present. Callers must go downward and pass spans that are
// sorted and do not touch. s must not point into this region's own spans, as the insertion may
// move them. Rows without spans are dropped, so a gap in the region is simply the absence of a
// band.
void RegionData::AppendBand(int top, int bottom, const Span* s, std::size_t n)
{
    if (n == 0 || top >= bottom)
        return;
    const auto first = static_cast<std::uint32_t>(spans.size());
    spans.insert(spans.end(), s, s + n);
    bands.push_back(Band{top, bottom, first, static_cast<std::uint32_t>(n)});
    MergeLastBandUp();
}

// Joins a rectangle without a full Combine when it lies below all bands, or when it sits at the
// right end of the last band and reaches the same bottom. False means that the region is unchanged
// and the caller has to take the general path.
bool RegionData::TryAppendRect(int l, int t, int r, int b)
{
    if (l >= r || t >= b)
        return true; // nothing to join
    if (bands.empty()) {
        SetRect(l, t, r, b);
        return true;
    }
    // A copy, because the code below changes the last band and may reallocate the list.
    Band last = bands.back();
    if (t >= last.bottom) {
        const Span s{l, r};
        AppendBand(t, b, &s, 1);
        return true;
    }
    if (b != last.bottom || t < last.top)
        return false;
    const int rightmost = spans[last.first + last.count - 1].right;
    if (l < rightmost)
        return false;
    // Banded input leads here when the first span of a row equals the band above: the two merge,
    // and the row's next span has to part them again. With rows 0..10 and columns 0..5, adding
    // columns 5..8 in rows 4..10 leaves 0..4 as it was and starts a band 4..10 that is then
    // widened to 0..8.
    if (t > last.top) {
        // The rectangle covers only the lower rows of the last band: split it.
        bands.back().bottom = t;
        const auto first = static_cast<std::uint32_t>(spans.size());
        spans.reserve(spans.size() + last.count + 1);
        for (std::uint32_t i = 0; i < last.count; ++i)
            spans.push_back(spans[last.first + i]);
        bands.push_back(Band{t, b, first, last.count});
    }
    Band& cur = bands.back();
    Span& tail = spans[cur.first + cur.count - 1];
    // Spans of a band may not touch, so a rectangle starting where the last span ends widens that
    // span instead of adding one.
    if (l == tail.right) {
        tail.right = r;
    } else {
        spans.push_back(Span{l, r});
        ++cur.count;
    }
    // The grown band can now match the one above: rows 0..4 with columns 0..8, and rows 4..10 just
    // widened from 0..5 to 0..8, become a single band 0..10.
    MergeLastBandUp();
    return true;
}

void RegionData::UnionRect(int l, int t, int r, int b)
{
    if (TryAppendRect(l, t, r, b))
        return;
    RegionData rect;
    rect.SetRect(l, t, r, b);
    *this = Combine(*this, rect, RGN_OR);
}

// Bands run from top to bottom, so the first and last give the vertical extent. The columns need a
// pass over the bands, though only the outermost spans of each matter.
RECT RegionData::Bounds() const
{
    if (bands.empty())
        return RECT{0, 0, 0, 0};
    int l = std::numeric_limits<int>::max(), r = std::numeric_limits<int>::min();
    for (const Band& b : bands) {
        l = std::min(l, spans[b.first].left);
        r = std::max(r, spans[b.first + b.count - 1].right);
    }
    return RECT{l, bands.front().top, r, bands.back().bottom};
}

// Bottoms rise from band to band, so a binary search finds the first band that ends after row y.
// With bands 0..10 and 20..30, y = 10 gives index 1, as bottoms are exclusive, and so does y = 15
// in the gap; callers therefore compare the band's top as well. The result is bands.size() when no
// band ends after y.
std::size_t RegionData::FirstBandBelow(int y) const
{
    auto it = std::upper_bound(bands.begin(), bands.end(), y, [](int v, const Band& b) { return v < b.bottom; });
    return static_cast<std::size_t>(it - bands.begin());
}

bool RegionData::Contains(int x, int y) const
{
    const std::size_t i = FirstBandBelow(y);
    if (i >= bands.size() || bands[i].top > y)
        return false;
    const Span* s = SpansOf(bands[i]);
    const Span* e = s + bands[i].count;
    // The first span ending right of x is the only one that can hold it; if it starts beyond x,
    // the point lies in a gap.
    const Span* it = std::upper_bound(s, e, x, [](int v, const Span& sp) { return v < sp.right; });
    return it != e && it->left <= x;
}

bool RegionData::Intersects(const RECT& r) const
{
    if (r.left >= r.right || r.top >= r.bottom)
        return false;
    for (std::size_t i = FirstBandBelow(r.top); i < bands.size() && bands[i].top < r.bottom; ++i) {
        const Span* s = SpansOf(bands[i]);
        const Span* e = s + bands[i].count;
        const Span* it =
            std::upper_bound(s, e, static_cast<int>(r.left), [](int v, const Span& sp) { return v < sp.right; });
        // If the first span that ends right of r.left starts at or past r.right, the later ones do
        // too, so one search per band is enough.
        if (it != e && it->left < r.right)
            return true;
    }
    return false;
}

bool RegionData::Offset(int dx, int dy)
{
    if (bands.empty() || (dx == 0 && dy == 0))
        return true;
    // Each coordinate lies within the bounds, so testing the four moved bounds in 64 bits shows
    // that no addition in the loops below can overflow. Returning before the first change leaves
    // the region as it was when the move is refused.
    const RECT b = Bounds();
    auto fits = [](std::int64_t v) {
        return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
    };
    if (!fits(std::int64_t{b.left} + dx) || !fits(std::int64_t{b.right} + dx) || !fits(std::int64_t{b.top} + dy) ||
        !fits(std::int64_t{b.bottom} + dy))
        return false;
    for (Band& band : bands) {
        band.top += dy;
        band.bottom += dy;
    }
    for (Span& s : spans) {
        s.left += dx;
        s.right += dx;
    }
    return true;
}

namespace {

// With both inputs false each mode gives false, which lets CombineSpans start outside and close
// its last span once both lists are used up.
bool Op(int mode, bool a, bool b)
{
    switch (mode) {
    case RGN_AND:
        return a && b;
    case RGN_OR:
        return a || b;
    case RGN_XOR:
        return a != b;
    case RGN_DIFF:
        return a && !b;
    default:
        return a; // RGN_COPY
    }
}

// Combines two sorted span lists into out (which is cleared first).
void CombineSpans(const Span* a, std::size_t na, const Span* b, std::size_t nb, int mode, std::vector<Span>* out)
{
    out->clear();
    // Walk the edges of both lists in x order; an edge index k of a list is
    // inside after it when k is even (a left edge).
    std::size_t ka = 0, kb = 0;
    const std::size_t ea = 2 * na, eb = 2 * nb;
    // Edge 2i is the left and edge 2i + 1 the right of span i, so the number of edges passed is
    // odd exactly while the walk is inside a span.
    auto edge = [](const Span* s, std::size_t k) { return (k & 1) ? s[k / 2].right : s[k / 2].left; };
    bool in = false;
    int start = 0;
    while (ka < ea || kb < eb) {
        int x;
        if (kb >= eb || (ka < ea && edge(a, ka) <= edge(b, kb)))
            x = edge(a, ka);
        else
            x = edge(b, kb);
        // Takes the edges at x from both lists before deciding. When 0..5 is joined with 5..9, one
        // list is left and the other entered at 5, so the state stays inside and the result is
        // 0..9 rather than two touching spans.
        while (ka < ea && edge(a, ka) == x)
            ++ka;
        while (kb < eb && edge(b, kb) == x)
            ++kb;
        const bool now = Op(mode, (ka & 1) != 0, (kb & 1) != 0);
        // Only a change of state makes an edge of the result. For 0..10 and 5..15 under RGN_XOR
        // the state turns on at 0, off at 5, on at 10 and off at 15, giving 0..5 and 10..15.
        if (now != in) {
            if (now)
                start = x;
            else
                out->push_back(Span{start, x});
            in = now;
        }
    }
}

} // namespace

// Sweeps both regions downward in slabs of rows within which neither changes, and combines the
// spans of each slab. Bands 0..20 and 10..30 give the slabs 0..10, 10..20 and 20..30. The result
// is built apart from the inputs, so it can be assigned over one of them.
RegionData RegionData::Combine(const RegionData& a, const RegionData& b, int mode)
{
    RegionData out;
    if (mode == RGN_COPY)
        return a;
    // Quick answers that keep the common cases cheap.
    if (b.IsEmpty()) {
        if (mode == RGN_AND)
            return out;
        return a;
    }
    if (a.IsEmpty()) {
        if (mode == RGN_OR || mode == RGN_XOR)
            return b;
        return out;
    }
    // A first estimate, not a limit: rows 0..30 joined with wider rows 10..20 give three bands
    // from two.
    out.bands.reserve(a.bands.size() + b.bands.size());
    out.spans.reserve(a.spans.size() + b.spans.size());
    std::vector<Span> row;
    std::size_t ia = 0, ib = 0;
    const std::size_t na = a.bands.size(), nb = b.bands.size();
    long long y = std::min(a.bands[0].top, b.bands[0].top);
    while (ia < na || ib < nb) {
        // The next y at which either input changes.
        long long next = std::numeric_limits<long long>::max();
        bool inA = false, inB = false;
        // Band ia is the first of a that ends after y. Either y is still above it and its top is
        // the next change, or y is inside it and its bottom is.
        if (ia < na) {
            const Band& ba = a.bands[ia];
            if (y < ba.top) {
                next = std::min<long long>(next, ba.top);
            } else {
                inA = true;
                next = std::min<long long>(next, ba.bottom);
            }
        }
        if (ib < nb) {
            const Band& bb = b.bands[ib];
            if (y < bb.top) {
                next = std::min<long long>(next, bb.top);
            } else {
                inB = true;
                next = std::min<long long>(next, bb.bottom);
            }
        }
        if (inA || inB) {
            const Span* sa = inA ? a.SpansOf(a.bands[ia]) : nullptr;
            const Span* sb = inB ? b.SpansOf(b.bands[ib]) : nullptr;
            CombineSpans(sa, inA ? a.bands[ia].count : 0, sb, inB ? b.bands[ib].count : 0, mode, &row);
            // AppendBand drops a slab without spans and joins one that equals the slab above, so
            // the result comes out fully merged.
            out.AppendBand(static_cast<int>(y), static_cast<int>(next), row.data(), row.size());
        }
        y = next;
        if (ia < na && y >= a.bands[ia].bottom)
            ++ia;
        if (ib < nb && y >= b.bands[ib].bottom)
            ++ib;
        // Once one input is exhausted the rest follows from the other alone.
        if ((ia >= na && (mode == RGN_AND || mode == RGN_DIFF)) || (ib >= nb && mode == RGN_AND))
            break;
    }
    return out;
}

// Both regions are held fully merged, so the same pixels mean the same bands and spans, and a
// plain comparison is enough. The first index is not compared, as it follows from the counts of
// the bands before.
bool RegionData::Equal(const RegionData& a, const RegionData& b)
{
    if (a.bands.size() != b.bands.size() || a.spans.size() != b.spans.size())
        return false;
    for (std::size_t i = 0; i < a.bands.size(); ++i) {
        const Band& x = a.bands[i];
        const Band& y = b.bands[i];
        if (x.top != y.top || x.bottom != y.bottom || x.count != y.count)
            return false;
    }
    for (std::size_t i = 0; i < a.spans.size(); ++i)
        if (a.spans[i].left != b.spans[i].left || a.spans[i].right != b.spans[i].right)
            return false;
    return true;
}

namespace {

std::string DescribeBand(std::size_t i, const Band& b)
{
    return "band " + std::to_string(i) + " (rows " + std::to_string(b.top) + " to " + std::to_string(b.bottom) + ")";
}

} // namespace

// Returns an empty string when the banded form holds, otherwise a description of the first break
// found. Bands before fromBand are not examined, so the caller has to know that they are in order.
std::string RegionData::BrokenInvariant(std::size_t fromBand) const
{
    if (bands.empty())
        return spans.empty() ? std::string() : "a region without bands holds spans";
    for (std::size_t i = std::min(fromBand, bands.size() - 1); i < bands.size(); ++i) {
        const Band& b = bands[i];
        if (b.top >= b.bottom)
            return DescribeBand(i, b) + " has no rows";
        // The sum is formed in 64 bits so that a damaged index cannot wrap round to a plausible
        // one. The range test that follows has to come before the spans are read through b.first.
        const std::uint64_t first = i == 0 ? 0 : std::uint64_t{bands[i - 1].first} + bands[i - 1].count;
        if (b.count == 0 || b.first != first || std::uint64_t{b.first} + b.count > spans.size())
            return DescribeBand(i, b) + " does not hold the spans that follow the previous band's";
        const Span* s = SpansOf(b);
        for (std::uint32_t k = 0; k < b.count; ++k) {
            if (s[k].left >= s[k].right)
                return DescribeBand(i, b) + ": span " + std::to_string(k) + " has no columns";
            if (k > 0 && s[k].left <= s[k - 1].right)
                return DescribeBand(i, b) + ": spans " + std::to_string(k - 1) + " and " + std::to_string(k) +
                       " overlap, touch or are out of order";
        }
        if (i > 0 && b.top < bands[i - 1].bottom)
            return DescribeBand(i, b) + " does not lie below the band before it";
        if (i > 0 && b.top == bands[i - 1].bottom && BandsEqual(bands[i - 1], b))
            return DescribeBand(i, b) + " touches the band before it with equal spans and was not merged";
    }
    const Band& last = bands.back();
    if (std::uint64_t{last.first} + last.count != spans.size())
        return "spans are left over after the last band";
    return std::string();
}

// The walk takes time in proportion to the bands and spans examined. It runs only when thorough
// checks are on, and fromBand lets a caller limit it to the bands that it changed.
void RegionData::CheckInvariants(std::size_t fromBand) const
{
    if (!ThoroughChecksOn())
        return;
    const std::string broken = BrokenInvariant(fromBand);
    if (!broken.empty())
        InvariantBroken("region", broken.c_str());
}

} // namespace quillane::gdi::detail

using namespace quillane::gdi::detail;

namespace {

// Shapes taller than this are refused rather than built row by row.
constexpr long long kMaxShapeRegionRows = 1 << 21;

// Moves the data into a new object and hands that over to Register, which yields the handle.
// Running out of memory while doing so gives a null handle instead of an exception.
HRGN NewRegion(RegionData&& data)
{
    data.CheckInvariants();
    try {
        auto r = std::make_unique<Region>();
        r->data = std::move(data);
        return static_cast<HRGN>(Register(std::move(r)));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

HRGN CreateRectRgn(int x1, int y1, int x2, int y2)
{
    RegionData d;
    d.SetRect(x1, y1, x2, y2);
    return NewRegion(std::move(d));
}

HRGN CreateRectRgnIndirect(const RECT* lprect)
{
    if (!lprect)
        return nullptr;
    return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

BOOL SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom)
{
    Region* r = LookupRegion(hrgn);
    if (!r)
        return FALSE;
    r->data.SetRect(left, top, right, bottom);
    r->data.CheckInvariants();
    return TRUE;
}

HRGN CreatePolygonRgn(const POINT* pptl, int cPoint, int iMode)
{
    // Two points are accepted: their two edges coincide, so no row yields a span and the region
    // comes out empty.
    if (!pptl || cPoint < 2 || (iMode != ALTERNATE && iMode != WINDING))
        return nullptr;
    try {
        RegionData d;
        int top, bottom;
        PolygonRowRange(pptl, cPoint, &top, &bottom);
        // The difference of two ints can overflow an int, so it is taken in 64 bits. The limit of
        // 1 << 21 is 2097152 rows.
        if (static_cast<long long>(bottom) - top > kMaxShapeRegionRows)
            return nullptr;
        std::vector<Span> row;
        for (int y = top; y < bottom; ++y) {
            row.clear();
            PolygonRowSpans(pptl, cPoint, iMode, y, &row);
            // AppendBand joins equal neighbours, so an upright rectangle of 1000 rows still ends
            // as one band. Polygon fills from the same row spans, so the region matches the pixels
            // that its brush covers.
            d.AppendBand(y, y + 1, row.data(), row.size());
        }
        return NewRegion(std::move(d));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

HRGN CreateEllipticRgn(int x1, int y1, int x2, int y2)
{
    const int l = std::min(x1, x2), r = std::max(x1, x2);
    const int t = std::min(y1, y2), b = std::max(y1, y2);
    if (static_cast<long long>(b) - t > kMaxShapeRegionRows)
        return nullptr;
    try {
        RegionData d;
        for (long long y = t; y < b; ++y) {
            int s0, s1;
            if (!EllipseRowSpan(l, t, r, b, static_cast<int>(y), &s0, &s1))
                continue;
            const Span s{s0, s1};
            d.AppendBand(static_cast<int>(y), static_cast<int>(y + 1), &s, 1);
        }
        return NewRegion(std::move(d));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

HRGN CreateEllipticRgnIndirect(const RECT* lprect)
{
    if (!lprect)
        return nullptr;
    return CreateEllipticRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode)
{
    Region* dst = LookupRegion(hrgnDst);
    Region* a = LookupRegion(hrgnSrc1);
    // The range test relies on RGN_AND being the lowest mode and RGN_COPY the highest. For
    // RGN_COPY the function returns before hrgnSrc2 is looked up, so that handle is not needed.
    if (!dst || !a || iMode < RGN_AND || iMode > RGN_COPY)
        return ERROR;
    if (iMode == RGN_COPY) {
        if (dst != a) {
            try {
                dst->data = a->data;
            } catch (const std::bad_alloc&) {
                return ERROR;
            }
        }
        dst->data.CheckInvariants();
        return dst->data.Type();
    }
    Region* b = LookupRegion(hrgnSrc2);
    if (!b)
        return ERROR;
    try {
        // Joining a rectangle below or to the right end of a region appends in place.
        if (iMode == RGN_OR) {
            Region* grow = nullptr;
            const Region* rect = nullptr;
            // The shortcut needs the destination to be one of the sources and the other source to
            // be a plain rectangle, in either order.
            if (dst == a && b->data.Type() == SIMPLEREGION) {
                grow = a;
                rect = b;
            } else if (dst == b && a->data.Type() == SIMPLEREGION) {
                grow = b;
                rect = a;
            }
            if (grow) {
                const RECT r = rect->data.Bounds();
                const std::size_t bandsBefore = grow->data.bands.size();
                // A false result has left grow as it was, so the general Combine below can still
                // start from it.
                if (grow->data.TryAppendRect(r.left, r.top, r.right, r.bottom)) {
                    // Appending changes the last two bands at most, so building a
                    // region a rectangle at a time stays linear when checked.
                    grow->data.CheckInvariants(bandsBefore >= 2 ? bandsBefore - 2 : 0);
                    return grow->data.Type();
                }
            }
        }
        // Combine finishes its own result before the assignment, so dst may be a or b, and if
        // memory runs out while combining, dst keeps its old shape.
        dst->data = RegionData::Combine(a->data, b->data, iMode);
    } catch (const std::bad_alloc&) {
        return ERROR;
    }
    dst->data.CheckInvariants();
    return dst->data.Type();
}

int OffsetRgn(HRGN hrgn, int x, int y)
{
    Region* r = LookupRegion(hrgn);
    if (!r || !r->data.Offset(x, y))
        return ERROR;
    r->data.CheckInvariants();
    return r->data.Type();
}

BOOL PtInRegion(HRGN hrgn, int x, int y)
{
    Region* r = LookupRegion(hrgn);
    return r && r->data.Contains(x, y) ? TRUE : FALSE;
}

bool quillane::gdi::RegionContainsRect(HRGN hrgn, const RECT& rc)
{
    const Region* r = LookupRegion(hrgn);
    if (!r || rc.left >= rc.right || rc.top >= rc.bottom)
        return false;
    // The bands from rc's top down must follow one another without a gap,
    // each with one span across all of rc's columns.
    const RegionData& d = r->data;
    int y = rc.top;
    // With rows 0..10 spanning columns 0..20 and rows 10..20 spanning 0..15, the rectangle of
    // columns 2..12 and rows 5..18 passes: y goes from 5 to 10 to 20, which is beyond its bottom.
    for (std::size_t i = d.FirstBandBelow(y); y < rc.bottom; ++i) {
        if (i >= d.bands.size() || d.bands[i].top > y)
            return false;
        const Span* s = d.SpansOf(d.bands[i]);
        const Span* e = s + d.bands[i].count;
        const Span* it = std::upper_bound(s, e, rc.left, [](int v, const Span& sp) { return v < sp.right; });
        // Spans of a band never touch, so two of them cannot cover the columns together.
        if (it == e || it->left > rc.left || it->right < rc.right)
            return false;
        y = d.bands[i].bottom;
    }
    return true;
}

BOOL RectInRegion(HRGN hrgn, const RECT* lprect)
{
    Region* r = LookupRegion(hrgn);
    if (!r || !lprect)
        return FALSE;
    // Intersects treats reversed edges as empty, so the corners are put in order first, in a copy
    // because the caller's rectangle is const.
    RECT rc = *lprect;
    if (rc.left > rc.right)
        std::swap(rc.left, rc.right);
    if (rc.top > rc.bottom)
        std::swap(rc.top, rc.bottom);
    return r->data.Intersects(rc) ? TRUE : FALSE;
}

int GetRgnBox(HRGN hrgn, LPRECT lprc)
{
    Region* r = LookupRegion(hrgn);
    if (!r || !lprc)
        return ERROR;
    *lprc = r->data.Bounds();
    return r->data.Type();
}

BOOL EqualRgn(HRGN hrgn1, HRGN hrgn2)
{
    Region* a = LookupRegion(hrgn1);
    Region* b = LookupRegion(hrgn2);
    if (!a || !b)
        return ERROR;
    return RegionData::Equal(a->data, b->data) ? TRUE : FALSE;
}

DWORD GetRegionData(HRGN hrgn, DWORD nCount, LPRGNDATA lpRgnData)
{
    Region* r = LookupRegion(hrgn);
    if (!r)
        return 0;
    const RegionData& d = r->data;
    // The buffer is sized from RectCount but filled with one RECT per span, so the two have to
    // agree.
    const std::size_t rects = d.RectCount();
    const std::size_t needed = sizeof(RGNDATAHEADER) + rects * sizeof(RECT);
    if (needed > std::numeric_limits<DWORD>::max())
        return 0;
    // A null or short buffer gets nothing written and the needed size returned, so a caller can
    // ask first and call again with enough room.
    if (!lpRgnData || nCount < needed)
        return static_cast<DWORD>(needed);
    RGNDATAHEADER hdr{};
    hdr.dwSize = sizeof(RGNDATAHEADER);
    hdr.iType = RDH_RECTANGLES;
    hdr.nCount = static_cast<DWORD>(rects);
    hdr.nRgnSize = static_cast<DWORD>(rects * sizeof(RECT));
    hdr.rcBound = d.Bounds();
    auto* bytes = reinterpret_cast<unsigned char*>(lpRgnData);
    std::memcpy(bytes, &hdr, sizeof hdr);
    unsigned char* p = bytes + sizeof hdr;
    for (const Band& b : d.bands) {
        const Span* s = d.SpansOf(b);
        for (std::uint32_t i = 0; i < b.count; ++i) {
            // Rectangles leave top band first and left to right, the order in which
            // ExtCreateRegion can append them one by one.
            const RECT rc{s[i].left, b.top, s[i].right, b.bottom};
            std::memcpy(p, &rc, sizeof rc);
            p += sizeof rc;
        }
    }
    return static_cast<DWORD>(needed);
}

namespace {

// Union of arbitrary rectangles: appends while they come in banded order,
// then joins the rest pairwise so that any order stays affordable.
RegionData UnionOf(const std::vector<RECT>& rects, std::size_t lo, std::size_t hi)
{
    RegionData d;
    std::size_t i = lo;
    for (; i < hi; ++i) {
        const RECT& r = rects[i];
        if (!d.TryAppendRect(r.left, r.top, r.right, r.bottom))
            break;
    }
    if (i == hi)
        return d;
    // With a single rectangle handled here, the split below has at least two to share out. Both
    // halves are then shorter than the whole, which ends the recursion.
    if (hi - i == 1) {
        d.UnionRect(rects[i].left, rects[i].top, rects[i].right, rects[i].bottom);
        return d;
    }
    // If four of eight rectangles were appended, i is 4 and mid is 6, so the halves are 4..6 and
    // 6..8. Each half begins with an empty region and can append afresh from there.
    const std::size_t mid = i + (hi - i) / 2;
    RegionData left = UnionOf(rects, i, mid);
    RegionData right = UnionOf(rects, mid, hi);
    return RegionData::Combine(RegionData::Combine(d, left, RGN_OR), right, RGN_OR);
}

} // namespace

HRGN ExtCreateRegion(const XFORM* lpx, DWORD nCount, const RGNDATA* lpData)
{
    if (!lpData || nCount < sizeof(RGNDATAHEADER))
        return nullptr;
    RGNDATAHEADER hdr;
    std::memcpy(&hdr, lpData, sizeof hdr);
    if (hdr.dwSize != sizeof(RGNDATAHEADER) || hdr.iType != RDH_RECTANGLES)
        return nullptr;
    // nCount is known to cover the header, so this does not go below zero. The 64-bit product that
    // follows keeps a huge count in the header from wrapping to a small size.
    const std::uint64_t available = nCount - sizeof(RGNDATAHEADER);
    if (std::uint64_t{hdr.nCount} * sizeof(RECT) > available)
        return nullptr;
    // Only translations and axis scalings keep rectangles rectangles.
    double sx = 1, sy = 1, dx = 0, dy = 0;
    if (lpx) {
        if (lpx->eM12 != 0 || lpx->eM21 != 0)
            return nullptr;
        sx = lpx->eM11;
        sy = lpx->eM22;
        dx = lpx->eDx;
        dy = lpx->eDy;
    }
    const bool identity = sx == 1 && sy == 1 && dx == 0 && dy == 0;
    // Rounds to the nearest integer, halves upward: 4.5 becomes 5 and -4.5 becomes -4. The range
    // test is written as a negation so that NaN, which fails both comparisons, is refused too.
    auto map = [](double v, double s, double d, LONG* out) {
        const double m = std::floor(v * s + d + 0.5);
        if (!(m >= std::numeric_limits<LONG>::min() && m <= std::numeric_limits<LONG>::max()))
            return false;
        *out = static_cast<LONG>(m);
        return true;
    };
    try {
        std::vector<RECT> rects;
        rects.reserve(hdr.nCount);
        const auto* p = reinterpret_cast<const unsigned char*>(lpData) + sizeof(RGNDATAHEADER);
        for (DWORD i = 0; i < hdr.nCount; ++i) {
            RECT rc;
            std::memcpy(&rc, p + std::size_t{i} * sizeof(RECT), sizeof rc);
            if (!identity) {
                RECT m;
                if (!map(rc.left, sx, dx, &m.left) || !map(rc.right, sx, dx, &m.right) ||
                    !map(rc.top, sy, dy, &m.top) || !map(rc.bottom, sy, dy, &m.bottom))
                    return nullptr;
                // A negative scale mirrors the rectangle: with sx = -1, columns 2..5 map to -2..-5
                // and are swapped to -5..-2.
                if (m.left > m.right)
                    std::swap(m.left, m.right);
                if (m.top > m.bottom)
                    std::swap(m.top, m.bottom);
                rc = m;
            }
            // Tested after mapping, because scaling can use up the area: at a quarter of the size,
            // 4..5 becomes 1..1.
            if (rc.left >= rc.right || rc.top >= rc.bottom)
                continue; // no area
            rects.push_back(rc);
        }
        return NewRegion(UnionOf(rects, 0, rects.size()));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Rows come top first and their runs left to right, so that each row is a
// band appended below the others (joining the band above when their spans
// are equal): no general union is needed.
HRGN quillane::gdi::CreateNonKeyRegion(const PixelAccess& pixels, std::uint32_t key, std::uint32_t mask)
{
    try {
        RegionData d;
        const int w = std::max(pixels.width, 0);
        // Runs are separated by at least one key pixel, so a row of w pixels has at most (w + 1) /
        // 2 of them, with two edges each: for w = 5 that is 3 runs and 6 edges.
        std::vector<int> edges(static_cast<std::size_t>(w) + 1);
        std::vector<Span> runs(edges.size() / 2);
        const std::uint32_t* row = nullptr;
        for (int y = 0; w > 0 && (row = PixelRow(pixels, y)) != nullptr; ++y) {
            const std::size_t nRuns = static_cast<std::size_t>(FindNonKeyRunEdges(row, w, key, mask, edges.data())) / 2;
            for (std::size_t i = 0; i < nRuns; ++i)
                runs[i] = Span{edges[2 * i], edges[2 * i + 1]};
            // A row with no runs adds no band, which leaves a gap in the region.
            d.AppendBand(y, y + 1, runs.data(), nRuns);
        }
        return NewRegion(std::move(d));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
