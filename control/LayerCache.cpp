// The control's memory of its layers (LayerCache.h).
#include "LayerCache.h"

#include "gdiplatform.h"

namespace quillane::control {

void LayerCache::StartPass()
{
    const std::uint64_t changes = quillane::gdi::BitmapDimensionChanges();
    if (changes != m_dimensionChanges) {
        m_entries.clear();
        m_dimensionChanges = changes;
    }
}

SIZE LayerCache::RecordedSize(int index, const CQuillaneLayer& layer)
{
    StartPass();
    if (index < 0)
        return layer.m_bitmap.GetBitmapDimension();
    if (static_cast<std::size_t>(index) >= m_entries.size())
        m_entries.resize(static_cast<std::size_t>(index) + 1);
    Entry& entry = m_entries[static_cast<std::size_t>(index)];
    const HGDIOBJ bitmap = layer.m_bitmap.GetSafeHandle();
    if (entry.bitmap != bitmap || bitmap == nullptr) {
        entry.bitmap = bitmap;
        entry.size = layer.m_bitmap.GetBitmapDimension();
    }
    return entry.size;
}

namespace {

bool InDrag(const CQuillaneLayer& layer)
{
    return layer.m_bDragging || layer.m_bOutlineDragging;
}

} // namespace

const std::vector<int>& LayerCache::DraggedLayers(const LayerStack& layers)
{
    if (!m_bInDrag || !DragStillHolds(layers))
        ScanForDrag(layers);
    return m_dragged;
}

void LayerCache::BeginDrag(const LayerStack& layers)
{
    ScanForDrag(layers);
    m_bInDrag = true;
}

void LayerCache::EndDrag()
{
    m_bInDrag = false;
    m_dragged.clear();
}

bool LayerCache::DragStillHolds(const LayerStack& layers) const
{
    if (layers.GetData() != m_pDragStorage || layers.GetSize() != m_nDragStackSize)
        return false;
    for (const int i : m_dragged)
        if (i >= layers.GetSize() || !InDrag(layers[i]))
            return false;
    return true;
}

void LayerCache::ScanForDrag(const LayerStack& layers)
{
    m_dragged.clear();
    for (int i = 0; i < layers.GetSize(); i++)
        if (InDrag(layers[i]))
            m_dragged.push_back(i);
    m_pDragStorage = layers.GetData();
    m_nDragStackSize = layers.GetSize();
}

} // namespace quillane::control
