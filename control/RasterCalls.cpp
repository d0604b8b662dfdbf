// The raster-call sequences that define the control's pixels, step by step (RasterCalls.h).
#include "RasterCalls.h"

#include "BitmapUtils.h"
#include "DragOverlays.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

namespace quillane::control::rastercalls {

namespace {

// A keyed draw as raster calls: a client-sized mask of the layer's non-key
// pixels, a hole picture (the target, black where the layer shows) and a
// work picture (the layer's pixels where it shows), joined and copied back.
// The pixels shown are those of pShown when given, in the layer's
// coordinates (a blend of the layer over the target), else the layer's own.
void DrawKeyedByRasterCalls(CDC& dcLayer, CDC& dcTarget, int W, int H, POINT P, int w, int h, COLORREF crKey,
                            CDC* pShown = nullptr)
{
    CDC dcMask;
    CDC dcHole;
    CDC dcWork;
    dcMask.CreateCompatibleDC(nullptr);
    dcHole.CreateCompatibleDC(nullptr);
    dcWork.CreateCompatibleDC(nullptr);
    CBitmap bmpMask;
    CBitmap bmpHole;
    CBitmap bmpWork;
    bmpMask.CreateBitmap(W, H, 1, 1, nullptr);
    bmpHole.CreateCompatibleBitmap(&dcTarget, W, H);
    bmpWork.CreateCompatibleBitmap(&dcTarget, W, H);
    CBitmap* pOldMask = dcMask.SelectObject(&bmpMask);
    CBitmap* pOldHole = dcHole.SelectObject(&bmpHole);
    CBitmap* pOldWork = dcWork.SelectObject(&bmpWork);

    // Mask: 1 where the layer shows, 0 for its key pixels and outside it.
    dcLayer.SetBkColor(crKey);
    dcMask.SetStretchBltMode(COLORONCOLOR);
    dcMask.StretchBlt(P.x, P.y, w, h, &dcLayer, 0, 0, w, h, NOTSRCCOPY);

    // Hole: the target with black where the layer will show.
    dcHole.BitBlt(0, 0, W, H, &dcMask, 0, 0, NOTSRCCOPY);
    dcHole.BitBlt(0, 0, W, H, &dcTarget, 0, 0, SRCAND);

    // Work: white where the layer shows, black elsewhere.
    dcWork.BitBlt(0, 0, W, H, &dcMask, 0, 0, SRCCOPY);
    if (pOldMask != nullptr)
        dcMask.SelectObject(pOldMask);
    bmpMask.DeleteObject();

    // The work picture uses the target's palette, if it has one.
    CPalette* pOldPalette = nullptr;
    HGDIOBJ hPalette = ::GetCurrentObject(dcTarget.GetSafeHdc(), OBJ_PAL);
    if (hPalette != nullptr) {
        pOldPalette = dcWork.SelectPalette(CPalette::FromHandle(static_cast<HPALETTE>(hPalette)), FALSE);
        dcWork.RealizePalette();
    }

    // The layer's pixels where it shows, then the target's everywhere else.
    dcWork.SetStretchBltMode(COLORONCOLOR);
    dcWork.StretchBlt(P.x, P.y, w, h, pShown != nullptr ? pShown : &dcLayer, 0, 0, w, h, SRCAND);
    dcWork.BitBlt(0, 0, W, H, &dcHole, 0, 0, SRCPAINT);
    if (pOldHole != nullptr)
        dcHole.SelectObject(pOldHole);
    bmpHole.DeleteObject();

    dcTarget.BitBlt(0, 0, W, H, &dcWork, 0, 0, SRCCOPY);

    if (pOldPalette != nullptr)
        dcWork.SelectPalette(pOldPalette, FALSE);
    if (pOldWork != nullptr)
        dcWork.SelectObject(pOldWork);
    bmpWork.DeleteObject();
    dcMask.DeleteDC();
    dcHole.DeleteDC();
    dcWork.DeleteDC();
}

// The raster operation D AND P: with a white brush, it clears the fourth
// byte of every pixel and keeps its colour.
constexpr DWORD kDestAndPattern = 0x00A000C9;

// Clears the fourth byte of the w x h pixels at (x, y) of dc's bitmap: what
// a blended draw leaves is a picture of colours, as every other draw leaves
// one.
void ClearFourthBytes(CDC& dc, int x, int y, int w, int h)
{
    CBrush white;
    white.CreateSolidBrush(RGB(255, 255, 255));
    CBrush* pOldBrush = dc.SelectObject(&white);
    dc.PatBlt(x, y, w, h, kDestAndPattern);
    if (pOldBrush != nullptr)
        dc.SelectObject(pOldBrush);
    white.DeleteObject();
}

// A blended draw as raster calls: the pixels a copy of the layer would
// reach (the client-sized block of an opaque layer, the recorded rectangle
// of a keyed one; both cut to the bitmap, which AlphaBlend reads only
// inside), blended over the target by AlphaBlend at the layer's opacity, and
// by their alpha with per-pixel alpha. The fourth bytes blended are cleared.
// A keyed layer blends into a work picture under the layer first, and its
// non-key pixels are then drawn from there by the keyed draw.
void DrawBlendedByRasterCalls(CDC& dcLayer, CDC& dcTarget, const CQuillaneLayer& layer, SIZE client, SIZE bitmap)
{
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, DrawnOpacity(layer),
                              static_cast<BYTE>(layer.m_bPerPixelAlpha ? AC_SRC_ALPHA : 0)};
    const CSize recorded = layer.m_bitmap.GetBitmapDimension();
    const CPoint P = layer.m_ptPosition;
    if (blend.SourceConstantAlpha == 0)
        return;
    if (!layer.m_bTransparent || layer.m_crTransparent == CLR_INVALID) {
        const SIZE reach = layer.m_bTransparent ? SIZE(recorded) : client;
        const int w = std::min(reach.cx, bitmap.cx);
        const int h = std::min(reach.cy, bitmap.cy);
        if (dcTarget.AlphaBlend(P.x, P.y, w, h, &dcLayer, 0, 0, w, h, blend))
            ClearFourthBytes(dcTarget, P.x, P.y, w, h);
        return;
    }
    if (recorded.cx <= 0 || recorded.cy <= 0)
        return;
    const int w = std::min(recorded.cx, bitmap.cx);
    const int h = std::min(recorded.cy, bitmap.cy);
    CDC dcBlend;
    dcBlend.CreateCompatibleDC(nullptr);
    CBitmap bmpBlend;
    bmpBlend.CreateCompatibleBitmap(&dcTarget, w, h);
    CBitmap* pOldBlend = dcBlend.SelectObject(&bmpBlend);
    dcBlend.BitBlt(0, 0, w, h, &dcTarget, P.x, P.y, SRCCOPY);
    dcBlend.AlphaBlend(0, 0, w, h, &dcLayer, 0, 0, w, h, blend);
    DrawKeyedByRasterCalls(dcLayer, dcTarget, client.cx, client.cy, P, recorded.cx, recorded.cy, layer.m_crTransparent,
                           &dcBlend);
    if (pOldBlend != nullptr)
        dcBlend.SelectObject(pOldBlend);
    bmpBlend.DeleteObject();
    dcBlend.DeleteDC();
}

// CreateBitmapInfo24's header for 32 bits a pixel, whose rows need no
// padding: the copy that keeps each pixel's fourth byte.
BITMAPINFO* CreateBitmapInfo32(int nWidth, int nHeight)
{
    BITMAPINFO* pbmi = CreateBitmapInfo24(nWidth, nHeight);
    if (pbmi != nullptr) {
        pbmi->bmiHeader.biBitCount = 32;
        pbmi->bmiHeader.biSizeImage = static_cast<DWORD>(nWidth) * 4 * static_cast<DWORD>(nHeight);
    }
    return pbmi;
}

// Region building's loop: every pixel looked at, each run of pixels in the
// region (inRegion(x, y)) joined to the region as it closes.
template <class InRegion>
void JoinRunsByPixel(CRgn& rgn, int w, int h, InRegion inRegion)
{
    for (int y = 0; y < h; y++) {
        int nStart = 0;
        for (int x = 0; x < w; x++) {
            if (inRegion(x, y))
                continue;
            if (nStart != x) {
                CRgn rgnRun;
                rgnRun.CreateRectRgn(nStart, y, x, y + 1);
                rgn.CombineRgn(&rgn, &rgnRun, RGN_OR);
                rgnRun.DeleteObject();
            }
            nStart = x + 1;
        }
        if (nStart != w) {
            CRgn rgnRun;
            rgnRun.CreateRectRgn(nStart, y, w, y + 1);
            rgn.CombineRgn(&rgn, &rgnRun, RGN_OR);
            rgnRun.DeleteObject();
        }
    }
}

// The alpha of every pixel of the bitmap, rows top first, as GetDIBits
// reads them into a buffer of 32 bits a pixel (CopyBitmap's, rows bottom
// first); empty when they cannot be read.
std::vector<BYTE> AlphaOfPixels(const CBitmap& bitmap, int w, int h)
{
    std::vector<BYTE> alpha;
    BITMAPINFO* pbmi = CreateBitmapInfo32(w, h);
    if (pbmi == nullptr)
        return alpha;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    HDC hdcScreen = ::GetDC(nullptr);
    const int nRead = ::GetDIBits(hdcScreen, static_cast<HBITMAP>(bitmap.GetSafeHandle()), 0, static_cast<UINT>(h),
                                  pixels.data(), pbmi, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, hdcScreen);
    delete pbmi;
    if (nRead != h)
        return alpha;
    alpha.reserve(pixels.size());
    for (int y = h - 1; y >= 0; y--) {
        const std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        for (int x = 0; x < w; x++)
            alpha.push_back(static_cast<BYTE>(row[x] >> 24));
    }
    return alpha;
}

// The overlays of a drag drawn into a copy of the composite, each as
// DrawLayer draws a layer; the part of a layer is a layer of its own, cut
// from its bitmap.
class OntoCopy : public DragOverlays
{
public:
    OntoCopy(CDC& dc, CBitmap& work, SIZE client, COLORREF crBackground)
        : m_dc(dc)
        , m_work(work)
        , m_client(client)
        , m_crBackground(crBackground)
    {}
    void DrawPart(CQuillaneLayer& layer, const RECT& rcOverlap) override
    {
        RECT rcSource;
        if (!RectInLayer(rcOverlap, layer, &rcSource))
            return;
        CQuillaneLayer* pPiece = new CQuillaneLayer(layer);
        // Drawn with the layer's key colour: no key pixel is read from
        // the cut bitmap.
        pPiece->m_ptTransparent.x = -1;
        pPiece->m_ptTransparent.y = -1;
        pPiece->m_ptPosition = POINT{rcOverlap.left, rcOverlap.top};
        CopyBitmapRect(layer.m_bitmap, pPiece->m_bitmap, rcSource, &m_dc);
        DrawLayer(&m_work, pPiece, m_client);
        delete pPiece;
    }
    void DrawWhole(CQuillaneLayer& layer) override { DrawLayer(&m_work, &layer, m_client); }
    void FillBackground(const RECT& rc) override
    {
        CDC dcWork;
        dcWork.CreateCompatibleDC(&m_dc);
        CBitmap* pOld = dcWork.SelectObject(&m_work);
        dcWork.FillSolidRect(&rc, m_crBackground);
        if (pOld != nullptr)
            dcWork.SelectObject(pOld);
        dcWork.DeleteDC();
    }

private:
    CDC& m_dc;
    CBitmap& m_work;
    SIZE m_client;
    COLORREF m_crBackground;
};

} // namespace

// ---------------------------------------------------------------------------
// CopyBitmap
// ---------------------------------------------------------------------------

bool CopyBitmap(const CBitmap& bmpSrc, CBitmap& bmpDst, CopiedBytes bytes)
{
    BITMAP bm;
    if (bmpSrc.GetSafeHandle() == nullptr || bmpSrc.GetObject(sizeof(BITMAP), &bm) == 0)
        return false;

    HDC hdcScreen = ::GetDC(nullptr);

    BITMAPINFO* pbmi = bytes == CopiedBytes::All ? CreateBitmapInfo32(bm.bmWidth, bm.bmHeight)
                                                 : CreateBitmapInfo24(bm.bmWidth, bm.bmHeight);
    if (pbmi == nullptr) {
        ::ReleaseDC(nullptr, hdcScreen);
        return false;
    }

    BYTE* pBits = new (std::nothrow) BYTE[pbmi->bmiHeader.biSizeImage];
    if (pBits == nullptr) {
        delete pbmi;
        ::ReleaseDC(nullptr, hdcScreen);
        return false;
    }

    // Read every pixel before the destination is touched: source and
    // destination may be the same object.
    HBITMAP hbmSrc = static_cast<HBITMAP>(bmpSrc.GetSafeHandle());
    ::GetDIBits(hdcScreen, hbmSrc, 0, static_cast<UINT>(bm.bmHeight), pBits, pbmi, DIB_RGB_COLORS);

    if (bmpDst.GetSafeHandle() != nullptr)
        bmpDst.DeleteObject();

    HBITMAP hbmNew = ::CreateCompatibleBitmap(hdcScreen, bm.bmWidth, bm.bmHeight);
    ::SetDIBits(hdcScreen, hbmNew, 0, static_cast<UINT>(bm.bmHeight), pBits, pbmi, DIB_RGB_COLORS);
    bmpDst.Attach(hbmNew);
    bmpDst.SetBitmapDimension(bm.bmWidth, bm.bmHeight);

    delete[] pBits;
    delete pbmi;
    ::ReleaseDC(nullptr, hdcScreen);
    return true;
}

// ---------------------------------------------------------------------------
// Region building
// ---------------------------------------------------------------------------

bool BuildLayerRegion(CQuillaneLayer* pLayer)
{
    BITMAP bm;
    if (pLayer == nullptr || pLayer->m_bitmap.GetSafeHandle() == nullptr ||
        pLayer->m_bitmap.GetObject(sizeof(BITMAP), &bm) == 0)
        return false;

    ReadKeyColour(*pLayer, KeyPixelRule::RegionBuilding);
    const COLORREF crKey = pLayer->m_crTransparent;
    // A layer with per-pixel alpha is hit where it is at least half opaque.
    const std::vector<BYTE> alpha =
        pLayer->m_bPerPixelAlpha ? AlphaOfPixels(pLayer->m_bitmap, bm.bmWidth, bm.bmHeight) : std::vector<BYTE>();

    CDC dcMem;
    dcMem.CreateCompatibleDC(nullptr);
    CBitmap* pOldBitmap = dcMem.SelectObject(&pLayer->m_bitmap);

    pLayer->m_bHasRegion = true;
    if (pLayer->m_rgn.GetSafeHandle() != nullptr)
        pLayer->m_rgn.DeleteObject();
    pLayer->m_rgn.CreateRectRgn(0, 0, 0, 0);
    // Each run of pixels of the region in a row becomes one rectangle, one
    // pixel high: the non-key pixels, or those of alpha 128 or more.
    if (!pLayer->m_bPerPixelAlpha)
        JoinRunsByPixel(pLayer->m_rgn, bm.bmWidth, bm.bmHeight,
                        [&](int x, int y) { return dcMem.GetPixel(x, y) != crKey; });
    else if (!alpha.empty())
        JoinRunsByPixel(pLayer->m_rgn, bm.bmWidth, bm.bmHeight, [&](int x, int y) {
            return alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(bm.bmWidth) +
                         static_cast<std::size_t>(x)] >= kHalfOpaque;
        });

    if (pOldBitmap != nullptr)
        dcMem.SelectObject(pOldBitmap);
    dcMem.DeleteDC();
    return true;
}

// ---------------------------------------------------------------------------
// DrawLayer and the composite
// ---------------------------------------------------------------------------

bool DrawLayer(CBitmap* pTarget, CQuillaneLayer* pLayer, SIZE client)
{
    // A target without a picture has nothing to draw into.
    if (pTarget == nullptr || pTarget->GetSafeHandle() == nullptr || pLayer == nullptr ||
        pLayer->m_bitmap.GetSafeHandle() == nullptr)
        return false;

    ReadKeyColour(*pLayer, KeyPixelRule::Drawing);
    const COLORREF crKey = pLayer->m_crTransparent;
    const int W = client.cx;
    const int H = client.cy;
    const CSize size = pLayer->m_bitmap.GetBitmapDimension();
    const int w = size.cx;
    const int h = size.cy;
    const CPoint P = pLayer->m_ptPosition;

    CDC dcLayer;
    CDC dcTarget;
    dcLayer.CreateCompatibleDC(nullptr);
    dcTarget.CreateCompatibleDC(nullptr);
    CBitmap* pOldLayerBitmap = dcLayer.SelectObject(&pLayer->m_bitmap);
    CBitmap* pOldTargetBitmap = dcTarget.SelectObject(pTarget);

    if (BlendedDraw(*pLayer)) {
        BITMAP bm{};
        pLayer->m_bitmap.GetObject(sizeof bm, &bm);
        DrawBlendedByRasterCalls(dcLayer, dcTarget, *pLayer, client, SIZE{bm.bmWidth, bm.bmHeight});
    } else if (!pLayer->m_bTransparent) {
        // A client-sized block: what lies beyond the layer's bitmap keeps
        // the target's pixels.
        dcTarget.BitBlt(P.x, P.y, W, H, &dcLayer, 0, 0, SRCCOPY);
    } else if (crKey == CLR_INVALID) {
        // A key pixel outside the bitmap reads CLR_INVALID, a colour that no
        // pixel has: the whole layer rectangle is drawn, as its hit region
        // covers the whole rectangle too.
        dcTarget.BitBlt(P.x, P.y, w, h, &dcLayer, 0, 0, SRCCOPY);
    } else {
        DrawKeyedByRasterCalls(dcLayer, dcTarget, W, H, P, w, h, crKey);
    }

    if (pOldLayerBitmap != nullptr)
        dcLayer.SelectObject(pOldLayerBitmap);
    if (pOldTargetBitmap != nullptr)
        dcTarget.SelectObject(pOldTargetBitmap);
    dcLayer.DeleteDC();
    dcTarget.DeleteDC();
    return true;
}

void Compose(CBitmap& composite, LayerStack& layers, COLORREF crBackground, SIZE client, CDC* pDC)
{
    CDC dcMem;
    dcMem.CreateCompatibleDC(pDC);
    CBitmap* pOldBitmap = dcMem.SelectObject(&composite);
    dcMem.FillSolidRect(0, 0, client.cx, client.cy, crBackground);
    if (pOldBitmap != nullptr)
        dcMem.SelectObject(pOldBitmap);
    dcMem.DeleteDC();

    for (int i = 0; i < layers.GetSize(); i++) {
        if (layers[i].m_bVisible)
            DrawLayer(&composite, &layers[i], client);
    }
}

// ---------------------------------------------------------------------------
// Painting over a copy
// ---------------------------------------------------------------------------

void PaintOverCopy(CDC& dc, const CBitmap& composite, LayerStack& layers, SIZE client, COLORREF crBackground)
{
    // Painting never draws into the composite: it draws over a copy.
    CBitmap bmpWork;
    rastercalls::CopyBitmap(composite, bmpWork);
    // Before the first Refresh there is no composite, and nothing to show.
    if (bmpWork.GetSafeHandle() == nullptr)
        return;

    CDC dcMem;
    dcMem.CreateCompatibleDC(&dc);

    OntoCopy overlays(dc, bmpWork, client, crBackground);
    DrawDragOverlays(&dc, FindDragOverlays(layers, LayersInDrag(layers)), overlays);

    CBitmap* pOldBitmap = dcMem.SelectObject(&bmpWork);
    dc.BitBlt(0, 0, client.cx, client.cy, &dcMem, 0, 0, SRCCOPY);
    if (pOldBitmap != nullptr)
        dcMem.SelectObject(pOldBitmap);
    bmpWork.DeleteObject();
    dcMem.DeleteDC();
}

} // namespace quillane::control::rastercalls
