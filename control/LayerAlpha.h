// What the control does with the fourth byte of a layer's pixels beside
// drawing them: a stored layer keeps it only when it has per-pixel alpha
// (the fourth byte is then its alpha, premultiplied, and checked to be so),
// and a picture file becomes a layer's bitmap premultiplied exactly once.
// Drawing by alpha is LayerRaster.h's and RasterCalls.h's. Not part of the
// control's interface.
#pragma once

#include "atlimage.h"

#include "QuillaneLayer.h"

namespace quillane::control {

// Gives a layer that AddLayer has just stored the fourth bytes it is kept
// with: those of its owner's bitmap with per-pixel alpha, which must be
// premultiplied (one line on standard error says so when they are not);
// without, none (0 in every pixel), as a copy through 24 bits leaves them,
// so that a picture loaded with 255 there still meets its key.
void StoreAlpha(CQuillaneLayer& stored);

// Writes one line on standard error, naming `where` and the layer, when the
// layer has per-pixel alpha and a pixel of its bitmap has a colour byte above
// its alpha: straight alpha, which AlphaBlend shows too bright at every soft
// edge. Changes nothing.
void WarnUnlessPremultiplied(const CQuillaneLayer& layer, const char* where);

// Replaces the layer's bitmap by the picture of `image`, as CImage::Load
// gives it (straight alpha, 255 where the file has none): in a bitmap of the
// screen's format, its size recorded, its alpha premultiplied; with
// m_bPerPixelAlpha set when a pixel is not fully opaque, else cleared and the
// fourth bytes 0 (an opaque picture). The image is null after, whatever the
// result. False, the layer unchanged, when the image is null or memory runs
// out.
bool TakePicture(CQuillaneLayer& layer, CImage& image);

} // namespace quillane::control
