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

} // namespace quillane::control
