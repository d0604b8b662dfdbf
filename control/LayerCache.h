// What the control keeps of its layers from one paint to the next, so that
// a drag step need not read every layer again: each layer's recorded size,
// and which layers are in the drag. Not part of the control's interface.
//
// A size entry goes by the layer's place in the stack and is checked on
// every use against what it was read from: the layer's bitmap handle, and
// the platform's count of recorded sizes set. A layer given another bitmap,
// any bitmap given another recorded size, or a stack sorted anew therefore
// reads the size again; an entry is never used stale.
//
// The layers in a drag are those with m_bDragging or m_bOutlineDragging
// set. Those flags are the mouse handlers' own: a layer gains one only at a
// press on it and loses it at the release. So from a press (BeginDrag) to
// its release (EndDrag) the layers flagged then are remembered, and each
// use checks only them: still flagged, at the same places of the same
// storage, in a stack of the same size. A stack changed under them is
// scanned again. Outside a drag the control began, every use scans.
#pragma once

#include "afxtempl.h"
#include "afxwin.h"

#include "LayerRaster.h"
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

    // The indices of the layers in the drag, bottom first.
    const std::vector<int>& DraggedLayers(const LayerStack& layers);
    // After a press has flagged its layer, and at its release.
    void BeginDrag(const LayerStack& layers);
    void EndDrag();

private:
    bool DragStillHolds(const LayerStack& layers) const;
    void ScanForDrag(const LayerStack& layers);

    struct Entry
    {
        HGDIOBJ bitmap = nullptr;
        SIZE size{0, 0};
    };
    std::vector<Entry> m_entries;
    std::uint64_t m_dimensionChanges = 0; // the platform's count the entries were read under

    std::vector<int> m_dragged;                     // the layers in the drag, as last found
    bool m_bInDrag = false;                         // between BeginDrag and EndDrag
    const CQuillaneLayer* m_pDragStorage = nullptr; // the stack's storage and size m_dragged was found in
    int m_nDragStackSize = 0;
};

} // namespace quillane::control
