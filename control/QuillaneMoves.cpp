// The moves a user makes, with the mouse or the keyboard, told: to the
// control's parent as WM_NOTIFY (QLN_BEGINMOVE, QLN_ENDMOVE, QLN_PUTBACK,
// QuillaneCtrl.h), and to screen readers, which hear where a moved layer now
// is. Screen readers do not speak a change of place alone (AT-SPI's
// bounds-changed), so a layer's place is its description as well, and a move
// tells of both.
#include "QuillaneCtrl.h"

#include "DragSession.h"

std::vector<NMQUILLANEMOVE> CQuillaneCtrl::MovesInDrag()
{
    std::vector<NMQUILLANEMOVE> moves;
    for (const auto& [nID, ptStart] : m_pDrag->Starts()) {
        const CQuillaneLayer* pLayer = FindLayer(nID);
        if (pLayer != nullptr && quillane::control::InDrag(*pLayer))
            moves.push_back(NMQUILLANEMOVE{{}, nID, ptStart, pLayer->m_ptPosition});
    }
    return moves;
}

// Tells of each move, its place after taken now. The parent hears of them
// last, each by SendMessage: its handler may change the layers, or destroy
// the control's window.
void CQuillaneCtrl::TellMoves(UINT nCode, std::vector<NMQUILLANEMOVE> moves)
{
    const HWND hWnd = GetSafeHwnd();
    if (hWnd == nullptr)
        return;
    for (NMQUILLANEMOVE& move : moves) {
        move.hdr = NMHDR{hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), nCode};
        if (const CQuillaneLayer* pLayer = FindLayer(move.nLayerID))
            move.ptAfter = pLayer->m_ptPosition;
        const bool bMoved = move.ptAfter.x != move.ptBefore.x || move.ptAfter.y != move.ptBefore.y;
        if (nCode == QLN_PUTBACK || (nCode == QLN_ENDMOVE && bMoved))
            TellLayerMoved(move.nLayerID);
    }
    for (NMQUILLANEMOVE& move : moves) {
        const HWND hParent = ::IsWindow(hWnd) ? ::GetParent(hWnd) : nullptr;
        if (hParent == nullptr)
            return;
        ::SendMessage(hParent, WM_NOTIFY, move.hdr.idFrom, reinterpret_cast<LPARAM>(&move));
    }
}

void CQuillaneCtrl::TellLayerMoved(int nID)
{
    const LONG nChild = ChildOfLayer(nID);
    if (nChild == CHILDID_SELF)
        return;
    NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, OBJID_CLIENT, nChild);
    NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, OBJID_CLIENT, nChild);
}
