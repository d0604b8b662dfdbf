// Input and the message queue on Qt's event loop: one application-wide
// event filter turns mouse and key events into window messages for our
// windows, posted messages and timers travel as Qt events, palette changes
// become WM_SYSCOLORCHANGE, and focus and activation changes become
// WM_SETFOCUS / WM_KILLFOCUS / WM_ACTIVATE.
//
// The mouse is not captured. Each mouse event goes to the window under the
// pointer, found from the event's global position in our own window table,
// not to the widget Qt delivers it to; so Qt's implicit grab of a pressed
// widget changes nothing, and a release outside all our windows goes nowhere.

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QStyleHints>
#include <QThread>
#include <QTimerEvent>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "wndinternal.h"
#include "wndplatform.h"

namespace quillane::wnd::detail {

namespace {

// The number is registered with Qt at start-up, so it cannot collide with another component's
// registered events.
const QEvent::Type kPostedMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Carries its own copy of the message, so the poster's MSG may go out of scope. Qt owns the event
// once it is posted and deletes it after delivery.
class PostedMessage : public QEvent
{
public:
    explicit PostedMessage(const MSG& msg)
        : QEvent(kPostedMessageEvent)
        , m_msg(msg)
    {}
    MSG m_msg;
};

// A null hwnd marks a timer without a window, which SetTimer accepts only together with a
// callback. The id is the one KillTimer is given, not Qt's.
struct Timer
{
    HWND hwnd;
    UINT_PTR id;
    TIMERPROC proc;
};

// Identity of a mouse event, to recognise the copies Qt hands to widgets
// after the window got the original.
struct MouseIdentity
{
    int type = 0;
    ulong timestamp = 0;
    QPoint global;
    int button = 0;
    int buttons = 0;
    bool operator==(const MouseIdentity&) const = default;
};

struct InputState
{
    // May still hold a window that is gone, so readers pass it through Find before using it.
    HWND focus = nullptr;
    HWND pointerWindow = nullptr;
    POINT pointerPos{0, 0};
    // False until the first mouse event or SetLastPointerPos; until then GetCursorPos asks Qt for
    // the position.
    bool pointerKnown = false;
    // At most one entry per watcher, which WatchPointerLeave sees to. An entry is used up by the
    // first leave it reports.
    std::vector<std::pair<HWND, HWND>> leaveWatches; // watcher, watched
    MouseIdentity lastMouse;
    bool lastMouseValid = false;
    // Double clicks
    Qt::MouseButton downButton = Qt::NoButton;
    HWND downWindow = nullptr;
    ulong downTime = 0;
    QPoint downPos;
    // The other down fields mean something only while this is true.
    bool downValid = false;
    // The buttons whose press has been handled, so that the double click event Qt sends after it
    // is not taken for one more press.
    Qt::MouseButtons lastPressWasTranslated;
    // Indexed by virtual key code and read by GetKeyState.
    bool keyDown[256] = {};
    // Keyed by Qt's ID because that is all a timer event carries.
    std::map<int, Timer> timers; // by Qt timer ID
    // Starts at 1, since SetTimer returns 0 for failure.
    UINT_PTR nextThreadTimer = 1;
    // The keyboard move of a top-level window, and where it started
    HWND moving = nullptr;
    RECT moveFrom{};
    // Injected input
    Qt::MouseButtons injectedButtons;
    // Turns null by itself if the window is destroyed while a button is held.
    QPointer<QWindow> injectGrab;
    // The clock for injected events. It advances by chosen steps, so injected clicks do not depend
    // on real time.
    ulong injectTime = 1000000;
};

InputState& S()
{
    // Created on first use and never freed, so window clean-up late in the shutdown can still use
    // it.
    static auto* state = new InputState;
    return *state;
}

class Platform;
// Becomes null when the application object deletes the platform object along with its other
// children, which is why the timer code tests it.
QPointer<Platform> g_platform;

UINT KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    UINT flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

// The cast through SHORT keeps negative coordinates, which occur left of or above the origin: (-5,
// 10) packs to 0x000AFFFB. A reader must extend the sign of each half again.
LPARAM PackPoint(int x, int y)
{
    return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(x)), static_cast<WORD>(static_cast<SHORT>(y)));
}

// The top-level window whose peer's Qt window is `window`.
HWND WindowOfQWindow(const QObject* window)
{
    // The search is by native window, which a peer has only once Qt has created it. Child windows
    // are not found this way.
    for (HWND h : TopLevelWindows()) {
        const Window* w = Find(h);
        if (w && w->peer && w->peer->windowHandle() == window)
            return h;
    }
    return nullptr;
}

bool PointInWindow(HWND hwnd, POINT pt)
{
    RECT rc{};
    return ::GetWindowRect(hwnd, &rc) && ::PtInRect(&rc, pt);
}

bool PointInClient(HWND hwnd, POINT pt)
{
    RECT rc{};
    ::GetClientRect(hwnd, &rc);
    ::ScreenToClient(hwnd, &pt);
    return ::PtInRect(&rc, pt) != FALSE;
}

// A null hwnd means that nothing here takes the point, and the caller goes on to the window below.
struct Hit
{
    HWND hwnd = nullptr;
    LRESULT code = HTNOWHERE;
};

// Searches depth first and from the top down, so the innermost window that accepts the point wins.
// A disabled child is passed over, which lets its parent receive the click. Outside the client
// area the children are not considered at all.
Hit HitChild(HWND hwnd, POINT pt)
{
    const Window* w = Find(hwnd);
    if (!w)
        return {};
    if (PointInClient(hwnd, pt)) {
        // A copy, because WM_NCHITTEST runs window procedures that may create or destroy children.
        // For the same reason each handle is looked up again before use.
        const std::vector<HWND> children = w->children;
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            const Window* c = Find(*it);
            if (!c || !(c->style & WS_VISIBLE) || (c->style & WS_DISABLED) || !PointInWindow(*it, pt))
                continue;
            const Hit hit = HitChild(*it, pt);
            if (hit.hwnd)
                return hit;
        }
    }
    const LRESULT code = ::SendMessage(hwnd, WM_NCHITTEST, 0, PackPoint(pt.x, pt.y));
    // The window may have been destroyed by its own answer. HTTRANSPARENT gives an empty hit, so
    // the search goes on behind this window.
    if (!Find(hwnd) || code == HTTRANSPARENT)
        return {};
    return Hit{hwnd, code};
}

// The list runs from the bottom to the top of the stacking order, so it is walked backwards.
// Hidden and minimised windows, and those not containing the point, are skipped without being
// asked.
Hit HitTest(POINT pt)
{
    const std::vector<HWND> tops = TopLevelWindows();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        const Window* w = Find(*it);
        if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE) || !::PtInRect(&w->rect, pt))
            continue;
        if (w->style & WS_DISABLED) {
            // A disabled window takes the input and does nothing with it,
            // unless it lets the input through.
            if (::SendMessage(*it, WM_NCHITTEST, 0, PackPoint(pt.x, pt.y)) == HTTRANSPARENT)
                continue;
            return {};
        }
        const Hit hit = HitChild(*it, pt);
        if (hit.hwnd)
            return hit;
    }
    return {};
}

bool IsOurWidget(const QObject* o)
{
    return o && o->isWidgetType() && WindowOfWidget(static_cast<const QWidget*>(o)) != nullptr;
}

// Letters and digits have their character code as virtual key, so Key_C gives 'C'. Both Enter keys
// become VK_RETURN, and Backtab becomes VK_TAB with Shift left to the modifiers. For 0 there is no
// key message, and HandleKey sends just the characters. Results stay below 256, as keyDown needs.
UINT VkFromQtKey(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<UINT>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<UINT>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_CapsLock:
        return VK_CAPITAL;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Help:
        return VK_HELP;
    case Qt::Key_Clear:
        return VK_CLEAR;
    case Qt::Key_Menu:
        return VK_APPS;
    default:
        return 0;
    }
}

void NotifyLeft(HWND left)
{
    auto& watches = S().leaveWatches;
    std::vector<HWND> watchers;
    for (auto it = watches.begin(); it != watches.end();) {
        if (it->second == left) {
            // Matching watches are removed before any message is sent. A handler may then call
            // WatchPointerLeave again without disturbing this loop or losing its new watch.
            watchers.push_back(it->first);
            it = watches.erase(it);
        } else {
            ++it;
        }
    }
    for (HWND watcher : watchers)
        ::SendMessage(watcher, WM_QUILLANE_POINTERLEFT, reinterpret_cast<WPARAM>(left), 0);
}

// ---------------------------------------------------------------------------
// The keyboard move
// ---------------------------------------------------------------------------
constexpr int kMoveStep = 8; // pixels an arrow key moves a window

void EndKeyboardMove(bool keep)
{
    InputState& s = S();
    const HWND hwnd = s.moving;
    // Cleared before the window is put back, so handlers that run during the repositioning no
    // longer see a move in progress.
    s.moving = nullptr;
    if (!keep && Find(hwnd))
        ::SetWindowPos(hwnd, nullptr, s.moveFrom.left, s.moveFrom.top, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Steps are counted from where the window is now, so they add up; moveFrom is left alone for Esc.
void MoveBy(HWND hwnd, int dx, int dy)
{
    RECT rc{};
    if (::GetWindowRect(hwnd, &rc))
        ::SetWindowPos(hwnd, nullptr, rc.left + dx, rc.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Every key is the move's while it runs; the windows see none of them.
bool HandleMoveKey(QKeyEvent* ke)
{
    // From (100,100), Right twice and Up once lead to (116,92); Enter leaves the window there and
    // Esc returns it to (100,100). If the window has gone, the move ends and this key is handled
    // normally.
    const HWND hwnd = S().moving;
    if (!Find(hwnd)) {
        S().moving = nullptr;
        return false;
    }
    // Releases are swallowed as well, so no window sees a key go up that it never saw go down.
    if (ke->type() != QEvent::KeyPress)
        return true;
    switch (VkFromQtKey(ke->key())) {
    case VK_LEFT:
        MoveBy(hwnd, -kMoveStep, 0);
        break;
    case VK_RIGHT:
        MoveBy(hwnd, kMoveStep, 0);
        break;
    case VK_UP:
        MoveBy(hwnd, 0, -kMoveStep);
        break;
    case VK_DOWN:
        MoveBy(hwnd, 0, kMoveStep);
        break;
    case VK_RETURN:
        EndKeyboardMove(true);
        break;
    case VK_ESCAPE:
        EndKeyboardMove(false);
        break;
    default:
        break;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------
bool TranslateMouse(QMouseEvent* me, bool forceDouble)
{
    InputState& s = S();
    const QPoint g = me->globalPosition().toPoint();
    const POINT pt{g.x(), g.y()};
    // Stored before the hit test, so a handler that calls GetCursorPos while being asked already
    // gets the new position.
    s.pointerPos = pt;
    s.pointerKnown = true;

    const Hit hit = HitTest(pt);
    // Comes before the message and also when nothing was hit, so a window the pointer has left
    // hears of it before the next one gets its move.
    SetPointerWindow(hit.hwnd);
    if (!hit.hwnd)
        return false;

    UINT base = 0;   // offset from WM_MOUSEMOVE: 0 move, +1 down, +2 up, +3 double
    UINT button = 0; // 0 left, 3 right, 6 middle
    switch (me->button()) {
    case Qt::LeftButton:
        button = 0;
        break;
    case Qt::RightButton:
        button = 3;
        break;
    case Qt::MiddleButton:
        button = 6;
        break;
    default:
        // A move carries no button, so it arrives here and goes on. Presses and releases of
        // further buttons have no message and are left to Qt.
        if (me->type() != QEvent::MouseMove)
            return false;
        break;
    }
    if (me->type() == QEvent::MouseMove) {
        base = 0;
        button = 0;
    } else if (me->type() == QEvent::MouseButtonRelease) {
        base = 2;
    } else {
        // A press: a double click when it follows a press of the same button
        // on the same window soon enough and near enough.
        const ulong t = me->timestamp();
        const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        // Half the system's width, applied both ways and to both axes. With a width of 4 and an
        // interval of 400 ms, a press at (50,50) followed 300 ms later by one at (52,49) is a
        // double click; 53 across would be too far.
        const int slack = ::GetSystemMetrics(SM_CXDOUBLECLK) / 2;
        bool isDouble = forceDouble;
        // The test that t is not before downTime keeps the unsigned subtraction below it from
        // wrapping to a huge number.
        if (!isDouble && s.downValid && s.downButton == me->button() && s.downWindow == hit.hwnd && t >= s.downTime &&
            t - s.downTime <= static_cast<ulong>(interval) && std::abs(g.x() - s.downPos.x()) <= slack &&
            std::abs(g.y() - s.downPos.y()) <= slack)
            isDouble = true;
        if (isDouble) {
            // Forgetting the pair makes a third quick press a plain one, which can start a new
            // double click.
            s.downValid = false;
        } else {
            s.downValid = true;
            s.downButton = me->button();
            s.downWindow = hit.hwnd;
            s.downTime = t;
            s.downPos = g;
        }
        base = 1;
        const Window* w = Find(hit.hwnd);
        // In the client area only classes with CS_DBLCLKS get the double click message; others see
        // a second button down. Outside the client area it is sent whatever the class.
        if (isDouble && (hit.code != HTCLIENT || (w && (w->cls->style & CS_DBLCLKS))))
            base = 3;
    }

    MSG msg{};
    msg.hwnd = hit.hwnd;
    msg.time = static_cast<DWORD>(me->timestamp());
    msg.pt = pt;
    if (hit.code == HTCLIENT) {
        POINT client = pt;
        ::ScreenToClient(hit.hwnd, &client);
        // The message numbers lie in groups of three per button, so a right release is 0x200 + 3 +
        // 2 = 0x205, WM_RBUTTONUP.
        msg.message = WM_MOUSEMOVE + button + base;
        msg.wParam = KeyFlags(me->buttons(), me->modifiers());
        msg.lParam = PackPoint(client.x, client.y);
        // Tooltips see the message before the window does. The window is then looked up again,
        // since this step may have destroyed it.
        RelayToSubclassingTooltips(msg);
        if (!Find(msg.hwnd))
            return false;
    } else {
        // The numbers are spaced as in the client group, but here wParam holds the hit code and
        // lParam stays in screen coordinates.
        msg.message = WM_NCMOUSEMOVE + button + base;
        msg.wParam = static_cast<WPARAM>(hit.code);
        msg.lParam = PackPoint(pt.x, pt.y);
    }
    // True makes the event filter stop the event, so Qt's widget acts on the mouse only when no
    // handler consumed the message.
    return RunQueuedMessage(msg) != FALSE;
}

// The same event can come by twice, first for the native window and then for the widget Qt picks.
// The first is translated; the second only if it is not a copy, as when an event is sent straight
// to a widget.
bool HandleMouse(QObject* o, QMouseEvent* me)
{
    InputState& s = S();
    const bool windowLevel = o->isWindowType();
    if (windowLevel) {
        if (!WindowOfQWindow(o))
            return false;
    } else if (!IsOurWidget(o)) {
        return false;
    }
    const MouseIdentity id{static_cast<int>(me->type()), me->timestamp(), me->globalPosition().toPoint(),
                           static_cast<int>(me->button()), static_cast<int>(me->buttons())};
    if (!windowLevel && s.lastMouseValid && id == s.lastMouse)
        return false; // a copy of an event already translated
    // Recorded before the popup test. If the popup closes while it handles the event, the copy
    // that follows is still recognised and does not click the window behind it.
    s.lastMouse = id;
    s.lastMouseValid = true;
    if (QApplication::activePopupWidget())
        return false; // a Qt popup (a dropped list) owns the mouse
    // Moves still go through during a keyboard move, while releases and double clicks are
    // swallowed with the press.
    if (s.moving && me->type() != QEvent::MouseMove) {
        // A click ends a keyboard move where the window now is.
        if (me->type() == QEvent::MouseButtonPress)
            EndKeyboardMove(true);
        return true;
    }

    switch (me->type()) {
    case QEvent::MouseButtonDblClick:
        // Qt reports the second press of a double click as a press and then
        // again as this event; translate it only when no press came.
        if (s.lastPressWasTranslated.testFlag(me->button())) {
            s.lastPressWasTranslated.setFlag(me->button(), false);
            return false;
        }
        return TranslateMouse(me, true);
    case QEvent::MouseButtonPress:
        s.lastPressWasTranslated.setFlag(me->button(), true);
        return TranslateMouse(me, false);
    case QEvent::MouseButtonRelease:
        s.lastPressWasTranslated.setFlag(me->button(), false);
        return TranslateMouse(me, false);
    default:
        return TranslateMouse(me, false);
    }
}

bool HandleWheel(QObject* o, QWheelEvent* we)
{
    // Handled for the native window only, so the wheel events Qt then passes from widget to widget
    // are not translated again.
    if (!(o->isWindowType() ? WindowOfQWindow(o) != nullptr : false))
        return false;
    const QPoint g = we->globalPosition().toPoint();
    // The wheel goes to the focus window wherever the pointer is. The window under the pointer is
    // used when none has the focus.
    HWND target = ::GetFocus();
    if (!target)
        target = HitTest(POINT{g.x(), g.y()}).hwnd;
    if (!target)
        return false;
    const int delta = we->angleDelta().y();
    MSG msg{};
    msg.hwnd = target;
    msg.message = WM_MOUSEWHEEL;
    // The signed distance sits in the upper half: one notch towards the user is -120, stored as
    // 0xFF88. Unlike the button messages, lParam holds screen coordinates.
    msg.wParam = MAKEWPARAM(KeyFlags(we->buttons(), we->modifiers()), static_cast<WORD>(static_cast<SHORT>(delta)));
    msg.lParam = PackPoint(g.x(), g.y());
    msg.time = static_cast<DWORD>(we->timestamp());
    msg.pt = POINT{g.x(), g.y()};
    return RunQueuedMessage(msg) != FALSE;
}

// ---------------------------------------------------------------------------
// Keyboard
// ---------------------------------------------------------------------------
bool HandleKey(QObject* o, QKeyEvent* ke)
{
    // A keyboard move comes before every other test, so its keys work whichever object Qt sends
    // them to.
    if (S().moving)
        return HandleMoveKey(ke);
    if (!o->isWidgetType())
        return false; // the focus widget gets it next
    QWidget* widget = static_cast<QWidget*>(o);
    // An open list or menu keeps its keys, Esc and Enter included, also when
    // it opened over a window that was not active and Qt took it for no
    // popup of its own.
    if (QApplication::activePopupWidget() || widget->window()->windowType() == Qt::Popup)
        return false;
    // Only the first widget Qt gives the key to; its parents get it only
    // when it was ignored there.
    // Without a focus widget (a window that is not active, or one whose
    // menu has just closed) that is the window's own focus widget, else the
    // window: never both, or the key would act twice.
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        focus = widget->window()->focusWidget() ? widget->window()->focusWidget() : widget->window();
    const bool first = widget == focus;
    if (!first)
        return false;
    const HWND target = WindowOfWidget(widget);
    if (!target)
        return false;
    const bool press = ke->type() == QEvent::KeyPress;
    // Qt reports a held key as pairs of release and press. Without the repeated releases the
    // window sees a row of key downs and one key up at the end.
    if (!press && ke->isAutoRepeat())
        return false;

    InputState& s = S();
    const UINT vk = VkFromQtKey(ke->key());
    const bool alt = (ke->modifiers() & Qt::AltModifier) != 0;
    // Alt combinations, Alt itself and F10 belong to the menu, so they go out as the WM_SYSKEY
    // messages.
    const bool sys = alt || vk == VK_MENU || vk == VK_F10;
    // Set before the message runs, so a handler that calls GetKeyState finds the key already down
    // or up.
    if (vk)
        s.keyDown[vk] = press;
    // Builds lParam: repeat count 1, scan code in bits 16 to 23, bit 29 for Alt, bit 30 for a key
    // that was already down, bit 31 for a release. Scan code 0x1E gives 0x001E0001 on the first
    // press and 0xC01E0001 on release.
    DWORD data = 1u | ((ke->nativeScanCode() & 0xFFu) << 16);
    if (alt)
        data |= 1u << 29;
    if (!press || ke->isAutoRepeat())
        data |= 1u << 30;
    if (!press)
        data |= 1u << 31;

    MSG msg{};
    msg.hwnd = target;
    msg.time = static_cast<DWORD>(ke->timestamp());
    msg.pt = s.pointerPos;
    msg.lParam = static_cast<LPARAM>(data);
    if (vk) {
        msg.message = press ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
        msg.wParam = vk;
        // A consumed key down ends here, so its character is not sent: a key used as a shortcut
        // does not type as well.
        if (RunQueuedMessage(msg))
            return true;
    }
    if (!press || sys)
        return false;
    // A window that shows its own surface has had the key: Qt must not act
    // on it as well (Tab would move Qt's focus past the window's own use of
    // it). Qt's own controls still get the keys no message consumed.
    const Window* w = Find(target);
    bool consumed = w != nullptr && w->ownPeer;
    // Sends one WM_CHAR per code point, so a character beyond 0xFFFF arrives whole and not as two
    // halves. The window is looked up each time because the previous character may have closed it.
    for (char32_t c : ke->text().toUcs4()) {
        if (!Find(target))
            break;
        MSG ch = msg;
        ch.message = WM_CHAR;
        ch.wParam = static_cast<WPARAM>(c);
        if (RunQueuedMessage(ch))
            consumed = true;
    }
    return consumed;
}

// ---------------------------------------------------------------------------
// Focus, activation, colours
// ---------------------------------------------------------------------------
void HandleFocusIn(QObject* o)
{
    if (!o->isWidgetType())
        return;
    QWidget* widget = static_cast<QWidget*>(o);
    const HWND h = WindowOfWidget(widget);
    if (!h)
        return;
    // Lives until the function returns, so its scope covers the focus messages sent below as well
    // as the early return.
    const AccessibleFocusArrival arrival(h);
    // A desktop dialog always marks the control that has the focus, however
    // the focus came there; Qt's styles draw the mark only after a focus
    // change they take for the keyboard's, so every change counts as one.
    widget->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    InputState& s = S();
    // Already recorded, usually because SetFocus sent the messages itself; sending them again
    // would report one change twice.
    if (h == s.focus)
        return;
    const HWND old = Find(s.focus) ? s.focus : nullptr;
    // Set before the messages, so GetFocus names the new window in both handlers. The new window
    // is looked up again afterwards, since the old one's handler may have destroyed it.
    s.focus = h;
    if (old)
        ::SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h), 0);
    if (Find(h))
        ::SendMessage(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
}

// Reports only that the focus has left all our windows. The message then names no successor, and
// the focus is cleared first so that GetFocus agrees with it.
void HandleFocusOut(QObject* o)
{
    if (!o->isWidgetType())
        return;
    const HWND h = WindowOfWidget(static_cast<QWidget*>(o));
    InputState& s = S();
    if (!h || h != s.focus)
        return;
    // Focus moving to another of our windows is reported by its FocusIn.
    if (QWidget* next = QApplication::focusWidget(); next && WindowOfWidget(next))
        return;
    s.focus = nullptr;
    ::SendMessage(h, WM_KILLFOCUS, 0, 0);
}

void HandleActivation(QObject* o, bool active)
{
    if (!o->isWidgetType() || !static_cast<QWidget*>(o)->isWindow())
        return;
    const HWND h = WindowOfWidget(static_cast<QWidget*>(o));
    if (!h)
        return;
    // Raised before the message, so the handler finds the stacking order already changed.
    if (active)
        RaiseTopLevel(h);
    ::SendMessage(h, WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
}

void BroadcastSysColorChange()
{
    // Must come first, so that handlers fetching system colours during the broadcast get the new
    // ones.
    SystemColorsChanged();
    // The system tells each top-level window; the framework's handler passes
    // it on to the descendants.
    for (HWND h : TopLevelWindows())
        ::SendMessage(h, WM_SYSCOLORCHANGE, 0, 0);
    // Then everything is drawn again in the new colours.
    for (HWND h : AllWindows()) {
        if (Window* w = Find(h)) {
            RenderFrame(w);
            ::InvalidateRect(h, nullptr, TRUE);
        }
    }
}

void IdleCleanup()
{
    // Code still on the stack may hold temporary objects, so they are deleted only when no window
    // procedure runs and no nested event loop, such as a modal dialog's, is active.
    if (QThread::currentThread()->loopLevel() <= 1 && ProcDepth() == 0)
        quillane::wnd::DeleteTempObjects();
}

// ---------------------------------------------------------------------------
// The platform's Qt object
// ---------------------------------------------------------------------------
class Platform : public QObject
{
public:
    // Returning true keeps the event from its Qt receiver. Leave, focus, activation and palette
    // events return false in every case, because Qt has to act on them too.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return HandleMouse(o, static_cast<QMouseEvent*>(e));
        case QEvent::Wheel:
            return HandleWheel(o, static_cast<QWheelEvent*>(e));
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return HandleKey(o, static_cast<QKeyEvent*>(e));
        case QEvent::Leave:
            if (o->isWindowType() && WindowOfQWindow(o)) {
                // Where is the pointer now? Over another of our windows, or none.
                const QPoint p = QCursor::pos();
                const POINT pt{p.x(), p.y()};
                SetPointerWindow(HitTest(pt).hwnd);
            }
            return false;
        case QEvent::FocusIn:
            HandleFocusIn(o);
            return false;
        case QEvent::FocusOut:
            HandleFocusOut(o);
            return false;
        case QEvent::WindowActivate:
            HandleActivation(o, true);
            return false;
        case QEvent::WindowDeactivate:
            HandleActivation(o, false);
            return false;
        case QEvent::ApplicationPaletteChange:
            // The filter sees this event for other receivers as well. Taking only the
            // application's own copy avoids a broadcast for each of them.
            if (o == QCoreApplication::instance())
                BroadcastSysColorChange();
            return false;
        default:
            return false;
        }
    }

protected:
    void customEvent(QEvent* e) override
    {
        if (e->type() != kPostedMessageEvent)
            return;
        MSG msg = static_cast<PostedMessage*>(e)->m_msg;
        // The window may have been destroyed after the message was posted, in which case the
        // message is dropped.
        if (Find(msg.hwnd))
            RunQueuedMessage(msg);
    }

    void timerEvent(QTimerEvent* e) override
    {
        auto& timers = S().timers;
        auto it = timers.find(e->timerId());
        if (it == timers.end())
            return;
        // A copy, because the handler may kill this timer or set others, and then neither the
        // entry nor the iterator can be used any more.
        const Timer t = it->second;
        if (t.hwnd && !Find(t.hwnd)) {
            killTimer(e->timerId());
            timers.erase(it);
            return;
        }
        MSG msg{};
        msg.hwnd = t.hwnd;
        msg.message = WM_TIMER;
        msg.wParam = t.id;
        msg.lParam = reinterpret_cast<LPARAM>(t.proc);
        // This is the clock's time cut to 32 bits, while mouse and key messages carry the time of
        // their Qt event. The two should not be subtracted from each other.
        msg.time = static_cast<DWORD>(QDateTime::currentMSecsSinceEpoch());
        msg.pt = S().pointerPos;
        // A timer without a window has no target to run the message for, so it is dispatched
        // directly, with its callback in lParam.
        if (t.hwnd)
            RunQueuedMessage(msg);
        else if (t.proc)
            ::DispatchMessage(&msg);
    }
};

} // namespace

// May be called any number of times, and sets things up on the first call made while a
// QApplication exists. Before that it returns false, and posting, timers and injection fail with
// it.
bool EnsurePlatform()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    if (!g_platform) {
        auto* p = new Platform;
        // Makes the application delete the platform object. Its event filter and its Qt timers go
        // with it.
        p->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(p);
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
            QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, p, &IdleCleanup);
        // Recorded before accessibility is installed, so a nested call to this function finds the
        // object and does not create a second one.
        g_platform = p;
        InstallAccessibility();
    }
    return true;
}

void StartWindowMove(HWND hwnd)
{
    Window* w = Find(hwnd);
    if (!w || IsChildWindow(w) || (w->style & (WS_MINIMIZE | WS_MAXIMIZE)))
        return;
    // A move already running ends where its window is, before moveFrom is overwritten. Since
    // nothing is moved back, no messages run and w stays valid for the lines below.
    EndKeyboardMove(true);
    InputState& s = S();
    s.moving = hwnd;
    s.moveFrom = w->rect;
}

bool KeyboardMoveRunning()
{
    return Find(S().moving) != nullptr;
}

// A second call by the same watcher replaces its window, so one watcher follows one window at a
// time. The watch ends with the first report and must be set again for the next.
void WatchPointerLeave(HWND watcher, HWND watched)
{
    auto& watches = S().leaveWatches;
    for (auto& w : watches) {
        if (w.first == watcher) {
            w.second = watched;
            return;
        }
    }
    watches.emplace_back(watcher, watched);
}

void UnwatchPointerLeave(HWND watcher)
{
    auto& watches = S().leaveWatches;
    watches.erase(
        std::remove_if(watches.begin(), watches.end(), [watcher](const auto& w) { return w.first == watcher; }),
        watches.end());
}

void SetPointerWindow(HWND hwnd)
{
    InputState& s = S();
    if (hwnd == s.pointerWindow)
        return;
    const HWND old = s.pointerWindow;
    // Updated before the watchers are told, so a handler that calls PointerWindow gets the window
    // the pointer is over now.
    s.pointerWindow = hwnd;
    if (old)
        NotifyLeft(old);
}

HWND PointerWindow()
{
    return Find(S().pointerWindow) ? S().pointerWindow : nullptr;
}

POINT LastPointerPos()
{
    return S().pointerPos;
}

void SetLastPointerPos(POINT pt)
{
    S().pointerPos = pt;
    S().pointerKnown = true;
}

// Drops what the input state holds about a window that is going away. The focus is cleared
// silently, with no WM_KILLFOCUS from here.
void ForgetWindowInInput(HWND hwnd)
{
    InputState& s = S();
    if (s.focus == hwnd)
        s.focus = nullptr;
    if (s.moving == hwnd)
        s.moving = nullptr;
    // Keeps the next press from forming a double click with one made on a window that is gone.
    if (s.downWindow == hwnd)
        s.downValid = false;
    auto& watches = s.leaveWatches;
    // The window's own watches go before NotifyLeft runs, so the messages sent there cannot be
    // addressed to it.
    watches.erase(std::remove_if(watches.begin(), watches.end(), [hwnd](const auto& w) { return w.first == hwnd; }),
                  watches.end());
    if (s.pointerWindow == hwnd)
        s.pointerWindow = nullptr;
    // Whoever watched this window learns that the pointer is no longer over it.
    NotifyLeft(hwnd);
}

// During shutdown the platform object may be gone already, and Qt's timers with it; the entries
// are then simply removed.
void KillWindowTimers(HWND hwnd)
{
    auto& timers = S().timers;
    for (auto it = timers.begin(); it != timers.end();) {
        if (it->second.hwnd == hwnd) {
            if (g_platform)
                g_platform->killTimer(it->first);
            it = timers.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace quillane::wnd::detail

using namespace quillane::wnd::detail;

// ---------------------------------------------------------------------------
// The queue
// ---------------------------------------------------------------------------
BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // TRUE means queued, not handled. The message runs later from the event loop, so anything
    // lParam points to must live until then.
    if (!Find(hWnd) || !EnsurePlatform())
        return FALSE;
    MSG msg{};
    msg.hwnd = hWnd;
    msg.message = Msg;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = static_cast<DWORD>(QDateTime::currentMSecsSinceEpoch());
    msg.pt = S().pointerPos;
    QCoreApplication::postEvent(g_platform.data(), new PostedMessage(msg));
    return TRUE;
}

// For a window, a timer with the same ID is replaced. Without a window the given ID is ignored and
// a new one is returned, which the caller needs for KillTimer.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc)
{
    if ((hWnd && !Find(hWnd)) || !EnsurePlatform())
        return 0;
    if (!hWnd && !lpTimerFunc)
        return 0;
    InputState& s = S();
    if (hWnd) {
        ::KillTimer(hWnd, nIDEvent);
    } else {
        nIDEvent = s.nextThreadTimer++;
    }
    // Intervals below 10 ms are raised to 10, so an elapse of 0 cannot keep the event loop busy
    // without pause.
    const int qtId = g_platform->startTimer(static_cast<int>(std::max<UINT>(uElapse, 10)));
    if (qtId == 0)
        return 0;
    s.timers[qtId] = Timer{hWnd, nIDEvent, lpTimerFunc};
    // A window's timer may have the ID 0, but 0 also means failure, so 1 is returned for it. The
    // stored ID remains 0, and that is what KillTimer must be given.
    return hWnd ? (nIDEvent ? nIDEvent : 1) : nIDEvent;
}

// Window and ID must both match, so two windows can use the same ID. For a timer without a window,
// pass null and the ID that SetTimer returned.
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent)
{
    auto& timers = S().timers;
    for (auto it = timers.begin(); it != timers.end(); ++it) {
        if (it->second.hwnd == hWnd && it->second.id == uIDEvent) {
            if (g_platform)
                g_platform->killTimer(it->first);
            timers.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

// ---------------------------------------------------------------------------
// Focus, pointer, keys
// ---------------------------------------------------------------------------
HWND SetFocus(HWND hWnd)
{
    InputState& s = S();
    const HWND old = Find(s.focus) ? s.focus : nullptr;
    if (!hWnd) {
        if (QWidget* fw = QApplication::focusWidget(); fw && WindowOfWidget(fw))
            fw->clearFocus();
        // Clearing Qt's focus may already have run HandleFocusOut, which sends the message and
        // clears this field. If it is still set, that did not happen and the message is sent here.
        if (s.focus) {
            s.focus = nullptr;
            if (old)
                ::SendMessage(old, WM_KILLFOCUS, 0, 0);
        }
        return old;
    }
    Window* w = Find(hWnd);
    if (!w)
        return nullptr;
    if (hWnd == old)
        return old;
    if (w->peer) {
        QWidget* top = w->peer->window();
        // Qt gives the keyboard only to a widget in the active window, so a visible but inactive
        // one is activated first.
        if (top && top->isVisible() && !top->isActiveWindow())
            top->activateWindow();
        w->peer->setFocus(Qt::OtherFocusReason);
    }
    // Qt may report the change at once (FocusIn did the messages) or only
    // when the window becomes active.
    if (s.focus != hWnd && Find(hWnd)) {
        // Recording the window here also makes the FocusIn that Qt may send later find nothing to
        // do, so the messages go out once.
        s.focus = hWnd;
        if (old)
            ::SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
        if (Find(hWnd))
            ::SendMessage(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
    return old;
}

HWND GetFocus()
{
    return Find(S().focus) ? S().focus : nullptr;
}

HWND GetActiveWindow()
{
    QWidget* active = QApplication::activeWindow();
    if (!active)
        return nullptr;
    HWND h = WindowOfWidget(active);
    const Window* w = Find(h);
    // The peer of a child window can itself be Qt's active window. The caller expects a top-level
    // window, so this climbs the parents.
    while (w && IsChildWindow(w)) {
        h = w->parent;
        w = Find(h);
    }
    return h;
}

// Uses the same search as the mouse, so it sends WM_NCHITTEST and passes over hidden and disabled
// children.
HWND WindowFromPoint(POINT Point)
{
    return HitTest(Point).hwnd;
}

BOOL GetCursorPos(LPPOINT lpPoint)
{
    if (!lpPoint)
        return FALSE;
    // The position of the last event is preferred to the real cursor, so handlers see a position
    // that matches their message, also when it was injected.
    if (S().pointerKnown) {
        *lpPoint = S().pointerPos;
    } else {
        const QPoint p = QCursor::pos();
        *lpPoint = POINT{p.x(), p.y()};
    }
    return TRUE;
}

// Combines Qt's modifiers and mouse buttons with the keys recorded by HandleKey; either source is
// enough. Only the top bit is used, so a key that is down gives a negative number and any other
// gives 0.
SHORT GetKeyState(int nVirtKey)
{
    bool down = false;
    const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    switch (nVirtKey) {
    case VK_SHIFT:
        down = mods.testFlag(Qt::ShiftModifier);
        break;
    case VK_CONTROL:
        down = mods.testFlag(Qt::ControlModifier);
        break;
    case VK_MENU:
        down = mods.testFlag(Qt::AltModifier);
        break;
    case VK_LBUTTON:
        down = buttons.testFlag(Qt::LeftButton);
        break;
    case VK_RBUTTON:
        down = buttons.testFlag(Qt::RightButton);
        break;
    case VK_MBUTTON:
        down = buttons.testFlag(Qt::MiddleButton);
        break;
    default:
        break;
    }
    if (nVirtKey >= 0 && nVirtKey < 256 && S().keyDown[nVirtKey])
        down = true;
    return down ? static_cast<SHORT>(0x8000) : 0;
}

// Gives the state as of the events handled so far, exactly like GetKeyState.
SHORT GetAsyncKeyState(int vKey)
{
    return GetKeyState(vKey);
}

UINT GetDoubleClickTime()
{
    return static_cast<UINT>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

BOOL MessageBeep(UINT)
{
    QApplication::beep();
    return TRUE;
}

// ---------------------------------------------------------------------------
// Platform services
// ---------------------------------------------------------------------------
namespace quillane::wnd {

void PumpEvents()
{
    if (!QCoreApplication::instance())
        return;
    // Handling one message often posts others, so a single pass would leave work behind. The fixed
    // number of rounds ensures that windows which keep posting cannot hold the caller here for
    // ever.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Deferred deletions are requested by type, because Qt otherwise keeps them until control
        // returns to an outer event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A window procedure still on the stack may be using a destroyed window, so collection waits
    // until none is running.
    if (ProcDepth() == 0)
        CollectGarbageWindows();
}

HWND WindowAtScreenPoint(POINT ptScreen)
{
    return HitTest(ptScreen).hwnd;
}

namespace {

// Finds the window the desktop would send the event to, without asking any window procedure.
// Disabled windows are included; TranslateMouse deals with them once the event arrives.
QWindow* QtWindowAt(POINT pt)
{
    const std::vector<HWND> tops = TopLevelWindows();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        const Window* w = Find(*it);
        if (!w || !w->peer || !(w->style & WS_VISIBLE) || !::PtInRect(&w->rect, pt))
            continue;
        if (w->peer->windowFlags().testFlag(Qt::ToolTip))
            continue; // tooltips let the pointer through
        if (QWindow* qw = w->peer->windowHandle())
            return qw;
    }
    return nullptr;
}

Qt::KeyboardModifiers ModifiersOf(UINT keyFlags)
{
    Qt::KeyboardModifiers mods;
    if (keyFlags & MK_SHIFT)
        mods |= Qt::ShiftModifier;
    if (keyFlags & MK_CONTROL)
        mods |= Qt::ControlModifier;
    return mods;
}

} // namespace

// Builds a Qt event and sends it to the native window, so injected input takes the same path
// through the event filter as real input. False means an unsupported message, no application, or a
// point outside our windows.
bool InjectMouse(UINT message, POINT ptScreen, UINT keyFlags)
{
    if (!EnsurePlatform())
        return false;
    InputState& s = S();
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    bool dbl = false;
    switch (message) {
    case WM_MOUSEMOVE:
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        button = Qt::LeftButton;
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        button = Qt::RightButton;
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        button = Qt::MiddleButton;
        break;
    default:
        return false;
    }
    if (message != WM_MOUSEMOVE) {
        // Relies on the groups of three: WM_RBUTTONUP is 0x205, and (5 - 1) % 3 = 1 means up;
        // WM_MBUTTONDBLCLK is 0x209, and (9 - 1) % 3 = 2 means double.
        const UINT kind = (message - WM_MOUSEFIRST - 1) % 3; // 0 down, 1 up, 2 double
        type = kind == 1 ? QEvent::MouseButtonRelease : QEvent::MouseButtonPress;
        dbl = kind == 2;
    }

    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    if (type == QEvent::MouseButtonPress)
        s.injectTime += dbl ? 1 : static_cast<ulong>(interval) + 1;
    else
        s.injectTime += 1;

    QWindow* target = nullptr;
    // Decided before the button state changes, so the release that ends a drag still goes to the
    // window that was pressed, even from outside it.
    if (s.injectedButtons != Qt::NoButton && s.injectGrab)
        target = s.injectGrab; // the desktop keeps sending to the pressed window
    else
        target = QtWindowAt(ptScreen);

    if (type == QEvent::MouseButtonPress)
        s.injectedButtons.setFlag(button, true);
    else if (type == QEvent::MouseButtonRelease)
        s.injectedButtons.setFlag(button, false);

    if (!target) {
        // Outside all our windows: the pointer has left them.
        s.pointerPos = ptScreen;
        s.pointerKnown = true;
        SetPointerWindow(nullptr);
        if (s.injectedButtons == Qt::NoButton)
            s.injectGrab = nullptr;
        PumpEvents();
        return false;
    }
    // True only for the first button held; pressing a second one during a drag does not move the
    // grab.
    if (type == QEvent::MouseButtonPress && s.injectedButtons == button)
        s.injectGrab = target;

    const QPointF global(ptScreen.x, ptScreen.y);
    // Qt wants the position relative to the native window: (120,90) over a window at (100,50) is
    // (20,40).
    const QPointF local = global - QPointF(target->geometry().topLeft());
    QMouseEvent event(type, local, local, global, button, s.injectedButtons, ModifiersOf(keyFlags),
                      QPointingDevice::primaryPointingDevice());
    event.setTimestamp(s.injectTime);
    QCoreApplication::sendEvent(target, &event);
    if (s.injectedButtons == Qt::NoButton)
        s.injectGrab = nullptr;
    // Lets posted messages and repaints run before returning, so the caller can examine the result
    // at once.
    PumpEvents();
    return true;
}

namespace {

struct KeySpec
{
    int key;
    QString text;
};

// A key of 0 means the code cannot be injected. Letters follow Shift, so 'A' gives "a" or "A",
// while digits keep their own character either way.
KeySpec QtKeyOf(UINT vk, bool shift)
{
    if (vk >= 'A' && vk <= 'Z') {
        const QChar c(static_cast<char16_t>(shift ? vk : vk - 'A' + 'a'));
        return {Qt::Key_A + static_cast<int>(vk - 'A'), QString(c)};
    }
    if (vk >= '0' && vk <= '9')
        return {Qt::Key_0 + static_cast<int>(vk - '0'), QString(QChar(static_cast<char16_t>(vk)))};
    if (vk >= VK_F1 && vk <= VK_F12)
        return {Qt::Key_F1 + static_cast<int>(vk - VK_F1), QString()};
    switch (vk) {
    case VK_RETURN:
        return {Qt::Key_Return, QStringLiteral("\r")};
    case VK_ESCAPE:
        return {Qt::Key_Escape, QString(QChar(0x1B))};
    case VK_TAB:
        // Qt reports Shift+Tab as a key of its own, and VkFromQtKey turns it back into VK_TAB.
        return {shift ? Qt::Key_Backtab : Qt::Key_Tab, QStringLiteral("\t")};
    case VK_SPACE:
        return {Qt::Key_Space, QStringLiteral(" ")};
    case VK_BACK:
        return {Qt::Key_Backspace, QString(QChar(0x08))};
    case VK_SHIFT:
        return {Qt::Key_Shift, QString()};
    case VK_CONTROL:
        return {Qt::Key_Control, QString()};
    case VK_MENU:
        return {Qt::Key_Alt, QString()};
    case VK_LEFT:
        return {Qt::Key_Left, QString()};
    case VK_UP:
        return {Qt::Key_Up, QString()};
    case VK_RIGHT:
        return {Qt::Key_Right, QString()};
    case VK_DOWN:
        return {Qt::Key_Down, QString()};
    case VK_PRIOR:
        return {Qt::Key_PageUp, QString()};
    case VK_NEXT:
        return {Qt::Key_PageDown, QString()};
    case VK_HOME:
        return {Qt::Key_Home, QString()};
    case VK_END:
        return {Qt::Key_End, QString()};
    case VK_INSERT:
        return {Qt::Key_Insert, QString()};
    case VK_DELETE:
        return {Qt::Key_Delete, QString()};
    case VK_APPS:
        return {Qt::Key_Menu, QString()};
    default:
        return {0, QString()};
    }
}

} // namespace

// True means that the key was sent, not that a window used it. Press and release are separate
// calls, and a press without its release leaves the key marked as down.
bool InjectKey(UINT vk, bool down, UINT keyFlags)
{
    if (!EnsurePlatform())
        return false;
    const KeySpec spec = QtKeyOf(vk, (keyFlags & MK_SHIFT) != 0);
    if (!spec.key)
        return false;
    // The desktop sends keys to the active window; Qt passes them on to its
    // focus widget.
    QWidget* top = nullptr;
    // The focus window's top-level widget is preferred, since our focus can be set before Qt has
    // made the window active.
    if (QWidget* peer = PeerOf(::GetFocus()))
        top = peer->window();
    if (!top)
        top = QApplication::activeWindow();
    if (!top || !WindowOfWidget(top) || !top->windowHandle())
        return false;
    // With Control held the event has no text, so HandleKey sends the key down without a WM_CHAR.
    QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, spec.key, ModifiersOf(keyFlags),
                    (keyFlags & MK_CONTROL) ? QString() : spec.text);
    // HandleKey ignores this first delivery to the native window and acts when Qt passes the key
    // on to the focus widget.
    QCoreApplication::sendEvent(top->windowHandle(), &event);
    PumpEvents();
    return true;
}

} // namespace quillane::wnd
