// Combo boxes of dialogs: the list messages and CComboBox, sorted lists, the
// closed and dropped sizes, and the notifications the parent gets when the
// user (and only the user) changes the selection.

#include <QAbstractItemView>
#include <QComboBox>

#include <string>
#include <vector>

#include "DialogFixture.h"

using namespace dlgtest;
using quillane::wnd::PumpEvents;

namespace {

// A modeless test dialog that logs every WM_COMMAND it gets and what the
// combo box shows at that moment.
class CListDlg : public CDialog
{
public:
    // One WM_COMMAND taken apart: control id from the low word of wParam, notification code from
    // the high word, sender from lParam.
    struct Command
    {
        int id;
        UINT code;
        HWND from;
        // Read from the combo box on arrival, which shows whether the selection had already
        // changed when the parent was told.
        int selection;
    };

    CListDlg()
        : CDialog(IDD_TEST)
    {}

    std::vector<Command> m_commands;
    int m_selChanges = 0;
    CComboBox m_combo;

    // The notification codes alone, in order of arrival, for tests that check sequence and number.
    std::vector<UINT> Codes() const
    {
        std::vector<UINT> codes;
        for (const Command& c : m_commands)
            codes.push_back(c.code);
        return codes;
    }

protected:
    // Attaches m_combo to the control during the dialog's first data exchange, so it is usable
    // once Create has returned.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_COMBO1, m_combo); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // OK and Cancel are left out so that Enter and Esc reaching the dialog do not count as
        // combo notifications. The base class must still get each message, or the message map
        // would not call OnSelchangeCombo.
        if (message == WM_COMMAND && LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL)
            m_commands.push_back(
                Command{LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam), m_combo.GetCurSel()});
        return CDialog::WindowProc(message, wParam, lParam);
    }

    afx_msg void OnSelchangeCombo() { ++m_selChanges; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CListDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_COMBO1, OnSelchangeCombo)
END_MESSAGE_MAP()

class ComboTest : public DialogTest
{
protected:
    void SetUp() override
    {
        // Must come first: it registers the module that holds the template Create needs.
        DialogTest::SetUp();
        ASSERT_TRUE(m_dlg.Create(IDD_TEST));
        m_dlg.ShowWindow(SW_SHOW);
        PumpEvents();
        // Items get indexes 0 to 3. Filling and selecting from code must leave the log empty,
        // since tests count commands from here.
        for (const char* s : {"(None)", "Chainsaw", "Sunglasses", "Cowboy Hat"})
            m_dlg.m_combo.AddString(s);
        m_dlg.m_combo.SetCurSel(0);
    }

    // Null when the window's widget is not a QComboBox.
    QComboBox* Qt() { return qobject_cast<QComboBox*>(Peer(m_dlg.m_combo.m_hWnd)); }

    // Clicks item `index` of the dropped list.
    void ClickListItem(int index)
    {
        // The list has to be down already. Item rectangles are relative to the view's viewport, so
        // the centre is mapped from there to the screen coordinates that InjectMouse takes.
        QAbstractItemView* view = Qt()->view();
        const QRect r = view->visualRect(view->model()->index(index, 0));
        const QPoint g = view->viewport()->mapToGlobal(r.center());
        const POINT pt{g.x(), g.y()};
        // The pointer moves onto the item before the press, as a real mouse would.
        quillane::wnd::InjectMouse(WM_MOUSEMOVE, pt);
        quillane::wnd::InjectMouse(WM_LBUTTONDOWN, pt);
        quillane::wnd::InjectMouse(WM_LBUTTONUP, pt);
    }

    // Each test gets a new fixture, so the log and the counter start empty.
    CListDlg m_dlg;
};

// Reads the list back through the wrapper in index order, so a comparison checks both the texts
// and their order.
std::vector<std::string> Items(const CComboBox& combo)
{
    std::vector<std::string> items;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString s;
        combo.GetLBText(i, s);
        items.emplace_back(static_cast<LPCTSTR>(s));
    }
    return items;
}

} // namespace

TEST_F(DialogTest, ComboBoxListMessages)
{
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    const HWND h = ::GetDlgItem(dlg.m_hWnd, IDC_COMBO1);
    // Messages go straight to the window handle, with no CComboBox between, so this tests the
    // control itself.
    auto send = [h](UINT msg, WPARAM w = 0, LPARAM l = 0) { return ::SendMessage(h, msg, w, l); };
    auto text = [](const char* s) { return reinterpret_cast<LPARAM>(s); };

    EXPECT_EQ(send(CB_GETCOUNT), 0);
    EXPECT_EQ(send(CB_GETCURSEL), CB_ERR);
    EXPECT_EQ(send(CB_ADDSTRING, 0, text("Grid")), 0);
    // Adding to an empty list selects nothing.
    EXPECT_EQ(send(CB_GETCURSEL), CB_ERR);
    EXPECT_EQ(send(CB_ADDSTRING, 0, text("Ellipse")), 1);
    EXPECT_EQ(send(CB_INSERTSTRING, 0, text("(None)")), 0);
    // Index -1 appends. The list is now (None), Grid, Ellipse, Cone; index 9 lies beyond its end,
    // so the next insert is refused and the count stays 4.
    EXPECT_EQ(send(CB_INSERTSTRING, static_cast<WPARAM>(-1), text("Cone")), 3);
    EXPECT_EQ(send(CB_INSERTSTRING, 9, text("far")), CB_ERR);
    EXPECT_EQ(send(CB_GETCOUNT), 4);

    char buffer[32] = {};
    // Lengths leave out the terminating zero: "Ellipse" is 7.
    EXPECT_EQ(send(CB_GETLBTEXTLEN, 2), 7);
    EXPECT_EQ(send(CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(buffer)), 7);
    EXPECT_STREQ(buffer, "Ellipse");
    // With four items, 4 is the first index past the end.
    EXPECT_EQ(send(CB_GETLBTEXTLEN, 4), CB_ERR);
    EXPECT_EQ(send(CB_GETLBTEXT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(buffer)), CB_ERR);

    // Selection: an index in the list, or none.
    EXPECT_EQ(send(CB_SETCURSEL, 2), 2);
    EXPECT_EQ(send(CB_GETCURSEL), 2);
    EXPECT_EQ(quillane::wnd::GetWindowTextUtf8(h), "Ellipse");
    // An index out of range does more than fail: it also clears the selection that was there.
    EXPECT_EQ(send(CB_SETCURSEL, 4), CB_ERR);
    EXPECT_EQ(send(CB_GETCURSEL), CB_ERR);
    EXPECT_EQ(send(CB_SETCURSEL, 1), 1);
    // Clearing on purpose with -1 returns CB_ERR too, so that result alone does not mean failure.
    EXPECT_EQ(send(CB_SETCURSEL, static_cast<WPARAM>(-1)), CB_ERR);
    EXPECT_EQ(send(CB_GETCURSEL), CB_ERR);

    // Searches ignore case, start after the given item and wrap round.
    EXPECT_EQ(send(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), text("ellipse")), 2);
    EXPECT_EQ(send(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), text("Ell")), CB_ERR);
    EXPECT_EQ(send(CB_FINDSTRING, static_cast<WPARAM>(-1), text("ell")), 2);
    // Starts after item 3, wraps to 0 and finds Grid at 1.
    EXPECT_EQ(send(CB_FINDSTRINGEXACT, 3, text("grid")), 1);
    // The start item is itself looked at last, after a full turn, so Grid is found again.
    EXPECT_EQ(send(CB_FINDSTRINGEXACT, 1, text("grid")), 1);
    EXPECT_EQ(send(CB_FINDSTRINGEXACT, 0, text("Triangle")), CB_ERR);
    // A prefix is enough: "co" finds Cone at 3 and selects it.
    EXPECT_EQ(send(CB_SELECTSTRING, static_cast<WPARAM>(-1), text("co")), 3);
    EXPECT_EQ(send(CB_GETCURSEL), 3);

    // Deleting: the selection follows its item, and goes with it.
    EXPECT_EQ(send(CB_DELETESTRING, 0), 3);
    EXPECT_EQ(send(CB_GETCURSEL), 2);
    EXPECT_EQ(send(CB_DELETESTRING, 2), 2);
    EXPECT_EQ(send(CB_GETCURSEL), CB_ERR);
    EXPECT_EQ(send(CB_DELETESTRING, 5), CB_ERR);

    // Item data.
    EXPECT_EQ(send(CB_SETITEMDATA, 1, 0x1234), CB_OKAY);
    EXPECT_EQ(send(CB_GETITEMDATA, 1), 0x1234);
    EXPECT_EQ(send(CB_GETITEMDATA, 7), CB_ERR);

    EXPECT_EQ(send(CB_RESETCONTENT), CB_OKAY);
    EXPECT_EQ(send(CB_GETCOUNT), 0);
    EXPECT_EQ(send(CB_GETCURSEL), CB_ERR);
    EXPECT_EQ(quillane::wnd::GetWindowTextUtf8(h), "");
}

TEST_F(DialogTest, CComboBoxWrapsTheMessagesAndSortedListsKeepOrder)
{
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    CComboBox plain;
    CComboBox sorted;
    ASSERT_TRUE(plain.SubclassDlgItem(IDC_COMBO1, &dlg));
    // The template gives this second combo box CBS_SORT; the first has no such style.
    ASSERT_TRUE(sorted.SubclassDlgItem(IDC_COMBO2, &dlg));

    for (const char* s : {"Valley of Fire", "hurricane Aftermath", "(None)", "Valley"}) {
        plain.AddString(s);
        sorted.AddString(s);
    }
    EXPECT_EQ(Items(plain), (std::vector<std::string>{"Valley of Fire", "hurricane Aftermath", "(None)", "Valley"}));
    // Case is ignored: by character code the small h would come after V. A text that is the
    // beginning of another, as Valley is of Valley of Fire, comes first.
    EXPECT_EQ(Items(sorted), (std::vector<std::string>{"(None)", "hurricane Aftermath", "Valley", "Valley of Fire"}));
    // Grid belongs between (None) and hurricane Aftermath, and AddString returns the place it
    // took, not the end.
    EXPECT_EQ(sorted.AddString("Grid"), 1);

    EXPECT_EQ(plain.InsertString(1, "Two"), 1);
    EXPECT_EQ(plain.GetCount(), 5);
    EXPECT_EQ(plain.SetCurSel(1), 1);
    EXPECT_EQ(plain.GetCurSel(), 1);
    // An exact search passes over Valley of Fire at 0 and finds Valley, moved to 4 by the
    // insertion; the prefix search below stops at 0.
    EXPECT_EQ(plain.FindStringExact(-1, "VALLEY"), 4);
    EXPECT_EQ(plain.FindString(-1, "val"), 0);
    EXPECT_EQ(plain.GetLBTextLen(0), 14);
    CString s;
    plain.GetLBText(9, s);
    EXPECT_TRUE(s.IsEmpty());
    // Item 1 is the selected one, so the selection goes with it and four items remain.
    EXPECT_EQ(plain.DeleteString(1), 4);
    EXPECT_EQ(plain.GetCurSel(), CB_ERR);
    EXPECT_EQ(plain.SetItemData(0, 99), CB_OKAY);
    EXPECT_EQ(plain.GetItemData(0), 99u);
    plain.ResetContent();
    EXPECT_EQ(plain.GetCount(), 0);
}

TEST_F(DialogTest, ClosedComboTakesItsNaturalHeightAndDropsToTheTemplates)
{
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    const HWND h = ::GetDlgItem(dlg.m_hWnd, IDC_COMBO1);
    RECT closed{};
    ::GetWindowRect(h, &closed);
    // The template's height of 90 units is not the closed height; that comes from the widget's
    // size hint.
    EXPECT_EQ(closed.bottom - closed.top, Peer(h)->sizeHint().height());
    RECT dropped{};
    ASSERT_EQ(::SendMessage(h, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped)), CB_OKAY);
    // The width and height the template gives IDC_COMBO1, in dialog units; MapDialogRect turns
    // them into pixels for this dialog.
    RECT size{0, 0, 113, 90}; // the size converts on its own
    ::MapDialogRect(dlg.m_hWnd, &size);
    // The dropped rectangle starts at the closed box's top, so its height covers the box and the
    // list together.
    EXPECT_EQ(dropped.top, closed.top);
    EXPECT_EQ(dropped.bottom - dropped.top, size.bottom);
}

TEST_F(ComboTest, TheProgramsChangesSendNoNotifications)
{
    m_dlg.m_combo.SetCurSel(2);
    m_dlg.m_combo.AddString("Show All");
    m_dlg.m_combo.InsertString(0, "First");
    // The list is First, (None), Chainsaw, Sunglasses, Cowboy Hat, Show All. Sunglasses moved from
    // 2 to 3 with the insertion, so this deletes the selected item.
    m_dlg.m_combo.DeleteString(3);
    m_dlg.m_combo.SelectString(-1, "Cow");
    m_dlg.m_combo.ResetContent();
    // Gives any notification that was posted, not sent, the chance to arrive before the log is
    // checked.
    PumpEvents();
    EXPECT_TRUE(m_dlg.m_commands.empty());
}

TEST_F(ComboTest, TheUsersKeyboardChoiceNotifiesTheParent)
{
    ::SetFocus(m_dlg.m_combo.m_hWnd);
    Key(VK_DOWN);
    // Exactly one: neither taking the focus nor the key may log anything besides the change from
    // item 0 to 1.
    ASSERT_EQ(m_dlg.m_commands.size(), 1u);
    const CListDlg::Command& c = m_dlg.m_commands[0];
    EXPECT_EQ(c.id, IDC_COMBO1);
    EXPECT_EQ(c.code, CBN_SELCHANGE);
    EXPECT_EQ(c.from, m_dlg.m_combo.m_hWnd);
    EXPECT_EQ(c.selection, 1); // the new selection is there when the parent hears of it
    EXPECT_EQ(m_dlg.m_selChanges, 1);

    // No change at the end of the list: no notification.
    Key(VK_END);
    // End went from item 1 to 3, the second change; Down has nowhere to go from there, so the
    // count stays at 2.
    Key(VK_DOWN);
    EXPECT_EQ(m_dlg.m_selChanges, 2);
    EXPECT_EQ(m_dlg.m_combo.GetCurSel(), 3);
}

TEST_F(ComboTest, TheUsersMouseChoiceDropsTheListChangesAndClosesIt)
{
    ClickCentre(m_dlg.m_combo.m_hWnd);
    EXPECT_TRUE(m_dlg.m_combo.GetDroppedState());
    ClickListItem(2);
    EXPECT_FALSE(m_dlg.m_combo.GetDroppedState());
    EXPECT_EQ(m_dlg.m_combo.GetCurSel(), 2);
    const std::vector<UINT> codes = m_dlg.Codes();
    ASSERT_FALSE(codes.empty());
    // The list opens before anything can be chosen, so this code must lead; the order of the other
    // two is not fixed here.
    EXPECT_EQ(codes.front(), CBN_DROPDOWN);
    // The move, press and release on the item must add up to a single change.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_SELCHANGE), 1);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_CLOSEUP), 1);
    EXPECT_EQ(m_dlg.m_selChanges, 1);
}

TEST_F(ComboTest, EnterAndEscWithTheListDownAreTheLists)
{
    // Esc closes the list, not the dialog.
    ::SetFocus(m_dlg.m_combo.m_hWnd);
    m_dlg.m_combo.ShowDropDown(TRUE);
    PumpEvents();
    ASSERT_TRUE(m_dlg.m_combo.GetDroppedState());
    Key(VK_ESCAPE);
    EXPECT_FALSE(m_dlg.m_combo.GetDroppedState());
    EXPECT_TRUE(m_dlg.IsWindowVisible());
    EXPECT_EQ(m_dlg.m_selChanges, 0);

    // Enter takes the item under the keyboard and leaves the dialog open.
    m_dlg.m_combo.ShowDropDown(TRUE);
    PumpEvents();
    // Moves from item 0 to 1 in the open list; Enter then closes it with that choice, for one
    // notification in all.
    Key(VK_DOWN);
    Key(VK_RETURN);
    EXPECT_FALSE(m_dlg.m_combo.GetDroppedState());
    EXPECT_TRUE(m_dlg.IsWindowVisible());
    EXPECT_EQ(m_dlg.m_combo.GetCurSel(), 1);
    EXPECT_EQ(m_dlg.m_selChanges, 1);

    // With the list closed, Esc is the dialog's again.
    Key(VK_ESCAPE);
    // Cancelling a modeless dialog hides it and does not destroy its window, so visibility is what
    // to check.
    EXPECT_FALSE(m_dlg.IsWindowVisible());
}
