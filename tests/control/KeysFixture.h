// The control in a dialog, for the tests of what the keyboard does, what
// screen readers read and what the parent hears: a list before the control
// and OK and Cancel after it, made modeless from a template of the tests'
// own, so that keys typed as a user types them go through the dialog
// manager; the dialog takes the control's notifications with ON_NOTIFY and
// keeps them.
#pragma once

#include "CtrlTestUtil.h"

#include <functional>
#include <vector>

namespace quillane::test {

constexpr UINT IDD_KEYS = 300;
constexpr int IDC_LIST = 1000;
constexpr int IDC_PICTURE = 1003;

class CKeysDlg : public CDialog
{
public:
    CKeysDlg()
        : CDialog(IDD_KEYS)
    {}
    ~CKeysDlg() override { DestroyWindow(); }

    TestCtrl m_ctrl;
    CComboBox m_list;
    std::vector<NMQUILLANEMOVE> m_moves;                 // each notification of a move, in order
    std::function<void(const NMQUILLANEMOVE&)> m_onMove; // run by the handler, when set
    int m_nCancels = 0;                                  // Esc or Cancel

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;
    afx_msg void OnLayerMove(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

// The codes of the notifications, in order.
std::vector<UINT> CodesOf(const std::vector<NMQUILLANEMOVE>& moves);

class KeysTest : public ReleasesButtons<::testing::Test>
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A shown, keyed layer with its hit region where it stands (unless
    // bRegion is false).
    void AddLayer(int nID, const Rows& rows, POINT pos, bool bMovable, const char* pszTip = "", bool bRegion = true);
    // A key pressed and released; with Shift held around it.
    static void Key(UINT vk);
    static void ShiftKey(UINT vk);
    // The focus on the list, then Tab as many times.
    void TabFromList(int nTabs);
    // The layer with the keyboard focus, or -1.
    int FocusLayer();
    POINT Position(int nID);
    HWND Item(int nID) const { return ::GetDlgItem(m_dlg->GetSafeHwnd(), nID); }
    TestCtrl& Ctrl() { return m_dlg->m_ctrl; }
    // What the control shows, after any pending paint.
    Picture Shown();
    POINT ScreenPoint(int x, int y) const { return quillane::test::ScreenPoint(m_dlg->m_ctrl.GetSafeHwnd(), x, y); }

    GdiCounts m_counts;
    HINSTANCE m_module = nullptr;
    HINSTANCE m_previous = nullptr;
    std::unique_ptr<CKeysDlg> m_dlg;
};

} // namespace quillane::test
