// picturefile.cpp - picture files into DIB sections (imageinternal.h).
//
// The bytes are told apart by their signature and handed to Qt's reader of
// that format alone (no other reader is ever tried), after a walk over the
// file's structure has found its end. Qt reads the header first; the size
// it gives is checked against the limits before any pixel is allocated, and
// Qt's own allocation limit keeps every reader below what the largest
// allowed picture needs, whatever its header said.
#include "imageinternal.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cstring>

#include "pixelrows.h"

namespace quillane::wnd::detail {

namespace {

std::uint32_t ReadU16(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0] | (p[1] << 8));
}

std::uint32_t ReadU32(const std::uint8_t* p)
{
    return ReadU16(p) | ReadU16(p + 2) << 16;
}

// Markers from the start of image on: each segment's length is skipped, a
// scan's coded data runs to the next marker (an FF not followed by 00, a
// stuffed FF, or by a restart marker).
bool JpegIsWhole(const std::uint8_t* d, std::size_t n)
{
    std::size_t i = 2; // after the start of image
    while (true) {
        while (i < n && d[i] != 0xFF)
            i++; // stray bytes between segments, as readers pass over them
        while (i < n && d[i] == 0xFF)
            i++; // fill bytes
        if (i >= n)
            return false;
        const std::uint8_t marker = d[i++];
        if (marker == 0xD9)
            return true; // end of image
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a length
        if (n - i < 2)
            return false;
        const std::size_t length = std::size_t{d[i]} << 8 | d[i + 1];
        if (length < 2 || n - i < length)
            return false;
        i += length;
        if (marker != 0xDA)
            continue;
        for (; i + 1 < n; i++)
            if (d[i] == 0xFF && d[i + 1] != 0x00 && !(d[i + 1] >= 0xD0 && d[i + 1] <= 0xD7))
                break;
        if (i + 1 >= n)
            return false;
    }
}

// The blocks after the header and the global colour table: extensions and
// images, each ending in a run of sub-blocks, until the trailer.
bool GifIsWhole(const std::uint8_t* d, std::size_t n)
{
    auto tableSize = [](std::uint8_t flags) -> std::size_t {
        return (flags & 0x80) ? std::size_t{3} << ((flags & 7) + 1) : 0;
    };
    std::size_t i = 13;
    if (n < i)
        return false;
    i += tableSize(d[10]);
    auto skipSubBlocks = [&] {
        while (i < n) {
            const std::size_t length = d[i++];
            if (length == 0)
                return true;
            i += length;
        }
        return false;
    };
    while (i < n) {
        const std::uint8_t block = d[i++];
        if (block == 0x3B)
            return true; // trailer
        if (block == 0x21) {
            if (++i > n || !skipSubBlocks()) // the extension's label, then its data
                return false;
        } else if (block == 0x2C) {
            if (n - i < 9)
                return false;
            const std::uint8_t flags = d[i + 8];
            i += 9 + tableSize(flags) + 1; // descriptor, local table, code size
            if (i > n || !skipSubBlocks())
                return false;
        } else {
            return false;
        }
    }
    return false;
}

// Run-length coded pixels from `at` until their end-of-bitmap code.
bool RunLengthIsWhole(const std::uint8_t* d, std::size_t n, std::size_t at, bool bFourBits)
{
    std::size_t i = at;
    while (i <= n && n - i >= 2) {
        const std::uint8_t count = d[i], value = d[i + 1];
        i += 2;
        if (count != 0 || value == 0)
            continue; // a run, or the end of a line
        if (value == 1)
            return true; // the end of the bitmap
        if (value == 2) {
            i += 2; // a move
            continue;
        }
        const std::size_t bytes = bFourBits ? (value + 1u) / 2 : value;
        i += bytes + (bytes & 1); // literal pixels, padded to a word
    }
    return false;
}

// |v| of a signed 32-bit field.
std::uint64_t Magnitude(std::uint32_t field)
{
    const auto v = static_cast<std::int64_t>(static_cast<std::int32_t>(field));
    return v < 0 ? static_cast<std::uint64_t>(-v) : static_cast<std::uint64_t>(v);
}

// The pixels of a BMP lie inside the file: all the rows its header asks
// for, or its run-length codes up to their end.
bool BmpIsWhole(const std::uint8_t* d, std::size_t n)
{
    if (n < 26)
        return false;
    const std::uint64_t offBits = ReadU32(d + 10);
    const std::uint32_t headerSize = ReadU32(d + 14);
    std::uint64_t width, height;
    std::uint32_t bitCount, compression = 0;
    if (headerSize == 12) { // the old core header
        width = ReadU16(d + 18);
        height = ReadU16(d + 20);
        bitCount = ReadU16(d + 24);
    } else {
        if (headerSize < 40 || n < 34)
            return false;
        width = Magnitude(ReadU32(d + 18));
        height = Magnitude(ReadU32(d + 22));
        bitCount = ReadU16(d + 28);
        compression = ReadU32(d + 30);
    }
    if (offBits > n)
        return false;
    if (compression == 1 || compression == 2) // BI_RLE8, BI_RLE4
        return RunLengthIsWhole(d, n, static_cast<std::size_t>(offBits), compression == 2);
    if (compression != 0 && compression != 3 && compression != 6)
        return true; // a coding Qt refuses by itself
    const std::uint64_t stride = (width * bitCount + 31) / 32 * 4;
    return height == 0 || stride <= (n - offBits) / height;
}

const char* QtFormatName(PictureFormat format)
{
    switch (format) {
    case PictureFormat::Png:
        return "png";
    case PictureFormat::Jpeg:
        return "jpeg";
    case PictureFormat::Bmp:
        return "bmp";
    case PictureFormat::Gif:
        return "gif";
    default:
        return "";
    }
}

// The largest allocation, in megabytes, a reader may make for a picture
// within the limits: 8 bytes a pixel, as 16-bit RGBA needs.
int AllocationLimitMegabytes(const PictureLimits& limits)
{
    const std::int64_t bytes = limits.maxPixels * 8;
    return static_cast<int>((bytes + (1 << 20) - 1) >> 20) + 1;
}

bool WithinLimits(const QSize& size, const PictureLimits& limits)
{
    return size.width() <= limits.maxSide && size.height() <= limits.maxSide &&
           std::int64_t{size.width()} * size.height() <= limits.maxPixels;
}

// A bottom-up section of the image's size holding its pixels, which are
// ARGB32 or RGB32: 0xAARRGGBB as the section keeps them. Without alpha
// every pixel is made opaque, whatever a reader left in the fourth byte (the
// GIF reader can leave 0 in an RGB32 picture).
HBITMAP SectionOf(const QImage& image, bool bAlpha)
{
    const int w = image.width(), h = image.height();
    const BITMAPINFO bi = PictureDibInfo(w, h);
    void* pv = nullptr;
    HBITMAP hbm = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pv, nullptr, 0);
    if (!hbm)
        return nullptr;
    const std::uint32_t opaque = bAlpha ? 0 : quillane::gdi::kAlphaMask;
    auto* bits = static_cast<std::uint32_t*>(pv);
    for (int y = 0; y < h; y++) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        std::uint32_t* to = bits + static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w);
        for (int x = 0; x < w; x++)
            to[x] = from[x] | opaque;
    }
    return hbm;
}

} // namespace

BITMAPINFO PictureDibInfo(int w, int h)
{
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return bi;
}

PictureFormat PictureFormatOf(const std::uint8_t* data, std::size_t size)
{
    static const std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!data)
        return PictureFormat::Unknown;
    if (size >= sizeof kPng && std::memcmp(data, kPng, sizeof kPng) == 0)
        return PictureFormat::Png;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return PictureFormat::Jpeg;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return PictureFormat::Bmp;
    if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0))
        return PictureFormat::Gif;
    return PictureFormat::Unknown;
}

bool IsPictureFileWhole(PictureFormat format, const std::uint8_t* data, std::size_t size)
{
    switch (format) {
    case PictureFormat::Png:
        return true;
    case PictureFormat::Jpeg:
        return JpegIsWhole(data, size);
    case PictureFormat::Bmp:
        return BmpIsWhole(data, size);
    case PictureFormat::Gif:
        return GifIsWhole(data, size);
    default:
        return false;
    }
}

HRESULT ReadPictureFile(const void* data, std::size_t size, const PictureLimits& limits, HBITMAP* phbm, bool* pbAlpha)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    const PictureFormat format = PictureFormatOf(bytes, size);
    if (format == PictureFormat::Unknown)
        return HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED);
    if (!IsPictureFileWhole(format, bytes, size) || size > static_cast<std::size_t>(INT32_MAX))
        return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    QByteArray view = QByteArray::fromRawData(static_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer device(&view);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device, QtFormatName(format));
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(AllocationLimitMegabytes(limits));
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.isEmpty())
        return reader.error() == QImageReader::UnsupportedFormatError ? HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED)
                                                                      : HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    if (!WithinLimits(declared, limits))
        return E_OUTOFMEMORY;
    QImage image;
    if (!reader.read(&image) || image.size() != declared)
        return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    const bool bAlpha = image.hasAlphaChannel();
    image.convertTo(bAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return E_OUTOFMEMORY;
    HBITMAP hbm = SectionOf(image, bAlpha);
    if (!hbm)
        return E_OUTOFMEMORY;
    *phbm = hbm;
    *pbAlpha = bAlpha;
    return S_OK;
}

} // namespace quillane::wnd::detail
