// Running dialogs modally: the ways a dialog ends and the codes DoModal
// returns, the owner's input while a dialog runs, data exchange binding the
// members to the dialog's controls, the focus and the keyboard interface.

#include <QObject>

#include <functional>
#include <string>
#include <vector>

#include "DialogFixture.h"

using namespace dlgtest;
using quillane::wnd::PumpEvents;

namespace {

// A static that reports what reaches its message map, then lets the static
// class do its own work.
class CSpyStatic : public CStatic
{
public:
    int m_paints = 0;
    std::vector<CPoint> m_clicks;

protected:
    afx_msg void OnPaint()
    {
        ++m_paints;
        CStatic::OnPaint();
    }
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point)
    {
        m_clicks.push_back(point);
        CStatic::OnLButtonDown(nFlags, point);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSpyStatic, CStatic)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

// A dialog that binds two members, counts its data exchanges and lets a test
// act inside OnInitDialog and, once the modal loop runs, as the user.
class CProbeDlg : public CDialog
{
public:
    explicit CProbeDlg(UINT id = IDD_TEST, CWnd* pParent = nullptr)
        : CDialog(id, pParent)
    {}

    std::function<void(CProbeDlg&)> m_onInit;
    std::function<void(CProbeDlg&)> m_whenRunning;
    BOOL m_initResult = TRUE;
    bool m_pumpFirst = true; // let the window system catch up before acting
    int m_loads = 0;
    int m_saves = 0;
    HWND m_focusWhenRunning = nullptr;
    bool m_visibleWhenRunning = false;
    CSpyStatic m_frame;
    CComboBox m_combo;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        ++(pDX->m_bSaveAndValidate ? m_saves : m_loads);
        DDX_Control(pDX, IDC_FRAME, m_frame);
        DDX_Control(pDX, IDC_COMBO1, m_combo);
    }

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (m_onInit)
            m_onInit(*this);
        if (m_whenRunning) {
            // Tied to this object, so that it never outlives the dialog.
            QTimer::singleShot(0, &m_guard, [this]() {
                if (m_pumpFirst)
                    PumpEvents();
                m_focusWhenRunning = ::GetFocus();
                m_visibleWhenRunning = IsWindowVisible() != FALSE;
                m_whenRunning(*this);
            });
        }
        return m_initResult;
    }

private:
    QObject m_guard;
};

HWND Item(const CWnd& dlg, int id)
{
    return ::GetDlgItem(dlg.m_hWnd, id);
}

struct EndCase
{
    const char* how;
    std::function<void(CProbeDlg&)> act;
    INT_PTR expected;
};

} // namespace

TEST_F(DialogTest, DoModalReturnsTheCodeOfWhateverEndedTheDialog)
{
    const std::vector<EndCase> cases = {
        {"the OK button clicked", [](CProbeDlg& d) { ClickCentre(Item(d, IDOK)); }, IDOK},
        {"Enter", [](CProbeDlg&) { Key(VK_RETURN); }, IDOK},
        {"Space on the focused OK button",
         [](CProbeDlg& d) {
             ::SetFocus(Item(d, IDOK));
             Key(VK_SPACE);
         },
         IDOK},
        {"Enter on the focused Cancel button",
         [](CProbeDlg& d) {
             ::SetFocus(Item(d, IDCANCEL));
             Key(VK_RETURN);
         },
         IDCANCEL},
        {"the Cancel button clicked", [](CProbeDlg& d) { ClickCentre(Item(d, IDCANCEL)); }, IDCANCEL},
        {"Enter with Cancel made the default button",
         [](CProbeDlg& d) {
             EXPECT_EQ(d.GetDefID(), static_cast<DWORD>(MAKELONG(IDOK, DC_HASDEFID)));
             d.SetDefID(IDCANCEL);
             EXPECT_EQ(d.GetDefID(), static_cast<DWORD>(MAKELONG(IDCANCEL, DC_HASDEFID)));
             Key(VK_RETURN);
         },
         IDCANCEL},
        {"Esc", [](CProbeDlg&) { Key(VK_ESCAPE); }, IDCANCEL},
        {"the close box", [](CProbeDlg& d) { Peer(d.m_hWnd)->close(); }, IDCANCEL},
        {"SC_CLOSE", [](CProbeDlg& d) { d.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCANCEL},
        {"Alt+F4", [](CProbeDlg&) { AltKey(Qt::Key_F4); }, IDCANCEL},
        {"EndDialog with the program's own code", [](CProbeDlg& d) { d.EndDialog(42); }, 42},
        {"DestroyWindow without EndDialog", [](CProbeDlg& d) { d.DestroyWindow(); }, -1},
        {"PostQuitMessage", [](CProbeDlg&) { ::PostQuitMessage(3); }, -1},
    };
    const int windows = quillane::wnd::GetWindowCount();
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.how);
        CProbeDlg dlg;
        dlg.m_whenRunning = c.act;
        EXPECT_EQ(dlg.DoModal(), c.expected);
        EXPECT_TRUE(dlg.m_visibleWhenRunning);
        // OnOK saves the data (UpdateData(TRUE)) before it ends the dialog.
        EXPECT_EQ(dlg.m_loads, 1);
        EXPECT_EQ(dlg.m_saves, c.expected == IDOK ? 1 : 0);
        // The dialog and its controls are gone; the members let go of them.
        EXPECT_EQ(dlg.m_hWnd, nullptr);
        EXPECT_EQ(dlg.m_frame.m_hWnd, nullptr);
        EXPECT_EQ(dlg.m_combo.m_hWnd, nullptr);
        PumpEvents();
        EXPECT_EQ(quillane::wnd::GetWindowCount(), windows);
        // A quit request is for the application's loop; this test has none.
        quillane::wnd::detail::TakeQuit();
    }
}

TEST_F(DialogTest, AModalDialogIsActiveAndTakesKeysAsSoonAsItShows)
{
    CProbeDlg dlg;
    dlg.m_pumpFirst = false;
    QObject guard;
    HWND active = nullptr;
    HWND shown = nullptr;
    bool qtFocus = false;
    dlg.m_whenRunning = [&](CProbeDlg& d) {
        active = ::GetActiveWindow();
        shown = d.m_hWnd;
        qtFocus = QApplication::focusWidget() == Peer(Item(d, IDC_COMBO1));
        Key(VK_ESCAPE);
        // Should the key have gone astray, the test ends the dialog itself.
        QTimer::singleShot(0, &guard, [&shown] {
            if (::IsWindow(shown))
                ::EndDialog(shown, 99);
        });
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_NE(active, nullptr);
    EXPECT_EQ(active, shown);
    EXPECT_TRUE(qtFocus);
}

TEST_F(DialogTest, EndDialogDuringInitialisationEndsBeforeTheDialogShows)
{
    CProbeDlg dlg;
    dlg.m_onInit = [](CProbeDlg& d) { d.EndDialog(7); };
    bool ran = false;
    dlg.m_whenRunning = [&ran](CProbeDlg& d) {
        ran = true;
        d.EndDialog(8);
    };
    EXPECT_EQ(dlg.DoModal(), 7);
    EXPECT_FALSE(ran);
}

TEST_F(DialogTest, TheOwnerTakesNoInputWhileAModalDialogRunsAndKeepsItsLook)
{
    CDialog owner;
    ASSERT_TRUE(owner.Create(IDD_TEST));
    owner.ShowWindow(SW_SHOW);
    PumpEvents();
    const HWND ownerCombo = Item(owner, IDC_COMBO1);
    ::SendMessage(ownerCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));

    CProbeDlg dlg(IDD_TABS, &owner);
    bool ownerEnabled = true;
    bool ownerLooksEnabled = false;
    bool ownerDropped = true;
    bool ownerVisible = false;
    HWND dialogOwner = nullptr;
    dlg.m_whenRunning = [&](CProbeDlg& d) {
        ownerEnabled = owner.IsWindowEnabled() != FALSE;
        // The system greys nothing of a window that waits for its dialog.
        ownerLooksEnabled = Peer(ownerCombo)->isEnabled() && Peer(Item(owner, IDOK))->isEnabled();
        dialogOwner = ::GetWindow(d.m_hWnd, GW_OWNER);
        ClickCentre(ownerCombo);
        ownerDropped = ::SendMessage(ownerCombo, CB_GETDROPPEDSTATE, 0, 0) != 0;
        ::SendMessage(ownerCombo, CB_SHOWDROPDOWN, FALSE, 0);
        ClickCentre(Item(owner, IDOK));
        ownerVisible = owner.IsWindowVisible() != FALSE;
        Key(VK_ESCAPE);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(ownerLooksEnabled);
    EXPECT_FALSE(ownerDropped);
    EXPECT_TRUE(ownerVisible);
    EXPECT_EQ(dialogOwner, owner.m_hWnd);
    EXPECT_TRUE(owner.IsWindowEnabled());

    // With the dialog gone the owner takes input again.
    ClickCentre(Item(owner, IDOK));
    EXPECT_FALSE(owner.IsWindowVisible());
}

TEST_F(DialogTest, ADialogRunFromADialogEndsAloneAndLeavesTheFirstRunning)
{
    CProbeDlg outer;
    INT_PTR innerResult = 0;
    bool outerEnabledDuringInner = true;
    bool outerEnabledAfterInner = false;
    outer.m_whenRunning = [&](CProbeDlg& o) {
        CProbeDlg inner(IDD_TABS, &o);
        inner.m_whenRunning = [&](CProbeDlg&) {
            outerEnabledDuringInner = o.IsWindowEnabled() != FALSE;
            Key(VK_ESCAPE);
        };
        innerResult = inner.DoModal();
        outerEnabledAfterInner = o.IsWindowEnabled() != FALSE;
        Key(VK_RETURN);
    };
    EXPECT_EQ(outer.DoModal(), IDOK);
    EXPECT_EQ(innerResult, IDCANCEL);
    EXPECT_FALSE(outerEnabledDuringInner);
    EXPECT_TRUE(outerEnabledAfterInner);
}

TEST_F(DialogTest, DataExchangeBindsMembersWhoseMapsGetTheControlsMessages)
{
    CProbeDlg dlg;
    dlg.m_whenRunning = [](CProbeDlg& d) {
        const HWND frame = Item(d, IDC_FRAME);
        EXPECT_EQ(d.m_frame.m_hWnd, frame);
        EXPECT_EQ(CWnd::FromHandlePermanent(frame), &d.m_frame);
        EXPECT_EQ(d.m_combo.m_hWnd, Item(d, IDC_COMBO1));

        // The member's handler runs, and Default() reaches the static
        // class, which draws the black frame.
        const int paints = d.m_frame.m_paints;
        d.m_frame.Invalidate();
        d.m_frame.UpdateWindow();
        EXPECT_EQ(d.m_frame.m_paints, paints + 1);
        CRect rc;
        d.m_frame.GetClientRect(&rc);
        const HBITMAP surface = quillane::wnd::GetWindowSurface(frame);
        EXPECT_EQ(wndtest::BitmapPixel(surface, 0, rc.Height() / 2), ::GetSysColor(COLOR_WINDOWFRAME));
        EXPECT_EQ(wndtest::BitmapPixel(surface, rc.Width() / 2, rc.Height() / 2), ::GetSysColor(COLOR_BTNFACE));

        // The mouse reaches the member's map in the control's coordinates.
        Click(frame, 10, 12);
        ASSERT_EQ(d.m_frame.m_clicks.size(), 1u);
        EXPECT_EQ(d.m_frame.m_clicks[0], CPoint(10, 12));

        // Exchanging again leaves bound members as they are.
        d.UpdateData(FALSE);
        EXPECT_EQ(d.m_frame.m_hWnd, frame);
        d.EndDialog(IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);

    // The same object binds again on the next run.
    bool boundAgain = false;
    dlg.m_whenRunning = [&boundAgain](CProbeDlg& d) {
        boundAgain = d.m_frame.m_hWnd == Item(d, IDC_FRAME) && d.m_frame.m_hWnd;
        d.EndDialog(IDCANCEL);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(boundAgain);
}

TEST_F(DialogTest, DataExchangeLeavesAMemberThatHasAWindowOrAMissingControlAlone)
{
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    CStatic own;
    ASSERT_TRUE(own.Create("own", WS_CHILD, CRect(0, 0, 10, 10), &dlg, 77));
    const HWND ownWindow = own.m_hWnd;
    CDataExchange dx(&dlg, FALSE);
    DDX_Control(&dx, IDC_FRAME, own);
    EXPECT_EQ(own.m_hWnd, ownWindow);
    EXPECT_EQ(CWnd::FromHandlePermanent(Item(dlg, IDC_FRAME)), nullptr);

    CStatic nothing;
    DDX_Control(&dx, 4321, nothing);
    EXPECT_EQ(nothing.m_hWnd, nullptr);
}

TEST_F(DialogTest, FocusStartsOnTheFirstTabStopUnlessOnInitDialogPlacesIt)
{
    CProbeDlg dlg;
    dlg.m_whenRunning = [](CProbeDlg& d) { d.EndDialog(IDOK); };
    dlg.DoModal();
    EXPECT_NE(dlg.m_focusWhenRunning, nullptr);
    HWND first = nullptr;
    dlg.m_onInit = [&first](CProbeDlg& d) { first = Item(d, IDC_COMBO1); };
    dlg.DoModal();
    EXPECT_EQ(dlg.m_focusWhenRunning, first);

    // FALSE from OnInitDialog: the focus stays where the dialog put it.
    HWND cancel = nullptr;
    dlg.m_initResult = FALSE;
    dlg.m_onInit = [&cancel](CProbeDlg& d) {
        cancel = Item(d, IDCANCEL);
        ::SetFocus(cancel);
    };
    dlg.DoModal();
    EXPECT_EQ(dlg.m_focusWhenRunning, cancel);
}

TEST_F(DialogTest, TabAndShiftTabGoRoundTheEnabledTabStops)
{
    CProbeDlg dlg;
    std::vector<int> order;
    dlg.m_whenRunning = [&order](CProbeDlg& d) {
        auto focusId = [] { return ::GetDlgCtrlID(::GetFocus()); };
        order.push_back(focusId());
        for (int i = 0; i < 4; ++i) {
            Key(VK_TAB);
            order.push_back(focusId());
        }
        ShiftTab();
        order.push_back(focusId());
        // A disabled control is passed over.
        ::EnableWindow(Item(d, IDC_COMBO2), FALSE);
        Key(VK_TAB);
        order.push_back(focusId());
        // NextDlgCtrl and PrevDlgCtrl move as the keys do.
        d.PrevDlgCtrl();
        order.push_back(focusId());
        d.NextDlgCtrl();
        order.push_back(focusId());
        d.GotoDlgCtrl(CWnd::FromHandle(Item(d, IDCANCEL)));
        order.push_back(focusId());
        d.EndDialog(IDOK);
    };
    dlg.DoModal();
    const std::vector<int> expected = {IDC_COMBO1, IDC_COMBO2, IDOK,     IDCANCEL,   IDC_COMBO1,
                                       IDCANCEL,   IDC_COMBO1, IDCANCEL, IDC_COMBO1, IDCANCEL};
    EXPECT_EQ(order, expected);
}

TEST_F(DialogTest, ArrowsMoveWithinAGroupAndCheckAutomaticRadioButtons)
{
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TABS));
    PumpEvents();
    const HWND h = dlg.m_hWnd;
    ASSERT_EQ(::GetFocus(), Item(dlg, 2001));

    auto pumpKey = [&dlg](UINT vk) {
        // A modeless dialog gets its keys through the same walk.
        Key(vk);
        (void)dlg;
    };
    pumpKey(VK_DOWN);
    EXPECT_EQ(::GetFocus(), Item(dlg, 2002));
    EXPECT_EQ(::IsDlgButtonChecked(h, 2002), BST_CHECKED);
    pumpKey(VK_DOWN);
    pumpKey(VK_DOWN); // round to the group's first
    EXPECT_EQ(::GetFocus(), Item(dlg, 2001));
    EXPECT_EQ(::IsDlgButtonChecked(h, 2001), BST_CHECKED);
    EXPECT_EQ(::IsDlgButtonChecked(h, 2002), BST_UNCHECKED);
    EXPECT_EQ(::IsDlgButtonChecked(h, 2003), BST_UNCHECKED);

    // Disabled group members are passed over; the group's end wraps.
    ::EnableWindow(Item(dlg, 2003), FALSE);
    pumpKey(VK_UP);
    EXPECT_EQ(::GetFocus(), Item(dlg, 2002));

    // Tab leaves the group and passes over the hidden tab stop E.
    pumpKey(VK_TAB);
    EXPECT_EQ(::GetFocus(), Item(dlg, 2004));
    pumpKey(VK_TAB);
    EXPECT_EQ(::GetFocus(), Item(dlg, 2006));
    // A check box takes Space as the user's click.
    pumpKey(VK_SPACE);
    EXPECT_EQ(::IsDlgButtonChecked(h, 2006), BST_CHECKED);
}

TEST_F(DialogTest, AClosedDialogLeavesNoGdiObjectsBehind)
{
    auto run = [] {
        CProbeDlg dlg;
        dlg.m_whenRunning = [](CProbeDlg& d) {
            d.UpdateWindow();
            d.m_frame.Invalidate();
            d.m_frame.UpdateWindow();
            ::UpdateWindow(Item(d, IDC_ICON));
            CClientDC dc(&d);
            dc.FillSolidRect(0, 0, 4, 4, RGB(1, 2, 3));
            Key(VK_ESCAPE);
        };
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        PumpEvents();
        quillane::wnd::DeleteTempObjects();
    };
    run(); // system colour brushes and the like are made once, on first use
    const wndtest::GdiCounts counts;
    run();
    EXPECT_TRUE(counts.Unchanged());
}
