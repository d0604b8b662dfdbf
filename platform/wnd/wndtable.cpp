// The window table and window classes: creating and destroying windows,
// their relations, styles, window data, rectangles, text and visibility.

#include <QApplication>
#include <QCoreApplication>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>

#include "handletable.h"
#include "wndinternal.h"
#include "wndplatform.h"

namespace quillane::wnd::detail {

namespace {

// Keeps one process-wide record of the windows, their stacking order and their classes, and builds
// on it the Win32 calls that create, change, query and destroy windows. A call turns its HWND into
// a Window record through Find, changes the record, and then brings the Qt peer into line with
// SyncPeerGeometry or SyncPeerVisibility. A message handler may destroy the window it serves, so
// code that sends a message looks the handle up again before it touches the record. CreateWindowEx
// enters the record before it builds the peer; DestroyWindow removes it near the end and parks it
// in the graveyard while window procedures may still hold pointers to it.
struct Table
{
    quillane::gdi::detail::HandleTable<Window, HWND> windows;
    std::vector<HWND> topLevels; // z-order, bottom first
    // Destroyed windows, freed once no window procedure is running.
    std::vector<std::unique_ptr<Window>> graveyard;
    // Records are shared: a window keeps the record it was created with, even after
    // SetClassPeerFactory has put another one under the same key.
    std::map<std::string, std::shared_ptr<WindowClass>> classes; // by upper-case name
    ATOM nextAtom = 0xC000;
    bool builtinsRegistered = false;
};

// Never destroyed: window objects may outlive static destruction order.
Table& T()
{
    static Table* table = new Table;
    return *table;
}

// Folds the name to upper case one byte at a time, so "QuillaneWnd" and "QUILLANEWND" find the
// same class. The cast to unsigned char is needed because toupper is undefined for negative
// values, which bytes above 0x7F would be where char is signed. A null name gives an empty key.
std::string ClassKey(LPCTSTR name)
{
    std::string key = name ? name : "";
    for (char& c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

// Returns 0, changing nothing, for a missing name or procedure, a negative extra size, or a name
// already registered in any letter case. The name and settings are copied into the record, so the
// caller's WNDCLASS need not outlive the call.
ATOM AddClass(const WNDCLASS& wc)
{
    if (!wc.lpszClassName || !*wc.lpszClassName || !wc.lpfnWndProc || wc.cbWndExtra < 0)
        return 0;
    Table& t = T();
    const std::string key = ClassKey(wc.lpszClassName);
    if (t.classes.count(key))
        return 0;
    auto cls = std::make_shared<WindowClass>();
    cls->name = wc.lpszClassName;
    cls->style = wc.style;
    cls->proc = wc.lpfnWndProc;
    // Caps the extra bytes that CreateWindowEx allocates for a window of this class: a request for
    // 10000 gives 4096, and offsets beyond that are refused by the window-long functions.
    cls->cbWndExtra = std::min(wc.cbWndExtra, 4096);
    cls->hInstance = wc.hInstance;
    cls->icon = wc.hIcon;
    cls->cursor = wc.hCursor;
    cls->background = wc.hbrBackground;
    t.classes[key] = cls;
    return t.nextAtom++;
}

void EnsureBuiltinClasses()
{
    Table& t = T();
    if (t.builtinsRegistered)
        return;
    // Set before anything is registered, because RegisterClass and SetClassPeerFactory call this
    // function themselves. A registration below that goes through them then returns here at once
    // instead of recursing.
    t.builtinsRegistered = true;
    // The framework's default class for CWnd::CreateEx without a class name.
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &::DefWindowProc;
    // A class background may be a system colour index plus one in place of a brush handle; the
    // added one keeps index 0 distinct from no brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    wc.lpszClassName = "QuillaneWnd";
    AddClass(wc);
    RegisterStaticClass();
    RegisterTooltipClass();
    RegisterDialogClasses();
}

// The styles as hints to the window manager: the kind of window and which
// buttons its title bar has. (A window without a sizing border also gets a
// fixed size: SyncPeerGeometry.) Hints are all a client can give: some
// managers keep their own minimise and maximise buttons whatever they say,
// and only refuse to maximise a window of fixed size.
Qt::WindowFlags TopLevelFlags(DWORD style, DWORD exStyle, bool owned)
{
    Qt::WindowFlags flags;
    if (exStyle & WS_EX_TOOLWINDOW)
        flags = Qt::Tool;
    else if (owned)
        flags = Qt::Dialog;
    else
        flags = Qt::Window;
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both must be present: a popup
    // with just WS_BORDER stays frameless. A window without WS_POPUP gets a title bar even if it
    // did not ask for a caption.
    const bool captioned = (style & WS_CAPTION) == WS_CAPTION || !(style & WS_POPUP);
    if (captioned) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (style & WS_SYSMENU)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (style & WS_MINIMIZEBOX)
            flags |= Qt::WindowMinimizeButtonHint;
        if (style & WS_MAXIMIZEBOX)
            flags |= Qt::WindowMaximizeButtonHint;
    } else {
        flags |= Qt::FramelessWindowHint;
    }
    if (exStyle & WS_EX_TOPMOST)
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

// Removes the handle wherever it occurs and does nothing when it is absent, so callers need not
// know whether the window was in the list.
void Unlink(std::vector<HWND>& list, HWND hwnd)
{
    list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
}

// A window's frame or client size changed: new surface, new frame picture,
// children moved by the new frame.
void FrameChanged(Window* w)
{
    ResizeSurface(w);
    SyncPeerGeometry(w);
    // A child's rect is relative to its parent's client area and does not change here, but its
    // peer is placed from the parent peer's corner. If the frame grows from 1 to 3 pixels, a child
    // at left 10 moves from peer position 11 to 13.
    for (HWND c : w->children)
        if (Window* cw = Find(c))
            SyncPeerGeometry(cw);
    ::InvalidateRect(w->hwnd, nullptr, TRUE);
}

// Works from the difference between the old and the current styles, so the caller must store the
// new style in the record first. A bit that did not change causes no work, and a style that was
// not touched is passed in with its current value.
void ApplyStyleChange(HWND hwnd, DWORD oldStyle, DWORD oldExStyle)
{
    Window* w = Find(hwnd);
    if (!w)
        return;
    if ((oldStyle ^ w->style) & WS_VISIBLE)
        SyncPeerVisibility(w);
    // Changes the peer alone; unlike EnableWindow, this path sends no WM_ENABLE.
    if (((oldStyle ^ w->style) & WS_DISABLED) && w->peer)
        w->peer->setEnabled(!(w->style & WS_DISABLED));
    // These are the bits from which FrameInset computes the frame width, so a change in one of
    // them can change the client size.
    const DWORD frameStyles = WS_BORDER | WS_DLGFRAME;
    const DWORD frameExStyles = WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE;
    if (((oldStyle ^ w->style) & frameStyles) || ((oldExStyle ^ w->exStyle) & frameExStyles))
        FrameChanged(w);
}

// Copies the text to a buffer of max bytes (with the terminator) without
// splitting a UTF-8 character; returns the bytes copied.
int CopyTextOut(const std::string& text, LPTSTR buffer, int max)
{
    if (!buffer || max <= 0)
        return 0;
    std::size_t n = std::min(text.size(), static_cast<std::size_t>(max - 1));
    // If the first byte left out is a continuation byte (10xxxxxx), the cut falls inside a
    // character, so it moves back to that character's start. For the two bytes C3 A9 and max 2, n
    // starts at 1, byte 1 is A9, and n drops to 0: the buffer gets an empty string, not half a
    // character.
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

} // namespace

// ---------------------------------------------------------------------------
// Table access
// ---------------------------------------------------------------------------
Window* Find(HWND hwnd)
{
    return T().windows.Find(hwnd);
}

// Returns a copy of the handles, so a caller can create or destroy windows while it loops; it must
// then expect some handles to be dead by the time it reaches them.
std::vector<HWND> AllWindows()
{
    std::vector<HWND> result;
    T().windows.ForEachLive([&](const Window& w) { result.push_back(w.hwnd); });
    return result;
}

std::vector<HWND> TopLevelWindows()
{
    return T().topLevels;
}

// The end of the list is the top. A handle that is not listed, such as a child's, or one already
// on top, leaves the list as it is; the Qt stacking is not touched here.
void RaiseTopLevel(HWND hwnd)
{
    auto& list = T().topLevels;
    auto it = std::find(list.begin(), list.end(), hwnd);
    if (it == list.end() || it + 1 == list.end())
        return;
    list.erase(it);
    list.push_back(hwnd);
}

// Frees the records of destroyed windows. Call it only when no window procedure is running, since
// a caller further up the stack may still hold a Window pointer into the graveyard.
void CollectGarbageWindows()
{
    T().graveyard.clear();
}

std::shared_ptr<const WindowClass> FindClass(LPCTSTR className)
{
    EnsureBuiltinClasses();
    if (!className)
        return nullptr;
    // A value that is a small integer is a class atom, not a pointer to text, and must not be read
    // as a string; classes are found by name alone.
    if (IS_INTRESOURCE(className))
        return nullptr;
    auto& classes = T().classes;
    auto it = classes.find(ClassKey(className));
    return it == classes.end() ? nullptr : it->second;
}

// Replaces the class entry with a copy that carries the factory, so the change reaches windows
// created from now on. Returns false when the class is not registered.
bool SetClassPeerFactory(LPCTSTR className, PeerFactory factory)
{
    EnsureBuiltinClasses();
    if (!className || IS_INTRESOURCE(className))
        return false;
    auto& classes = T().classes;
    auto it = classes.find(ClassKey(className));
    if (it == classes.end())
        return false;
    // Windows made before keep the class record they were made with.
    auto copy = std::make_shared<WindowClass>(*it->second);
    copy->peerFactory = std::move(factory);
    it->second = copy;
    return true;
}

bool IsChildWindow(const Window* w)
{
    return (w->style & WS_CHILD) != 0;
}

// Width in pixels of the frame on one side. It is 0 for top-level windows, whose frame belongs to
// the window manager, and for peers that are not a WindowPeer, as those do not show our frame
// picture. The amounts must match the edges that RenderFrame draws: three for a dialog frame, one
// for a border, two for a client edge, one for a static edge.
int FrameInset(const Window* w)
{
    if (!IsChildWindow(w) || !w->ownPeer)
        return 0;
    int inset = 0;
    if ((w->exStyle & WS_EX_DLGMODALFRAME) || (w->style & WS_DLGFRAME))
        inset += 3;
    else if (w->style & WS_BORDER)
        inset += 1;
    if (w->exStyle & WS_EX_CLIENTEDGE)
        inset += 2;
    if (w->exStyle & WS_EX_STATICEDGE)
        inset += 1;
    return inset;
}

// The window size less the frame on both sides, never below zero. A child of 100 by 20 with
// WS_BORDER and WS_EX_CLIENTEDGE has an inset of 1 + 2 = 3 and so a client area of 94 by 14.
SIZE ClientSize(const Window* w)
{
    const int inset = FrameInset(w);
    const LONG cx = std::max<LONG>(0, w->rect.right - w->rect.left - 2 * inset);
    const LONG cy = std::max<LONG>(0, w->rect.bottom - w->rect.top - 2 * inset);
    return SIZE{cx, cy};
}

// Screen position of the client area's corner, found by adding up offsets through the parents
// until a top-level window ends the recursion. With a top-level at (100, 50) and a child at (10,
// 20) with inset 1, the result is (111, 71). A dead handle counts as (0, 0), so callers that must
// tell the difference check the handle themselves.
POINT ClientOrigin(HWND hwnd)
{
    const Window* w = Find(hwnd);
    if (!w)
        return POINT{0, 0};
    if (!IsChildWindow(w))
        return POINT{w->rect.left, w->rect.top};
    const POINT p = ClientOrigin(w->parent);
    const int inset = FrameInset(w);
    return POINT{p.x + w->rect.left + inset, p.y + w->rect.top + inset};
}

// Moves the Qt widget to the record's rect. Negative sizes are passed to Qt as 0.
void SyncPeerGeometry(Window* w)
{
    if (!w->peer)
        return;
    const int cx = w->rect.right - w->rect.left;
    const int cy = w->rect.bottom - w->rect.top;
    if (IsChildWindow(w)) {
        // The rect counts from the parent's client area but Qt counts from the parent widget's
        // corner, so the parent's frame is added.
        int inset = 0;
        if (const Window* p = Find(w->parent))
            inset = FrameInset(p);
        w->peer->setGeometry(w->rect.left + inset, w->rect.top + inset, std::max(0, cx), std::max(0, cy));
    } else {
        // A window without a sizing border gets equal minimum and maximum sizes. This comes before
        // setGeometry, because the limits left from an earlier size would otherwise hold the
        // widget to that size.
        if (!(w->style & WS_THICKFRAME) && w->ownPeer)
            w->peer->setFixedSize(std::max(0, cx), std::max(0, cy));
        w->peer->setGeometry(w->rect.left, w->rect.top, std::max(0, cx), std::max(0, cy));
    }
}

// Brings the widget's shown, minimised or maximised state into line with the style bits. For a
// top-level, hidden wins over minimised and minimised over maximised; a child is just shown or
// hidden.
void SyncPeerVisibility(Window* w)
{
    if (!w->peer)
        return;
    const bool visible = (w->style & WS_VISIBLE) != 0;
    if (IsChildWindow(w)) {
        w->peer->setVisible(visible);
        return;
    }
    if (!visible) {
        w->peer->hide();
    } else if (w->style & WS_MINIMIZE) {
        w->peer->showMinimized();
    } else if (w->style & WS_MAXIMIZE) {
        w->peer->showMaximized();
    } else {
        // A plain show() would keep a minimised or maximised state that the widget still has, so
        // that state is cleared with showNormal.
        if (w->peer->isMinimized() || w->peer->isMaximized())
            w->peer->showNormal();
        else
            w->peer->show();
    }
}

// The common path for position changes, whether asked for by the program or reported by Qt through
// WindowPeer::moveEvent. The rect is relative to the parent's client area for a child and in
// screen coordinates otherwise. WM_MOVE and WM_SIZE go out after record, surface and peer agree,
// and only for what really changed.
void SetWindowRectInternal(HWND hwnd, const RECT& rc, bool sendMessages)
{
    Window* w = Find(hwnd);
    if (!w)
        return;
    const RECT old = w->rect;
    // Must be stored before SyncPeerGeometry: the move event that Qt raises compares the widget's
    // geometry with this rect, and would start another change if it still held the old one.
    w->rect = rc;
    const bool sized = (old.right - old.left) != (rc.right - rc.left) || (old.bottom - old.top) != (rc.bottom - rc.top);
    const bool moved = old.left != rc.left || old.top != rc.top;
    // The surface is replaced before the widget is resized, so a paint caused by the resize finds
    // a surface of the new client size.
    if (sized)
        ResizeSurface(w);
    SyncPeerGeometry(w);
    if (sized)
        ::InvalidateRect(hwnd, nullptr, TRUE);
    if (!sendMessages)
        return;
    if (moved) {
        // WM_MOVE carries the corner of the client area, not of the window: in screen coordinates
        // for a top-level, relative to the parent's client area for a child.
        POINT origin = ClientOrigin(hwnd);
        if (const Window* cw = Find(hwnd); cw && IsChildWindow(cw))
            ::ScreenToClient(cw->parent, &origin);
        ::SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    }
    if (sized) {
        // The WM_MOVE handler may have destroyed the window or resized it again, so the size is
        // read afresh from the record.
        if (const Window* cw = Find(hwnd)) {
            const SIZE cs = ClientSize(cw);
            const UINT type = (cw->style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                              : (cw->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                          : SIZE_RESTORED;
            ::SendMessage(hwnd, WM_SIZE, type, MAKELPARAM(cs.cx, cs.cy));
        }
    }
}

// Climbs from the widget to the nearest ancestor that carries a live window handle, so a widget
// nested inside a peer resolves to that peer's window. DestroyWindow clears the property, and a
// handle that is no longer live is passed over.
HWND WindowOfWidget(const QWidget* widget)
{
    for (const QWidget* wd = widget; wd; wd = wd->parentWidget()) {
        const QVariant v = wd->property("quillaneHwnd");
        if (v.isValid()) {
            const HWND h = reinterpret_cast<HWND>(static_cast<UINT_PTR>(v.toULongLong()));
            if (Find(h))
                return h;
        }
    }
    return nullptr;
}

QWidget* PeerOf(HWND hwnd)
{
    const Window* w = Find(hwnd);
    return w ? w->peer.data() : nullptr;
}

} // namespace quillane::wnd::detail

using namespace quillane::wnd::detail;

// ---------------------------------------------------------------------------
// Classes
// ---------------------------------------------------------------------------
ATOM RegisterClass(const WNDCLASS* lpWndClass)
{
    EnsureBuiltinClasses();
    return lpWndClass ? AddClass(*lpWndClass) : 0;
}

// Refuses while a live window uses the record now stored under the name.
BOOL UnregisterClass(LPCTSTR lpClassName, HINSTANCE)
{
    EnsureBuiltinClasses();
    if (!lpClassName || IS_INTRESOURCE(lpClassName))
        return FALSE;
    auto& classes = T().classes;
    auto it = classes.find(ClassKey(lpClassName));
    if (it == classes.end())
        return FALSE;
    bool inUse = false;
    T().windows.ForEachLive([&](const Window& w) { inUse = inUse || w.cls == it->second; });
    if (inUse)
        return FALSE; // windows of the class still exist
    classes.erase(it);
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCTSTR lpClassName, LPWNDCLASS lpWndClass)
{
    auto cls = FindClass(lpClassName);
    if (!cls || !lpWndClass)
        return FALSE;
    *lpWndClass = WNDCLASS{};
    lpWndClass->style = cls->style;
    lpWndClass->lpfnWndProc = cls->proc;
    lpWndClass->cbWndExtra = cls->cbWndExtra;
    lpWndClass->hInstance = cls->hInstance;
    lpWndClass->hIcon = cls->icon;
    lpWndClass->hCursor = cls->cursor;
    lpWndClass->hbrBackground = cls->background;
    // Hands back the caller's own pointer, so the result is valid no longer than the string that
    // was passed in.
    lpWndClass->lpszClassName = lpClassName;
    return TRUE;
}

// Gives the name with the letter case it was registered with, not the upper-case key. Too small a
// buffer gets a shortened name.
int GetClassName(HWND hWnd, LPTSTR lpClassName, int nMaxCount)
{
    const Window* w = Find(hWnd);
    if (!w)
        return 0;
    return CopyTextOut(w->cls->name, lpClassName, nMaxCount);
}

// ---------------------------------------------------------------------------
// Creating and destroying
// ---------------------------------------------------------------------------
HWND CreateWindowEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, int X, int Y, int nWidth,
                    int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam)
{
    // The object of CWnd::CreateEx, if this call comes from there.
    CWnd* pending = TakePendingCreateObject();
    if (!EnsurePlatform()) {
        // Without this line the failure is silent: nothing else says why.
        WarnNoApplication("CreateWindowEx");
        return nullptr;
    }
    auto cls = FindClass(lpClassName);
    if (!cls)
        return nullptr;
    const bool child = (dwStyle & WS_CHILD) != 0;
    Window* parentWin = hWndParent ? Find(hWndParent) : nullptr;
    // A child must have a live parent. For other windows the parent argument names the owner and
    // may be null, but a dead handle fails the call rather than making an unowned window.
    if ((hWndParent && !parentWin) || (child && !parentWin))
        return nullptr;
    // DestroyWindow works from copies of the parent's lists, so a window added now could be missed
    // and outlive its parent.
    if (parentWin && parentWin->destroying)
        return nullptr;

    // A default in X decides both coordinates, and a default in nWidth decides both sizes; the Y
    // and nHeight passed with them are ignored. A top-level gets 100, 100 and 400 by 300, a child
    // zeros.
    if (X == CW_USEDEFAULT) {
        X = child ? 0 : 100;
        Y = child ? 0 : 100;
    }
    if (nWidth == CW_USEDEFAULT) {
        nWidth = child ? 0 : 400;
        nHeight = child ? 0 : 300;
    }
    nWidth = std::max(0, nWidth);
    nHeight = std::max(0, nHeight);

    Table& t = T();
    auto made = std::make_unique<Window>();
    Window* w = made.get();
    // The record enters the table before the peer exists, so a peer factory, and messages sent
    // during creation, can already find the window by its handle.
    const HWND hwnd = t.windows.Add(std::move(made));
    if (!hwnd)
        return nullptr;

    w->hwnd = hwnd;
    w->cls = cls;
    w->proc = cls->proc;
    w->style = dwStyle;
    w->exStyle = dwExStyle;
    // One field serves two relations: the parent of a child window, the owner of any other.
    // WS_CHILD tells which one it is.
    w->parent = hWndParent;
    w->id = reinterpret_cast<UINT_PTR>(hMenu);
    w->hInstance = hInstance;
    // A null name also counts as a resource number here; it then fails the next test and leaves
    // the text empty.
    if (!IS_INTRESOURCE(lpWindowName)) {
        w->text = lpWindowName;
    } else if (lpWindowName) {
        // A title given as a resource number reads "#number". Formatted in
        // one step: g++ 12 at -O3 wrongly warns (-Wrestrict) about the
        // string built by "#" + std::to_string(...).
        char title[24];
        std::snprintf(title, sizeof title, "#%llu",
                      static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(lpWindowName)));
        w->text = title;
    }
    w->rect = RECT{X, Y, X + nWidth, Y + nHeight};
    w->extra.assign(static_cast<std::size_t>(cls->cbWndExtra), 0);
    if (child) {
        parentWin->children.push_back(hwnd);
    } else {
        if (parentWin)
            parentWin->owned.push_back(hwnd);
        t.topLevels.push_back(hwnd);
    }

    // Built after defaults and negative sizes have been resolved, so handlers see the real
    // numbers. The same structure goes to the peer factory, WM_NCCREATE and WM_CREATE.
    CREATESTRUCT cs{lpParam,      hInstance,   hMenu,    hWndParent, nHeight, nWidth, Y, X, static_cast<LONG>(dwStyle),
                    lpWindowName, lpClassName, dwExStyle};

    // The Qt peer.
    QWidget* parentPeer = parentWin ? parentWin->peer.data() : nullptr;
    QWidget* peer = nullptr;
    if (cls->peerFactory)
        peer = cls->peerFactory(hwnd, cs, parentPeer);
    // The factory is free to run any code, so the window may be gone by the time it returns.
    w = Find(hwnd);
    if (!w)
        return nullptr;
    if (!peer) {
        if (child)
            peer = new WindowPeer(hwnd, parentPeer, Qt::Widget);
        else
            peer = new WindowPeer(hwnd, parentPeer, TopLevelFlags(dwStyle, dwExStyle, parentWin));
    }
    // The link from widget back to window that WindowOfWidget follows.
    peer->setProperty("quillaneHwnd", QVariant::fromValue<qulonglong>(reinterpret_cast<UINT_PTR>(hwnd)));
    w->peer = peer;
    // Must be set before the surface is made, because FrameInset, and through it the client size,
    // depends on it.
    w->ownPeer = dynamic_cast<WindowPeer*>(peer) != nullptr;
    if (!child)
        peer->setWindowTitle(QString::fromUtf8(w->text.c_str()));
    if (dwStyle & WS_DISABLED)
        peer->setEnabled(false);
    // Surface, geometry and update region are ready before the first message, so a handler of
    // WM_NCCREATE or WM_CREATE can already draw or invalidate. The update region starts as the
    // whole client area with the erase flag set.
    ResizeSurface(w);
    SyncPeerGeometry(w);
    CreateUpdateRegions(w);

    // Attached before WM_NCCREATE, so that the object is in place for the creation messages.
    if (pending)
        AttachCreatedObject(hwnd, pending);

    // A handler stops creation by returning 0 from WM_NCCREATE or -1 from WM_CREATE. Either way
    // the half-made window goes through DestroyWindow, so its handler also gets WM_DESTROY and
    // WM_NCDESTROY.
    if (!::SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        ::DestroyWindow(hwnd);
        return nullptr;
    }
    if (!Find(hwnd))
        return nullptr;
    if (::SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        ::DestroyWindow(hwnd);
        return nullptr;
    }
    w = Find(hwnd);
    if (!w)
        return nullptr;
    // The first WM_SIZE and WM_MOVE follow a successful WM_CREATE. The size is taken beforehand
    // and the calls in between work from the handle, so the record is not touched again until it
    // has been looked up.
    const SIZE size = ClientSize(w);
    ::SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(size.cx, size.cy));
    POINT origin = ClientOrigin(hwnd);
    if (child)
        ::ScreenToClient(hWndParent, &origin);
    ::SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));

    w = Find(hwnd);
    if (!w)
        return nullptr;
    AccessibleWindowCreated(hwnd);
    if ((w = Find(hwnd)) == nullptr)
        return nullptr;
    if (w->style & WS_VISIBLE) {
        ::SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
        // The WM_SHOWWINDOW handler may have destroyed or hidden the window, so both are tested
        // again before the widget is shown.
        if ((w = Find(hwnd)) != nullptr && (w->style & WS_VISIBLE)) {
            SyncPeerVisibility(w);
            if (!child)
                RaiseTopLevel(hwnd);
        }
    }
    return Find(hwnd) ? hwnd : nullptr;
}

// Returns FALSE for a dead handle or one already being destroyed. The window stays findable
// through WM_NCDESTROY, so handlers can use it until then; afterwards its resources are released
// and the handle is removed.
BOOL DestroyWindow(HWND hWnd)
{
    Window* w = Find(hWnd);
    if (!w || w->destroying)
        return FALSE;
    // Stops a second run: a handler that calls DestroyWindow on its own window during WM_DESTROY
    // gets FALSE instead of recursing.
    w->destroying = true;

    // Owned windows go first.
    const std::vector<HWND> owned = w->owned;
    // Looped over as a copy, since destroying an owned window unlinks it from the list in this
    // record.
    for (HWND o : owned)
        ::DestroyWindow(o);

    if ((w = Find(hWnd)) == nullptr)
        return TRUE;
    if (w->style & WS_VISIBLE) {
        // Cleared before WM_DESTROY, so IsWindowVisible is already false in that handler. No
        // WM_SHOWWINDOW is sent on this path.
        w->style &= ~WS_VISIBLE;
        if (w->peer)
            w->peer->hide();
    }

    // WM_DESTROY while the children still exist, then the children, then
    // WM_NCDESTROY.
    ::SendMessage(hWnd, WM_DESTROY, 0, 0);
    if ((w = Find(hWnd)) == nullptr)
        return TRUE;
    const std::vector<HWND> children = w->children;
    for (HWND c : children)
        ::DestroyWindow(c);
    ::SendMessage(hWnd, WM_NCDESTROY, 0, 0);
    if ((w = Find(hWnd)) == nullptr)
        return TRUE;

    if (w->object) {
        CWnd* object = w->object;
        // Cleared first, so that code run by the detach finds no object on the record.
        w->object = nullptr;
        DetachObjectAfterDestroy(hWnd, object);
    }

    // Unlink.
    Table& t = T();
    // The parent field may name a parent or an owner, so the handle is taken out of both lists.
    if (Window* p = Find(w->parent)) {
        Unlink(p->children, hWnd);
        Unlink(p->owned, hWnd);
    }
    Unlink(t.topLevels, hWnd);

    // Contexts lent on the surface are deleted before the surface itself, because a bitmap should
    // not be deleted while a device context holds it.
    ReleaseWindowDCs(hWnd);
    ForgetWindowAccessibility(hWnd);
    KillWindowTimers(hWnd);
    ForgetWindowInInput(hWnd);
    ForgetTemporaryObject(hWnd);
    if (w->surface)
        ::DeleteObject(w->surface);
    if (w->frame)
        ::DeleteObject(w->frame);
    w->surface = nullptr;
    w->frame = nullptr;
    DeleteUpdateRegions(w);
    if (w->peer && QCoreApplication::instance()) {
        QWidget* peer = w->peer.data();
        // Events can still reach the widget until Qt deletes it; without the property they no
        // longer lead to this window. The deletion is deferred because this call may come from one
        // of the widget's own event handlers.
        peer->setProperty("quillaneHwnd", QVariant());
        peer->hide();
        peer->deleteLater();
    }
    w->peer = nullptr;

    // Removing the record makes the handle dead, but its memory stays valid in the graveyard for
    // callers that still hold a pointer. It is freed here only when no window procedure is
    // running.
    if (std::unique_ptr<Window> gone = t.windows.Remove(hWnd))
        t.graveyard.push_back(std::move(gone));
    if (ProcDepth() == 0)
        CollectGarbageWindows();
    return TRUE;
}

BOOL IsWindow(HWND hWnd)
{
    return Find(hWnd) ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------
// Relations, styles, window data
// ---------------------------------------------------------------------------
HWND GetParent(HWND hWnd)
{
    const Window* w = Find(hWnd);
    if (!w)
        return nullptr;
    if (IsChildWindow(w) || (w->style & WS_POPUP))
        return Find(w->parent) ? w->parent : nullptr;
    return nullptr;
}

HWND GetWindow(HWND hWnd, UINT uCmd)
{
    const Window* w = Find(hWnd);
    if (!w)
        return nullptr;
    if (uCmd == GW_CHILD)
        return w->children.empty() ? nullptr : w->children.front();
    if (uCmd == GW_OWNER)
        return (!IsChildWindow(w) && Find(w->parent)) ? w->parent : nullptr;
    const std::vector<HWND>* siblings = &T().topLevels;
    if (IsChildWindow(w)) {
        const Window* p = Find(w->parent);
        if (!p)
            return nullptr;
        siblings = &p->children;
    }
    auto it = std::find(siblings->begin(), siblings->end(), hWnd);
    if (it == siblings->end())
        return nullptr;
    switch (uCmd) {
    case GW_HWNDFIRST:
        return siblings->front();
    case GW_HWNDLAST:
        return siblings->back();
    case GW_HWNDNEXT:
        return (it + 1 == siblings->end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV:
        return (it == siblings->begin()) ? nullptr : *(it - 1);
    default:
        return nullptr;
    }
}

// Climbs through child windows at any depth and stops at the first one without WS_CHILD, so an
// owned popup is not a child of its owner, and a window is not its own child.
BOOL IsChild(HWND hWndParent, HWND hWnd)
{
    const Window* w = Find(hWnd);
    while (w && IsChildWindow(w)) {
        if (w->parent == hWndParent)
            return Find(hWndParent) ? TRUE : FALSE;
        w = Find(w->parent);
    }
    return FALSE;
}

// Looks at direct children alone and returns the first match, so with duplicate ids the one
// earlier in the list wins.
HWND GetDlgItem(HWND hDlg, int nIDDlgItem)
{
    const Window* w = Find(hDlg);
    if (!w)
        return nullptr;
    for (HWND c : w->children)
        if (const Window* cw = Find(c); cw && static_cast<int>(cw->id) == nIDDlgItem)
            return c;
    return nullptr;
}

int GetDlgCtrlID(HWND hWnd)
{
    const Window* w = Find(hWnd);
    return (w && IsChildWindow(w)) ? static_cast<int>(w->id) : 0;
}

// Negative indices name fields of the record; others are byte offsets into the extra bytes given
// by the class. A bad handle or index returns 0, which a stored 0 looks just like.
LONG_PTR GetWindowLongPtr(HWND hWnd, int nIndex)
{
    const Window* w = Find(hWnd);
    if (!w)
        return 0;
    switch (nIndex) {
    case GWL_STYLE:
        return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG>(w->exStyle);
    case GWL_ID:
        return static_cast<LONG_PTR>(w->id);
    case GWL_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->hInstance);
    case GWL_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(Find(w->parent) ? w->parent : nullptr);
    case GWL_USERDATA:
        return w->userData;
    default:
        break;
    }
    // The whole value must fit: with 16 extra bytes and an 8-byte LONG_PTR, offset 8 is the last
    // accepted, as 8 + 8 = 16, while 9 is refused.
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) + sizeof(LONG_PTR) > w->extra.size())
        return 0;
    LONG_PTR value = 0;
    // Copied byte by byte because the offset need not be aligned for a LONG_PTR.
    std::memcpy(&value, w->extra.data() + nIndex, sizeof value);
    return value;
}

LONG GetWindowLong(HWND hWnd, int nIndex)
{
    const Window* w = Find(hWnd);
    if (!w)
        return 0;
    // Extra bytes are read here at the width of a LONG. Going through GetWindowLongPtr would
    // refuse a LONG in the last bytes whenever LONG_PTR is wider.
    if (nIndex >= 0) {
        if (static_cast<std::size_t>(nIndex) + sizeof(LONG) > w->extra.size())
            return 0;
        LONG value = 0;
        std::memcpy(&value, w->extra.data() + nIndex, sizeof value);
        return value;
    }
    return static_cast<LONG>(GetWindowLongPtr(hWnd, nIndex));
}

namespace {

// Shared by SetWindowLong and SetWindowLongPtr; width is the number of extra bytes to replace and
// matters for offsets alone. Returns the previous value, or 0 on failure.
LONG_PTR SetLong(HWND hWnd, int nIndex, LONG_PTR value, std::size_t width)
{
    Window* w = Find(hWnd);
    if (!w)
        return 0;
    LONG_PTR old = 0;
    switch (nIndex) {
    case GWL_STYLE: {
        const DWORD oldStyle = w->style;
        w->style = static_cast<DWORD>(value);
        // The new style is already stored; the unchanged extended style is passed as its own old
        // value, so only the style bits count as changed.
        ApplyStyleChange(hWnd, oldStyle, w->exStyle);
        return static_cast<LONG>(oldStyle);
    }
    case GWL_EXSTYLE: {
        const DWORD oldEx = w->exStyle;
        w->exStyle = static_cast<DWORD>(value);
        ApplyStyleChange(hWnd, w->style, oldEx);
        return static_cast<LONG>(oldEx);
    }
    case GWL_ID:
        old = static_cast<LONG_PTR>(w->id);
        w->id = static_cast<UINT_PTR>(value);
        return old;
    case GWL_WNDPROC: {
        // A null procedure is refused, as messages could not be delivered to it. The old procedure
        // is returned so that a subclass can pass messages on.
        if (!value)
            return 0;
        old = reinterpret_cast<LONG_PTR>(w->proc);
        w->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    }
    case GWL_HINSTANCE:
        old = reinterpret_cast<LONG_PTR>(w->hInstance);
        w->hInstance = reinterpret_cast<HINSTANCE>(value);
        return old;
    case GWL_USERDATA:
        old = w->userData;
        w->userData = value;
        return old;
    default:
        break;
    }
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) + width > w->extra.size())
        return 0;
    if (width == sizeof(LONG)) {
        LONG o = 0;
        const LONG v = static_cast<LONG>(value);
        std::memcpy(&o, w->extra.data() + nIndex, width);
        std::memcpy(w->extra.data() + nIndex, &v, width);
        return o;
    }
    std::memcpy(&old, w->extra.data() + nIndex, width);
    std::memcpy(w->extra.data() + nIndex, &value, width);
    return old;
}

} // namespace

LONG SetWindowLong(HWND hWnd, int nIndex, LONG dwNewLong)
{
    return static_cast<LONG>(SetLong(hWnd, nIndex, dwNewLong, sizeof(LONG)));
}

LONG_PTR SetWindowLongPtr(HWND hWnd, int nIndex, LONG_PTR dwNewLong)
{
    return SetLong(hWnd, nIndex, dwNewLong, sizeof(LONG_PTR));
}

// ---------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------
BOOL GetClientRect(HWND hWnd, LPRECT lpRect)
{
    const Window* w = Find(hWnd);
    if (!w || !lpRect)
        return FALSE;
    const SIZE s = ClientSize(w);
    *lpRect = RECT{0, 0, s.cx, s.cy};
    return TRUE;
}

// A child's rect is kept relative to its parent's client area and is shifted here to screen
// coordinates: left 10 in a parent whose client area starts at 100 gives 110. A top-level's rect
// already is in screen coordinates.
BOOL GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    const Window* w = Find(hWnd);
    if (!w || !lpRect)
        return FALSE;
    *lpRect = w->rect;
    if (IsChildWindow(w)) {
        const POINT p = ClientOrigin(w->parent);
        ::OffsetRect(lpRect, p.x, p.y);
    }
    return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint)
{
    if (!Find(hWnd) || !lpPoint)
        return FALSE;
    const POINT o = ClientOrigin(hWnd);
    lpPoint->x += o.x;
    lpPoint->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint)
{
    if (!Find(hWnd) || !lpPoint)
        return FALSE;
    const POINT o = ClientOrigin(hWnd);
    lpPoint->x -= o.x;
    lpPoint->y -= o.y;
    return TRUE;
}

// A null window stands for the screen. From a client origin of (100, 50) to one of (30, 20), each
// point moves by (70, 30), and the result packs 70 in the low word and 30 in the high word.
// Failure returns 0, as does a shift of zero.
int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints)
{
    if ((hWndFrom && !Find(hWndFrom)) || (hWndTo && !Find(hWndTo)) || (!lpPoints && cPoints))
        return 0;
    const POINT from = hWndFrom ? ClientOrigin(hWndFrom) : POINT{0, 0};
    const POINT to = hWndTo ? ClientOrigin(hWndTo) : POINT{0, 0};
    const int dx = from.x - to.x;
    const int dy = from.y - to.y;
    for (UINT i = 0; i < cPoints; ++i) {
        lpPoints[i].x += dx;
        lpPoints[i].y += dy;
    }
    return MAKELONG(static_cast<WORD>(static_cast<SHORT>(dx)), static_cast<WORD>(static_cast<SHORT>(dy)));
}

BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint)
{
    return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight,
                        SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0u : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags)
{
    Window* w = Find(hWnd);
    if (!w)
        return FALSE;
    // Starts from the present rect, so SWP_NOMOVE keeps the corner and SWP_NOSIZE the size.
    // OffsetRect moves the far edges too, so the size survives a move.
    RECT rc = w->rect;
    if (!(uFlags & SWP_NOMOVE))
        ::OffsetRect(&rc, X - rc.left, Y - rc.top);
    if (!(uFlags & SWP_NOSIZE)) {
        rc.right = rc.left + std::max(0, cx);
        rc.bottom = rc.top + std::max(0, cy);
    }
    if (!::EqualRect(&rc, &w->rect))
        SetWindowRectInternal(hWnd, rc, true);
    else if (uFlags & SWP_FRAMECHANGED)
        FrameChanged(w);
    // The move and size messages may have destroyed the window; the position was set, so the call
    // still reports success.
    if ((w = Find(hWnd)) == nullptr)
        return TRUE;

    if (!(uFlags & SWP_NOZORDER)) {
        std::vector<HWND>* siblings = &T().topLevels;
        if (IsChildWindow(w)) {
            Window* p = Find(w->parent);
            siblings = p ? &p->children : nullptr;
        }
        if (hWndInsertAfter == HWND_TOPMOST || hWndInsertAfter == HWND_NOTOPMOST) {
            const DWORD oldEx = w->exStyle;
            if (hWndInsertAfter == HWND_TOPMOST)
                w->exStyle |= WS_EX_TOPMOST;
            else
                w->exStyle &= ~WS_EX_TOPMOST;
            if (!IsChildWindow(w) && w->peer && oldEx != w->exStyle) {
                // Qt hides a window when its flags change, so the visibility is applied again
                // afterwards.
                w->peer->setWindowFlag(Qt::WindowStaysOnTopHint, (w->exStyle & WS_EX_TOPMOST) != 0);
                SyncPeerVisibility(w);
            }
            // Besides switching the topmost style, both values place the window at the top of its
            // list.
            hWndInsertAfter = HWND_TOP;
        }
        if (siblings) {
            // Taken out first, so that the handle is not listed twice after it is put back.
            Unlink(*siblings, hWnd);
            if (hWndInsertAfter == HWND_BOTTOM) {
                siblings->insert(siblings->begin(), hWnd);
                if (w->peer)
                    w->peer->lower();
            } else if (hWndInsertAfter == HWND_TOP || !Find(hWndInsertAfter)) {
                siblings->push_back(hWnd);
                if (w->peer)
                    w->peer->raise();
            } else {
                // Lists run from bottom to top, so going in front of this entry means lying
                // directly below it. Placing A after C in [A, B, C] gives [B, C] and then [B, A,
                // C]. If the other window is not a sibling, find returns the end and the window
                // goes on top.
                auto it = std::find(siblings->begin(), siblings->end(), hWndInsertAfter);
                siblings->insert(it, hWnd);
                if (w->peer)
                    if (QWidget* above = PeerOf(hWndInsertAfter))
                        w->peer->stackUnder(above);
            }
        }
    }
    if (uFlags & SWP_SHOWWINDOW)
        ::ShowWindow(hWnd, (uFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    else if (uFlags & SWP_HIDEWINDOW)
        ::ShowWindow(hWnd, SW_HIDE);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Showing and enabling
// ---------------------------------------------------------------------------
BOOL ShowWindow(HWND hWnd, int nCmdShow)
{
    Window* w = Find(hWnd);
    if (!w)
        return FALSE;
    const bool wasVisible = (w->style & WS_VISIBLE) != 0;
    const bool top = !IsChildWindow(w);
    DWORD style = w->style;
    bool activate = true;
    switch (nCmdShow) {
    case SW_HIDE:
        style &= ~WS_VISIBLE;
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        style |= WS_VISIBLE;
        // Minimised and maximised states apply to top-level windows; for a child these commands
        // merely show it.
        if (top)
            style = (style | WS_MINIMIZE) & ~WS_MAXIMIZE;
        activate = nCmdShow == SW_SHOWMINIMIZED;
        break;
    case SW_SHOWMAXIMIZED:
        style |= WS_VISIBLE;
        if (top)
            style = (style | WS_MAXIMIZE) & ~WS_MINIMIZE;
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        style = (style | WS_VISIBLE) & ~(WS_MINIMIZE | WS_MAXIMIZE);
        break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
        style |= WS_VISIBLE;
        activate = false;
        break;
    // Other commands, SW_SHOW among them, show the window and keep its minimised or maximised
    // state.
    default:
        style |= WS_VISIBLE;
        break;
    }
    const bool visible = (style & WS_VISIBLE) != 0;
    // Sent before the style changes, so the handler still sees the old state.
    if (visible != wasVisible) {
        ::SendMessage(hWnd, WM_SHOWWINDOW, visible ? TRUE : FALSE, 0);
        if ((w = Find(hWnd)) == nullptr)
            return wasVisible ? TRUE : FALSE;
    }
    const DWORD oldStyle = w->style;
    // Takes just the three state bits from the value computed earlier, so other style changes made
    // by the WM_SHOWWINDOW handler are kept. They are stored before the peer changes, so that
    // WindowPeer::changeEvent finds the style already matching and does not send a second WM_SIZE.
    w->style =
        (w->style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE)) | (style & (WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE));
    // Qt reads this attribute when the widget is shown, so it has to be set before
    // SyncPeerVisibility.
    if (w->peer && top)
        w->peer->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
    if (oldStyle != w->style || (visible && w->peer && !w->peer->isVisible()))
        SyncPeerVisibility(w);
    if (visible && !wasVisible)
        ::InvalidateRect(hWnd, nullptr, TRUE);
    if (visible && top) {
        RaiseTopLevel(hWnd);
        if (activate && w->peer)
            w->peer->activateWindow();
    }
    if (((oldStyle ^ w->style) & (WS_MINIMIZE | WS_MAXIMIZE)) && top) {
        const SIZE s = ClientSize(w);
        const UINT type = (w->style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                          : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                     : SIZE_RESTORED;
        ::SendMessage(hWnd, WM_SIZE, type, MAKELPARAM(s.cx, s.cy));
    }
    return wasVisible ? TRUE : FALSE;
}

// A child is visible only if it and its ancestors up to the top-level have WS_VISIBLE. The walk
// ends at the top-level, so a hidden owner does not count.
BOOL IsWindowVisible(HWND hWnd)
{
    const Window* w = Find(hWnd);
    while (w) {
        if (!(w->style & WS_VISIBLE))
            return FALSE;
        if (!IsChildWindow(w))
            return TRUE;
        w = Find(w->parent);
    }
    return FALSE;
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable)
{
    Window* w = Find(hWnd);
    if (!w)
        return FALSE;
    const bool wasDisabled = (w->style & WS_DISABLED) != 0;
    if (bEnable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    if (w->peer)
        w->peer->setEnabled(bEnable != FALSE);
    // The two flags are opposites, so equal values mean a change: a disabled window (true) being
    // enabled (true) gets WM_ENABLE, while enabling an enabled one (false, true) sends nothing.
    if (wasDisabled == (bEnable != FALSE))
        ::SendMessage(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hWnd)
{
    const Window* w = Find(hWnd);
    return (w && !(w->style & WS_DISABLED)) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hWnd)
{
    const Window* w = Find(hWnd);
    return (w && (w->style & WS_MINIMIZE)) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hWnd)
{
    const Window* w = Find(hWnd);
    return (w && (w->style & WS_MAXIMIZE)) ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------
BOOL SetWindowText(HWND hWnd, LPCTSTR lpString)
{
    if (!Find(hWnd))
        return FALSE;
    return ::SendMessage(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)) ? TRUE : FALSE;
}

int GetWindowText(HWND hWnd, LPTSTR lpString, int nMaxCount)
{
    // Terminated before anything can fail, so a usable buffer holds an empty string even when the
    // handle is dead.
    if (lpString && nMaxCount > 0)
        lpString[0] = '\0';
    if (!Find(hWnd) || !lpString || nMaxCount <= 0)
        return 0;
    return static_cast<int>(
        ::SendMessage(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

int GetWindowTextLength(HWND hWnd)
{
    return static_cast<int>(::SendMessage(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetDlgItemText(HWND hDlg, int nIDDlgItem, LPCTSTR lpString)
{
    return ::SetWindowText(::GetDlgItem(hDlg, nIDDlgItem), lpString);
}

UINT GetDlgItemText(HWND hDlg, int nIDDlgItem, LPTSTR lpString, int cchMax)
{
    return static_cast<UINT>(::GetWindowText(::GetDlgItem(hDlg, nIDDlgItem), lpString, cchMax));
}

namespace quillane::wnd {

int GetWindowCount()
{
    return static_cast<int>(T().windows.LiveCount());
}

void Warn(const std::string& line)
{
    // The text is passed as an argument and not as the format, so a percent sign in it is printed
    // as it is.
    qWarning("%s", line.c_str());
}

} // namespace quillane::wnd

namespace quillane::wnd::detail {

void WarnNoApplication(const char* where)
{
    Warn(std::string(where) +
         ": no window can be made before the Qt application (QApplication) exists; construct a QApplication at "
         "the start of main, or link Quillane::entry, whose main does it");
}

} // namespace quillane::wnd::detail

namespace quillane::wnd {

// Asks for the length first and then for the text, both by message, so windows that answer these
// messages themselves are respected. The length is in bytes, with one more for the terminator.
std::string GetWindowTextUtf8(HWND hWnd)
{
    const int n = ::GetWindowTextLength(hWnd);
    if (n <= 0)
        return std::string();
    std::string s(static_cast<std::size_t>(n) + 1, '\0');
    const int got = ::GetWindowText(hWnd, s.data(), n + 1);
    // Cut to the count really copied, which drops the terminator and covers a text that became
    // shorter between the two messages.
    s.resize(static_cast<std::size_t>(std::max(0, got)));
    return s;
}

int GetFrameInset(HWND hWnd)
{
    const Window* w = Find(hWnd);
    return w ? FrameInset(w) : 0;
}

} // namespace quillane::wnd

namespace quillane::wnd::detail {

// Default processing of the text messages (used by DefWindowProc).
LRESULT DefTextMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Window* w = Find(hWnd);
    if (!w)
        return 0;
    switch (msg) {
    case WM_SETTEXT: {
        const char* s = reinterpret_cast<const char*>(lParam);
        w->text = s ? s : "";
        // A child has no title bar, so its text stays in the record and the peer is not told.
        if (!IsChildWindow(w) && w->peer)
            w->peer->setWindowTitle(QString::fromUtf8(w->text.c_str()));
        AccessibleTextChanged(hWnd);
        return TRUE;
    }
    case WM_GETTEXT:
        return CopyTextOut(w->text, reinterpret_cast<LPTSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
        // Counts UTF-8 bytes, not characters, matching the buffer size that WM_GETTEXT takes; the
        // terminator is not included.
        return static_cast<LRESULT>(w->text.size());
    default:
        return 0;
    }
}

} // namespace quillane::wnd::detail
