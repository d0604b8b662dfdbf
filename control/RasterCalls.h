// The raster-call sequences that define the control's pixels, step by
// step: the one home of the way RasterPath::RasterCalls goes (LayerRaster.h),
// which the control also takes where pixels cannot be reached in memory.
// Each sequence is raster calls and the layer record's rules alone
// (LayerRules.h, DragOverlays.h), never the rows way, so that it stays the
// definition the rows way is checked against. Internal to the control
// library: callers go through LayerRaster.h, which chooses the way.
#pragma once

#include "LayerRules.h"

namespace quillane::control::rastercalls {

// CopyBitmap: GetDIBits of the whole source into a 24-bit buffer (32-bit
// with CopiedBytes::All), SetDIBits of it into a new bitmap compatible with
// the screen.
bool CopyBitmap(const CBitmap& bmpSrc, CBitmap& bmpDst, CopiedBytes bytes = CopiedBytes::Colour);

// Region building: every pixel read with GetPixel, each run of
// non-key pixels joined to the region as it closes.
bool BuildLayerRegion(CQuillaneLayer* pLayer);

// DrawLayer: an opaque layer as one client-sized block copy, a
// keyed one through a mask, a hole picture and a work picture.
bool DrawLayer(CBitmap* pTarget, CQuillaneLayer* pLayer, SIZE client);

// RebuildComposite's picture in the new composite: the background filled
// with FillSolidRect, then each visible layer drawn, bottom first, by
// DrawLayer above.
void Compose(CBitmap& composite, LayerStack& layers, COLORREF crBackground, SIZE client, CDC* pDC);

// OnPaint, after BeginPaint: the composite copied by CopyBitmap above, the
// overlays of a drag drawn over the copy by DrawLayer above (the background
// by FillSolidRect), the copy put on the window.
void PaintOverCopy(CDC& dc, const CBitmap& composite, LayerStack& layers, SIZE client, COLORREF crBackground);

} // namespace quillane::control::rastercalls
