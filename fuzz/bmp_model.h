// A tiny independent reader of BMP files, written from the file format: a
// 14-byte file header ("BM", the offset of the pixels at byte 10), then a
// core header (12 bytes: 16-bit width and height, always bottom-up, 1, 4, 8
// or 24 bits, a colour table of 3-byte entries) or an info header (40 bytes
// or more: signed 32-bit width and height, negative height top-down, a
// compression, a colour table of 4-byte entries). Uncompressed rows are
// those of dib_model.h, plus 16 bits a pixel (5-5-5). Bit fields (16 or 32
// bits) take their three masks after a 40-byte header or from inside a larger
// one; a channel of n bits scales to 8 bits as v * 255 / (2^n - 1), rounded.
// RLE8 and RLE4 are bottom-up streams of byte pairs: a count and a value (an
// index, or two alternating 4-bit ones), or 0 and an escape: 0 ends a row, 1
// the picture, 2 moves right and up by the next two bytes, 3 and more are
// that many indices as written, padded to an even number of bytes. The
// pixels a stream skips read black.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dib_model.h"

namespace quillane::fuzz {

enum class Verdict
{
    Reject,
    Accept,
    Either
};

// A BMP file as the loader must take it: refused when malformed, truncated,
// empty or beyond the bitmap size limits; read when it is plainly well
// formed; either way when the format leaves it open (pixels overlapping the
// colour table).
struct BmpFile
{
    Verdict verdict = Verdict::Reject;
    int width = 0;
    int height = 0;
    unsigned bpp = 0;
    std::uint32_t compression = 0;
    bool bottomUp = false;
    std::vector<COLORREF> px; // rows top first
    std::vector<bool> known;  // false: an index beyond the colour table
};

namespace bmpmodel {

// A mask is usable when it is one run of set bits below bit `bits`.
inline bool OneRun(std::uint32_t mask, unsigned bits)
{
    if (mask == 0 || (bits < 32 && (mask >> bits) != 0))
        return false;
    while (!(mask & 1))
        mask >>= 1;
    return ((std::uint64_t{mask} + 1) & mask) == 0;
}

inline unsigned Scaled(std::uint32_t pixel, std::uint32_t mask)
{
    unsigned shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    const double most = static_cast<double>(mask >> shift);
    const double v = static_cast<double>((pixel & mask) >> shift);
    return static_cast<unsigned>(std::lround(v * 255.0 / most));
}

// The colour of table entry `index`; false past the table.
inline bool Entry(const std::vector<COLORREF>& table, std::uint64_t index, COLORREF* out)
{
    if (index >= table.size())
        return false;
    *out = table[static_cast<std::size_t>(index)];
    return true;
}

// Runs an RLE stream; false when it breaks the rules (a row or the picture
// overrun, the data ending before the end mark).
inline bool RunLength(const std::uint8_t* s, std::size_t n, bool four, const std::vector<COLORREF>& table, BmpFile& f)
{
    const std::int64_t w = f.width, h = f.height;
    std::int64_t x = 0, yUp = 0;
    auto set = [&](std::uint64_t index) {
        const auto i = static_cast<std::size_t>((h - 1 - yUp) * w + x);
        COLORREF c = 0;
        f.known[i] = Entry(table, index, &c);
        f.px[i] = c;
        ++x;
    };
    std::size_t p = 0;
    for (;;) {
        if (p + 2 > n)
            return false;
        const unsigned first = s[p], second = s[p + 1];
        p += 2;
        if (first != 0) {
            if (yUp >= h || x + first > w)
                return false;
            for (unsigned k = 0; k < first; ++k)
                set(four ? ((k & 1) ? (second & 15u) : (second >> 4)) : second);
        } else if (second == 0) {
            x = 0;
            ++yUp;
        } else if (second == 1) {
            return true;
        } else if (second == 2) {
            if (p + 2 > n)
                return false;
            x += s[p];
            yUp += s[p + 1];
            p += 2;
            if (x > w)
                return false;
        } else {
            std::size_t bytes = four ? (second + 1) / 2 : second;
            bytes += bytes & 1;
            if (p + bytes > n || yUp >= h || x + second > w)
                return false;
            for (unsigned k = 0; k < second; ++k) {
                const std::uint8_t b = s[p + (four ? k / 2 : k)];
                set(four ? ((k & 1) ? (b & 15u) : (b >> 4)) : b);
            }
            p += bytes;
        }
    }
}

} // namespace bmpmodel

// The pixels that the headers of d declare (width times height), 0 when
// they cannot be read that far: what reading the file may allocate, whether
// or not the rest of the file holds up.
inline std::int64_t DeclaredPixels(const std::uint8_t* d, std::size_t size)
{
    using namespace bmpmodel;
    if (size < 26 || d[0] != 'B' || d[1] != 'M')
        return 0;
    if (U32(d + 14) == 12)
        return std::int64_t{U16(d + 18)} * std::int64_t{U16(d + 20)};
    return std::llabs(std::int64_t{S32(d + 18)}) * std::llabs(std::int64_t{S32(d + 22)});
}

inline BmpFile ReadBmp(const std::uint8_t* d, std::size_t size, std::int64_t maxSide, std::int64_t maxPixels)
{
    using namespace bmpmodel;
    BmpFile f;
    if (size < 18 || d[0] != 'B' || d[1] != 'M')
        return f;
    const std::uint64_t offBits = U32(d + 10);
    const std::uint64_t hdr = U32(d + 14);
    const bool core = hdr == 12;
    if ((!core && hdr < 40) || 14 + hdr > size)
        return f;
    std::int64_t w, hs;
    unsigned planes, bpp;
    std::uint32_t compression = 0, sizeImage = 0, clrUsed = 0;
    if (core) {
        w = U16(d + 18);
        hs = U16(d + 20);
        planes = U16(d + 22);
        bpp = U16(d + 24);
    } else {
        w = S32(d + 18);
        hs = S32(d + 22);
        planes = U16(d + 26);
        bpp = U16(d + 28);
        compression = U32(d + 30);
        sizeImage = U32(d + 34);
        clrUsed = U32(d + 46);
    }
    const bool depthOk = core ? (bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24) : (KnownDepth(bpp) || bpp == 16);
    if (planes != 1 || !depthOk)
        return f;
    const bool rle8 = compression == 1, rle4 = compression == 2, fields = compression == 3;
    if (!(compression == 0 || (rle8 && bpp == 8) || (rle4 && bpp == 4) || (fields && (bpp == 16 || bpp == 32))))
        return f;
    const std::int64_t h = std::llabs(hs);
    if (w <= 0 || h == 0 || w > maxSide || h > maxSide || w * h > maxPixels)
        return f;
    if ((rle8 || rle4) && hs < 0)
        return f;

    std::uint64_t end = 14 + hdr; // of the headers, the masks included
    std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (fields) {
        if (hdr < 52) {
            if (end + 12 > size)
                return f;
            end += 12;
        }
        for (int i = 0; i < 3; ++i)
            masks[i] = U32(d + 54 + 4 * i);
        for (int i = 0; i < 3; ++i)
            if (!OneRun(masks[i], bpp) || (masks[i] & masks[(i + 1) % 3]))
                return f;
    }
    std::vector<COLORREF> table;
    bool open = false;
    if (bpp <= 8) {
        const std::uint64_t entry = core ? 3 : 4;
        const std::uint64_t entries = core || clrUsed == 0 ? (1u << bpp) : clrUsed;
        if (entries > (1u << bpp) || end + entry * entries > size)
            return f;
        for (std::uint64_t i = 0; i < entries; ++i) {
            const std::uint8_t* q = d + end + entry * i;
            table.push_back(RGB(q[2], q[1], q[0]));
        }
        if (offBits < end + entry * entries)
            open = true;
    }
    if (offBits < end || offBits > size)
        return f;

    f.width = static_cast<int>(w);
    f.height = static_cast<int>(h);
    f.bpp = bpp;
    f.compression = compression;
    f.bottomUp = hs > 0;
    f.px.assign(static_cast<std::size_t>(w * h), 0);
    f.known.assign(static_cast<std::size_t>(w * h), true);
    if (rle8 || rle4) {
        const std::uint64_t there = size - offBits;
        if (sizeImage > there)
            return BmpFile{};
        const std::size_t n = static_cast<std::size_t>(sizeImage ? sizeImage : there);
        if (!RunLength(d + offBits, n, rle4, table, f))
            return BmpFile{};
        f.verdict = open ? Verdict::Either : Verdict::Accept;
        return f;
    }
    const std::uint64_t stride = DibRowBytes(static_cast<std::uint64_t>(w), bpp);
    if (stride * static_cast<std::uint64_t>(h) > size - offBits)
        return BmpFile{};
    f.verdict = open ? Verdict::Either : Verdict::Accept;
    for (std::int64_t r = 0; r < h; ++r) {
        const std::int64_t y = f.bottomUp ? h - 1 - r : r;
        const std::uint8_t* row = d + offBits + static_cast<std::uint64_t>(r) * stride;
        for (std::int64_t x = 0; x < w; ++x) {
            const auto i = static_cast<std::size_t>(y * w + x);
            COLORREF c = 0;
            if (bpp == 16 || fields) {
                const std::uint32_t v = bpp == 16 ? U16(row + 2 * x) : U32(row + 4 * x);
                c = RGB(Scaled(v, masks[0]), Scaled(v, masks[1]), Scaled(v, masks[2]));
            } else if (bpp >= 24) {
                const std::uint8_t* p = row + x * (bpp / 8);
                c = RGB(p[2], p[1], p[0]);
            } else {
                const unsigned shift = static_cast<unsigned>(8 - bpp - (x * bpp) % 8);
                const std::uint64_t index = (row[x * bpp / 8] >> shift) & ((1u << bpp) - 1);
                f.known[i] = Entry(table, index, &c);
            }
            f.px[i] = c;
        }
    }
    return f;
}

} // namespace quillane::fuzz
