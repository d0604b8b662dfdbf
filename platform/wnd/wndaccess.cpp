// The accessibility of windows, on the window API's side: how the platform
// describes a window (its role by class, its name from its text or its
// label, its state from its styles, its client area, its child windows),
// the accessible object of a window, and CWnd's accessibility members.
// accbridge.cpp hands all of it to Qt's accessibility.

#include <strings.h>

#include "afxcmn.h"
#include "dlginternal.h"
#include "wndplatform.h"

namespace quillane::wnd::detail {

namespace {

// What the platform takes a window for, by its class (and style).
enum class Kind
{
    Window, // any other class: a plain window's client area
    Dialog,
    PushButton,
    CheckBox,
    RadioButton,
    GroupBox,
    ComboBox,
    StaticText,
    Picture, // a static icon, frame, rectangle or line
    ToolTip,
    Edit,
    ListBox,
    ScrollBar,
};

// Case is ignored, so a class registered as "Button" matches "BUTTON". The window and its class
// record must both exist, since neither pointer is tested here.
bool IsClass(const Window* w, LPCTSTR name)
{
    return strcasecmp(w->cls->name.c_str(), name) == 0;
}

// The type bits hold one number, not separate flags, so the masked value is compared as a whole.
// Types without a case of their own, BS_DEFPUSHBUTTON among them, count as push buttons.
Kind ButtonKind(DWORD style)
{
    switch (style & BS_TYPEMASK) {
    case BS_GROUPBOX:
        return Kind::GroupBox;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
        return Kind::CheckBox;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return Kind::RadioButton;
    default:
        return Kind::PushButton;
    }
}

// The text types are the listed ones, so an unlisted type is taken for a picture. That choice also
// decides the name: a picture takes it from its label and not from its own text.
Kind StaticKind(DWORD style)
{
    switch (style & SS_TYPEMASK) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
        return Kind::StaticText;
    default:
        return Kind::Picture;
    }
}

// The class decides first, and for buttons and statics the style refines it: "button" with
// BS_AUTOCHECKBOX becomes CheckBox. Nothing is cached, so a changed style shows in the next
// answer.
Kind KindOf(const Window* w)
{
    if (IsClass(w, kDialogClass))
        return Kind::Dialog;
    if (IsClass(w, "BUTTON"))
        return ButtonKind(w->style);
    if (IsClass(w, "STATIC"))
        return StaticKind(w->style);
    if (IsClass(w, "COMBOBOX"))
        return Kind::ComboBox;
    if (IsClass(w, TOOLTIPS_CLASS))
        return Kind::ToolTip;
    if (IsClass(w, "EDIT"))
        return Kind::Edit;
    if (IsClass(w, "LISTBOX"))
        return Kind::ListBox;
    if (IsClass(w, "SCROLLBAR"))
        return Kind::ScrollBar;
    return Kind::Window;
}

// The switch names every Kind and has no default, which lets a compiler warn when a new Kind has
// no role yet. Window leaves the switch and gets the client role.
LONG RoleOf(Kind kind)
{
    switch (kind) {
    case Kind::Dialog:
        return ROLE_SYSTEM_DIALOG;
    case Kind::PushButton:
        return ROLE_SYSTEM_PUSHBUTTON;
    case Kind::CheckBox:
        return ROLE_SYSTEM_CHECKBUTTON;
    case Kind::RadioButton:
        return ROLE_SYSTEM_RADIOBUTTON;
    case Kind::GroupBox:
        return ROLE_SYSTEM_GROUPING;
    case Kind::ComboBox:
        return ROLE_SYSTEM_COMBOBOX;
    case Kind::StaticText:
        return ROLE_SYSTEM_STATICTEXT;
    case Kind::Picture:
        return ROLE_SYSTEM_GRAPHIC;
    case Kind::ToolTip:
        return ROLE_SYSTEM_TOOLTIP;
    case Kind::Edit:
        return ROLE_SYSTEM_TEXT;
    case Kind::ListBox:
        return ROLE_SYSTEM_LIST;
    case Kind::ScrollBar:
        return ROLE_SYSTEM_SCROLLBAR;
    case Kind::Window:
        break;
    }
    return ROLE_SYSTEM_CLIENT;
}

// Controls whose text is not a caption of their own (a list's selection, an
// edit field's contents) or that show none are named by their label.
bool NamedByLabel(Kind kind)
{
    return kind == Kind::ComboBox || kind == Kind::Picture || kind == Kind::Edit || kind == Kind::ListBox ||
           kind == Kind::ScrollBar;
}

// A text as it reads on screen: "&x" shows x (underlined), "&&" shows '&'.
std::string WithoutPrefixes(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The increment inside the test steps over the '&', and the character after it is copied
        // without being looked at. So "Save && E&xit" becomes "Save & Exit", and a lone '&' at the
        // end is dropped.
        if (text[i] == '&' && ++i == text.size())
            break;
        out += text[i];
    }
    return out;
}

// The text a window shows as its caption.
std::string CaptionOf(const Window* w, Kind kind)
{
    // Tooltips and statics with SS_NOPREFIX show '&' as it is, so their text must stay untouched:
    // "R&D" remains "R&D" there, but would read "RD" on a button.
    const bool prefixes = kind != Kind::ToolTip && !(kind == Kind::StaticText && (w->style & SS_NOPREFIX));
    return prefixes ? WithoutPrefixes(w->text) : w->text;
}

// The label of a control: the sibling just before it in tab order (the
// first one shown, going back) when that is a static text or a group box.
// A control of any other kind there means the control has none.
const Window* LabelWindowOf(const Window* w)
{
    // Only a child window has siblings to search, so a top-level window has no label.
    const Window* parent = IsChildWindow(w) ? Find(w->parent) : nullptr;
    if (!parent)
        return nullptr;
    const auto& siblings = parent->children;
    auto at = std::find(siblings.begin(), siblings.end(), w->hwnd);
    // The walk starts just before the control and goes towards the first child. With a static, a
    // hidden edit and a combo box in that order, the combo box finds the static; were the edit
    // visible, it would end the search with no label.
    while (at != siblings.begin()) {
        const Window* s = Find(*--at);
        // This tests the sibling's own visible bit and not its ancestors', so a label is also
        // found while the whole dialog is still hidden.
        if (!s || !(s->style & WS_VISIBLE))
            continue;
        const Kind kind = KindOf(s);
        return kind == Kind::StaticText || kind == Kind::GroupBox ? s : nullptr;
    }
    return nullptr;
}

// Whether the window takes its name from its label.
bool TakesLabel(const Window* w)
{
    // A plain window with text names itself, and only an empty one falls back to its label. For
    // the kinds in NamedByLabel the text is not considered, even when there is some.
    const Kind kind = KindOf(w);
    return NamedByLabel(kind) || (kind == Kind::Window && w->text.empty());
}

// The label's text is cleaned by the label's own kind and style, not the control's: an edit after
// the static "Na&me:" is called "Name:". A control that needs a label and has none gets an empty
// name.
std::string NameOf(const Window* w)
{
    if (!TakesLabel(w))
        return CaptionOf(w, KindOf(w));
    const Window* label = LabelWindowOf(w);
    return label ? CaptionOf(label, KindOf(label)) : std::string();
}

// Standard controls answer by kind alone. Dialogs, scroll bars and plain windows take the focus
// when they are top-level or have WS_TABSTOP. Whether the window is enabled plays no part; StateOf
// reports that separately.
bool TakesFocus(const Window* w, Kind kind)
{
    switch (kind) {
    case Kind::PushButton:
    case Kind::CheckBox:
    case Kind::RadioButton:
    case Kind::ComboBox:
    case Kind::Edit:
    case Kind::ListBox:
        return true;
    case Kind::GroupBox:
    case Kind::StaticText:
    case Kind::Picture:
    case Kind::ToolTip:
        return false;
    default:
        return !IsChildWindow(w) || (w->style & WS_TABSTOP);
    }
}

// What the control's own state adds: a button's check and push, a list's
// drop-down.
LONG ControlStateOf(HWND hwnd, Kind kind, DWORD style)
{
    switch (kind) {
    case Kind::CheckBox:
    case Kind::RadioButton: {
        // The check is asked of the control by message, so its window procedure runs while the
        // state is being collected.
        const LRESULT check = ::SendMessage(hwnd, BM_GETCHECK, 0, 0);
        return check == BST_CHECKED ? STATE_SYSTEM_CHECKED : check == BST_INDETERMINATE ? STATE_SYSTEM_MIXED : 0;
    }
    case Kind::PushButton: {
        // Default and pressed are independent, so a default button that is held down reports both.
        LONG s = (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? STATE_SYSTEM_DEFAULT : 0;
        if (::SendMessage(hwnd, BM_GETSTATE, 0, 0) & BST_PUSHED)
            s |= STATE_SYSTEM_PRESSED;
        return s;
    }
    case Kind::ComboBox:
        return ::SendMessage(hwnd, CB_GETDROPPEDSTATE, 0, 0) ? STATE_SYSTEM_EXPANDED : STATE_SYSTEM_COLLAPSED;
    case Kind::StaticText:
        return STATE_SYSTEM_READONLY;
    default:
        return 0;
    }
}

// Collects independent bits, so several can hold at once, such as focusable together with
// unavailable for a disabled button.
LONG StateOf(const Window* w)
{
    const HWND hwnd = w->hwnd;
    const Kind kind = KindOf(w);
    const DWORD style = w->style;
    LONG s = 0;
    if (!::IsWindowVisible(hwnd))
        s |= STATE_SYSTEM_INVISIBLE;
    if (!::IsWindowEnabled(hwnd))
        s |= STATE_SYSTEM_UNAVAILABLE;
    if (TakesFocus(w, kind))
        s |= STATE_SYSTEM_FOCUSABLE;
    if (::GetFocus() == hwnd)
        s |= STATE_SYSTEM_FOCUSED;
    if (!IsChildWindow(w)) {
        // WS_CAPTION consists of two bits, one of which is WS_BORDER. Comparing with the whole
        // mask keeps a window that merely has a border from being reported as moveable.
        if ((style & WS_CAPTION) == WS_CAPTION)
            s |= STATE_SYSTEM_MOVEABLE;
        if (style & WS_THICKFRAME)
            s |= STATE_SYSTEM_SIZEABLE;
    }
    // The control is asked last and through the copies taken above, so w is not read again once
    // messages have run window procedures.
    return s | ControlStateOf(hwnd, kind, style);
}

// Children are separate objects here, so the answers about a window accept just its own ID and
// treat a child's number as an invalid argument.
bool IsSelf(const VARIANT& v)
{
    return v.vt == VT_I4 && v.lVal == CHILDID_SELF;
}

// Roles and states go out through this as well, since they too are plain VT_I4 numbers.
void SetChildId(VARIANT* v, LONG id)
{
    v->vt = VT_I4;
    v->lVal = id;
}

// The object arrives with one reference, which now belongs to whoever receives the variant. If the
// child no longer exists, the pointer is null although the type says VT_DISPATCH.
void SetChildWindow(VARIANT* v, HWND child)
{
    v->vt = VT_DISPATCH;
    v->pdispVal = WindowAccessibleObject(child);
}

// An empty text is answered with null and S_FALSE. S_FALSE still counts as success, so callers
// must test the pointer too, as AccessibleNameOf does. A non-null string is the caller's to free.
HRESULT AnswerText(const std::string& text, BSTR* out)
{
    *out = text.empty() ? nullptr : SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return text.empty() ? S_FALSE : S_OK;
}

RECT ScreenRectOf(HWND hwnd, bool clientOnly)
{
    RECT rc{};
    // The client rectangle starts at 0,0 and needs shifting to the screen: 200 by 100 with its
    // origin at (50,80) becomes (50,80)-(250,180). The window rectangle needs no shift.
    if (clientOnly) {
        ::GetClientRect(hwnd, &rc);
        const POINT origin = ClientOrigin(hwnd);
        ::OffsetRect(&rc, origin.x, origin.y);
    } else {
        ::GetWindowRect(hwnd, &rc);
    }
    return rc;
}

// The platform's answers for a window, each for the window itself (child
// windows answer through their own objects).
HRESULT StdChildCount(HWND hwnd, long* pcount)
{
    // Hidden children are counted too. StdChild indexes the same list, so the count is also the
    // highest ID it accepts.
    const Window* w = Find(hwnd);
    if (!pcount)
        return E_POINTER;
    *pcount = w ? static_cast<long>(w->children.size()) : 0;
    return w ? S_OK : E_FAIL;
}

HRESULT StdChild(HWND hwnd, const VARIANT& varChild, IDispatch** ppdisp)
{
    if (!ppdisp)
        return E_POINTER;
    *ppdisp = nullptr;
    const Window* w = Find(hwnd);
    // Child IDs start at 1 because 0 means the window itself. With three children, 1 to 3 map to
    // indexes 0 to 2, and 0 or 4 is refused. IDs are positions, so they shift when the child list
    // changes.
    if (!w || varChild.vt != VT_I4 || varChild.lVal < 1 || varChild.lVal > static_cast<LONG>(w->children.size()))
        return E_INVALIDARG;
    *ppdisp = WindowAccessibleObject(w->children[static_cast<std::size_t>(varChild.lVal - 1)]);
    return S_OK;
}

// The output is cleared before the window is checked, so a failed call leaves null rather than an
// old pointer.
HRESULT StdName(HWND hwnd, const VARIANT& varChild, BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    const Window* w = Find(hwnd);
    if (!w || !IsSelf(varChild))
        return E_INVALIDARG;
    return AnswerText(NameOf(w), out);
}

HRESULT StdValue(HWND hwnd, const VARIANT& varChild, BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    const Window* w = Find(hwnd);
    if (!w || !IsSelf(varChild))
        return E_INVALIDARG;
    // Only combo boxes and edits have a value: their text is their content, which is why their
    // name comes from a label instead.
    const Kind kind = KindOf(w);
    if (kind != Kind::ComboBox && kind != Kind::Edit)
        return DISP_E_MEMBERNOTFOUND;
    return AnswerText(GetWindowTextUtf8(hwnd), out);
}

// No window has a description by default: a valid question gets S_FALSE and null. A class that has
// one to give overrides CWnd's member.
HRESULT StdDescription(HWND hwnd, const VARIANT& varChild, BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return Find(hwnd) && IsSelf(varChild) ? S_FALSE : E_INVALIDARG;
}

HRESULT StdRole(HWND hwnd, const VARIANT& varChild, VARIANT* pvarRole)
{
    if (!pvarRole)
        return E_POINTER;
    VariantInit(pvarRole);
    const Window* w = Find(hwnd);
    if (!w || !IsSelf(varChild))
        return E_INVALIDARG;
    SetChildId(pvarRole, RoleOf(KindOf(w)));
    return S_OK;
}

HRESULT StdState(HWND hwnd, const VARIANT& varChild, VARIANT* pvarState)
{
    if (!pvarState)
        return E_POINTER;
    VariantInit(pvarState);
    const Window* w = Find(hwnd);
    if (!w || !IsSelf(varChild))
        return E_INVALIDARG;
    SetChildId(pvarState, StateOf(w));
    return S_OK;
}

// There are three good answers: the window itself, the direct child on the way to the focus, or
// S_FALSE with an empty variant when the focus is elsewhere.
HRESULT StdFocus(HWND hwnd, VARIANT* pvarChild)
{
    if (!pvarChild)
        return E_POINTER;
    VariantInit(pvarChild);
    if (!Find(hwnd))
        return E_FAIL;
    HWND focus = ::GetFocus();
    if (focus == hwnd) {
        SetChildId(pvarChild, CHILDID_SELF);
        return S_OK;
    }
    // This test also guards the loop below, which ends only because the focus window is known to
    // lie somewhere under hwnd. With an edit inside a panel inside a dialog, the dialog answers
    // with the panel.
    if (!::IsChild(hwnd, focus))
        return S_FALSE;
    // The child window that holds the focus window.
    while (::GetParent(focus) != hwnd)
        focus = ::GetParent(focus);
    SetChildWindow(pvarChild, focus);
    return S_OK;
}

HRESULT StdLocation(HWND hwnd, long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, const VARIANT& varChild)
{
    if (!pxLeft || !pyTop || !pcxWidth || !pcyHeight)
        return E_POINTER;
    *pxLeft = *pyTop = *pcxWidth = *pcyHeight = 0;
    if (!Find(hwnd) || !IsSelf(varChild))
        return E_INVALIDARG;
    // The place reported is the client area, without caption and borders, in line with the client
    // role. All four values stay zero when the call fails.
    const RECT rc = ScreenRectOf(hwnd, true);
    *pxLeft = rc.left;
    *pyTop = rc.top;
    *pcxWidth = rc.right - rc.left;
    *pcyHeight = rc.bottom - rc.top;
    return S_OK;
}

HRESULT StdHitTest(HWND hwnd, long xLeft, long yTop, VARIANT* pvarChild)
{
    if (!pvarChild)
        return E_POINTER;
    VariantInit(pvarChild);
    const Window* w = Find(hwnd);
    if (!w)
        return E_FAIL;
    const POINT pt{static_cast<LONG>(xLeft), static_cast<LONG>(yTop)};
    const RECT client = ScreenRectOf(hwnd, true);
    // A point on the caption or border is outside the client area and gives S_FALSE with an empty
    // variant.
    if (!::PtInRect(&client, pt))
        return S_FALSE;
    // Later children lie above earlier ones.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
        const Window* c = Find(*it);
        const RECT rc = ScreenRectOf(*it, false);
        // Children are matched by their full window rectangle, and a disabled child still counts,
        // unlike in the mouse's own hit test. Only direct children are searched; the caller asks
        // the child's object to go deeper.
        if (c && (c->style & WS_VISIBLE) && ::PtInRect(&rc, pt)) {
            SetChildWindow(pvarChild, *it);
            return S_OK;
        }
    }
    SetChildId(pvarChild, CHILDID_SELF);
    return S_OK;
}

// A window's accessible object: it asks the window's CWnd, through its
// members when the object speaks for the window and through CWnd's own
// otherwise (a window without an object gets a temporary one).
class WindowObject final : public IAccessible
{
public:
    // Keeps the handle and no pointer, because a client may hold the object longer than the window
    // lives. The window is looked up anew for each question.
    explicit WindowObject(HWND hwnd)
        : m_hwnd(hwnd)
    {}

    HWND hwnd() const { return m_hwnd; }

    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        // The count is copied first, since the member is gone once the object has deleted itself.
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT get_accChildCount(long* pcount) override
    {
        // The plain call reaches an override in a derived class, while the call qualified with
        // CWnd:: goes to the base version even if there is one. The members below all follow this
        // pattern.
        return Ask(
            [&](CWnd& w, bool own) { return own ? w.get_accChildCount(pcount) : w.CWnd::get_accChildCount(pcount); });
    }
    HRESULT get_accChild(VARIANT v, IDispatch** pp) override
    {
        return Ask([&](CWnd& w, bool own) { return own ? w.get_accChild(v, pp) : w.CWnd::get_accChild(v, pp); });
    }
    HRESULT get_accName(VARIANT v, BSTR* p) override
    {
        return Ask([&](CWnd& w, bool own) { return own ? w.get_accName(v, p) : w.CWnd::get_accName(v, p); });
    }
    HRESULT get_accValue(VARIANT v, BSTR* p) override
    {
        return Ask([&](CWnd& w, bool own) { return own ? w.get_accValue(v, p) : w.CWnd::get_accValue(v, p); });
    }
    HRESULT get_accDescription(VARIANT v, BSTR* p) override
    {
        return Ask(
            [&](CWnd& w, bool own) { return own ? w.get_accDescription(v, p) : w.CWnd::get_accDescription(v, p); });
    }
    HRESULT get_accRole(VARIANT v, VARIANT* p) override
    {
        return Ask([&](CWnd& w, bool own) { return own ? w.get_accRole(v, p) : w.CWnd::get_accRole(v, p); });
    }
    HRESULT get_accState(VARIANT v, VARIANT* p) override
    {
        return Ask([&](CWnd& w, bool own) { return own ? w.get_accState(v, p) : w.CWnd::get_accState(v, p); });
    }
    HRESULT get_accFocus(VARIANT* p) override
    {
        return Ask([&](CWnd& w, bool own) { return own ? w.get_accFocus(p) : w.CWnd::get_accFocus(p); });
    }
    HRESULT accLocation(long* x, long* y, long* cx, long* cy, VARIANT v) override
    {
        return Ask([&](CWnd& w, bool own) {
            return own ? w.accLocation(x, y, cx, cy, v) : w.CWnd::accLocation(x, y, cx, cy, v);
        });
    }
    HRESULT accHitTest(long x, long y, VARIANT* p) override
    {
        return Ask([&](CWnd& w, bool own) { return own ? w.accHitTest(x, y, p) : w.CWnd::accHitTest(x, y, p); });
    }

private:
    // Private, so an object cannot be placed on the stack or deleted directly; Release is the way
    // to end it.
    ~WindowObject() = default;

    template <class Call>
    HRESULT Ask(Call call) const
    {
        // Asked on every call and not stored, because a temporary CWnd can be deleted between two
        // calls.
        CWnd* pWnd = CWnd::FromHandle(m_hwnd);
        if (!pWnd)
            return E_FAIL;
        return call(*pWnd, CWndAccess::SpeaksForItself(pWnd) != FALSE);
    }

    HWND m_hwnd;
    // The first reference belongs to the creator, who must release it without an AddRef of its
    // own.
    ULONG m_refs = 1;
};

} // namespace

// Every call makes a new object, so two objects for one window differ as pointers; compare the
// handles from WindowFromAccessibleObject instead. The caller owns the reference. An unknown
// window gives null.
IAccessible* WindowAccessibleObject(HWND hwnd)
{
    return Find(hwnd) ? new WindowObject(hwnd) : nullptr;
}

// Gives a label only for a window that takes its name from one. A push button after a static text
// therefore gets null.
HWND AccessibleLabelOf(HWND hwnd)
{
    const Window* w = Find(hwnd);
    const Window* label = w && TakesLabel(w) ? LabelWindowOf(w) : nullptr;
    return label ? label->hwnd : nullptr;
}

// Goes through the accessible object and not straight to NameOf, so that a name supplied by the
// window's own CWnd class is respected.
std::string AccessibleNameOf(HWND hwnd)
{
    IAccessible* object = WindowAccessibleObject(hwnd);
    if (!object)
        return std::string();
    VARIANT self;
    SetChildId(&self, CHILDID_SELF);
    BSTR name = nullptr;
    std::string text;
    if (SUCCEEDED(object->get_accName(self, &name)) && name)
        text.assign(name, SysStringLen(name));
    SysFreeString(name);
    object->Release();
    return text;
}

} // namespace quillane::wnd::detail

using namespace quillane::wnd::detail;

// Recognises only objects made by WindowAccessibleObject. Null or another implementation of the
// interface gives a null handle and E_INVALIDARG.
HRESULT WindowFromAccessibleObject(IAccessible* pacc, HWND* phwnd)
{
    if (!phwnd)
        return E_POINTER;
    const auto* object = dynamic_cast<const WindowObject*>(pacc);
    *phwnd = object ? object->hwnd() : nullptr;
    return object ? S_OK : E_INVALIDARG;
}

void NotifyWinEvent(DWORD event, HWND hwnd, LONG idObject, LONG idChild)
{
    // Events about other parts, such as the caret, are dropped without a report, as are events for
    // windows that no longer exist.
    if (Find(hwnd) && (idObject == OBJID_CLIENT || idObject == OBJID_WINDOW))
        TellAccessibility(event, hwnd, idChild);
}

// ---------------------------------------------------------------------------
// CWnd's accessibility members: the platform's description of the window
// ---------------------------------------------------------------------------
void CWnd::EnableActiveAccessibility()
{
    // Only sets the flag. No object is created here, since WindowAccessibleObject makes one
    // whenever it is asked.
    m_bEnableActiveAccessibility = TRUE;
}

// This and the members below give the platform's answer for m_hWnd. An override can call them for
// the cases it does not want to change.
HRESULT CWnd::get_accChildCount(long* pcountChildren)
{
    return StdChildCount(m_hWnd, pcountChildren);
}

HRESULT CWnd::get_accChild(VARIANT varChild, IDispatch** ppdispChild)
{
    return StdChild(m_hWnd, varChild, ppdispChild);
}

HRESULT CWnd::get_accName(VARIANT varChild, BSTR* pszName)
{
    return StdName(m_hWnd, varChild, pszName);
}

HRESULT CWnd::get_accValue(VARIANT varChild, BSTR* pszValue)
{
    return StdValue(m_hWnd, varChild, pszValue);
}

HRESULT CWnd::get_accDescription(VARIANT varChild, BSTR* pszDescription)
{
    return StdDescription(m_hWnd, varChild, pszDescription);
}

HRESULT CWnd::get_accRole(VARIANT varChild, VARIANT* pvarRole)
{
    return StdRole(m_hWnd, varChild, pvarRole);
}

HRESULT CWnd::get_accState(VARIANT varChild, VARIANT* pvarState)
{
    return StdState(m_hWnd, varChild, pvarState);
}

HRESULT CWnd::get_accFocus(VARIANT* pvarChild)
{
    return StdFocus(m_hWnd, pvarChild);
}

HRESULT CWnd::accLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild)
{
    return StdLocation(m_hWnd, pxLeft, pyTop, pcxWidth, pcyHeight, varChild);
}

HRESULT CWnd::accHitTest(long xLeft, long yTop, VARIANT* pvarChild)
{
    return StdHitTest(m_hWnd, xLeft, yTop, pvarChild);
}

// The leading :: is needed, or the name would find this member again. The second argument becomes
// the object ID and the third the child ID.
void CWnd::NotifyWinEvent(DWORD event, LONG idObjectType, LONG idObject)
{
    ::NotifyWinEvent(event, m_hWnd, idObjectType, idObject);
}
