// gdialpha.h - what a program that draws pictures with alpha needs beside
// the raster API: straight alpha, as picture files hold it, turned into the
// premultiplied alpha that AlphaBlend takes. A public header (atlimage.h
// includes it); the meaning of a pixel's fourth byte is told in pixelrows.h.
#pragma once

#include "wingdi.h"

namespace quillane::gdi {

// Turns the straight alpha of a colour bitmap's pixels into premultiplied
// alpha, each colour byte times its alpha / 255, rounded: a picture read
// from a file (CImage::Load) made ready for AlphaBlend with AC_SRC_ALPHA.
// False, with nothing changed, for anything but a colour bitmap. Running it
// twice darkens every soft edge: it is for straight pixels only.
bool PremultiplyBitmapAlpha(HBITMAP hbm);

} // namespace quillane::gdi
