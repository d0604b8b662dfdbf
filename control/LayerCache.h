// What the control keeps of its layers from one paint to the next, so that
// a drag step need not read every layer's bitmap again: each layer's
// recorded size. Not part of the control's interface.
//
// An entry goes by the layer's place in the stack and is checked on every
// use against what it was read from: the layer's bitmap handle, and the
// platform's count of recorded sizes set. A layer given another bitmap, any
// bitmap given another recorded size, or a stack sorted anew therefore reads
// the size again; an entry is never used stale.
#pragma once

#include "afxtempl.h"
#include "afxwin.h"

#include "QuillaneLayer.h"

#include <cstdint>
#include <vector>

namespace quillane::control {

class LayerCache
{
public:
    // layer.m_bitmap.GetBitmapDimension() of the layer at index in the
    // stack, read from the bitmap only when the entry cannot be trusted.
    SIZE RecordedSize(int index, const CQuillaneLayer& layer);

    // The same, for a pass over the stack that called StartPass first and
    // sets no recorded size until it ends: one check of the platform's count
    // for the whole pass, and each entry found without a call.
    void StartPass();
    SIZE RecordedSizeInPass(int index, const CQuillaneLayer& layer)
    {
        const HGDIOBJ bitmap = layer.m_bitmap.GetSafeHandle();
        if (index >= 0 && static_cast<std::size_t>(index) < m_entries.size() && bitmap != nullptr &&
            m_entries[static_cast<std::size_t>(index)].bitmap == bitmap)
            return m_entries[static_cast<std::size_t>(index)].size;
        return RecordedSize(index, layer);
    }

private:
    struct Entry
    {
        HGDIOBJ bitmap = nullptr;
        SIZE size{0, 0};
    };
    std::vector<Entry> m_entries;
    std::uint64_t m_dimensionChanges = 0; // the platform's count the entries were read under
};

} // namespace quillane::control
