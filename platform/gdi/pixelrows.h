// Pixel rows: operations of the raster platform on the pixel storage of
// colour bitmaps, for a caller that makes pictures in memory instead of
// through raster calls (the control draws, composes, paints and builds hit
// regions with them).
//
// The storage is reached through PixelAccess (gdiplatform.h): pixels
// 0xAARRGGBB, rows top first, `stride` pixels from one row to the next.
// Every pointer into it is taken through a call that checks its bounds:
// AccessPixelRect cuts a rectangle out of a picture only when it lies wholly
// inside, and PixelRow gives a row only when it exists. The row operations
// then work on n pixels from the pointers they are given; they check
// nothing, and the rows they are given never overlap.
//
// Each operation gives exactly the pixels of a raster call or sequence,
// named with it, so that a caller can take the one or the other and get the
// same picture.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gdiplatform.h"
#include "wingdi.h"

namespace quillane::gdi {

// ---------------------------------------------------------------------------
// Pixel values
// ---------------------------------------------------------------------------
// A colour pixel is 0xAARRGGBB, bytes B, G, R, A in memory; a COLORREF is
// 0x00BBGGRR. The fourth byte (bits 24 to 31) is alpha for the calls that
// ask for it and nothing for the others:
// - calls that take a COLORREF write 0 there (SetPixel, fills, pens,
//   brushes, shapes, the colours of a monochrome source), and GetPixel
//   leaves it out; so a bitmap made by CreateCompatibleBitmap, CreateBitmap
//   or LoadBitmap holds 0 there, as it always has;
// - whole-pixel compares take it in: a pixel equals a colour (the background
//   colour of a blit to monochrome, a key of the rows below) only when its
//   fourth byte is 0;
// - block copies carry it like the colour bytes (SRCCOPY copies it, the
//   bitwise operations combine it); copies through 24 bits drop it
//   (GetDIBits and SetDIBits at 24 bits, BMP files, CopyColourRow); 32-bit
//   DIB bits carry it both ways (GetDIBits and SetDIBits at 32 bits, the
//   storage of a DIB section);
// - AlphaBlend reads it as the source's premultiplied alpha with
//   AC_SRC_ALPHA, and writes the blended alpha into every colour
//   destination; a picture loaded from a file (CImage) holds its alpha there,
//   255 where it has none.
// A premultiplied pixel has no colour byte above its alpha; BlendRow and
// AlphaBlend take such pixels (and saturate what others would overflow).
constexpr std::uint32_t kColourMask = 0x00FFFFFF;
constexpr std::uint32_t kAlphaMask = 0xFF000000;

// COLORREF <-> pixel: the same swap both ways, the fourth byte dropped.
constexpr std::uint32_t SwapRB(std::uint32_t c)
{
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr std::uint32_t ColourToPixel(COLORREF c)
{
    return SwapRB(c & kColourMask);
}
constexpr COLORREF PixelToColour(std::uint32_t p)
{
    return SwapRB(p & kColourMask);
}

// ---------------------------------------------------------------------------
// Access with bounds
// ---------------------------------------------------------------------------

// The pixels of the colour bitmap that a context draws into: a memory
// context's selected bitmap, or the window surface of a window's context.
// False when the context holds no colour bitmap.
bool AccessDCPixels(HDC hdc, PixelAccess* access);

// The pixels of rectangle rc of a picture (right and bottom edges excluded)
// as a picture of their own: the same storage and stride, pixel (0, 0) at
// (rc.left, rc.top). False, with *part untouched, when rc is empty or does
// not lie wholly inside the picture.
inline bool AccessPixelRect(const PixelAccess& pixels, const RECT& rc, PixelAccess* part)
{
    if (rc.left < 0 || rc.top < 0 || rc.left >= rc.right || rc.top >= rc.bottom || rc.right > pixels.width ||
        rc.bottom > pixels.height || pixels.bits == nullptr)
        return false;
    *part = pixels;
    part->bits = pixels.bits + static_cast<std::size_t>(rc.top) * static_cast<std::size_t>(pixels.stride) +
                 static_cast<std::size_t>(rc.left);
    part->width = rc.right - rc.left;
    part->height = rc.bottom - rc.top;
    return true;
}

// The first pixel of row y of a picture, or nullptr when the picture has no
// row y. Its `width` pixels follow.
inline std::uint32_t* PixelRow(const PixelAccess& pixels, int y)
{
    if (y < 0 || y >= pixels.height || pixels.bits == nullptr)
        return nullptr;
    return pixels.bits + static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.stride);
}

// ---------------------------------------------------------------------------
// Row operations: n pixels (n >= 0) from d and from s, rows that do not overlap
// ---------------------------------------------------------------------------

// d = s, all four bytes: BitBlt with SRCCOPY between colour bitmaps.
void CopyRow(std::uint32_t* d, const std::uint32_t* s, int n);

// d = s without its fourth byte: the pixels of a copy through a 24-bit
// buffer (GetDIBits into it, SetDIBits from it).
void CopyColourRow(std::uint32_t* d, const std::uint32_t* s, int n);

// Where s is not the key, d = s without its fourth byte; where s is the key
// (all four bytes equal), d stays. The pixels of a keyed draw by raster
// calls (a mask of the key made with the key as background colour, a hole
// cut with it, the layer or-ed in) within the rectangle drawn, for a key
// whose fourth byte is 0, so that a pixel with a fourth byte is never the
// key. (The raster calls also clear the fourth byte of target pixels they
// leave; their colours are the same.) The pixels that are not the key are
// written through the mask of a vector's compare with it in AVX-512 (16 a
// vector), or in AVX2 blocks of pixels that are all key are passed over,
// blocks without a key copied and the others blended without a branch a
// pixel, on processors that have them. FindNonKeyRuns with mask 0xFFFFFFFF
// gives the runs this copy changes.
void CopyKeyedRow(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t key);

// Asks the processor for the n pixels from s, to be read soon: they come
// from memory while other work goes on. Reads and changes nothing.
void PrefetchRow(const std::uint32_t* s, int n);

// d = value, n pixels: a solid fill (FillSolidRect) of a colour bitmap.
void FillRow(std::uint32_t* d, int n, std::uint32_t value);

// CopyColourRow over two pictures of the same size, row by row. False, with
// nothing copied, when their sizes differ.
bool CopyColourPixels(const PixelAccess& to, const PixelAccess& from);

// CopyKeyedRow over two pictures of the same size, row by row. False, with
// nothing copied, when their sizes differ.
bool CopyKeyedPixels(const PixelAccess& to, const PixelAccess& from, std::uint32_t key);

// ---------------------------------------------------------------------------
// Alpha
// ---------------------------------------------------------------------------

// c * a / 255 rounded to the nearest integer (never a tie), c and a in
// [0, 255]: the one step of all alpha arithmetic.
constexpr std::uint32_t MulDiv255(std::uint32_t c, std::uint32_t a)
{
    const std::uint32_t t = c * a + 128;
    return (t + (t >> 8)) >> 8;
}

// Each of the four bytes of pixel p times a / 255, rounded.
constexpr std::uint32_t ScalePixel(std::uint32_t p, std::uint32_t a)
{
    return MulDiv255(p & 0xFF, a) | MulDiv255((p >> 8) & 0xFF, a) << 8 | MulDiv255((p >> 16) & 0xFF, a) << 16 |
           MulDiv255(p >> 24, a) << 24;
}

// Source pixel s blended over destination pixel d as AlphaBlend blends them
// (wingdi.h) with SourceConstantAlpha k, and AC_SRC_ALPHA when bSourceAlpha
// (else the source counts as opaque: alpha 255): s scaled by k, then each
// byte s + d * (255 - as) / 255, rounded, at most 255.
constexpr std::uint32_t BlendPixel(std::uint32_t d, std::uint32_t s, std::uint32_t k, bool bSourceAlpha)
{
    const std::uint32_t scaled = ScalePixel(bSourceAlpha ? s : s | kAlphaMask, k);
    const std::uint32_t under = ScalePixel(d, 255 - (scaled >> 24));
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t sum = ((scaled >> shift) & 0xFF) + ((under >> shift) & 0xFF);
        out |= (sum > 255 ? 255 : sum) << shift;
    }
    return out;
}

// d = BlendPixel(d, s, k, bSourceAlpha) for n pixels: AlphaBlend with
// AC_SRC_OVER between colour bitmaps, one-to-one. d and s are the same row or
// rows that do not overlap. With bSourceAlpha a block of source pixels that
// are all 0 (fully transparent) is passed over; with k 255 a block that is
// all opaque (alpha 255, or any block without bSourceAlpha) is copied, its
// fourth byte 255; the others are blended 16 pixels at a time in AVX-512 or
// 8 in AVX2 on processors that have them, else 4 at a time in SSE2 (on
// x86-64). k 0 changes nothing.
void BlendRow(std::uint32_t* d, const std::uint32_t* s, int n, std::uint8_t k, bool bSourceAlpha);

// BlendRow, each pixel it blends stored without its fourth byte: onto a
// picture of colours (0 in every fourth byte), the pixels of AlphaBlend
// followed by a clearing of that byte, and the picture stays one. Onto any
// other, the same colours; a pixel under a source that does not show (k 0,
// or a transparent pixel) may keep its fourth byte.
void BlendColourRow(std::uint32_t* d, const std::uint32_t* s, int n, std::uint8_t k, bool bSourceAlpha);

// BlendColourRow over two pictures of the same size, row by row, its loop
// picked once for all of them. False, with nothing blended, when their
// sizes differ.
bool BlendColourPixels(const PixelAccess& to, const PixelAccess& from, std::uint8_t k, bool bSourceAlpha);

// d = s with its three colour bytes times its alpha / 255, rounded: a
// straight (not premultiplied) pixel made premultiplied, as BlendRow takes
// it. d and s are the same row or rows that do not overlap.
void PremultiplyRow(std::uint32_t* d, const std::uint32_t* s, int n);

// True when no pixel of the n from s has a colour byte above its alpha, as
// in every premultiplied row. (A straight row with a soft edge of light
// colour has such a byte; a row that passes may still be straight, if dark.)
bool IsPremultipliedRow(const std::uint32_t* s, int n);

// ---------------------------------------------------------------------------
// Key runs
// ---------------------------------------------------------------------------

// Appends to *runs each maximal run of pixels that are not the key, as the
// rectangle [left, right) x [y, y + 1) in the picture's coordinates: rows top
// first, runs left to right in each row, so that a region takes them in the
// order it joins at constant cost. A pixel p is the key when
// (p & mask) == key:
// - mask kColourMask compares colours, fourth byte left out, as GetPixel
//   reads a pixel (region building);
// - mask 0xFFFFFFFF compares all four bytes, as CopyKeyedRow does (the runs
//   that a keyed draw changes).
// A key with bits outside the mask is no pixel's: every row is one run.
// False when memory runs out; *runs may then hold some of the runs.
bool FindNonKeyRuns(const PixelAccess& pixels, std::uint32_t key, std::uint32_t mask, std::vector<RECT>* runs);

// The runs of FindNonKeyRuns in the n pixels from s (one row), as their
// edges left to right: edges[2i] and edges[2i + 1] are the left and right of
// run i. `edges` has room for n + 1 (a run at every other pixel); returns how
// many it wrote, an even number. The pixels are compared 64 at a time, in
// AVX2 on processors that have it, and the runs read from the bits of the
// compare, so that a block without an edge costs its compare alone.
int FindNonKeyRunEdges(const std::uint32_t* s, int n, std::uint32_t key, std::uint32_t mask, int* edges);

// The runs of FindNonKeyRunEdges (mask 0xFFFFFFFF: the pixels a keyed copy
// changes) of every row of a picture, with what a keyed copy writes there,
// so that a draw by runs never reads the picture: row r's runs are
// [edges[i], edges[i + 1]) for even i from rowStart[r] up to
// rowStart[r + 1], left to right, apart and not touching, inside the row.
// Run k (edges 2k and 2k + 1) is painted by paints[k]: the one colour,
// fourth byte dropped, of all its pixels (a fill; a colour is below 2^24),
// or kFromPixels | j when they differ, its pixels, fourth byte dropped, then
// being pixels[j] on. Checked when made (in debug builds).
struct KeyRuns
{
    std::vector<int> rowStart;         // one more than the rows, the first 0
    std::vector<int> edges;            // an even number
    std::vector<std::uint32_t> paints; // half as many as edges
    std::vector<std::uint32_t> pixels; // the pixels of the runs that are not one colour
    int width = 0;                     // the picture's

    // The picture's pixels per run, on average: a run and the gap after it.
    std::int64_t PixelsPerRun() const
    {
        const std::int64_t count = static_cast<std::int64_t>(edges.size() / 2);
        return count == 0 ? std::int64_t{width} * static_cast<std::int64_t>(rowStart.size() - 1)
                          : std::int64_t{width} * static_cast<std::int64_t>(rowStart.size() - 1) / count;
    }

    // Row r's edges, left to right, two a run; r must be a row of the picture.
    std::span<const int> Row(int r) const
    {
        const auto first = static_cast<std::size_t>(rowStart[static_cast<std::size_t>(r)]);
        const auto last = static_cast<std::size_t>(rowStart[static_cast<std::size_t>(r) + 1]);
        return std::span<const int>(edges).subspan(first, last - first);
    }
};

// The mark of a run's paint that names its pixels (KeyRuns::paints): a
// colour's fourth byte is 0, and a picture holds fewer than 2^31 pixels.
constexpr std::uint32_t kFromPixels = 0x80000000u;

// Runs pay for a copy by runs when they are long: on average a run and the
// gap after it span at least this many pixels. Shorter ones cost more to
// copy one by one than comparing every pixel does.
constexpr int kKeyRunPixelsAtLeast = 32;

// The key runs of every row of the picture into *runs. False when they are
// too short to pay (kKeyRunPixelsAtLeast), *runs then left empty; throws
// std::bad_alloc when memory runs out.
bool MakeKeyRuns(const PixelAccess& pixels, std::uint32_t key, KeyRuns* runs);

// The key runs of a colour bitmap's pixels (MakeKeyRuns), kept with the
// bitmap: what they are made from is theirs to watch, so a caller never
// checks them. Every raster call that may write the bitmap's pixels
// (drawing into a context that holds it, blits into it, SetPixel,
// SetDIBits, AccessBitmapPixelsToWrite) drops them at the one gate all such
// writes pass. They are made at the second call that finds the pixels
// unchanged since the first: a bitmap that its owner draws into before every
// use never pays for runs it would not use again. Null until then, for runs
// too short to pay, for anything but a colour bitmap, and always for a
// bitmap whose storage AccessBitmapPixels handed out, which can change
// unseen. A bitmap keeps the runs of one key: asking with another starts
// over. The runs stay valid until the bitmap is written, deleted or asked
// with another key.
const KeyRuns* BitmapKeyRuns(HBITMAP hbm, std::uint32_t key);

// The region of the pixels of a picture that are not the key (the union of
// FindNonKeyRuns' runs), in the picture's coordinates, built a row at a
// time: a row whose runs are those of the row above joins its band. NULL
// when memory or handles run out.
HRGN CreateNonKeyRegion(const PixelAccess& pixels, std::uint32_t key, std::uint32_t mask);

} // namespace quillane::gdi
