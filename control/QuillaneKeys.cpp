// The control's keyboard: switching keyboard moves on, which layer has the
// keyboard focus and how Tab moves it, the arrow keys driving the drag
// session as the mouse drives it, Enter and Esc ending a move, and the
// dotted frame and the tip that show the focused layer.
//
// A move by keys is a drag like the mouse's: it begins at the first arrow
// key (DragSession::Begin, the Refresh that lifts a live-dragged layer, then
// Track), each key moves the layer by a delta (MoveBy) and repaints what
// changed (InvalidateDamage), and it ends as a release ends a drag (End, or
// PutBack for Esc, then Refresh).
#include "QuillaneCtrl.h"

#include "DragSession.h"
#include "KeyboardFocus.h"
#include "wndplatform.h"

#include <algorithm>

using quillane::control::FocusOrder;
using quillane::control::PlaceInFocusOrder;

namespace {

constexpr UINT_PTR kFocusTipTool = 1; // the tooltip's tracking tool for the focused layer's tip
constexpr int kShiftStep = 10;        // pixels an arrow key moves a layer with Shift held

bool KeyIsDown(int nVirtKey)
{
    return ::GetKeyState(nVirtKey) < 0;
}

// The four edges of a frame, each one pixel wide: all a change of the frame
// needs repainted.
void InvalidateEdges(CWnd& wnd, const RECT& rc)
{
    if (::IsRectEmpty(&rc))
        return;
    const RECT edges[] = {{rc.left, rc.top, rc.right, rc.top + 1},
                          {rc.left, rc.bottom - 1, rc.right, rc.bottom},
                          {rc.left, rc.top, rc.left + 1, rc.bottom},
                          {rc.right - 1, rc.top, rc.right, rc.bottom}};
    for (const RECT& edge : edges)
        wnd.InvalidateRect(&edge, FALSE);
}

} // namespace

// ---------------------------------------------------------------------------
// Switching on, and the focused layer
// ---------------------------------------------------------------------------

void CQuillaneCtrl::SetKeyboardMoves(bool bOn)
{
    if (!bOn)
        EndKeyboardMove(false);
    m_pKeys->m_bOn = bOn;
    if (GetSafeHwnd() == nullptr) {
        if (bOn)
            quillane::wnd::Warn("CQuillaneCtrl::SetKeyboardMoves: the control has no window yet, so it is no tab "
                                "stop; call SetKeyboardMoves(true) once it has one (after DDX_Control in "
                                "OnInitDialog, or after Create)");
        return;
    }
    ModifyStyle(bOn ? 0 : WS_TABSTOP, bOn ? WS_TABSTOP : 0);
    ShowKeyboardFocus();
}

bool CQuillaneCtrl::GetKeyboardMoves() const
{
    return m_pKeys->m_bOn;
}

bool CQuillaneCtrl::GetFocusLayer(int& nID)
{
    if (!m_pKeys->m_bOn || !m_pKeys->m_bFocused || !m_pKeys->HasLayer())
        return false;
    // Until a Refresh hands the focus on, a layer that lost it has none.
    const CQuillaneLayer* pLayer = FindLayer(m_pKeys->LayerID());
    if (pLayer == nullptr || !quillane::control::TakesKeyboardFocus(*pLayer, ClientRect()))
        return false;
    nID = pLayer->m_nID;
    return true;
}

CRect CQuillaneCtrl::ClientRect()
{
    CRect rc(0, 0, 0, 0);
    if (GetSafeHwnd() != nullptr)
        GetClientRect(&rc);
    return rc;
}

void CQuillaneCtrl::FocusOnLayer(int nID)
{
    const int nPlace = PlaceInFocusOrder(FocusOrder(m_layers, ClientRect()), m_layers, nID);
    if (nPlace < 0)
        return;
    if (m_pKeys->HasLayer() && m_pKeys->LayerID() != nID)
        EndKeyboardMove(false); // the focus leaving a layer ends its move
    const bool bChanged = !m_pKeys->HasLayer() || m_pKeys->LayerID() != nID;
    m_pKeys->FocusOn(nID, nPlace);
    ShowKeyboardFocus();
    if (bChanged)
        TellFocus();
}

// Keeps the keyboard on a layer that can take the focus: one the owner
// removed, hid or moved out of reach hands it to the layer now at its place
// in the focus order (the next one down), else to the last; never to a layer
// that is gone. A control that has the focus with no layer to be on gives
// it to the topmost once there is one.
void CQuillaneCtrl::KeepKeyboardFocus()
{
    if (!m_pKeys->m_bOn)
        return;
    const std::vector<int> order = FocusOrder(m_layers, ClientRect());
    if (!m_pKeys->HasLayer()) {
        // The control has had the focus alone: the first layer to take it.
        if (m_pKeys->m_bFocused && !order.empty())
            FocusOnLayer(m_layers[order.front()].m_nID);
        return;
    }
    const int nID = m_pKeys->LayerID();
    if (const int nAt = PlaceInFocusOrder(order, m_layers, nID); nAt >= 0) {
        m_pKeys->FocusOn(nID, nAt);
        return;
    }
    if (KeyboardMoveGoesOn()) {
        EndKeyboardMove(false); // its Refresh comes back here, the move ended
        return;
    }
    if (order.empty()) {
        m_pKeys->Forget();
        ShowKeyboardFocus();
        if (m_pKeys->m_bFocused)
            TellFocus();
        return;
    }
    const int nPlace = std::min(m_pKeys->OrderIndex(), static_cast<int>(order.size()) - 1);
    m_pKeys->FocusOn(m_layers[order[static_cast<std::size_t>(nPlace)]].m_nID, nPlace);
    ShowKeyboardFocus();
    if (m_pKeys->m_bFocused)
        TellFocus();
}

void CQuillaneCtrl::FocusOnPress(CPoint point)
{
    if (!m_pKeys->m_bOn)
        return;
    EndKeyboardMove(false);
    m_pKeys->m_bByKeys = false; // no frame or tip until a key is used
    const CQuillaneLayer* pLayer = HitTestLayers(point);
    if (pLayer != nullptr && quillane::control::TakesKeyboardFocus(*pLayer, ClientRect()))
        m_pKeys->FocusOn(pLayer->m_nID, m_pKeys->OrderIndex()); // OnSetFocus keeps it
    if (::GetFocus() != m_hWnd)
        SetFocus();
    else if (pLayer != nullptr)
        FocusOnLayer(pLayer->m_nID);
}

// Tab and Shift+Tab: the next layer down, or up; past the last (or before
// the first) the dialog takes the key (OnGetDlgCode).
void CQuillaneCtrl::MoveFocusBy(bool bBack)
{
    KeepKeyboardFocus();
    const std::vector<int> order = FocusOrder(m_layers, ClientRect());
    if (order.empty())
        return;
    int nNext = bBack ? static_cast<int>(order.size()) - 1 : 0;
    if (m_pKeys->HasLayer())
        nNext = m_pKeys->OrderIndex() + (bBack ? -1 : 1);
    if (nNext >= 0 && nNext < static_cast<int>(order.size()))
        FocusOnLayer(m_layers[order[static_cast<std::size_t>(nNext)]].m_nID);
}

// ---------------------------------------------------------------------------
// Moves by keys
// ---------------------------------------------------------------------------

bool CQuillaneCtrl::KeyboardMoveGoesOn()
{
    if (!m_pKeys->Moving())
        return false;
    const CQuillaneLayer* pLayer = FindLayer(m_pKeys->LayerID());
    if (pLayer == nullptr || !quillane::control::InDrag(*pLayer))
        m_pKeys->SetMoving(false); // a release, or the owner, ended it
    return m_pKeys->Moving();
}

void CQuillaneCtrl::MoveFocusedLayer(int dx, int dy)
{
    KeepKeyboardFocus();
    CQuillaneLayer* pLayer = m_pKeys->HasLayer() ? FindLayer(m_pKeys->LayerID()) : nullptr;
    if (pLayer == nullptr || !(pLayer->m_bMovable || pLayer->m_bOutlineDrag))
        return;
    const int nID = pLayer->m_nID;
    if (!KeyboardMoveGoesOn()) {
        if (!m_pDrag->Layers(m_layers).empty())
            return; // a mouse drag goes on
        quillane::control::DragSession::Begin(*pLayer, pLayer->m_ptPosition);
        Refresh();
        m_pDrag->Track(m_layers);
        m_pKeys->SetMoving(true);
        TellMoves(QLN_BEGINMOVE, MovesInDrag());
        // The parent's handler may have changed anything.
        if (!KeyboardMoveGoesOn() || (pLayer = FindLayer(nID)) == nullptr)
            return;
    }
    const SIZE step = quillane::control::KeyStep(*pLayer, SIZE{dx, dy}, ClientRect());
    const std::vector<CQuillaneLayer*>& moved = m_pDrag->MoveBy(m_layers, step.cx, step.cy);
    if (!moved.empty()) {
        m_bMoving = true;
        m_pDrag->InvalidateDamage(*this, moved);
    }
    ShowKeyboardFocus();
    TellLayerMoved(nID);
}

void CQuillaneCtrl::EndKeyboardMove(bool bPutBack)
{
    if (!KeyboardMoveGoesOn())
        return;
    std::vector<NMQUILLANEMOVE> moves = MovesInDrag(); // before End forgets where they began
    m_pKeys->SetMoving(false);
    if (bPutBack ? m_pDrag->PutBack(m_layers) : m_pDrag->End(m_layers))
        m_bMoving = false;
    Refresh();
    ShowKeyboardFocus();
    TellMoves(bPutBack ? QLN_PUTBACK : QLN_ENDMOVE, std::move(moves));
}

// ---------------------------------------------------------------------------
// Message handlers
// ---------------------------------------------------------------------------

UINT CQuillaneCtrl::OnGetDlgCode()
{
    const UINT nBase = CStatic::OnGetDlgCode();
    if (!m_pKeys->m_bOn)
        return nBase;
    // The arrows always, so that the dialog never moves the focus with them;
    // Tab while there is a layer to go to; Enter and Esc during a move.
    UINT nCode = DLGC_WANTARROWS;
    const MSG* pCurrent = GetCurrentMessage();
    const MSG* pKey = pCurrent != nullptr ? reinterpret_cast<const MSG*>(pCurrent->lParam) : nullptr;
    if (pKey == nullptr || pKey->message != WM_KEYDOWN)
        return nCode;
    int nID = 0;
    if (pKey->wParam == VK_TAB && GetFocusLayer(nID)) {
        const std::vector<int> order = FocusOrder(m_layers, ClientRect());
        const int nNext = PlaceInFocusOrder(order, m_layers, nID) + (KeyIsDown(VK_SHIFT) ? -1 : 1);
        if (nNext >= 0 && nNext < static_cast<int>(order.size()))
            nCode |= DLGC_WANTTAB;
    }
    if ((pKey->wParam == VK_RETURN || pKey->wParam == VK_ESCAPE) && KeyboardMoveGoesOn())
        nCode |= DLGC_WANTMESSAGE;
    return nCode;
}

void CQuillaneCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_pKeys->m_bOn) {
        if (!m_pKeys->m_bByKeys) {
            m_pKeys->m_bByKeys = true;
            ShowKeyboardFocus();
        }
        const int nStep = (KeyIsDown(VK_SHIFT) ? kShiftStep : 1) * static_cast<int>(std::max(1U, nRepCnt));
        switch (nChar) {
        case VK_TAB:
            MoveFocusBy(KeyIsDown(VK_SHIFT));
            break;
        case VK_LEFT:
            MoveFocusedLayer(-nStep, 0);
            break;
        case VK_RIGHT:
            MoveFocusedLayer(nStep, 0);
            break;
        case VK_UP:
            MoveFocusedLayer(0, -nStep);
            break;
        case VK_DOWN:
            MoveFocusedLayer(0, nStep);
            break;
        case VK_RETURN:
        case VK_ESCAPE:
            EndKeyboardMove(nChar == VK_ESCAPE);
            break;
        default:
            break;
        }
    }
    CStatic::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CQuillaneCtrl::OnSetFocus(CWnd* pOldWnd)
{
    m_pKeys->m_bFocused = true;
    if (m_pKeys->m_bOn) {
        // Tab comes in at the topmost layer, Shift+Tab at the lowest; any
        // other way back finds the layer the keyboard was on.
        if (KeyIsDown(VK_TAB))
            m_pKeys->m_bByKeys = true;
        KeepKeyboardFocus();
        const std::vector<int> order = FocusOrder(m_layers, ClientRect());
        if (!order.empty()) {
            int nEntry = m_pKeys->HasLayer() ? m_pKeys->OrderIndex() : 0;
            if (KeyIsDown(VK_TAB))
                nEntry = KeyIsDown(VK_SHIFT) ? static_cast<int>(order.size()) - 1 : 0;
            m_pKeys->Forget(); // so that the layer's focus is told anew
            FocusOnLayer(m_layers[order[static_cast<std::size_t>(nEntry)]].m_nID);
        }
        ShowKeyboardFocus();
    }
    CStatic::OnSetFocus(pOldWnd);
}

void CQuillaneCtrl::OnKillFocus(CWnd* pNewWnd)
{
    EndKeyboardMove(false);
    m_pKeys->m_bFocused = false;
    ShowKeyboardFocus();
    CStatic::OnKillFocus(pNewWnd);
}

// ---------------------------------------------------------------------------
// The focus frame and the tip
// ---------------------------------------------------------------------------

// Invalidates the focus frame the paints show and the one they are to show,
// when the two differ, and makes the second the one shown. Called before a
// paint reads its update region, so that the paint's clipping covers both
// frames whole: the frame is inverted pixels, and each paint inverts only
// pixels it has just painted afresh. As the platform's own controls do, the
// frame shows once the keyboard is in use: a press gives a layer the focus
// without it.
void CQuillaneCtrl::InvalidateFocusFrame()
{
    RECT rcFrame{0, 0, 0, 0};
    if (m_pKeys->m_bOn && m_pKeys->m_bFocused && m_pKeys->m_bByKeys && GetSafeHwnd() != nullptr) {
        // Only where the paints paint the composite: pixels they leave
        // alone would be inverted again at every paint.
        const CSize composite =
            m_bmpComposite.GetSafeHandle() != nullptr ? m_bmpComposite.GetBitmapDimension() : CSize(0, 0);
        CRect rcArea;
        rcArea.IntersectRect(ClientRect(), CRect(CPoint(0, 0), composite));
        const CQuillaneLayer* pLayer = m_pKeys->HasLayer() ? FindLayer(m_pKeys->LayerID()) : nullptr;
        // Without a layer to be on, the frame shows that the control itself
        // has the focus.
        if (!rcArea.IsRectEmpty())
            rcFrame = pLayer != nullptr ? quillane::control::FocusFrame(*pLayer, rcArea) : RECT(rcArea);
    }
    if (::EqualRect(&rcFrame, &m_pKeys->m_rcShown))
        return;
    InvalidateEdges(*this, m_pKeys->m_rcShown);
    InvalidateEdges(*this, rcFrame);
    m_pKeys->m_rcShown = rcFrame;
}

void CQuillaneCtrl::ShowKeyboardFocus()
{
    InvalidateFocusFrame();
    ShowFocusTip();
}

void CQuillaneCtrl::DrawKeyboardFocus(CDC& dc)
{
    if (!::IsRectEmpty(&m_pKeys->m_rcShown))
        dc.DrawFocusRect(&m_pKeys->m_rcShown);
}

// The focused layer's tooltip text, shown below its frame as the hover
// shows it below the pointer, with the frame (after a press the hover gives
// the tips): a tracking tool of the control's tooltip, added at its first
// use (the hover's tool stays the only one until then).
void CQuillaneCtrl::ShowFocusTip()
{
    if (m_toolTip.GetSafeHwnd() == nullptr)
        return;
    const CQuillaneLayer* pLayer = m_pKeys->HasLayer() ? FindLayer(m_pKeys->LayerID()) : nullptr;
    const bool bShow =
        m_bShowToolTips && !::IsRectEmpty(&m_pKeys->m_rcShown) && pLayer != nullptr && !pLayer->m_strToolTip.IsEmpty();
    TOOLINFO ti;
    m_toolTip.FillInToolInfo(ti, this, kFocusTipTool);
    if (!bShow) {
        if (m_pKeys->m_bTipShown)
            m_toolTip.SendMessage(TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
        m_pKeys->m_bTipShown = false;
        return;
    }
    if (!m_pKeys->m_bTipTool) {
        ti.uFlags |= TTF_TRACK | TTF_ABSOLUTE;
        ti.lpszText = const_cast<LPTSTR>("");
        m_pKeys->m_bTipTool = m_toolTip.SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)) != FALSE;
    }
    CPoint ptTip(m_pKeys->m_rcShown.left, m_pKeys->m_rcShown.bottom + 2);
    ClientToScreen(&ptTip);
    m_toolTip.SendMessage(TTM_TRACKPOSITION, 0, MAKELPARAM(ptTip.x, ptTip.y));
    if (m_pKeys->m_bTipShown && m_pKeys->m_strTip == pLayer->m_strToolTip)
        return;
    m_pKeys->m_strTip = pLayer->m_strToolTip;
    m_toolTip.UpdateTipText(m_pKeys->m_strTip, this, kFocusTipTool);
    m_toolTip.SendMessage(TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
    m_pKeys->m_bTipShown = true;
}
