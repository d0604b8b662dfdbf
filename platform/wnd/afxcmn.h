// afxcmn.h - the tooltip control: the tooltip window class (TOOLTIPS_CLASS),
// its messages and records, and CToolTipCtrl.
//
// A tooltip window keeps a list of tools. A tool is a window (TTF_IDISHWND:
// uId is the tool window's handle, hwnd the window that gets the tool's
// notifications) or a rectangle of a window's client area (uId an ID of the
// caller's choosing, hwnd that window). Mouse messages reach the tooltip by
// TTM_RELAYEVENT, or by themselves for tools added with TTF_SUBCLASS. A move
// over a tool with a text shows the tip after the initial delay, beside the
// pointer, as a small topmost popup in the system's tooltip colours; its
// window text is the tip's text. The tip goes away after the auto-pop delay,
// on a button press (and stays away until the pointer leaves the tool), when
// the pointer leaves the tool's window, or on TTM_POP.
//
// A tool with TTF_TRACK (a tracking tool) is never shown by the mouse: its
// tip shows when TTM_TRACKACTIVATE switches it on, at once and for as long
// as it stays on, with its top-left corner at the point TTM_TRACKPOSITION
// gave last (kept inside the screen), and moves when that point moves. The
// tooltip shows one tip at a time: a tip the mouse asks for takes the place
// of a tracked one.
//
// Plain C++: no Qt type appears here.
#pragma once

#include "afxwin.h"

inline constexpr LPCTSTR TOOLTIPS_CLASS = "tooltips_class32";

// Tooltip styles
constexpr DWORD TTS_ALWAYSTIP = 0x01;
constexpr DWORD TTS_NOPREFIX = 0x02;

// Tool flags
constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTF_CENTERTIP = 0x0002;
constexpr UINT TTF_RTLREADING = 0x0004;
constexpr UINT TTF_SUBCLASS = 0x0010;
constexpr UINT TTF_TRACK = 0x0020;
constexpr UINT TTF_ABSOLUTE = 0x0080;
constexpr UINT TTF_TRANSPARENT = 0x0100;

// The text of a tool that asks its window for the text (TTN_NEEDTEXT) each
// time the tip is shown.
inline LPTSTR const LPSTR_TEXTCALLBACK = reinterpret_cast<LPTSTR>(static_cast<INT_PTR>(-1));

// Delay kinds of TTM_SETDELAYTIME / TTM_GETDELAYTIME
constexpr WPARAM TTDT_AUTOMATIC = 0;
constexpr WPARAM TTDT_RESHOW = 1;
constexpr WPARAM TTDT_AUTOPOP = 2;
constexpr WPARAM TTDT_INITIAL = 3;

// Messages
constexpr UINT TTM_ACTIVATE = WM_USER + 1;       // wParam: TRUE activates, FALSE hides and stops
constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;   // wParam: TTDT_*, LOWORD(lParam): milliseconds (-1: default)
constexpr UINT TTM_ADDTOOL = WM_USER + 4;        // lParam: TOOLINFO*; TRUE on success
constexpr UINT TTM_DELTOOL = WM_USER + 5;        // lParam: TOOLINFO* naming the tool (hwnd, uId)
constexpr UINT TTM_NEWTOOLRECT = WM_USER + 6;    // lParam: TOOLINFO* with the new rect
constexpr UINT TTM_RELAYEVENT = WM_USER + 7;     // lParam: MSG* of a mouse message
constexpr UINT TTM_GETTOOLINFO = WM_USER + 8;    // lParam: TOOLINFO* naming the tool, filled in
constexpr UINT TTM_GETTEXT = WM_USER + 11;       // lParam: TOOLINFO* naming the tool; lpszText receives the text
constexpr UINT TTM_UPDATETIPTEXT = WM_USER + 12; // lParam: TOOLINFO* naming the tool, with the new text
constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
constexpr UINT TTM_TRACKACTIVATE = WM_USER + 17; // wParam: TRUE shows, FALSE hides; lParam: TOOLINFO*
constexpr UINT TTM_TRACKPOSITION = WM_USER + 18; // lParam: MAKELPARAM(x, y), where a tracked tip shows
constexpr UINT TTM_GETDELAYTIME = WM_USER + 21;  // wParam: TTDT_RESHOW, TTDT_AUTOPOP or TTDT_INITIAL
constexpr UINT TTM_POP = WM_USER + 28;           // hides the tip
constexpr UINT TTM_UPDATE = WM_USER + 29;        // shows the current text of a visible tip again

// Notifications (WM_NOTIFY to the tool's hwnd)
constexpr UINT TTN_FIRST = 0u - 520u;
constexpr UINT TTN_GETDISPINFO = TTN_FIRST - 0;
constexpr UINT TTN_NEEDTEXT = TTN_GETDISPINFO;
constexpr UINT TTN_SHOW = TTN_FIRST - 1;
constexpr UINT TTN_POP = TTN_FIRST - 2;

struct TOOLINFO
{
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;       // the window that owns the tool and gets its notifications
    UINT_PTR uId;    // the tool window's handle (TTF_IDISHWND) or the caller's ID
    RECT rect;       // the tool's area in hwnd's client coordinates (not TTF_IDISHWND)
    HINSTANCE hinst; // with a MAKEINTRESOURCE lpszText: the module of the string
    LPTSTR lpszText; // the text, LPSTR_TEXTCALLBACK, or a string resource ID
    LPARAM lParam;
    void* lpReserved;
};
typedef TOOLINFO* LPTOOLINFO;
typedef TOOLINFO TTTOOLINFO;

// TTN_NEEDTEXT: set lpszText (to a string that lives until the tip is
// shown), or copy the text into szText, or give a string resource ID in
// lpszText with its module in hinst.
struct NMTTDISPINFO
{
    NMHDR hdr;
    LPTSTR lpszText;
    TCHAR szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
};
typedef NMTTDISPINFO* LPNMTTDISPINFO;
typedef NMTTDISPINFO TOOLTIPTEXT;
typedef NMTTDISPINFO* LPTOOLTIPTEXT;

// ---------------------------------------------------------------------------
// CToolTipCtrl
// ---------------------------------------------------------------------------
class CToolTipCtrl : public CWnd
{
public:
    CToolTipCtrl() = default;
    // Destroys the tooltip window.
    ~CToolTipCtrl() override;

    // Makes a TOOLTIPS_CLASS window with WS_POPUP | dwStyle, owned by
    // pParentWnd (which may be null).
    using CWnd::Create;
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);

    // A tool for the window pWnd. nIDTool 0: the whole window is the tool
    // (TTF_IDISHWND, hwnd = pWnd's parent, uId = pWnd's handle); otherwise
    // the tool is lpRectTool in pWnd's client area (hwnd = pWnd, uId =
    // nIDTool). FALSE for a null pWnd or when the tooltip has no window.
    BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    // Replaces the tool's text (TTM_UPDATETIPTEXT); the tooltip keeps a copy.
    void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    BOOL GetToolInfo(TOOLINFO* lpToolInfo, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    int GetToolCount() const;

    void Activate(BOOL bActivate);
    // TTDT_AUTOMATIC with nDelay: initial nDelay, auto-pop 10 x nDelay,
    // reshow nDelay / 5 (an auto-pop of 0 keeps a shown tip for 5 seconds).
    void SetDelayTime(UINT nDelay);
    void SetDelayTime(DWORD dwDuration, int iTime);
    int GetDelayTime(DWORD dwDuration) const;
    void RelayEvent(LPMSG lpMsg);
    void Pop();
    void Update();

    void FillInToolInfo(TOOLINFO& ti, CWnd* pWnd, UINT_PTR nIDTool) const;
};
