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

#include <cstdint>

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
// (A kernel that blends by a pixel's alpha belongs beside these.)
enum class SourceKernel
{
    Opaque, // every pixel copied, all four bytes (BitBlt, SRCCOPY)
    Keyed,  // every pixel compared with the key; the others copied without their fourth byte
    Runs,   // the key runs of the bitmap copied without their fourth byte; key pixels never read
};

// Where one draw of a layer reaches a target, and how.
//
// Invariants: rc lies inside the target and is not empty; `from` has rc's
// size and holds the layer pixels that rc's pixels take; inLayer is where
// `from` begins in the layer's bitmap; runs is set exactly when the kernel is
// Runs, and then holds the runs of the whole bitmap with `key`.
struct LayerSource
{
    RECT rc;               // target pixels the draw may change
    gdi::PixelAccess from; // the layer pixels they take
    SourceKernel kernel;
    std::uint32_t key; // the key as a pixel (Keyed, Runs)
    const gdi::KeyRuns* runs = nullptr;
    POINT inLayer{0, 0};

    // Target row y's row in the bitmap; bitmap x in the target and back.
    int BitmapRow(int y) const { return inLayer.y + (y - rc.top); }
    int TargetX(int x) const { return x + (rc.left - inLayer.x); }
    int BitmapX(int x) const { return x - (rc.left - inLayer.x); }

    // The pixels [first.left, first.right) and [last.left, last.right) of
    // target row y that a draw of the source surely writes: its whole reach
    // when opaque, its first and last runs cut to its reach when drawn by
    // runs, none (empty spans) when keyed. What lies under them cannot show.
    struct Covered
    {
        int firstLeft = 0;
        int firstRight = 0;
        int lastLeft = 0;
        int lastRight = 0;
    };
    Covered CoveredAtTheEnds(int y) const;

    // The pixels [left, right) of target row y, given as `row`, take the
    // source's part of them, if any, by the source's kernel.
    void DrawSpan(std::uint32_t* row, int y, int left, int right) const;

    // The whole draw onto `target`, the picture the source was made for.
    void Draw(const gdi::PixelAccess& target) const;
};

// A draw of a layer, as the record gives it: its place, its recorded size,
// opaque or keyed with which key colour; and the client size.
struct LayerDraw
{
    POINT position;
    SIZE recorded;
    bool bTransparent;
    COLORREF crKey;
    SIZE client;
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
// A keyed source takes the Runs kernel when hbmRuns, the layer's bitmap, has
// runs for the key (BitmapKeyRuns) and the draw is at least kRunsPayFromWidth
// wide; hbmRuns null never asks. False when the draw changes nothing.
bool MakeSource(const gdi::PixelAccess& layer, const LayerDraw& draw, const gdi::PixelAccess& target,
                const RECT& rcClip, HBITMAP hbmRuns, LayerSource* pSource);

// A keyed layer drawn across fewer pixels than this is drawn by comparing
// its pixels: its rows are read whole either way, a few cache lines each.
constexpr LONG kRunsPayFromWidth = 256;

} // namespace quillane::control
