// A tiny independent reader of device-independent bitmap rows, written from
// the format: little-endian fields at fixed offsets, rows padded to 4 bytes,
// bottom-up when the height is positive, pixels blue, green, red; 1, 4 and 8
// bits index a colour table, the first pixel in the high bits. (BMP files,
// which hold such rows, are bmp_model.h.)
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

} // namespace quillane::fuzz
