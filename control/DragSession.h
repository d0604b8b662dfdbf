// The drag session of a control: which layers are in a drag, where each
// stood when it began, and what the last paint of the drag showed. The
// mouse handlers drive it (a press begins, each move with the button down
// follows the mouse, the release ends), and its operations assume no mouse,
// so that keys can drive a drag too: begin on a layer, move by a delta, end,
// or put back where it began.
//
// The drag flags m_bDragging and m_bOutlineDragging stay in the layer
// records, where owners see them. A layer gains one only at the start of a
// drag and loses it at the end, so from Track to End the layers flagged at
// Track are remembered, and each use checks only them: still flagged, at the
// same places of the same storage, in a stack of the same size. A stack
// changed under them (a layer added, removed or sorted) is looked at whole
// again, and so is every stack outside a tracked drag, so flags an owner
// sets by hand are seen. Not part of the control's interface.
#pragma once

#include "DragOverlays.h"
#include "LayerRules.h"

#include <span>
#include <utility>
#include <vector>

namespace quillane::control {

class DragSession
{
public:
    // Starts a drag of the layer as a press on it at pt does: a movable
    // layer is lifted for a live drag (m_bDragging set, m_bVisible cleared),
    // an outline-draggable one gets an outline drag; either way m_ptDragLast
    // becomes pt. True when the layer entered a drag. The caller then
    // refreshes, so that a lifted layer leaves the composite, and calls Track.
    static bool Begin(CQuillaneLayer& layer, POINT pt);

    // Remembers the layers now in a drag and where each stands, until End.
    void Track(const LayerStack& layers);

    // The indices of the layers in the drag, bottom first.
    const std::vector<int>& Layers(const LayerStack& layers);

    // Moves each layer in the drag after the mouse at pt: by pt minus the
    // layer's m_ptDragLast, which becomes pt, its region along. Returns the
    // layers moved, top first, until the next move.
    const std::vector<CQuillaneLayer*>& FollowTo(LayerStack& layers, POINT pt);

    // Moves each layer in the drag by (dx, dy), its region and m_ptDragLast
    // along. Returns the layers moved, top first, until the next move.
    const std::vector<CQuillaneLayer*>& MoveBy(LayerStack& layers, int dx, int dy);

    // Ends every drag, as a release does: each live-dragged layer is shown
    // again, every drag flag cleared. True when a layer left a drag. The
    // caller then refreshes, so that the composite shows them where they are.
    bool End(LayerStack& layers);

    // Puts each layer of the tracked drag back where it stood at Track (its
    // region along), then ends every drag as End does.
    bool PutBack(LayerStack& layers);

    // Where each layer of the tracked drag stood at Track, by layer ID, until
    // End: a move's place before, for those told of it.
    const std::vector<std::pair<int, POINT>>& Starts() const { return m_starts; }

    // The recorded sizes of the stack's layers, kept for the paints of the
    // drag (FindDragOverlays).
    RecordedSizes& Sizes() { return m_sizes; }

    // Invalidates, without erasing, what the last paint's drag overlays
    // showed and what those of the layers in `dragged` show now, which then
    // become what is shown. The last paint's are taken from what was recorded
    // then, not from the layers: an owner may have moved, resized or removed
    // one since. The paint puts a pixel on every one it is given.
    void InvalidateDamage(CWnd& wnd, std::span<CQuillaneLayer* const> dragged);

private:
    bool StillHolds(const LayerStack& layers) const;
    // The place the layer with this ID began the tracked drag at, or null.
    const std::pair<int, POINT>* StartOf(int nID) const;

    std::vector<int> m_dragged;                  // the layers in the drag, as last found
    bool m_bTracking = false;                    // between Track and End
    const CQuillaneLayer* m_pStorage = nullptr;  // the stack's storage and size m_dragged was found in
    int m_nStackSize = 0;                        //
    std::vector<std::pair<int, POINT>> m_starts; // by layer ID, where each tracked layer stood
    std::vector<RECT> m_shown;                   // each dragged layer's damage at the last paint
    std::vector<CQuillaneLayer*> m_moved;        // the layers the last move moved
    std::vector<RECT> m_damage;                  // room for InvalidateDamage's rectangles
    RecordedSizes m_sizes;
};

} // namespace quillane::control
