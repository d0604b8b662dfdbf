// The control as a keyboard and a screen reader meet it, apart from the
// control's interface: which layers it shows (its accessible children) and
// which of them the keyboard visits, in what order; the frame that shows the
// focus; how far a key may move a layer; and what the control keeps of its
// keyboard focus between messages. Not part of the control's interface.
#pragma once

#include "LayerRules.h"

#include <vector>

namespace quillane::control {

// The indices of the shown layers, topmost first: the control's accessible
// children, child ID k being the k-th of them.
std::vector<int> ShownLayers(const LayerStack& layers);

// True when the keyboard visits the layer: shown, with a hit region that
// reaches into the client area, so that the mouse could hit it there.
bool TakesKeyboardFocus(const CQuillaneLayer& layer, const RECT& rcClient);

// The indices of the layers the keyboard visits, in the order Tab visits
// them: topmost first.
std::vector<int> FocusOrder(const LayerStack& layers, const RECT& rcClient);

// The place in `order` (FocusOrder's) of the layer with this ID, or -1 when
// the keyboard does not visit it.
int PlaceInFocusOrder(const std::vector<int>& order, const LayerStack& layers, int nID);

// The frame that shows the keyboard focus on a layer: its rectangle one
// pixel larger all round, so that it lies around the picture, cut to the
// client area (edges included, so that it stays in sight); empty for a layer
// wholly outside the client area.
RECT FocusFrame(const CQuillaneLayer& layer, const RECT& rcClient);

// A key's step (dx, dy) for the layer, cut so that its hit region keeps at
// least one pixel inside the client area (a layer moved out of reach by keys
// could not take the focus, nor be moved back by them) and its place stays
// an int. A layer without a region is cut to the int range alone.
SIZE KeyStep(const CQuillaneLayer& layer, SIZE step, const RECT& rcClient);

// What the control keeps of its keyboard focus between messages.
//
// The layer the keyboard is on is named by its ID and looked up at each use,
// since an owner may remove it at any time; it is kept while the control
// lacks the focus, so that the focus comes back to it, with its place in the
// focus order when last seen there, so that the focus can go on to the layer
// that takes that place when it no longer takes the focus. A move by keys is
// going on only while that layer is still in a drag: a mouse release ends
// every drag. Invariant: a move by keys has a layer.
class KeyboardFocus
{
public:
    // The keyboard is on the layer, at that place of the focus order.
    void FocusOn(int nID, int nOrderIndex)
    {
        if (!m_bHasLayer || m_nLayerID != nID)
            m_bMoving = false;
        m_bHasLayer = true;
        m_nLayerID = nID;
        m_nOrderIndex = nOrderIndex;
    }
    // The keyboard is on no layer.
    void Forget()
    {
        m_bHasLayer = false;
        m_bMoving = false;
    }
    // Keys began (true) or ended (false) a move of the layer; without a
    // layer nothing is moving.
    void SetMoving(bool bMoving) { m_bMoving = bMoving && m_bHasLayer; }

    bool HasLayer() const { return m_bHasLayer; }
    int LayerID() const { return m_nLayerID; }
    int OrderIndex() const { return m_nOrderIndex; }
    bool Moving() const { return m_bMoving; }

    bool m_bOn = false;      // keyboard moves are switched on
    bool m_bFocused = false; // the control has the keyboard focus (WM_SETFOCUS to WM_KILLFOCUS)
    RECT m_rcShown{};        // the focus frame that paints show, empty for none
    bool m_bByKeys = false;  // keys brought or used the focus, not a press: the frame and tip show
    bool m_bTipTool = false; // the tooltip has the tracking tool of the focused layer's tip
    bool m_bTipShown = false;
    CString m_strTip;                // the text of the tip shown
    std::vector<int> m_toldChildren; // the layer IDs of the accessible children, as last told

private:
    bool m_bHasLayer = false;
    int m_nLayerID = 0;
    int m_nOrderIndex = 0;
    bool m_bMoving = false;
};

} // namespace quillane::control
