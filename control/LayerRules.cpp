// The layer record's rules that both ways of making pixels keep (LayerRules.h).
#include "LayerRules.h"

#include "BitmapUtils.h"

#include <algorithm>
#include <climits>

namespace quillane::control {

void ReadKeyColour(CQuillaneLayer& layer, KeyPixelRule rule)
{
    bool bRead = false;
    // With the flag set, a bitmap and a key pixel at x = -1, Setting reads outside the bitmap and
    // stores CLR_INVALID, while the other two rules keep the colour already there.
    switch (rule) {
    case KeyPixelRule::Setting:
        bRead = layer.m_bTransparent;
        break;
    case KeyPixelRule::Drawing:
        bRead = layer.m_bTransparent && layer.m_ptTransparent.x != -1;
        break;
    case KeyPixelRule::RegionBuilding:
        bRead = layer.m_ptTransparent.x >= 0;
        break;
    }
    if (bRead)
        layer.m_crTransparent = GetBitmapPixel(layer.m_ptTransparent, &layer.m_bitmap);
}

WideRect LayerRect(const CQuillaneLayer& layer)
{
    // The size is the recorded dimension, not the bitmap's real one; a bitmap whose dimension was
    // never set counts as 0 x 0.
    return LayerRect(layer, layer.m_bitmap.GetBitmapDimension());
}

bool LayerOverlap(const CQuillaneLayer& layer1, const CQuillaneLayer& layer2, RECT* pRect)
{
    if (layer1.m_bitmap.GetSafeHandle() == nullptr || layer2.m_bitmap.GetSafeHandle() == nullptr)
        return false;
    // Right and bottom edges are exclusive: spans 0 to 10 and 5 to 20 overlap in 5 to 10, but 0 to
    // 10 and 10 to 20 only touch, which is empty.
    const WideRect overlap = LayerRect(layer1).CutToInt().Intersect(LayerRect(layer2).CutToInt());
    const bool bOverlap = !overlap.Empty();
    if (pRect != nullptr)
        *pRect = bOverlap ? overlap.ToRect() : RECT{0, 0, 0, 0};
    return bOverlap;
}

bool RectInLayer(const RECT& rc, const CQuillaneLayer& layer, RECT* pRect)
{
    // Widened before the minus sign, since a position of INT_MIN has no negative in 32 bits. With
    // the layer at x = 20, a left edge of 30 becomes 10.
    const WideRect inLayer = WideRect::Of(rc).Offset(-static_cast<long long>(layer.m_ptPosition.x),
                                                     -static_cast<long long>(layer.m_ptPosition.y));
    if (!inLayer.FitsInt())
        return false;
    *pRect = inLayer.ToRect();
    return true;
}

std::vector<int> LayersInDrag(const LayerStack& layers)
{
    std::vector<int> dragged;
    for (int i = 0; i < layers.GetSize(); i++)
        if (InDrag(layers[i]))
            dragged.push_back(i);
    return dragged;
}

void MoveRegionWithLayer(CQuillaneLayer& layer, long long dx, long long dy)
{
    if (layer.m_rgn.GetSafeHandle() == nullptr)
        return;
    // An offset beyond the int range goes in two steps; the region's bounds
    // lie between where they were and where they go, so the first step
    // fails only when the second would.
    const int dx1 = static_cast<int>(std::clamp<long long>(dx, INT_MIN, INT_MAX));
    const int dy1 = static_cast<int>(std::clamp<long long>(dy, INT_MIN, INT_MAX));
    // For dx = 3000000000 the first step moves 2147483647 and the second the remaining 852516353.
    // The second runs only if clamping cut something off and the first succeeded.
    if (layer.m_rgn.OffsetRgn(dx1, dy1) == ERROR ||
        ((dx != dx1 || dy != dy1) &&
         layer.m_rgn.OffsetRgn(static_cast<int>(dx - dx1), static_cast<int>(dy - dy1)) == ERROR)) {
        // With the handle gone, later moves return at the top; the flag is cleared along with it
        // so that the two agree.
        layer.m_rgn.DeleteObject();
        layer.m_bHasRegion = false;
    }
}

CQuillaneLayer* MakeOutlineLayer(CDC* pDC, int x, int y, int cx, int cy, COLORREF crOutline)
{
    CQuillaneLayer* pLayer = new CQuillaneLayer;
    pLayer->m_ptPosition.x = x;
    pLayer->m_ptPosition.y = y;
    pLayer->m_bTransparent = true;
    pLayer->m_crTransparent = kOutlineKey;

    CDC dcMem;
    dcMem.CreateCompatibleDC(pDC);
    // Made from pDC, not dcMem: a new memory context holds a monochrome bitmap, and one compatible
    // with it would lose both colours.
    pLayer->m_bitmap.CreateCompatibleBitmap(pDC, cx, cy);
    CBitmap* pOldBitmap = dcMem.SelectObject(&pLayer->m_bitmap);

    CBrush brush;
    CPen pen;
    brush.CreateSolidBrush(kOutlineKey);
    pen.CreatePen(PS_SOLID, 1, crOutline);
    CBrush* pOldBrush = dcMem.SelectObject(&brush);
    CPen* pOldPen = dcMem.SelectObject(&pen);

    // The brush fills the inside with the key while the pen draws the frame within the bitmap: at
    // 4 x 3, only the two middle pixels stay key.
    dcMem.Rectangle(0, 0, cx, cy);
    // CreateCompatibleBitmap records no dimension, and LayerRect would find an empty layer without
    // this.
    pLayer->m_bitmap.SetBitmapDimension(cx, cy);

    // The old objects go back first, because GDI does not delete a pen or brush that is still
    // selected, and the layer's bitmap must be free for other contexts.
    if (pOldBrush != nullptr)
        dcMem.SelectObject(pOldBrush);
    if (pOldPen != nullptr)
        dcMem.SelectObject(pOldPen);
    if (pOldBitmap != nullptr)
        dcMem.SelectObject(pOldBitmap);
    brush.DeleteObject();
    pen.DeleteObject();
    dcMem.DeleteDC();
    return pLayer;
}

} // namespace quillane::control
