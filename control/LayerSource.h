// A layer's pixels as the rows way draws them: whether a bitmap can be
// worked on in memory at all, and the source of one draw of a layer, with the
// kernel that draws it chosen once, when the source is made. Row
// composition (RowComposer.h) and the paint of a drag (LayerRaster.cpp)
// draw spans of sources; only this file knows how a kernel turns a layer's
// pixels into a target's. Not part of the control's interface.
#pragma once

#include "afxgdi.h"
#include "pixelrows.h"
#include "WideRect.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace quillane::control {

// What the rows way does with a bitmap's pixels.
enum class PixelUse
{
    Read,
    Write, // now, before the next raster call: what is derived from them goes
};

// The pixels of a bitmap that the rows way may work on in place of the
// raster calls: a colour bitmap that no context holds (every draw by raster
// calls selects its bitmaps into a new context, which a held bitmap
// refuses). False for no bitmap, a monochrome one or a held one: the
// operation then takes the raster calls. The one place this is decided.
bool MemoryPixels(const CBitmap& bitmap, PixelUse use, gdi::PixelAccess* pPixels);

// How a source's pixels reach the target, chosen when the source is made.
enum class SourceKernel
{
    Opaque,     // every pixel copied, all four bytes (BitBlt, SRCCOPY)
    Keyed,      // every pixel compared with the key; the others copied without their fourth byte
    Runs,       // the key runs of the bitmap painted as they were kept (KeyRuns); the bitmap never read
    Blend,      // every pixel blended as AlphaBlend blends it, without its fourth byte (BlendColourRow)
    BlendKeyed, // every pixel compared with the key; the others blended as by Blend
};

// Where one draw of a layer reaches a target, and how.
//
// Invariants: rc lies inside the target and is not empty; `from` has rc's
// size and holds the layer pixels that rc's pixels take; inLayer is where
// `from` begins in the layer's bitmap; runs is set exactly when the kernel is
// Runs, and then holds the arrays of the runs of the whole bitmap with `key`
// (KeyRuns), rowStart from the bitmap row inLayer.y on, so that a row finds
// its runs without going through the KeyRuns; opacity is not 0, and below
// 255 or bSourceAlpha set only for the blending kernels.
struct LayerSource
{
    RECT rc;               // target pixels the draw may change
    gdi::PixelAccess from; // the layer pixels they take
    SourceKernel kernel;
    std::uint32_t key; // the key as a pixel (Keyed, Runs, BlendKeyed)
    POINT inLayer{0, 0};
    struct KeyRunArrays
    {
        const int* rowStart = nullptr;
        const int* edges = nullptr;
        const std::uint32_t* paints = nullptr;
        const std::uint32_t* pixels = nullptr;
    } runs;
    std::uint8_t opacity = 255; // AlphaBlend's constant alpha (Blend, BlendKeyed)
    bool bSourceAlpha = false;  // each pixel blended by its own alpha too (Blend, BlendKeyed)

    // What a kernel reads of one target row of the source, found once a row:
    // the source's pixels of the row (pixel rc.left first) and, drawn by runs,
    // the row's run edges (bitmap x) and their paints.
    struct Row
    {
        const std::uint32_t* pixels;
        const int* edges = nullptr; // edgeCount of them, bitmap x
        int edgeCount = 0;
        const std::uint32_t* paints = nullptr; // one a run
    };
    // Row y of the target, which the source crosses.
    inline Row RowAt(int y) const;

    // Bitmap x in the target and back.
    int TargetX(int x) const { return x + (rc.left - inLayer.x); }
    int BitmapX(int x) const { return x - (rc.left - inLayer.x); }

    // The pixels [firstLeft, firstRight) and [lastLeft, lastRight) of target
    // row `row` that a draw of the source surely writes: its whole reach when
    // opaque, its first and last runs cut to its reach when drawn by runs,
    // none (empty spans) when keyed or blended. What lies under them cannot
    // show.
    struct Covered
    {
        int firstLeft = 0;
        int firstRight = 0;
        int lastLeft = 0;
        int lastRight = 0;
    };
    inline Covered CoveredAtTheEnds(const Row& row) const;
    // True when what CoveredAtTheEnds gives differs from row to row: only
    // then does it read the row.
    bool CoverVariesByRow() const { return kernel == SourceKernel::Runs; }
    // True when a draw writes every pixel it reaches, [rc.left, rc.right)
    // of each of its rows: what CoveredAtTheEnds gives in every row.
    bool WritesItsWholeReach() const { return kernel == SourceKernel::Opaque; }
    // True when a draw reads the layer's pixels (all but a draw by runs).
    bool ReadsItsPixels() const { return kernel != SourceKernel::Runs; }

    // The pixels [left, right) of a target row, given as `target`, take the
    // source's part of them, if any, by the source's kernel. Inline, with
    // RowAt and CoveredAtTheEnds, so that row composition makes no call a
    // source a row but for the pixel work itself.
    inline void DrawSpan(std::uint32_t* target, const Row& row, int left, int right) const;

    // The whole draw onto `target`, the picture the source was made for.
    void Draw(const gdi::PixelAccess& target) const;
};

// A draw of a layer, as the record gives it: its place, its recorded size,
// opaque or keyed with which key colour; and the client size. Its opacity
// and per-pixel alpha (DrawnOpacity, m_bPerPixelAlpha) say how the pixels
// it reaches are put down: copied at opacity 255 without per-pixel alpha,
// else blended.
struct LayerDraw
{
    POINT position;
    SIZE recorded;
    bool bTransparent;
    COLORREF crKey;
    SIZE client;
    std::uint8_t opacity = 255;
    bool bPerPixelAlpha = false;
};

// Makes the source of a draw of a layer whose pixels (all of them) are
// `layer` onto a colour picture `target`, changing only target pixels in
// rcClip. The raster calls of DrawLayer give:
// - opaque: a client-sized block from the layer's top-left corner, cut at
//   the layer's own edges, is copied;
// - keyed, with the key CLR_INVALID: the recorded rectangle is copied;
// - keyed: inside the client area, every pixel of the recorded rectangle
//   that is not the key (compared without the key's fourth byte, as the mask
//   is made) is copied without its fourth byte; the others stay.
// A recorded rectangle reaching beyond the bitmap draws only its inside.
// A blended draw (per-pixel alpha, or an opacity below 255) reaches the same
// pixels and blends them as AlphaBlend does, a keyed one leaving its key
// pixels out, each pixel's fourth byte then cleared; at opacity 0 it draws
// nothing.
// A keyed source takes the Runs kernel when hbmRuns, the layer's bitmap, has
// runs for the key (BitmapKeyRuns) and the draw is at least kRunsPayFromWidth
// wide; hbmRuns null never asks. False when the draw changes nothing.
bool MakeSource(const gdi::PixelAccess& layer, const LayerDraw& draw, const gdi::PixelAccess& target,
                const RECT& rcClip, HBITMAP hbmRuns, LayerSource* pSource);

// A keyed layer drawn across fewer pixels than this is drawn by comparing
// its pixels: its rows are read whole either way, a few cache lines each.
constexpr LONG kRunsPayFromWidth = 256;

// Runs whose run and gap together span fewer pixels than this, on average
// (the lines of a grid), cost more to paint one by one than comparing every
// pixel does while the pictures lie in the caches: a picture made of them is
// drawn by its runs only onto a target larger than the caches keep, where
// reading a few pixels in place of all of them is what counts.
constexpr std::int64_t kComparePaysBelowRunPixels = 64;

// Pictures of more bytes than this are larger than the caches keep from one
// row to the next, so that composing them waits on memory.
constexpr std::size_t kLargePictureBytes = std::size_t{4} << 20;

// True when the picture is larger than kLargePictureBytes.
inline bool IsLargePicture(const gdi::PixelAccess& picture)
{
    return static_cast<std::size_t>(picture.stride) * static_cast<std::size_t>(picture.height) * sizeof(std::uint32_t) >
           kLargePictureBytes;
}

// ---------------------------------------------------------------------------
// The kernels
// ---------------------------------------------------------------------------

namespace sourcekernels {

// Runs at most this long are copied or filled in place, a pixel at a time:
// a call of a row operation costs more than their pixels.
constexpr int kInlineRunPixels = 8;
// Fills of runs at most this long are written in place, in blocks the
// compiler turns into vector code for any processor: the call and the pick
// of the AVX2 loop cost more than such a run's stores (a mask's ends).
constexpr int kInlineFillPixels = 128;

// The n pixels from d blended with those from s (BlendColourRow): the
// pixels of AlphaBlend followed by a clearing of the fourth byte, but where
// the source is transparent, which leaves the target as it is (every picture
// the control composes holds 0 there). Drawn by BlendKeyed, the pixels of s
// that are the key leave d as it is too.
void BlendSpan(std::uint32_t* d, const std::uint32_t* s, int n, const LayerSource& source);

// The n pixels d take the value v.
inline void FillInPlace(std::uint32_t* d, int n, std::uint32_t v)
{
    constexpr int kBlock = 8;
    int x = 0;
    for (; x + kBlock <= n; x += kBlock)
        for (int k = 0; k < kBlock; k++)
            d[x + k] = v;
    for (; x < n; x++)
        d[x] = v;
}

// Writes into the n pixels d what CopyKeyedRow from bitmap pixel `from` of
// a row on writes, from the row's runs and their paints alone, the pixels
// of the runs of more than one colour from keptPixels (KeyRuns).
inline void PaintRuns(std::uint32_t* d, int n, const std::uint32_t* keptPixels, const LayerSource::Row& row, int from)
{
    const int* edges = row.edges;
    const int* end = row.edges + row.edgeCount;
    // The first run that ends after `from`: an edge past it at an odd
    // place is the end of a run that began before. A span from the row's
    // first run on, the common case, needs no search.
    const int* edge = edges;
    if (edge != end && from > *edge) {
        edge = std::upper_bound(edges, end, from);
        if ((edge - edges) % 2 == 1)
            --edge;
    }
    for (; edge != end && *edge < from + n; edge += 2) {
        const int left = std::max(*edge, from);
        const int count = std::min(*(edge + 1), from + n) - left;
        const std::uint32_t paint = row.paints[(edge - edges) / 2];
        std::uint32_t* to = d + (left - from);
        if ((paint & gdi::kFromPixels) == 0) {
            if (count <= kInlineFillPixels)
                FillInPlace(to, count, paint);
            else
                gdi::FillRow(to, count, paint);
            continue;
        }
        // The run's pixels were kept without their fourth byte.
        const std::uint32_t* at = keptPixels + (paint & ~gdi::kFromPixels) + (left - *edge);
        if (count <= kInlineRunPixels)
            std::copy_n(at, count, to);
        else
            gdi::CopyRow(to, at, count);
    }
}

} // namespace sourcekernels

inline LayerSource::Row LayerSource::RowAt(int y) const
{
    Row row;
    row.pixels = from.bits + static_cast<std::size_t>(y - rc.top) * static_cast<std::size_t>(from.stride);
    if (kernel == SourceKernel::Runs) {
        const int* rowStart = runs.rowStart + (y - rc.top);
        row.edges = runs.edges + rowStart[0];
        row.edgeCount = rowStart[1] - rowStart[0];
        row.paints = runs.paints + rowStart[0] / 2;
    }
    return row;
}

inline void LayerSource::DrawSpan(std::uint32_t* target, const Row& row, int left, int right) const
{
    left = std::max<int>(left, rc.left);
    right = std::min<int>(right, rc.right);
    if (left >= right)
        return;
    const std::uint32_t* s = row.pixels + (left - rc.left);
    switch (kernel) {
    case SourceKernel::Opaque:
        gdi::CopyRow(target + left, s, right - left);
        break;
    case SourceKernel::Keyed:
        gdi::CopyKeyedRow(target + left, s, right - left, key);
        break;
    case SourceKernel::Runs:
        sourcekernels::PaintRuns(target + left, right - left, runs.pixels, row, BitmapX(left));
        break;
    case SourceKernel::Blend:
    case SourceKernel::BlendKeyed:
        sourcekernels::BlendSpan(target + left, s, right - left, *this);
        break;
    }
}

inline LayerSource::Covered LayerSource::CoveredAtTheEnds(const Row& row) const
{
    switch (kernel) {
    case SourceKernel::Opaque:
        return Covered{rc.left, rc.right, 0, 0};
    case SourceKernel::Keyed:
    case SourceKernel::Blend:
    case SourceKernel::BlendKeyed:
        return Covered{};
    case SourceKernel::Runs:
        break;
    }
    if (row.edgeCount == 0)
        return Covered{};
    const int* last = row.edges + row.edgeCount - 2;
    return Covered{std::max<int>(TargetX(row.edges[0]), rc.left), std::min<int>(TargetX(row.edges[1]), rc.right),
                   std::max<int>(TargetX(last[0]), rc.left), std::min<int>(TargetX(last[1]), rc.right)};
}

} // namespace quillane::control
