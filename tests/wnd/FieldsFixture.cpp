// The message map of the IDD_FIELDS test dialog, and how it moves its bar.
#include "FieldsFixture.h"

namespace dlgtest {

// Answers the scroll messages the dialog gets from its bar: when m_follow is set it works out a
// new position and sets it, and in either case it passes the message to CDialog.
BEGIN_MESSAGE_MAP(CFieldsDlg, CDialog)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

void CFieldsDlg::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (m_follow && pScrollBar) {
        SCROLLINFO info{};
        pScrollBar->GetScrollInfo(&info);
        int pos = info.nPos;
        switch (nSBCode) {
        case SB_LINELEFT:
            --pos;
            break;
        case SB_LINERIGHT:
            ++pos;
            break;
        case SB_PAGELEFT:
            pos -= static_cast<int>(info.nPage);
            break;
        case SB_PAGERIGHT:
            pos += static_cast<int>(info.nPage);
            break;
        case SB_THUMBTRACK:
            pos = static_cast<int>(nPos);
            break;
        case SB_LEFT:
            pos = info.nMin;
            break;
        case SB_RIGHT:
            pos = info.nMax;
            break;
        // SB_THUMBPOSITION and SB_ENDSCROLL land here and leave pos as read, since a drag was
        // already followed through SB_THUMBTRACK.
        default:
            break;
        }
        pScrollBar->SetScrollPos(pos);
    }
    CDialog::OnHScroll(nSBCode, nPos, pScrollBar);
}

} // namespace dlgtest
