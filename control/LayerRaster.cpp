// The operations of LayerRaster.h: the rows way of each, and the choice of
// the raster calls (RasterCalls.cpp) where the rows way cannot go.
#include "LayerRaster.h"

#include "LayerSource.h"
#include "RasterCalls.h"
#include "RowComposer.h"
#include "pixelrows.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace quillane::control {

namespace {

namespace gdi = quillane::gdi;
using gdi::PixelAccess;

// The draw of a layer at its place, with its recorded size and key, for the
// client size.
LayerDraw DrawOf(const CQuillaneLayer& layer, SIZE client)
{
    return LayerDraw{layer.m_ptPosition,
                     layer.m_bitmap.GetBitmapDimension(),
                     layer.m_bTransparent,
                     layer.m_crTransparent,
                     client,
                     DrawnOpacity(layer),
                     layer.m_bPerPixelAlpha};
}

// The bitmap's handle, as the platform's row operations take it.
HBITMAP HandleOf(const CBitmap& bitmap)
{
    return static_cast<HBITMAP>(bitmap.GetSafeHandle());
}

// The pixels of `from` into `to`, of the same size, keeping what `bytes`
// says. False when the sizes differ.
bool CopyPixels(const PixelAccess& to, const PixelAccess& from, CopiedBytes bytes)
{
    if (bytes == CopiedBytes::Colour)
        return gdi::CopyColourPixels(to, from);
    if (to.width != from.width || to.height != from.height)
        return false;
    for (int y = 0; y < from.height; y++)
        gdi::CopyRow(gdi::PixelRow(to, y), gdi::PixelRow(from, y), from.width);
    return true;
}

// Replaces rgn by the region of the layer's pixels, built band by band from
// their rows (CreateNonKeyRegion): those at least half opaque with per-pixel
// alpha (alpha 128 or more: the top bit of the fourth byte), else those that
// are not the key, each read as its colour without the fourth byte, as
// GetPixel reads it (a key with bits above the colour equals no pixel).
// False, with the region untouched, when memory runs out.
bool JoinRegionFromPixels(const PixelAccess& pixels, CQuillaneLayer& layer)
{
    static_assert(kHalfOpaque == 0x80, "the region's alpha test is the top bit of the fourth byte");
    const COLORREF crKey = layer.m_crTransparent;
    const std::uint32_t key = layer.m_bPerPixelAlpha ? 0 : gdi::ColourToPixel(crKey) | (crKey & ~gdi::kColourMask);
    const std::uint32_t mask = layer.m_bPerPixelAlpha ? 0x80000000u : gdi::kColourMask;
    try {
        HRGN hrgn = gdi::CreateNonKeyRegion(pixels, key, mask);
        if (hrgn == nullptr)
            return false;
        if (layer.m_rgn.GetSafeHandle() != nullptr)
            layer.m_rgn.DeleteObject();
        layer.m_rgn.Attach(hrgn);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The sources of the visible layers over `picture`, bottom first, each
// layer's key re-read by the drawing rule first (hidden ones too, as every
// draw reads it). False when a visible layer with a bitmap cannot be drawn
// from memory; the keys read until then are those the raster calls read.
bool SourcesOfVisibleLayers(LayerStack& layers, const PixelAccess& picture, SIZE client,
                            std::vector<LayerSource>* pSources)
{
    const RECT rcAll{0, 0, picture.width, picture.height};
    pSources->reserve(static_cast<std::size_t>(layers.GetSize()));
    for (int i = 0; i < layers.GetSize(); i++) {
        CQuillaneLayer& layer = layers[i];
        if (!layer.m_bVisible || layer.m_bitmap.GetSafeHandle() == nullptr)
            continue;
        PixelAccess pixels;
        if (!MemoryPixels(layer.m_bitmap, PixelUse::Read, &pixels))
            return false;
        ReadKeyColour(layer, KeyPixelRule::Drawing);
        LayerSource source;
        if (MakeSource(pixels, DrawOf(layer, client), picture, rcAll, HandleOf(layer.m_bitmap), &source))
            pSources->push_back(source);
    }
    return true;
}

// The rectangles being painted on dc: those of the update region, each cut
// to the box dc is clipped to; without a region, that box when dc is
// clipped to one rectangle. None when nothing is painted. False when the
// parts cannot be told.
bool PartsToPaint(CDC& dc, const CRgn* pUpdate, std::vector<RECT>* pParts)
{
    RECT rcBox;
    const int nClip = ::GetClipBox(dc.GetSafeHdc(), &rcBox);
    if (nClip == NULLREGION)
        return true;
    if (pUpdate == nullptr || pUpdate->GetSafeHandle() == nullptr) {
        pParts->push_back(rcBox);
        return nClip == SIMPLEREGION;
    }
    try {
        const int nSize = pUpdate->GetRegionData(nullptr, 0);
        if (nSize < static_cast<int>(sizeof(RGNDATAHEADER)))
            return false;
        std::vector<BYTE> data(static_cast<size_t>(nSize));
        if (pUpdate->GetRegionData(reinterpret_cast<LPRGNDATA>(data.data()), nSize) == 0)
            return false;
        RGNDATAHEADER header;
        std::memcpy(&header, data.data(), sizeof header);
        if (header.dwSize < sizeof header || header.dwSize + header.nCount * sizeof(RECT) > data.size())
            return false;
        for (DWORD i = 0; i < header.nCount; i++) {
            RECT rc;
            std::memcpy(&rc, data.data() + header.dwSize + i * sizeof(RECT), sizeof rc);
            if (::IntersectRect(&rc, &rc, &rcBox))
                pParts->push_back(rc);
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// True when every layer that a paint's overlays draw can be drawn from
// memory: a layer dragged live, and each part of a higher layer (cut from
// its bitmap by its recorded size, which must then be the bitmap's).
// Outline layers are made in memory. Only the layers drawn are looked at: a
// drag step costs the same however many layers lie elsewhere.
bool OverlaysInMemory(const std::vector<DragOverlay>& found)
{
    for (const DragOverlay& overlay : found) {
        if (overlay.kind == DragOverlay::Kind::Outline || overlay.kind == DragOverlay::Kind::Background)
            continue;
        const CQuillaneLayer& layer = *overlay.pLayer;
        if (layer.m_bitmap.GetSafeHandle() == nullptr)
            continue;
        PixelAccess pixels;
        if (!MemoryPixels(layer.m_bitmap, PixelUse::Read, &pixels))
            return false;
        const CSize size = layer.m_bitmap.GetBitmapDimension();
        if (layer.m_bVisible && (size.cx != pixels.width || size.cy != pixels.height))
            return false;
    }
    return true;
}

// The overlays of a drag drawn onto the window's surface, each cut to each
// part of the window being painted in turn.
class OntoSurface : public DragOverlays
{
public:
    OntoSurface(const PixelAccess& surface, const std::vector<RECT>& parts, SIZE client, COLORREF crBackground)
        : m_surface(surface)
        , m_parts(parts)
        , m_client(client)
        , m_background(gdi::ColourToPixel(crBackground))
    {}

    void DrawPart(CQuillaneLayer& layer, const RECT& rcOverlap) override
    {
        // The overlap lies inside the layer's rectangle: its pixels are the
        // bitmap's, from the overlap's place in it.
        PixelAccess pixels;
        PixelAccess part;
        RECT rcPart;
        if (!RectInLayer(rcOverlap, layer, &rcPart) || !MemoryPixels(layer.m_bitmap, PixelUse::Read, &pixels) ||
            !gdi::AccessPixelRect(pixels, rcPart, &part))
            return;
        const LayerDraw draw{POINT{rcOverlap.left, rcOverlap.top},
                             SIZE{part.width, part.height},
                             layer.m_bTransparent,
                             layer.m_crTransparent,
                             m_client,
                             DrawnOpacity(layer),
                             layer.m_bPerPixelAlpha};
        for (const RECT& rcClip : m_parts)
            DrawClipped(part, draw, rcClip, nullptr);
    }

    void DrawWhole(CQuillaneLayer& layer) override
    {
        PixelAccess pixels;
        if (!MemoryPixels(layer.m_bitmap, PixelUse::Read, &pixels))
            return;
        ReadKeyColour(layer, KeyPixelRule::Drawing);
        for (const RECT& rcClip : m_parts)
            DrawClipped(pixels, DrawOf(layer, m_client), rcClip, HandleOf(layer.m_bitmap));
    }

    void DrawOutline(const CQuillaneLayer& layer, CDC* pDC) override
    {
        // The outline layer's only non-key pixels are its 1-pixel frame in
        // the outline colour, drawn like any keyed layer inside the client
        // area: the frame's four edges are filled in place. An outline the
        // colour of the key shows nothing.
        const CSize size = layer.m_bitmap.GetBitmapDimension();
        const std::uint32_t colour = gdi::ColourToPixel(layer.m_crOutline);
        if (colour == gdi::ColourToPixel(kOutlineKey))
            return;
        if (size.cx <= 0 || size.cy <= 0) {
            DragOverlays::DrawOutline(layer, pDC);
            return;
        }
        const WideRect frame = WideRect::At(layer.m_ptPosition, size);
        const WideRect edges[4] = {
            {frame.left, frame.top, frame.right, frame.top + 1},
            {frame.left, frame.bottom - 1, frame.right, frame.bottom},
            {frame.left, frame.top, frame.left + 1, frame.bottom},
            {frame.right - 1, frame.top, frame.right, frame.bottom},
        };
        for (const RECT& rcClip : m_parts)
            for (const WideRect& edge : edges)
                Fill(edge.CutTo(Shown(rcClip)), colour);
    }

    void FillBackground(const RECT& rc) override
    {
        for (const RECT& rcClip : m_parts)
            Fill(WideRect::Of(rc).CutTo(Shown(rcClip)), m_background);
    }

private:
    // One draw of a layer whose pixels are `pixels`, cut to rcClip.
    void DrawClipped(const PixelAccess& pixels, const LayerDraw& draw, const RECT& rcClip, HBITMAP hbmRuns)
    {
        LayerSource source;
        if (MakeSource(pixels, draw, m_surface, rcClip, hbmRuns, &source))
            source.Draw(m_surface);
    }

    // What a fill may change of the part rcClip being painted: its pixels
    // inside the surface and the client area.
    WideRect Shown(const RECT& rcClip) const
    {
        const WideRect client{0, 0, m_client.cx, m_client.cy};
        const WideRect surface{0, 0, m_surface.width, m_surface.height};
        return surface.CutTo(WideRect::Of(rcClip)).CutTo(client);
    }

    // Fills rc of the surface with colour.
    void Fill(const WideRect& rc, std::uint32_t colour)
    {
        PixelAccess part;
        if (rc.Empty() || !gdi::AccessPixelRect(m_surface, rc.ToRect(), &part))
            return;
        for (int row = 0; row < part.height; row++)
            gdi::FillRow(gdi::PixelRow(part, row), part.width, colour);
    }

    const PixelAccess& m_surface;
    const std::vector<RECT>& m_parts;
    SIZE m_client;
    std::uint32_t m_background;
};

} // namespace

bool CopyBitmapBy(RasterPath path, const CBitmap& bmpSrc, CBitmap& bmpDst, CopiedBytes bytes)
{
    // A colour bitmap is copied row by row into the new bitmap. The 24-bit
    // buffer of the raster calls keeps 8 bits a channel and drops the fourth
    // byte of each pixel; masking that byte gives the same pixels. The
    // 32-bit buffer keeps every byte.
    BITMAP bm;
    PixelAccess from;
    if (path == RasterPath::RasterCalls || bmpSrc.GetSafeHandle() == nullptr ||
        bmpSrc.GetObject(sizeof(BITMAP), &bm) == 0 || !gdi::AccessBitmapPixelsToRead(HandleOf(bmpSrc), &from))
        return rastercalls::CopyBitmap(bmpSrc, bmpDst, bytes);

    HDC hdcScreen = ::GetDC(nullptr);
    HBITMAP hbmNew = ::CreateCompatibleBitmap(hdcScreen, bm.bmWidth, bm.bmHeight);
    ::ReleaseDC(nullptr, hdcScreen);
    PixelAccess to;
    if (hbmNew == nullptr || !gdi::AccessBitmapPixelsToWrite(hbmNew, &to) || !CopyPixels(to, from, bytes)) {
        if (hbmNew != nullptr)
            ::DeleteObject(hbmNew);
        return rastercalls::CopyBitmap(bmpSrc, bmpDst, bytes);
    }

    // The source has been read whole: it may be the destination itself.
    if (bmpDst.GetSafeHandle() != nullptr)
        bmpDst.DeleteObject();
    bmpDst.Attach(hbmNew);
    bmpDst.SetBitmapDimension(bm.bmWidth, bm.bmHeight);
    return true;
}

bool BuildLayerRegion(RasterPath path, CQuillaneLayer* pLayer)
{
    // The runs of a colour bitmap are found in its pixel rows instead of
    // pixel by pixel through a context.
    PixelAccess pixels;
    if (path == RasterPath::Rows && pLayer != nullptr && MemoryPixels(pLayer->m_bitmap, PixelUse::Read, &pixels)) {
        ReadKeyColour(*pLayer, KeyPixelRule::RegionBuilding);
        if (JoinRegionFromPixels(pixels, *pLayer)) {
            pLayer->m_bHasRegion = true;
            return true;
        }
    }
    return rastercalls::BuildLayerRegion(pLayer);
}

bool DrawLayerInto(RasterPath path, CBitmap* pTarget, CQuillaneLayer* pLayer, SIZE client)
{
    // A colour layer onto another colour bitmap, each selectable as the
    // raster calls select them, is drawn a row at a time in memory.
    PixelAccess target;
    PixelAccess pixels;
    if (path == RasterPath::RasterCalls || pTarget == nullptr || pLayer == nullptr ||
        pTarget->GetSafeHandle() == pLayer->m_bitmap.GetSafeHandle() ||
        !MemoryPixels(pLayer->m_bitmap, PixelUse::Read, &pixels) || !MemoryPixels(*pTarget, PixelUse::Write, &target))
        return rastercalls::DrawLayer(pTarget, pLayer, client);

    ReadKeyColour(*pLayer, KeyPixelRule::Drawing);
    LayerSource source;
    if (MakeSource(pixels, DrawOf(*pLayer, client), target, RECT{0, 0, target.width, target.height}, nullptr, &source))
        source.Draw(target);
    return true;
}

void ComposeLayers(RasterPath path, CBitmap& composite, LayerStack& layers, COLORREF crBackground, SIZE client,
                   CDC* pDC)
{
    if (composite.GetSafeHandle() != nullptr)
        composite.DeleteObject();
    // The composite's pixels are all written below, on either way: the row
    // way takes storage that need not start black.
    composite.Attach(path == RasterPath::Rows
                         ? gdi::CreateCompatibleBitmapToOverwrite(pDC->GetSafeHdc(), client.cx, client.cy)
                         : ::CreateCompatibleBitmap(pDC->GetSafeHdc(), client.cx, client.cy));
    composite.SetBitmapDimension(client.cx, client.cy);

    // When the pixels of the composite and of every visible layer lie in
    // memory, the picture is made a row at a time. Otherwise the background
    // is filled and the layers drawn one by one, by raster calls.
    PixelAccess picture;
    if (path == RasterPath::Rows && MemoryPixels(composite, PixelUse::Write, &picture)) {
        try {
            std::vector<LayerSource> sources;
            if (SourcesOfVisibleLayers(layers, picture, client, &sources)) {
                ComposeRows(picture, sources, gdi::ColourToPixel(crBackground));
                return;
            }
        } catch (const std::bad_alloc&) {
        }
    }
    rastercalls::Compose(composite, layers, crBackground, client, pDC);
}

void PaintLayers(RasterPath path, CDC& dc, const CBitmap& composite, LayerStack& layers, SIZE client,
                 COLORREF crBackground, const CRgn* pUpdate, const std::vector<DragOverlay>* pFound)
{
    // The composite goes straight onto the window's surface, and the
    // overlays of a drag are drawn over it there, each cut to the parts of
    // the window being painted and of the composite: the pixels that
    // painting over a copy puts on the window, without its two whole copies
    // of the picture, and no work outside the parts. The copy is still made
    // where the surface or a layer drawn cannot be reached in memory, or the
    // parts cannot be told.
    PixelAccess surface;
    PixelAccess picture;
    std::vector<RECT> parts;
    std::vector<DragOverlay> foundHere;
    if (pFound == nullptr)
        foundHere = FindDragOverlays(layers, LayersInDrag(layers));
    const std::vector<DragOverlay>& found = pFound != nullptr ? *pFound : foundHere;
    if (path == RasterPath::RasterCalls || !PartsToPaint(dc, pUpdate, &parts) ||
        !gdi::AccessDCPixels(dc.GetSafeHdc(), &surface) ||
        !gdi::AccessBitmapPixelsToRead(HandleOf(composite), &picture) || !OverlaysInMemory(found)) {
        rastercalls::PaintOverCopy(dc, composite, layers, client, crBackground);
        return;
    }

    // What the copy would give the window: its pixels inside the client area
    // and the parts being painted.
    const WideRect shown{0, 0, std::min<LONG>(client.cx, picture.width), std::min<LONG>(client.cy, picture.height)};
    for (RECT& rcPart : parts) {
        rcPart = WideRect::Of(rcPart).CutTo(shown).ToRect();
        PixelAccess from;
        PixelAccess to;
        if (gdi::AccessPixelRect(picture, rcPart, &from) && gdi::AccessPixelRect(surface, rcPart, &to))
            gdi::CopyColourPixels(to, from);
    }
    OntoSurface overlays(surface, parts, client, crBackground);
    DrawDragOverlays(&dc, found, overlays);
}

} // namespace quillane::control
