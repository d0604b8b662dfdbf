// What the Qt peers share: the control's pictures as Qt images, and the
// pixel-for-pixel comparison that keeps every peer honest (a peer that shows
// another picture measures other work).
#pragma once

#include <QImage>

#include "afxgdi.h"

namespace quillane::bench {

// A layer's picture as Qt draws it: an opaque layer as RGB32, a keyed one as
// premultiplied ARGB32 with its key pixels made fully transparent, one with
// per-pixel alpha as premultiplied ARGB32 of its pixels as they are.
QImage ImageOfLayer(CBitmap& bitmap, bool bKeyed, COLORREF crKey, bool bPerPixelAlpha = false);

// Whether the image shows the bitmap's pixels (alpha left aside): exactly,
// or with no colour byte more than `tolerance` away (Qt rounds its blends its
// own way: a last bit here and there).
bool SamePicture(const QImage& image, HBITMAP hbm, int tolerance = 0);

} // namespace quillane::bench
