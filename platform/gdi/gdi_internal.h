// Internal structures of the raster platform: the object table, the objects
// behind the handles, the banded region form and the clipping helpers shared
// by the drawing code. Not included by anything outside platform/gdi but the
// tests and fuzz target of the region invariants.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "pixelrows.h"
#include "wingdi.h"

namespace quillane::gdi::detail {

enum class Kind : std::uint8_t
{
    None = 0,
    Bitmap,
    Region,
    Pen,
    Brush,
    Palette,
    Font,
    DC
};

// ---------------------------------------------------------------------------
// Pixel values
// ---------------------------------------------------------------------------
// Colour bitmaps keep 0xAARRGGBB, the fourth byte alpha where a caller uses
// it (pixelrows.h says when: kColourMask, SwapRB, ColourToPixel,
// PixelToColour); monochrome bitmaps keep one byte a pixel, 0x00 for 0 and
// 0xFF for 1, so that raster operations work bitwise on both.
using quillane::gdi::ColourToPixel;
using quillane::gdi::kColourMask;
using quillane::gdi::PixelToColour;
using quillane::gdi::SwapRB;
constexpr std::uint8_t kMonoOne = 0xFF;
// A colour drawn into a monochrome bitmap becomes 1 when its luminance
// (0.299 R + 0.587 G + 0.114 B) is at least half of full scale, else 0.
inline std::uint8_t ColourToMono(COLORREF c)
{
    const unsigned lum = 299u * GetRValue(c) + 587u * GetGValue(c) + 114u * GetBValue(c);
    return lum >= 128u * 1000u ? kMonoOne : 0;
}

// Pixels a row loop takes at a time (ForIndices, the keyed copy of pixelrows).
constexpr int kRowBlock = 16;

// Runs f(i) for i in [0, n). The body runs in blocks of a fixed count so that
// the compiler turns it into vector code at the usual optimisation level
// (which will not vectorise a loop that needs a scalar remainder).
template <class F>
inline void ForIndices(std::size_t n, F&& f)
{
    constexpr std::size_t kBlock = kRowBlock;
    std::size_t i = 0;
    for (; i + kBlock <= n; i += kBlock)
        for (std::size_t k = 0; k < kBlock; ++k)
            f(i + k);
    for (; i < n; ++i)
        f(i);
}

// Runs rowLoop(to row, from row, width, extra...) over every row of two
// pictures of the same size, the loop picked once by the caller for all of
// them. False, with nothing done, when their sizes differ.
template <class RowLoop, class... Extra>
bool EachRowPair(const PixelAccess& to, const PixelAccess& from, RowLoop rowLoop, Extra... extra)
{
    if (to.width != from.width || to.height != from.height)
        return false;
    for (int y = 0; y < from.height; y++)
        rowLoop(PixelRow(to, y), PixelRow(from, y), from.width, extra...);
    return true;
}

// The plain loops of the row operations of pixelrows.h that are written
// for AVX2 as well, taken on processors without it; named here so that they
// are checked on every processor.
void CopyKeyedRowPortable(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t key);
void CopyColourRowPortable(std::uint32_t* d, const std::uint32_t* s, int n);
void FillRowPortable(std::uint32_t* d, int n, std::uint32_t value);

// The loops of BlendRow and BlendColourRow (pixelrows.h), named so that each is checked on
// every processor that can run it: one pixel at a time (processors other
// than x86-64), SSE2, AVX2 and AVX-512 (below).
void BlendRowScalar(std::uint32_t* d, const std::uint32_t* s, int n, std::uint8_t k, bool bSourceAlpha);
void BlendColourRowScalar(std::uint32_t* d, const std::uint32_t* s, int n, std::uint8_t k, bool bSourceAlpha);

// Row loops written by hand for x86-64 (pixelrows.cpp, blendrows.cpp): in
// SSE2, its baseline, and in AVX2 or AVX-512, taken a call at a time when
// the processor has them.
#if defined(__x86_64__) && defined(__GNUC__)
#define QUILLANE_AVX2_ROWS 1
bool HasAvx2();
// AVX-512 with its byte and word instructions (BW).
bool HasAvx512();
void BlendRowSse2(std::uint32_t* d, const std::uint32_t* s, int n, std::uint8_t k, bool bSourceAlpha);
void BlendRowAvx2(std::uint32_t* d, const std::uint32_t* s, int n, std::uint8_t k, bool bSourceAlpha);
void BlendRowAvx512(std::uint32_t* d, const std::uint32_t* s, int n, std::uint8_t k, bool bSourceAlpha);
void BlendColourRowSse2(std::uint32_t* d, const std::uint32_t* s, int n, std::uint8_t k, bool bSourceAlpha);
void BlendColourRowAvx2(std::uint32_t* d, const std::uint32_t* s, int n, std::uint8_t k, bool bSourceAlpha);
void BlendColourRowAvx512(std::uint32_t* d, const std::uint32_t* s, int n, std::uint8_t k, bool bSourceAlpha);
void CopyKeyedRowAvx2(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t key);
void CopyKeyedRowAvx512(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t key);
#endif

// Fills n pixels with one value.
template <class T>
inline void FillPixels(T* __restrict d, std::size_t n, T v)
{
    ForIndices(n, [&](std::size_t i) { d[i] = v; });
}

// ---------------------------------------------------------------------------
// Regions: y-bands, top to bottom, each with sorted, disjoint, non-touching
// x-spans (right and bottom edges excluded). Two touching bands never have
// equal spans (they are merged), so equal regions have equal data.
//
// Invariants of RegionData, which BrokenInvariant checks:
//   1. every band has rows (top < bottom) and lies below the one before it
//      (top >= the previous bottom);
//   2. every band has spans (count >= 1), and the bands' spans lie in `spans`
//      one band after another with none left over (the first band's start at
//      0, each next band's where the previous one's end, the last one's end at
//      spans.size()), so spans.size() is the region's rectangle count;
//   3. within a band every span has columns (left < right), and each lies to
//      the right of the one before it without touching it (left > the
//      previous right);
//   4. two touching bands (bottom == the next top) never have equal spans.
// Every region call that changes a region checks them afterwards when
// thorough checks are on (see invariants.h).
// ---------------------------------------------------------------------------
struct Band
{
    int top;
    int bottom;
    std::uint32_t first; // index of the band's first span in `spans`
    std::uint32_t count; // number of spans, at least 1
};
struct Span
{
    int left;
    int right;
};

class RegionData
{
public:
    std::vector<Band> bands;
    std::vector<Span> spans;

    bool IsEmpty() const { return bands.empty(); }
    int Type() const; // NULLREGION, SIMPLEREGION or COMPLEXREGION
    void Clear();
    // Sets a rectangle; coordinates may be in any order, no area gives empty.
    void SetRect(int x1, int y1, int x2, int y2);
    // Appends a band below everything; merges it into the last band when it
    // touches it and has the same spans. Empty span lists are skipped.
    void AppendBand(int top, int bottom, const Span* s, std::size_t n);
    // Joins rectangle [l,r) x [t,b) in constant time when it lies below
    // everything or in the last band to the right of everything; false (and
    // nothing changed) otherwise.
    bool TryAppendRect(int l, int t, int r, int b);
    void UnionRect(int l, int t, int r, int b);
    RECT Bounds() const;
    bool Contains(int x, int y) const;
    bool Intersects(const RECT& r) const;
    // False (nothing changed) when a coordinate would leave the 32-bit range.
    bool Offset(int dx, int dy);
    std::size_t RectCount() const { return spans.size(); }
    const Span* SpansOf(const Band& b) const { return spans.data() + b.first; }
    // Index of the first band whose bottom lies below y (may be bands.size()).
    std::size_t FirstBandBelow(int y) const;

    static RegionData Combine(const RegionData& a, const RegionData& b, int mode);
    static bool Equal(const RegionData& a, const RegionData& b);

    // The first invariant above that the data breaks, said in words; empty
    // when it keeps them all. Checks bands fromBand on and their relation to
    // the band before: after a change to the last bands only, the rest is
    // known sound and need not be walked again.
    std::string BrokenInvariant(std::size_t fromBand = 0) const;
    // Aborts with BrokenInvariant's words when thorough checks are on and the
    // data breaks an invariant.
    void CheckInvariants(std::size_t fromBand = 0) const;

private:
    bool BandsEqual(const Band& a, const Band& b) const;
    void MergeLastBandUp();
};

// Row spans of the shapes, shared by the drawing calls and the regions so
// that a shape and its region cover the same pixels.
// Ellipse inscribed in [l,r) x [t,b) (normalised): the pixels whose centres lie
// inside it. Returns false when row y has none; else [x0, x1) inside.
bool EllipseRowSpan(int l, int t, int r, int b, int y, int* x0, int* x1);
// Polygon fill: spans of row y whose pixel centres lie inside. Appends to out.
void PolygonRowSpans(const POINT* pts, int n, int mode, int y, std::vector<Span>* out);
// Rows [top, bottom) a polygon can cover.
void PolygonRowRange(const POINT* pts, int n, int* top, int* bottom);

// ---------------------------------------------------------------------------
// Objects
// ---------------------------------------------------------------------------
struct Object
{
    explicit Object(Kind k)
        : kind(k)
    {}
    virtual ~Object() = default;
    Kind kind;
    bool stock = false;
    bool pendingDelete = false; // deleted while selected: freed when selected out
    int selectCount = 0;        // contexts holding it
};

// The storage of colour pixels, beginning on a 64-byte cache line, so that
// the rows of every bitmap whose width is a multiple of 16 pixels begin on
// one too, all at the same offset: copies between them move whole lines
// (Refresh/400x300 20.5 against 21.1 us with the allocator's 16 bytes).
template <class T>
struct CacheLineAllocator
{
    using value_type = T;
    static constexpr std::align_val_t kAlignment{64};
    CacheLineAllocator() = default;
    template <class U>
    CacheLineAllocator(const CacheLineAllocator<U>&) noexcept
    {}
    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kAlignment)); }
    void deallocate(T* p, std::size_t) noexcept { ::operator delete(p, kAlignment); }
    template <class U>
    bool operator==(const CacheLineAllocator<U>&) const noexcept
    {
        return true;
    }
};
using ColourStorage = std::vector<std::uint32_t, CacheLineAllocator<std::uint32_t>>;

// A bitmap's pixels: `colour` or `mono` holds width * height of them, row
// after row without padding. The rows lie top first, except in a DIB section
// made bottom-up (positive height), whose storage its maker was handed and
// reads as the DIB format lays it out: bottom row first. Index() finds pixel
// (x, y), y = 0 the top row, in either order; nothing else may compute it.
struct Bitmap : Object
{
    Bitmap()
        : Object(Kind::Bitmap)
    {}
    int width = 0;
    int height = 0;
    int bpp = 32;                   // 32 (colour) or 1 (monochrome)
    ColourStorage colour;           // bpp 32: width * height pixels
    std::vector<std::uint8_t> mono; // bpp 1: width * height bytes
    bool bSection = false;          // made by CreateDIBSection (colour only)
    bool bBottomUp = false;         // rows bottom first (sections only)
    SIZE dimension{0, 0};
    HDC selectedInto = nullptr;
    // What is derived from the pixels and kept with them (BitmapKeyRuns):
    // the key it was asked for, whether it was asked once since the last
    // write, and the runs once made (null: not made, or too short to pay).
    struct KeyRunsMemo
    {
        std::uint32_t key = 0;
        bool bMade = false;
        std::unique_ptr<KeyRuns> runs;
    };
    std::unique_ptr<KeyRunsMemo> keyRuns;
    // Once its storage has been handed out for writes at any later time
    // (AccessBitmapPixels), a bitmap's pixels can change unseen, and nothing
    // is derived from them any more.
    bool bWritesUnseen = false;
    bool IsMono() const { return bpp == 1; }
    // The one gate that every call that may write the pixels passes: what
    // was derived from them goes.
    void NoteWrite() { keyRuns.reset(); }
    // Where pixel (x, y) of the picture lies in `colour` or `mono`.
    std::size_t Index(long long x, long long y) const
    {
        const long long row = bBottomUp ? height - 1 - y : y;
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    }
    std::uint32_t* ColourAt(long long x, long long y) { return colour.data() + Index(x, y); }
    const std::uint32_t* ColourAt(long long x, long long y) const { return colour.data() + Index(x, y); }
    std::uint8_t* MonoAt(long long x, long long y) { return mono.data() + Index(x, y); }
    const std::uint8_t* MonoAt(long long x, long long y) const { return mono.data() + Index(x, y); }
};

struct Pen : Object
{
    Pen()
        : Object(Kind::Pen)
    {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF colour = 0;
};

struct Brush : Object
{
    Brush()
        : Object(Kind::Brush)
    {}
    UINT style = BS_SOLID;
    COLORREF colour = 0;
};

struct Palette : Object
{
    Palette()
        : Object(Kind::Palette)
    {}
    std::vector<PALETTEENTRY> entries;
};

struct Font : Object
{
    Font()
        : Object(Kind::Font)
    {}
};

struct Region : Object
{
    Region()
        : Object(Kind::Region)
    {}
    RegionData data;
};

enum class DCType
{
    Memory,
    Surface,
    Screen
};

struct DC : Object
{
    DC()
        : Object(Kind::DC)
    {}
    DCType type = DCType::Memory;
    HBITMAP bitmap = nullptr; // NULL for the screen
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HPALETTE palette = nullptr;
    HFONT font = nullptr;
    COLORREF bkColour = RGB(255, 255, 255);
    COLORREF textColour = RGB(0, 0, 0);
    int bkMode = OPAQUE;
    int stretchMode = BLACKONWHITE;
    int fillMode = ALTERNATE;
    POINT position{0, 0};
    std::optional<RegionData> clip; // device coordinates; none = unclipped
};

// ---------------------------------------------------------------------------
// The object table
// ---------------------------------------------------------------------------
// Registers an object and returns its handle (NULL when the table is full).
HGDIOBJ Register(std::unique_ptr<Object> obj);
// A live object of the given kind (Kind::None: any kind), or nullptr for a
// null, stale, forged, wrong-kind or deleted (pending) handle.
Object* Lookup(HGDIOBJ h, Kind kind);
// Like Lookup but also finds objects whose deletion waits for deselection;
// for contexts resolving what they hold.
Object* LookupHeld(HGDIOBJ h);
// Frees an object and its handle.
void Free(HGDIOBJ h);

template <class T>
T* LookupAs(HGDIOBJ h, Kind kind)
{
    return static_cast<T*>(Lookup(h, kind));
}
inline DC* LookupDC(HDC h)
{
    return LookupAs<DC>(h, Kind::DC);
}
inline Bitmap* LookupBitmap(HBITMAP h)
{
    return LookupAs<Bitmap>(h, Kind::Bitmap);
}
inline Region* LookupRegion(HRGN h)
{
    return LookupAs<Region>(h, Kind::Region);
}

// What a context holds (these may be pending deletion, still valid here).
Bitmap* HeldBitmap(const DC& dc);
Pen* HeldPen(const DC& dc);
Brush* HeldBrush(const DC& dc);

// Checks a requested bitmap size against the limits.
bool BitmapSizeAllowed(std::int64_t w, std::int64_t h);
// A new bitmap of the given format, pixels 0 (or, with bCleared false and
// storage taken over from a deleted bitmap, whatever that held); nullptr if
// memory runs out.
std::unique_ptr<Bitmap> MakeBitmap(int w, int h, int bpp, bool bCleared = true);

// ---------------------------------------------------------------------------
// Rows of device-independent bitmaps (GetDIBits, SetDIBits, BMP files)
// ---------------------------------------------------------------------------
// Bytes per row of a DIB: bits rounded up to whole 32-bit words.
std::uint64_t DibStride(std::uint64_t width, unsigned bpp);
// Whether a 32-bit DIB row's fourth bytes are kept (SetDIBits) or are no
// alpha and dropped (BMP files, whose fourth byte is often whatever the
// writer left there).
enum class FourthByte
{
    Keep,
    Drop
};
// Decodes one DIB row of `width` pixels (1, 4, 8, 24 or 32 bits, no masks)
// into 0x00RRGGBB (0xAARRGGBB for 32 bits kept). Indices beyond the colour
// table read black.
void DecodeDibRow(const std::uint8_t* row, int width, unsigned bpp, const RGBQUAD* table, std::size_t tableSize,
                  FourthByte fourth, std::uint32_t* out);
// Encodes bitmap row y as a 24- or 32-bit DIB row (padding bytes zeroed).
void EncodeDibRow(const Bitmap& bm, int y, unsigned bpp, std::uint8_t* __restrict out, std::size_t stride);

// ---------------------------------------------------------------------------
// Clipping
// ---------------------------------------------------------------------------
inline RECT IntersectR(const RECT& a, const RECT& b)
{
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}
inline bool EmptyR(const RECT& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

// Calls f(RECT) for each part of r (already inside the bitmap) that the
// context's clipping region lets through.
template <class F>
void ForEachClipRect(const DC& dc, const RECT& r, F&& f)
{
    if (EmptyR(r))
        return;
    if (!dc.clip) {
        f(r);
        return;
    }
    const RegionData& c = *dc.clip;
    for (std::size_t i = c.FirstBandBelow(r.top); i < c.bands.size(); ++i) {
        const Band& b = c.bands[i];
        if (b.top >= r.bottom)
            break;
        const int y0 = std::max(b.top, static_cast<int>(r.top));
        const int y1 = std::min(b.bottom, static_cast<int>(r.bottom));
        const Span* s = c.SpansOf(b);
        for (std::uint32_t k = 0; k < b.count; ++k) {
            if (s[k].right <= r.left)
                continue;
            if (s[k].left >= r.right)
                break;
            f(RECT{std::max(s[k].left, static_cast<int>(r.left)), y0, std::min(s[k].right, static_cast<int>(r.right)),
                   y1});
        }
    }
}

// Fills pixels [x0, x1) of row y with a value, clipped to the bitmap and the
// context's clipping region.
void FillSpan(const DC& dc, Bitmap& bm, int y, std::int64_t x0, std::int64_t x1, std::uint32_t colourPixel,
              std::uint8_t monoPixel);

} // namespace quillane::gdi::detail
