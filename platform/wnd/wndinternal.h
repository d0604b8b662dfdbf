// wndinternal.h - the inside of the window platform: the window table, window
// classes, Qt peers, surfaces, and the hooks between the parts. Only files in
// platform/wnd include this header; it is where Qt meets the window API.
//
// The dialog layer plugs in here: a window class may name a peer factory
// that makes a Qt widget for each window of the class (a QComboBox, a
// QPushButton...); such a peer paints itself, while windows without a
// factory get a WindowPeer, which shows the window's client surface.
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "afxwin.h"

class QAccessibleEvent;

// The framework's reach into what CWnd keeps to itself (CWnd names it a friend).
struct CWndAccess
{
    static WNDPROC& Super(CWnd* p) { return p->m_pfnSuper; }
    static BOOL SpeaksForItself(const CWnd* p) { return p->m_bEnableActiveAccessibility; }
};

namespace quillane::wnd::detail {

// Private messages of the platform (in the system's range, unused by it).
// Sent to a window that asked to watch another: the pointer left the
// watched window (wParam), or that window was destroyed.
constexpr UINT WM_QUILLANE_POINTERLEFT = 0x03F0;

// ---------------------------------------------------------------------------
// Window classes
// ---------------------------------------------------------------------------
// Makes the Qt widget of a new window. parentPeer is the parent's peer for a
// child window, the owner's for an owned window, else null; the platform
// sets the peer's geometry and visibility afterwards.
using PeerFactory = std::function<QWidget*(HWND hwnd, const CREATESTRUCT& cs, QWidget* parentPeer)>;

struct WindowClass
{
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr; // a brush, or a system colour index + 1
    PeerFactory peerFactory;
};

// Sets the peer factory of a registered class; false when there is none.
bool SetClassPeerFactory(LPCTSTR className, PeerFactory factory);
std::shared_ptr<const WindowClass> FindClass(LPCTSTR className);

// ---------------------------------------------------------------------------
// Windows
// ---------------------------------------------------------------------------
struct Window
{
    HWND hwnd = nullptr;
    std::shared_ptr<const WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr; // the parent of a child window, the owner of any other
    UINT_PTR id = 0;       // a child's ID; the menu handle's value for other windows
    HINSTANCE hInstance = nullptr;
    std::string text;       // UTF-8
    RECT rect{};            // window rectangle: parent client / screen coordinates
    CWnd* object = nullptr; // the permanent CWnd
    QPointer<QWidget> peer;
    bool ownPeer = false; // the peer is a WindowPeer showing the surface
    HBITMAP surface = nullptr;
    HBITMAP frame = nullptr; // the frame's picture (window-sized), when there is a frame
    // The update region, in client coordinates: what the next paint must
    // draw again. Kept as a region so that two small parts far apart do not
    // repaint the band between them. It is empty whenever invalid is false
    // (invalid with an empty region: a new window of no size, which still
    // gets its first WM_PAINT). BeginPaint swaps it with painting, which
    // holds the region of the paint in progress until EndPaint shows it.
    // Both live as long as the window, so invalidating allocates nothing.
    bool invalid = false;
    bool erase = false;
    HRGN update = nullptr;
    HRGN painting = nullptr;
    std::vector<HWND> children; // creation order; later siblings lie above
    std::vector<HWND> owned;
    std::vector<MSG> current; // messages being processed by the object (Default)
    std::vector<BYTE> extra;  // the class's window extra bytes
    LONG_PTR userData = 0;
    HICON iconBig = nullptr;
    HICON iconSmall = nullptr;
    bool destroying = false;
    unsigned validations = 0; // BeginPaint and ValidateRect calls, to see whether WM_PAINT validated
};

// The window of a handle; null for a stale, forged or null handle. Never hold
// the pointer across a call that may run a window procedure: look it up again.
Window* Find(HWND hwnd);
// Every live window, top-level ones in z-order (bottom first).
std::vector<HWND> AllWindows();
std::vector<HWND> TopLevelWindows();
void RaiseTopLevel(HWND hwnd);

bool IsChildWindow(const Window* w);
int FrameInset(const Window* w);
SIZE ClientSize(const Window* w);
// The screen position of the client area's top-left corner.
POINT ClientOrigin(HWND hwnd);

// Geometry and state changes made by the platform itself.
void SetWindowRectInternal(HWND hwnd, const RECT& rc, bool sendMessages);
void SyncPeerGeometry(Window* w);
void SyncPeerVisibility(Window* w);

// The window whose peer is the widget or, failing that, the nearest ancestor
// widget's window. Null when the widget belongs to none of our windows.
HWND WindowOfWidget(const QWidget* widget);
QWidget* PeerOf(HWND hwnd);

// ---------------------------------------------------------------------------
// Surfaces and painting
// ---------------------------------------------------------------------------
// The bitmap's pixels as an image without a copy (null image on failure).
QImage ImageOfBitmap(HBITMAP hbm);
void ResizeSurface(Window* w);
void RenderFrame(Window* w);
// The update regions of a new window, whose whole client area is invalid;
// and their end when the window is destroyed.
void CreateUpdateRegions(Window* w);
void DeleteUpdateRegions(Window* w);
// Sends WM_PAINT if the window is invalid (and validates it afterwards if
// the handler did not).
void PaintNow(HWND hwnd);
// Asks the peer to show the surface again.
void ShowSurface(Window* w);
void ReleaseWindowDCs(HWND hwnd);

// Draws text into a window's surface with the peer's font. flags are Qt
// alignment and text flags.
void DrawSurfaceText(HWND hwnd, const RECT& rc, const RECT& clip, const std::string& text, COLORREF color, int qtFlags);
// The size of the text in the peer's font.
SIZE MeasureText(HWND hwnd, const std::string& text, int qtFlags);

// Fills a rectangle of a context with a colour (the context's background
// colour is restored).
void FillColor(HDC hdc, const RECT& rc, COLORREF color);

// ---------------------------------------------------------------------------
// Messages and input
// ---------------------------------------------------------------------------
// Creates the platform's Qt objects on first use; false without a QApplication.
bool EnsurePlatform();
// Says on standard error that `where` (a call) failed for want of the Qt
// application.
void WarnNoApplication(const char* where);
// The PreTranslateMessage walk and the dispatch of a queued message.
// Returns TRUE when the walk consumed the message.
BOOL RunQueuedMessage(MSG& msg);
void SetLastQueuedMessage(const MSG& msg);

// The system menu's Move (SC_MOVE) of a top-level window: the keyboard
// moves the window, each arrow key a few pixels; Enter keeps the new place,
// Esc puts the window back, and a click keeps it where it is. Until then no
// key and no click reaches any window. (Under a window manager the mouse
// moves the window by its title bar, as ever.)
void StartWindowMove(HWND hwnd);
bool KeyboardMoveRunning();

// The pointer-leave watch: the watcher gets WM_QUILLANE_POINTERLEFT when the
// pointer leaves the watched window (or that window is destroyed).
void WatchPointerLeave(HWND watcher, HWND watched);
void UnwatchPointerLeave(HWND watcher);
// The input layer reports where the pointer is (null: over none of ours).
void SetPointerWindow(HWND hwnd);
HWND PointerWindow();
POINT LastPointerPos();
void SetLastPointerPos(POINT pt);

// Tooltips that take their tools' messages themselves (TTF_SUBCLASS).
void RelayToSubclassingTooltips(const MSG& msg);
void RegisterTooltipClass();
void RegisterStaticClass();
// The dialog layer's classes: "#32770" (dialogs) and the standard controls.
void RegisterDialogClasses();

// The framework's window procedure of windows with a CWnd, and the binding
// of CWnd::CreateEx's object to the window being created.
LRESULT FrameworkWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
void AttachCreatedObject(HWND hwnd, CWnd* pWnd);
void DetachObjectAfterDestroy(HWND hwnd, CWnd* pWnd);
CWnd* TakePendingCreateObject();
void DeleteTemporaryWindows();
// Default processing of WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH.
LRESULT DefTextMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Window procedures running now; destroyed windows' records are freed when
// none runs (or at idle).
int ProcDepth();
void CollectGarbageWindows();

// Called while a window is being destroyed, after WM_NCDESTROY.
void ForgetWindowInInput(HWND hwnd);
void KillWindowTimers(HWND hwnd);
void ForgetTemporaryObject(HWND hwnd);

// Whether the system colours changed since the brushes were made.
void SystemColorsChanged();

// ---------------------------------------------------------------------------
// Accessibility
// ---------------------------------------------------------------------------
// The accessible object of a window, as get_accChild gives it: the window's
// CWnd answers through its accessibility members when it speaks for the
// window (EnableActiveAccessibility), through CWnd's own, the platform's
// description of the window, otherwise. The caller releases it; null for an
// invalid window. (wndaccess.cpp)
IAccessible* WindowAccessibleObject(HWND hwnd);
// The name that object gives the window itself.
std::string AccessibleNameOf(HWND hwnd);
// The label or group box that names the window in the platform's
// description; null when the window names itself or has none.
HWND AccessibleLabelOf(HWND hwnd);

// The bridge to Qt's accessibility (accbridge.cpp). Installed once the
// platform has its Qt objects: from then on Qt asks the windows' objects
// about the peers that show the windows' own surfaces, and about the combo
// boxes, whose names Qt derives otherwise; the other peers keep Qt's own
// description with the name the platform derives for them.
void InstallAccessibility();
// A new window has its peer and has been created: Qt describes the peer as
// above from now on, even when it looked at the peer while it was being made.
void AccessibleWindowCreated(HWND hwnd);
// An object was bound to the window (CWnd::Attach, SubclassWindow): its
// accessibility members may name the window now.
void AccessibleObjectBound(HWND hwnd);
// A window's text changed: its name and the name of the control it labels.
void AccessibleTextChanged(HWND hwnd);
// A window goes: its elements go with it.
void ForgetWindowAccessibility(HWND hwnd);
// NotifyWinEvent for the object of hwnd (idChild CHILDID_SELF) or its child.
void TellAccessibility(DWORD event, HWND hwnd, LONG idChild);
// While a window's peer takes Qt's focus (FocusIn). Qt tells the bus of the
// peer's focus itself, after the FocusIn, which would hide the element a
// window names as its focus: a focus the window tells of one of its
// elements meanwhile is told after Qt's word instead, as the element the
// window names as its focus then. (accevents.cpp)
class AccessibleFocusArrival
{
public:
    explicit AccessibleFocusArrival(HWND hwnd);
    ~AccessibleFocusArrival();
    AccessibleFocusArrival(const AccessibleFocusArrival&) = delete;
    AccessibleFocusArrival& operator=(const AccessibleFocusArrival&) = delete;
};
// For tests: every accessibility event the bridge sends is shown to the tap
// first, whether or not an assistive technology listens (null: none).
using AccessibleEventTap = void (*)(QAccessibleEvent* event);
void SetAccessibleEventTap(AccessibleEventTap tap);

// ---------------------------------------------------------------------------
// The peer of a window without a factory: shows the frame and the client
// surface, forwards closing, state and geometry changes of a top-level
// window, and draws nothing else.
// ---------------------------------------------------------------------------
class WindowPeer : public QWidget
{
public:
    WindowPeer(HWND hwnd, QWidget* parent, Qt::WindowFlags flags);

    HWND hwnd() const { return m_hwnd; }
    // Asks Qt to show these parts of the window again (widget coordinates),
    // leaving out what the paint event running now shows anyway.
    void ShowPart(const QRegion& part);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    HWND m_hwnd;
    const QRegion* m_showing = nullptr; // the region of the paint event running now
};

} // namespace quillane::wnd::detail
