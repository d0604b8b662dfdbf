// A naive model of bitmaps and block copies: every pixel a COLORREF (colour
// bitmaps) or 0/1 (monochrome), every raster operation written out as its
// boolean formula, and every copy done one destination pixel at a time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "region_model.h"
#include "wintypes.h"

namespace quillane::fuzz {

struct Picture
{
    int width = 0;
    int height = 0;
    bool mono = false;
    std::vector<std::uint32_t> px; // COLORREF (0x00BBGGRR), or 0 / 1 for monochrome

    bool Inside(long long x, long long y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::uint32_t& At(long long x, long long y) { return px[static_cast<std::size_t>(y * width + x)]; }
    std::uint32_t At(long long x, long long y) const { return px[static_cast<std::size_t>(y * width + x)]; }
};

// Luminance of a colour in thousandths of a channel step (0 .. 255000).
inline unsigned Luminance1000(COLORREF c)
{
    return 299u * GetRValue(c) + 587u * GetGValue(c) + 114u * GetBValue(c);
}
// A colour drawn into a monochrome bitmap is 1 when its luminance is at least
// half of white's. Whether a luminance between 127.5 and 128 counts as half
// is not settled by that rule, so callers keep such colours out.
inline bool LuminanceIsUnsettled(COLORREF c)
{
    const unsigned l = Luminance1000(c);
    return l >= 127500 && l < 128000;
}
inline std::uint32_t LightIsOne(COLORREF c)
{
    return Luminance1000(c) >= 127500 ? 1 : 0;
}

// The named raster operations, as formulas of pattern P, source S and
// destination D.
struct NamedRop
{
    const char* name;
    DWORD code;
    bool source;
    bool pattern;
};

inline const NamedRop kRops[] = {
    {"SRCCOPY", SRCCOPY, true, false},         {"SRCPAINT", SRCPAINT, true, false},
    {"SRCAND", SRCAND, true, false},           {"SRCINVERT", SRCINVERT, true, false},
    {"SRCERASE", SRCERASE, true, false},       {"NOTSRCCOPY", NOTSRCCOPY, true, false},
    {"NOTSRCERASE", NOTSRCERASE, true, false}, {"MERGECOPY", MERGECOPY, true, true},
    {"MERGEPAINT", MERGEPAINT, true, false},   {"PATCOPY", PATCOPY, false, true},
    {"PATPAINT", PATPAINT, true, true},        {"PATINVERT", PATINVERT, false, true},
    {"DSTINVERT", DSTINVERT, false, false},    {"BLACKNESS", BLACKNESS, false, false},
    {"WHITENESS", WHITENESS, false, false},
};

// Applies the operation to one pixel; `all` is the value of every bit set
// (0xFFFFFF for colour, 1 for monochrome).
inline std::uint32_t ApplyRop(DWORD rop, std::uint32_t p, std::uint32_t s, std::uint32_t d, std::uint32_t all)
{
    std::uint32_t r = 0;
    switch (rop) {
    case SRCCOPY:
        r = s;
        break;
    case SRCPAINT:
        r = s | d;
        break;
    case SRCAND:
        r = s & d;
        break;
    case SRCINVERT:
        r = s ^ d;
        break;
    case SRCERASE:
        r = s & ~d;
        break;
    case NOTSRCCOPY:
        r = ~s;
        break;
    case NOTSRCERASE:
        r = ~(s | d);
        break;
    case MERGECOPY:
        r = s & p;
        break;
    case MERGEPAINT:
        r = ~s | d;
        break;
    case PATCOPY:
        r = p;
        break;
    case PATPAINT:
        r = p | ~s | d;
        break;
    case PATINVERT:
        r = p ^ d;
        break;
    case DSTINVERT:
        r = ~d;
        break;
    case BLACKNESS:
        r = 0;
        break;
    case WHITENESS:
        r = all;
        break;
    default:
        r = d;
        break;
    }
    return r & all;
}

// What one context contributes to a copy.
struct ContextState
{
    COLORREF bk = RGB(255, 255, 255);
    COLORREF text = RGB(0, 0, 0);
    COLORREF brush = RGB(255, 255, 255);
    bool clipped = false;
    PixelSet clip; // device pixels let through, when clipped
};

// A source pixel as the destination's format reads it: colour to monochrome
// gives 1 for the source context's background colour and 0 for any other;
// monochrome to colour gives the destination's background colour for 1 and
// its text colour for 0.
inline std::uint32_t ConvertSource(const Picture& src, std::uint32_t v, const ContextState& srcDC, const Picture& dst,
                                   const ContextState& dstDC)
{
    if (src.mono == dst.mono)
        return v;
    if (dst.mono)
        return v == (srcDC.bk & 0xFFFFFF) ? 1 : 0;
    return v ? (dstDC.bk & 0xFFFFFF) : (dstDC.text & 0xFFFFFF);
}

// A copy of w x h pixels from (xs, ys) of the source to (xd, yd) of the
// destination. Only destination pixels inside the destination, inside its
// context's clipping region and (for operations that read the source)
// reading a pixel inside the source change. The source is read as it was
// before the copy, also when it is the destination itself.
inline void ModelBlit(Picture& dst, const ContextState& dstDC, const Picture& srcIn, const ContextState& srcDC, int xd,
                      int yd, int w, int h, int xs, int ys, const NamedRop& rop)
{
    const Picture src = srcIn; // a snapshot: source and destination may be one bitmap
    const std::uint32_t all = dst.mono ? 1u : 0xFFFFFFu;
    const std::uint32_t pat = dst.mono ? LightIsOne(dstDC.brush) : (dstDC.brush & 0xFFFFFF);
    // Destination pixels outside the destination never change: visit only the
    // part of the rectangle inside it.
    const long long y0 = std::max<long long>(yd, 0),
                    y1 = std::min<long long>(static_cast<long long>(yd) + h, dst.height);
    const long long x0 = std::max<long long>(xd, 0),
                    x1 = std::min<long long>(static_cast<long long>(xd) + w, dst.width);
    for (long long dy = y0; dy < y1; ++dy)
        for (long long dx = x0; dx < x1; ++dx) {
            if (dstDC.clipped && !dstDC.clip.Has(dx, dy))
                continue;
            std::uint32_t s = 0;
            if (rop.source) {
                const long long sx = xs + (dx - xd), sy = ys + (dy - yd);
                if (!src.Inside(sx, sy))
                    continue;
                s = ConvertSource(src, src.At(sx, sy), srcDC, dst, dstDC);
            }
            dst.At(dx, dy) = ApplyRop(rop.code, pat, s, dst.At(dx, dy), all);
        }
}

} // namespace quillane::fuzz
