// The soft sprites of the alpha sprite scenes (BenchScene.h): what a scene of
// pictures with alpha puts over a photograph. Each is a disc cut from the
// other photograph, opaque inside a ring of partial alpha, over a soft
// shadow of partial black, on a transparent ground: every blending loop
// meets transparent runs, opaque runs and partial pixels in each sprite.
#include "BenchScene.h"

#include "pixelrows.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quillane::bench {

namespace {

namespace gdi = quillane::gdi;

// How much of a soft shape covers the pixel at distance d from its middle,
// in [0, 255]: all of it inside radius - edge, none beyond radius.
std::uint32_t Cover(double d, double radius, double edge)
{
    return static_cast<std::uint32_t>(std::lround(std::clamp((radius - d) / edge, 0.0, 1.0) * 255));
}

} // namespace

void MakeSoftSprite(CQuillaneLayer& layer, CBitmap& photo, int k)
{
    gdi::PixelAccess from;
    gdi::AccessBitmapPixelsToRead(static_cast<HBITMAP>(photo.GetSafeHandle()), &from);
    const int left = (k * 37) % (from.width - kSpriteSize);
    const int top = (k * 53) % (from.height - kSpriteSize);
    layer.m_bitmap.CreateBitmap(kSpriteSize, kSpriteSize, 1, 32, nullptr);
    gdi::PixelAccess to;
    gdi::AccessBitmapPixelsToWrite(static_cast<HBITMAP>(layer.m_bitmap.GetSafeHandle()), &to);
    for (int y = 0; y < kSpriteSize; y++) {
        const std::uint32_t* photoRow = gdi::PixelRow(from, top + y) + left;
        std::uint32_t* row = gdi::PixelRow(to, y);
        for (int x = 0; x < kSpriteSize; x++) {
            // The shadow: an ellipse below the disc, at most 45% black.
            const double sx = (x - 36) / 24.0, sy = (y - 54) / 8.0;
            const std::uint32_t shadow = Cover(std::hypot(sx, sy), 1.0, 0.8) * 115 / 255;
            const std::uint32_t disc = Cover(std::hypot(x - 30.5, y - 27.5), 26.0, 5.0);
            row[x] = gdi::BlendPixel(shadow << 24, gdi::ScalePixel(photoRow[x] | gdi::kAlphaMask, disc), 255, true);
        }
    }
    layer.m_bPerPixelAlpha = true;
}

} // namespace quillane::bench
