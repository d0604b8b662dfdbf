// A tiny independent reader of device-independent bitmaps and BMP files,
// written from the file format: little-endian fields at fixed offsets, rows
// padded to 4 bytes, bottom-up when the height is positive, pixels blue,
// green, red; 1, 4 and 8 bits index a colour table, the first pixel in the
// high bits.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "wintypes.h"

namespace quillane::fuzz {

inline std::uint32_t U16(const std::uint8_t* p)
{
    return p[0] | (std::uint32_t{p[1]} << 8);
}
inline std::uint32_t U32(const std::uint8_t* p)
{
    return U16(p) | (U16(p + 2) << 16);
}
inline std::int32_t S32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(U32(p));
}

// Bytes in one row of a DIB.
inline std::uint64_t DibRowBytes(std::uint64_t width, unsigned bpp)
{
    return (width * bpp + 31) / 32 * 4;
}

inline bool KnownDepth(unsigned bpp)
{
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32;
}

// Pixel x of a row. `table` holds `entries` colour-table entries (4 bytes
// each: blue, green, red, unused). False when an index lies beyond the table,
// which the format leaves without a colour.
inline bool DibPixel(const std::uint8_t* row, std::uint64_t x, unsigned bpp, const std::uint8_t* table,
                     std::uint64_t entries, COLORREF* out)
{
    std::uint64_t index;
    switch (bpp) {
    case 24:
    case 32: {
        const std::uint8_t* p = row + x * (bpp / 8);
        *out = RGB(p[2], p[1], p[0]);
        return true;
    }
    case 8:
        index = row[x];
        break;
    case 4:
        index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F;
        break;
    default:
        index = (row[x / 8] >> (7 - x % 8)) & 1;
        break;
    }
    if (index >= entries)
        return false;
    const std::uint8_t* q = table + 4 * index;
    *out = RGB(q[2], q[1], q[0]);
    return true;
}

enum class Verdict
{
    Reject,
    Accept,
    Either
};

// A BMP file as the loader must take it: refused when malformed, truncated,
// empty or beyond the bitmap size limits; read when it is plainly well
// formed; either way when the format leaves it open (a colour table larger
// than the depth allows, pixels overlapping the colour table).
struct BmpFile
{
    Verdict verdict = Verdict::Reject;
    int width = 0;
    int height = 0;
    unsigned bpp = 0;
    bool bottomUp = false;
    std::vector<COLORREF> px; // rows top first
    std::vector<bool> known;  // false: an index beyond the colour table
};

inline BmpFile ReadBmp(const std::uint8_t* d, std::size_t size, std::int64_t maxSide, std::int64_t maxPixels)
{
    BmpFile f;
    constexpr std::size_t kFileHeader = 14, kInfoHeader = 40;
    if (size < kFileHeader + kInfoHeader || d[0] != 'B' || d[1] != 'M')
        return f;
    const std::uint64_t offBits = U32(d + 10);
    const std::uint64_t biSize = U32(d + 14);
    if (biSize < kInfoHeader || kFileHeader + biSize > size)
        return f;
    const std::int64_t w = S32(d + 18), hs = S32(d + 22);
    const unsigned planes = U16(d + 26), bpp = U16(d + 28);
    const std::uint32_t compression = U32(d + 30), clrUsed = U32(d + 46);
    if (planes != 1 || compression != 0 || !KnownDepth(bpp))
        return f;
    const std::int64_t h = std::llabs(hs);
    if (w <= 0 || h == 0 || w > maxSide || h > maxSide || w * h > maxPixels)
        return f;
    const std::uint64_t tableAt = kFileHeader + biSize;
    std::uint64_t entries = 0;
    bool open = false;
    if (bpp <= 8) {
        entries = clrUsed ? clrUsed : (1u << bpp);
        if (entries > (1u << bpp))
            open = true;
        if (tableAt + 4 * entries > size)
            return f;
        if (offBits < tableAt + 4 * entries)
            open = true;
    }
    const std::uint64_t stride = DibRowBytes(static_cast<std::uint64_t>(w), bpp);
    if (offBits < tableAt || offBits > size || stride * static_cast<std::uint64_t>(h) > size - offBits)
        return f;

    f.verdict = open ? Verdict::Either : Verdict::Accept;
    f.width = static_cast<int>(w);
    f.height = static_cast<int>(h);
    f.bpp = bpp;
    f.bottomUp = hs > 0;
    f.px.assign(static_cast<std::size_t>(w * h), 0);
    f.known.assign(static_cast<std::size_t>(w * h), true);
    for (std::int64_t r = 0; r < h; ++r) {
        const std::int64_t y = f.bottomUp ? h - 1 - r : r;
        const std::uint8_t* row = d + offBits + static_cast<std::uint64_t>(r) * stride;
        for (std::int64_t x = 0; x < w; ++x) {
            const auto i = static_cast<std::size_t>(y * w + x);
            COLORREF c = 0;
            f.known[i] = DibPixel(row, static_cast<std::uint64_t>(x), bpp, d + tableAt, entries, &c);
            f.px[i] = c;
        }
    }
    return f;
}

} // namespace quillane::fuzz
