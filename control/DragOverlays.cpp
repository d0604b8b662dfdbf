// The overlays of a drag (DragOverlays.h).
#include "DragOverlays.h"

#include "gdiplatform.h"

#include <algorithm>

namespace quillane::control {

void RecordedSizes::StartPass()
{
    const std::uint64_t changes = quillane::gdi::BitmapDimensionChanges();
    if (changes != m_dimensionChanges) {
        m_entries.clear();
        m_dimensionChanges = changes;
    }
}

SIZE RecordedSizes::ReadAgain(std::size_t index, const CQuillaneLayer& layer)
{
    if (index >= m_entries.size())
        m_entries.resize(index + 1);
    m_entries[index] = Entry{layer.m_bitmap.GetSafeHandle(), layer.m_bitmap.GetBitmapDimension()};
    return m_entries[index].size;
}

namespace {

// True when the layer of this recorded size overlaps rc (LayerOverlap's
// test, rc already cut to the int range); the overlap goes to *pOverlap.
// Most layers above a dragged one lie elsewhere, which their columns alone
// tell: those are looked at first.
inline bool OverlapOf(const CQuillaneLayer& layer, SIZE size, const WideRect& rc, RECT* pOverlap)
{
    const long long x1 = layer.m_ptPosition.x;
    const long long x2 = x1 + size.cx;
    if (std::max(x1, x2) <= rc.left || std::min(x1, x2) >= rc.right)
        return false;
    const WideRect overlap = LayerRect(layer, size).Intersect(rc);
    if (overlap.Empty())
        return false;
    *pOverlap = overlap.ToRect();
    return true;
}

} // namespace

std::vector<DragOverlay> FindDragOverlays(LayerStack& layers, const std::vector<int>& dragged, RecordedSizes* pSizes)
{
    // Below the lowest layer in the drag nothing is drawn over it; above it,
    // only the layers in the drag and, once a live-dragged layer that is not
    // drag-on-top has been met, the higher layers that overlap it.
    std::vector<DragOverlay> found;
    if (!dragged.empty())
        found.reserve(2 * dragged.size() + 4); // its overlay and outline, and a few parts, at one allocation
    const CQuillaneLayer* pDragged = nullptr;
    WideRect rcDragged; // cut to the int range, as LayerOverlap cuts it
    bool bRestore = false;
    auto next = dragged.begin();
    const int first = dragged.empty() ? layers.GetSize() : dragged.front();
    if (pSizes != nullptr)
        pSizes->StartPass();
    CQuillaneLayer* pLayers = layers.GetData();
    auto sizeOf = [&](int i) {
        return pSizes != nullptr ? pSizes->Of(i, pLayers[i]) : SIZE(pLayers[i].m_bitmap.GetBitmapDimension());
    };
    for (int i = first; i < layers.GetSize(); i++) {
        if (next == dragged.end() && !bRestore)
            break;
        CQuillaneLayer* pLayer = pLayers + i;

        // A higher layer that the dragged layer must stay under: the part of
        // it that overlaps the dragged layer (LayerOverlap, with the dragged
        // layer's rectangle read once). Cutting the higher layer's rectangle
        // to the int range would change nothing: rcDragged lies inside it.
        RECT rcOverlap;
        if (bRestore && pLayer->m_bitmap.GetSafeHandle() != nullptr &&
            OverlapOf(*pLayer, sizeOf(i), rcDragged, &rcOverlap) && pLayer->m_bVisible &&
            pDragged->m_bitmap.GetSafeHandle() != nullptr)
            found.push_back(DragOverlay{DragOverlay::Kind::Part, pLayer, rcOverlap});

        if (next == dragged.end() || *next != i)
            continue;
        ++next;
        if (pLayer->m_bDragging) {
            found.push_back(DragOverlay{DragOverlay::Kind::Whole, pLayer, RECT{}});
            pDragged = pLayer;
            rcDragged = LayerRect(*pLayer, sizeOf(i)).CutToInt();
            if (!pLayer->m_bDragOnTop)
                bRestore = true;
        }
        if (pLayer->m_bOutlineDragging)
            found.push_back(DragOverlay{DragOverlay::Kind::Outline, pLayer, RECT{}});
    }
    return found;
}

std::vector<CQuillaneLayer*> DraggedLayers(const std::vector<DragOverlay>& found)
{
    // A layer's live overlay and its outline come one after the other.
    std::vector<CQuillaneLayer*> dragged;
    for (const DragOverlay& overlay : found)
        if (overlay.kind != DragOverlay::Kind::Part && (dragged.empty() || dragged.back() != overlay.pLayer))
            dragged.push_back(overlay.pLayer);
    return dragged;
}

void DragOverlays::DrawOutline(const CQuillaneLayer& layer, CDC* pDC)
{
    const CSize size = layer.m_bitmap.GetBitmapDimension();
    CQuillaneLayer* pOutline =
        MakeOutlineLayer(pDC, layer.m_ptPosition.x, layer.m_ptPosition.y, size.cx, size.cy, layer.m_crOutline);
    if (pOutline != nullptr) {
        DrawWhole(*pOutline);
        delete pOutline;
    }
}

void DrawDragOverlays(CDC* pDC, const std::vector<DragOverlay>& found, DragOverlays& overlays)
{
    for (const DragOverlay& overlay : found) {
        CQuillaneLayer& layer = *overlay.pLayer;
        switch (overlay.kind) {
        case DragOverlay::Kind::Part:
            overlays.DrawPart(layer, overlay.rc);
            break;
        case DragOverlay::Kind::Whole:
            overlays.DrawWhole(layer);
            break;
        case DragOverlay::Kind::Outline:
            overlays.DrawOutline(layer, pDC);
            break;
        }
    }
}

RECT DragDamage(const CQuillaneLayer& layer)
{
    const WideRect recorded = LayerRect(layer).CutToInt();
    BITMAP bm{};
    if (layer.m_bitmap.GetSafeHandle() == nullptr || layer.m_bitmap.GetObject(sizeof bm, &bm) == 0)
        return recorded.ToRect();
    return recorded.Union(LayerRect(layer, SIZE{bm.bmWidth, bm.bmHeight})).ToRect();
}

} // namespace quillane::control
