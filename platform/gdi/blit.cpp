// Block copies: BitBlt, StretchBlt and PatBlt with ternary raster operations,
// and AlphaBlend.
//
// Each call clips once (destination bitmap, clipping region, and the part of
// the source rectangle that lies inside the source bitmap), then runs a row
// loop chosen by the operation and by the formats: colour rows are 32-bit
// 0xAARRGGBB, monochrome rows one byte a pixel (0x00 or 0xFF), so every
// operation is bitwise on both. AlphaBlend reads its source rows the same
// way (one-to-one, or gathered by nearest neighbour when stretched) and
// blends them with BlendRow (pixelrows.h).
#include <cstring>
#include <limits>
#include <new>

#include "gdi_internal.h"
#include "pixelrows.h"

using namespace quillane::gdi::detail;

namespace {

// The operation's truth table: bit (P<<2 | S<<1 | D) of `code` is the result
// for pattern bit P, source bit S and destination bit D.
struct Rop
{
    std::uint8_t code;
    bool usesSource;
    bool usesPattern;
};

Rop DecodeRop(DWORD rop)
{
    const auto t = static_cast<std::uint8_t>((rop >> 16) & 0xFF);
    return Rop{t, ((t >> 2) & 0x33) != (t & 0x33), ((t >> 4) & 0x0F) != (t & 0x0F)};
}

template <class T>
void RopRow(std::uint8_t code, T* __restrict d, const T* __restrict s, T p, std::size_t n, T mask)
{
    switch (code) {
    case 0xCC: // SRCCOPY
        std::memcpy(d, s, n * sizeof(T));
        return;
    case 0x33: // NOTSRCCOPY
        ForIndices(n, [&](std::size_t i) { d[i] = static_cast<T>(~s[i] & mask); });
        return;
    case 0x88: // SRCAND
        ForIndices(n, [&](std::size_t i) { d[i] &= s[i]; });
        return;
    case 0xEE: // SRCPAINT
        ForIndices(n, [&](std::size_t i) { d[i] |= s[i]; });
        return;
    case 0x66: // SRCINVERT
        ForIndices(n, [&](std::size_t i) { d[i] ^= s[i]; });
        return;
    case 0x44: // SRCERASE
        ForIndices(n, [&](std::size_t i) { d[i] = static_cast<T>(s[i] & ~d[i]); });
        return;
    case 0x11: // NOTSRCERASE
        ForIndices(n, [&](std::size_t i) { d[i] = static_cast<T>(~(s[i] | d[i]) & mask); });
        return;
    case 0xBB: // MERGEPAINT
        ForIndices(n, [&](std::size_t i) { d[i] = static_cast<T>((~s[i] | d[i]) & mask); });
        return;
    case 0xC0: // MERGECOPY
        ForIndices(n, [&](std::size_t i) { d[i] = static_cast<T>(s[i] & p); });
        return;
    case 0x55: // DSTINVERT
        ForIndices(n, [&](std::size_t i) { d[i] = static_cast<T>(~d[i] & mask); });
        return;
    case 0x00: // BLACKNESS
        FillPixels(d, n, T{0});
        return;
    case 0xFF: // WHITENESS
        FillPixels(d, n, mask);
        return;
    case 0xF0: // PATCOPY
        FillPixels(d, n, p);
        return;
    case 0x5A: // PATINVERT
        ForIndices(n, [&](std::size_t i) { d[i] ^= p; });
        return;
    case 0xAA: // D: nothing changes
        return;
    default:
        break;
    }
    // Any other operation: the sum of the minterms of its truth table.
    for (std::size_t i = 0; i < n; ++i) {
        const T sv = s ? s[i] : T{0};
        const T dv = d[i];
        T r = 0;
        for (int m = 0; m < 8; ++m) {
            if (!((code >> m) & 1))
                continue;
            const T tp = (m & 4) ? p : static_cast<T>(~p);
            const T ts = (m & 2) ? sv : static_cast<T>(~sv);
            const T td = (m & 1) ? dv : static_cast<T>(~dv);
            r = static_cast<T>(r | (tp & ts & td));
        }
        d[i] = static_cast<T>(r & mask);
    }
}

// Rows never overlap here: a copy within one bitmap reads from a snapshot
// or through a scratch row.

// A readable view of the source pixels (the bitmap itself, or a copy of it
// when source and destination are the same bitmap).
struct Source
{
    const Bitmap* layout = nullptr; // where each pixel lies (Bitmap::Index)
    const std::uint32_t* colour = nullptr;
    const std::uint8_t* mono = nullptr;
    int width = 0;
    int height = 0;
    bool isMono = false;
    ColourStorage colourCopy;
    std::vector<std::uint8_t> monoCopy;
    bool inPlace = false; // the destination bitmap itself, read row by row

    std::size_t Index(long long x, long long y) const { return layout->Index(x, y); }
};

void ViewOf(const Bitmap& bm, bool copy, Source* s)
{
    s->layout = &bm;
    s->width = bm.width;
    s->height = bm.height;
    s->isMono = bm.IsMono();
    if (copy) {
        if (s->isMono)
            s->monoCopy = bm.mono;
        else
            s->colourCopy = bm.colour;
    }
    s->mono = copy ? s->monoCopy.data() : bm.mono.data();
    s->colour = copy ? s->colourCopy.data() : bm.colour.data();
}

// Conversions of source pixels into the destination's format.
struct Convert
{
    std::uint32_t srcBk;   // colour -> mono: this source pixel becomes 1
    std::uint32_t dstBk;   // mono -> colour: 1 becomes this
    std::uint32_t dstText; // mono -> colour: 0 becomes this
};

// Kept out of line so that the compiler keeps the no-alias promise and
// vectorises the loop.
[[gnu::noinline]] void ColourToMonoRow(const std::uint32_t* __restrict s, std::uint8_t* __restrict out, std::size_t n,
                                       std::uint32_t bk)
{
    ForIndices(n, [&](std::size_t i) { out[i] = s[i] == bk ? kMonoOne : std::uint8_t{0}; });
}

[[gnu::noinline]] void MonoToColourRow(const std::uint8_t* __restrict s, std::uint32_t* __restrict out, std::size_t n,
                                       std::uint32_t one, std::uint32_t zero)
{
    ForIndices(n, [&](std::size_t i) { out[i] = s[i] ? one : zero; });
}

// The destination pixels of the copy and the source pixel each one reads.
struct Mapping
{
    // Destination rectangle (normalised) and source rectangle (normalised).
    long long dl, dt, dr, db;
    long long sl, st, sr, sb;
    bool mirrorX, mirrorY;
    bool oneToOne; // equal sizes, no mirroring: source = destination - offset
};

long long MapCoord(long long d, long long dLo, long long dExtent, long long sLo, long long sHi, long long sExtent,
                   bool mirror)
{
    // Nearest neighbour by pixel centres.
    const auto k = static_cast<long long>((2 * static_cast<__int128>(d - dLo) + 1) * sExtent /
                                          (2 * static_cast<__int128>(dExtent)));
    return mirror ? sHi - 1 - k : sLo + k;
}

template <class T>
T* RowPtr(Bitmap& bm, long long y, long long x);
template <>
std::uint32_t* RowPtr<std::uint32_t>(Bitmap& bm, long long y, long long x)
{
    return bm.ColourAt(x, y);
}
template <>
std::uint8_t* RowPtr<std::uint8_t>(Bitmap& bm, long long y, long long x)
{
    return bm.MonoAt(x, y);
}

// Source row pixels [x, x+n) of row y in the destination format T; returns a
// pointer into the source when no conversion is needed, else into scratch.
template <class T>
const T* SourceRow(const Source& src, long long y, long long x, std::size_t n, const Convert& cv,
                   std::vector<T>& scratch);

template <>
const std::uint32_t* SourceRow<std::uint32_t>(const Source& src, long long y, long long x, std::size_t n,
                                              const Convert& cv, std::vector<std::uint32_t>& scratch)
{
    const std::size_t off = src.Index(x, y);
    if (!src.isMono)
        return src.colour + off;
    MonoToColourRow(src.mono + off, scratch.data(), n, cv.dstBk, cv.dstText);
    return scratch.data();
}

template <>
const std::uint8_t* SourceRow<std::uint8_t>(const Source& src, long long y, long long x, std::size_t n,
                                            const Convert& cv, std::vector<std::uint8_t>& scratch)
{
    const std::size_t off = src.Index(x, y);
    if (src.isMono)
        return src.mono + off;
    ColourToMonoRow(src.colour + off, scratch.data(), n, cv.srcBk);
    return scratch.data();
}

// Gathers source pixels for a stretched row and converts them.
template <class T>
void GatherRow(const Source& src, long long y, const long long* xs, std::size_t n, const Convert& cv, T* out);

template <>
void GatherRow<std::uint32_t>(const Source& src, long long y, const long long* xs, std::size_t n, const Convert& cv,
                              std::uint32_t* out)
{
    const std::size_t row = src.Index(0, y);
    if (src.isMono) {
        for (std::size_t i = 0; i < n; ++i)
            out[i] = src.mono[row + static_cast<std::size_t>(xs[i])] ? cv.dstBk : cv.dstText;
    } else {
        for (std::size_t i = 0; i < n; ++i)
            out[i] = src.colour[row + static_cast<std::size_t>(xs[i])];
    }
}

template <>
void GatherRow<std::uint8_t>(const Source& src, long long y, const long long* xs, std::size_t n, const Convert& cv,
                             std::uint8_t* out)
{
    const std::size_t row = src.Index(0, y);
    if (src.isMono) {
        for (std::size_t i = 0; i < n; ++i)
            out[i] = src.mono[row + static_cast<std::size_t>(xs[i])];
    } else {
        for (std::size_t i = 0; i < n; ++i)
            out[i] = src.colour[row + static_cast<std::size_t>(xs[i])] == cv.srcBk ? kMonoOne : 0;
    }
}

template <class T>
void RunBlit(const DC& dst, Bitmap& dbm, const Source* src, const Mapping& m, const Rop& rop, T pat, T mask,
             const Convert& cv)
{
    // Destination pixels that may change: the destination rectangle inside the
    // destination bitmap.
    RECT area{static_cast<LONG>(std::max<long long>(m.dl, 0)), static_cast<LONG>(std::max<long long>(m.dt, 0)),
              static_cast<LONG>(std::min<long long>(m.dr, dbm.width)),
              static_cast<LONG>(std::min<long long>(m.db, dbm.height))};
    if (EmptyR(area))
        return;
    std::vector<T> scratch;
    if (!src) {
        ForEachClipRect(dst, area, [&](const RECT& c) {
            const auto n = static_cast<std::size_t>(c.right - c.left);
            for (LONG y = c.top; y < c.bottom; ++y)
                RopRow<T>(rop.code, RowPtr<T>(dbm, y, c.left), nullptr, pat, n, mask);
        });
        return;
    }
    if (m.oneToOne) {
        // Keep only destination pixels whose source lies inside the source bitmap.
        const long long ox = m.sl - m.dl, oy = m.st - m.dt;
        const long long l = std::max<long long>(area.left, -ox);
        const long long t = std::max<long long>(area.top, -oy);
        const long long r = std::min<long long>(area.right, src->width - ox);
        const long long b = std::min<long long>(area.bottom, src->height - oy);
        if (l >= r || t >= b)
            return;
        area = RECT{static_cast<LONG>(l), static_cast<LONG>(t), static_cast<LONG>(r), static_cast<LONG>(b)};
        scratch.resize(static_cast<std::size_t>(area.right - area.left));
        if (src->inPlace) {
            // Within one bitmap, unclipped: visit rows so that each source row is
            // read before it is overwritten, and read it through the scratch row.
            const auto n = static_cast<std::size_t>(area.right - area.left);
            const LONG first = oy >= 0 ? area.top : area.bottom - 1;
            const LONG step = oy >= 0 ? 1 : -1;
            for (LONG y = first; y >= area.top && y < area.bottom; y += step) {
                std::memcpy(scratch.data(), RowPtr<T>(dbm, y + oy, area.left + ox), n * sizeof(T));
                RopRow<T>(rop.code, RowPtr<T>(dbm, y, area.left), scratch.data(), pat, n, mask);
            }
            return;
        }
        ForEachClipRect(dst, area, [&](const RECT& c) {
            const auto n = static_cast<std::size_t>(c.right - c.left);
            for (LONG y = c.top; y < c.bottom; ++y) {
                const T* s = SourceRow<T>(*src, y + oy, c.left + ox, n, cv, scratch);
                RopRow<T>(rop.code, RowPtr<T>(dbm, y, c.left), s, pat, n, mask);
            }
        });
        return;
    }
    // Stretched or mirrored: nearest neighbour.
    const long long dw = m.dr - m.dl, dh = m.db - m.dt;
    const long long sw = m.sr - m.sl, sh = m.sb - m.st;
    std::vector<long long> xs;
    ForEachClipRect(dst, area, [&](const RECT& c) {
        // Source columns of this part; the valid ones form one run because the
        // mapping is monotonic.
        const auto n = static_cast<std::size_t>(c.right - c.left);
        xs.resize(n);
        std::size_t v0 = n, v1 = 0;
        for (std::size_t i = 0; i < n; ++i) {
            xs[i] = MapCoord(c.left + static_cast<long long>(i), m.dl, dw, m.sl, m.sr, sw, m.mirrorX);
            if (xs[i] >= 0 && xs[i] < src->width) {
                v0 = std::min(v0, i);
                v1 = i + 1;
            }
        }
        if (v0 >= v1)
            return;
        scratch.resize(v1 - v0);
        for (LONG y = c.top; y < c.bottom; ++y) {
            const long long sy = MapCoord(y, m.dt, dh, m.st, m.sb, sh, m.mirrorY);
            if (sy < 0 || sy >= src->height)
                continue;
            GatherRow<T>(*src, sy, xs.data() + v0, v1 - v0, cv, scratch.data());
            RopRow<T>(rop.code, RowPtr<T>(dbm, y, c.left + static_cast<long long>(v0)), scratch.data(), pat, v1 - v0,
                      mask);
        }
    });
}

BOOL Blit(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc, int hSrc,
          DWORD rop)
{
    DC* dst = LookupDC(hdcDest);
    if (!dst)
        return FALSE;
    const Rop r = DecodeRop(rop);
    DC* srcDC = nullptr;
    if (r.usesSource) {
        srcDC = LookupDC(hdcSrc);
        if (!srcDC)
            return FALSE;
    }
    Bitmap* dbm = HeldBitmap(*dst);
    if (!dbm)
        return TRUE; // the screen: nothing to draw on
    dbm->NoteWrite();
    Bitmap* sbm = nullptr;
    if (r.usesSource) {
        sbm = HeldBitmap(*srcDC);
        if (!sbm)
            return TRUE; // the screen: nothing to read
    }
    if (wDest == 0 || hDest == 0)
        return TRUE;
    if (r.usesSource && (wSrc == 0 || hSrc == 0))
        return TRUE;

    std::uint32_t patColour = 0;
    std::uint8_t patMono = 0;
    if (r.usesPattern) {
        const Brush* br = HeldBrush(*dst);
        if (!br || br->style == BS_NULL)
            return TRUE; // a hollow brush paints nothing
        patColour = ColourToPixel(br->colour);
        patMono = ColourToMono(br->colour);
    }

    Mapping m{};
    const long long xd = xDest, yd = yDest, wd = wDest, hd = hDest;
    m.dl = std::min(xd, xd + wd);
    m.dr = std::max(xd, xd + wd);
    m.dt = std::min(yd, yd + hd);
    m.db = std::max(yd, yd + hd);
    if (r.usesSource) {
        const long long xs = xSrc, ys = ySrc, ws = wSrc, hs = hSrc;
        m.sl = std::min(xs, xs + ws);
        m.sr = std::max(xs, xs + ws);
        m.st = std::min(ys, ys + hs);
        m.sb = std::max(ys, ys + hs);
        m.mirrorX = (wd < 0) != (ws < 0);
        m.mirrorY = (hd < 0) != (hs < 0);
        m.oneToOne = !m.mirrorX && !m.mirrorY && (m.dr - m.dl) == (m.sr - m.sl) && (m.db - m.dt) == (m.sb - m.st);
    }

    Convert cv{};
    if (srcDC)
        cv.srcBk = ColourToPixel(srcDC->bkColour);
    cv.dstBk = ColourToPixel(dst->bkColour);
    cv.dstText = ColourToPixel(dst->textColour);

    try {
        Source src;
        // A copy within one bitmap reads a snapshot, except for the plain
        // unclipped one-to-one copy, which orders its rows instead.
        const bool same = sbm == dbm;
        const bool inPlace = same && m.oneToOne && !dst->clip;
        if (sbm)
            ViewOf(*sbm, same && !inPlace, &src);
        src.inPlace = inPlace;
        const Source* ps = sbm ? &src : nullptr;
        if (dbm->IsMono())
            RunBlit<std::uint8_t>(*dst, *dbm, ps, m, r, patMono, kMonoOne, cv);
        else
            RunBlit<std::uint32_t>(*dst, *dbm, ps, m, r, patColour, kColourMask, cv);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}

// Source pixels s blended over the n pixels of a monochrome row: each one
// blended in colour (0 black, 1 white) and back to 1 where the result is at
// least half as bright as white.
void BlendIntoMonoRow(std::uint8_t* d, const std::uint32_t* s, std::size_t n, std::uint8_t k, bool bSourceAlpha,
                      std::vector<std::uint32_t>& scratch)
{
    scratch.resize(n);
    MonoToColourRow(d, scratch.data(), n, kColourMask, 0);
    quillane::gdi::BlendRow(scratch.data(), s, static_cast<int>(n), k, bSourceAlpha);
    for (std::size_t i = 0; i < n; ++i)
        d[i] = ColourToMono(PixelToColour(scratch[i]));
}

// Blends the source rectangle of m (wholly inside the source) over its
// destination rectangle, clipped to the destination bitmap and region.
void RunAlphaBlend(const DC& dst, Bitmap& dbm, const Source& src, const Mapping& m, const Convert& cv, std::uint8_t k,
                   bool bSourceAlpha)
{
    const RECT area{static_cast<LONG>(std::max<long long>(m.dl, 0)), static_cast<LONG>(std::max<long long>(m.dt, 0)),
                    static_cast<LONG>(std::min<long long>(m.dr, dbm.width)),
                    static_cast<LONG>(std::min<long long>(m.db, dbm.height))};
    const long long dw = m.dr - m.dl, dh = m.db - m.dt;
    const long long sw = m.sr - m.sl, sh = m.sb - m.st;
    std::vector<std::uint32_t> from, monoScratch;
    std::vector<long long> xs;
    ForEachClipRect(dst, area, [&](const RECT& c) {
        const auto n = static_cast<std::size_t>(c.right - c.left);
        from.resize(n);
        if (!m.oneToOne) {
            xs.resize(n);
            for (std::size_t i = 0; i < n; ++i)
                xs[i] = MapCoord(c.left + static_cast<long long>(i), m.dl, dw, m.sl, m.sr, sw, false);
        }
        for (LONG y = c.top; y < c.bottom; ++y) {
            const std::uint32_t* s = from.data();
            if (m.oneToOne)
                s = SourceRow<std::uint32_t>(src, y - m.dt + m.st, c.left - m.dl + m.sl, n, cv, from);
            else
                GatherRow<std::uint32_t>(src, MapCoord(y, m.dt, dh, m.st, m.sb, sh, false), xs.data(), n, cv,
                                         from.data());
            if (dbm.IsMono())
                BlendIntoMonoRow(dbm.MonoAt(c.left, y), s, n, k, bSourceAlpha, monoScratch);
            else
                quillane::gdi::BlendRow(dbm.ColourAt(c.left, y), s, static_cast<int>(n), k, bSourceAlpha);
        }
    });
}

// The checks of AlphaBlend that need no bitmap: FALSE for what it refuses.
bool BlendArgumentsValid(int wDest, int hDest, int wSrc, int hSrc, const BLENDFUNCTION& ftn)
{
    return ftn.BlendOp == AC_SRC_OVER && ftn.BlendFlags == 0 && (ftn.AlphaFormat & ~AC_SRC_ALPHA) == 0 && wDest >= 0 &&
           hDest >= 0 && wSrc >= 0 && hSrc >= 0;
}

} // namespace

BOOL AlphaBlend(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc, int xoriginSrc,
                int yoriginSrc, int wSrc, int hSrc, BLENDFUNCTION ftn)
{
    DC* dst = LookupDC(hdcDest);
    DC* srcDC = LookupDC(hdcSrc);
    if (!dst || !srcDC || !BlendArgumentsValid(wDest, hDest, wSrc, hSrc, ftn))
        return FALSE;
    const bool bSourceAlpha = ftn.AlphaFormat == AC_SRC_ALPHA;
    Bitmap* sbm = HeldBitmap(*srcDC);
    if (sbm && sbm->IsMono() && bSourceAlpha)
        return FALSE; // per-pixel alpha needs 32 bits a pixel
    if (wDest == 0 || hDest == 0 || wSrc == 0 || hSrc == 0)
        return TRUE;
    const long long xs = xoriginSrc, ys = yoriginSrc;
    if (sbm && (xs < 0 || ys < 0 || xs + wSrc > sbm->width || ys + hSrc > sbm->height))
        return FALSE; // the source rectangle must lie inside the source
    Bitmap* dbm = HeldBitmap(*dst);
    if (!dbm || !sbm || ftn.SourceConstantAlpha == 0)
        return TRUE; // the screen, or a source that changes nothing
    dbm->NoteWrite();

    Mapping m{};
    m.dl = xoriginDest;
    m.dt = yoriginDest;
    m.dr = m.dl + wDest;
    m.db = m.dt + hDest;
    m.sl = xs;
    m.st = ys;
    m.sr = xs + wSrc;
    m.sb = ys + hSrc;
    m.oneToOne = wDest == wSrc && hDest == hSrc;
    Convert cv{};
    cv.dstBk = ColourToPixel(dst->bkColour);
    cv.dstText = ColourToPixel(dst->textColour);
    try {
        Source src;
        ViewOf(*sbm, sbm == dbm, &src); // within one bitmap, from a snapshot
        RunAlphaBlend(*dst, *dbm, src, m, cv, ftn.SourceConstantAlpha, bSourceAlpha);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}

BOOL GdiAlphaBlend(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc, int xoriginSrc,
                   int yoriginSrc, int wSrc, int hSrc, BLENDFUNCTION ftn)
{
    return AlphaBlend(hdcDest, xoriginDest, yoriginDest, wDest, hDest, hdcSrc, xoriginSrc, yoriginSrc, wSrc, hSrc, ftn);
}

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop)
{
    return Blit(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}

BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc,
                int hSrc, DWORD rop)
{
    return Blit(hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc, rop);
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop)
{
    if (DecodeRop(rop).usesSource)
        return FALSE;
    return Blit(hdc, x, y, w, h, nullptr, 0, 0, 0, 0, rop);
}
