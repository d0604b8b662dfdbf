// Menus: the menu table, pop-up menus shown by a QMenu, the system menu of
// windows, and CMenu.

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "dlginternal.h"
#include "handletable.h"

namespace quillane::wnd::detail {

namespace {

// Keeps menus as plain data and builds a Qt menu from them just for the time one is on screen. The
// API functions turn a handle into its entry in one process-wide table, find the item by position
// or command ID, and read or change its flags and text. To show a menu, RunMenu tells the window
// first, copies the tree into a QMenu, waits for the choice and returns the command ID, which the
// caller returns or sends on as a message. System menus live in the same table, with a second map
// from window to menu. CMenu wraps a handle, and table and object point at each other, so
// destroying a menu must clear both sides.
struct MenuItem
{
    UINT flags = 0;   // MF_* (MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_DISABLED, MF_CHECKED...)
    UINT_PTR id = 0;  // command ID; the pop-up menu's handle for MF_POPUP
    std::string text; // UTF-8
};

// The table owns each Menu, so a pointer to one is good only until DestroyMenuTree removes it. The
// attached object belongs to the program and is merely pointed at, while temp belongs to the menu
// and dies with it, so callers must not keep or delete what FromHandle gives them.
struct Menu
{
    std::vector<MenuItem> items;
    CMenu* object = nullptr;     // the CMenu attached to it
    std::unique_ptr<CMenu> temp; // FromHandle's object when none is attached
};

// A system menu is listed twice: in menus, which owns it, and in systemMenus under its window.
// DestroyMenuTree removes both entries.
struct MenuTable
{
    quillane::gdi::detail::HandleTable<Menu, HMENU> menus;
    std::map<HWND, HMENU> systemMenus;
};

// The table is created on first use and never deleted, so a CMenu with static lifetime can still
// destroy its menu while the program exits.
MenuTable& T()
{
    static auto* table = new MenuTable;
    return *table;
}

Menu* FindMenu(HMENU h)
{
    return T().menus.Find(h);
}

HMENU NewMenu()
{
    return T().menus.Add(std::make_unique<Menu>());
}

// For a pop-up item the id field holds a menu handle instead of a command. The handle may name a
// menu that has since been destroyed, so callers look it up again before using it.
HMENU SubMenuOf(const MenuItem& item)
{
    return (item.flags & MF_POPUP) ? reinterpret_cast<HMENU>(item.id) : nullptr;
}

// The position of an item named by command ID (searching pop-up menus too,
// which gives the menu that holds it) or by position.
struct ItemRef
{
    Menu* menu = nullptr;
    std::size_t index = 0;
};

// Finds an item for the functions that take a position or a command ID. The result points into the
// menu's vector and holds until items are added or removed there. An empty menu pointer means not
// found.
ItemRef FindItem(HMENU hMenu, UINT uItem, UINT flags, int depth = 0)
{
    Menu* m = FindMenu(hMenu);
    // The depth limit ends the search when menus contain each other in a circle.
    if (!m || depth > 16)
        return {};
    if (flags & MF_BYPOSITION) {
        if (uItem >= m->items.size())
            return {};
        return ItemRef{m, uItem};
    }
    // The menu's own items are tried before any pop-up, so a top-level item with ID 101 wins over
    // one with the same ID in a pop-up that stands before it. Pop-up items are passed over because
    // their id is a handle, and separators because their id is 0. Both can therefore be reached by
    // position only.
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem& item = m->items[i];
        if (!(item.flags & (MF_POPUP | MF_SEPARATOR)) && item.id == uItem)
            return ItemRef{m, i};
    }
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        if (HMENU sub = SubMenuOf(m->items[i])) {
            const ItemRef r = FindItem(sub, uItem, flags, depth + 1);
            if (r.menu)
                return r;
        }
    }
    return {};
}

// The flags an item keeps from an AppendMenu / InsertMenu / ModifyMenu call.
constexpr UINT kItemFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR | MF_MENUBARBREAK |
                            MF_MENUBREAK | MF_DEFAULT | MF_HELP | MF_BITMAP | MF_OWNERDRAW;

// Builds an item from the arguments of an API call, and writes to out only on success, so a failed
// call leaves the menu as it was. Masking with kItemFlags drops the bits that only steer the call,
// such as MF_BYPOSITION.
bool MakeItem(UINT uFlags, UINT_PTR uIDNewItem, LPCTSTR lpNewItem, MenuItem* out)
{
    MenuItem item;
    item.flags = uFlags & kItemFlags;
    item.id = uIDNewItem;
    // A separator carries neither command nor pop-up, whatever the caller passed along with it.
    if (item.flags & MF_SEPARATOR) {
        item.id = 0;
        item.flags &= ~MF_POPUP;
    } else if (!(item.flags & (MF_BITMAP | MF_OWNERDRAW)) && lpNewItem && !IS_INTRESOURCE(lpNewItem)) {
        // The text is copied only when the argument really is a string. With MF_BITMAP or
        // MF_OWNERDRAW, or for a small integer in place of a pointer, reading it as characters
        // would be wrong.
        item.text = lpNewItem;
    }
    // A pop-up item must name a menu that exists now.
    if ((item.flags & MF_POPUP) && !FindMenu(reinterpret_cast<HMENU>(uIDNewItem)))
        return false;
    *out = item;
    return true;
}

// Destroys a menu and the pop-ups below it. The menu leaves the table before its items are
// visited, so a circle of menus ends when it comes back to one already removed.
void DestroyMenuTree(HMENU hMenu, int depth)
{
    if (depth > 16)
        return;
    MenuTable& t = T();
    std::unique_ptr<Menu> menu = t.menus.Remove(hMenu);
    if (!menu)
        return;
    for (auto it = t.systemMenus.begin(); it != t.systemMenus.end();) {
        if (it->second == hMenu)
            it = t.systemMenus.erase(it);
        else
            ++it;
    }
    // Objects that named the menu no longer do.
    if (menu->object)
        menu->object->m_hMenu = nullptr;
    // The temporary object is deleted together with the menu at the end of this call. Its handle
    // is cleared first, or its destructor would try to destroy the same menu again.
    if (menu->temp)
        menu->temp->m_hMenu = nullptr;
    for (const MenuItem& item : menu->items)
        if (HMENU sub = SubMenuOf(item))
            DestroyMenuTree(sub, depth + 1);
}

// Windows that are gone lose their system menus.
void ForgetGoneWindows()
{
    auto& sys = T().systemMenus;
    // The handles are collected first and destroyed after the loop, because DestroyMenu itself
    // erases from systemMenus and could invalidate the iterator.
    std::vector<HMENU> gone;
    for (auto it = sys.begin(); it != sys.end();) {
        if (!Find(it->first)) {
            gone.push_back(it->second);
            it = sys.erase(it);
        } else {
            ++it;
        }
    }
    for (HMENU h : gone)
        ::DestroyMenu(h);
}

// The standard commands of a system menu, and whether each applies to the
// window and is available now.
struct SystemCommand
{
    UINT id;
    const char* text;
};

constexpr SystemCommand kSystemCommands[] = {
    {SC_RESTORE, "&Restore"},   {SC_MOVE, "&Move"},         {SC_SIZE, "&Size"},
    {SC_MINIMIZE, "Mi&nimize"}, {SC_MAXIMIZE, "Ma&ximize"},
};

// WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so it is compared as a whole. A
// window with just a border would pass a test for nonzero.
bool CommandApplies(UINT id, DWORD style)
{
    switch (id) {
    case SC_RESTORE:
        return (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME)) != 0 && (style & WS_CAPTION) == WS_CAPTION;
    case SC_MOVE:
        return true;
    case SC_SIZE:
        return (style & WS_THICKFRAME) != 0;
    case SC_MINIMIZE:
        return (style & WS_MINIMIZEBOX) != 0 && (style & WS_CAPTION) == WS_CAPTION;
    case SC_MAXIMIZE:
        return (style & WS_MAXIMIZEBOX) != 0 && (style & WS_CAPTION) == WS_CAPTION;
    default:
        return false;
    }
}

// Says what the window's present state permits. For a maximized window, Restore and Minimize are
// available while Move, Size and Maximize are not; a minimized one can be restored, moved or
// maximized.
bool CommandAvailable(UINT id, DWORD style)
{
    const bool iconic = (style & WS_MINIMIZE) != 0;
    const bool zoomed = (style & WS_MAXIMIZE) != 0;
    switch (id) {
    case SC_RESTORE:
        return iconic || zoomed;
    case SC_MOVE:
        return !zoomed;
    case SC_SIZE:
        return !iconic && !zoomed;
    case SC_MINIMIZE:
        return !iconic;
    case SC_MAXIMIZE:
        return !zoomed;
    default:
        return true;
    }
}

// Takes the commands from the window's style at this moment. The menu is then kept, so a later
// change of style alters which items are grey but not which are there. Close is not among
// kSystemCommands, so UpdateSystemMenu leaves it alone.
HMENU MakeSystemMenu(HWND hWnd)
{
    const DWORD style = static_cast<DWORD>(::GetWindowLong(hWnd, GWL_STYLE));
    HMENU menu = ::CreatePopupMenu();
    for (const SystemCommand& c : kSystemCommands)
        if (CommandApplies(c.id, style))
            ::AppendMenu(menu, MF_STRING, c.id, c.text);
    ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenu(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    return menu;
}

// Greys the standard commands that are not available in the window's state.
void UpdateSystemMenu(HWND hWnd, HMENU menu)
{
    const DWORD style = static_cast<DWORD>(::GetWindowLong(hWnd, GWL_STYLE));
    // A command the menu lacks, because it did not apply or the program deleted it, is simply not
    // found, and the result is ignored.
    for (const SystemCommand& c : kSystemCommands)
        ::EnableMenuItem(menu, c.id, MF_BYCOMMAND | (CommandAvailable(c.id, style) ? MF_ENABLED : MF_GRAYED));
}

// Copies a menu and its pop-ups into Qt's. The child menus belong to their parent QMenu, so they
// all go when RunMenu's local one does.
void FillQMenu(QMenu* qmenu, HMENU hMenu, int depth)
{
    const Menu* m = FindMenu(hMenu);
    if (!m || depth > 16)
        return;
    for (const MenuItem& item : m->items) {
        if (item.flags & MF_SEPARATOR) {
            qmenu->addSeparator();
            continue;
        }
        const QString text = QString::fromUtf8(item.text.c_str());
        const bool enabled = !(item.flags & (MF_GRAYED | MF_DISABLED));
        if (HMENU sub = SubMenuOf(item)) {
            QMenu* child = qmenu->addMenu(text);
            child->setEnabled(enabled);
            FillQMenu(child, sub, depth + 1);
            continue;
        }
        QAction* action = qmenu->addAction(text);
        // The command ID travels with the action, so RunMenu can read the choice without going
        // back to the menu table, even if the menu was destroyed while it was open.
        action->setData(QVariant::fromValue<qulonglong>(item.id));
        action->setEnabled(enabled);
        if (item.flags & MF_CHECKED) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        if (item.flags & MF_DEFAULT)
            qmenu->setDefaultAction(action);
    }
}

// Shows the menu and waits for the user: the chosen command, 0 for none.
UINT_PTR RunMenu(HMENU hMenu, UINT uFlags, POINT pt, HWND hWnd, bool system)
{
    if (!EnsurePlatform() || !FindMenu(hMenu))
        return 0;
    // The window may change the menu in answer to this message, so the QMenu is filled only
    // afterwards. The high word of lParam tells it whether this is the system menu.
    if (Find(hWnd))
        ::SendMessage(hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), MAKELPARAM(0, system ? 1 : 0));
    // The handler may also have destroyed the menu.
    if (!FindMenu(hMenu))
        return 0;
    // The menu has no parent widget: its keys are its own, never a window's.
    QMenu menu;
    FillQMenu(&menu, hMenu, 0);
    if (menu.isEmpty())
        return 0;
    const QSize size = menu.sizeHint();
    // The point is the menu's top left corner unless a flag moves it. With a width of 120 and x at
    // 300, TPM_RIGHTALIGN starts the menu at 180 and TPM_CENTERALIGN at 240.
    QPoint at(pt.x, pt.y);
    if (uFlags & TPM_RIGHTALIGN)
        at.rx() -= size.width();
    else if (uFlags & TPM_CENTERALIGN)
        at.rx() -= size.width() / 2;
    if (uFlags & TPM_BOTTOMALIGN)
        at.ry() -= size.height();
    else if (uFlags & TPM_VCENTERALIGN)
        at.ry() -= size.height() / 2;
    QAction* chosen = menu.exec(at);
    if (!chosen || !chosen->isEnabled())
        return 0;
    return static_cast<UINT_PTR>(chosen->data().toULongLong());
}

} // namespace

void ShowSystemMenu(HWND hWnd, POINT ptScreen, bool fromMouse)
{
    const HMENU menu = ::GetSystemMenu(hWnd, FALSE);
    if (!menu)
        return;
    UpdateSystemMenu(hWnd, menu);
    const UINT_PTR id = RunMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN, ptScreen, hWnd, true);
    // The window can be destroyed while the menu is open, so it is looked up again before the
    // command is sent.
    if (id && Find(hWnd))
        ::SendMessage(hWnd, WM_SYSCOMMAND, id, fromMouse ? MAKELPARAM(ptScreen.x, ptScreen.y) : 0);
}

void ForgetSystemMenu(HWND hWnd)
{
    auto& sys = T().systemMenus;
    auto it = sys.find(hWnd);
    if (it == sys.end())
        return;
    const HMENU menu = it->second;
    // The map entry goes first, since DestroyMenu would erase it as well and leave the iterator
    // dangling.
    sys.erase(it);
    ::DestroyMenu(menu);
}

} // namespace quillane::wnd::detail

using namespace quillane::wnd::detail;

// ---------------------------------------------------------------------------
// The menu API
// ---------------------------------------------------------------------------
HMENU CreateMenu()
{
    return NewMenu();
}

HMENU CreatePopupMenu()
{
    return NewMenu();
}

BOOL DestroyMenu(HMENU hMenu)
{
    if (!FindMenu(hMenu))
        return FALSE;
    DestroyMenuTree(hMenu, 0);
    return TRUE;
}

BOOL IsMenu(HMENU hMenu)
{
    return FindMenu(hMenu) ? TRUE : FALSE;
}

// The item goes to the end of this menu. Nothing is added when the handle is unknown or MakeItem
// refuses the item.
BOOL AppendMenu(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCTSTR lpNewItem)
{
    Menu* m = FindMenu(hMenu);
    MenuItem item;
    if (!m || !MakeItem(uFlags, uIDNewItem, lpNewItem, &item))
        return FALSE;
    m->items.push_back(std::move(item));
    return TRUE;
}

BOOL InsertMenu(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCTSTR lpNewItem)
{
    Menu* m = FindMenu(hMenu);
    MenuItem item;
    if (!m || !MakeItem(uFlags, uIDNewItem, lpNewItem, &item))
        return FALSE;
    if (uFlags & MF_BYPOSITION) {
        // A position past the end appends.
        const std::size_t at = std::min<std::size_t>(uPosition, m->items.size());
        m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
        return TRUE;
    }
    // By command, the new item goes before the named one, in whichever menu holds it, which may be
    // a pop-up below hMenu. Unlike a position past the end, an unknown ID makes the call fail.
    const ItemRef ref = FindItem(hMenu, uPosition, MF_BYCOMMAND);
    if (!ref.menu)
        return FALSE;
    ref.menu->items.insert(ref.menu->items.begin() + static_cast<std::ptrdiff_t>(ref.index), std::move(item));
    return TRUE;
}

BOOL ModifyMenu(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCTSTR lpNewItem)
{
    const ItemRef ref = FindItem(hMnu, uPosition, uFlags);
    MenuItem item;
    if (!ref.menu || !MakeItem(uFlags, uIDNewItem, lpNewItem, &item))
        return FALSE;
    // The whole item is replaced, so a check mark or grey state is lost unless uFlags gives it
    // again.
    ref.menu->items[ref.index] = std::move(item);
    return TRUE;
}

namespace {

// Shared by DeleteMenu, which also destroys the pop-up of a removed item, and RemoveMenu, which
// leaves that pop-up alive for the caller to use again or destroy.
BOOL TakeItemOut(HMENU hMenu, UINT uPosition, UINT uFlags, bool destroySubMenu)
{
    const ItemRef ref = FindItem(hMenu, uPosition, uFlags);
    if (!ref.menu)
        return FALSE;
    // A copy is needed because the erase ends the life of the item in the vector.
    const MenuItem item = ref.menu->items[ref.index];
    ref.menu->items.erase(ref.menu->items.begin() + static_cast<std::ptrdiff_t>(ref.index));
    if (destroySubMenu)
        if (HMENU sub = SubMenuOf(item))
            ::DestroyMenu(sub);
    return TRUE;
}

} // namespace

BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags)
{
    return TakeItemOut(hMenu, uPosition, uFlags, true);
}

BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags)
{
    return TakeItemOut(hMenu, uPosition, uFlags, false);
}

int GetMenuItemCount(HMENU hMenu)
{
    const Menu* m = FindMenu(hMenu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

// Gives -1 for a pop-up item as well as for a bad position or handle. A separator gives 0.
UINT GetMenuItemID(HMENU hMenu, int nPos)
{
    const Menu* m = FindMenu(hMenu);
    if (!m || nPos < 0 || static_cast<std::size_t>(nPos) >= m->items.size())
        return static_cast<UINT>(-1);
    const MenuItem& item = m->items[static_cast<std::size_t>(nPos)];
    if (item.flags & MF_POPUP)
        return static_cast<UINT>(-1);
    return static_cast<UINT>(item.id);
}

UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags)
{
    const ItemRef ref = FindItem(hMenu, uId, uFlags);
    if (!ref.menu)
        return static_cast<UINT>(-1);
    const MenuItem& item = ref.menu->items[ref.index];
    UINT state = item.flags & ~MF_POPUP;
    if (HMENU sub = SubMenuOf(item)) {
        // A pop-up item: its item count in the high byte, as the system does.
        state = (state & 0xFFu) | MF_POPUP | (static_cast<UINT>(std::max(0, ::GetMenuItemCount(sub))) << 8);
    }
    return state;
}

int GetMenuString(HMENU hMenu, UINT uIDItem, LPTSTR lpString, int cchMax, UINT flags)
{
    const ItemRef ref = FindItem(hMenu, uIDItem, flags);
    if (lpString && cchMax > 0)
        lpString[0] = '\0';
    if (!ref.menu)
        return 0;
    const std::string& text = ref.menu->items[ref.index].text;
    // Without a buffer the answer is the full length in bytes, so a caller can ask for the size
    // first.
    if (!lpString || cchMax == 0)
        return static_cast<int>(text.size());
    if (cchMax < 0)
        return 0;
    std::size_t n = std::min(text.size(), static_cast<std::size_t>(cchMax - 1));
    // Steps back so that a UTF-8 character is not cut in two. "Café" has 5 bytes; with cchMax 5
    // there is room for 4, but the byte at 4 continues the é, so n drops to 3 and "Caf" is copied.
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(lpString, text.data(), n);
    lpString[n] = '\0';
    return static_cast<int>(n);
}

// uEnable says both how to find the item and what state to give it. MF_ENABLED is 0, so passing it
// clears both grey bits. Returns the old bits, or -1 when there is no such item.
UINT EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable)
{
    const ItemRef ref = FindItem(hMenu, uIDEnableItem, uEnable);
    if (!ref.menu)
        return static_cast<UINT>(-1);
    MenuItem& item = ref.menu->items[ref.index];
    const UINT old = item.flags & (MF_GRAYED | MF_DISABLED);
    item.flags = (item.flags & ~(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
    return old;
}

// Works like EnableMenuItem, for the check mark alone.
DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck)
{
    const ItemRef ref = FindItem(hMenu, uIDCheckItem, uCheck);
    if (!ref.menu)
        return static_cast<DWORD>(-1);
    MenuItem& item = ref.menu->items[ref.index];
    const DWORD old = item.flags & MF_CHECKED;
    item.flags = (item.flags & ~MF_CHECKED) | (uCheck & MF_CHECKED);
    return old;
}

HMENU GetSubMenu(HMENU hMenu, int nPos)
{
    const Menu* m = FindMenu(hMenu);
    if (!m || nPos < 0 || static_cast<std::size_t>(nPos) >= m->items.size())
        return nullptr;
    return SubMenuOf(m->items[static_cast<std::size_t>(nPos)]);
}

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT*)
{
    if (!FindMenu(hMenu) || (hWnd && !Find(hWnd)))
        return FALSE;
    const UINT_PTR id = RunMenu(hMenu, uFlags, POINT{x, y}, hWnd, false);
    // With TPM_RETURNCMD the caller gets the command ID itself and no message is posted.
    if (uFlags & TPM_RETURNCMD)
        return static_cast<BOOL>(id);
    // The command is posted, so the window handles it after this call has returned. The window is
    // looked up again because it may have gone while the menu was open.
    if (id && !(uFlags & TPM_NONOTIFY) && Find(hWnd))
        ::PostMessage(hWnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
    return id ? TRUE : FALSE;
}

HMENU GetSystemMenu(HWND hWnd, BOOL bRevert)
{
    ForgetGoneWindows();
    if (!Find(hWnd))
        return nullptr;
    auto& sys = T().systemMenus;
    auto it = sys.find(hWnd);
    if (it != sys.end() && !FindMenu(it->second)) {
        sys.erase(it); // destroyed by its program
        it = sys.end();
    }
    // Reverting destroys the window's menu and returns null; the next plain call builds a fresh
    // one from the style.
    if (bRevert) {
        if (it != sys.end())
            ForgetSystemMenu(hWnd);
        return nullptr;
    }
    // The style is tested before the stored menu is used, so a window that has lost WS_SYSMENU
    // gets null even when it still has an entry.
    if (!(::GetWindowLong(hWnd, GWL_STYLE) & WS_SYSMENU))
        return nullptr;
    if (it != sys.end()) {
        UpdateSystemMenu(hWnd, it->second);
        return it->second;
    }
    const HMENU menu = MakeSystemMenu(hWnd);
    UpdateSystemMenu(hWnd, menu);
    sys[hWnd] = menu;
    return menu;
}

// ---------------------------------------------------------------------------
// CMenu
// ---------------------------------------------------------------------------
CMenu::~CMenu()
{
    // A menu still attached dies with its object. Detach first to keep it; if the menu was
    // destroyed earlier, the handle here is already null.
    if (m_hMenu)
        DestroyMenu();
}

// Gives the attached object when there is one, otherwise a temporary made once and reused, so
// repeated calls return the same pointer as long as nothing is attached in between.
CMenu* CMenu::FromHandle(HMENU hMenu)
{
    Menu* m = FindMenu(hMenu);
    if (!m)
        return nullptr;
    if (m->object)
        return m->object;
    if (!m->temp)
        m->temp = std::make_unique<CMenu>();
    m->temp->m_hMenu = hMenu; // again, should the object have been detached
    return m->temp.get();
}

BOOL CMenu::Attach(HMENU hNewMenu)
{
    Menu* m = FindMenu(hNewMenu);
    // One menu has at most one attached object, and one object holds at most one menu; an attempt
    // to break either rule fails and changes nothing.
    if (!m || m->object || m_hMenu)
        return FALSE;
    m->object = this;
    m_hMenu = hNewMenu;
    return TRUE;
}

HMENU CMenu::Detach()
{
    const HMENU h = m_hMenu;
    // The link is cleared only when it points here, so a temporary object that detaches does not
    // cut off the attached one.
    if (Menu* m = FindMenu(h); m && m->object == this)
        m->object = nullptr;
    m_hMenu = nullptr;
    return h;
}

BOOL CMenu::CreateMenu()
{
    return Attach(::CreateMenu());
}

BOOL CMenu::CreatePopupMenu()
{
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    const HMENU h = m_hMenu;
    const BOOL ok = ::DestroyMenu(h);
    m_hMenu = nullptr;
    return ok;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::AppendMenu(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::InsertMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::ModifyMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    return ::DeleteMenu(m_hMenu, nPosition, nFlags);
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    return ::RemoveMenu(m_hMenu, nPosition, nFlags);
}

UINT CMenu::GetMenuItemCount() const
{
    // An invalid menu's -1 becomes the largest UINT here.
    return static_cast<UINT>(::GetMenuItemCount(m_hMenu));
}

UINT CMenu::GetMenuItemID(int nPos) const
{
    return ::GetMenuItemID(m_hMenu, nPos);
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    return ::GetMenuState(m_hMenu, nID, nFlags);
}

int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const
{
    return ::GetMenuString(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    // Reads the item directly instead of through a buffer, so the text is not cut. A missing item
    // gives an empty string and 0.
    const ItemRef ref = FindItem(m_hMenu, nIDItem, nFlags);
    rString = ref.menu ? ref.menu->items[ref.index].text.c_str() : "";
    return rString.GetLength();
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable);
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    return static_cast<UINT>(::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck));
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
    return FromHandle(::GetSubMenu(m_hMenu, nPos));
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->m_hWnd : nullptr, lpRect);
}

// ---------------------------------------------------------------------------
// CWnd's system menu
// ---------------------------------------------------------------------------
CMenu* CWnd::GetSystemMenu(BOOL bRevert) const
{
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert));
}
