// What the control keeps of its layers from one paint to the next, so that
// a drag step need not read every layer again: each layer's recorded size,
// which layers are in the drag, and the runs of keyed layers. Not part of
// the control's interface.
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
//
// A wide keyed layer is drawn by copying its runs of pixels that are not
// the key, without reading the key pixels. Runs go by the bitmap's handle
// and the key, and are used only while the bitmap's write stamp and size are
// those they were made from: any raster call that may have written the
// bitmap (an owner drawing into a layer through FindLayer included) puts
// them out of use, and a bitmap whose storage was handed out for writes has
// no stamp and no runs. Runs are made at the second draw that finds the
// bitmap unchanged, reading it once more; the first compares pixels, as
// before there were runs, so a layer that its owner draws into before every
// Refresh never pays for runs it would not use again. Runs too short to pay
// (a noisy picture) are not kept either.
#pragma once

#include "afxtempl.h"
#include "afxwin.h"

#include "LayerRaster.h"
#include "gdiplatform.h"
#include "QuillaneLayer.h"

#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

namespace quillane::control {

// The runs of a bitmap's pixels that are not the key, row by row: row r's
// runs are [edges[i], edges[i + 1]) for even i from rowStart[r] up to
// rowStart[r + 1], left to right, apart and not touching, inside the row.
struct KeyRuns
{
    std::vector<int> rowStart; // one more than the rows
    std::vector<int> edges;

    // Row r's edges, left to right, two a run.
    std::span<const int> Row(int r) const
    {
        const auto first = static_cast<std::size_t>(rowStart[static_cast<std::size_t>(r)]);
        const auto last = static_cast<std::size_t>(rowStart[static_cast<std::size_t>(r) + 1]);
        return std::span<const int>(edges).subspan(first, last - first);
    }
};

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

    // The runs of the colour bitmap whose pixels are `pixels` (all of them),
    // with the key as a pixel; null when it has none (see above). Valid
    // until a call for the same bitmap and key, or ForgetRunsNotAskedFor.
    const KeyRuns* RunsOf(const CBitmap& bitmap, const quillane::gdi::PixelAccess& pixels, std::uint32_t key);
    // Forgets the runs of bitmaps that no call of RunsOf asked for since
    // the last one.
    void ForgetRunsNotAskedFor();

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

    struct RunsEntry
    {
        std::uint64_t stamp = 0;     // the bitmap's write stamp they were made under
        std::uint64_t stampSeen = 0; // the stamp at the last call that made no runs
        int width = 0;
        int height = 0;
        bool bKept = false; // false: too short to pay, no runs
        bool bAskedFor = true;
        KeyRuns runs;
    };
    std::map<std::pair<HGDIOBJ, std::uint32_t>, RunsEntry> m_runs; // by bitmap and key
};

} // namespace quillane::control
