// How the control makes its pixels: copying bitmaps, building a layer's hit
// region, drawing a layer, composing the stack and painting a drag. The one
// seam between CQuillaneCtrl and the raster work; not part of the control's
// interface (QuillaneCtrl.h does not include it), but open to the tests.
//
// Each operation goes one of two ways, chosen by its RasterPath argument:
// - RasterPath::Rows, the control's own: the pixel rows of colour bitmaps
//   are worked on in memory (LayerSource.h, RowComposer.h, on the raster
//   platform's row operations in pixelrows.h), cut to the pixels a step can
//   change; where a bitmap cannot be reached that way (MemoryPixels), the
//   operation takes the raster calls instead.
// - RasterPath::RasterCalls: the literal sequence of raster calls that the
//   control is defined by, step by step (RasterCalls.cpp, their one home).
// Both give the same pixels, results and fields; the tests compare them
// pixel for pixel. What both keep alike is in LayerRules.h and
// DragOverlays.h.
#pragma once

#include "afxtempl.h"
#include "afxwin.h"

#include "DragOverlays.h"
#include "LayerRules.h"
#include "QuillaneLayer.h"

#include <vector>

namespace quillane::control {

enum class RasterPath
{
    Rows,
    RasterCalls,
};

// CopyBitmap: an independent copy of the whole bitmap in the screen's
// format, its size recorded as its dimension, the pixels through a buffer of
// 24 bits a pixel, or of 32 with CopiedBytes::All. False, the destination
// unchanged, when the source holds no bitmap or memory runs out. Source and
// destination may be the same object.
bool CopyBitmapBy(RasterPath path, const CBitmap& bmpSrc, CBitmap& bmpDst, CopiedBytes bytes = CopiedBytes::Colour);

// Region building: the layer's non-key pixels as its region, at the
// bitmap's own origin; the key re-read first by the region-building rule
// (KeyPixelRule). False, touching nothing, for no layer or no bitmap.
bool BuildLayerRegion(RasterPath path, CQuillaneLayer* pLayer);

// DrawLayer: one draw of the layer into the target, for a client area of
// client.cx x client.cy (0 x 0 without a window); the key re-read first by
// the drawing rule. False, drawing and reading nothing, for no target
// picture, no layer or a layer without a bitmap.
bool DrawLayerInto(RasterPath path, CBitmap* pTarget, CQuillaneLayer* pLayer, SIZE client);

// RebuildComposite once it has the window's context pDC and the client
// size: `composite` replaced by a new picture of the client size, compatible
// with pDC and its size recorded, showing the background with every visible
// layer drawn over it, bottom first.
void ComposeLayers(RasterPath path, CBitmap& composite, LayerStack& layers, COLORREF crBackground, SIZE client,
                   CDC* pDC);

// OnPaint once painting has begun on dc: the composite, with the overlays of
// a drag drawn over it (DragOverlays.h; crBackground is the composite's
// background, for what they make anew), onto the window. Painting never
// draws into the composite. pUpdate, when given, is the window's update
// region as it was before painting began: the rows way then works on its
// rectangles alone, however far apart; without it, on the box that dc is
// clipped to. The raster calls paint the client area through dc's clipping
// either way. pFound, when given, holds the overlays as FindDragOverlays
// finds them now, so that the layers need not be looked at again.
void PaintLayers(RasterPath path, CDC& dc, const CBitmap& composite, LayerStack& layers, SIZE client,
                 COLORREF crBackground, const CRgn* pUpdate = nullptr,
                 const std::vector<DragOverlay>* pFound = nullptr);

} // namespace quillane::control
