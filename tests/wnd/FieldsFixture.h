// The IDD_FIELDS dialog open and shown, modeless, for the tests of edit
// fields, list boxes and scroll bars: its controls bound to members, and a
// log of every notification and scroll message its controls send it.
#pragma once

#include <QApplication>
#include <QTest>

#include <ostream>
#include <string>
#include <vector>

#include "DialogFixture.h"

namespace dlgtest {

class CFieldsDlg : public CDialog
{
public:
    // A WM_COMMAND from a control, or a WM_HSCROLL / WM_VSCROLL.
    struct Sent
    {
        UINT message;
        int id; // the control's ID (for a scroll message, the scroll bar's)
        UINT code;
        int pos; // a scroll message's position word
        bool operator==(const Sent&) const = default;
    };

    CFieldsDlg()
        : CDialog(IDD_FIELDS)
    {}
    // The window goes while the log can still take what its controls say.
    ~CFieldsDlg() override { DestroyWindow(); }

    CEdit m_name, m_password, m_notes, m_code;
    CListBox m_fruit, m_many;
    CScrollBar m_hscroll, m_vscroll;
    CString m_nameText;
    int m_fruitIndex = LB_ERR;
    int m_hscrollPos = 0;
    // When set, the dialog moves its horizontal bar as a program does: by
    // its line and page, to the box's place, to either end.
    bool m_follow = false;

    std::vector<Sent> m_sent;

    // The codes a control sent, in order.
    std::vector<UINT> CodesOf(int id) const
    {
        std::vector<UINT> codes;
        for (const Sent& s : m_sent)
            if (s.id == id)
                codes.push_back(s.code);
        return codes;
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_NAME, m_name);
        DDX_Control(pDX, IDC_PASSWORD, m_password);
        DDX_Control(pDX, IDC_NOTES, m_notes);
        DDX_Control(pDX, IDC_CODE, m_code);
        DDX_Control(pDX, IDC_FRUIT, m_fruit);
        DDX_Control(pDX, IDC_MANY, m_many);
        DDX_Control(pDX, IDC_HSCROLL, m_hscroll);
        DDX_Control(pDX, IDC_VSCROLL, m_vscroll);
        DDX_Text(pDX, IDC_NAME, m_nameText);
        DDX_LBIndex(pDX, IDC_FRUIT, m_fruitIndex);
        DDX_Scroll(pDX, IDC_HSCROLL, m_hscrollPos);
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && lParam && LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL)
            m_sent.push_back(Sent{message, LOWORD(wParam), HIWORD(wParam), 0});
        if (message == WM_HSCROLL || message == WM_VSCROLL)
            m_sent.push_back(Sent{message, ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)), LOWORD(wParam),
                                  static_cast<int>(HIWORD(wParam))});
        return CDialog::WindowProc(message, wParam, lParam);
    }

    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    DECLARE_MESSAGE_MAP()
};

inline void PrintTo(const CFieldsDlg::Sent& s, std::ostream* os)
{
    *os << (s.message == WM_COMMAND   ? "WM_COMMAND"
            : s.message == WM_HSCROLL ? "WM_HSCROLL"
                                      : "WM_VSCROLL")
        << " from " << s.id << ", code " << s.code << ", position " << s.pos;
}

class FieldsTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        ASSERT_TRUE(m_dlg.Create(IDD_FIELDS));
        m_dlg.ShowWindow(SW_SHOW);
        PumpEvents();
        m_dlg.m_sent.clear();
    }

    static void PumpEvents() { quillane::wnd::PumpEvents(); }

    HWND Item(int id) const { return ::GetDlgItem(m_dlg.m_hWnd, id); }

    // Types text into the focus widget as the keyboard would.
    static void Type(const char* text)
    {
        if (QWidget* focus = QApplication::focusWidget())
            QTest::keyClicks(focus, QString::fromUtf8(text));
        PumpEvents();
    }

    CFieldsDlg m_dlg;
};

} // namespace dlgtest
