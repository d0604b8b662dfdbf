// The rules of the layer record that every way of making the control's
// pixels keeps alike: when a layer's key colour is read from its key pixel,
// a layer's rectangle and its overlap with another, which layers show and
// which are in a drag, how a region follows its layer, and the outline layer
// of a drag.
// Both the rows way (LayerRaster.h) and the raster calls (RasterCalls.h)
// build on these; nothing here draws a layer. Not part of the control's
// interface.
#pragma once

#include "afxtempl.h"
#include "afxwin.h"

#include "QuillaneLayer.h"
#include "WideRect.h"

#include <algorithm>
#include <vector>

namespace quillane::control {

// The control's layer stack, bottom first.
using LayerStack = CArray<CQuillaneLayer, const CQuillaneLayer&>;

// What a copy of a bitmap keeps of each pixel: CopyBitmap's copy through
// 24 bits drops the fourth byte, the layer record's copy keeps it (a layer's
// alpha).
enum class CopiedBytes
{
    Colour, // the three colour bytes, the fourth 0: through a 24-bit buffer
    All,    // all four bytes: through a 32-bit buffer
};

// The readers of a layer's key pixel, m_ptTransparent, and when each takes
// the key colour, m_crTransparent, from it.
//
// The rules differ on purpose, and each is kept exactly: they are the layer
// record's documented rules, and owners see the difference. A key pixel with
// x = -2 is read by a draw (outside the bitmap it reads CLR_INVALID, and the
// whole rectangle is drawn) but not by region building (the key colour set
// stays, and its pixels are left out).
enum class KeyPixelRule
{
    Setting,        // SetLayerTransparentPixel: at once, when the flag is set
    Drawing,        // a draw of a keyed layer: whenever x is not -1
    RegionBuilding, // region building, keyed or not: whenever x >= 0
};

// Re-reads m_crTransparent from the key pixel of the layer's bitmap when the
// rule says so, as GetBitmapPixel reads it (CLR_INVALID outside the bitmap,
// 0 without one). The bitmap must not be selected into a context of the
// caller's.
void ReadKeyColour(CQuillaneLayer& layer, KeyPixelRule rule);

// The opacity a draw of the layer takes: m_nOpacity, a value outside 0 to
// 255 (an owner may write the field as it likes) counting as the nearest.
inline BYTE DrawnOpacity(const CQuillaneLayer& layer)
{
    return static_cast<BYTE>(std::clamp(layer.m_nOpacity, 0, 255));
}

// The least alpha at which a pixel of a layer with per-pixel alpha is in
// its hit region (CreateLayerRegion): at least half opaque.
constexpr BYTE kHalfOpaque = 128;

// True when a draw of the layer blends its pixels over the target, as
// AlphaBlend blends (by their alpha, at its opacity), instead of copying
// them: with per-pixel alpha, or at an opacity below 255.
inline bool BlendedDraw(const CQuillaneLayer& layer)
{
    return layer.m_bPerPixelAlpha || DrawnOpacity(layer) < 255;
}

// The layer's rectangle for a recorded size: from its position to its
// position plus the size, normalised, exact (never wrapped).
inline WideRect LayerRect(const CQuillaneLayer& layer, SIZE size)
{
    return WideRect::At(layer.m_ptPosition, size);
}
// The same for the size recorded with its bitmap.
WideRect LayerRect(const CQuillaneLayer& layer);

// GetLayerIntersection: true when the two layers' rectangles overlap with a
// non-zero area; the overlap, or (0, 0, 0, 0), goes to pRect when given.
// False, pRect untouched, when a layer has no bitmap. The rectangles are
// exact, then cut to the int range: a layer within its size of the end of
// the range ends there, and layers far apart never overlap.
bool LayerOverlap(const CQuillaneLayer& layer1, const CQuillaneLayer& layer2, RECT* pRect);

// rc, in client coordinates, in the coordinates of the layer's bitmap: moved
// by minus the layer's position. False when that would leave the int range,
// which no part of the layer's rectangle does.
bool RectInLayer(const RECT& rc, const CQuillaneLayer& layer, RECT* pRect);

// True when the layer is in a drag: m_bDragging or m_bOutlineDragging.
inline bool InDrag(const CQuillaneLayer& layer)
{
    return layer.m_bDragging || layer.m_bOutlineDragging;
}

// True when the layer is shown: visible, or lifted out of the composite by a
// live drag, which paints it where it goes.
inline bool IsShown(const CQuillaneLayer& layer)
{
    return layer.m_bVisible || layer.m_bDragging;
}

// The indices of the layers in a drag, bottom first, found by looking at
// every layer.
std::vector<int> LayersInDrag(const LayerStack& layers);

// Moves the layer's region, if it has one, by (dx, dy), as its position
// moves. A region that cannot follow (a coordinate would leave the int
// range) is dropped: left at its old place it would be hit where the layer
// is not.
void MoveRegionWithLayer(CQuillaneLayer& layer, long long dx, long long dy);

// The key of an outline layer, and the colour of all but its frame.
constexpr COLORREF kOutlineKey = RGB(255, 0, 255);

// CreateOutlineLayer: a new magenta-keyed layer at (x, y) whose only non-key
// pixels are its 1-pixel frame in crOutline; the caller deletes it.
CQuillaneLayer* MakeOutlineLayer(CDC* pDC, int x, int y, int cx, int cy, COLORREF crOutline);

} // namespace quillane::control
