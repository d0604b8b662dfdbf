// The "SCROLLBAR" window class, the scroll bar calls and CScrollBar. A scroll
// bar control is shown by a QScrollBar, but its range, page and position are
// its own (ScrollPeer's), as the window API defines them: the user's moves
// become WM_HSCROLL / WM_VSCROLL to the parent, and only the parent moves the
// bar (SBM_SETPOS, SetScrollInfo). The Qt bar always shows the position, but
// for the box under a dragging mouse, which shows the track position until
// the button is let go.

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOptionSlider>

#include <algorithm>

#include "dlginternal.h"

namespace quillane::wnd::detail {

namespace {

class ScrollPeer : public QScrollBar
{
public:
    ScrollPeer(HWND hwnd, DWORD style, QWidget* parent)
        : QScrollBar((style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent)
        , m_hwnd(hwnd)
        , m_message((style & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL)
    {
        // The box shows where it is dragged; the position moves only when
        // the parent says so.
        setTracking(false);
        setSingleStep(1);
        setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::NoFocus);
        // Qt's own menu of moves would set the position itself.
        setContextMenuPolicy(Qt::PreventContextMenu);
        connect(this, &QAbstractSlider::sliderPressed, this, [this] { m_track = pos; });
        connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) { Act(action); });
        connect(this, &QAbstractSlider::sliderMoved, this, [this](int at) {
            m_track = at;
            Send(SB_THUMBTRACK, at);
        });
        connect(this, &QAbstractSlider::sliderReleased, this, [this] {
            Send(SB_THUMBPOSITION, m_track);
            Send(SB_ENDSCROLL, 0);
            Show();
        });
        Show();
    }

    // The range, page and position, as SetScrollInfo keeps them: the page
    // no larger than the range, the position where the page leaves room.
    int min = 0;
    int max = 100;
    UINT page = 0;
    int pos = 0;

    int Limit() const { return page ? std::max(min, max - static_cast<int>(page) + 1) : max; }
    int TrackPos() const { return isSliderDown() ? m_track : pos; }

    void Keep()
    {
        max = std::max(min, max);
        const long long span = static_cast<long long>(max) - min + 1;
        page = static_cast<UINT>(std::min<long long>(page, span));
        pos = std::clamp(pos, min, Limit());
    }

    // Shows the range and the position (not under a dragging mouse).
    void Show()
    {
        const QSignalBlocker block(this);
        setRange(min, Limit());
        setPageStep(std::max(1, static_cast<int>(page)));
        if (!isSliderDown())
            setValue(pos);
    }

protected:
    // The keys move as the system's bar does, whatever the orientation:
    // left and up back, right and down on.
    void keyPressEvent(QKeyEvent* event) override
    {
        UINT code = 0;
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            code = SB_LINEUP;
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            code = SB_LINEDOWN;
            break;
        case Qt::Key_PageUp:
            code = SB_PAGEUP;
            break;
        case Qt::Key_PageDown:
            code = SB_PAGEDOWN;
            break;
        case Qt::Key_Home:
            code = SB_TOP;
            break;
        case Qt::Key_End:
            code = SB_BOTTOM;
            break;
        default:
            QScrollBar::keyPressEvent(event);
            return;
        }
        m_moving = true;
        Send(code, 0);
    }

    void keyReleaseEvent(QKeyEvent* event) override
    {
        if (!event->isAutoRepeat())
            EndMove();
        QScrollBar::keyReleaseEvent(event);
    }

    // The focus shows around the box.
    void paintEvent(QPaintEvent* event) override
    {
        QScrollBar::paintEvent(event);
        if (!hasFocus())
            return;
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect box = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
        PaintFocusMark(this, option, box.adjusted(2, 2, -2, -2));
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QScrollBar::mouseReleaseEvent(event);
        EndMove();
    }

    // The wheel is the parent's (WM_MOUSEWHEEL), never the bar's own move.
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }

private:
    // A move of the arrows or the page areas: the parent hears of it, and
    // the box stays where the position is.
    void Act(int action)
    {
        UINT code = 0;
        switch (action) {
        case SliderSingleStepSub:
            code = SB_LINEUP;
            break;
        case SliderSingleStepAdd:
            code = SB_LINEDOWN;
            break;
        case SliderPageStepSub:
            code = SB_PAGEUP;
            break;
        case SliderPageStepAdd:
            code = SB_PAGEDOWN;
            break;
        case SliderToMinimum:
            code = SB_TOP;
            break;
        case SliderToMaximum:
            code = SB_BOTTOM;
            break;
        default:
            return; // the drag, sent as it happens
        }
        m_moving = true;
        Send(code, 0);
        if (Find(m_hwnd)) {
            const QSignalBlocker block(this);
            setSliderPosition(pos);
        }
    }

    void EndMove()
    {
        if (!m_moving)
            return;
        m_moving = false;
        Send(SB_ENDSCROLL, 0);
    }

    void Send(UINT code, int at)
    {
        const Window* w = Find(m_hwnd);
        if (!w || !IsChildWindow(w))
            return;
        ::SendMessage(w->parent, m_message, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(at)),
                      reinterpret_cast<LPARAM>(m_hwnd));
    }

    HWND m_hwnd;
    UINT m_message;
    int m_track = 0;
    bool m_moving = false; // a key or button moves the bar: SB_ENDSCROLL when it is let go
};

ScrollPeer* ScrollOf(HWND hwnd)
{
    return dynamic_cast<ScrollPeer*>(PeerOf(hwnd));
}

QWidget* MakeScrollPeer(HWND hwnd, const CREATESTRUCT& cs, QWidget* parentPeer)
{
    return new ScrollPeer(hwnd, static_cast<DWORD>(cs.style), parentPeer);
}

LRESULT SetInfo(ScrollPeer* s, const SCROLLINFO* si)
{
    if (!si)
        return s->pos;
    if (si->fMask & SIF_RANGE) {
        s->min = si->nMin;
        s->max = si->nMax;
    }
    if (si->fMask & SIF_PAGE)
        s->page = si->nPage;
    if (si->fMask & SIF_POS)
        s->pos = si->nPos;
    s->Keep();
    s->Show();
    return s->pos;
}

LRESULT GetInfo(const ScrollPeer* s, SCROLLINFO* si)
{
    if (!si || !(si->fMask & SIF_ALL))
        return FALSE;
    if (si->fMask & SIF_RANGE) {
        si->nMin = s->min;
        si->nMax = s->max;
    }
    if (si->fMask & SIF_PAGE)
        si->nPage = s->page;
    if (si->fMask & SIF_POS)
        si->nPos = s->pos;
    if (si->fMask & SIF_TRACKPOS)
        si->nTrackPos = s->TrackPos();
    return TRUE;
}

LRESULT ScrollWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ScrollPeer* s = Find(hwnd) ? ScrollOf(hwnd) : nullptr;
    if (!s)
        return ::DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case SBM_SETPOS: {
        const int old = s->pos;
        s->pos = static_cast<int>(static_cast<INT_PTR>(wParam));
        s->Keep();
        s->Show();
        return old;
    }
    case SBM_GETPOS:
        return s->pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        const int old = s->pos;
        s->min = static_cast<int>(static_cast<INT_PTR>(wParam));
        s->max = static_cast<int>(lParam);
        s->Keep();
        s->Show();
        return s->pos != old ? old : 0;
    }
    case SBM_GETRANGE:
        if (INT* p = reinterpret_cast<INT*>(wParam))
            *p = s->min;
        if (INT* p = reinterpret_cast<INT*>(lParam))
            *p = s->max;
        return 0;
    case SBM_SETSCROLLINFO:
        return SetInfo(s, reinterpret_cast<const SCROLLINFO*>(lParam));
    case SBM_GETSCROLLINFO:
        return GetInfo(s, reinterpret_cast<SCROLLINFO*>(lParam));
    case SBM_ENABLE_ARROWS:
        s->setEnabled(wParam != ESB_DISABLE_BOTH && ::IsWindowEnabled(hwnd));
        return TRUE;
    default:
        return ::DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// The scroll bar control a scroll bar call names; null for a window's own
// bars (SB_HORZ, SB_VERT), which are not drawn here.
HWND ControlBar(HWND hWnd, int nBar)
{
    return nBar == SB_CTL && ScrollOf(hWnd) ? hWnd : nullptr;
}

} // namespace

void RegisterScrollBarClass()
{
    RegisterControlClass("SCROLLBAR", &ScrollWndProc, &MakeScrollPeer);
}

} // namespace quillane::wnd::detail

using namespace quillane::wnd::detail;

// ---------------------------------------------------------------------------
// The scroll bar calls
// ---------------------------------------------------------------------------
int SetScrollInfo(HWND hWnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw)
{
    const HWND bar = ControlBar(hWnd, nBar);
    return bar ? static_cast<int>(
                     ::SendMessage(bar, SBM_SETSCROLLINFO, static_cast<WPARAM>(redraw), reinterpret_cast<LPARAM>(lpsi)))
               : 0;
}

BOOL GetScrollInfo(HWND hWnd, int nBar, LPSCROLLINFO lpsi)
{
    const HWND bar = ControlBar(hWnd, nBar);
    return bar ? static_cast<BOOL>(::SendMessage(bar, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(lpsi))) : FALSE;
}

int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw)
{
    const HWND bar = ControlBar(hWnd, nBar);
    return bar ? static_cast<int>(::SendMessage(bar, SBM_SETPOS, static_cast<WPARAM>(static_cast<INT_PTR>(nPos)),
                                                static_cast<LPARAM>(bRedraw)))
               : 0;
}

int GetScrollPos(HWND hWnd, int nBar)
{
    const HWND bar = ControlBar(hWnd, nBar);
    return bar ? static_cast<int>(::SendMessage(bar, SBM_GETPOS, 0, 0)) : 0;
}

BOOL SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw)
{
    const HWND bar = ControlBar(hWnd, nBar);
    if (!bar)
        return FALSE;
    ::SendMessage(bar, bRedraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(static_cast<INT_PTR>(nMinPos)),
                  nMaxPos);
    return TRUE;
}

BOOL GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos)
{
    const HWND bar = ControlBar(hWnd, nBar);
    if (!bar || !lpMinPos || !lpMaxPos)
        return FALSE;
    ::SendMessage(bar, SBM_GETRANGE, reinterpret_cast<WPARAM>(lpMinPos), reinterpret_cast<LPARAM>(lpMaxPos));
    return TRUE;
}

BOOL EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows)
{
    const HWND bar = ControlBar(hWnd, static_cast<int>(wSBflags));
    return bar ? static_cast<BOOL>(::SendMessage(bar, SBM_ENABLE_ARROWS, wArrows, 0)) : FALSE;
}

BOOL ShowScrollBar(HWND hWnd, int wBar, BOOL bShow)
{
    const HWND bar = ControlBar(hWnd, wBar);
    if (!bar)
        return FALSE;
    ::ShowWindow(bar, bShow ? SW_SHOW : SW_HIDE);
    return TRUE;
}

// ---------------------------------------------------------------------------
// CScrollBar
// ---------------------------------------------------------------------------
BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("SCROLLBAR", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CScrollBar::GetScrollPos() const
{
    return ::GetScrollPos(m_hWnd, SB_CTL);
}

int CScrollBar::SetScrollPos(int nPos, BOOL bRedraw)
{
    return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw);
}

void CScrollBar::GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const
{
    ::GetScrollRange(m_hWnd, SB_CTL, lpMinPos, lpMaxPos);
}

void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw)
{
    ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw);
}

void CScrollBar::ShowScrollBar(BOOL bShow)
{
    ::ShowScrollBar(m_hWnd, SB_CTL, bShow);
}

BOOL CScrollBar::EnableScrollBar(UINT nArrowFlags)
{
    return ::EnableScrollBar(m_hWnd, SB_CTL, nArrowFlags);
}

BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    if (!lpScrollInfo)
        return FALSE;
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo, bRedraw);
    return TRUE;
}

BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    if (!lpScrollInfo)
        return FALSE;
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo);
}

int CScrollBar::GetScrollLimit()
{
    SCROLLINFO info{};
    if (!GetScrollInfo(&info, SIF_RANGE | SIF_PAGE))
        return 0;
    return info.nPage ? std::max(info.nMin, info.nMax - static_cast<int>(info.nPage) + 1) : info.nMax;
}
