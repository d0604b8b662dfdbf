// The overlays of a drag: what a paint draws over the composite while layers
// are dragged, found by the one loop that both ways of painting run, and the
// client rectangle each dragged layer's overlays can change. Not part of the
// control's interface.
#pragma once

#include "LayerRules.h"

#include <cstdint>
#include <vector>

namespace quillane::control {

// One overlay of a paint during a drag.
struct DragOverlay
{
    enum class Kind
    {
        Part,       // rc (client coordinates) of a layer
        Whole,      // a layer dragged live, at its current place
        Outline,    // the frame of the layer's outline drag
        Background, // rc filled with the background colour (no layer)
    };
    Kind kind;
    CQuillaneLayer* pLayer; // null for the background
    RECT rc;
};

// The recorded sizes of a stack's layers as the paints of a drag read them,
// kept from one paint to the next by the layer's place in the stack: an
// entry is used only while its layer holds the bitmap it was read from and
// no recorded size has been set since (the platform's count of them), so a
// layer given another bitmap or size, or a stack sorted anew, is read
// again. A drag among many layers looks at every layer above the lowest
// dragged one at every paint; each size read through its bitmap's handle
// would cost more than the paint.
class RecordedSizes
{
public:
    // Starts a pass over the stack that sets no recorded size until it ends.
    void StartPass();
    // The recorded size of the layer at `index` of the stack.
    SIZE Of(int index, const CQuillaneLayer& layer)
    {
        const auto k = static_cast<std::size_t>(index);
        const HGDIOBJ bitmap = layer.m_bitmap.GetSafeHandle();
        if (k < m_entries.size() && bitmap != nullptr && m_entries[k].bitmap == bitmap)
            return m_entries[k].size;
        return ReadAgain(k, layer);
    }
    // The first index from `from` on, before `to` (else `to`), of a layer of
    // `layers` (the stack's storage) with a bitmap that may meet the columns
    // [left, right): its size is not at hand, or its columns by that size
    // meet them. Those passed over have no bitmap or lie wholly beside the
    // columns. A drag among many layers passes over most of them here, in a
    // loop that makes no call and keeps what it compares in registers.
    int NextInColumns(const CQuillaneLayer* layers, int from, int to, long long left, long long right) const;

private:
    SIZE ReadAgain(std::size_t index, const CQuillaneLayer& layer);

    struct Entry
    {
        HGDIOBJ bitmap = nullptr;
        SIZE size{0, 0};
    };
    std::vector<Entry> m_entries;
    std::uint64_t m_dimensionChanges = 0; // the platform's count the entries were read under
};

// The overlays of a drag, in the order they are drawn: for each layer from
// the lowest in the drag up,
// - once a live-dragged layer D that is not drag-on-top has been met: each
//   later visible layer that overlaps D, the part under the overlap;
// - a layer dragged live, at its current place;
// - the frame of an outline drag.
// A layer that blends (BlendedDraw) cannot be drawn over the composite again,
// which holds it already: blended twice, it would show darker. So before a
// live-dragged layer D that is not drag-on-top, under visible layers that
// blend and overlap it, the box of their parts over D is made anew: the
// background, then the part there of each layer below D that shows (visible,
// or dragged live); from the topmost of them that covers the box (a visible
// layer copied whole, not keyed or blended, whose part is the box) up alone,
// when there is one, since nothing under it shows. (An outline frame of a
// layer below D is not drawn again there.)
// `dragged` are the indices of the layers in the drag, bottom first (as
// LayersInDrag finds them): only they and the layers above the lowest of
// them are looked at. Their recorded sizes come from `pSizes` when given (a
// drag session keeps them), otherwise from their bitmaps.
std::vector<DragOverlay> FindDragOverlays(LayerStack& layers, const std::vector<int>& dragged,
                                          RecordedSizes* pSizes = nullptr);

// The layers in a drag among the overlays found, each once, bottom first.
std::vector<CQuillaneLayer*> DraggedLayers(const std::vector<DragOverlay>& found);

// What a paint does with each overlay found.
class DragOverlays
{
public:
    virtual ~DragOverlays() = default;
    // Draws the part rcOverlap (client coordinates) of a higher layer, with
    // the layer's own transparency and key colour, its key pixel not read.
    virtual void DrawPart(CQuillaneLayer& layer, const RECT& rcOverlap) = 0;
    // Draws a whole layer: the live-dragged one, or an outline layer.
    virtual void DrawWhole(CQuillaneLayer& layer) = 0;
    // Fills rc (client coordinates) with the background colour, as the
    // composite is filled before its layers are drawn.
    virtual void FillBackground(const RECT& rc) = 0;
    // Draws the frame of the layer's outline drag: an outline layer of the
    // layer's recorded size at its place, made on pDC and drawn whole.
    virtual void DrawOutline(const CQuillaneLayer& layer, CDC* pDC);
};

// Draws the overlays found, in their order, with `overlays`.
void DrawDragOverlays(CDC* pDC, const std::vector<DragOverlay>& found, DragOverlays& overlays);

// The client rectangle that a paint's overlays for a dragged layer can
// change: the layer's recorded rectangle (a keyed draw, its outline frame,
// the parts of higher layers over it) joined with its bitmap's rectangle
// (an opaque draw) at its place, cut to the int range. A mouse move during a
// drag repaints this rectangle at the old place and at the new one.
RECT DragDamage(const CQuillaneLayer& layer);

} // namespace quillane::control
