// How the control makes its pixels: copying bitmaps, building a layer's hit
// region, drawing a layer, composing the stack and painting a drag. The one
// seam between CQuillaneCtrl and the raster work; not part of the control's
// interface (QuillaneCtrl.h does not include it), but open to the tests.
//
// Each operation goes one of two ways, chosen by its RasterPath argument:
// - RasterPath::Rows, the control's own: the pixel rows of colour bitmaps
//   are worked on in memory with the raster platform's row operations
//   (pixelrows.h), cut to the pixels a step can change; where a bitmap
//   cannot be reached that way (a monochrome bitmap, or one that another
//   context holds), the operation takes the raster calls instead.
// - RasterPath::RasterCalls: the literal sequence of raster calls that the
//   control is defined by, step by step (RasterCalls.cpp, their one home).
// Both give the same pixels, results and fields; the tests compare them
// pixel for pixel.
#pragma once

#include "afxtempl.h"
#include "afxwin.h"

#include "QuillaneLayer.h"

#include <vector>

namespace quillane::control {

enum class RasterPath
{
    Rows,
    RasterCalls,
};

class LayerCache;

// The control's layer stack, bottom first.
using LayerStack = CArray<CQuillaneLayer, const CQuillaneLayer&>;

// ---------------------------------------------------------------------------
// The operations
// ---------------------------------------------------------------------------

// CopyBitmap: an independent copy of the whole bitmap in the
// screen's format, its size recorded as its dimension, the pixels through a
// 24-bit buffer. False, the destination unchanged, when the source holds no
// bitmap or memory runs out. Source and destination may be the same object.
bool CopyBitmapBy(RasterPath path, const CBitmap& bmpSrc, CBitmap& bmpDst);

// Region building: the layer's non-key pixels as its region, at
// the bitmap's own origin; the key re-read first by the region-building rule
// (KeyPixelRule). False, touching nothing, for no layer or no bitmap.
bool BuildLayerRegion(RasterPath path, CQuillaneLayer* pLayer);

// DrawLayer: one draw of the layer into the target, for a client
// area of client.cx x client.cy (0 x 0 without a window); the key re-read
// first by the drawing rule. False, drawing and reading nothing, for no
// target picture, no layer or a layer without a bitmap.
bool DrawLayerInto(RasterPath path, CBitmap* pTarget, CQuillaneLayer* pLayer, SIZE client);

// RebuildComposite once it has the window's context pDC and the
// client size: `composite` replaced by a new picture of the client size,
// compatible with pDC and its size recorded, showing the background with
// every visible layer drawn over it, bottom first. With a cache, keyed
// layers are drawn by their runs where they have them.
void ComposeLayers(RasterPath path, CBitmap& composite, LayerStack& layers, COLORREF crBackground, SIZE client,
                   CDC* pDC, LayerCache* pCache = nullptr);

struct DragOverlay;

// OnPaint once painting has begun on dc: the composite, with the
// overlays of a drag drawn over it (DrawDragOverlays), onto the window.
// Painting never draws into the composite. pUpdate, when given, is the
// window's update region as it was before painting began: the rows way
// then works on its rectangles alone, however far apart; without it, on
// the box that dc is clipped to. The raster calls paint the client area
// through dc's clipping either way.
// pFound, when given, holds the overlays as FindDragOverlays finds them now,
// so that the layers need not be looked at again.
void PaintLayers(RasterPath path, CDC& dc, const CBitmap& composite, LayerStack& layers, SIZE client,
                 const CRgn* pUpdate = nullptr, LayerCache* pCache = nullptr,
                 const std::vector<DragOverlay>* pFound = nullptr);

// The client rectangle that a paint's overlays for a dragged layer can
// change: the layer's recorded rectangle (a keyed draw, its outline frame,
// the parts of higher layers over it) joined with its bitmap's rectangle
// (an opaque draw) at its place, cut to the int range. A mouse move during a
// drag repaints this rectangle at the old place and at the new one.
RECT DragDamage(const CQuillaneLayer& layer);

// ---------------------------------------------------------------------------
// What both ways share
// ---------------------------------------------------------------------------

// The readers of a layer's key pixel, m_ptTransparent, and when each takes
// the key colour, m_crTransparent, from it.
//
// The rules differ on purpose, and each is kept exactly: they are the
// layer record's documented rules, and owners see the difference. A key pixel with x = -2 is read by a draw (outside the bitmap
// it reads CLR_INVALID, and the whole rectangle is drawn) but not by region
// building (the key colour set stays, and its pixels are left out).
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

// GetLayerIntersection: true when the two layers' rectangles
// overlap with a non-zero area; the overlap, or (0, 0, 0, 0), goes to pRect
// when given. False, pRect untouched, when a layer has no bitmap. The
// rectangles are computed without wrapping and then cut to the int range: a
// layer within its size of the end of the range ends there, and layers far
// apart never overlap.
bool LayerOverlap(const CQuillaneLayer& layer1, const CQuillaneLayer& layer2, RECT* pRect);

// rc, in client coordinates, in the coordinates of the layer's bitmap:
// moved by minus the layer's position. False when that would leave the int
// range, which no part of the layer's rectangle does.
bool RectInLayer(const RECT& rc, const CQuillaneLayer& layer, RECT* pRect);

// CreateOutlineLayer: a new magenta-keyed layer at (x, y) whose
// only non-key pixels are its 1-pixel frame in crOutline; the caller deletes
// it.
CQuillaneLayer* MakeOutlineLayer(CDC* pDC, int x, int y, int cx, int cy, COLORREF crOutline);

// The overlays of a drag, the one loop that both ways of painting run:
// for each layer, bottom first,
// - once a live-dragged layer D that is not drag-on-top has been met: each
//   later visible layer that overlaps D, the part under the overlap;
// - a layer dragged live, at its current place;
// - the frame of an outline drag (an outline layer made on pDC).
class DragOverlays
{
public:
    virtual ~DragOverlays() = default;
    // The part rcOverlap (client coordinates) of a higher layer, drawn with
    // the layer's own transparency and key colour, its key pixel not read.
    virtual void DrawPart(CQuillaneLayer& layer, const RECT& rcOverlap) = 0;
    // A whole layer: the live-dragged one, or an outline layer.
    virtual void DrawWhole(CQuillaneLayer& layer) = 0;
    // The frame of the layer's outline drag: an outline layer of the
    // layer's recorded size at its place, made on pDC and drawn whole.
    virtual void DrawOutline(const CQuillaneLayer& layer, CDC* pDC);
};
void DrawDragOverlays(CDC* pDC, LayerStack& layers, DragOverlays& overlays);

// The same overlays found first and drawn after: a paint that must know
// which layers it will draw before drawing looks at each layer only once.
struct DragOverlay
{
    enum class Kind
    {
        Part,    // rc (client coordinates) of a higher layer
        Whole,   // a layer dragged live
        Outline, // the frame of the layer's outline drag
    };
    Kind kind;
    CQuillaneLayer* pLayer;
    RECT rc;
};
// With a cache, the layers' recorded sizes come from it.
std::vector<DragOverlay> FindDragOverlays(LayerStack& layers, LayerCache* pCache = nullptr);
void DrawDragOverlays(CDC* pDC, const std::vector<DragOverlay>& found, DragOverlays& overlays);
// The layers in a drag among the overlays found, each once, bottom first.
std::vector<const CQuillaneLayer*> DraggedLayers(const std::vector<DragOverlay>& found);

} // namespace quillane::control
