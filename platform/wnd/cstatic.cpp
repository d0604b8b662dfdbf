// The "STATIC" window class and CStatic.

#include <QApplication>

#include "wndinternal.h"

namespace quillane::wnd::detail {

namespace {

// Window extra bytes of a static: its icon and its font.
constexpr int kIconOffset = 0;
// The font slot follows the icon slot directly, at byte 8 where LONG_PTR has 8 bytes.
// RegisterStaticClass must reserve room for both.
constexpr int kFontOffset = static_cast<int>(sizeof(LONG_PTR));

HICON IconOf(HWND hwnd)
{
    return reinterpret_cast<HICON>(::GetWindowLongPtr(hwnd, kIconOffset));
}

// Draws a frame one pixel wide just inside rc and leaves the interior alone. Right and bottom are
// exclusive: for a 10 by 5 rectangle at the origin the bottom strip is row 4 and the right strip
// column 9.
void FrameRectColor(HDC dc, const RECT& rc, COLORREF color)
{
    if (rc.right - rc.left <= 0 || rc.bottom - rc.top <= 0)
        return;
    FillColor(dc, RECT{rc.left, rc.top, rc.right, rc.top + 1}, color);
    FillColor(dc, RECT{rc.left, rc.bottom - 1, rc.right, rc.bottom}, color);
    FillColor(dc, RECT{rc.left, rc.top, rc.left + 1, rc.bottom}, color);
    FillColor(dc, RECT{rc.right - 1, rc.top, rc.right, rc.bottom}, color);
}

// Frames, rectangles, etched lines and icons are drawn and return from the first switch; the
// remaining types fall out of it and are drawn as text.
void PaintStatic(HWND hwnd, HDC dc, const RECT& clip)
{
    const Window* w = Find(hwnd);
    if (!w)
        return;
    const DWORD style = w->style;
    RECT rc{};
    ::GetClientRect(hwnd, &rc);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    switch (style & SS_TYPEMASK) {
    case SS_BLACKFRAME:
        // Only the edge is drawn; the interior keeps the face colour from WM_ERASEBKGND.
        FrameRectColor(dc, rc, ::GetSysColor(COLOR_WINDOWFRAME));
        return;
    case SS_GRAYFRAME:
        FrameRectColor(dc, rc, ::GetSysColor(COLOR_BACKGROUND));
        return;
    case SS_WHITEFRAME:
        FrameRectColor(dc, rc, ::GetSysColor(COLOR_WINDOW));
        return;
    case SS_BLACKRECT:
        FillColor(dc, rc, ::GetSysColor(COLOR_WINDOWFRAME));
        return;
    case SS_GRAYRECT:
        FillColor(dc, rc, ::GetSysColor(COLOR_BACKGROUND));
        return;
    case SS_WHITERECT:
        FillColor(dc, rc, ::GetSysColor(COLOR_WINDOW));
        return;
    case SS_ETCHEDFRAME: {
        RECT outer = rc;
        FrameRectColor(dc, outer, ::GetSysColor(COLOR_BTNSHADOW));
        RECT inner{rc.left + 1, rc.top + 1, rc.right, rc.bottom};
        FillColor(dc, RECT{inner.left, inner.top, inner.right - 1, inner.top + 1}, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        FillColor(dc, RECT{inner.left, inner.top, inner.left + 1, inner.bottom - 1}, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        // These last two fills must follow the shadow frame, because they cover its bottom and
        // right edges with the highlight. In a 10 by 10 control the shadow remains on pixels 0 to
        // 8 of the top row and of the left column.
        FillColor(dc, RECT{rc.left, rc.bottom - 1, rc.right, rc.bottom}, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        FillColor(dc, RECT{rc.right - 1, rc.top, rc.right, rc.bottom}, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        return;
    }
    // The line is two pixels high at the top of the control, shadow above highlight, whatever the
    // control's height.
    case SS_ETCHEDHORZ:
        FillColor(dc, RECT{rc.left, rc.top, rc.right, rc.top + 1}, ::GetSysColor(COLOR_BTNSHADOW));
        FillColor(dc, RECT{rc.left, rc.top + 1, rc.right, rc.top + 2}, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        return;
    case SS_ETCHEDVERT:
        FillColor(dc, RECT{rc.left, rc.top, rc.left + 1, rc.bottom}, ::GetSysColor(COLOR_BTNSHADOW));
        FillColor(dc, RECT{rc.left + 1, rc.top, rc.left + 2, rc.bottom}, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        return;
    case SS_ICON:
        FillColor(dc, rc, face);
        // Without an icon the control shows just its background.
        if (HICON icon = IconOf(hwnd))
            ::DrawIcon(dc, 0, 0, icon);
        return;
    default:
        break;
    }

    // Text.
    FillColor(dc, rc, face);
    int flags = Qt::AlignTop;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER:
        flags |= Qt::AlignHCenter | Qt::TextWordWrap;
        break;
    case SS_RIGHT:
        flags |= Qt::AlignRight | Qt::TextWordWrap;
        break;
    // These two types keep the text on one line, so they leave out Qt::TextWordWrap.
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
        flags |= Qt::AlignLeft;
        break;
    // SS_LEFT comes here, as does a type not listed above.
    default:
        flags |= Qt::AlignLeft | Qt::TextWordWrap;
        break;
    }
    // The top flag is removed first, since two vertical alignments must not be combined.
    if (style & SS_CENTERIMAGE)
        flags = (flags & ~Qt::AlignTop) | Qt::AlignVCenter;
    // The flag makes Qt treat '&' as a mnemonic mark; with SS_NOPREFIX it is drawn as an ordinary
    // character.
    if (!(style & SS_NOPREFIX))
        flags |= Qt::TextShowMnemonic;
    const COLORREF color = (style & WS_DISABLED) ? ::GetSysColor(COLOR_GRAYTEXT) : ::GetSysColor(COLOR_WINDOWTEXT);
    DrawSurfaceText(hwnd, rc, clip, w->text, color, flags);
}

// Gives an icon static the system icon size, keeping its position, its place in the Z order and
// the activation. SS_CENTERIMAGE keeps the size it was created with, and without an icon nothing
// changes.
void SizeToIcon(HWND hwnd)
{
    const Window* w = Find(hwnd);
    if (!w || (w->style & SS_TYPEMASK) != SS_ICON || (w->style & SS_CENTERIMAGE) || !IconOf(hwnd))
        return;
    ::SetWindowPos(hwnd, nullptr, 0, 0, ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    switch (msg) {
    case WM_CREATE: {
        const CREATESTRUCT* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // The integer form is tested before lpszName[0] is read, because such a name is not a
        // readable address. Other names do not load an icon.
        if ((w->style & SS_TYPEMASK) == SS_ICON && cs && cs->lpszName &&
            (IS_INTRESOURCE(cs->lpszName) || cs->lpszName[0] == '#')) {
            HINSTANCE module = cs->hInstance ? cs->hInstance : ::AfxGetResourceHandle();
            // If loading fails, the icon slot and the size stay as they were, and creation still
            // succeeds.
            if (HICON icon = ::LoadIcon(module, cs->lpszName)) {
                ::SetWindowLongPtr(hwnd, kIconOffset, reinterpret_cast<LONG_PTR>(icon));
                SizeToIcon(hwnd);
            }
        }
        return 0;
    }
    case WM_NCHITTEST: {
        // The default hit test runs first, so that a hit outside the client area keeps its own
        // code.
        const LRESULT hit = ::DefWindowProc(hwnd, msg, wParam, lParam);
        // Without SS_NOTIFY the mouse passes through to the window below.
        if (hit == HTCLIENT && !(w->style & SS_NOTIFY))
            return HTTRANSPARENT;
        return hit;
    }
    case WM_ERASEBKGND: {
        RECT rc{};
        ::GetClientRect(hwnd, &rc);
        // For this message wParam carries the device context. Returning 1 reports the background
        // as erased.
        FillColor(reinterpret_cast<HDC>(wParam), rc, ::GetSysColor(COLOR_BTNFACE));
        return 1;
    }
    case WM_PAINT: {
        // Nothing is invalid (a handler that subclasses the static has
        // painted already): nothing to draw.
        if (!w->invalid)
            return 0;
        PAINTSTRUCT ps;
        if (HDC dc = ::BeginPaint(hwnd, &ps)) {
            PaintStatic(hwnd, dc, ps.rcPaint);
            ::EndPaint(hwnd, &ps);
        }
        return 0;
    }
    case WM_SETTEXT: {
        // The new text is stored before the repaint is requested, and the result of storing it is
        // what the sender receives.
        const LRESULT r = ::DefWindowProc(hwnd, msg, wParam, lParam);
        ::InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    // The text colour depends on WS_DISABLED, so a change of state needs a repaint.
    case WM_ENABLE:
        ::InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    // The old icon is handed back to the sender and not destroyed here. The new one may resize the
    // control before it is repainted.
    case STM_SETICON: {
        const LONG_PTR old = ::SetWindowLongPtr(hwnd, kIconOffset, static_cast<LONG_PTR>(wParam));
        SizeToIcon(hwnd);
        ::InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case STM_GETICON:
        return ::GetWindowLongPtr(hwnd, kIconOffset);
    case WM_SETFONT:
        ::SetWindowLongPtr(hwnd, kFontOffset, static_cast<LONG_PTR>(wParam));
        // The low word of lParam is the sender's redraw flag; when it is 0 the new font waits for
        // the next repaint.
        if (LOWORD(static_cast<DWORD_PTR>(lParam)))
            ::InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return ::GetWindowLongPtr(hwnd, kFontOffset);
    default:
        return ::DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace

void RegisterStaticClass()
{
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS | CS_PARENTDC;
    wc.lpfnWndProc = &StaticWndProc;
    // Two slots, matching kIconOffset and kFontOffset: 16 bytes where LONG_PTR has 8. Another
    // per-window value needs this enlarged too.
    wc.cbWndExtra = 2 * static_cast<int>(sizeof(LONG_PTR));
    wc.lpszClassName = "STATIC";
    ::RegisterClass(&wc);
}

} // namespace quillane::wnd::detail

// ---------------------------------------------------------------------------
// CStatic
// ---------------------------------------------------------------------------
BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}

// Returns the previous icon, or null if there was none. This one-argument form hides
// CWnd::SetIcon, which sets the window's own icon through WM_SETICON.
HICON CStatic::SetIcon(HICON hIcon)
{
    return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon), 0));
}

HICON CStatic::GetIcon() const
{
    return reinterpret_cast<HICON>(SendMessage(STM_GETICON, 0, 0));
}
