// The control's tooltip: switching it on, making it, and handing it the
// mouse messages it needs to show the text of the layer under the pointer.
// What text that is the hover decides (OnMouseMove).
#include "QuillaneCtrl.h"

#include "wndplatform.h"

void CQuillaneCtrl::SetShowToolTips(bool bShow)
{
    m_bShowToolTips = bShow;
    if (bShow && GetSafeHwnd() == nullptr && !m_bToolTipCreated)
        quillane::wnd::Warn("CQuillaneCtrl::SetShowToolTips: the control has no window yet, so it makes no tooltip "
                            "and none shows; call SetShowToolTips(true) once it has one (after DDX_Control in "
                            "OnInitDialog, or after Create)");
    if (bShow)
        CreateToolTip();
}

bool CQuillaneCtrl::GetShowToolTips() const
{
    return m_bShowToolTips;
}

void CQuillaneCtrl::CreateToolTip()
{
    if (m_bToolTipCreated)
        return;
    // The tooltip belongs to the control's window and names it as its tool:
    // without a window it is made later, by the first call that has one.
    if (GetSafeHwnd() == nullptr)
        return;

    m_toolTip.Create(this, 0);
    if (m_toolTip.GetSafeHwnd() != nullptr) {
        m_toolTip.SendMessage(TTM_ACTIVATE, TRUE, 0);
        m_toolTip.AddTool(this, LPSTR_TEXTCALLBACK, nullptr, 0);
        m_toolTip.SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, 0);
    }
    m_bToolTipCreated = true;
}

BOOL CQuillaneCtrl::PreTranslateMessage(MSG* pMsg)
{
    // Mouse messages from WM_MOUSEMOVE to WM_MBUTTONDBLCLK go to the tooltip
    // while a text is offered; the message itself is dispatched as usual.
    if (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MBUTTONDBLCLK && ::IsWindow(pMsg->hwnd) &&
        m_bShowToolTips && !m_strToolTipText.IsEmpty() && m_toolTip.GetSafeHwnd() != nullptr)
        m_toolTip.SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(pMsg));
    return CStatic::PreTranslateMessage(pMsg);
}
