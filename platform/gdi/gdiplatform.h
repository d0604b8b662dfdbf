// Services of the raster platform outside the standard API: object
// counts for tests, direct pixel access, window surfaces, BMP files, limits
// and the cleanup of temporary wrappers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "wingdi.h"

namespace quillane::gdi {

// Live objects made through the API, per kind. Stock objects are not counted;
// an object whose deletion waits for it to be selected out still counts.
struct ObjectCounts
{
    int bitmaps = 0;
    int regions = 0;
    int pens = 0;
    int brushes = 0;
    int palettes = 0;
    int dcs = 0;
    int Total() const { return bitmaps + regions + pens + brushes + palettes + dcs; }
};
ObjectCounts GetObjectCounts();

// The live storage of a 32-bit colour bitmap: pixels 0xAARRGGBB (pixelrows.h
// says what the fourth byte means), rows top first, `stride` pixels from one
// row to the next. Valid until the bitmap is deleted. AccessBitmapPixels
// fails (false) for anything but a colour bitmap whose rows lie top first: a
// monochrome bitmap, or a DIB section made bottom-up, which the raster calls
// (GetDIBits) read instead. Its caller may write the pixels at any time
// after, so nothing derived from them (BitmapKeyRuns, pixelrows.h) is kept
// for the bitmap from then on.
struct PixelAccess
{
    std::uint32_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    int bitsPerPixel = 0;
};
bool AccessBitmapPixels(HBITMAP hbm, PixelAccess* access);
// The same storage for a caller that only reads it.
bool AccessBitmapPixelsToRead(HBITMAP hbm, PixelAccess* access);
// The same storage for a caller that writes it now, before its next raster
// call: what was derived from the pixels is dropped, as by any write.
bool AccessBitmapPixelsToWrite(HBITMAP hbm, PixelAccess* access);

// True when a context holds the bitmap, so that no other can select it.
bool IsBitmapHeld(HBITMAP hbm);

// How many times any bitmap's recorded dimension has been set
// (SetBitmapDimensionEx): a caller that remembers recorded sizes of bitmaps
// knows them all still true while the count stays the same.
std::uint64_t BitmapDimensionChanges();

// True when every pixel of rc (a non-empty rectangle) lies in the region: a
// caller about to add rc to the region can tell that nothing would change.
bool RegionContainsRect(HRGN hrgn, const RECT& rc);

// CreateCompatibleBitmap for a caller that writes every pixel of the new
// bitmap before anything reads one: a colour bitmap may take over the storage
// of one deleted before it, old pixels and all, instead of being cleared.
HBITMAP CreateCompatibleBitmapToOverwrite(HDC hdc, int cx, int cy);

// A context that draws straight into a window's client surface, a colour
// bitmap owned by the window layer. The surface cannot be selected out or
// replaced; deleting the context (DeleteDC) never deletes the surface.
HDC CreateSurfaceDC(HBITMAP surface);

// GetDC(hwnd) and ReleaseDC(hwnd, hdc) with a non-null window are passed to
// these functions of the window layer (NULL functions: GetDC fails).
void SetWindowDCProvider(HDC (*getDC)(HWND), int (*releaseDC)(HWND, HDC));

// Reads a BMP file image into a new 32-bit colour bitmap: a core (12-byte)
// or info (40 bytes and more) header; 1, 4 or 8 bits a pixel through a colour
// table, uncompressed or RLE8 / RLE4 (pixels the stream skips stay black); 16
// bits as 5-5-5, 32 bits as 8-8-8 (the fourth byte unused), or either through
// bit-field masks (each channel scaled to 8 bits); 24 bits; bottom-up or, when
// uncompressed, top-down. NULL for malformed, truncated, empty or oversized
// input (whatever BmpFileProblem names); never reads outside
// [data, data + size).
HBITMAP CreateBitmapFromBmpFile(const void* data, std::size_t size);
// Why CreateBitmapFromBmpFile refuses a file image, as a clause that reads
// after "it cannot be loaded:" ("its colour table has 300 entries, more than
// 8 bits a pixel can index"); empty when it reads the image (memory allowing).
std::string BmpFileProblem(const void* data, std::size_t size);
// Writes the bitmap as a 24-bit bottom-up BMP file image. False for an invalid
// handle or a bitmap without pixels.
bool WriteBmpFile(HBITMAP hbm, std::vector<std::uint8_t>* out);

// The largest bitmap allocated: at most kMaxBitmapSide pixels each way and
// kMaxBitmapPixels in all. Larger or negative sizes make the bitmap calls
// return NULL without attempting an allocation.
constexpr int kMaxBitmapSide = 32768;
constexpr std::int64_t kMaxBitmapPixels = std::int64_t{1} << 28;

// Frees the temporary wrappers handed out by the FromHandle functions.
void DeleteTempObjects();

} // namespace quillane::gdi
