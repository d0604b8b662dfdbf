// The soft pictures of the benchmarks (BenchScene.h): what a scene of
// pictures with alpha puts over a photograph. A soft sprite is a disc cut
// from the other photograph, opaque inside a ring of partial alpha, over a
// soft shadow of partial black, on a transparent ground; a soft picture of
// any size is soft discs and a veil of half alpha over transparent ground.
// Every blending loop meets transparent runs, opaque runs and partial pixels.
#include "BenchScene.h"

#include "pixelrows.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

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

void DrawSoftPicture(std::uint32_t* pixels, int w, int h, int stride)
{
    for (int y = 0; y < h; y++)
        std::fill_n(pixels + static_cast<std::size_t>(y) * stride, w, 0u);
    std::mt19937 random(7);
    // Discs of about a twentieth of the height, covering some 40% of the picture.
    const double radius = std::max(6.0, h / 20.0);
    const int discs = static_cast<int>(0.4 * w * h / (3.14159 * radius * radius));
    for (int i = 0; i < discs; i++) {
        const double cx = random() % static_cast<unsigned>(w), cy = random() % static_cast<unsigned>(h);
        const std::uint32_t colour = static_cast<std::uint32_t>(random()) & gdi::kColourMask;
        const double soft = radius * 0.35;
        for (int y = std::max(0, static_cast<int>(cy - radius)); y < std::min(h, static_cast<int>(cy + radius) + 1);
             y++)
            for (int x = std::max(0, static_cast<int>(cx - radius)); x < std::min(w, static_cast<int>(cx + radius) + 1);
                 x++) {
                const double d = std::hypot(x - cx, y - cy);
                const double a = std::clamp((radius - d) / soft, 0.0, 1.0);
                if (a > 0)
                    pixels[static_cast<std::size_t>(y) * stride + x] =
                        gdi::ScalePixel(colour | gdi::kAlphaMask, static_cast<std::uint32_t>(std::lround(a * 255)));
            }
    }
    // A veil of half alpha over a band of the ground.
    for (int y = h / 2; y < h / 2 + h / 8; y++)
        for (int x = 0; x < w; x++) {
            std::uint32_t& p = pixels[static_cast<std::size_t>(y) * stride + x];
            if (p == 0)
                p = 0x80402010;
        }
}

void MakeSoftOverlay(CQuillaneLayer& layer, int w, int h)
{
    layer.m_bitmap.CreateBitmap(w, h, 1, 32, nullptr);
    gdi::PixelAccess to;
    gdi::AccessBitmapPixelsToWrite(static_cast<HBITMAP>(layer.m_bitmap.GetSafeHandle()), &to);
    DrawSoftPicture(to.bits, w, h, to.stride);
    layer.m_bPerPixelAlpha = true;
}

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
