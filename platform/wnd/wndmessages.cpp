// Sending and dispatching messages, the default window procedure, and the
// PreTranslateMessage walk of queued messages.

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "wndinternal.h"
#include "wndplatform.h"

namespace quillane::wnd::detail {

namespace {

// Routes messages to window procedures and supplies the answers for messages that a procedure
// passes on. RunQueuedMessage records a queued message, offers it to the PreTranslateMessage walk
// and, if nobody takes it, dispatches it; apart from timer callbacks, dispatch ends in
// SendMessage. Calls into procedures are counted in g_procDepth, and garbage windows are collected
// when the outermost call returns. Handlers may destroy windows, so a Window pointer has to be
// looked up anew after a call out.
int g_procDepth = 0;
MSG g_lastQueued{};

// Counts nested calls. A procedure that sends another message raises the depth from 1 to 2; the
// inner return to 1 collects nothing, and the outer return to 0 does.
struct DepthGuard
{
    DepthGuard() { ++g_procDepth; }
    ~DepthGuard()
    {
        if (--g_procDepth == 0)
            CollectGarbageWindows();
    }
    // A copy would decrement in its destructor without having incremented.
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

// WM_ERASEBKGND and WM_ICONERASEBKGND: the class background, a brush or a
// system colour index + 1. Returns whether anything was erased.
LRESULT EraseBackground(HWND hWnd, HDC hdc)
{
    const Window* w = Find(hWnd);
    // BeginPaint turns this 0 into fErase TRUE, which leaves the erasing to the painter.
    if (!w || !hdc || !w->cls->background)
        return 0;
    RECT rc{};
    ::GetClientRect(hWnd, &rc);
    // Small values are colour indexes plus 1, so that index 0 differs from no background:
    // COLOR_WINDOW (5) is stored as 6 and drawn as 5.
    const UINT_PTR value = reinterpret_cast<UINT_PTR>(w->cls->background);
    if (value <= COLOR_GRADIENTINACTIVECAPTION + 1)
        FillColor(hdc, rc, ::GetSysColor(static_cast<int>(value) - 1));
    else
        ::FillRect(hdc, &rc, w->cls->background);
    return 1;
}

// Takes screen coordinates. If the client area starts 2 pixels inside a window whose left edge is
// 100, x = 101 becomes client x = -1 and gives HTBORDER.
LRESULT HitTestDefault(HWND hWnd, LPARAM lParam)
{
    const Window* w = Find(hWnd);
    if (!w)
        return HTNOWHERE;
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    RECT win{};
    ::GetWindowRect(hWnd, &win);
    if (!::PtInRect(&win, pt))
        return HTNOWHERE;
    POINT client = pt;
    ::ScreenToClient(hWnd, &client);
    RECT rc{};
    ::GetClientRect(hWnd, &rc);
    return ::PtInRect(&rc, client) ? HTCLIENT : HTBORDER;
}

// Rebuilds the peer's icon from both handles at both sizes, so clearing both handles leaves it
// with an empty icon.
void SetPeerIcon(Window* w)
{
    if (!w->peer || IsChildWindow(w))
        return;
    QIcon icon;
    for (HICON h : {w->iconBig, w->iconSmall}) {
        if (!h)
            continue;
        for (int size : {16, 32}) {
            std::vector<std::uint32_t> argb;
            int cx = 0;
            int cy = 0;
            if (!quillane::wnd::GetIconImage(h, size, &argb, &cx, &cy) || cx <= 0 || cy <= 0)
                continue;
            // The image only borrows the pixels in argb, which die with this pass of the loop;
            // copy() gives the pixmap its own.
            const QImage image(reinterpret_cast<const uchar*>(argb.data()), cx, cy, cx * 4, QImage::Format_ARGB32);
            icon.addPixmap(QPixmap::fromImage(image.copy()));
        }
    }
    w->peer->setWindowIcon(icon);
}

} // namespace

int ProcDepth()
{
    return g_procDepth;
}

void SetLastQueuedMessage(const MSG& msg)
{
    g_lastQueued = msg;
}

// TRUE means that the walk consumed the message. FALSE covers both a dispatched message and one
// whose window is gone.
BOOL RunQueuedMessage(MSG& msg)
{
    SetLastQueuedMessage(msg);
    if (quillane::wnd::WalkPreTranslate(&msg))
        return TRUE;
    if (Find(msg.hwnd))
        ::DispatchMessage(&msg);
    return FALSE;
}

} // namespace quillane::wnd::detail

using namespace quillane::wnd::detail;

LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    const Window* w = Find(hWnd);
    if (!w || !w->proc)
        return 0;
    // The procedure may destroy the window or replace its own pointer, so w is not read once the
    // call has begun.
    const WNDPROC proc = w->proc;
    DepthGuard depth;
    return proc(hWnd, Msg, wParam, lParam);
}

LRESULT SendDlgItemMessage(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessage(::GetDlgItem(hDlg, nIDDlgItem), Msg, wParam, lParam);
}

LRESULT CallWindowProc(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (!lpPrevWndFunc)
        return 0;
    DepthGuard depth;
    return lpPrevWndFunc(hWnd, Msg, wParam, lParam);
}

LRESULT DispatchMessage(const MSG* lpMsg)
{
    if (!lpMsg)
        return 0;
    // A timer with a callback bypasses the window procedure. It may have no window at all, but one
    // whose window has been destroyed is dropped.
    if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
        if (lpMsg->hwnd && !Find(lpMsg->hwnd))
            return 0;
        const TIMERPROC proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
        DepthGuard depth;
        proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, lpMsg->time);
        return 0;
    }
    return ::SendMessage(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

LONG GetMessageTime()
{
    return static_cast<LONG>(g_lastQueued.time);
}

DWORD GetMessagePos()
{
    // Each coordinate keeps its low 16 bits, so negative ones survive: x = -5, y = 10 packs to
    // 0x000AFFFB, and GET_X_LPARAM reads -5 back.
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(static_cast<SHORT>(g_lastQueued.pt.x)),
                                       static_cast<WORD>(static_cast<SHORT>(g_lastQueued.pt.y))));
}

LRESULT DefWindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    Window* w = Find(hWnd);
    if (!w)
        return 0;
    switch (Msg) {
    // By Win32 convention, 0 here would refuse the window's creation.
    case WM_NCCREATE:
        return TRUE;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        return DefTextMessage(hWnd, Msg, wParam, lParam);
    case WM_CLOSE:
        ::DestroyWindow(hWnd);
        return 0;
    case WM_ERASEBKGND:
    case WM_ICONERASEBKGND:
        return EraseBackground(hWnd, reinterpret_cast<HDC>(wParam));
    case WM_PAINT:
        // Painting validates; nothing is drawn.
        if (w->invalid) {
            // BeginPaint empties the update region, which stops the window being asked to paint
            // again, and sends WM_ERASEBKGND if an erase is pending.
            PAINTSTRUCT ps;
            ::BeginPaint(hWnd, &ps);
            ::EndPaint(hWnd, &ps);
        }
        return 0;
    case WM_NCHITTEST:
        if (!IsChildWindow(w))
            return HTCLIENT;
        return HitTestDefault(hWnd, lParam);
    case WM_SYSCOMMAND:
        // The low four bits are reserved for the system: 0xF012 still matches SC_MOVE, 0xF010.
        switch (wParam & 0xFFF0) {
        // Sent rather than destroying directly, so that the window's own procedure can refuse to
        // close.
        case SC_CLOSE:
            ::SendMessage(hWnd, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ::ShowWindow(hWnd, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ::ShowWindow(hWnd, SW_SHOWMAXIMIZED);
            break;
        case SC_RESTORE:
            ::ShowWindow(hWnd, SW_RESTORE);
            break;
        case SC_MOVE:
            StartWindowMove(hWnd);
            break;
        default:
            break;
        }
        return 0;
    // The previous handle goes back to the caller and is not destroyed here. Any wParam other than
    // ICON_BIG means the small icon.
    case WM_SETICON: {
        HICON old;
        if (wParam == ICON_BIG) {
            old = w->iconBig;
            w->iconBig = reinterpret_cast<HICON>(lParam);
        } else {
            old = w->iconSmall;
            w->iconSmall = reinterpret_cast<HICON>(lParam);
        }
        SetPeerIcon(w);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
        return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->iconBig : w->iconSmall);
    case WM_QUERYDRAGICON:
        return reinterpret_cast<LRESULT>(w->cls->icon ? w->cls->icon : w->iconBig);
    // WM_CONTEXTMENU carries screen coordinates, so a parent can receive it unchanged.
    case WM_RBUTTONUP: {
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::ClientToScreen(hWnd, &pt);
        ::SendMessage(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), MAKELPARAM(pt.x, pt.y));
        return 0;
    }
    case WM_SYSKEYDOWN:
        // Shift+F10 asks for the context menu of the window with the focus,
        // as the context-menu key does when it is let go; x and y are -1.
        if (wParam == VK_F10 && ::GetKeyState(VK_SHIFT) < 0)
            ::SendMessage(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), -1);
        return 0;
    case WM_KEYUP:
        if (wParam == VK_APPS)
            ::SendMessage(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), -1);
        return 0;
    // Climbs one level per call through the parent's procedure; wParam still names the window
    // where a context menu was asked for.
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
        // A child passes these on to its parent.
        if (IsChildWindow(w))
            return ::SendMessage(w->parent, Msg, wParam, lParam);
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        const HDC hdc = reinterpret_cast<HDC>(wParam);
        const bool field = Msg == WM_CTLCOLOREDIT || Msg == WM_CTLCOLORLISTBOX;
        // The brush and the text background use the same colour, so text cells blend into the
        // control.
        const int face = field ? COLOR_WINDOW : COLOR_BTNFACE;
        ::SetTextColor(hdc, ::GetSysColor(COLOR_WINDOWTEXT));
        ::SetBkColor(hdc, ::GetSysColor(face));
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(face));
    }
    case WM_MOUSEACTIVATE:
        return 1; // MA_ACTIVATE
    default:
        return 0;
    }
}

namespace quillane::wnd {

// Starts at the message's window and stops after the first one that is not a child. Windows
// without a permanent CWnd are passed over.
BOOL WalkPreTranslate(MSG* pMsg)
{
    if (!pMsg)
        return FALSE;
    HWND h = pMsg->hwnd;
    while (h) {
        if (CWnd* p = CWnd::FromHandlePermanent(h)) {
            if (p->PreTranslateMessage(pMsg))
                return TRUE;
        }
        // Looked up after PreTranslateMessage, which may have destroyed the window; the walk then
        // ends.
        const Window* w = Find(h);
        if (!w || !IsChildWindow(w))
            break;
        h = w->parent;
    }
    return FALSE;
}

} // namespace quillane::wnd
