// The fourth byte of stored layers and pictures taken into layers (LayerAlpha.h).
#include "LayerAlpha.h"

#include "BitmapUtils.h"
#include "LayerRaster.h"
#include "LayerSource.h"
#include "pixelrows.h"
#include "wndplatform.h"

#include <string>

namespace quillane::control {

namespace {

namespace gdi = quillane::gdi;

// Clears the fourth byte of every pixel of the bitmap, keeping the colours:
// in place when it lies in memory, else by a copy through 24 bits onto
// itself.
void DropFourthBytes(CBitmap& bitmap)
{
    gdi::PixelAccess pixels;
    if (!MemoryPixels(bitmap, PixelUse::Write, &pixels)) {
        CopyBitmap(bitmap, bitmap);
        return;
    }
    for (int y = 0; y < pixels.height; y++) {
        std::uint32_t* row = gdi::PixelRow(pixels, y);
        for (int x = 0; x < pixels.width; x++)
            row[x] &= gdi::kColourMask;
    }
}

// True when a pixel of the bitmap is less than fully opaque; false for a
// bitmap whose pixels are not in memory.
bool HasTransparency(const CBitmap& bitmap)
{
    gdi::PixelAccess pixels;
    if (!MemoryPixels(bitmap, PixelUse::Read, &pixels))
        return false;
    for (int y = 0; y < pixels.height; y++) {
        const std::uint32_t* row = gdi::PixelRow(pixels, y);
        for (int x = 0; x < pixels.width; x++)
            if ((row[x] & gdi::kAlphaMask) != gdi::kAlphaMask)
                return true;
    }
    return false;
}

// True unless a pixel of the bitmap, in memory, has a colour byte above its
// alpha.
bool PremultipliedPixels(const CBitmap& bitmap)
{
    gdi::PixelAccess pixels;
    if (!MemoryPixels(bitmap, PixelUse::Read, &pixels))
        return true;
    for (int y = 0; y < pixels.height; y++)
        if (!gdi::IsPremultipliedRow(gdi::PixelRow(pixels, y), pixels.width))
            return false;
    return true;
}

} // namespace

void StoreAlpha(CQuillaneLayer& stored)
{
    if (stored.m_bitmap.GetSafeHandle() == nullptr)
        return;
    if (stored.m_bPerPixelAlpha)
        WarnUnlessPremultiplied(stored, "CQuillaneCtrl::AddLayer");
    else
        DropFourthBytes(stored.m_bitmap);
}

void WarnUnlessPremultiplied(const CQuillaneLayer& layer, const char* where)
{
    if (!layer.m_bPerPixelAlpha || layer.m_bitmap.GetSafeHandle() == nullptr || PremultipliedPixels(layer.m_bitmap))
        return;
    quillane::wnd::Warn(std::string(where) + ": layer " + std::to_string(layer.m_nID) +
                        " has per-pixel alpha, but its pixels are not premultiplied (a colour above its alpha), so "
                        "its soft edges show too bright; load its picture with CQuillaneCtrl::LoadLayerImage, which "
                        "premultiplies it, or premultiply it once with quillane::gdi::PremultiplyBitmapAlpha");
}

bool TakePicture(CQuillaneLayer& layer, CImage& image)
{
    if (image.IsNull())
        return false;
    CBitmap picture;
    picture.Attach(image.Detach());
    CBitmap copy;
    if (!CopyBitmapBy(RasterPath::Rows, picture, copy, CopiedBytes::All))
        return false;
    const bool bTransparency = HasTransparency(copy);
    if (bTransparency)
        gdi::PremultiplyBitmapAlpha(static_cast<HBITMAP>(copy.GetSafeHandle()));
    else
        DropFourthBytes(copy);
    if (layer.m_bitmap.GetSafeHandle() != nullptr)
        layer.m_bitmap.DeleteObject();
    layer.m_bitmap.Attach(copy.Detach());
    layer.m_bPerPixelAlpha = bTransparency;
    return true;
}

} // namespace quillane::control
