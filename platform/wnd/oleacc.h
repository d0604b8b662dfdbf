// oleacc.h - accessibility: what a screen reader asks of a window and of the
// elements inside it, and the events a window sends when they change.
//
// Every window is an accessible object. CWnd's accessibility members
// (afxwin.h: get_accName, get_accRole, accLocation...) describe it; by
// default they describe the window as the platform sees it (its class,
// text, styles and child windows), and a class that overrides them and calls
// EnableActiveAccessibility describes itself. The platform hands these
// answers to Qt's accessibility, which speaks AT-SPI on Linux.
//
// Children are addressed by child ID: CHILDID_SELF (0) is the object itself,
// 1 to get_accChildCount() its children in order. A child is either a window
// of its own (get_accChild gives its object, an IAccessible) or a simple
// element that the window describes itself: get_accChild answers S_FALSE
// and the window's members answer for that child ID (its name, role, state
// and place), as accHitTest and get_accFocus name it by child ID.
//
// Values cross in the automation types: a VARIANT holds a child ID or a
// role or state (VT_I4), a child object (VT_DISPATCH) or nothing (VT_EMPTY).
// A BSTR is a text with its length before it; here it holds UTF-8, as every
// text of this platform does (OLECHAR is char). Whoever receives a BSTR frees
// it with SysFreeString; whoever receives an object releases it.
//
// Plain C++: no Qt type appears here.
#pragma once

#include "wintypes.h"

// ---------------------------------------------------------------------------
// Results
// ---------------------------------------------------------------------------
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);

constexpr bool SUCCEEDED(HRESULT hr)
{
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr)
{
    return hr < 0;
}

// ---------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------
// A copy of psz (NULL for NULL); SysAllocStringLen copies ui characters,
// which may include '\0', and ends the copy with one more.
BSTR SysAllocString(const OLECHAR* psz);
BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui);
void SysFreeString(BSTR bstrString);
// The length given when the text was made (0 for NULL).
UINT SysStringLen(BSTR pbstr);

// ---------------------------------------------------------------------------
// Objects and variants
// ---------------------------------------------------------------------------
// An object that passes between the accessibility members: counted, and
// released by whoever receives it.
struct IDispatch
{
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IDispatch() = default;
};

typedef unsigned short VARTYPE;
constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_DISPATCH = 9;

struct VARIANT
{
    VARTYPE vt;
    union
    {
        LONG lVal;
        BSTR bstrVal;
        IDispatch* pdispVal;
    };
};
typedef VARIANT VARIANTARG;
typedef VARIANT* LPVARIANT;

// Makes the variant empty without looking at what it held.
void VariantInit(VARIANTARG* pvarg);
// Frees what the variant holds (a BSTR, a reference to an object) and makes
// it empty.
HRESULT VariantClear(VARIANTARG* pvarg);

// ---------------------------------------------------------------------------
// The accessible object
// ---------------------------------------------------------------------------
// The object of a window (or of anything else that describes itself),
// asked with the child ID of what it describes. CWnd's members of the same
// names answer for a window's object.
struct IAccessible : IDispatch
{
    virtual HRESULT get_accChildCount(long* pcountChildren) = 0;
    virtual HRESULT get_accChild(VARIANT varChild, IDispatch** ppdispChild) = 0;
    virtual HRESULT get_accName(VARIANT varChild, BSTR* pszName) = 0;
    virtual HRESULT get_accValue(VARIANT varChild, BSTR* pszValue) = 0;
    virtual HRESULT get_accDescription(VARIANT varChild, BSTR* pszDescription) = 0;
    virtual HRESULT get_accRole(VARIANT varChild, VARIANT* pvarRole) = 0;
    virtual HRESULT get_accState(VARIANT varChild, VARIANT* pvarState) = 0;
    virtual HRESULT get_accFocus(VARIANT* pvarChild) = 0;
    virtual HRESULT accLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild) = 0;
    virtual HRESULT accHitTest(long xLeft, long yTop, VARIANT* pvarChild) = 0;

protected:
    ~IAccessible() = default;
};

// The window whose object pacc is (as get_accChild gives it for a child
// window); E_INVALIDARG for any other object.
HRESULT WindowFromAccessibleObject(IAccessible* pacc, HWND* phwnd);

// ---------------------------------------------------------------------------
// Child IDs, objects of a window, events
// ---------------------------------------------------------------------------
constexpr LONG CHILDID_SELF = 0;

// The objects of a window that an event names: its client area is the one
// CWnd's members describe; OBJID_WINDOW (the window with its frame) counts
// as the same object here, since the desktop's window manager owns frames.
constexpr LONG OBJID_WINDOW = 0;
constexpr LONG OBJID_SYSMENU = -1;
constexpr LONG OBJID_TITLEBAR = -2;
constexpr LONG OBJID_MENU = -3;
constexpr LONG OBJID_CLIENT = -4;
constexpr LONG OBJID_VSCROLL = -5;
constexpr LONG OBJID_HSCROLL = -6;
constexpr LONG OBJID_SIZEGRIP = -7;
constexpr LONG OBJID_CARET = -8;
constexpr LONG OBJID_CURSOR = -9;
constexpr LONG OBJID_ALERT = -10;
constexpr LONG OBJID_SOUND = -11;

constexpr DWORD EVENT_OBJECT_CREATE = 0x8000;
constexpr DWORD EVENT_OBJECT_DESTROY = 0x8001;
constexpr DWORD EVENT_OBJECT_SHOW = 0x8002;
constexpr DWORD EVENT_OBJECT_HIDE = 0x8003;
constexpr DWORD EVENT_OBJECT_REORDER = 0x8004;
constexpr DWORD EVENT_OBJECT_FOCUS = 0x8005;
constexpr DWORD EVENT_OBJECT_SELECTION = 0x8006;
constexpr DWORD EVENT_OBJECT_SELECTIONADD = 0x8007;
constexpr DWORD EVENT_OBJECT_SELECTIONREMOVE = 0x8008;
constexpr DWORD EVENT_OBJECT_SELECTIONWITHIN = 0x8009;
constexpr DWORD EVENT_OBJECT_STATECHANGE = 0x800A;
constexpr DWORD EVENT_OBJECT_LOCATIONCHANGE = 0x800B;
constexpr DWORD EVENT_OBJECT_NAMECHANGE = 0x800C;
constexpr DWORD EVENT_OBJECT_DESCRIPTIONCHANGE = 0x800D;
constexpr DWORD EVENT_OBJECT_VALUECHANGE = 0x800E;

// Tells the screen reader that something of object idObject of hwnd changed:
// the object itself (idChild CHILDID_SELF) or its child idChild. The
// platform reads the new state back through the members and passes the
// event on. A focus change, a change of place (EVENT_OBJECT_LOCATIONCHANGE:
// the new place goes with it), of name, description, state, selection, and
// children that come, go, show, hide or change order are passed on; a value
// change is not.
void NotifyWinEvent(DWORD event, HWND hwnd, LONG idObject, LONG idChild);

// ---------------------------------------------------------------------------
// Roles (get_accRole answers VT_I4 with one of these)
// ---------------------------------------------------------------------------
constexpr LONG ROLE_SYSTEM_TITLEBAR = 0x01;
constexpr LONG ROLE_SYSTEM_MENUBAR = 0x02;
constexpr LONG ROLE_SYSTEM_SCROLLBAR = 0x03;
constexpr LONG ROLE_SYSTEM_GRIP = 0x04;
constexpr LONG ROLE_SYSTEM_SOUND = 0x05;
constexpr LONG ROLE_SYSTEM_CURSOR = 0x06;
constexpr LONG ROLE_SYSTEM_CARET = 0x07;
constexpr LONG ROLE_SYSTEM_ALERT = 0x08;
constexpr LONG ROLE_SYSTEM_WINDOW = 0x09;
constexpr LONG ROLE_SYSTEM_CLIENT = 0x0A;
constexpr LONG ROLE_SYSTEM_MENUPOPUP = 0x0B;
constexpr LONG ROLE_SYSTEM_MENUITEM = 0x0C;
constexpr LONG ROLE_SYSTEM_TOOLTIP = 0x0D;
constexpr LONG ROLE_SYSTEM_APPLICATION = 0x0E;
constexpr LONG ROLE_SYSTEM_DOCUMENT = 0x0F;
constexpr LONG ROLE_SYSTEM_PANE = 0x10;
constexpr LONG ROLE_SYSTEM_CHART = 0x11;
constexpr LONG ROLE_SYSTEM_DIALOG = 0x12;
constexpr LONG ROLE_SYSTEM_BORDER = 0x13;
constexpr LONG ROLE_SYSTEM_GROUPING = 0x14;
constexpr LONG ROLE_SYSTEM_SEPARATOR = 0x15;
constexpr LONG ROLE_SYSTEM_TOOLBAR = 0x16;
constexpr LONG ROLE_SYSTEM_STATUSBAR = 0x17;
constexpr LONG ROLE_SYSTEM_TABLE = 0x18;
constexpr LONG ROLE_SYSTEM_COLUMNHEADER = 0x19;
constexpr LONG ROLE_SYSTEM_ROWHEADER = 0x1A;
constexpr LONG ROLE_SYSTEM_COLUMN = 0x1B;
constexpr LONG ROLE_SYSTEM_ROW = 0x1C;
constexpr LONG ROLE_SYSTEM_CELL = 0x1D;
constexpr LONG ROLE_SYSTEM_LINK = 0x1E;
constexpr LONG ROLE_SYSTEM_HELPBALLOON = 0x1F;
constexpr LONG ROLE_SYSTEM_CHARACTER = 0x20;
constexpr LONG ROLE_SYSTEM_LIST = 0x21;
constexpr LONG ROLE_SYSTEM_LISTITEM = 0x22;
constexpr LONG ROLE_SYSTEM_OUTLINE = 0x23;
constexpr LONG ROLE_SYSTEM_OUTLINEITEM = 0x24;
constexpr LONG ROLE_SYSTEM_PAGETAB = 0x25;
constexpr LONG ROLE_SYSTEM_PROPERTYPAGE = 0x26;
constexpr LONG ROLE_SYSTEM_INDICATOR = 0x27;
constexpr LONG ROLE_SYSTEM_GRAPHIC = 0x28;
constexpr LONG ROLE_SYSTEM_STATICTEXT = 0x29;
constexpr LONG ROLE_SYSTEM_TEXT = 0x2A;
constexpr LONG ROLE_SYSTEM_PUSHBUTTON = 0x2B;
constexpr LONG ROLE_SYSTEM_CHECKBUTTON = 0x2C;
constexpr LONG ROLE_SYSTEM_RADIOBUTTON = 0x2D;
constexpr LONG ROLE_SYSTEM_COMBOBOX = 0x2E;
constexpr LONG ROLE_SYSTEM_DROPLIST = 0x2F;
constexpr LONG ROLE_SYSTEM_PROGRESSBAR = 0x30;
constexpr LONG ROLE_SYSTEM_DIAL = 0x31;
constexpr LONG ROLE_SYSTEM_HOTKEYFIELD = 0x32;
constexpr LONG ROLE_SYSTEM_SLIDER = 0x33;
constexpr LONG ROLE_SYSTEM_SPINBUTTON = 0x34;
constexpr LONG ROLE_SYSTEM_DIAGRAM = 0x35;
constexpr LONG ROLE_SYSTEM_ANIMATION = 0x36;
constexpr LONG ROLE_SYSTEM_EQUATION = 0x37;
constexpr LONG ROLE_SYSTEM_BUTTONDROPDOWN = 0x38;
constexpr LONG ROLE_SYSTEM_BUTTONMENU = 0x39;
constexpr LONG ROLE_SYSTEM_BUTTONDROPDOWNGRID = 0x3A;
constexpr LONG ROLE_SYSTEM_WHITESPACE = 0x3B;
constexpr LONG ROLE_SYSTEM_PAGETABLIST = 0x3C;
constexpr LONG ROLE_SYSTEM_CLOCK = 0x3D;

// ---------------------------------------------------------------------------
// States (get_accState answers VT_I4 with these bits)
// ---------------------------------------------------------------------------
constexpr LONG STATE_SYSTEM_NORMAL = 0;
constexpr LONG STATE_SYSTEM_UNAVAILABLE = 0x00000001;
constexpr LONG STATE_SYSTEM_SELECTED = 0x00000002;
constexpr LONG STATE_SYSTEM_FOCUSED = 0x00000004;
constexpr LONG STATE_SYSTEM_PRESSED = 0x00000008;
constexpr LONG STATE_SYSTEM_CHECKED = 0x00000010;
constexpr LONG STATE_SYSTEM_MIXED = 0x00000020;
constexpr LONG STATE_SYSTEM_READONLY = 0x00000040;
constexpr LONG STATE_SYSTEM_HOTTRACKED = 0x00000080;
constexpr LONG STATE_SYSTEM_DEFAULT = 0x00000100;
constexpr LONG STATE_SYSTEM_EXPANDED = 0x00000200;
constexpr LONG STATE_SYSTEM_COLLAPSED = 0x00000400;
constexpr LONG STATE_SYSTEM_BUSY = 0x00000800;
constexpr LONG STATE_SYSTEM_FLOATING = 0x00001000;
constexpr LONG STATE_SYSTEM_MARQUEED = 0x00002000;
constexpr LONG STATE_SYSTEM_ANIMATED = 0x00004000;
constexpr LONG STATE_SYSTEM_INVISIBLE = 0x00008000;
constexpr LONG STATE_SYSTEM_OFFSCREEN = 0x00010000;
constexpr LONG STATE_SYSTEM_SIZEABLE = 0x00020000;
constexpr LONG STATE_SYSTEM_MOVEABLE = 0x00040000;
constexpr LONG STATE_SYSTEM_SELFVOICING = 0x00080000;
constexpr LONG STATE_SYSTEM_FOCUSABLE = 0x00100000;
constexpr LONG STATE_SYSTEM_SELECTABLE = 0x00200000;
constexpr LONG STATE_SYSTEM_LINKED = 0x00400000;
constexpr LONG STATE_SYSTEM_TRAVERSED = 0x00800000;
constexpr LONG STATE_SYSTEM_MULTISELECTABLE = 0x01000000;
constexpr LONG STATE_SYSTEM_EXTSELECTABLE = 0x02000000;
constexpr LONG STATE_SYSTEM_ALERT_LOW = 0x04000000;
constexpr LONG STATE_SYSTEM_ALERT_MEDIUM = 0x08000000;
constexpr LONG STATE_SYSTEM_ALERT_HIGH = 0x10000000;
constexpr LONG STATE_SYSTEM_PROTECTED = 0x20000000;
constexpr LONG STATE_SYSTEM_HASPOPUP = 0x40000000;
