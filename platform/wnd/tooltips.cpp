// The tooltip window class (TOOLTIPS_CLASS) and CToolTipCtrl.

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyleHints>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "afxcmn.h"
#include "wndinternal.h"
#include "wndplatform.h"

namespace quillane::wnd::detail {

namespace {

constexpr int kDefaultAutoPop = 5000; // an auto-pop of 0 keeps a tip this long
constexpr int kMargin = 2;            // between the border and the text

// One tool's own copy of what TOOLINFO said when it was added or changed. At most one text source
// is in force: callback, then stringId, then text; SetToolText resets all three together. The pair
// of hwnd and id names the tool.
struct Tool
{
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    HINSTANCE hinst = nullptr;
    LPARAM lParam = 0;
    bool callback = false;
    UINT stringId = 0; // a string resource when hinst is set
    std::string text;
};

// Names a tool by value instead of by pointer, because Tip::tools may reallocate or lose entries
// between two messages. An invalid key equals nothing, not even another invalid key, so comparing
// against a cleared field never matches.
struct ToolKey
{
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    bool valid = false;
    bool operator==(const ToolKey& o) const { return valid && o.valid && hwnd == o.hwnd && id == o.id; }
};

// One tooltip window's state, made at WM_NCCREATE and freed at WM_NCDESTROY. A relayed mouse move
// notes the tool in pending and starts showTimer, whose timeout calls Show; Show starts popTimer,
// whose timeout calls Hide. Tracking tools bypass showTimer and popTimer. The timers are made at
// their first use and owned here, so they end with the window.
struct Tip
{
    bool active = true;
    std::vector<Tool> tools;
    int initial = 500;
    int autopop = 5000;
    int reshow = 100;
    ToolKey shown;       // the tool whose tip is on screen
    ToolKey pending;     // the tool whose tip waits for the initial delay
    ToolKey suppressed;  // a button was pressed over this tool: no tip until a move with every button up
    POINT anchor{0, 0};  // the pointer when the tip was asked for
    ToolKey tracked;     // the tracking tool switched on (TTM_TRACKACTIVATE)
    POINT trackAt{0, 0}; // where its tip shows (TTM_TRACKPOSITION)
    std::unique_ptr<QTimer> showTimer;
    std::unique_ptr<QTimer> popTimer;
};

// The map is allocated once and never freed, so no timer in it is destroyed during static
// destruction at exit. The Tip objects are held by pointer and keep their address while other
// tooltips come and go.
std::map<HWND, std::unique_ptr<Tip>>& Tips()
{
    static auto* tips = new std::map<HWND, std::unique_ptr<Tip>>;
    return *tips;
}

// Null unless h has an entry and is still a known window. The pointer is good only until the
// window is destroyed, so code that sends messages or shows, moves or hides a window has to call
// this again before it goes on using the Tip.
Tip* TipOf(HWND h)
{
    auto& tips = Tips();
    auto it = tips.find(h);
    return (it != tips.end() && Find(h)) ? it->second.get() : nullptr;
}

// The first match in the order of adding. TTM_ADDTOOL does not look for duplicates, so a second
// tool with the same pair stays hidden behind the first until TTM_DELTOOL, which removes both.
Tool* FindTool(Tip* tip, HWND hwnd, UINT_PTR id)
{
    for (Tool& t : tip->tools)
        if (t.hwnd == hwnd && t.id == id)
            return &t;
    return nullptr;
}

Tool* FindTool(Tip* tip, const ToolKey& key)
{
    return key.valid ? FindTool(tip, key.hwnd, key.id) : nullptr;
}

ToolKey KeyOf(const Tool& t)
{
    return ToolKey{t.hwnd, t.id, true};
}

// The window whose area is the tool.
HWND ToolWindow(const Tool& t)
{
    return (t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) : t.hwnd;
}

// Sorts lpszText into one of three kinds. The order matters: the callback marker and resource
// numbers are not readable pointers and must be ruled out before the string is copied. A null
// pointer counts as resource number 0, and a number without hinst is dropped; both leave the tool
// with empty text. A real string is copied, so the caller may free its own.
void SetToolText(Tool& t, const TOOLINFO& ti)
{
    t.callback = false;
    t.stringId = 0;
    t.text.clear();
    t.hinst = ti.hinst;
    if (ti.lpszText == LPSTR_TEXTCALLBACK)
        t.callback = true;
    else if (IS_INTRESOURCE(ti.lpszText))
        t.stringId = ti.hinst ? static_cast<UINT>(reinterpret_cast<UINT_PTR>(ti.lpszText)) : 0;
    else
        t.text = ti.lpszText;
}

std::string LoadResourceText(HINSTANCE hinst, UINT id)
{
    // Room for 1023 bytes and the terminator; a longer string is cut by LoadString. A missing
    // string returns 0 and gives an empty text, for which Show displays nothing.
    char buffer[1024];
    const int n = ::LoadString(hinst, id, buffer, static_cast<int>(sizeof buffer));
    return std::string(buffer, static_cast<std::size_t>(std::max(0, n)));
}

// The tool's text now; a callback tool asks its window (TTN_NEEDTEXT).
std::string ToolText(HWND tooltip, const ToolKey& key)
{
    Tip* tip = TipOf(tooltip);
    Tool* t = tip ? FindTool(tip, key) : nullptr;
    if (!t)
        return std::string();
    if (t->stringId)
        return LoadResourceText(t->hinst, t->stringId);
    if (!t->callback)
        return t->text;
    // The owner may answer in three ways: write into szText, point lpszText at a string of its
    // own, or give a resource number with hinst. lpszText starts out at szText, so an owner that
    // only fills the array needs to do no more.
    NMTTDISPINFO info{};
    info.hdr.hwndFrom = tooltip;
    info.hdr.idFrom = t->id;
    info.hdr.code = TTN_NEEDTEXT;
    info.lpszText = info.szText;
    info.uFlags = t->flags;
    info.lParam = t->lParam;
    // Taken out before the message is sent: the owner's handler may add or delete tools or destroy
    // the tooltip, after which t may point nowhere. Nothing below reads t.
    const HWND owner = t->hwnd;
    const UINT_PTR id = t->id;
    ::SendMessage(owner, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&info));
    // Null has to be caught before the IS_INTRESOURCE test, which would take it for resource
    // number 0.
    if (info.lpszText == LPSTR_TEXTCALLBACK || !info.lpszText)
        return std::string();
    if (IS_INTRESOURCE(info.lpszText))
        return info.hinst ? LoadResourceText(info.hinst, static_cast<UINT>(reinterpret_cast<UINT_PTR>(info.lpszText)))
                          : std::string();
    // The owner may fill the array to its last byte without a terminator, so the length is bounded
    // by the array.
    if (info.lpszText == info.szText)
        return std::string(info.szText, strnlen(info.szText, sizeof info.szText));
    return info.lpszText;
}

void StopTimers(Tip* tip)
{
    if (tip->showTimer)
        tip->showTimer->stop();
    if (tip->popTimer)
        tip->popTimer->stop();
}

// Takes the tip down and cancels one that is still waiting. The state is cleared before
// ShowWindow, so handlers that run during the hiding already find no tip, and the Tip is not
// touched afterwards. The suppressed and tracked keys are kept on purpose: Relay and TrackActivate
// decide about those.
void Hide(HWND tooltip)
{
    Tip* tip = TipOf(tooltip);
    if (!tip)
        return;
    StopTimers(tip);
    tip->pending = ToolKey{};
    tip->shown = ToolKey{};
    if (::IsWindowVisible(tooltip))
        ::ShowWindow(tooltip, SW_HIDE);
}

// Used both for measuring in Show and for drawing in Paint; the two must agree or the text would
// not fit its window. Without TTS_NOPREFIX an ampersand marks a mnemonic and is hidden, so "&Open"
// is measured and drawn as "Open".
int TextFlags(HWND tooltip)
{
    const Window* w = Find(tooltip);
    const bool noPrefix = w && (w->style & TTS_NOPREFIX);
    return Qt::AlignLeft | Qt::AlignVCenter | (noPrefix ? 0 : Qt::TextHideMnemonic);
}

// The screen's area at a point (the primary screen's when no screen is
// there), or null without a screen.
std::optional<QRect> ScreenAreaAt(POINT pt)
{
    QScreen* screen = QGuiApplication::screenAt(QPoint(pt.x, pt.y));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // The whole screen, including parts a taskbar covers, not just the area left for windows.
    return screen ? std::optional<QRect>(screen->geometry()) : std::nullopt;
}

// A tip of that size below and right of the pointer, inside the screen.
POINT PlaceByPointer(POINT pointer, SIZE size)
{
    int x = pointer.x;
    // Two thirds of the cursor height clears the usual arrow: with a 32 pixel cursor and the
    // pointer at y = 100 the tip starts at 100 + 21 = 121.
    int y = pointer.y + ::GetSystemMetrics(SM_CYCURSOR) * 2 / 3;
    if (const std::optional<QRect> area = ScreenAreaAt(pointer)) {
        // QRect::right() is the last pixel inside, hence the + 1. The outer max lets the left edge
        // win when the tip is wider than the screen, so the start of the text stays visible.
        x = std::max(area->left(), std::min(x, area->right() + 1 - size.cx));
        // No room below: the tip goes above the pointer with a gap of 2. On a screen 1080 high,
        // with the pointer at 1070 and a tip 20 high, 1091 + 20 exceeds 1080, so y becomes 1070 -
        // 20 - 2 = 1048.
        if (y + size.cy > area->bottom() + 1)
            y = pointer.y - size.cy - 2;
        y = std::max(area->top(), y);
    }
    return POINT{x, y};
}

// A tracked tip of that size with its corner at the point, inside the screen.
POINT TrackedPlace(POINT at, SIZE size)
{
    if (const std::optional<QRect> area = ScreenAreaAt(at)) {
        at.x = std::max(area->left(), std::min(at.x, area->right() + 1 - size.cx));
        at.y = std::max(area->top(), std::min(at.y, area->bottom() + 1 - size.cy));
    }
    return at;
}

// Fetches the text before it looks up the Tip, because a callback tool's owner runs arbitrary code
// that may delete the tool or the tooltip; both are checked afterwards. Then it measures, places
// and shows the window without activating it.
void Show(HWND tooltip, const ToolKey& key)
{
    const std::string text = ToolText(tooltip, key);
    Tip* tip = TipOf(tooltip);
    if (!tip || !FindTool(tip, key))
        return;
    StopTimers(tip);
    tip->pending = ToolKey{};
    if (text.empty()) {
        Hide(tooltip);
        return;
    }
    ::SetWindowText(tooltip, text.c_str());
    const SIZE ts = MeasureText(tooltip, text, TextFlags(tooltip));
    // Border and margin on both sides, plus 2 spare pixels in width. A text of 100 by 16 gives a
    // window of 108 by 22; Paint's text rectangle in it runs from 4 to 105 and from 3 to 19, 101
    // by 16.
    const SIZE size{ts.cx + 2 * (kMargin + 1) + 2, ts.cy + 2 * (kMargin + 1)};
    const bool tracked = tip->tracked == key;
    const POINT at = tracked ? TrackedPlace(tip->trackAt, size) : PlaceByPointer(tip->anchor, size);
    ::SetWindowPos(tooltip, HWND_TOPMOST, at.x, at.y, size.cx, size.cy, SWP_NOACTIVATE);
    // Moving and showing a window sends messages, and their handlers may destroy the tooltip, so
    // the pointer is looked up again after each.
    if ((tip = TipOf(tooltip)) == nullptr)
        return;
    tip->shown = key;
    ::ShowWindow(tooltip, SW_SHOWNA);
    ::InvalidateRect(tooltip, nullptr, TRUE);
    if ((tip = TipOf(tooltip)) == nullptr || tracked)
        return; // a tracked tip stays until it is switched off
    if (!tip->popTimer) {
        tip->popTimer = std::make_unique<QTimer>();
        tip->popTimer->setSingleShot(true);
        QObject::connect(tip->popTimer.get(), &QTimer::timeout, [tooltip] { Hide(tooltip); });
    }
    tip->popTimer->start(tip->autopop > 0 ? tip->autopop : kDefaultAutoPop);
}

// A delay of zero or less shows the tip within this call; the caller's Tip pointer may then be
// stale. Otherwise the tool waits in pending until the timer fires.
void StartShow(HWND tooltip, Tip* tip, const ToolKey& key, int delay)
{
    if (delay <= 0) {
        Show(tooltip, key);
        return;
    }
    tip->pending = key;
    if (!tip->showTimer) {
        tip->showTimer = std::make_unique<QTimer>();
        tip->showTimer->setSingleShot(true);
        // The timer captures the window handle, not the Tip, and looks the state up when it fires.
        // A cleared pending key means the wait was called off.
        QObject::connect(tip->showTimer.get(), &QTimer::timeout, [tooltip] {
            if (Tip* t = TipOf(tooltip); t && t->pending.valid)
                Show(tooltip, t->pending);
        });
    }
    tip->showTimer->start(delay);
}

// The first tool added wins where areas overlap. A TTF_IDISHWND tool covers its whole window and
// its rect is ignored; for the others rect is in client coordinates of hwnd. PtInRect leaves out
// the right and bottom edges, so a rect of 0, 0, 10, 10 holds (9, 9) but not (10, 10).
Tool* ToolAt(Tip* tip, const MSG& msg)
{
    for (Tool& t : tip->tools) {
        if (t.flags & TTF_TRACK)
            continue; // the mouse never shows a tracking tool
        if (t.flags & TTF_IDISHWND) {
            if (reinterpret_cast<HWND>(t.id) == msg.hwnd)
                return &t;
        } else if (t.hwnd == msg.hwnd) {
            const POINT pt{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            if (::PtInRect(&t.rect, pt))
                return &t;
        }
    }
    return nullptr;
}

// Turns one mouse message into showing, hiding or waiting. Wheel messages lie past
// WM_MBUTTONDBLCLK and are ignored. Every button message, press or release, hides the tip and
// records the tool under the pointer, or an invalid key when there is none, which suppresses
// nothing.
void Relay(HWND tooltip, const MSG& msg)
{
    Tip* tip = TipOf(tooltip);
    if (!tip || !tip->active)
        return;
    if (msg.message < WM_MOUSEFIRST || msg.message > WM_MBUTTONDBLCLK)
        return;
    const Tool* tool = ToolAt(tip, msg);
    // The key and the window are copied out here, since Hide below can run handlers that change
    // the tool list and leave the tool pointer dangling.
    const ToolKey key = tool ? KeyOf(*tool) : ToolKey{};
    const HWND toolWindow = tool ? ToolWindow(*tool) : nullptr;
    if (msg.message != WM_MOUSEMOVE) {
        // A button: the tip goes, and stays away while a button is held.
        Hide(tooltip);
        if ((tip = TipOf(tooltip)) != nullptr)
            tip->suppressed = key;
        if (toolWindow)
            WatchPointerLeave(tooltip, toolWindow);
        return;
    }
    // After a press the tip comes back with the first move made with every
    // button up, so the pointer resting on the tool after a click or a drag
    // shows it again. Moves with a button held keep it away wherever the
    // pointer went meanwhile: a drag that leaves the tool and comes back
    // shows no tip.
    if (tip->suppressed.valid && (msg.wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) {
        Hide(tooltip);
        return;
    }
    tip->suppressed = ToolKey{};
    if (!key.valid) {
        Hide(tooltip);
        return;
    }
    // Further moves over a tool that is already waiting leave its timer and anchor alone, so the
    // delay counts from the first move over the tool and the tip appears where the pointer was
    // then.
    if (tip->shown == key || tip->pending == key)
        return;
    // Has to be read before Hide, which clears shown. It picks the delay: the shorter reshow time
    // when passing from one tip to the next, the initial time otherwise.
    const bool wasShown = tip->shown.valid;
    Hide(tooltip);
    if ((tip = TipOf(tooltip)) == nullptr)
        return;
    // In screen coordinates, as PlaceByPointer needs them; the position in lParam is relative to
    // the window.
    tip->anchor = msg.pt;
    WatchPointerLeave(tooltip, toolWindow);
    StartShow(tooltip, tip, key, wasShown ? tip->reshow : tip->initial);
}

void Paint(HWND tooltip)
{
    const Window* w = Find(tooltip);
    if (!w || !w->invalid)
        return;
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(tooltip, &ps);
    if (!dc)
        return;
    RECT rc{};
    ::GetClientRect(tooltip, &rc);
    // Filling everything with the text colour and then all but one pixel on each side with the
    // background leaves a one pixel border.
    FillColor(dc, rc, ::GetSysColor(COLOR_INFOTEXT));
    RECT inside{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
    FillColor(dc, inside, ::GetSysColor(COLOR_INFOBK));
    RECT text{inside.left + kMargin + 1, inside.top + kMargin, inside.right - kMargin, inside.bottom - kMargin};
    DrawSurfaceText(tooltip, text, ps.rcPaint, quillane::wnd::GetWindowTextUtf8(tooltip), ::GetSysColor(COLOR_INFOTEXT),
                    TextFlags(tooltip));
    ::EndPaint(tooltip, &ps);
}

// Switches the tracking tool that ti names on (its tip shows at once) or off.
void TrackActivate(HWND tooltip, const TOOLINFO* ti, bool on)
{
    Tip* tip = TipOf(tooltip);
    const Tool* tool = tip && ti ? FindTool(tip, ti->hwnd, ti->uId) : nullptr;
    if (!tool || !(tool->flags & TTF_TRACK))
        return;
    const ToolKey key = KeyOf(*tool);
    if (!on) {
        if (tip->tracked == key) {
            tip->tracked = ToolKey{};
            if (tip->shown == key)
                Hide(tooltip);
        }
        return;
    }
    // Remembered even while the tooltip is inactive, but then nothing is shown; TTM_ACTIVATE does
    // not make up for it later, so the tool has to be switched on again.
    tip->tracked = key;
    if (tip->active)
        Show(tooltip, key);
}

// Any negative time restores a default. With a double-click time of 500, TTDT_AUTOMATIC and -1
// give 500 initial, 5000 auto-pop and 100 reshow; a time of 1000 gives 1000, 10000 and 200. The
// single settings derive their defaults from the present initial time and leave the other two
// alone.
int SetDelay(Tip* tip, WPARAM which, int time)
{
    const int initialDefault = static_cast<int>(::GetDoubleClickTime());
    switch (which) {
    case TTDT_AUTOMATIC:
        if (time < 0)
            time = initialDefault;
        tip->initial = time;
        tip->autopop = 10 * time;
        tip->reshow = time / 5;
        break;
    case TTDT_RESHOW:
        tip->reshow = time < 0 ? tip->initial / 5 : time;
        break;
    case TTDT_AUTOPOP:
        tip->autopop = time < 0 ? 10 * tip->initial : time;
        break;
    case TTDT_INITIAL:
        tip->initial = time < 0 ? initialDefault : time;
        break;
    default:
        break;
    }
    return 0;
}

LRESULT TooltipWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NCCREATE: {
        // The state must exist before other messages arrive; without an entry in Tips() they go to
        // DefWindowProc.
        auto tip = std::make_unique<Tip>();
        SetDelay(tip.get(), TTDT_AUTOMATIC, -1);
        Tips()[hwnd] = std::move(tip);
        return ::DefWindowProc(hwnd, msg, wParam, lParam);
    }
    case WM_NCDESTROY:
        UnwatchPointerLeave(hwnd);
        // Frees the timers with the Tip, so none fires for a window that is gone.
        Tips().erase(hwnd);
        return 0;
    case WM_NCHITTEST:
        // The tip may lie under the pointer; hit tests pass through it so that it does not take
        // the mouse from the tool below.
        return HTTRANSPARENT;
    case WM_ERASEBKGND:
        return 1; // painting covers everything
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_QUILLANE_POINTERLEFT:
        Hide(hwnd); // a press's suppression stays: a drag may come back
        return 0;
    default:
        break;
    }
    Tip* tip = TipOf(hwnd);
    if (!tip)
        return ::DefWindowProc(hwnd, msg, wParam, lParam);
    const TOOLINFO* ti = reinterpret_cast<const TOOLINFO*>(lParam);
    switch (msg) {
    case TTM_ACTIVATE:
        // Switching on shows nothing by itself; the next relayed move or TTM_TRACKACTIVATE does.
        tip->active = wParam != 0;
        if (!tip->active)
            Hide(hwnd);
        return 0;
    case TTM_SETDELAYTIME:
        // The time travels as a signed 16-bit word, which is how -1 arrives as negative. The
        // longest time that can be set is therefore 32767 milliseconds.
        return SetDelay(tip, wParam, static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))));
    case TTM_GETDELAYTIME:
        switch (wParam) {
        case TTDT_RESHOW:
            return tip->reshow;
        case TTDT_AUTOPOP:
            return tip->autopop;
        case TTDT_INITIAL:
            return tip->initial;
        default:
            return 0;
        }
    case TTM_ADDTOOL: {
        if (!ti)
            return FALSE;
        Tool t;
        t.flags = ti->uFlags;
        t.hwnd = ti->hwnd;
        t.id = ti->uId;
        t.rect = ti->rect;
        t.lParam = ti->lParam;
        SetToolText(t, *ti);
        tip->tools.push_back(std::move(t));
        return TRUE;
    }
    case TTM_DELTOOL: {
        if (!ti)
            return 0;
        const ToolKey key{ti->hwnd, ti->uId, true};
        if (tip->shown == key || tip->pending == key)
            Hide(hwnd);
        // Hide may have run handlers that destroyed the tooltip.
        if ((tip = TipOf(hwnd)) == nullptr)
            return 0;
        if (tip->tracked == key)
            tip->tracked = ToolKey{};
        auto& tools = tip->tools;
        tools.erase(std::remove_if(tools.begin(), tools.end(),
                                   [&](const Tool& t) { return t.hwnd == ti->hwnd && t.id == ti->uId; }),
                    tools.end());
        return 0;
    }
    case TTM_NEWTOOLRECT:
        if (ti)
            if (Tool* t = FindTool(tip, ti->hwnd, ti->uId))
                t->rect = ti->rect;
        return 0;
    case TTM_GETTOOLINFO: {
        TOOLINFO* out = reinterpret_cast<TOOLINFO*>(lParam);
        Tool* t = out ? FindTool(tip, out->hwnd, out->uId) : nullptr;
        if (!t)
            return FALSE;
        out->uFlags = t->flags;
        out->rect = t->rect;
        out->hinst = t->hinst;
        out->lParam = t->lParam;
        // Only the callback marker is reported. For other tools lpszText is left as the caller set
        // it; TTM_GETTEXT delivers the text.
        if (t->callback)
            out->lpszText = LPSTR_TEXTCALLBACK;
        return TRUE;
    }
    case TTM_GETTEXT: {
        TOOLINFO* out = reinterpret_cast<TOOLINFO*>(lParam);
        Tool* t = out ? FindTool(tip, out->hwnd, out->uId) : nullptr;
        // lpszText must be a real buffer here, since the text is written to it; the special values
        // are refused.
        if (!t || !out->lpszText || out->lpszText == LPSTR_TEXTCALLBACK || IS_INTRESOURCE(out->lpszText))
            return 0;
        const std::string text = t->stringId ? LoadResourceText(t->hinst, t->stringId) : t->text;
        // wParam: the buffer's size; 0 means the customary 80 characters.
        const std::size_t size = wParam ? static_cast<std::size_t>(wParam) : 80;
        // Keeps one byte for the terminator: a size of 80 copies at most 79 bytes. The value
        // returned does not count the terminator.
        const std::size_t n = std::min(text.size(), size - 1);
        std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), out->lpszText);
        out->lpszText[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case TTM_UPDATETIPTEXT:
        if (ti)
            if (Tool* t = FindTool(tip, ti->hwnd, ti->uId))
                SetToolText(*t, *ti);
        return 0;
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(tip->tools.size());
    case TTM_RELAYEVENT:
        if (const MSG* m = reinterpret_cast<const MSG*>(lParam))
            Relay(hwnd, *m);
        return 0;
    case TTM_TRACKACTIVATE:
        TrackActivate(hwnd, ti, wParam != 0);
        return 0;
    case TTM_TRACKPOSITION:
        // Signed screen coordinates, since screens left of or above the primary one have negative
        // positions. A tracked tip already on screen moves at once; otherwise the point is kept
        // for the next TTM_TRACKACTIVATE.
        tip->trackAt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (tip->tracked.valid && tip->shown == tip->tracked)
            Show(hwnd, tip->tracked);
        return 0;
    case TTM_POP:
        Hide(hwnd);
        return 0;
    case TTM_UPDATE:
        if (tip->shown.valid && ::IsWindowVisible(hwnd))
            Show(hwnd, tip->shown);
        return 0;
    default:
        return ::DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// The Qt window behind a tooltip: frameless, on top, never taking the focus and transparent to the
// mouse, so showing it disturbs neither typing nor the tool's own mouse messages.
QWidget* MakeTooltipPeer(HWND hwnd, const CREATESTRUCT&, QWidget* parentPeer)
{
    auto* peer =
        new WindowPeer(hwnd, parentPeer,
                       Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    peer->setAttribute(Qt::WA_ShowWithoutActivating);
    peer->setAttribute(Qt::WA_TransparentForMouseEvents);
    peer->setFont(QToolTip::font());
    return peer;
}

} // namespace

void RegisterTooltipClass()
{
    WNDCLASS wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = &TooltipWndProc;
    wc.lpszClassName = TOOLTIPS_CLASS;
    ::RegisterClass(&wc);
    SetClassPeerFactory(TOOLTIPS_CLASS, &MakeTooltipPeer);
}

// Passes a message to each tooltip that has a TTF_SUBCLASS tool on the message's window, once per
// tooltip however many tools match. The windows are collected first because Relay can run handlers
// that create or destroy tooltips and so change the map during the loop; Relay itself skips a
// tooltip that has gone meanwhile.
void RelayToSubclassingTooltips(const MSG& msg)
{
    std::vector<HWND> targets;
    for (const auto& [hwnd, tip] : Tips()) {
        for (const Tool& t : tip->tools) {
            if ((t.flags & TTF_SUBCLASS) && ToolWindow(t) == msg.hwnd) {
                targets.push_back(hwnd);
                break;
            }
        }
    }
    for (HWND h : targets)
        Relay(h, msg);
}

} // namespace quillane::wnd::detail

// ---------------------------------------------------------------------------
// CToolTipCtrl
// ---------------------------------------------------------------------------
CToolTipCtrl::~CToolTipCtrl()
{
    DestroyWindow();
}

// Created with no size or position, since Show sets both from the text each time. The parent may
// be null.
BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    return CWnd::CreateEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | dwStyle, 0, 0, 0, 0,
                          pParentWnd ? pParentWnd->m_hWnd : nullptr, nullptr, nullptr);
}

// Builds the pair that names a tool, so adding and every later look-up must come through here with
// the same arguments. ID 0 makes the whole window the tool, with its parent as owner; the parent
// must therefore still be the same at a later look-up. Any other ID names an area inside pWnd.
// pWnd must not be null.
void CToolTipCtrl::FillInToolInfo(TOOLINFO& ti, CWnd* pWnd, UINT_PTR nIDTool) const
{
    ti = TOOLINFO{};
    ti.cbSize = sizeof(TOOLINFO);
    if (nIDTool == 0) {
        ti.hwnd = ::GetParent(pWnd->m_hWnd);
        ti.uFlags = TTF_IDISHWND;
        ti.uId = reinterpret_cast<UINT_PTR>(pWnd->m_hWnd);
    } else {
        ti.hwnd = pWnd->m_hWnd;
        ti.uFlags = 0;
        ti.uId = nIDTool;
    }
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    if (!pWnd || !m_hWnd)
        return FALSE;
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // Without a rectangle a tool with a nonzero ID has an empty area, which the mouse cannot hit
    // until TTM_NEWTOOLRECT sets one.
    if (lpRectTool)
        ti.rect = *lpRectTool;
    // The cast only satisfies the structure's type: TTM_ADDTOOL reads the text and copies it.
    // LPSTR_TEXTCALLBACK may be passed too.
    ti.lpszText = const_cast<LPTSTR>(lpszText);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    if (!pWnd || !m_hWnd)
        return FALSE;
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    if (lpRectTool)
        ti.rect = *lpRectTool;
    // The module is fixed now, so a later AfxSetResourceHandle does not affect this tool. The
    // string itself is loaded each time the text is needed.
    ti.hinst = ::AfxGetResourceHandle();
    ti.lpszText = MAKEINTRESOURCE(nIDText);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    if (!pWnd)
        return;
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
}

// Replaces the stored text only; a tip already on screen keeps its old text until it is shown
// anew.
void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    if (!pWnd)
        return;
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.lpszText = const_cast<LPTSTR>(lpszText);
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool)
{
    if (!pWnd)
        return;
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.hinst = ::AfxGetResourceHandle();
    ti.lpszText = MAKEINTRESOURCE(nIDText);
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const
{
    str.Empty();
    if (!pWnd)
        return;
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // Zeroed, so str ends up empty when the tool is not found and nothing is written. Up to 1023
    // bytes of text fit.
    char buffer[1024] = {};
    ti.lpszText = buffer;
    SendMessage(TTM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(&ti));
    str = buffer;
}

BOOL CToolTipCtrl::GetToolInfo(TOOLINFO* lpToolInfo, CWnd* pWnd, UINT_PTR nIDTool) const
{
    if (!lpToolInfo || !pWnd)
        return FALSE;
    // Overwrites the caller's whole structure, including lpszText, which becomes null; any buffer
    // set there beforehand is lost.
    FillInToolInfo(*lpToolInfo, pWnd, nIDTool);
    return static_cast<BOOL>(SendMessage(TTM_GETTOOLINFO, 0, reinterpret_cast<LPARAM>(lpToolInfo)));
}

int CToolTipCtrl::GetToolCount() const
{
    return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT, 0, 0));
}

void CToolTipCtrl::Activate(BOOL bActivate)
{
    SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(bActivate), 0);
}

void CToolTipCtrl::SetDelayTime(UINT nDelay)
{
    SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, MAKELPARAM(nDelay, 0));
}

void CToolTipCtrl::SetDelayTime(DWORD dwDuration, int iTime)
{
    // Going through SHORT and WORD keeps the sign in the low word: -1 travels as 0xFFFF and is
    // read back as -1, which asks for the default.
    SendMessage(TTM_SETDELAYTIME, dwDuration, MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(iTime)), 0));
}

int CToolTipCtrl::GetDelayTime(DWORD dwDuration) const
{
    return static_cast<int>(SendMessage(TTM_GETDELAYTIME, dwDuration, 0));
}

// AddTool sets no TTF_SUBCLASS, so for tools added that way the program has to hand over mouse
// messages here. The message's pt must be filled in, since it places the tip.
void CToolTipCtrl::RelayEvent(LPMSG lpMsg)
{
    SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg));
}

void CToolTipCtrl::Pop()
{
    SendMessage(TTM_POP, 0, 0);
}

void CToolTipCtrl::Update()
{
    SendMessage(TTM_UPDATE, 0, 0);
}
