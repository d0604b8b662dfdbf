// BMP file images: the reader behind LoadBitmap and the writer. The reader
// takes every form a BMP file comes in: the 12-byte core header and the info
// headers of 40 bytes and more; 1, 4 and 8 bits a pixel through a colour
// table, uncompressed or run-length encoded (RLE8, RLE4); 16 and 32 bits a
// pixel as 5-5-5 or 8-8-8 or through bit-field masks; 24 bits; rows bottom-up
// or top-down. What it refuses it refuses with a reason, which the resource
// compiler reports, so that a picture the program could not load fails the
// build instead of the program.
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "gdi_internal.h"
#include "gdiplatform.h"

using namespace quillane::gdi::detail;

namespace {

std::uint32_t U16(const std::uint8_t* p)
{
    return p[0] | (std::uint32_t{p[1]} << 8);
}

std::uint32_t U32(const std::uint8_t* p)
{
    return U16(p) | (U16(p + 2) << 16);
}

std::int32_t S32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(U32(p));
}

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
// Info headers of this size and more (v2 to v5) carry the bit-field masks.
constexpr std::uint32_t kHeaderWithMasksSize = 52;
constexpr std::uint32_t kJpegCompression = 4;
constexpr std::uint32_t kPngCompression = 5;

// What the headers of a BMP file say, checked against the file's size: every
// pointer and length here lies inside the file.
struct BmpLayout
{
    int width = 0;
    int height = 0;
    bool bottomUp = true;
    unsigned bpp = 0;
    std::uint32_t compression = BI_RGB;
    std::vector<RGBQUAD> table;
    std::uint32_t masks[3] = {};        // red, green, blue; for 16 and 32 bits through masks
    bool masked = false;                // pixels are read through masks (16 bits, bit fields)
    const std::uint8_t* bits = nullptr; // rows of pixels, or the compressed stream
    std::size_t bitsSize = 0;
};

std::string Format(const char* pattern, std::int64_t a, std::int64_t b = 0)
{
    char text[200];
    std::snprintf(text, sizeof text, pattern, static_cast<long long>(a), static_cast<long long>(b));
    return text;
}

bool IsDepth(unsigned bpp, bool core)
{
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || (!core && (bpp == 16 || bpp == 32));
}

// Why the compression does not suit the depth; empty when it does.
std::string CompressionProblem(std::uint32_t compression, unsigned bpp)
{
    switch (compression) {
    case BI_RGB:
        return {};
    case BI_RLE8:
        return bpp == 8 ? std::string() : Format("it is RLE8-compressed at %lld bits a pixel (RLE8 needs 8)", bpp);
    case BI_RLE4:
        return bpp == 4 ? std::string() : Format("it is RLE4-compressed at %lld bits a pixel (RLE4 needs 4)", bpp);
    case BI_BITFIELDS:
        return bpp == 16 || bpp == 32 ? std::string()
                                      : Format("it has bit fields at %lld bits a pixel (they need 16 or 32)", bpp);
    case kJpegCompression:
        return "it holds a JPEG picture, which a BMP file for LoadBitmap may not (save it uncompressed)";
    case kPngCompression:
        return "it holds a PNG picture, which a BMP file for LoadBitmap may not (save it uncompressed)";
    default:
        return Format("its compression %lld is none of uncompressed, RLE8, RLE4 and bit fields", compression);
    }
}

// Why a mask cannot be read: it must be one run of bits inside the pixel,
// apart from the other masks.
std::string MaskProblem(const std::uint32_t (&masks)[3], unsigned bpp)
{
    static const char* const kNames[] = {"red", "green", "blue"};
    const std::uint64_t pixel = (std::uint64_t{1} << bpp) - 1;
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t m = masks[i];
        const std::uint32_t low = m & (~m + 1); // lowest set bit
        if (m == 0 || (m & (m + low)) != 0 || m > pixel)
            return std::string("its ") + kNames[i] + Format(" mask 0x%llx is not one run of bits inside the pixel", m);
        if ((m & masks[(i + 1) % 3]) != 0)
            return std::string("its ") + kNames[i] + " and " + kNames[(i + 1) % 3] + " masks overlap";
    }
    return {};
}

// Reads the headers, the masks and the colour table.
std::string ReadLayout(const std::uint8_t* d, std::size_t size, BmpLayout* l)
{
    if (size < kFileHeaderSize + 4)
        return "the file is shorter than its headers";
    if (d[0] != 'B' || d[1] != 'M')
        return "it does not start with \"BM\"";
    const std::uint64_t offBits = U32(d + 10);
    const std::uint64_t headerSize = U32(d + 14);
    const bool core = headerSize == kCoreHeaderSize;
    if (!core && headerSize < kInfoHeaderSize)
        return Format("its header of %lld bytes is of no known kind (12 bytes, or 40 and more)", headerSize);
    if (kFileHeaderSize + headerSize > size)
        return "the file is shorter than its headers";
    const std::uint8_t* h = d + kFileHeaderSize;
    std::int64_t width, height;
    unsigned planes, entrySize;
    std::uint32_t colorsUsed = 0, imageSize = 0;
    if (core) {
        width = U16(h + 4);
        height = U16(h + 6);
        planes = U16(h + 8);
        l->bpp = U16(h + 10);
        entrySize = 3;
    } else {
        width = S32(h + 4);
        height = S32(h + 8);
        planes = U16(h + 12);
        l->bpp = U16(h + 14);
        l->compression = U32(h + 16);
        imageSize = U32(h + 20);
        colorsUsed = U32(h + 32);
        entrySize = 4;
    }
    if (planes != 1)
        return Format("it has %lld colour planes, where a BMP file has 1", planes);
    if (!IsDepth(l->bpp, core))
        return Format(core ? "%lld bits a pixel is no depth of its header (1, 4, 8 or 24)"
                           : "%lld bits a pixel is no BMP depth (1, 4, 8, 16, 24 or 32)",
                      l->bpp);
    if (std::string problem = CompressionProblem(l->compression, l->bpp); !problem.empty())
        return problem;
    const bool compressed = l->compression == BI_RLE8 || l->compression == BI_RLE4;
    l->bottomUp = height > 0;
    height = height < 0 ? -height : height;
    if (width <= 0 || height == 0)
        return Format("its size %lld x %lld pixels holds no pixel", width, l->bottomUp ? height : -height);
    if (!BitmapSizeAllowed(width, height))
        return Format("its size %lld x %lld pixels is larger than a bitmap may be (32768 a side, 2^28 in all)", width,
                      height);
    if (compressed && !l->bottomUp)
        return "it is compressed and top-down, which BMP files may not be";
    l->width = static_cast<int>(width);
    l->height = static_cast<int>(height);

    std::uint64_t headerEnd = kFileHeaderSize + headerSize;
    if (l->compression == BI_BITFIELDS) {
        // A 40-byte header has its masks after it; larger ones inside.
        const std::uint8_t* m = h + kInfoHeaderSize;
        if (headerSize < kHeaderWithMasksSize) {
            if (headerEnd + 12 > size)
                return "the file is shorter than its bit-field masks";
            headerEnd += 12;
        }
        l->masks[0] = U32(m);
        l->masks[1] = U32(m + 4);
        l->masks[2] = U32(m + 8);
        l->masked = true;
        if (std::string problem = MaskProblem(l->masks, l->bpp); !problem.empty())
            return problem;
    } else if (l->bpp == 16) {
        l->masks[0] = 0x7C00;
        l->masks[1] = 0x03E0;
        l->masks[2] = 0x001F;
        l->masked = true;
    }

    if (l->bpp <= 8) {
        const std::uint64_t most = std::uint64_t{1} << l->bpp;
        const std::uint64_t entries = colorsUsed ? colorsUsed : most;
        if (entries > most)
            return Format("its colour table has %lld entries, more than %lld bits a pixel can index", entries, l->bpp);
        if (headerEnd + entrySize * entries > size)
            return "the file is shorter than its colour table";
        l->table.resize(static_cast<std::size_t>(entries));
        for (std::size_t i = 0; i < l->table.size(); ++i) {
            const std::uint8_t* q = d + headerEnd + entrySize * i;
            l->table[i] = RGBQUAD{q[0], q[1], q[2], 0};
        }
    }

    if (offBits < headerEnd)
        return Format("its pixels start at byte %lld, inside its headers", offBits);
    if (offBits > size)
        return Format("its pixels start at byte %lld, past the end of the file (%lld bytes)", offBits,
                      static_cast<std::int64_t>(size));
    l->bits = d + offBits;
    l->bitsSize = size - static_cast<std::size_t>(offBits);
    if (compressed) {
        if (imageSize > l->bitsSize)
            return Format("its compressed pixels are %lld bytes, but the file holds %lld after its headers", imageSize,
                          static_cast<std::int64_t>(l->bitsSize));
        if (imageSize != 0)
            l->bitsSize = imageSize;
        return {};
    }
    const std::uint64_t need =
        DibStride(static_cast<std::uint64_t>(width), l->bpp) * static_cast<std::uint64_t>(height);
    if (need > l->bitsSize)
        return Format("its pixel rows need %lld bytes, but the file holds %lld after its headers",
                      static_cast<std::int64_t>(need), static_cast<std::int64_t>(l->bitsSize));
    return {};
}

// One colour channel read through its mask: the value scaled to 0..255.
struct Channel
{
    std::uint32_t mask;
    unsigned shift;
    std::uint64_t most;

    explicit Channel(std::uint32_t m)
        : mask(m)
        , shift(0)
    {
        while (!((m >> shift) & 1))
            ++shift;
        most = m >> shift;
    }

    std::uint32_t Read(std::uint32_t pixel) const
    {
        const std::uint64_t v = (pixel & mask) >> shift;
        return static_cast<std::uint32_t>((v * 255 + most / 2) / most);
    }
};

void DecodeMaskedRow(const std::uint8_t* row, const BmpLayout& l, std::uint32_t* out)
{
    const Channel r(l.masks[0]), g(l.masks[1]), b(l.masks[2]);
    for (int x = 0; x < l.width; ++x) {
        const std::uint32_t p = l.bpp == 16 ? U16(row + 2 * x) : U32(row + 4 * x);
        out[x] = (r.Read(p) << 16) | (g.Read(p) << 8) | b.Read(p);
    }
}

void DecodeRows(const BmpLayout& l, std::uint32_t* pixels)
{
    const std::uint64_t stride = DibStride(static_cast<std::uint64_t>(l.width), l.bpp);
    for (int r = 0; r < l.height; ++r) {
        const int y = l.bottomUp ? l.height - 1 - r : r;
        const std::uint8_t* row = l.bits + static_cast<std::uint64_t>(r) * stride;
        std::uint32_t* out = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(l.width);
        if (l.masked)
            DecodeMaskedRow(row, l, out);
        else
            DecodeDibRow(row, l.width, l.bpp, l.table.data(), l.table.size(), out);
    }
}

// Runs the compressed stream, writing its pixels when `pixels` is given (the
// pixels it skips keep what they hold: black in a new bitmap). Why the stream
// cannot be read to its end-of-picture mark; empty when it can.
std::string DecodeRle(const BmpLayout& l, std::uint32_t* pixels)
{
    const bool four = l.compression == BI_RLE4;
    const std::uint8_t* s = l.bits;
    const std::size_t n = l.bitsSize;
    std::size_t at = 0;
    std::int64_t x = 0;
    std::int64_t row = 0; // from the bottom
    auto colour = [&l](unsigned index) -> std::uint32_t {
        if (index >= l.table.size())
            return 0;
        const RGBQUAD& q = l.table[index];
        return (std::uint32_t{q.rgbRed} << 16) | (std::uint32_t{q.rgbGreen} << 8) | q.rgbBlue;
    };
    // Checks that `count` pixels from x fit in the row; empty when they do.
    auto fits = [&](std::int64_t count) -> std::string {
        if (row >= l.height)
            return "its compressed pixels run past the top of the picture";
        if (x + count > l.width)
            return Format("its compressed pixels run past the end of row %lld (counted from the bottom)", row);
        return {};
    };
    auto put = [&](unsigned index) {
        if (pixels)
            pixels[static_cast<std::size_t>(l.height - 1 - row) * static_cast<std::size_t>(l.width) +
                   static_cast<std::size_t>(x)] = colour(index);
        ++x;
    };
    const std::string cutShort = "its compressed pixels end before their end-of-picture mark";
    while (true) {
        if (n - at < 2)
            return cutShort;
        const unsigned count = s[at];
        const unsigned value = s[at + 1];
        at += 2;
        if (count > 0) { // a run of one index, or of two alternating ones
            if (std::string problem = fits(count); !problem.empty())
                return problem;
            for (unsigned k = 0; k < count; ++k)
                put(four ? (k % 2 ? value & 0x0F : value >> 4) : value);
            continue;
        }
        switch (value) {
        case 0: // end of a row
            x = 0;
            ++row;
            continue;
        case 1: // end of the picture
            return {};
        case 2: // a move right and up
            if (n - at < 2)
                return cutShort;
            x += s[at];
            row += s[at + 1];
            at += 2;
            if (x > l.width)
                return Format("its compressed pixels move past the end of row %lld (counted from the bottom)", row);
            continue;
        default: { // `value` indexes as written, padded to a whole number of words
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            const std::size_t padded = (bytes + 1) & ~std::size_t{1};
            if (n - at < padded)
                return cutShort;
            if (std::string problem = fits(value); !problem.empty())
                return problem;
            for (unsigned k = 0; k < value; ++k)
                put(four ? (s[at + k / 2] >> (k % 2 ? 0 : 4)) & 0x0F : s[at + k]);
            at += padded;
        }
        }
    }
}

} // namespace

namespace quillane::gdi {

std::string BmpFileProblem(const void* data, std::size_t size)
{
    if (!data)
        return "there are no bytes to read";
    BmpLayout layout;
    std::string problem = ReadLayout(static_cast<const std::uint8_t*>(data), size, &layout);
    if (problem.empty() && layout.compression != BI_RGB && layout.compression != BI_BITFIELDS)
        problem = DecodeRle(layout, nullptr);
    return problem;
}

HBITMAP CreateBitmapFromBmpFile(const void* data, std::size_t size)
{
    if (!data)
        return nullptr;
    BmpLayout layout;
    if (!ReadLayout(static_cast<const std::uint8_t*>(data), size, &layout).empty())
        return nullptr;
    auto bm = MakeBitmap(layout.width, layout.height, 32);
    if (!bm)
        return nullptr;
    if (layout.compression == BI_RGB || layout.compression == BI_BITFIELDS)
        DecodeRows(layout, bm->colour.data());
    else if (!DecodeRle(layout, bm->colour.data()).empty())
        return nullptr;
    return static_cast<HBITMAP>(Register(std::move(bm)));
}

bool WriteBmpFile(HBITMAP hbm, std::vector<std::uint8_t>* out)
{
    Bitmap* bm = LookupBitmap(hbm);
    if (!bm || !out || bm->width <= 0 || bm->height <= 0)
        return false;
    const std::uint64_t stride = DibStride(static_cast<std::uint64_t>(bm->width), 24);
    const std::uint64_t image = stride * static_cast<std::uint64_t>(bm->height);
    const std::uint64_t offset = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    if (offset + image > std::numeric_limits<DWORD>::max())
        return false;
    try {
        out->assign(static_cast<std::size_t>(offset + image), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    fh.bfSize = static_cast<DWORD>(offset + image);
    fh.bfOffBits = static_cast<DWORD>(offset);
    BITMAPINFOHEADER ih{};
    ih.biSize = sizeof ih;
    ih.biWidth = bm->width;
    ih.biHeight = bm->height;
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    ih.biCompression = BI_RGB;
    ih.biSizeImage = static_cast<DWORD>(image);
    std::memcpy(out->data(), &fh, sizeof fh);
    std::memcpy(out->data() + sizeof fh, &ih, sizeof ih);
    std::uint8_t* pixels = out->data() + offset;
    for (int r = 0; r < bm->height; ++r)
        EncodeDibRow(*bm, bm->height - 1 - r, 24, pixels + static_cast<std::uint64_t>(r) * stride,
                     static_cast<std::size_t>(stride));
    return true;
}

} // namespace quillane::gdi
