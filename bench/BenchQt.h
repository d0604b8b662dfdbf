// What the Qt peers share: the control's pictures as Qt images, and the
// pixel-for-pixel comparison that keeps every peer honest (a peer that shows
// another picture measures other work).
#pragma once

#include <QImage>

#include "afxgdi.h"

namespace quillane::bench {

// A layer's picture as Qt draws it: an opaque layer as RGB32, a keyed one as
// premultiplied ARGB32 with its key pixels made fully transparent.
QImage ImageOfLayer(CBitmap& bitmap, bool bKeyed, COLORREF crKey);

// Whether the image shows exactly the bitmap's pixels (alpha left aside).
bool SamePicture(const QImage& image, HBITMAP hbm);

} // namespace quillane::bench
