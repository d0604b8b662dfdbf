// The drag session of a control (DragSession.h).
#include "DragSession.h"

#include <algorithm>

namespace quillane::control {

namespace {

// True when the two rectangles, neither of them empty, together cover
// exactly the box around them: one holds the other, or they share two
// opposite edges and meet or overlap between them.
bool CoverTheirBox(const RECT& a, const RECT& b)
{
    RECT box;
    ::UnionRect(&box, &a, &b);
    if (::EqualRect(&box, &a) || ::EqualRect(&box, &b))
        return true;
    if (a.top == b.top && a.bottom == b.bottom)
        return a.left <= b.right && b.left <= a.right;
    if (a.left == b.left && a.right == b.right)
        return a.top <= b.bottom && b.top <= a.bottom;
    return false;
}

// The pixels of the rectangles, in place, in fewer rectangles where two of
// them together are the box around them: a rectangle joins the first earlier
// one it makes a box with. Empty rectangles, which cover nothing, are left
// out. A step along a row or a column thus gives the window one rectangle,
// not two: it adds each rectangle to its update region apart.
void JoinIntoBoxes(std::vector<RECT>& rects)
{
    auto joined = rects.begin();
    for (const RECT& rc : rects) {
        if (::IsRectEmpty(&rc))
            continue;
        auto it = std::find_if(rects.begin(), joined, [&rc](const RECT& other) { return CoverTheirBox(rc, other); });
        if (it == joined)
            *joined++ = rc;
        else
            ::UnionRect(&*it, &*it, &rc);
    }
    rects.erase(joined, rects.end());
}

// Moves the layer by delta, its region along.
void MoveLayer(CQuillaneLayer& layer, const CSize& delta)
{
    layer.m_ptPosition = CPoint(layer.m_ptPosition) + delta;
    MoveRegionWithLayer(layer, delta.cx, delta.cy);
}

} // namespace

bool DragSession::Begin(CQuillaneLayer& layer, POINT pt)
{
    if (layer.m_bMovable || layer.m_bOutlineDrag)
        layer.m_ptDragLast = pt;
    if (layer.m_bMovable) {
        layer.m_bDragging = true;
        layer.m_bVisible = false;
    }
    if (layer.m_bOutlineDrag)
        layer.m_bOutlineDragging = true;
    return layer.m_bMovable || layer.m_bOutlineDrag;
}

void DragSession::Track(const LayerStack& layers)
{
    m_dragged = LayersInDrag(layers);
    m_pStorage = layers.GetData();
    m_nStackSize = layers.GetSize();
    m_bTracking = true;
    // A layer already in the tracked drag (a second press while it lasts)
    // keeps the place it began at.
    std::vector<std::pair<int, POINT>> starts;
    for (const int i : m_dragged) {
        const CQuillaneLayer& layer = layers[i];
        const auto* pStart = StartOf(layer.m_nID);
        starts.emplace_back(layer.m_nID, pStart != nullptr ? pStart->second : layer.m_ptPosition);
    }
    m_starts = std::move(starts);
}

const std::pair<int, POINT>* DragSession::StartOf(int nID) const
{
    auto start = std::find_if(m_starts.begin(), m_starts.end(),
                              [nID](const std::pair<int, POINT>& s) { return s.first == nID; });
    return start != m_starts.end() ? &*start : nullptr;
}

bool DragSession::StillHolds(const LayerStack& layers) const
{
    if (layers.GetData() != m_pStorage || layers.GetSize() != m_nStackSize)
        return false;
    return std::all_of(m_dragged.begin(), m_dragged.end(),
                       [&](int i) { return i < layers.GetSize() && InDrag(layers[i]); });
}

const std::vector<int>& DragSession::Layers(const LayerStack& layers)
{
    if (!m_bTracking || !StillHolds(layers)) {
        m_dragged = LayersInDrag(layers);
        m_pStorage = layers.GetData();
        m_nStackSize = layers.GetSize();
    }
    return m_dragged;
}

const std::vector<CQuillaneLayer*>& DragSession::FollowTo(LayerStack& layers, POINT pt)
{
    std::vector<CQuillaneLayer*>& moved = m_moved;
    moved.clear();
    const std::vector<int>& dragged = Layers(layers);
    for (auto it = dragged.rbegin(); it != dragged.rend(); ++it) {
        CQuillaneLayer& layer = layers[*it];
        MoveLayer(layer, CPoint(pt) - layer.m_ptDragLast);
        layer.m_ptDragLast = pt;
        moved.push_back(&layer);
    }
    return moved;
}

const std::vector<CQuillaneLayer*>& DragSession::MoveBy(LayerStack& layers, int dx, int dy)
{
    std::vector<CQuillaneLayer*>& moved = m_moved;
    moved.clear();
    const std::vector<int>& dragged = Layers(layers);
    for (auto it = dragged.rbegin(); it != dragged.rend(); ++it) {
        CQuillaneLayer& layer = layers[*it];
        MoveLayer(layer, CSize(dx, dy));
        layer.m_ptDragLast = CPoint(layer.m_ptDragLast) + CSize(dx, dy);
        moved.push_back(&layer);
    }
    return moved;
}

bool DragSession::End(LayerStack& layers)
{
    m_bTracking = false;
    m_dragged.clear();
    m_starts.clear();
    bool bEnded = false;
    for (int i = layers.GetUpperBound(); i >= 0; i--) {
        CQuillaneLayer& layer = layers[i];
        if (layer.m_bDragging) {
            layer.m_bVisible = true;
            layer.m_bDragging = false;
            bEnded = true;
        }
        if (layer.m_bOutlineDragging) {
            layer.m_bOutlineDragging = false;
            bEnded = true;
        }
    }
    return bEnded;
}

bool DragSession::PutBack(LayerStack& layers)
{
    for (const int i : Layers(layers)) {
        CQuillaneLayer& layer = layers[i];
        const auto* start = StartOf(layer.m_nID);
        if (start == nullptr)
            continue;
        MoveRegionWithLayer(layer, static_cast<long long>(start->second.x) - layer.m_ptPosition.x,
                            static_cast<long long>(start->second.y) - layer.m_ptPosition.y);
        layer.m_ptPosition = start->second;
    }
    return End(layers);
}

void DragSession::InvalidateDamage(CWnd& wnd, std::span<CQuillaneLayer* const> dragged)
{
    m_damage.assign(m_shown.begin(), m_shown.end());
    m_shown.clear();
    for (const CQuillaneLayer* pLayer : dragged) {
        m_shown.push_back(DragDamage(*pLayer));
        m_damage.push_back(m_shown.back());
    }
    JoinIntoBoxes(m_damage);
    for (const RECT& rc : m_damage)
        wnd.InvalidateRect(&rc, FALSE);
}

} // namespace quillane::control
