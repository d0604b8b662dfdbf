// Menus: the menu calls and CMenu, pop-up menus, and the system menu of
// windows and dialogs: its commands, the items a program appends, how the
// user opens it (Alt+Space, a right click on the dialog) and what choosing
// an item does.

#include <QAction>
#include <QMenu>
#include <QObject>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "DialogFixture.h"

using namespace dlgtest;
using quillane::wnd::PumpEvents;

namespace {

// The low four bits are zero because system commands are compared after masking with 0xFFF0. An id
// such as 0x0011 would never match in OnSysCommand.
constexpr UINT IDM_ABOUT = 0x0010;

struct ShownItem
{
    std::string text; // "-" for a separator
    bool enabled;
    // Lets whole vectors of items be compared in one check.
    bool operator==(const ShownItem&) const = default;
};

// Googletest prints mismatched items with this. It sits in the same namespace as the type so that
// argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& os, const ShownItem& i)
{
    return os << '"' << i.text << '"' << (i.enabled ? "" : " (greyed)");
}

// What the menu on the screen shows.
std::vector<ShownItem> ShownItems(const QMenu* menu)
{
    std::vector<ShownItem> items;
    // Texts are taken as Qt holds them, with the & of the mnemonic and any tab and shortcut, so
    // expected texts must include both.
    for (const QAction* a : menu->actions())
        items.push_back(a->isSeparator() ? ShownItem{"-", true} : ShownItem{a->text().toStdString(), a->isEnabled()});
    return items;
}

// Acts on each pop-up menu that shows while it lives: records what the menu
// shows and clicks the item with the given text (none: Esc).
class PopupUser : public QObject
{
public:
    explicit PopupUser(std::string choose)
        : m_choose(std::move(choose))
    {
        // A filter on the application sees events for every object in its thread. That is needed
        // because the menus are made inside calls that block until the menu closes, so a test
        // never gets hold of one beforehand.
        qApp->installEventFilter(this);
    }
    ~PopupUser() override { qApp->removeEventFilter(this); }

    int m_shown = 0;
    // Items and position are those of the latest menu, while the count adds up over the object's
    // lifetime.
    std::vector<ShownItem> m_items;
    QPoint m_where;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* menu = qobject_cast<QMenu*>(o);
        if (menu && e->type() == QEvent::Show) {
            // Once the menu is up and waiting for the user.
            QTimer::singleShot(0, this, [this, menu]() { Use(menu); });
        }
        // The event is only watched and continues to the menu.
        return false;
    }

private:
    void Use(QMenu* menu)
    {
        // Between the event and the timer the menu may have closed or another may have opened on
        // top. Only the pointer is compared, so a menu that is gone is not touched.
        if (QApplication::activePopupWidget() != menu)
            return;
        ++m_shown;
        m_items = ShownItems(menu);
        m_where = menu->pos();
        for (QAction* a : menu->actions()) {
            if (!m_choose.empty() && a->text().toStdString() == m_choose) {
                // A real click at the middle of the item, so hit testing and the greyed state take
                // part as they would for a user.
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                if (menu->isVisible()) // a greyed item keeps the menu up
                    QTest::keyClick(menu, Qt::Key_Escape);
                // The menu has been dealt with, so the Esc below must not be sent as well.
                return;
            }
        }
        // Reached for an empty choice and also when no item has the text. A misspelt choice
        // therefore dismisses the menu and fails a check later, where leaving it open would block
        // the test.
        QTest::keyClick(menu, Qt::Key_Escape);
    }

    std::string m_choose;
};

// A dialog that appends an About item to its system menu, logs its system
// commands (handling the About one itself) and draws an icon while
// minimised, as the program's main dialog does.
class CSysDlg : public CDialog
{
public:
    CSysDlg()
        : CDialog(IDD_TEST)
    {}

    // Ids are logged as they arrive, low bits included, and before any handling, so commands
    // passed on to the base class appear too.
    std::vector<std::pair<UINT, LPARAM>> m_sysCommands;
    // The wParam and lParam of each WM_INITMENUPOPUP: the menu, and the position with the system
    // menu flag.
    std::vector<std::pair<WPARAM, LPARAM>> m_initMenus;
    int m_iconicPaints = 0;

protected:
    BOOL OnInitDialog() override
    {
        // The base class goes first, so the dialog is initialised before its menu is changed.
        CDialog::OnInitDialog();
        // GetSystemMenu gives null for a window without WS_SYSMENU, and then nothing is appended.
        if (CMenu* menu = GetSystemMenu(FALSE)) {
            menu->AppendMenu(MF_SEPARATOR);
            menu->AppendMenu(MF_STRING, IDM_ABOUT, "&About Tests...");
        }
        return TRUE;
    }

    afx_msg void OnSysCommand(UINT nID, LPARAM lParam)
    {
        m_sysCommands.emplace_back(nID, lParam);
        // The system may use the low four bits of the id, so they are masked before comparing.
        // About ends here; everything else, such as close, move and restore, needs the base class
        // to take effect.
        if ((nID & 0xFFF0) != IDM_ABOUT)
            CDialog::OnSysCommand(nID, lParam);
    }

    afx_msg void OnPaint()
    {
        // Only the minimised state is drawn here, so the counter below stays still while the
        // dialog has its normal size.
        if (!IsIconic()) {
            CDialog::OnPaint();
            return;
        }
        ++m_iconicPaints;
        CPaintDC dc(this);
        CRect rect;
        GetClientRect(&rect);
        // The added 1 rounds an odd remainder up: with 33 pixels for a 32 pixel icon the result is
        // 1, not 0.
        const int x = (rect.Width() - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
        const int y = (rect.Height() - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
        ::DrawIcon(dc.m_hDC, x, y, ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_TEST)));
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Only recorded. The message still goes through the base class like any other.
        if (message == WM_INITMENUPOPUP)
            m_initMenus.emplace_back(wParam, lParam);
        return CDialog::WindowProc(message, wParam, lParam);
    }

    DECLARE_MESSAGE_MAP()
};

// Without these entries the two handlers would never be called, as they are not virtual overrides
// reached through WindowProc.
BEGIN_MESSAGE_MAP(CSysDlg, CDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
END_MESSAGE_MAP()

// A plain window that logs the commands it gets.
class CCommandWnd : public CWnd
{
public:
    // Full wParam values. A menu choice has a zero high word, so the entry equals the item's id.
    std::vector<WPARAM> m_commands;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND)
            m_commands.push_back(wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

struct MenuItemSeen
{
    UINT id;
    std::string text;
    bool greyed;
    bool operator==(const MenuItemSeen&) const = default;
};

// Ids are printed in hexadecimal, the form in which the SC_ commands are usually written.
std::ostream& operator<<(std::ostream& os, const MenuItemSeen& i)
{
    return os << "{" << std::hex << i.id << std::dec << " \"" << i.text << "\"" << (i.greyed ? " greyed" : "") << "}";
}

// Reads by position, because separators share the id 0 and could not be told apart by command. A
// destroyed menu has a count of -1, so the result is then empty.
std::vector<MenuItemSeen> ItemsOf(HMENU menu)
{
    std::vector<MenuItemSeen> items;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        // Zeroed for each item, so a separator, which has no text, gives an empty string and not
        // the text of the item before it.
        char text[64] = {};
        ::GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        const UINT state = ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        items.push_back(MenuItemSeen{::GetMenuItemID(menu, i), text, (state & MF_GRAYED) != 0});
    }
    return items;
}

} // namespace

TEST(SystemMenuTest, HoldsTheStandardCommandsThatApplyToTheWindow)
{
    struct Case
    {
        const char* kind;
        DWORD style;
        std::vector<MenuItemSeen> expected;
    };
    // Restore is greyed because the windows compared here are in their normal state.
    const MenuItemSeen restore{SC_RESTORE, "&Restore", true};
    const MenuItemSeen move{SC_MOVE, "&Move", false};
    const MenuItemSeen size{SC_SIZE, "&Size", false};
    const MenuItemSeen minimize{SC_MINIMIZE, "Mi&nimize", false};
    const MenuItemSeen maximize{SC_MAXIMIZE, "Ma&ximize", false};
    const MenuItemSeen separator{0, "", false};
    const MenuItemSeen close{SC_CLOSE, "&Close\tAlt+F4", false};
    // Move and Close come with the system menu itself. Size needs the sizing frame, each box
    // brings its own command, and in these cases Restore appears as soon as there is a box or a
    // sizing frame.
    const std::vector<Case> cases = {
        {"dialog frame", WS_POPUP | WS_CAPTION | WS_SYSMENU, {move, separator, close}},
        {"overlapped window", WS_OVERLAPPEDWINDOW, {restore, move, size, minimize, maximize, separator, close}},
        {"minimise box only",
         WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
         {restore, move, minimize, separator, close}},
        {"sizing frame", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, {restore, move, size, separator, close}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "menu", c.style, CRect(10, 10, 200, 100), nullptr, 0));
        const HMENU menu = ::GetSystemMenu(wnd.m_hWnd, FALSE);
        ASSERT_NE(menu, nullptr);
        // The comparison covers order, ids, texts and greying together.
        EXPECT_EQ(ItemsOf(menu), c.expected);
    }

    // A caption alone is not enough: without WS_SYSMENU both the function and the CWnd method give
    // null.
    CWnd plain;
    ASSERT_TRUE(plain.CreateEx(0, nullptr, "none", WS_POPUP | WS_CAPTION, CRect(10, 10, 200, 100), nullptr, 0));
    EXPECT_EQ(::GetSystemMenu(plain.m_hWnd, FALSE), nullptr);
    EXPECT_EQ(plain.GetSystemMenu(FALSE), nullptr);
    EXPECT_EQ(::GetSystemMenu(nullptr, FALSE), nullptr);
}

TEST(SystemMenuTest, GreysTheCommandsTheWindowsStateRulesOut)
{
    CWnd wnd;
    ASSERT_TRUE(
        wnd.CreateEx(0, nullptr, "states", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(10, 10, 200, 100), nullptr, 0));
    const HMENU menu = ::GetSystemMenu(wnd.m_hWnd, FALSE);
    // Looks up by command, so the helper does not depend on which items the style brings. It keeps
    // the handle, so that handle has to stay valid as the window changes state.
    auto greyed = [menu](UINT id) { return (::GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0; };

    wnd.ShowWindow(SW_MINIMIZE);
    // GetSystemMenu is called again after each change of state, before the greying is read.
    // Getting the same handle back also means the lambda above is still looking at the right menu.
    ASSERT_EQ(::GetSystemMenu(wnd.m_hWnd, FALSE), menu);
    EXPECT_FALSE(greyed(SC_RESTORE));
    EXPECT_FALSE(greyed(SC_MOVE));
    EXPECT_TRUE(greyed(SC_SIZE));
    EXPECT_TRUE(greyed(SC_MINIMIZE));
    EXPECT_FALSE(greyed(SC_MAXIMIZE));

    // Goes straight from minimised to maximised. Minimise becomes available again, while Move is
    // now ruled out along with Size.
    wnd.ShowWindow(SW_SHOWMAXIMIZED);
    ::GetSystemMenu(wnd.m_hWnd, FALSE);
    EXPECT_FALSE(greyed(SC_RESTORE));
    EXPECT_TRUE(greyed(SC_MOVE));
    EXPECT_TRUE(greyed(SC_SIZE));
    EXPECT_FALSE(greyed(SC_MINIMIZE));
    EXPECT_TRUE(greyed(SC_MAXIMIZE));
}

TEST(SystemMenuTest, KeepsAppendedItemsUntilRevertedAndGoesWithItsWindow)
{
    CWnd wnd;
    ASSERT_TRUE(
        wnd.CreateEx(0, nullptr, "append", WS_POPUP | WS_CAPTION | WS_SYSMENU, CRect(10, 10, 200, 100), nullptr, 0));
    CMenu* menu = wnd.GetSystemMenu(FALSE);
    ASSERT_NE(menu, nullptr);
    // Asking again yields the same object, so items appended through one pointer are there for the
    // next caller.
    EXPECT_EQ(wnd.GetSystemMenu(FALSE), menu);
    const HMENU handle = menu->GetSafeHmenu();
    EXPECT_EQ(CMenu::FromHandle(handle), menu);

    ASSERT_TRUE(menu->AppendMenu(MF_SEPARATOR));
    ASSERT_TRUE(menu->AppendMenu(MF_STRING, IDM_ABOUT, "&About QuillaneDemo..."));
    // Move, a separator and Close make three, and the two appended items bring it to five.
    EXPECT_EQ(menu->GetMenuItemCount(), 5u);
    EXPECT_EQ(menu->GetMenuItemID(4), IDM_ABOUT);
    CString text;
    // The length counts the & as a character: 22 for this text.
    EXPECT_EQ(menu->GetMenuString(IDM_ABOUT, text, MF_BYCOMMAND), 22);
    EXPECT_STREQ(text, "&About QuillaneDemo...");
    EXPECT_EQ(wnd.GetSystemMenu(FALSE)->GetMenuItemCount(), 5u);

    // Reverting throws the changes away.
    EXPECT_EQ(wnd.GetSystemMenu(TRUE), nullptr);
    // The old menu is destroyed by the revert, so neither the handle nor the menu pointer from
    // above may be used after it.
    EXPECT_FALSE(::IsMenu(handle));
    CMenu* fresh = wnd.GetSystemMenu(FALSE);
    ASSERT_NE(fresh, nullptr);
    // Back to the three standard items; both appended ones are gone.
    EXPECT_EQ(fresh->GetMenuItemCount(), 3u);

    // The handle is copied out now, because the object belongs to a window about to be destroyed.
    const HMENU last = fresh->GetSafeHmenu();
    wnd.DestroyWindow();
    EXPECT_EQ(::GetSystemMenu(nullptr, FALSE), nullptr); // looking up tidies the menus of gone windows
    EXPECT_FALSE(::IsMenu(last));
}

TEST(MenuTest, ItemsByPositionAndByCommand)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    CMenu sub;
    ASSERT_TRUE(sub.CreatePopupMenu());
    // The submenu gets an item of its own, so the searches by command below have something to find
    // one level down.
    sub.AppendMenu(MF_STRING, 300, "Deep");
    menu.AppendMenu(MF_STRING, 100, "&First");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | MF_GRAYED, 101, "Second");
    const HMENU subHandle = sub.Detach(); // the menu owns it from here
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(subHandle), "More");
    // A handle that names no menu is refused and adds nothing, which is why the count below is
    // four and not five.
    EXPECT_FALSE(menu.AppendMenu(MF_POPUP, 12345, "No such menu"));

    EXPECT_EQ(menu.GetMenuItemCount(), 4u);
    EXPECT_EQ(menu.GetMenuItemID(0), 100u);
    // A separator has id 0. A pop-up item and a position past the end both give -1, as the next
    // two checks show.
    EXPECT_EQ(menu.GetMenuItemID(1), 0u);
    EXPECT_EQ(menu.GetMenuItemID(3), static_cast<UINT>(-1));
    EXPECT_EQ(menu.GetMenuItemID(4), static_cast<UINT>(-1));
    EXPECT_EQ(menu.GetSubMenu(3)->GetSafeHmenu(), subHandle);
    // Only an item that opens a menu has a submenu; an ordinary command gives null.
    EXPECT_EQ(menu.GetSubMenu(0), nullptr);

    // Commands are found in pop-up menus too.
    EXPECT_EQ(menu.GetMenuState(300, MF_BYCOMMAND), 0u);
    // The return value is the state before the change, and 0 means enabled. The next line reads
    // the new state through the submenu's own handle.
    EXPECT_EQ(menu.EnableMenuItem(300, MF_BYCOMMAND | MF_GRAYED), 0u);
    EXPECT_EQ(::GetMenuState(subHandle, 0, MF_BYPOSITION), MF_GRAYED);
    // Item 101 was appended greyed, so that is the state returned as it is enabled.
    EXPECT_EQ(menu.EnableMenuItem(101, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    // -1 marks a command that is in neither the menu nor its pop-ups, which keeps it apart from 0
    // for enabled.
    EXPECT_EQ(menu.EnableMenuItem(999, MF_BYCOMMAND | MF_GRAYED), static_cast<UINT>(-1));
    EXPECT_EQ(menu.CheckMenuItem(100, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(menu.GetMenuState(100, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);

    // Texts: the length without a buffer; what fits, never half a character.
    EXPECT_EQ(menu.GetMenuString(0, nullptr, 0, MF_BYPOSITION), 6);
    // The x is a marker that shows whether the call wrote to the buffer.
    char none[1] = {'x'};
    // With a size of zero the buffer is left alone, yet the full length of the text, 6, is still
    // returned.
    EXPECT_EQ(menu.GetMenuString(0, none, 0, MF_BYPOSITION), 6);
    EXPECT_EQ(none[0], 'x');
    EXPECT_EQ(menu.GetMenuString(4242, none, 1, MF_BYCOMMAND), 0);
    // For an unknown command the result is 0, but a buffer with room is still ended, so the caller
    // can read it as an empty string.
    EXPECT_EQ(none[0], '\0');
    ASSERT_TRUE(menu.ModifyMenu(100, MF_BYCOMMAND | MF_STRING, 100, "Gr\xC3\xBC\xC3\x9F"));
    // Four bytes hold three and the terminator. The text is six bytes in UTF-8, and its third byte
    // is only the first half of a character, so the copy stops after two.
    char small[4] = {};
    EXPECT_EQ(menu.GetMenuString(100, small, sizeof small, MF_BYCOMMAND), 2);
    EXPECT_STREQ(small, "Gr");

    // Inserting before a position (or past the end: appending) and before a command.
    ASSERT_TRUE(menu.InsertMenu(0, MF_BYPOSITION | MF_STRING, 99, "Zero"));
    // Position 77 does not exist, so the item goes to the end, after the pop-up.
    ASSERT_TRUE(menu.InsertMenu(77, MF_BYPOSITION | MF_STRING, 200, "End"));
    ASSERT_TRUE(menu.InsertMenu(101, MF_BYCOMMAND | MF_STRING, 150, "Before second"));
    // Inserting before an unknown command fails and does not fall back to appending.
    EXPECT_FALSE(menu.InsertMenu(4242, MF_BYCOMMAND | MF_STRING, 1, "x"));
    // From left to right: 99 put in front, 100, the separator, 150 placed before 101, the pop-up
    // as -1, and 200 at the end.
    const std::vector<UINT> ids = {99, 100, 0, 150, 101, static_cast<UINT>(-1), 200};
    std::vector<UINT> got;
    for (UINT i = 0; i < menu.GetMenuItemCount(); ++i)
        got.push_back(menu.GetMenuItemID(static_cast<int>(i)));
    EXPECT_EQ(got, ids);

    // RemoveMenu hands a pop-up menu back; DeleteMenu destroys it.
    ASSERT_TRUE(menu.RemoveMenu(5, MF_BYPOSITION));
    EXPECT_TRUE(::IsMenu(subHandle));
    // After being removed the pop-up has no owner. Appending it again gives it back to the menu,
    // so the deletion that follows can take it along.
    ASSERT_TRUE(menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(subHandle), "Again"));
    ASSERT_TRUE(menu.DeleteMenu(menu.GetMenuItemCount() - 1, MF_BYPOSITION));
    EXPECT_FALSE(::IsMenu(subHandle));
    EXPECT_FALSE(menu.DeleteMenu(4242, MF_BYCOMMAND));
}

TEST(MenuTest, DestroyedMenusAreRecognisedAndCMenuOwnsWhatItHolds)
{
    // Declared outside the block so that the handle value can still be tried after its menu is
    // gone.
    HMENU h = nullptr;
    {
        CMenu menu;
        ASSERT_TRUE(menu.CreateMenu());
        h = menu.m_hMenu;
        EXPECT_TRUE(::IsMenu(h));
        EXPECT_FALSE(menu.CreateMenu()); // one menu per object
    }
    EXPECT_FALSE(::IsMenu(h)); // the destructor destroyed it
    // Calls on a handle whose menu is gone fail with their usual error values, so the handle value
    // must not be taken for another menu while it is tested here.
    EXPECT_FALSE(::AppendMenu(h, MF_STRING, 1, "x"));
    EXPECT_EQ(::GetMenuItemCount(h), -1);
    EXPECT_EQ(::GetMenuItemID(h, 0), static_cast<UINT>(-1));
    EXPECT_FALSE(::DestroyMenu(h));
    EXPECT_EQ(CMenu::FromHandle(h), nullptr);
    // A made-up value is treated like a destroyed menu; no object is created for it.
    EXPECT_EQ(CMenu::FromHandle(reinterpret_cast<HMENU>(0x1234)), nullptr);

    // A detached menu lives on; an object destroyed with it lets go.
    HMENU kept = nullptr;
    {
        CMenu menu;
        menu.CreatePopupMenu();
        // After Detach the object holds nothing, so leaving the block does not destroy the menu.
        kept = menu.Detach();
    }
    EXPECT_TRUE(::IsMenu(kept));
    CMenu holder;
    ASSERT_TRUE(holder.Attach(kept));
    CMenu other;
    // A menu belongs to one CMenu at a time. If two held it, both destructors would try to destroy
    // it.
    EXPECT_FALSE(other.Attach(kept));
    EXPECT_EQ(CMenu::FromHandle(kept), &holder);
    ASSERT_TRUE(::DestroyMenu(kept));
    // The handle is cleared in the object as the menu goes, so its destructor has nothing left to
    // destroy.
    EXPECT_EQ(holder.m_hMenu, nullptr);
}

TEST_F(DialogTest, TrackPopupMenuReturnsOrSendsTheChoice)
{
    CCommandWnd wnd;
    ASSERT_TRUE(wndtest::CreateTopLevel(wnd, 100, 100, 200, 150));
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 41, "&Open");
    menu.AppendMenu(MF_STRING | MF_GRAYED, 42, "&Greyed");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 43, "&Last");
    {
        // Each menu gets its own block, so that only one PopupUser is listening when it opens.
        PopupUser user("&Last");
        // TPM_RETURNCMD makes the call return the chosen id, so 43 here is an item and not a plain
        // success value.
        EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN, 120, 130, &wnd), 43);
        EXPECT_EQ(user.m_shown, 1);
        const std::vector<ShownItem> shown = {{"&Open", true}, {"&Greyed", false}, {"-", true}, {"&Last", true}};
        EXPECT_EQ(user.m_items, shown);
        // Left-aligned, the menu's top-left corner is the given point itself.
        EXPECT_EQ(user.m_where, QPoint(120, 130));
    }
    {
        PopupUser user("&Greyed");
        // The click on the greyed item chooses nothing and leaves the menu open, then Esc closes
        // it, so the result is 0 as for a dismissed menu.
        EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 120, 130, &wnd), 0);
    }
    {
        PopupUser user(""); // dismissed
        EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 120, 130, &wnd), 0);
    }
    // Any command posted by mistake would still be in the queue, so it is delivered before the log
    // is checked.
    PumpEvents();
    EXPECT_TRUE(wnd.m_commands.empty());
    {
        // Without TPM_RETURNCMD the window gets the command.
        PopupUser user("&Open");
        // Now the return value only says that the call worked. The id travels in WM_COMMAND, which
        // is looked for after a pump.
        EXPECT_TRUE(menu.TrackPopupMenu(TPM_RIGHTALIGN, 120, 130, &wnd));
        PumpEvents();
        EXPECT_EQ(wnd.m_commands, std::vector<WPARAM>{41});
        EXPECT_LT(user.m_where.x(), 120); // right-aligned at the point
    }
}

TEST_F(DialogTest, AltSpaceOpensTheDialogsSystemMenuAndTheChoiceIsASystemCommand)
{
    CSysDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    dlg.ShowWindow(SW_SHOW);
    PumpEvents();
    {
        // Must exist before the key is pressed, because the menu opens and closes while AltKey
        // runs.
        PopupUser user("&About Tests...");
        AltKey(Qt::Key_Space);
        ASSERT_EQ(user.m_shown, 1);
        const std::vector<ShownItem> shown = {
            {"&Move", true}, {"-", true}, {"&Close\tAlt+F4", true}, {"-", true}, {"&About Tests...", true}};
        // The three standard items of a dialog frame come first, then the separator and item added
        // in OnInitDialog.
        EXPECT_EQ(user.m_items, shown);
        CRect rc;
        dlg.GetWindowRect(&rc);
        // Opened from the keyboard, the menu appears at the top-left corner of the window, not at
        // the pointer.
        EXPECT_EQ(user.m_where, QPoint(rc.left, rc.top));
    }
    // Alt+Space is SC_KEYMENU; the item chosen from the keyboard carries no point.
    ASSERT_EQ(dlg.m_sysCommands.size(), 2u);
    // The low bits are masked off before the comparison, just as the dialog does for its own
    // command.
    EXPECT_EQ(dlg.m_sysCommands[0].first & 0xFFF0, SC_KEYMENU);
    EXPECT_EQ(dlg.m_sysCommands[1], (std::pair<UINT, LPARAM>(IDM_ABOUT, 0)));
    // The window heard that its system menu was about to show.
    ASSERT_FALSE(dlg.m_initMenus.empty());
    EXPECT_EQ(reinterpret_cast<HMENU>(dlg.m_initMenus.back().first), dlg.GetSystemMenu(FALSE)->GetSafeHmenu());
    // A high word of 1 marks the menu as the window's system menu and not an ordinary pop-up.
    EXPECT_EQ(HIWORD(dlg.m_initMenus.back().second), 1);
    // Choosing About must not close the dialog: its handler only logs the command.
    EXPECT_TRUE(dlg.IsWindowVisible());
}

TEST_F(DialogTest, ARightClickOnTheDialogItselfOpensTheSystemMenu)
{
    CSysDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    dlg.ShowWindow(SW_SHOW);
    PumpEvents();
    // On the dialog's background (between the two group boxes).
    const POINT pt = wndtest::ScreenPoint(dlg.m_hWnd, 2, 2);
    {
        PopupUser user("&About Tests...");
        Click(dlg.m_hWnd, 2, 2, WM_RBUTTONDOWN, WM_RBUTTONUP);
        EXPECT_EQ(user.m_shown, 1);
        EXPECT_EQ(user.m_where, QPoint(pt.x, pt.y));
    }
    // One command only, since a menu opened with the mouse involves no SC_KEYMENU.
    ASSERT_EQ(dlg.m_sysCommands.size(), 1u);
    // Chosen after a mouse opening, the command carries the screen position of the right click in
    // lParam, where the keyboard route gives 0.
    EXPECT_EQ(dlg.m_sysCommands[0], (std::pair<UINT, LPARAM>(IDM_ABOUT, MAKELPARAM(pt.x, pt.y))));

    // Not on a control.
    for (int id : {IDC_COMBO1, IDOK, IDC_FRAME}) {
        SCOPED_TRACE(id);
        // No menu is expected, but if one did open this would dismiss it, and the test would fail
        // where it could otherwise hang.
        PopupUser user("");
        const HWND ctl = ::GetDlgItem(dlg.m_hWnd, id);
        CRect rc;
        ::GetClientRect(ctl, &rc);
        Click(ctl, rc.Width() / 2, rc.Height() / 2, WM_RBUTTONDOWN, WM_RBUTTONUP);
        EXPECT_EQ(user.m_shown, 0);
    }
    PumpEvents();
}

TEST_F(DialogTest, CloseFromTheSystemMenuEndsAModalDialogWithCancel)
{
    CSysDlg dlg;
    // Context for the timer: if the test ended before the timer fired, destroying this object
    // would cancel it.
    QObject guard;
    // Lives outside the lambda because the menu's result is read after DoModal has returned.
    std::unique_ptr<PopupUser> user;
    // DoModal does not return until the dialog ends, so the user's part is queued beforehand and
    // runs in the dialog's own loop.
    QTimer::singleShot(0, &guard, [&user]() {
        // Lets the dialog finish showing itself before the key is sent to it.
        PumpEvents();
        user = std::make_unique<PopupUser>("&Close\tAlt+F4");
        AltKey(Qt::Key_Space);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Null would mean the timer never ran and the dialog ended for some other reason.
    ASSERT_TRUE(user);
    EXPECT_EQ(user->m_shown, 1);
    ASSERT_FALSE(dlg.m_sysCommands.empty());
    // The last command is the close itself. It came from the keyboard, so its lParam is 0.
    EXPECT_EQ(dlg.m_sysCommands.back(), (std::pair<UINT, LPARAM>(SC_CLOSE, 0)));
}

TEST_F(DialogTest, MinimisedTheDialogPaintsItsIconAndRestoresFromASystemCommand)
{
    CSysDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    dlg.ShowWindow(SW_SHOW);
    PumpEvents();
    // Sent directly, so it passes the dialog's OnSysCommand and on to the base class, which does
    // the minimising.
    dlg.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(dlg.IsIconic());
    dlg.Invalidate();
    // UpdateWindow paints at once instead of waiting for the queue, so the counter can be checked
    // on the next line.
    dlg.UpdateWindow();
    EXPECT_EQ(dlg.m_iconicPaints, 1);
    CRect rc;
    dlg.GetClientRect(&rc);
    // The icon is drawn centred, so the middle pixel of the client area falls inside it.
    EXPECT_EQ(wndtest::BitmapPixel(quillane::wnd::GetWindowSurface(dlg.m_hWnd), rc.Width() / 2, rc.Height() / 2),
              kIconColor);

    dlg.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(dlg.IsIconic());
    dlg.Invalidate();
    dlg.UpdateWindow();
    // Still 1: the restored dialog was painted by the base class.
    EXPECT_EQ(dlg.m_iconicPaints, 1);
}

TEST_F(DialogTest, ShiftF10AndTheMenuKeyOpenTheSystemMenuWhereverTheFocusIs)
{
    struct Case
    {
        const char* name;
        std::function<void()> press;
    };
    const Case cases[] = {
        {"Shift+F10",
         [] {
             // Shift is held as a key of its own and also passed as the modifier of F10. It is let
             // go afterwards, or the next case would start with it down.
             quillane::wnd::InjectKey(VK_SHIFT, true);
             Key(VK_F10, MK_SHIFT);
             quillane::wnd::InjectKey(VK_SHIFT, false);
         }},
        {"the context-menu key", [] { Key(VK_APPS); }},
    };
    for (const Case& c : cases) {
        // Two ways of pressing and two focus positions make four runs, each with a fresh dialog so
        // that logs and menus start clean.
        for (int focus : {IDC_COMBO1, IDOK}) {
            SCOPED_TRACE(std::string(c.name) + " with the focus on " + std::to_string(focus));
            CSysDlg dlg;
            ASSERT_TRUE(dlg.Create(IDD_TEST));
            dlg.ShowWindow(SW_SHOW);
            // The dialog has to be the active window before the focus is set, as the keys go to
            // the focus window.
            Peer(dlg.m_hWnd)->activateWindow();
            PumpEvents();
            ::SetFocus(::GetDlgItem(dlg.m_hWnd, focus));
            {
                PopupUser user("&About Tests...");
                c.press();
                ASSERT_EQ(user.m_shown, 1);
                CRect rc;
                dlg.GetWindowRect(&rc);
                EXPECT_EQ(user.m_where, QPoint(rc.left, rc.top));
            }
            // A single entry: these keys open the menu without a logged SC_KEYMENU, unlike
            // Alt+Space.
            ASSERT_EQ(dlg.m_sysCommands.size(), 1u);
            EXPECT_EQ(dlg.m_sysCommands[0], (std::pair<UINT, LPARAM>(IDM_ABOUT, 0)));
            // Removed before the next round, so the old dialog cannot take its keys.
            dlg.DestroyWindow();
            PumpEvents();
        }
    }
}

TEST_F(DialogTest, MoveFromTheSystemMenuMovesTheWindowWithTheKeyboard)
{
    CSysDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    dlg.ShowWindow(SW_SHOW);
    PumpEvents();
    Peer(dlg.m_hWnd)->activateWindow();
    PumpEvents();
    CRect start;
    dlg.GetWindowRect(&start);
    // A failed ASSERT in here leaves only the lambda, so the test goes on and the checks that
    // follow fail as well.
    auto chooseMove = [&dlg] {
        {
            PopupUser user("&Move");
            AltKey(Qt::Key_Space);
            ASSERT_EQ(user.m_shown, 1);
        }
        // The desktop gives the dialog back the keyboard as the menu closes.
        Peer(dlg.m_hWnd)->activateWindow();
        PumpEvents();
    };
    // Reads the window's place afresh at each call, as a pair that can be compared with the
    // expected one.
    auto placeNow = [&dlg] {
        CRect rc;
        dlg.GetWindowRect(&rc);
        return std::make_pair(rc.left, rc.top);
    };

    // Arrows move the window, Enter keeps the place and reaches no window.
    chooseMove();
    // Choosing Move returns at once and leaves the move running; later keys and clicks steer or
    // end it.
    EXPECT_TRUE(quillane::wnd::detail::KeyboardMoveRunning());
    // Two steps right and one left leave one step right, and three go down. At 8 pixels a step
    // that is 8 across and 24 down.
    for (UINT vk : {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_LEFT, VK_DOWN, VK_DOWN})
        Key(vk);
    auto moved = std::make_pair(start.left + 8, start.top + 24);
    EXPECT_EQ(placeNow(), moved);
    Key(VK_RETURN);
    EXPECT_FALSE(quillane::wnd::detail::KeyboardMoveRunning());
    EXPECT_EQ(placeNow(), moved);
    EXPECT_TRUE(dlg.IsWindowVisible()) << "Enter ended the move, not the dialog";

    // Esc puts the window back where the move began and reaches no window.
    chooseMove();
    Key(VK_UP);
    Key(VK_LEFT);
    // Shows that the two arrows did move the window, so the return to the old place below is the
    // work of Esc.
    EXPECT_NE(placeNow(), moved);
    Key(VK_ESCAPE);
    EXPECT_FALSE(quillane::wnd::detail::KeyboardMoveRunning());
    // Esc goes back to where this second move began, which is the place the first one kept, not
    // the dialog's original position.
    EXPECT_EQ(placeNow(), moved);
    EXPECT_TRUE(dlg.IsWindowVisible()) << "Esc ended the move, not the dialog";

    // A click ends a move where the window is.
    chooseMove();
    Key(VK_DOWN);
    // One step down is 8 pixels. The expected place moves along because a click, like Enter, keeps
    // what was reached.
    moved.second += 8;
    ClickCentre(dlg.m_hWnd);
    EXPECT_FALSE(quillane::wnd::detail::KeyboardMoveRunning());
    EXPECT_EQ(placeNow(), moved);

    // After the move the keys are the dialog's again: Esc is Cancel.
    Key(VK_ESCAPE);
    EXPECT_FALSE(dlg.IsWindowVisible());
    ASSERT_GE(dlg.m_sysCommands.size(), 2u);
    // Entry 0 is the SC_KEYMENU of the first Alt+Space, so the first choice of Move is entry 1,
    // with no point as it came from the keyboard.
    EXPECT_EQ(dlg.m_sysCommands[1], (std::pair<UINT, LPARAM>(SC_MOVE, 0)));
}
