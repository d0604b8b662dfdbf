// afxwin.h - the window framework: command targets with message maps, CWnd,
// the window contexts CPaintDC and CClientDC, and CStatic. Includes the GDI
// declarations, the window API and the resource calls, so that control and
// program code needs this header alone (afxcmn.h adds the tooltip).
//
// Plain C++: no Qt type appears here or in anything included from here.
#pragma once

#include <cassert>

#include "afxgdi.h"
#include "afxstr.h"
#include "afxtypes.h"
#include "wingdi.h"
#include "wintypes.h"

#include "oleacc.h"
#include "winuser.h"

#include "afxmsg.h"
#include "resources.h"

// ---------------------------------------------------------------------------
// Diagnostics
// ---------------------------------------------------------------------------
#define ASSERT(f) assert(f)
#define VERIFY(f) ((void)(f))
#define ASSERT_VALID(p) ((void)(p))
#define TRACE(...) ((void)0)

class CMenu;
class CScrollBar;
class CDataExchange;
class CCreateContext;

// ---------------------------------------------------------------------------
// CObject, CCmdTarget
// ---------------------------------------------------------------------------
class CObject
{
public:
    virtual ~CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

protected:
    CObject() = default;
};

// Filled by OnCmdMsg when it is only asked whether a handler exists.
struct AFX_CMDHANDLERINFO
{
    CCmdTarget* pTarget;
};

// An object with a message map. OnCmdMsg finds a command handler
// (ON_COMMAND, ON_CONTROL and friends) in the map chain, most derived first.
class CCmdTarget : public CObject
{
public:
    CCmdTarget() = default;

    // Calls the handler of command nID with notification code nCode (TRUE),
    // or with pHandlerInfo only reports that there is one.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // The first entry for nMessage (and, for WM_COMMAND and WM_NOTIFY
    // entries, code and ID) in the chain of maps, or null.
    static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* pMap, UINT nMessage, UINT nCode, UINT nID);
};

// ---------------------------------------------------------------------------
// CWnd
// ---------------------------------------------------------------------------
// A window object. A CWnd gets its window by creating one (Create, CreateEx),
// by subclassing an existing one (SubclassWindow: the object's message map
// then sees the window's messages and Default() hands them on to the
// window's previous procedure), or by Attach (the object names the window
// without seeing its messages). The object is detached when its window is
// destroyed; destroying the object destroys a window still attached to it.
class CWnd : public CCmdTarget
{
public:
    CWnd() = default;
    ~CWnd() override;

    HWND m_hWnd = nullptr;

    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The object of a window: its permanent object, else a temporary one that
    // lives until the application is idle (quillane::wnd::DeleteTempObjects),
    // of the wrapper class of a standard control's window (CButton, CComboBox,
    // CEdit, CListBox, CScrollBar, CStatic), so that a cast to it holds.
    // Null for a null or invalid handle.
    static CWnd* FromHandle(HWND hWnd);
    // The object attached to or subclassing the window; null if none.
    static CWnd* FromHandlePermanent(HWND hWnd);

    BOOL Attach(HWND hWndNew);
    HWND Detach();
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();

    // Creation. lpszClassName NULL: the framework's default class
    // ("QuillaneWnd": CS_DBLCLKS, a COLOR_BTNFACE background, DefWindowProc).
    // A child window (WS_CHILD) gets rect in its parent's client coordinates
    // and nID as its ID; any other window gets rect in screen coordinates and
    // pParentWnd as its owner.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                          int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                          const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    virtual BOOL DestroyWindow();
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // Called after WM_NCDESTROY, once the object is detached.
    virtual void PostNcDestroy();

    // Every queued message (input, posted messages, timers) is offered to the
    // target window's object and then to each parent's, up to the top-level
    // window, before it is dispatched; TRUE consumes it. The base returns FALSE.
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    // Styles
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);

    // Relations
    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetDlgItem(int nID) const;
    void GetDlgItem(int nID, HWND* phWnd) const;
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int nID);
    CWnd* GetWindow(UINT nCmd) const;
    CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const;
    BOOL IsChild(const CWnd* pWnd) const;

    // Geometry
    void GetClientRect(LPRECT lpRect) const;
    void GetWindowRect(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const;
    void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const;
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    static CWnd* WindowFromPoint(POINT point);

    // State
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    CWnd* SetFocus();
    static CWnd* GetFocus();
    static CWnd* GetActiveWindow();

    // Text
    void SetWindowText(LPCTSTR lpszString);
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;
    void SetDlgItemText(int nID, LPCTSTR lpszString);
    int GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const;
    int GetDlgItemText(int nID, CString& rString) const;

    // Icons (WM_SETICON / WM_GETICON)
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    HICON GetIcon(BOOL bBigIcon) const;

    // Painting
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void InvalidateRgn(CRgn* pRgn, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect);
    void ValidateRgn(CRgn* pRgn);
    BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE);
    int GetUpdateRgn(CRgn* pRgn, BOOL bErase = FALSE);
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, CRgn* prgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    CDC* BeginPaint(LPPAINTSTRUCT lpPaint);
    void EndPaint(LPPAINTSTRUCT lpPaint);
    // A context on the window's client surface (a temporary CDC); give it
    // back with ReleaseDC.
    CDC* GetDC();
    int ReleaseDC(CDC* pDC);

    // Messages
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // Sends the message to every child (bDeep: every descendant, parents
    // before their children); bOnlyPerm: only to windows with a permanent
    // object, straight to its WindowProc.
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE,
                                  BOOL bOnlyPerm = FALSE) const;
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent);

    // The message being processed by the innermost window procedure of an
    // object (null outside one).
    static const MSG* GetCurrentMessage();

    // Provided by the dialog layer, which owns menus and data exchange.
    CMenu* GetSystemMenu(BOOL bRevert) const;
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);

    // Message handling: WindowProc offers the message to OnWndMsg (the
    // message map chain) and passes what no entry takes to DefWindowProc,
    // which calls the window's previous procedure: the class procedure for a
    // created or subclassed window (a standard control's own behaviour), or
    // ::DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // WM_COMMAND: a control's notification goes first to the control's own
    // object (OnChildNotify); what that leaves, and every command, to the
    // ON_COMMAND / ON_CONTROL entry through OnCmdMsg.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // WM_NOTIFY: first to the sender's own object (OnChildNotify), then to
    // the ON_NOTIFY entry for the code and the header's idFrom.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Called on a control's object for a notification it sent its parent
    // (WM_COMMAND, WM_NOTIFY), before the parent's map sees it; TRUE when the
    // control took it. The base offers it to ReflectChildNotify.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Runs the control's ON_CONTROL_REFLECT / ON_NOTIFY_REFLECT entry for the
    // notification, if it has one; TRUE when that took it.
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Offers the message being processed to the object of the window
    // hWndChild (OnChildNotify); FALSE when it has none or does not take it.
    static BOOL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = nullptr);
    // Offers the message being processed to this object's OnChildNotify.
    BOOL SendChildNotifyLastMsg(LRESULT* pResult = nullptr);

    // Hands the message being processed for this window, with its own
    // parameters, to DefWindowProc. 0 outside a message.
    LRESULT Default();

    // The framework's window procedure for windows with an object.
    static LRESULT CallWindowProcOf(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    // Accessibility (oleacc.h): the window as a screen reader sees it. These
    // members describe the window as the platform does: its role by its
    // class (a dialog, a push button, a combo box, a static text or picture,
    // a plain window's client area), its name from its text or, for a
    // control that shows no caption of its own (a list, an edit field, a
    // picture), from the text of the label or group box just before it in
    // tab order, '&' prefixes removed; its state from its styles and the
    // focus; its client area on the screen; its child windows as children.
    // A class that describes itself overrides them (child IDs other than
    // CHILDID_SELF address its elements) and calls EnableActiveAccessibility,
    // without which the platform's description stands.
    void EnableActiveAccessibility();
    virtual HRESULT get_accChildCount(long* pcountChildren);
    virtual HRESULT get_accChild(VARIANT varChild, IDispatch** ppdispChild);
    virtual HRESULT get_accName(VARIANT varChild, BSTR* pszName);
    virtual HRESULT get_accValue(VARIANT varChild, BSTR* pszValue);
    virtual HRESULT get_accDescription(VARIANT varChild, BSTR* pszDescription);
    virtual HRESULT get_accRole(VARIANT varChild, VARIANT* pvarRole);
    virtual HRESULT get_accState(VARIANT varChild, VARIANT* pvarState);
    virtual HRESULT get_accFocus(VARIANT* pvarChild);
    // The place on the screen, in screen coordinates.
    virtual HRESULT accLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild);
    // What lies at a screen point: VT_I4 with CHILDID_SELF or an element's
    // child ID, VT_DISPATCH with a child window's object, VT_EMPTY (S_FALSE)
    // outside the window.
    virtual HRESULT accHitTest(long xLeft, long yTop, VARIANT* pvarChild);
    // ::NotifyWinEvent(event, m_hWnd, idObjectType, idObject): idObjectType
    // is OBJID_CLIENT, idObject the child ID of what changed.
    void NotifyWinEvent(DWORD event, LONG idObjectType, LONG idObject);

protected:
    // The procedure the window had before this object took its messages.
    WNDPROC m_pfnSuper = nullptr;
    // The accessibility members speak for the window (EnableActiveAccessibility).
    BOOL m_bEnableActiveAccessibility = FALSE;

    // Base handlers: each does Default() alone, except OnSysColorChange,
    // which in a top-level window first forwards the message to every
    // descendant.
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnNcDestroy();
    afx_msg void OnClose();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnSysColorChange();
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDblClk(UINT nFlags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);

    DECLARE_MESSAGE_MAP()

private:
    friend struct CWndAccess;
};

// ---------------------------------------------------------------------------
// Window contexts
// ---------------------------------------------------------------------------
// BeginPaint when made, EndPaint when destroyed. Its context is clipped to
// the window's update region; m_ps.rcPaint is that region's bounding box.
class CPaintDC : public CDC
{
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps{};

protected:
    HWND m_hWnd = nullptr;
};

// GetDC when made, ReleaseDC when destroyed: the window's client surface.
class CClientDC : public CDC
{
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

protected:
    HWND m_hWnd = nullptr;
};

// ---------------------------------------------------------------------------
// CStatic
// ---------------------------------------------------------------------------
// The "STATIC" class (CS_DBLCLKS) paints its text (SS_LEFT, SS_CENTER,
// SS_RIGHT, with '&' marking a mnemonic unless SS_NOPREFIX), its icon
// (SS_ICON: STM_SETICON, or an "#id" text naming a resource icon), or its
// frame or rectangle (SS_BLACKFRAME: one pixel of COLOR_WINDOWFRAME around
// the client area, the inside COLOR_BTNFACE; SS_GRAYFRAME, SS_WHITEFRAME and
// the *RECT styles likewise). Without SS_NOTIFY it is transparent to the
// mouse: the input goes to the window below it.
class CStatic : public CWnd
{
public:
    CStatic() = default;

    using CWnd::Create;
    virtual BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xffff);

    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const;
};

// Dialogs, standard controls, menus and the application.
#include "afxdlg.h"
