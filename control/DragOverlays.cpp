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

int RecordedSizes::NextInColumns(const CQuillaneLayer* layers, int from, int to, long long left, long long right) const
{
    const int known = std::min(to, static_cast<int>(m_entries.size()));
    int i = from;
    for (; i < known; i++) {
        const HGDIOBJ bitmap = layers[i].m_bitmap.GetSafeHandle();
        if (bitmap == nullptr)
            continue;
        const Entry& entry = m_entries[static_cast<std::size_t>(i)];
        if (entry.bitmap != bitmap)
            return i;
        const long long x1 = layers[i].m_ptPosition.x;
        const long long x2 = x1 + entry.size.cx;
        if (std::max(x1, x2) > left && std::min(x1, x2) < right)
            return i;
    }
    return std::min(i, to);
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

// The walk of FindDragOverlays over the stack, from the lowest layer in the
// drag up, and what it keeps on the way.
class OverlayFinder
{
public:
    OverlayFinder(LayerStack& layers, RecordedSizes* pSizes)
        : m_layers(layers.GetData())
        , m_nLayers(layers.GetSize())
        , m_pSizes(pSizes)
    {
        if (pSizes != nullptr)
            pSizes->StartPass();
    }

    std::vector<DragOverlay> Find(const std::vector<int>& dragged)
    {
        // Below the lowest layer in the drag nothing is drawn over it; above
        // it, only the layers in the drag and, once a live-dragged layer that
        // is not drag-on-top has been met, the higher layers that overlap it.
        if (!dragged.empty())
            m_found.reserve(2 * dragged.size() + 4); // its overlay and outline, and a few parts, at one allocation
        auto next = dragged.begin();
        for (int i = dragged.empty() ? m_nLayers : dragged.front(); i < m_nLayers; i++) {
            if (next == dragged.end() && !m_bRestore)
                break;
            // The layers before the next one in the drag only restore, if
            // anything.
            const int stop = next != dragged.end() ? *next : m_nLayers;
            if (m_bRestore)
                for (i = NextMeeting(i, stop, m_rcDragged); i < stop; i = NextMeeting(i + 1, stop, m_rcDragged))
                    RestorePart(i);
            i = stop;
            if (i == m_nLayers)
                break;
            if (m_bRestore)
                RestorePart(i);
            ++next;
            Dragged(i);
        }
        MakeAnew();
        return std::move(m_found);
    }

private:
    SIZE SizeOf(int i) const
    {
        return m_pSizes != nullptr ? m_pSizes->Of(i, m_layers[i]) : SIZE(m_layers[i].m_bitmap.GetBitmapDimension());
    }

    // The first layer from `from` on, before `to` (else `to`), that
    // OverlapOf may find overlapping rc: with the recorded sizes at hand,
    // the first whose columns meet rc's.
    int NextMeeting(int from, int to, const WideRect& rc) const
    {
        if (m_pSizes == nullptr)
            return std::min(from, to);
        return m_pSizes->NextInColumns(m_layers, from, to, rc.left, rc.right);
    }

    // A higher layer that the dragged layer must stay under: the part of it
    // that overlaps the dragged layer (LayerOverlap, with the dragged layer's
    // rectangle read once). Cutting the higher layer's rectangle to the int
    // range would change nothing: m_rcDragged lies inside it.
    void RestorePart(int i)
    {
        CQuillaneLayer& layer = m_layers[i];
        RECT rcOverlap;
        if (layer.m_bitmap.GetSafeHandle() == nullptr || !OverlapOf(layer, SizeOf(i), m_rcDragged, &rcOverlap) ||
            !layer.m_bVisible || m_pDragged->m_bitmap.GetSafeHandle() == nullptr)
            return;
        m_found.push_back(DragOverlay{DragOverlay::Kind::Part, &layer, rcOverlap});
        if (BlendedDraw(layer))
            m_rcAnew = m_rcAnew.Empty() ? WideRect::Of(rcOverlap) : m_rcAnew.Union(WideRect::Of(rcOverlap));
    }

    // A layer in the drag: dragged live, by an outline, or both.
    void Dragged(int i)
    {
        CQuillaneLayer& layer = m_layers[i];
        if (layer.m_bDragging) {
            MakeAnew();
            m_pDragged = &layer;
            m_rcDragged = LayerRect(layer, SizeOf(i)).CutToInt();
            if (!layer.m_bDragOnTop) {
                m_bRestore = true;
                m_iAnew = i;
                m_anewAt = m_found.size();
            }
            m_found.push_back(DragOverlay{DragOverlay::Kind::Whole, &layer, RECT{}});
        }
        if (layer.m_bOutlineDragging)
            m_found.push_back(DragOverlay{DragOverlay::Kind::Outline, &layer, RECT{}});
    }

    // Before the Whole overlay of the last live-dragged layer that is not
    // drag-on-top, when parts of layers that blend were drawn over it: the
    // box of those parts made anew, from the part there of each layer below
    // it that shows (visible, or dragged live), bottom first, over the
    // background. What lies under the topmost of them that covers the box
    // (CoversTheBox) cannot show, and is left out, the background with it.
    void MakeAnew()
    {
        if (m_iAnew < 0 || m_rcAnew.Empty()) {
            m_rcAnew = WideRect{};
            return;
        }
        std::vector<DragOverlay> anew{DragOverlay{DragOverlay::Kind::Background, nullptr, m_rcAnew.ToRect()}};
        RECT rcOverlap;
        for (int i = NextMeeting(0, m_iAnew, m_rcAnew); i < m_iAnew; i = NextMeeting(i + 1, m_iAnew, m_rcAnew)) {
            CQuillaneLayer& layer = m_layers[i];
            const SIZE size = SizeOf(i);
            if (!IsShown(layer) || layer.m_bitmap.GetSafeHandle() == nullptr ||
                !OverlapOf(layer, size, m_rcAnew, &rcOverlap))
                continue;
            if (CoversTheBox(layer, size, rcOverlap))
                anew.clear();
            anew.push_back(DragOverlay{DragOverlay::Kind::Part, &layer, rcOverlap});
        }
        m_found.insert(m_found.begin() + static_cast<std::ptrdiff_t>(m_anewAt), anew.begin(), anew.end());
        m_rcAnew = WideRect{};
        m_iAnew = -1;
    }

    // True when drawing the part rcOverlap of the layer, of this recorded
    // size, writes every pixel of the box being made anew that a fill of it
    // writes, on either way of painting: a visible layer copied whole (not
    // keyed, not blended) whose part is the box, inside its bitmap (the
    // recorded size is the bitmap's), the box beginning inside the client
    // area, so that a draw from the box's corner reaches its far edges or the
    // client area's.
    bool CoversTheBox(const CQuillaneLayer& layer, SIZE size, const RECT& rcOverlap) const
    {
        if (!layer.m_bVisible || layer.m_bTransparent || BlendedDraw(layer) || m_rcAnew.left < 0 || m_rcAnew.top < 0 ||
            WideRect::Of(rcOverlap) != m_rcAnew)
            return false;
        BITMAP bm{};
        return layer.m_bitmap.GetObject(sizeof bm, &bm) != 0 && bm.bmWidth == size.cx && bm.bmHeight == size.cy;
    }

    CQuillaneLayer* m_layers;
    int m_nLayers;
    RecordedSizes* m_pSizes;
    std::vector<DragOverlay> m_found;
    const CQuillaneLayer* m_pDragged = nullptr;
    WideRect m_rcDragged; // cut to the int range, as LayerOverlap cuts it
    bool m_bRestore = false;
    int m_iAnew = -1;         // the live-dragged layer whose box may be made anew
    std::size_t m_anewAt = 0; // where in m_found its Whole overlay lies
    WideRect m_rcAnew;        // the box of the parts over it that blend; empty: none
};

} // namespace

std::vector<DragOverlay> FindDragOverlays(LayerStack& layers, const std::vector<int>& dragged, RecordedSizes* pSizes)
{
    return OverlayFinder(layers, pSizes).Find(dragged);
}

std::vector<CQuillaneLayer*> DraggedLayers(const std::vector<DragOverlay>& found)
{
    // A layer's live overlay and its outline come one after the other.
    std::vector<CQuillaneLayer*> dragged;
    for (const DragOverlay& overlay : found)
        if ((overlay.kind == DragOverlay::Kind::Whole || overlay.kind == DragOverlay::Kind::Outline) &&
            (dragged.empty() || dragged.back() != overlay.pLayer))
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
        switch (overlay.kind) {
        case DragOverlay::Kind::Part:
            overlays.DrawPart(*overlay.pLayer, overlay.rc);
            break;
        case DragOverlay::Kind::Whole:
            overlays.DrawWhole(*overlay.pLayer);
            break;
        case DragOverlay::Kind::Outline:
            overlays.DrawOutline(*overlay.pLayer, pDC);
            break;
        case DragOverlay::Kind::Background:
            overlays.FillBackground(overlay.rc);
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
