// Region engine under random sequences of region calls. After every step each
// live region is compared with its pixel model: its box and type, and its
// data, which must be the model's canonical bands exactly (equal pixel sets
// give equal data). Regions far outside the model's window are checked for
// the banded form and for set identities between them.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "gdi_internal.h"
#include "region_model.h"
#include "wingdi.h"

using namespace quillane::fuzz;

namespace {

// Length of slots_ and the modulus of Live's scan. Target indexes with Range(0, kPool - 1), so
// Range's upper limit counts as a possible result here and in the other calls.
constexpr int kPool = 6;
// Once this many deleted handles are kept, Delete drops the oldest before adding another.
constexpr std::size_t kMaxStale = 8;

// A live region and its model, with what the checks read from the model
// worked out once per change.
struct Slot
{
    // Null marks a free slot. Delete clears only this field, so the model and the values below may
    // still describe the deleted region; test h before reading them.
    HRGN h = nullptr;
    PixelSet model;
    // Box, type and bands are derived from the model and must change with it, which is why changes
    // go through SetModel. The defaults describe the empty set.
    RECT box{0, 0, 0, 0};
    int type = NULLREGION;
    std::vector<RECT> bands;

    // Call this after each successful change to the region, or the next Verify compares the handle
    // with an outdated model. Passing the slot's own model is harmless: the assignment copies it
    // onto itself.
    void SetModel(const PixelSet& m)
    {
        model = m;
        box = m.Box();
        type = m.Type();
        bands = m.Bands();
    }
};

std::string Show(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// Up to eight rectangles from index `from`.
std::string Show(const std::vector<RECT>& rects, std::size_t from = 0)
{
    // A non-zero start is printed in brackets, so a shortened list still tells which index its
    // first rectangle has.
    std::string s = from ? "[" + std::to_string(from) + "] " : "";
    for (std::size_t i = from; i < rects.size() && i < from + 8; ++i)
        s += Show(rects[i]) + " ";
    if (rects.size() > from + 8)
        s += "...";
    return s;
}

bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// nCount is used as it stands, so it must match the buffer's length. Verify compares both with the
// model before it calls this.
std::vector<RECT> RectsOf(const std::vector<unsigned char>& buf)
{
    // The header is copied into a local, since a byte buffer holds no RGNDATAHEADER object to read
    // from directly.
    RGNDATAHEADER hdr;
    std::memcpy(&hdr, buf.data(), sizeof hdr);
    std::vector<RECT> rects(hdr.nCount);
    // An empty region's data is the header alone; the test keeps memcpy from being given an empty
    // vector's pointer.
    if (hdr.nCount)
        std::memcpy(rects.data(), buf.data() + sizeof hdr, hdr.nCount * sizeof(RECT));
    return rects;
}

// The region's data, read with an exact buffer.
std::vector<unsigned char> DataOf(HRGN h)
{
    // With a null buffer the call returns the number of bytes needed; with a large enough one it
    // returns the number written, so the two results must agree.
    const DWORD need = GetRegionData(h, 0, nullptr);
    FUZZ_CHECK(need >= sizeof(RGNDATAHEADER), "GetRegionData size query gave %u", need);
    std::vector<unsigned char> buf(need);
    const DWORD got = GetRegionData(h, need, reinterpret_cast<RGNDATA*>(buf.data()));
    FUZZ_CHECK(got == need, "GetRegionData wrote %u of %u bytes", got, need);
    return buf;
}

// The checks go from coarse to fine, and the order matters: the length is compared before the
// header is copied out, and nCount before RectsOf relies on it. Three model rectangles, for
// example, need a 32-byte header and 3 * 16 bytes, 80 in all.
void Verify(const Slot& s, const char* step)
{
    RECT box;
    const int type = GetRgnBox(s.h, &box);
    FUZZ_CHECK(type == s.type, "%s: GetRgnBox type %d, model %d", step, type, s.type);
    FUZZ_CHECK(Same(box, s.box), "%s: box %s, model %s", step, Show(box).c_str(), Show(s.box).c_str());

    const std::vector<RECT>& want = s.bands;
    const std::vector<unsigned char> buf = DataOf(s.h);
    FUZZ_CHECK(buf.size() == sizeof(RGNDATAHEADER) + want.size() * sizeof(RECT),
               "%s: %zu data bytes for %zu model rectangles", step, buf.size(), want.size());
    RGNDATAHEADER hdr;
    std::memcpy(&hdr, buf.data(), sizeof hdr);
    FUZZ_CHECK(hdr.dwSize == sizeof(RGNDATAHEADER) && hdr.iType == RDH_RECTANGLES && hdr.nCount == want.size() &&
                   hdr.nRgnSize == want.size() * sizeof(RECT) && Same(hdr.rcBound, s.box),
               "%s: header size %u type %u count %u bytes %u bound %s", step, hdr.dwSize, hdr.iType, hdr.nCount,
               hdr.nRgnSize, Show(hdr.rcBound).c_str());
    const std::vector<RECT> got = RectsOf(buf);
    // Ends as the index of the first difference, or as the shorter length when one list is a
    // prefix of the other. The lists are equal only if it reaches the end of both.
    std::size_t diff = 0;
    while (diff < got.size() && diff < want.size() && Same(got[diff], want[diff]))
        ++diff;
    // Two matching rectangles are shown before the difference for context: a mismatch at index 5
    // prints from index 3 up to index 10.
    const std::size_t from = diff > 2 ? diff - 2 : 0;
    FUZZ_CHECK(diff == got.size() && diff == want.size(), "%s: data\n  got   %s\n  model %s", step,
               Show(got, from).c_str(), Show(want, from).c_str());
}

// The banded form of any region, as the region code states and checks it,
// and the queries agreeing with the data: the box and type, and hit tests at
// the corners of every rectangle.
void CheckBanded(HRGN h, const char* step)
{
    // Looks behind the handle at the engine's own structure, because BrokenInvariant can report on
    // the stored form itself. An empty string from it means that the form holds.
    const quillane::gdi::detail::Region* region = quillane::gdi::detail::LookupRegion(h);
    FUZZ_CHECK(region, "%s: the region's handle names nothing", step);
    const std::string broken = region->data.BrokenInvariant();
    FUZZ_CHECK(broken.empty(), "%s: %s", step, broken.c_str());
    const std::vector<unsigned char> buf = DataOf(h);
    const std::vector<RECT> rects = RectsOf(buf);
    RGNDATAHEADER hdr;
    std::memcpy(&hdr, buf.data(), sizeof hdr);
    RECT bound{0, 0, 0, 0};
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const RECT& r = rects[i];
        if (i == 0)
            bound = r;
        // Left and right need a minimum and maximum over all rectangles, but top and bottom follow
        // from band order: the first rectangle has the highest top and the last one the lowest
        // bottom. This relies on the invariant check above.
        bound.left = std::min(bound.left, r.left);
        bound.right = std::max(bound.right, r.right);
        bound.bottom = r.bottom;
    }
    RECT box;
    const int type = GetRgnBox(h, &box);
    // The type depends only on the rectangle count: none is NULLREGION, one is SIMPLEREGION, more
    // is COMPLEXREGION.
    const int want = rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
    FUZZ_CHECK(type == want && Same(box, bound) && Same(hdr.rcBound, bound),
               "%s: type %d box %s bound %s for data bounded by %s", step, type, Show(box).c_str(),
               Show(hdr.rcBound).c_str(), Show(bound).c_str());
    // Only the first 64 rectangles are probed. For (2,3,5,4) the pixels (2,3) and (4,3) must hit
    // while (5,3) and (1,3) must miss; the misses hold because runs in a band are maximal, so no
    // neighbour touches on either side. At INT_MIN there is no pixel to the left, and subtracting
    // one would overflow.
    for (std::size_t i = 0; i < rects.size() && i < 64; ++i) {
        const RECT& r = rects[i];
        FUZZ_CHECK(PtInRegion(h, r.left, r.top) && PtInRegion(h, r.right - 1, r.bottom - 1) &&
                       !PtInRegion(h, r.right, r.top) &&
                       (r.left == INT_MIN || !PtInRegion(h, r.left - 1, r.bottom - 1)),
                   "%s: hit tests disagree with rectangle %s", step, Show(r).c_str());
    }
}

// Owns the regions of one input. Each Step draws one operation, which updates both a handle and
// its model, and then compares the live slots with their models. Regions without a model live in
// wild_ and are checked when they are made.
class RegionRun
{
public:
    // Only a reference is kept, so the Input must outlive the run.
    explicit RegionRun(Input& in)
        : in_(in)
    {}
    // Deletes the regions in both pools. The handles in stale_ are left out because Delete has
    // already destroyed those regions.
    ~RegionRun()
    {
        for (Slot& s : slots_)
            if (s.h)
                DeleteObject(s.h);
        for (HRGN h : wild_)
            if (h)
                DeleteObject(h);
    }

    void Step()
    {
        // Cases 0 to 14 are named and the default takes 15. An operation may return early when it
        // finds no live slot; the checks after the switch still run.
        switch (in_.Range(0, 15)) {
        case 0:
            CreateRect();
            break;
        case 1:
            CreateEllipse();
            break;
        case 2:
            CreatePolygon();
            break;
        case 3:
            Combine();
            break;
        case 4:
            SmallOffset();
            break;
        case 5:
            FarOffset();
            break;
        case 6:
            SetRect();
            break;
        case 7:
            RoundTrip();
            break;
        case 8:
            FromRectangles();
            break;
        case 9:
            Points();
            break;
        case 10:
            Rectangles();
            break;
        case 11:
            Equality();
            break;
        case 12:
            Delete();
            break;
        case 13:
            StaleCalls();
            break;
        case 14:
            WildCreate();
            break;
        default:
            WildCombine();
            break;
        }
        // Checks the untouched slots too, so an operation that damages some other region is caught
        // in the same step. This is also what proves that refused calls changed nothing.
        for (const Slot& s : slots_)
            if (s.h)
                Verify(s, step_);
    }

private:
    // kHi itself can come up: it is no pixel of the window but a valid exclusive right or bottom
    // edge.
    int Coord() { return in_.Range(kLo, kHi); }

    // May return an occupied slot; Put deletes the region that was there.
    Slot& Target() { return slots_[static_cast<std::size_t>(in_.Range(0, kPool - 1))]; }
    // A live slot, or nullptr when there is none.
    Slot* Live()
    {
        // Starts at a drawn slot and wraps around, so a start of 4 tries 4, 5, 0, 1, 2, 3. It
        // returns nullptr only if no slot is live, so within one operation several calls in a row
        // either all succeed or all fail.
        const int start = in_.Range(0, kPool - 1);
        for (int i = 0; i < kPool; ++i) {
            Slot& s = slots_[static_cast<std::size_t>((start + i) % kPool)];
            if (s.h)
                return &s;
        }
        return nullptr;
    }

    // Takes ownership of h. The handle is checked before the old region is deleted, and model may
    // refer to this very slot's model.
    void Put(Slot& slot, HRGN h, const PixelSet& model)
    {
        FUZZ_CHECK(h != nullptr, "%s: no region made", step_);
        if (slot.h)
            DeleteObject(slot.h);
        slot.h = h;
        slot.SetModel(model);
    }

    void CreateRect()
    {
        step_ = "CreateRectRgn";
        // The declarators are evaluated left to right, so a given input always yields the same
        // corners. They may come in any order, and equal coordinates make an empty region; the
        // model sorts them and handles both.
        const int x1 = Coord(), y1 = Coord(), x2 = Coord(), y2 = Coord();
        Put(Target(), CreateRectRgn(x1, y1, x2, y2), PixelSet::Rect(x1, y1, x2, y2));
    }

    void CreateEllipse()
    {
        step_ = "CreateEllipticRgn";
        const int x1 = Coord(), y1 = Coord(), x2 = Coord(), y2 = Coord();
        // A box without width or height must still give a handle, to an empty region, because Put
        // rejects null.
        Put(Target(), CreateEllipticRgn(x1, y1, x2, y2), PixelSet::Ellipse(x1, y1, x2, y2));
    }

    void CreatePolygon()
    {
        step_ = "CreatePolygonRgn";
        // Counts 0 and 1 are included on purpose as calls that must be refused.
        const int n = in_.Range(0, 10);
        std::vector<POINT> pts;
        for (int i = 0; i < n; ++i)
            pts.push_back(POINT{Coord(), Coord()});
        const int b = in_.Byte();
        // Bytes below 8 give modes 0 to 3, of which only ALTERNATE (1) and WINDING (2) are valid:
        // 3 gives the invalid mode 3, and 5 gives 1. Larger bytes choose a valid mode by their
        // lowest bit.
        const int mode = b < 8 ? b % 4 : (b & 1 ? WINDING : ALTERNATE);
        HRGN h = CreatePolygonRgn(pts.empty() ? nullptr : pts.data(), n, mode);
        if (n < 2 || (mode != ALTERNATE && mode != WINDING)) {
            FUZZ_CHECK(h == nullptr, "CreatePolygonRgn with %d points, mode %d made a region", n, mode);
            return;
        }
        Put(Target(), h, PixelSet::Polygon(pts, mode));
    }

    void Combine()
    {
        step_ = "CombineRgn";
        Slot* dst = Live();
        Slot* a = Live();
        Slot* b = Live();
        // One test covers all three, since nothing changes between the Live calls. They may also
        // name the same slot, so combining a region into itself is exercised.
        if (!dst)
            return;
        // RGN_AND to RGN_COPY are 1 to 5, so 0 and 6 are the invalid modes on either side. After a
        // refusal dst keeps its model, and Verify expects the old region.
        const int mode = in_.Range(0, 6);
        const int got = CombineRgn(dst->h, a->h, b->h, mode);
        if (mode < RGN_AND || mode > RGN_COPY) {
            FUZZ_CHECK(got == ERROR, "CombineRgn with mode %d gave %d", mode, got);
            return;
        }
        // Combine builds a separate set before dst changes, so this works when dst is also a
        // source. It must precede the check, which reads the new dst->type.
        dst->SetModel(PixelSet::Combine(a->model, b->model, mode));
        FUZZ_CHECK(got == dst->type, "CombineRgn mode %d gave type %d, model %d", mode, got, dst->type);
    }

    void SmallOffset()
    {
        step_ = "OffsetRgn";
        Slot* s = Live();
        if (!s)
            return;
        const int dx = in_.Range(-40, 40), dy = in_.Range(-40, 40);
        PixelSet moved;
        // The model decides first, before the region is touched; a move it cannot represent is
        // skipped entirely.
        if (!s->model.Shifted(dx, dy, &moved))
            return; // would leave the window
        const int got = OffsetRgn(s->h, dx, dy);
        s->SetModel(moved);
        FUZZ_CHECK(got == s->type, "OffsetRgn(%d, %d) gave %d, model %d", dx, dy, got, s->type);
    }

    // A move far outside the window (or beyond the coordinate range) and back:
    // either exact or refused with ERROR and no change; never wrapped around.
    void FarOffset()
    {
        step_ = "far OffsetRgn";
        Slot* s = Live();
        if (!s)
            return;
        static const int kFar[] = {INT_MAX, INT_MIN, 1 << 30, -(1 << 30), INT_MAX - 100, INT_MIN + 100, 0};
        int dx = in_.Pick(kFar), dy = in_.Pick(kFar);
        // Half of the time, a listed extreme is replaced by an arbitrary 32-bit distance.
        if (in_.Bool())
            dx = static_cast<int>(in_.Dword());
        if (in_.Bool())
            dy = static_cast<int>(in_.Dword());
        const RECT b = s->box;
        const bool empty = s->type == NULLREGION;
        auto fits = [](long long v) { return v >= INT_MIN && v <= INT_MAX; };
        // All rectangles lie within the box, so its four edges decide whether the move fits. They
        // are added in 64 bits: a right edge of 80 moved by INT_MAX - 100 gives 2147483627 and
        // fits, while moved by INT_MAX it does not. An empty region has no edges to overflow and
        // accepts any move.
        const bool ok =
            empty || (fits(static_cast<long long>(b.left) + dx) && fits(static_cast<long long>(b.right) + dx) &&
                      fits(static_cast<long long>(b.top) + dy) && fits(static_cast<long long>(b.bottom) + dy));
        const int got = OffsetRgn(s->h, dx, dy);
        if (!ok) {
            FUZZ_CHECK(got == ERROR, "OffsetRgn(%d, %d) of box %s beyond the coordinate range gave %d", dx, dy,
                       Show(b).c_str(), got);
            return; // Verify checks that nothing changed
        }
        FUZZ_CHECK(got == s->type, "OffsetRgn(%d, %d) gave %d, model %d", dx, dy, got, s->type);
        RECT box;
        GetRgnBox(s->h, &box);
        // The int additions cannot overflow here, because ok has already shown that the four sums
        // fit.
        const RECT want = empty ? RECT{0, 0, 0, 0} : RECT{b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
        FUZZ_CHECK(Same(box, want), "OffsetRgn(%d, %d): box %s, expected %s", dx, dy, Show(box).c_str(),
                   Show(want).c_str());
        // Back in two halves, each of which fits an int.
        const long long bx = -static_cast<long long>(dx), by = -static_cast<long long>(dy);
        // Negating INT_MIN gives 2147483648, which no int holds, but its halves of 1073741824 do.
        // For dx = -7 the steps are 3 and 4. The halfway position lies between two valid ones, so
        // neither step may be refused, and the slot's model stays correct without an update.
        FUZZ_CHECK(OffsetRgn(s->h, static_cast<int>(bx / 2), static_cast<int>(by / 2)) != ERROR &&
                       OffsetRgn(s->h, static_cast<int>(bx - bx / 2), static_cast<int>(by - by / 2)) != ERROR,
                   "OffsetRgn back from (%d, %d) failed", dx, dy);
    }

    void SetRect()
    {
        step_ = "SetRectRgn";
        Slot* s = Live();
        if (!s)
            return;
        const int x1 = Coord(), y1 = Coord(), x2 = Coord(), y2 = Coord();
        // Changes the region behind the existing handle, so only the model is replaced and Put is
        // not used.
        FUZZ_CHECK(SetRectRgn(s->h, x1, y1, x2, y2), "SetRectRgn failed");
        s->SetModel(PixelSet::Rect(x1, y1, x2, y2));
    }

    // GetRegionData and ExtCreateRegion: a too small buffer is left alone; the
    // data rebuilds the same region, moved when a translation is given, each
    // rectangle stretched (or mirrored) when a scaling is; a rotation or shear
    // is refused.
    void RoundTrip()
    {
        step_ = "GetRegionData/ExtCreateRegion";
        Slot* s = Live();
        if (!s)
            return;
        const DWORD need = GetRegionData(s->h, 0, nullptr);
        // One byte too few is the tightest failing case. The 0xA5 fill makes a partial write
        // visible, and the call must still return the full size.
        std::vector<unsigned char> small(need - 1, 0xA5);
        FUZZ_CHECK(GetRegionData(s->h, need - 1, reinterpret_cast<RGNDATA*>(small.data())) == need,
                   "GetRegionData with a short buffer did not give the size needed");
        for (unsigned char c : small)
            FUZZ_CHECK(c == 0xA5, "GetRegionData wrote into a short buffer");
        const std::vector<unsigned char> data = DataOf(s->h);
        const auto* rd = reinterpret_cast<const RGNDATA*>(data.data());
        // This may be the same slot as s. That works because the data is already a copy, and s is
        // not read again once Put has replaced the region.
        Slot& dst = Target();
        switch (in_.Range(0, 4)) {
        case 0: {
            Put(dst, ExtCreateRegion(nullptr, need, rd), s->model);
            break;
        }
        case 1: {
            const int dx = in_.Range(-30, 30), dy = in_.Range(-30, 30);
            PixelSet moved;
            if (!s->model.Shifted(dx, dy, &moved))
                return;
            // The fields are eM11, eM12, eM21, eM22, eDx, eDy: an identity matrix followed by the
            // translation.
            const XFORM x{1, 0, 0, 1, static_cast<FLOAT>(dx), static_cast<FLOAT>(dy)};
            Put(dst, ExtCreateRegion(&x, need, rd), moved);
            break;
        }
        case 4: {
            // Negative factors mirror the rectangles, and 0 collapses them so that the result is
            // empty.
            static const int kScales[] = {-2, -1, 0, 1, 2, 3};
            const int sx = in_.Pick(kScales), sy = in_.Pick(kScales);
            const int dx = in_.Range(-20, 20), dy = in_.Range(-20, 20);
            const XFORM x{static_cast<FLOAT>(sx), 0, 0, static_cast<FLOAT>(sy), static_cast<FLOAT>(dx),
                          static_cast<FLOAT>(dy)};
            HRGN h = ExtCreateRegion(&x, need, rd);
            PixelSet model;
            bool inWindow = true;
            for (const RECT& r : s->bands) {
                // Edges are mapped one by one and may swap: left 2 and right 5 with sx = -2 and dx
                // = 10 become 6 and 0, which PixelSet::Rect sorts into [0, 6).
                const long long x1 = 1LL * sx * r.left + dx, x2 = 1LL * sx * r.right + dx;
                const long long y1 = 1LL * sy * r.top + dy, y2 = 1LL * sy * r.bottom + dy;
                for (long long v : {x1, x2, y1, y2})
                    inWindow = inWindow && v >= kLo && v <= kHi;
                // Once an edge leaves the window the model is incomplete and no longer used; the
                // region then goes to PutWild, which checks its banded form instead of its pixels.
                if (!inWindow)
                    break;
                model = PixelSet::Combine(model,
                                          PixelSet::Rect(static_cast<int>(x1), static_cast<int>(y1),
                                                         static_cast<int>(x2), static_cast<int>(y2)),
                                          RGN_OR);
            }
            if (inWindow)
                Put(dst, h, model);
            else
                PutWild(h);
            break;
        }
        case 2: {
            // The non-zero eM12 makes y depend on x, which would turn rectangles into slanted
            // shapes.
            const XFORM x{1, 0.5f, 0, 1, 0, 0};
            HRGN h = ExtCreateRegion(&x, need, rd);
            FUZZ_CHECK(h == nullptr, "ExtCreateRegion accepted a shear");
            break;
        }
        default: {
            // The same data with the header claiming more than the buffer holds.
            std::vector<unsigned char> lie = data;
            RGNDATAHEADER hdr;
            std::memcpy(&hdr, lie.data(), sizeof hdr);
            // Adds 1 to 4 rectangles to the count while the size passed to the call stays at need,
            // so the claim exceeds the buffer by at least one rectangle.
            hdr.nCount += 1 + in_.Range(0, 3);
            std::memcpy(lie.data(), &hdr, sizeof hdr);
            HRGN h = ExtCreateRegion(nullptr, need, reinterpret_cast<const RGNDATA*>(lie.data()));
            FUZZ_CHECK(h == nullptr, "ExtCreateRegion read more rectangles than its buffer holds");
            break;
        }
        }
    }

    // ExtCreateRegion from rectangles in any order, overlapping or empty: the
    // union of their pixels.
    void FromRectangles()
    {
        step_ = "ExtCreateRegion from rectangles";
        const int k = in_.Range(0, 14);
        std::vector<unsigned char> buf(sizeof(RGNDATAHEADER) + static_cast<std::size_t>(k) * sizeof(RECT));
        PixelSet model;
        RECT bound{0, 0, 0, 0};
        for (int i = 0; i < k; ++i) {
            const int l = Coord(), t = Coord();
            // Right and bottom are cut off at kHi so that the model can hold the rectangle. An
            // extent of 0 gives an empty one, which must add nothing to the union.
            const RECT r{l, t, std::min(kHi, l + in_.Range(0, 40)), std::min(kHi, t + in_.Range(0, 40))};
            std::memcpy(buf.data() + sizeof(RGNDATAHEADER) + static_cast<std::size_t>(i) * sizeof(RECT), &r, sizeof r);
            model = PixelSet::Combine(model, PixelSet::Rect(r.left, r.top, r.right, r.bottom), RGN_OR);
        }
        bound = model.Box();
        RGNDATAHEADER hdr{sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(k),
                          static_cast<DWORD>(k * sizeof(RECT)), bound};
        // Values 1 to 4 each introduce one flaw; 0 and 5 to 7 leave the data valid, as does 3 when
        // there is no rectangle to cut into.
        const int flaw = in_.Range(0, 7);
        if (flaw == 1)
            hdr.dwSize = in_.Bool() ? 0 : sizeof(RGNDATAHEADER) + 4;
        if (flaw == 2)
            hdr.iType = 2;
        DWORD count = static_cast<DWORD>(buf.size());
        // Cuts between one byte and the whole of the last rectangle off the stated size, while the
        // header still counts it.
        if (flaw == 3 && k > 0)
            count -= static_cast<DWORD>(in_.Range(1, sizeof(RECT)));
        if (flaw == 4)
            count = static_cast<DWORD>(in_.Range(0, sizeof(RGNDATAHEADER) - 1));
        // The full header is written even if count is smaller, since buf always has room for it;
        // the shortening happens in the copy below.
        std::memcpy(buf.data(), &hdr, sizeof hdr);
        // An exact copy, so that a read past the stated size is caught.
        std::vector<unsigned char> exact(buf.begin(), buf.begin() + count);
        HRGN h =
            ExtCreateRegion(nullptr, count, exact.empty() ? nullptr : reinterpret_cast<const RGNDATA*>(exact.data()));
        // Must list the same conditions as the flaws above. In particular, flaw 3 with k == 0
        // changed nothing, so that data has to be accepted as an empty region.
        if ((flaw >= 1 && flaw <= 2) || (flaw == 3 && k > 0) || flaw == 4) {
            FUZZ_CHECK(h == nullptr, "ExtCreateRegion accepted flawed data (case %d)", flaw);
            return;
        }
        Put(Target(), h, model);
    }

    void Points()
    {
        step_ = "PtInRegion";
        Slot* s = Live();
        if (!s)
            return;
        // Values on the borders of the window and of the int range. kLo - 1 and kHi are the first
        // pixels outside, where the model answers false.
        static const int kEdges[] = {INT_MIN, INT_MAX, kLo - 1, kHi, 0, -1};
        for (int i = 0; i < 16; ++i) {
            int x = Coord(), y = Coord();
            if (in_.Range(0, 7) == 0)
                x = in_.Pick(kEdges);
            if (in_.Range(0, 7) == 0)
                y = in_.Pick(kEdges);
            const bool want = s->model.Has(x, y);
            FUZZ_CHECK((PtInRegion(s->h, x, y) != FALSE) == want, "PtInRegion(%d, %d) should be %d", x, y, want);
        }
    }

    void Rectangles()
    {
        step_ = "RectInRegion";
        Slot* s = Live();
        if (!s)
            return;
        for (int i = 0; i < 8; ++i) {
            const int l = Coord(), t = Coord();
            // May reach up to 20 past kHi; those pixels count as uncovered. A rectangle without
            // width or height contains no pixel and must give FALSE.
            const RECT r{l, t, l + in_.Range(0, 20), t + in_.Range(0, 20)};
            bool want = false;
            for (int y = r.top; y < r.bottom && !want; ++y)
                for (int x = r.left; x < r.right && !want; ++x)
                    want = s->model.Has(x, y);
            FUZZ_CHECK((RectInRegion(s->h, &r) != FALSE) == want, "RectInRegion%s should be %d", Show(r).c_str(), want);
        }
    }

    void Equality()
    {
        step_ = "EqualRgn";
        Slot* a = Live();
        Slot* b = Live();
        if (!a)
            return;
        // Compares pixel sets, so two regions built in different ways must be equal whenever they
        // cover the same pixels.
        const bool want = a->model == b->model;
        FUZZ_CHECK((EqualRgn(a->h, b->h) != FALSE) == want, "EqualRgn should be %d", want);
    }

    void Delete()
    {
        step_ = "DeleteObject";
        Slot* s = Live();
        if (!s)
            return;
        FUZZ_CHECK(DeleteObject(s->h), "DeleteObject of a live region failed");
        if (stale_.size() >= kMaxStale)
            stale_.erase(stale_.begin());
        // The value is saved for StaleCalls before the slot is cleared; clearing it also keeps the
        // destructor from deleting it again.
        stale_.push_back(s->h);
        s->h = nullptr;
    }

    // A deleted handle is refused by every call and changes nothing.
    void StaleCalls()
    {
        step_ = "calls on a deleted region";
        if (stale_.empty())
            return;
        // Slots may have been refilled since the deletion, so these checks require that an old
        // handle value does not come to name a newer region.
        HRGN dead = stale_[static_cast<std::size_t>(in_.Range(0, static_cast<int>(stale_.size()) - 1))];
        RECT box{1, 2, 3, 4};
        FUZZ_CHECK(GetRgnBox(dead, &box) == ERROR, "GetRgnBox accepted a deleted region");
        FUZZ_CHECK(PtInRegion(dead, 0, 0) == FALSE && OffsetRgn(dead, 1, 1) == ERROR &&
                       SetRectRgn(dead, 0, 0, 1, 1) == FALSE && GetRegionData(dead, 0, nullptr) == 0 &&
                       DeleteObject(dead) == FALSE,
                   "a call accepted a deleted region");
        // Forged values: whatever they hit, reading calls must not crash.
        for (int i = 0; i < 4; ++i) {
            const std::uint64_t v = in_.Dword() | (std::uint64_t{in_.Dword()} << 32);
            // A forged value could happen to name a live region, so only reading calls follow; a
            // changing one would put that region out of step with its model.
            HRGN forged = reinterpret_cast<HRGN>(static_cast<std::uintptr_t>(v));
            RECT r;
            (void)GetRgnBox(forged, &r);
            (void)PtInRegion(forged, 0, 0);
            (void)GetRegionData(forged, 0, nullptr);
            (void)GetObjectType(forged);
            (void)GetObject(forged, 0, nullptr);
            if (Slot* s = Live())
                (void)EqualRgn(forged, s->h);
        }
        if (Slot* s = Live()) {
            // The dead handle is tried as each source and as the destination. Where s->h is the
            // destination, Verify then confirms that the refused call left it alone.
            FUZZ_CHECK(CombineRgn(s->h, dead, s->h, RGN_OR) == ERROR &&
                           CombineRgn(s->h, s->h, dead, RGN_AND) == ERROR &&
                           CombineRgn(dead, s->h, s->h, RGN_OR) == ERROR && EqualRgn(dead, s->h) == FALSE,
                       "CombineRgn or EqualRgn accepted a deleted region");
        }
    }

    // Regions anywhere in the coordinate range, too far apart for the pixel
    // model: checked for the banded form and against each other.
    int Wild()
    {
        static const int kWild[] = {INT_MIN, INT_MIN + 1, -(1 << 30), -1, 0, 1, 1 << 30, INT_MAX - 1, INT_MAX};
        // Half listed extremes, half arbitrary 32-bit values.
        return in_.Bool() ? in_.Pick(kWild) : static_cast<int>(in_.Dword());
    }
    int Near(int v, int reach)
    {
        // Added in 64 bits and then clamped: INT_MAX plus 10 becomes 2147483657 and is cut back to
        // INT_MAX instead of wrapping.
        const long long n = static_cast<long long>(v) + in_.Range(-reach, reach);
        return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
    }

    // Takes ownership of h. With no model to compare against, the region is checked here once,
    // before it replaces one of the three kept regions.
    void PutWild(HRGN h)
    {
        FUZZ_CHECK(h != nullptr, "%s: no region made", step_);
        CheckBanded(h, step_);
        HRGN& slot = wild_[static_cast<std::size_t>(in_.Range(0, 2))];
        if (slot)
            DeleteObject(slot);
        slot = h;
    }

    void WildCreate()
    {
        step_ = "wild region";
        const int x1 = Wild(), x2 = in_.Bool() ? Wild() : Near(x1, 64);
        const int y1 = Wild(), y2 = Near(y1, 64); // shapes are built row by row: keep them low
        switch (in_.Range(0, 3)) {
        case 0:
            // Only the rectangle may get an arbitrary height, since it is a single band however
            // tall it is.
            PutWild(CreateRectRgn(x1, y1, x2, in_.Bool() ? Wild() : y2));
            break;
        case 1:
            PutWild(CreateEllipticRgn(x1, y1, x2, y2));
            break;
        case 2: {
            std::vector<POINT> pts;
            const int n = in_.Range(2, 8);
            // Each y stays within 32 of y1, so the polygon spans at most 64 rows, while x may lie
            // anywhere. With n at least 2 and a valid mode the call has to succeed.
            for (int i = 0; i < n; ++i)
                pts.push_back(POINT{in_.Bool() ? Wild() : Near(x1, 64), Near(y1, 32)});
            PutWild(CreatePolygonRgn(pts.data(), n, in_.Bool() ? WINDING : ALTERNATE));
            break;
        }
        default: {
            // A window region moved far away.
            Slot* s = Live();
            if (!s)
                return;
            HRGN h = CreateRectRgn(0, 0, 0, 0);
            // RGN_COPY uses the first source only, so the second may be null. The move is applied
            // to this copy and the slot's region stays within the window.
            CombineRgn(h, s->h, nullptr, RGN_COPY);
            OffsetRgn(h, Wild(), Wild()); // refused or exact; either way still banded
            PutWild(h);
            break;
        }
        }
    }

    // Falls back on a slot's region when the drawn entry is empty. The handle still belongs to
    // wild_ or the slot, so callers may read it but must not change or delete it.
    HRGN AnyWild()
    {
        HRGN h = wild_[static_cast<std::size_t>(in_.Range(0, 2))];
        if (!h) {
            Slot* s = Live();
            return s ? s->h : nullptr;
        }
        return h;
    }

    // Identities that hold for any two regions: A xor B = (A or B) diff (A and
    // B); A diff B = A and (A xor B); A and B = B and A; (A or B) diff B = A diff
    // B. Each result is banded, and survives a data round trip and a move there
    // and back.
    void WildCombine()
    {
        step_ = "wild combination";
        HRGN a = AnyWild(), b = AnyWild();
        if (!a || !b)
            return;
        // Each result is a new region owned by WildCombine, which must delete it or hand it to
        // wild_. The sources a and b may be the same handle.
        auto make = [&](HRGN x, HRGN y, int mode) {
            HRGN r = CreateRectRgn(0, 0, 0, 0);
            FUZZ_CHECK(CombineRgn(r, x, y, mode) != ERROR, "CombineRgn mode %d failed", mode);
            CheckBanded(r, "combination");
            return r;
        };
        HRGN orR = make(a, b, RGN_OR), andR = make(a, b, RGN_AND), xorR = make(a, b, RGN_XOR),
             diffR = make(a, b, RGN_DIFF);
        // With A = [0, 4) and B = [2, 6) in one row: or is [0, 6), and is [2, 4), xor is [0, 2)
        // with [4, 6), diff is [0, 2). Then t1 is [0, 2) with [4, 6), equal to xor, and t2 and t4
        // are both [0, 2), equal to diff.
        HRGN t1 = make(orR, andR, RGN_DIFF), t2 = make(a, xorR, RGN_AND), t3 = make(b, a, RGN_AND),
             t4 = make(orR, b, RGN_DIFF);
        FUZZ_CHECK(EqualRgn(xorR, t1), "A xor B differs from (A or B) diff (A and B)");
        FUZZ_CHECK(EqualRgn(diffR, t2), "A diff B differs from A and (A xor B)");
        FUZZ_CHECK(EqualRgn(andR, t3), "A and B differs from B and A");
        FUZZ_CHECK(EqualRgn(diffR, t4), "A diff B differs from (A or B) diff B");
        HRGN pick = in_.Pick({orR, andR, xorR, diffR});
        const std::vector<unsigned char> data = DataOf(pick);
        HRGN back =
            ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<const RGNDATA*>(data.data()));
        FUZZ_CHECK(back && EqualRgn(back, pick), "a far region does not survive its data");
        const int dx = Wild(), dy = Wild();
        // A move beyond the coordinate range may be refused, but must then leave the region as it
        // was. An accepted one is undone in two halves, as in FarOffset, and must restore the
        // region exactly.
        if (OffsetRgn(back, dx, dy) != ERROR) {
            CheckBanded(back, "moved far region");
            const long long bx = -static_cast<long long>(dx), by = -static_cast<long long>(dy);
            FUZZ_CHECK(OffsetRgn(back, static_cast<int>(bx / 2), static_cast<int>(by / 2)) != ERROR &&
                           OffsetRgn(back, static_cast<int>(bx - bx / 2), static_cast<int>(by - by / 2)) != ERROR &&
                           EqualRgn(back, pick),
                       "a far region moved by (%d, %d) does not come back", dx, dy);
        } else {
            FUZZ_CHECK(EqualRgn(back, pick), "a refused move changed the region");
        }
        DeleteObject(back);
        for (HRGN h : {t1, t2, t3, t4})
            DeleteObject(h);
        // Keep one result for later steps.
        HRGN keep = in_.Pick({orR, andR, xorR, diffR});
        // The four results are separate handles, so comparing with keep spares exactly one.
        for (HRGN h : {orR, andR, xorR, diffR})
            if (h != keep)
                DeleteObject(h);
        HRGN& slot = wild_[static_cast<std::size_t>(in_.Range(0, 2))];
        // The old entry may be a or b itself, so it can be deleted only now, after their last use.
        if (slot)
            DeleteObject(slot);
        slot = keep;
    }

    Input& in_;
    Slot slots_[kPool];
    // Values of deleted handles, oldest first; they own nothing.
    std::vector<HRGN> stale_;
    // Regions without a model, owned here; null marks an unused entry.
    HRGN wild_[3] = {};
    // Name of the current operation for failure messages. Each operation sets it first, and Step
    // passes it on to Verify.
    const char* step_ = "";
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Locals are destroyed in reverse order, so run has deleted its regions before guard goes
    // away. The same order keeps in alive for as long as run refers to it.
    CountGuard guard;
    Input in(data, size);
    RegionRun run(in);
    // Ends after 64 steps or as soon as the input is used up, which bounds the work a long input
    // can cause.
    for (int steps = 0; steps < 64 && !in.Done(); ++steps)
        run.Step();
    return 0;
}
