// Bitmaps: creation, dimensions, pixels, device-independent bits (the rows
// of DIBs, which BMP files share: bmpfile.cpp), and what is kept with a
// bitmap that is derived from its pixels.
#include <cstring>
#include <limits>
#include <new>

#include "gdi_internal.h"
#include "gdialpha.h"
#include "gdiplatform.h"
#include "pixelrows.h"

using namespace quillane::gdi::detail;

namespace quillane::gdi::detail {

// Rows of a DIB end on a 4-byte boundary, so the bits are rounded up to whole 32-bit units: width
// 5 at 24 bits is 120 bits, 4 units, 16 bytes. The 64-bit arithmetic leaves room for callers to
// multiply by a row count.
std::uint64_t DibStride(std::uint64_t width, unsigned bpp)
{
    return ((width * bpp + 31) / 32) * 4;
}

// Expands one DIB row to width pixels of 0x00RRGGBB, whatever its depth; only a 32-bit row read
// with FourthByte::Keep can carry a nonzero top byte. The table is consulted at 8 bits and below
// only, so it may be anything for 24 and 32.
void DecodeDibRow(const std::uint8_t* row, int width, unsigned bpp, const RGBQUAD* table, std::size_t tableSize,
                  FourthByte fourth, std::uint32_t* out)
{
    auto fromTable = [&](unsigned idx) -> std::uint32_t {
        // The table may be shorter than the depth can index. With 10 entries at 8 bits, a pixel of
        // value 200 becomes black instead of reading past the table.
        if (idx >= tableSize)
            return 0;
        const RGBQUAD& q = table[idx];
        return (std::uint32_t{q.rgbRed} << 16) | (std::uint32_t{q.rgbGreen} << 8) | q.rgbBlue;
    };
    switch (bpp) {
    case 32:
        // Bytes B, G, R, A are the pixel 0xAARRGGBB read in memory order.
        std::memcpy(out, row, 4 * static_cast<std::size_t>(width));
        if (fourth == FourthByte::Drop)
            for (int x = 0; x < width; ++x)
                out[x] &= kColourMask;
        break;
    case 24:
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = row + 3 * x;
            out[x] = (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
        }
        break;
    case 8:
        for (int x = 0; x < width; ++x)
            out[x] = fromTable(row[x]);
        break;
    case 4:
        // The left pixel of each pair is in the high four bits: byte 0x3A gives index 3, then 10.
        for (int x = 0; x < width; ++x)
            out[x] = fromTable((row[x / 2] >> ((x & 1) ? 0 : 4)) & 0x0F);
        break;
    case 1:
        // The leftmost pixel is the top bit of its byte: x = 10 reads byte 1 shifted down by 5.
        for (int x = 0; x < width; ++x)
            out[x] = fromTable((row[x / 8] >> (7 - (x & 7))) & 1);
        break;
    default:
        // An unsupported depth still fills the row, so the caller never stores uninitialised
        // pixels.
        std::fill_n(out, width, 0u);
    }
}

// The reverse of DecodeDibRow for the depths GetDIBits lets through, 24 and 32; other values of
// bpp are not handled here. Exactly stride bytes are written, provided stride is at least the
// pixel bytes.
void EncodeDibRow(const Bitmap& bm, int y, unsigned bpp, std::uint8_t* __restrict out, std::size_t stride)
{
    const std::size_t w = static_cast<std::size_t>(bm.width);
    std::size_t used;
    // A monochrome pixel is one stored byte, which serves directly as the level of blue, green and
    // red, so no table is needed.
    if (bm.IsMono()) {
        const std::uint8_t* in = bm.MonoAt(0, y);
        const std::size_t step = bpp / 8;
        for (std::size_t x = 0; x < w; ++x) {
            std::uint8_t* q = out + step * x;
            q[0] = q[1] = q[2] = in[x];
            if (step == 4)
                q[3] = 0;
        }
        used = step * w;
    } else if (bpp == 32) {
        // 0xAARRGGBB in memory is already B, G, R, A.
        std::memcpy(out, bm.ColourAt(0, y), 4 * w);
        used = 4 * w;
    } else {
        const std::uint32_t* __restrict in = bm.ColourAt(0, y);
        for (std::size_t x = 0; x < w; ++x) {
            const std::uint32_t p = in[x];
            out[3 * x] = static_cast<std::uint8_t>(p);
            out[3 * x + 1] = static_cast<std::uint8_t>(p >> 8);
            out[3 * x + 2] = static_cast<std::uint8_t>(p >> 16);
        }
        used = 3 * w;
    }
    // Clears the padding so that the caller's buffer has no leftover bytes: 5 pixels at 24 bits
    // use 15 of 16 bytes, and one is zeroed.
    if (stride > used)
        std::memset(out + used, 0, stride - used);
}

} // namespace quillane::gdi::detail

namespace {

// Accepts a null pointer so that callers can pass on the result of MakeBitmap unchecked. Ownership
// of the bitmap goes to Register.
HBITMAP RegisterBitmap(std::unique_ptr<Bitmap> bm)
{
    if (!bm)
        return nullptr;
    return static_cast<HBITMAP>(Register(std::move(bm)));
}

// Writes a decoded row into bitmap row y.
void StoreRow(Bitmap& bm, int y, const std::uint32_t* pixels)
{
    bm.NoteWrite();
    if (bm.IsMono()) {
        std::uint8_t* out = bm.MonoAt(0, y);
        // ColourToMono takes a COLORREF, whose red and blue lie the other way round from a stored
        // pixel, hence the conversion first.
        for (int x = 0; x < bm.width; ++x)
            out[x] = ColourToMono(PixelToColour(pixels[x]));
    } else {
        std::memcpy(bm.ColourAt(0, y), pixels, static_cast<std::size_t>(bm.width) * 4);
    }
}

// The bitmap's storage is handed out for writes the platform never sees: it
// has no write stamp from now on.
void HandOutStorage(Bitmap& bm)
{
    // Nothing in this file clears bWritesUnseen again, so BitmapKeyRuns gives null for this bitmap
    // from here on.
    bm.NoteWrite();
    bm.bWritesUnseen = true;
}

// Larger headers begin with the same fields as BITMAPINFOHEADER, so those can be read from each
// accepted size. The 12-byte core header, laid out differently, is refused.
bool HeaderSizeOk(DWORD biSize)
{
    return biSize >= sizeof(BITMAPINFOHEADER) && biSize <= 124;
}

// Which bitmap row DIB row r is.
int BitmapRowOf(const Bitmap& bm, LONG biHeight, std::uint64_t r)
{
    // A positive biHeight means the bottom row comes first: in a bitmap 10 rows high, DIB row 0 is
    // bitmap row 9. With a negative height the numbers agree.
    return biHeight > 0 ? bm.height - 1 - static_cast<int>(r) : static_cast<int>(r);
}

} // namespace

// ---------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------
HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits)
{
    // Multiplied in 64 bits, because a wrapped 32-bit product could pass for a supported depth.
    const std::uint64_t bits = std::uint64_t{nPlanes} * nBitCount;
    if (!BitmapSizeAllowed(nWidth, nHeight))
        return nullptr;
    if (bits != 1 && bits != 24 && bits != 32)
        return nullptr;
    auto bm = MakeBitmap(nWidth, nHeight, bits == 1 ? 1 : 32);
    if (!bm)
        return nullptr;
    if (lpBits) {
        // Device-dependent rows: top first, each padded to an even byte count.
        const auto* src = static_cast<const std::uint8_t*>(lpBits);
        const std::size_t w = static_cast<std::size_t>(nWidth);
        // The padding is to 2 bytes here, not the 4 of DibStride: 3 pixels at 24 bits are 72 bits,
        // which makes 10 bytes, where a DIB row would take 12.
        const std::size_t rowBytes = ((w * bits + 15) / 16) * 2;
        for (int y = 0; y < nHeight; ++y) {
            const std::uint8_t* row = src + rowBytes * static_cast<std::size_t>(y);
            if (bits == 1) {
                std::uint8_t* out = bm->MonoAt(0, y);
                for (std::size_t x = 0; x < w; ++x)
                    out[x] = ((row[x / 8] >> (7 - (x & 7))) & 1) ? kMonoOne : 0;
            } else {
                const std::size_t step = bits / 8;
                std::uint32_t* out = bm->ColourAt(0, y);
                for (std::size_t x = 0; x < w; ++x) {
                    const std::uint8_t* p = row + step * x;
                    // The fourth byte of a 32-bit source is not read, so the stored top byte is 0,
                    // unlike in SetDIBits, which keeps it.
                    out[x] = (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
                }
            }
        }
    }
    return RegisterBitmap(std::move(bm));
}

// Makes a 32-bit bitmap whose pixels the caller may address directly. The memory is the bitmap's
// own storage, so the pointer must not be used after the bitmap is deleted, and a caller's file
// mapping is refused.
HBITMAP CreateDIBSection(HDC /*hdc*/, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection,
                         DWORD /*offset*/)
{
    // Cleared before the checks, so that each failure leaves the caller a null pointer.
    if (ppvBits)
        *ppvBits = nullptr;
    if (!pbmi || usage != DIB_RGB_COLORS || hSection)
        return nullptr;
    const BITMAPINFOHEADER& h = pbmi->bmiHeader;
    if (!HeaderSizeOk(h.biSize) || h.biPlanes != 1 || h.biBitCount != 32 || h.biCompression != BI_RGB)
        return nullptr;
    const std::int64_t w = h.biWidth;
    // Widened before the sign changes, since the lowest LONG has no positive counterpart in 32
    // bits.
    const std::int64_t rows = h.biHeight < 0 ? -std::int64_t{h.biHeight} : std::int64_t{h.biHeight};
    if (w <= 0 || rows == 0 || !BitmapSizeAllowed(w, rows))
        return nullptr;
    auto bm = MakeBitmap(static_cast<int>(w), static_cast<int>(rows), 32);
    if (!bm)
        return nullptr;
    bm->bSection = true;
    bm->bBottomUp = h.biHeight > 0;
    // bm is null once moved from, so the reference is taken first. It may be used only after
    // registration has succeeded, as a failure can destroy the bitmap.
    Bitmap& made = *bm;
    const HBITMAP hbm = RegisterBitmap(std::move(bm));
    if (!hbm)
        return nullptr;
    // The caller can write at any moment without a call, so the bitmap is marked from birth, even
    // when ppvBits is null.
    HandOutStorage(made);
    if (ppvBits)
        *ppvBits = made.colour.data();
    return hbm;
}

// Calls such as SetPixel and SetDIBits have changed the storage by the time they return, so there
// is no queue to empty here.
BOOL GdiFlush()
{
    return TRUE;
}

// bmWidthBytes is not consulted: CreateBitmap works out the row size from width and depth, so the
// rows at bmBits must be padded to an even byte count.
HBITMAP CreateBitmapIndirect(const BITMAP* pbm)
{
    if (!pbm)
        return nullptr;
    return CreateBitmap(pbm->bmWidth, pbm->bmHeight, pbm->bmPlanes, pbm->bmBitsPixel, pbm->bmBits);
}

namespace {

// A memory context passes on the kind of bitmap it holds, so a monochrome one selected there gives
// a monochrome result; otherwise the depth is 32.
HBITMAP MakeCompatibleBitmap(HDC hdc, int cx, int cy, bool bCleared)
{
    DC* dc = LookupDC(hdc);
    if (!dc || !BitmapSizeAllowed(cx, cy))
        return nullptr;
    int bpp = 32;
    if (dc->type == DCType::Memory) {
        const Bitmap* held = HeldBitmap(*dc);
        if (held && held->IsMono())
            bpp = 1;
    }
    return RegisterBitmap(MakeBitmap(cx, cy, bpp, bCleared));
}

} // namespace

HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy)
{
    return MakeCompatibleBitmap(hdc, cx, cy, true);
}

namespace {
// One count for all bitmaps. It rises on each successful SetBitmapDimensionEx, even if the size is
// unchanged, so two equal readings mean no dimension was set in between.
std::uint64_t g_dimensionChanges = 0;
}

std::uint64_t quillane::gdi::BitmapDimensionChanges()
{
    return g_dimensionChanges;
}

// The dimension is only a note kept with the bitmap; its width, height and pixels stay as they
// are. The old value is copied out before it is overwritten.
BOOL SetBitmapDimensionEx(HBITMAP hbm, int w, int h, LPSIZE lpsz)
{
    Bitmap* bm = LookupBitmap(hbm);
    if (!bm)
        return FALSE;
    if (lpsz)
        *lpsz = bm->dimension;
    bm->dimension = SIZE{w, h};
    ++g_dimensionChanges;
    return TRUE;
}

BOOL GetBitmapDimensionEx(HBITMAP hbit, LPSIZE lpsize)
{
    Bitmap* bm = LookupBitmap(hbit);
    if (!bm || !lpsize)
        return FALSE;
    *lpsize = bm->dimension;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Pixels
// ---------------------------------------------------------------------------
COLORREF GetPixel(HDC hdc, int x, int y)
{
    DC* dc = LookupDC(hdc);
    if (!dc)
        return CLR_INVALID;
    const Bitmap* bm = HeldBitmap(*dc);
    if (!bm || x < 0 || y < 0 || x >= bm->width || y >= bm->height)
        return CLR_INVALID;
    // No clip object means no clipping. A pixel outside the clip region counts as unreadable even
    // though the bitmap has it.
    if (dc->clip && !dc->clip->Contains(x, y))
        return CLR_INVALID;
    if (bm->IsMono())
        return *bm->MonoAt(x, y) ? RGB(255, 255, 255) : RGB(0, 0, 0);
    return PixelToColour(*bm->ColourAt(x, y));
}

// Returns the colour actually stored, which on a monochrome bitmap is black or white whatever was
// asked for.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    DC* dc = LookupDC(hdc);
    if (!dc)
        return CLR_INVALID;
    Bitmap* bm = HeldBitmap(*dc);
    if (!bm || x < 0 || y < 0 || x >= bm->width || y >= bm->height)
        return CLR_INVALID;
    if (dc->clip && !dc->clip->Contains(x, y))
        return CLR_INVALID;
    // Noted only after every refusal, so a failed call leaves what was derived from the pixels
    // usable.
    bm->NoteWrite();
    if (bm->IsMono()) {
        std::uint8_t& pixel = *bm->MonoAt(x, y);
        pixel = ColourToMono(color);
        return pixel ? RGB(255, 255, 255) : RGB(0, 0, 0);
    }
    *bm->ColourAt(x, y) = ColourToPixel(color);
    return color & kColourMask;
}

// ---------------------------------------------------------------------------
// Device-independent bits
// ---------------------------------------------------------------------------
int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi, UINT usage)
{
    // The context only has to be valid; it has no influence on the result.
    if (!LookupDC(hdc) || !lpbmi || usage != DIB_RGB_COLORS)
        return 0;
    Bitmap* bm = LookupBitmap(hbm);
    if (!bm)
        return 0;
    BITMAPINFOHEADER& h = lpbmi->bmiHeader;
    if (!HeaderSizeOk(h.biSize))
        return 0;
    if (!lpvBits) {
        // A query: describe the bitmap (in the asked depth when one is given).
        const unsigned bpp = h.biBitCount ? h.biBitCount : static_cast<unsigned>(bm->bpp);
        // A query may report depth 1, but copying below takes 24 or 32 only, so a caller with a
        // monochrome bitmap must set biBitCount between the two calls.
        if (bpp != 1 && bpp != 24 && bpp != 32)
            return 0;
        h.biWidth = bm->width;
        // The positive height describes bottom-first rows, which is the order a second call with
        // the same header will deliver.
        h.biHeight = bm->height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(bpp);
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(DibStride(static_cast<std::uint64_t>(bm->width), bpp) *
                                           static_cast<std::uint64_t>(bm->height));
        h.biClrUsed = 0;
        h.biClrImportant = 0;
        return bm->height > 0 ? bm->height : 1;
    }
    if (h.biPlanes != 1 || h.biCompression != BI_RGB)
        return 0;
    if (h.biBitCount != 24 && h.biBitCount != 32)
        return 0;
    // The header must describe the whole bitmap even when few rows are wanted; only the sign of
    // the height is free, and it chooses the row order.
    if (h.biWidth <= 0 || h.biWidth != bm->width || h.biHeight == 0 ||
        std::int64_t{h.biHeight < 0 ? -std::int64_t{h.biHeight} : h.biHeight} != bm->height)
        return 0;
    if (start >= static_cast<UINT>(bm->height))
        return 0;
    // start is below the height by now, so the subtraction cannot wrap. Height 10, start 8 and 5
    // lines asked give 2.
    const std::uint64_t lines = std::min<std::uint64_t>(cLines, static_cast<std::uint64_t>(bm->height) - start);
    const std::uint64_t stride = DibStride(static_cast<std::uint64_t>(bm->width), h.biBitCount);
    // Zero is allowed for uncompressed bits and means the size is not stated.
    if (h.biSizeImage != 0 && h.biSizeImage < lines * stride)
        return 0; // the buffer is said to be smaller
    auto* out = static_cast<std::uint8_t*>(lpvBits);
    // start counts DIB rows, and the first one copied goes to the beginning of the buffer: with
    // height 10, bottom first and start 2, bitmap row 7 is written first.
    for (std::uint64_t k = 0; k < lines; ++k)
        EncodeDibRow(*bm, BitmapRowOf(*bm, h.biHeight, start + k), h.biBitCount, out + k * stride, stride);
    return static_cast<int>(lines);
}

int SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits, const BITMAPINFO* lpbmi, UINT ColorUse)
{
    if (!LookupDC(hdc) || !lpbmi || !lpBits || ColorUse != DIB_RGB_COLORS)
        return 0;
    Bitmap* bm = LookupBitmap(hbm);
    if (!bm)
        return 0;
    const BITMAPINFOHEADER& h = lpbmi->bmiHeader;
    if (!HeaderSizeOk(h.biSize) || h.biPlanes != 1 || h.biCompression != BI_RGB)
        return 0;
    const unsigned bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        return 0;
    if (h.biWidth <= 0 || h.biWidth != bm->width || h.biHeight == 0 ||
        std::int64_t{h.biHeight < 0 ? -std::int64_t{h.biHeight} : h.biHeight} != bm->height)
        return 0;
    if (start >= static_cast<UINT>(bm->height))
        return 0;
    std::size_t tableSize = 0;
    if (bpp <= 8) {
        // A count of zero stands for the full table, 16 entries at 4 bits. A count beyond what the
        // depth can index is refused.
        tableSize = h.biClrUsed ? h.biClrUsed : (std::size_t{1} << bpp);
        if (tableSize > (std::size_t{1} << bpp))
            return 0;
    }
    // The colour table follows the header, whatever its size.
    const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const std::uint8_t*>(lpbmi) + h.biSize);
    const std::uint64_t lines = std::min<std::uint64_t>(cLines, static_cast<std::uint64_t>(bm->height) - start);
    const std::uint64_t stride = DibStride(static_cast<std::uint64_t>(bm->width), bpp);
    if (h.biSizeImage != 0 && h.biSizeImage < lines * stride)
        return 0;
    try {
        // Allocated before the first row is stored, so running out of memory here leaves the
        // bitmap unchanged.
        std::vector<std::uint32_t> row(static_cast<std::size_t>(bm->width));
        const auto* in = static_cast<const std::uint8_t*>(lpBits);
        for (std::uint64_t k = 0; k < lines; ++k) {
            // Keep lets the alpha of 32-bit pixels reach a colour bitmap.
            DecodeDibRow(in + k * stride, bm->width, bpp, table, tableSize, FourthByte::Keep, row.data());
            StoreRow(*bm, BitmapRowOf(*bm, h.biHeight, start + k), row.data());
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return static_cast<int>(lines);
}

// ---------------------------------------------------------------------------
// Platform services
// ---------------------------------------------------------------------------
namespace quillane::gdi {

// Differs from CreateCompatibleBitmap only in asking for uncleared storage, so the caller must
// write each pixel before reading it.
HBITMAP CreateCompatibleBitmapToOverwrite(HDC hdc, int cx, int cy)
{
    return MakeCompatibleBitmap(hdc, cx, cy, false);
}

namespace {

// The colour bitmap of the handle; null for anything else.
Bitmap* ColourBitmap(HBITMAP hbm)
{
    Bitmap* bm = LookupBitmap(hbm);
    return bm && !bm->IsMono() && !bm->stock ? bm : nullptr;
}

// The same, with its storage given to *access; null for a bitmap whose rows
// lie bottom first, which a PixelAccess cannot describe.
Bitmap* ColourStorage(HBITMAP hbm, PixelAccess* access)
{
    Bitmap* bm = ColourBitmap(hbm);
    if (!bm || bm->bBottomUp || !access)
        return nullptr;
    access->bits = bm->colour.data();
    access->width = bm->width;
    access->height = bm->height;
    // Counted in pixels, not bytes; the rows follow one another without padding.
    access->stride = bm->width;
    access->bitsPerPixel = 32;
    return bm;
}

} // namespace

// Notes no write, so the caller must only read: a change made through this pointer would leave key
// runs that no longer match.
bool AccessBitmapPixelsToRead(HBITMAP hbm, PixelAccess* access)
{
    return ColourStorage(hbm, access) != nullptr;
}

// The write is noted once, at this call. The caller should write straight away and ask again
// before writing later.
bool AccessBitmapPixelsToWrite(HBITMAP hbm, PixelAccess* access)
{
    Bitmap* bm = ColourStorage(hbm, access);
    if (!bm)
        return false;
    bm->NoteWrite();
    return true;
}

// For a caller that keeps the pointer and writes at times of its own. The price is permanent:
// BitmapKeyRuns no longer serves this bitmap.
bool AccessBitmapPixels(HBITMAP hbm, PixelAccess* access)
{
    Bitmap* bm = ColourStorage(hbm, access);
    if (!bm)
        return false;
    HandOutStorage(*bm);
    return true;
}

// The first call with a key returns null, the second builds the runs and later ones reuse them, so
// a bitmap asked about once costs no scan. Only one key is remembered: alternating between two
// keys never builds anything. The result belongs to the bitmap and goes when the memo is replaced.
const KeyRuns* BitmapKeyRuns(HBITMAP hbm, std::uint32_t key)
{
    Bitmap* bm = ColourBitmap(hbm);
    if (!bm || bm->bWritesUnseen || bm->width <= 0 || bm->height <= 0)
        return nullptr;
    try {
        // The first call since the last write only notes the key.
        if (!bm->keyRuns || bm->keyRuns->key != key) {
            bm->keyRuns = std::make_unique<Bitmap::KeyRunsMemo>();
            bm->keyRuns->key = key;
            return nullptr;
        }
        Bitmap::KeyRunsMemo& memo = *bm->keyRuns;
        if (!memo.bMade) {
            // Set before the attempt, so that when MakeKeyRuns declines, later calls return null
            // at once instead of scanning again.
            memo.bMade = true;
            PixelAccess pixels;
            ColourStorage(hbm, &pixels);
            auto runs = std::make_unique<KeyRuns>();
            if (MakeKeyRuns(pixels, key, runs.get()))
                memo.runs = std::move(runs);
        }
        return memo.runs.get();
    } catch (const std::bad_alloc&) {
        // Drops the half-made memo, so the next call starts again by noting the key.
        bm->keyRuns.reset();
        return nullptr;
    }
}

// Works in place and keeps no record of it, so the bitmap must hold straight alpha, and a second
// call would scale the colours again.
bool PremultiplyBitmapAlpha(HBITMAP hbm)
{
    Bitmap* bm = ColourBitmap(hbm);
    if (!bm)
        return false;
    bm->NoteWrite();
    // The storage has no row padding, so it is treated as a single long row, and the order of the
    // rows does not matter.
    PremultiplyRow(bm->colour.data(), bm->colour.data(), static_cast<int>(bm->colour.size()));
    return true;
}

// Stock bitmaps report false even while selected.
bool IsBitmapHeld(HBITMAP hbm)
{
    const Bitmap* bm = LookupBitmap(hbm);
    return bm && !bm->stock && bm->selectCount > 0;
}

} // namespace quillane::gdi
