// afxmsg.h - message maps: each class's table of message-to-handler entries,
// chained to its base class's table.
//
//   class CMyWnd : public CWnd {
//       ...
//       afx_msg void OnPaint();
//       DECLARE_MESSAGE_MAP()
//   };
//   BEGIN_MESSAGE_MAP(CMyWnd, CWnd)
//       ON_WM_PAINT()
//       ON_BN_CLICKED(IDC_GO, OnGo)
//   END_MESSAGE_MAP()
//
// Every entry holds a small adaptor, written by its macro inside the class's
// own table function, that unpacks wParam and lParam and calls the handler
// on the object with the handler's exact signature. No member-function
// pointer is ever cast to another type. A handler is named as a member of the
// class (OnGo) or of one of its bases (CWinApp::OnHelp).
//
// Included by afxwin.h; plain C++.
#pragma once

#include <type_traits>

#include "winuser.h"

// Builds, at each class's definition, a static table that pairs messages with handlers and links
// it to the base class's table. BEGIN_MESSAGE_MAP opens the table function and its array, each ON_
// macro adds one row, and END_MESSAGE_MAP closes the array and returns the finished map, so the
// three must appear in that order in one source file. Control enters through the virtual
// GetMessageMap, which yields the table of the object's own class, and can pass up through
// pfnGetBaseMap until it is null. A row's adaptor casts the target to the table's class, unpacks
// the parameters and calls the handler.
class CCmdTarget;

#define afx_msg

// The adaptor of one entry: calls the handler on pTarget, stores the
// message's result in *pResult and returns TRUE; for the entries whose
// handler answers whether it took the message (the _EX entries), returns
// that answer.
typedef BOOL (*AFX_MSG_ADAPTOR)(CCmdTarget* pTarget, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

// Reflected notifications: a control's own map sees what it sends its
// parent as WM_REFLECT_BASE + WM_COMMAND or WM_REFLECT_BASE + WM_NOTIFY
// entries (ON_CONTROL_REFLECT, ON_NOTIFY_REFLECT), before the parent does.
constexpr UINT WM_REFLECT_BASE = 0xBC00;

struct AFX_MSGMAP_ENTRY
{
    UINT nMessage; // the window message; WM_COMMAND, WM_NOTIFY or their reflections for control entries; 0 ends
    UINT nCode;    // control notification code (WM_COMMAND, WM_NOTIFY entries and their reflections)
    UINT nID;      // first control or command ID
    UINT nLastID;  // last ID of the range
    AFX_MSG_ADAPTOR pfn;
};

// The link to the base is a function, not the address of its table, because that table is a local
// static of the base's own function. Calling it works whichever source file holds the base's map,
// with no dependence on the order of static initialisation.
struct AFX_MSGMAP
{
    const AFX_MSGMAP* (*pfnGetBaseMap)(); // null for the root table
    // No row count is stored: a walk has to stop at the row whose nMessage is 0.
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Command notification codes seen by ON_COMMAND.
constexpr UINT CN_COMMAND = 0;

#define DECLARE_MESSAGE_MAP()                     \
protected:                                        \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)        \
    const AFX_MSGMAP* theClass::GetMessageMap() const \
    {                                                 \
        return GetThisMessageMap();                   \
    }                                                 \
    const AFX_MSGMAP* theClass::GetThisMessageMap()   \
    {                                                 \
        typedef theClass ThisClass;                   \
        typedef baseClass TheBaseClass;               \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                                        \
    {                                                                                                            \
        0, 0, 0, 0, nullptr                                                                                      \
    }                                                                                                            \
    }                                                                                                            \
    ;                                                                                                            \
    static_assert(std::is_base_of_v<TheBaseClass, ThisClass>, "the base class of a message map must be a base"); \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};                \
    return &messageMap;                                                                                          \
    }

// The adaptor body of an entry; `self` is the object as the table's class.
#define QUILLANE_MSG_ENTRY(msg, code, id, lastId, body)                                      \
    {(msg), static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(lastId),       \
     [](CCmdTarget* pTarget, [[maybe_unused]] WPARAM wParam, [[maybe_unused]] LPARAM lParam, \
        [[maybe_unused]] LRESULT* pResult) -> BOOL {                                         \
         [[maybe_unused]] ThisClass* self = static_cast<ThisClass*>(pTarget);                \
         body;                                                                               \
         return TRUE;                                                                        \
     }},

// An entry whose handler answers whether it took the message (expr, a BOOL).
#define QUILLANE_MSG_ENTRY_EX(msg, code, id, lastId, expr)                                   \
    {(msg), static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(lastId),       \
     [](CCmdTarget* pTarget, [[maybe_unused]] WPARAM wParam, [[maybe_unused]] LPARAM lParam, \
        [[maybe_unused]] LRESULT* pResult) -> BOOL {                                         \
         [[maybe_unused]] ThisClass* self = static_cast<ThisClass*>(pTarget);                \
         return (expr) ? TRUE : FALSE;                                                       \
     }},

#define QUILLANE_MSG_POINT() CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))

// ---------------------------------------------------------------------------
// Window messages
// ---------------------------------------------------------------------------
#define ON_WM_CREATE() \
    QUILLANE_MSG_ENTRY(WM_CREATE, 0, 0, 0, *pResult = self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)))
#define ON_WM_DESTROY() QUILLANE_MSG_ENTRY(WM_DESTROY, 0, 0, 0, self->OnDestroy())
#define ON_WM_NCDESTROY() QUILLANE_MSG_ENTRY(WM_NCDESTROY, 0, 0, 0, self->OnNcDestroy())
#define ON_WM_CLOSE() QUILLANE_MSG_ENTRY(WM_CLOSE, 0, 0, 0, self->OnClose())
#define ON_WM_PAINT() QUILLANE_MSG_ENTRY(WM_PAINT, 0, 0, 0, self->OnPaint())
#define ON_WM_ERASEBKGND()                     \
    QUILLANE_MSG_ENTRY(WM_ERASEBKGND, 0, 0, 0, \
                       *pResult = self->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam))))
#define ON_WM_SIZE()                                                                                   \
    QUILLANE_MSG_ENTRY(WM_SIZE, 0, 0, 0,                                                               \
                       self->OnSize(static_cast<UINT>(wParam), LOWORD(static_cast<DWORD_PTR>(lParam)), \
                                    HIWORD(static_cast<DWORD_PTR>(lParam))))
#define ON_WM_MOVE() QUILLANE_MSG_ENTRY(WM_MOVE, 0, 0, 0, self->OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)))
#define ON_WM_SHOWWINDOW() \
    QUILLANE_MSG_ENTRY(WM_SHOWWINDOW, 0, 0, 0, self->OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)))
#define ON_WM_ENABLE() QUILLANE_MSG_ENTRY(WM_ENABLE, 0, 0, 0, self->OnEnable(static_cast<BOOL>(wParam)))
#define ON_WM_ACTIVATE()      \
    QUILLANE_MSG_ENTRY(       \
        WM_ACTIVATE, 0, 0, 0, \
        self->OnActivate(LOWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam)))
#define ON_WM_SETFOCUS() \
    QUILLANE_MSG_ENTRY(WM_SETFOCUS, 0, 0, 0, self->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))))
#define ON_WM_KILLFOCUS() \
    QUILLANE_MSG_ENTRY(WM_KILLFOCUS, 0, 0, 0, self->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))))
#define ON_WM_SYSCOLORCHANGE() QUILLANE_MSG_ENTRY(WM_SYSCOLORCHANGE, 0, 0, 0, self->OnSysColorChange())
#define ON_WM_SYSCOMMAND() \
    QUILLANE_MSG_ENTRY(WM_SYSCOMMAND, 0, 0, 0, self->OnSysCommand(static_cast<UINT>(wParam), lParam))
#define ON_WM_QUERYDRAGICON() \
    QUILLANE_MSG_ENTRY(WM_QUERYDRAGICON, 0, 0, 0, *pResult = reinterpret_cast<LRESULT>(self->OnQueryDragIcon()))
#define ON_WM_TIMER() QUILLANE_MSG_ENTRY(WM_TIMER, 0, 0, 0, self->OnTimer(static_cast<UINT_PTR>(wParam)))
#define ON_WM_NCHITTEST() QUILLANE_MSG_ENTRY(WM_NCHITTEST, 0, 0, 0, *pResult = self->OnNcHitTest(QUILLANE_MSG_POINT()))
#define ON_WM_GETDLGCODE() QUILLANE_MSG_ENTRY(WM_GETDLGCODE, 0, 0, 0, *pResult = self->OnGetDlgCode())
// Scroll bars: the SB_ code, the box's place, the scroll bar (its wrapper
// object: a control's own, else a temporary CScrollBar).
#define ON_WM_HSCROLL()                                                \
    QUILLANE_MSG_ENTRY(WM_HSCROLL, 0, 0, 0,                            \
                       self->OnHScroll(LOWORD(wParam), HIWORD(wParam), \
                                       static_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(lParam)))))
#define ON_WM_VSCROLL()                                                \
    QUILLANE_MSG_ENTRY(WM_VSCROLL, 0, 0, 0,                            \
                       self->OnVScroll(LOWORD(wParam), HIWORD(wParam), \
                                       static_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(lParam)))))
#define ON_WM_CONTEXTMENU()                     \
    QUILLANE_MSG_ENTRY(WM_CONTEXTMENU, 0, 0, 0, \
                       self->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), QUILLANE_MSG_POINT()))

// Mouse
#define QUILLANE_ON_MOUSE(msg, handler) \
    QUILLANE_MSG_ENTRY(msg, 0, 0, 0, self->handler(static_cast<UINT>(wParam), QUILLANE_MSG_POINT()))
#define ON_WM_MOUSEMOVE() QUILLANE_ON_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() QUILLANE_ON_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() QUILLANE_ON_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() QUILLANE_ON_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() QUILLANE_ON_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() QUILLANE_ON_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() QUILLANE_ON_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() QUILLANE_ON_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() QUILLANE_ON_MOUSE(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK() QUILLANE_ON_MOUSE(WM_MBUTTONDBLCLK, OnMButtonDblClk)
#define ON_WM_MOUSEWHEEL()                     \
    QUILLANE_MSG_ENTRY(WM_MOUSEWHEEL, 0, 0, 0, \
                       *pResult =              \
                           self->OnMouseWheel(LOWORD(wParam), GET_WHEEL_DELTA_WPARAM(wParam), QUILLANE_MSG_POINT()))

// Keyboard: character or key, repeat count, the key data's high word
#define QUILLANE_ON_KEY(msg, handler)                                                                   \
    QUILLANE_MSG_ENTRY(msg, 0, 0, 0,                                                                    \
                       self->handler(static_cast<UINT>(wParam), LOWORD(static_cast<DWORD_PTR>(lParam)), \
                                     HIWORD(static_cast<DWORD_PTR>(lParam))))
#define ON_WM_KEYDOWN() QUILLANE_ON_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() QUILLANE_ON_KEY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() QUILLANE_ON_KEY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() QUILLANE_ON_KEY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() QUILLANE_ON_KEY(WM_SYSKEYUP, OnSysKeyUp)

// Any message: LRESULT memberFxn(WPARAM, LPARAM)
#define ON_MESSAGE(message, memberFxn) QUILLANE_MSG_ENTRY(message, 0, 0, 0, *pResult = self->memberFxn(wParam, lParam))

// ---------------------------------------------------------------------------
// Commands and control notifications (WM_COMMAND). The adaptor gets the
// command ID in wParam.
// ---------------------------------------------------------------------------
#define ON_COMMAND(id, memberFxn) QUILLANE_MSG_ENTRY(WM_COMMAND, CN_COMMAND, id, id, self->memberFxn())
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    QUILLANE_MSG_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, self->memberFxn(static_cast<UINT>(wParam)))
#define ON_CONTROL(wNotifyCode, id, memberFxn) QUILLANE_MSG_ENTRY(WM_COMMAND, wNotifyCode, id, id, self->memberFxn())
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn) \
    QUILLANE_MSG_ENTRY(WM_COMMAND, wNotifyCode, id, idLast, self->memberFxn(static_cast<UINT>(wParam)))

// Notification codes of the standard controls
constexpr UINT BN_CLICKED = 0;
constexpr UINT BN_DOUBLECLICKED = 5;
constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT CBN_DBLCLK = 2;
constexpr UINT CBN_SETFOCUS = 3;
constexpr UINT CBN_KILLFOCUS = 4;
constexpr UINT CBN_EDITCHANGE = 5;
constexpr UINT CBN_DROPDOWN = 7;
constexpr UINT CBN_CLOSEUP = 8;
constexpr UINT CBN_SELENDOK = 9;
constexpr UINT CBN_SELENDCANCEL = 10;
constexpr UINT STN_CLICKED = 0;
constexpr UINT STN_DBLCLK = 1;
constexpr UINT EN_SETFOCUS = 0x0100;
constexpr UINT EN_KILLFOCUS = 0x0200;
constexpr UINT EN_CHANGE = 0x0300;  // the user changed the text (after it shows)
constexpr UINT EN_UPDATE = 0x0400;  // the same, before it shows
constexpr UINT EN_MAXTEXT = 0x0501; // an insertion was cut to the limit
constexpr UINT LBN_SELCHANGE = 1;
constexpr UINT LBN_DBLCLK = 2;
constexpr UINT LBN_SELCANCEL = 3;
constexpr UINT LBN_SETFOCUS = 4;
constexpr UINT LBN_KILLFOCUS = 5;

#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)

// A control's own notifications, in the control's map: void memberFxn();
// the _EX form answers BOOL, and FALSE leaves the notification to the
// parent as well.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
    QUILLANE_MSG_ENTRY(WM_REFLECT_BASE + WM_COMMAND, wNotifyCode, 0, 0, self->memberFxn())
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn) \
    QUILLANE_MSG_ENTRY_EX(WM_REFLECT_BASE + WM_COMMAND, wNotifyCode, 0, 0, self->memberFxn())

// ---------------------------------------------------------------------------
// Notifications (WM_NOTIFY, lParam the NMHDR that begins the sender's
// structure). A control sends them to its parent:
//   NMHDR hdr{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), code};
//   GetParent()->SendMessage(WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
// The parent's handler gets the header and the message's result to set;
// the entry is found by the code and the header's idFrom.
//   ON_NOTIFY:          void memberFxn(NMHDR* pNotifyStruct, LRESULT* pResult)
//   ON_NOTIFY_RANGE:    void memberFxn(UINT id, NMHDR* pNotifyStruct, LRESULT* pResult)
//   ON_NOTIFY_EX(_RANGE): BOOL memberFxn(UINT id, NMHDR* pNotifyStruct, LRESULT* pResult);
//                       FALSE leaves the notification unhandled
// In the sending control's own map, before the parent's:
//   ON_NOTIFY_REFLECT:    void memberFxn(NMHDR* pNotifyStruct, LRESULT* pResult)
//   ON_NOTIFY_REFLECT_EX: BOOL memberFxn(NMHDR* pNotifyStruct, LRESULT* pResult);
//                         FALSE lets the parent have it as well
// ---------------------------------------------------------------------------
#define QUILLANE_MSG_NMHDR() reinterpret_cast<NMHDR*>(lParam)
#define QUILLANE_MSG_NMHDR_ID() static_cast<UINT>(QUILLANE_MSG_NMHDR()->idFrom)

#define ON_NOTIFY(wNotifyCode, id, memberFxn) \
    QUILLANE_MSG_ENTRY(WM_NOTIFY, wNotifyCode, id, id, self->memberFxn(QUILLANE_MSG_NMHDR(), pResult))
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn) \
    QUILLANE_MSG_ENTRY(WM_NOTIFY, wNotifyCode, id, idLast,  \
                       self->memberFxn(QUILLANE_MSG_NMHDR_ID(), QUILLANE_MSG_NMHDR(), pResult))
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn)          \
    QUILLANE_MSG_ENTRY_EX(WM_NOTIFY, wNotifyCode, id, id, \
                          self->memberFxn(QUILLANE_MSG_NMHDR_ID(), QUILLANE_MSG_NMHDR(), pResult))
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn) \
    QUILLANE_MSG_ENTRY_EX(WM_NOTIFY, wNotifyCode, id, idLast,  \
                          self->memberFxn(QUILLANE_MSG_NMHDR_ID(), QUILLANE_MSG_NMHDR(), pResult))
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn) \
    QUILLANE_MSG_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, wNotifyCode, 0, 0, self->memberFxn(QUILLANE_MSG_NMHDR(), pResult))
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                      \
    QUILLANE_MSG_ENTRY_EX(WM_REFLECT_BASE + WM_NOTIFY, wNotifyCode, 0, 0, \
                          self->memberFxn(QUILLANE_MSG_NMHDR(), pResult))
