// CDialog, data exchange (CDataExchange, DDX_*), CWnd::UpdateData, and the
// control wrappers CButton and CComboBox (the other controls' wrappers live
// with their classes).

#include <string>

#include "dlginternal.h"
#include "wndplatform.h"

using namespace quillane::wnd::detail;

namespace {

// MAKEINTRESOURCE(id) or "#id"; 0 for any other name.
UINT TemplateId(LPCTSTR name)
{
    // Zero doubles as the failure value, so "#0" and a null name end the same way as a name that
    // holds no number.
    if (!name)
        return 0;
    if (IS_INTRESOURCE(name))
        return static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
    // At least one character must follow the '#': a bare "#" is refused here instead of passing
    // through the empty loop as a number.
    if (name[0] != '#' || name[1] == '\0')
        return 0;
    UINT value = 0;
    // Builds the number digit by digit: "#129" gives 1, then 12, then 129. A sign, a space or a
    // letter anywhere makes the whole name invalid.
    for (const char* p = name + 1; *p; ++p) {
        if (*p < '0' || *p > '9')
            return 0;
        value = value * 10 + static_cast<UINT>(*p - '0');
        // Checked after each digit, so value never exceeds 65535 when the next one is added. The
        // largest intermediate result is 655359, which a UINT holds, so a long run of digits
        // cannot wrap round to a valid ID.
        if (value > 0xFFFF)
            return 0;
    }
    return value;
}

// The template a dialog object names, in the application's resource
// module; says on standard error why there is none.
const quillane::wnd::DialogResource* FindTemplate(LPCTSTR name, const char* where)
{
    // Each failure below writes one message and returns null, so callers only need to test the
    // pointer and must not report the error again.
    const UINT id = TemplateId(name);
    if (!id) {
        const std::string given =
            !name ? std::string("no template") : "the template name \"" + std::string(name) + "\"";
        quillane::wnd::Warn(std::string(where) + ": the dialog has " + given +
                            ", which is no resource number; name the template by its ID (CDialog(IDD_...) or "
                            "\"#number\")");
        return nullptr;
    }
    const HINSTANCE module = ::AfxGetResourceHandle();
    if (const quillane::wnd::DialogResource* t = quillane::wnd::FindDialogResource(module, id))
        return t;
    // Looked up only to word the message: a module that is not found at all gets a different text
    // from one that lacks this template.
    const quillane::wnd::ResourceModule* m = quillane::wnd::FindResourceModule(module);
    const std::string in = m ? std::string(" in the resources of \"") + (m->name ? m->name : "") + "\""
                             : std::string(" in the program: it has no resources");
    quillane::wnd::Warn(std::string(where) + ": there is no dialog template " + std::to_string(id) + in +
                        "; check the ID against the resource script, and that quillane_add_resources compiles "
                        "that script into the program");
    return nullptr;
}

// The window of item nIDC for a data exchange; while the dialog loads its
// controls (the exchange that binds them), says on standard error when
// there is none.
HWND ExchangeCtrl(CDataExchange* pDX, int nIDC, const char* function)
{
    if (!pDX)
        return nullptr;
    const HWND h = pDX->PrepareCtrl(nIDC);
    // A missing control is reported on the loading pass only. Otherwise each later
    // UpdateData(TRUE) would repeat the message for the same wrong ID.
    if (!h && !pDX->m_bSaveAndValidate && pDX->m_pDlgWnd && ::IsWindow(pDX->m_pDlgWnd->m_hWnd))
        quillane::wnd::Warn(std::string(function) + ": " + DescribeDialog(pDX->m_pDlgWnd->m_hWnd) +
                            " has no control with ID " + std::to_string(nIDC) +
                            ", so nothing is exchanged with it (a control member gets no window, and its calls do "
                            "nothing); correct the ID in DoDataExchange or in the dialog's template");
    return h;
}

// Runs save(h) when the exchange saves the controls into the members, else
// load(h), on the window h of item nIDC, when there is one.
template <class Save, class Load>
void Exchange(CDataExchange* pDX, int nIDC, const char* function, Save save, Load load)
{
    // Common path of the DDX_ value functions. A missing control leaves the member unchanged when
    // saving and does nothing when loading, so a member keeps its earlier value if its ID is
    // wrong.
    const HWND h = ExchangeCtrl(pDX, nIDC, function);
    if (!h)
        return;
    if (pDX->m_bSaveAndValidate)
        save(h);
    else
        load(h);
}

// Widens with the sign kept, so -1 arrives as a WPARAM with every bit set and the control still
// reads it as -1, which means "no selection".
WPARAM Index(int index)
{
    return static_cast<WPARAM>(static_cast<INT_PTR>(index));
}

} // namespace

// ---------------------------------------------------------------------------
// Data exchange
// ---------------------------------------------------------------------------
CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate)
    , m_pDlgWnd(pDlgWnd)
{}

// Gives null for a missing dialog or control and throws nothing, so callers have to test the
// result before they use it.
HWND CDataExchange::PrepareCtrl(int nIDC)
{
    return m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC) : nullptr;
}

// Binds a member object to the control by subclassing it. The direction of the exchange is not
// consulted: the binding happens on the first pass that finds the member without a window.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // DoDataExchange runs again on every UpdateData, and by then the member is usually bound.
    // Returning here keeps the control from being subclassed a second time.
    if (!pDX || rControl.m_hWnd)
        return;
    if (const HWND hWndCtrl = ExchangeCtrl(pDX, nIDC, "DDX_Control"))
        rControl.SubclassWindow(hWndCtrl);
}

// With nothing selected CB_GETCURSEL answers -1, so index becomes -1. Loading -1 back clears the
// selection, and the value survives a round trip.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    Exchange(
        pDX, nIDC, "DDX_CBIndex", [&](HWND h) { index = static_cast<int>(::SendMessage(h, CB_GETCURSEL, 0, 0)); },
        [&](HWND h) { ::SendMessage(h, CB_SETCURSEL, Index(index), 0); });
}

// The same exchange as for a combo box, with the list box messages; these suit a list box with
// single selection.
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    Exchange(
        pDX, nIDC, "DDX_LBIndex", [&](HWND h) { index = static_cast<int>(::SendMessage(h, LB_GETCURSEL, 0, 0)); },
        [&](HWND h) { ::SendMessage(h, LB_SETCURSEL, Index(index), 0); });
}

// The member holds the check state as a number: 0 unchecked, 1 checked, 2 indeterminate for a
// three-state button. Do not treat it as a plain BOOL.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    Exchange(
        pDX, nIDC, "DDX_Check", [&](HWND h) { value = static_cast<int>(::SendMessage(h, BM_GETCHECK, 0, 0)); },
        [&](HWND h) { ::SendMessage(h, BM_SETCHECK, static_cast<WPARAM>(value), 0); });
}

// SB_CTL says that h is itself a scroll bar control, not a window with a standard bar at its edge.
void DDX_Scroll(CDataExchange* pDX, int nIDC, int& value)
{
    Exchange(
        pDX, nIDC, "DDX_Scroll", [&](HWND h) { value = ::GetScrollPos(h, SB_CTL); },
        [&](HWND h) { ::SetScrollPos(h, SB_CTL, value, TRUE); });
}

// The text is read into a temporary string that lives until the end of the assignment, long enough
// for the CString to copy it.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    Exchange(
        pDX, nIDC, "DDX_Text", [&](HWND h) { value = quillane::wnd::GetWindowTextUtf8(h).c_str(); },
        [&](HWND h) { ::SetWindowText(h, value); });
}

// Passing TRUE moves the controls into the members and FALSE moves the members into the controls.
// The result only tells whether there was a window to exchange with: DoDataExchange returns
// nothing, so TRUE does not mean that the entered values were acceptable.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    if (!::IsWindow(m_hWnd))
        return FALSE;
    // The exchange object lives on the stack for this one pass, so DoDataExchange must not keep
    // the pointer.
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

// ---------------------------------------------------------------------------
// CDialog
// ---------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate)
    , m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate))
    , m_pParentWnd(pParentWnd)
{}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName)
    , m_pParentWnd(pParentWnd)
{
    // For "#130" the help ID is 130. A name that is no number leaves it 0, and Create may then
    // fill it in from its own argument.
    m_nIDHelp = TemplateId(lpszTemplateName);
}

CDialog::~CDialog()
{
    // Destroyed while this class's handlers can still run.
    if (m_hWnd)
        DestroyWindow();
}

// Turns the number into a resource name, so both overloads share the checks and the choice of
// owner in the next one.
BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
}

// Makes a modeless dialog: it returns as soon as the window exists, and the object has to outlive
// that window.
BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    // One object holds one window at a time. The check comes before the members are changed, so a
    // refused call leaves a running dialog's template name and parent as they were.
    if (m_hWnd)
        return FALSE;
    m_lpszTemplateName = lpszTemplateName;
    // A help ID given earlier, for example by the constructor, takes precedence over the one from
    // this template.
    if (!m_nIDHelp)
        m_nIDHelp = TemplateId(lpszTemplateName);
    // A null argument keeps the parent that the constructor was given.
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    // Without a parent the dialog belongs to the application's main window.
    HWND hWndOwner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    // The main window may be this very dialog, as when an application consists of one dialog. It
    // must not become its own owner, hence the comparison with this.
    if (!hWndOwner) {
        if (CWnd* main = AfxGetMainWnd(); main && main != this)
            hWndOwner = main->m_hWnd;
    }
    return CreateFromTemplate(hWndOwner, false);
}

// Common end of Create and DoModal. The modal flag picks the name used in messages and is passed
// on to the window's creation.
BOOL CDialog::CreateFromTemplate(HWND hWndOwner, bool modal)
{
    const quillane::wnd::DialogResource* t =
        FindTemplate(m_lpszTemplateName, modal ? "CDialog::DoModal" : "CDialog::Create");
    if (!t)
        return FALSE;
    // The returned handle alone is not enough: m_hWnd must be set as well, so a window that is no
    // longer bound to this object counts as a failure.
    return CreateDialogFromTemplate(*t, ::AfxGetResourceHandle(), hWndOwner, this, modal, 0) != nullptr && m_hWnd;
}

// Runs the dialog and returns only when it has ended. The order is: find the owner, disable it,
// create the dialog, run the loop, hide the dialog, enable the owner, destroy the dialog, restore
// the focus. The result is -1 when the dialog could not be shown.
INT_PTR CDialog::DoModal()
{
    // The template is looked up before anything is changed, so a missing one returns without the
    // owner ever having been disabled.
    if (m_hWnd || !FindTemplate(m_lpszTemplateName, "CDialog::DoModal"))
        return -1;

    // The owner: the parent, else the application's main window (unless that
    // is this dialog).
    HWND hWndOwner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!hWndOwner) {
        if (CWnd* main = AfxGetMainWnd(); main && main != this)
            hWndOwner = main->m_hWnd;
    }
    // A stale handle counts as no owner. A child window cannot own a dialog, so the loop climbs
    // from, say, a button to the panel and on to the frame that holds them.
    if (hWndOwner) {
        hWndOwner = ::IsWindow(hWndOwner) ? hWndOwner : nullptr;
        while (hWndOwner && (::GetWindowLong(hWndOwner, GWL_STYLE) & WS_CHILD))
            hWndOwner = ::GetParent(hWndOwner);
    }
    // Where the keyboard was, to give it back when the dialog ends.
    const HWND focusBefore = ::GetFocus();
    // Remembers whether this call did the disabling. With nested modal dialogs the owner may be
    // disabled already, and enabling it on the way out would let input through too early.
    const bool enableOwner = hWndOwner && ::IsWindowEnabled(hWndOwner);
    if (enableOwner)
        DisableOwner(hWndOwner);

    // Stays -1 when creation fails. The code below still runs in that case, because the owner was
    // disabled before the attempt.
    INT_PTR result = -1;
    if (CreateFromTemplate(hWndOwner, true)) {
        result = RunModalDialog(m_hWnd);
        // Handlers may have destroyed the window while the loop ran, so m_hWnd is tested again
        // here and before DestroyWindow below.
        if (m_hWnd)
            ::ShowWindow(m_hWnd, SW_HIDE);
    }
    // The owner may have been destroyed during the loop, so its handle is checked again. It is
    // enabled while the dialog's window still exists, and so can take input by the time that
    // window goes.
    if (enableOwner && ::IsWindow(hWndOwner)) {
        ::EnableWindow(hWndOwner, TRUE);
        if (QWidget* peer = PeerOf(hWndOwner); peer && peer->isVisible())
            peer->activateWindow();
    }
    if (m_hWnd)
        DestroyWindow();
    // This has to follow the enabling of the owner, since the earlier focus was often on one of
    // its controls. A window that has since been hidden, disabled or destroyed is passed over.
    if (::IsWindowVisible(focusBefore) && ::IsWindowEnabled(focusBefore))
        ::SetFocus(focusBefore);
    return result;
}

// Ends a modal dialog with nResult as the result. It does not clear m_hWnd itself; DoModal
// destroys a window that is left over.
void CDialog::EndDialog(int nResult)
{
    ::EndDialog(m_hWnd, nResult);
}

// Makes the result of OnInitDialog the result of WM_INITDIALOG. By convention TRUE leaves the
// initial focus to the dialog manager, and FALSE says that the handler has set it.
LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog()
{
    // This first loading pass binds the DDX_Control members. An override must call the base
    // version before it uses them, since until then they have no window.
    UpdateData(FALSE);
    return TRUE;
}

// Saves the controls into the members before closing, so the caller can read them after DoModal.
// The dialog stays open only if UpdateData fails, which happens when there is no window; an
// override that checks the input must return without calling this.
void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

// Closes without UpdateData, so the members keep the values they had before the user's edits.
void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // Only keyboard messages are offered to the dialog manager, which uses them for Tab, Enter,
    // Escape and the like. Everything else, and keys it does not want, goes on to the base class.
    if (pMsg && ((pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)) && ::IsDialogMessage(m_hWnd, pMsg))
        return TRUE;
    return CWnd::PreTranslateMessage(pMsg);
}

// The dialog's own message map comes first, so it can override a command the application also
// handles. The query argument pHandlerInfo travels along, so asking for a handler follows the same
// route as running one.
BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // A top-level dialog passes the commands it does not handle to the
    // application (ID_HELP reaches CWinApp::OnHelp this way).
    if (m_hWnd && !(GetStyle() & WS_CHILD)) {
        if (CWinApp* app = AfxGetApp())
            return app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    return FALSE;
}

// A zero lParam makes wParam a direction: 0 moves the focus to the next control and 1 to the
// previous one.
void CDialog::NextDlgCtrl() const
{
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0);
}

void CDialog::PrevDlgCtrl() const
{
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0);
}

// A nonzero lParam makes wParam the handle of the control to focus, not a direction. A null
// pointer leaves the focus alone.
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (pWndCtrl)
        ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), 1);
}

void CDialog::SetDefID(UINT nID)
{
    ::SendMessage(m_hWnd, DM_SETDEFID, nID, 0);
}

DWORD CDialog::GetDefID() const
{
    // This is the raw answer: the ID is in the low word and a marker that there is a default
    // button in the high word. Use LOWORD to get the ID.
    return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0));
}

// Converts dialog units to pixels in place, so calling it twice on one rectangle scales it twice.
void CDialog::MapDialogRect(LPRECT lpRect) const
{
    ::MapDialogRect(m_hWnd, lpRect);
}

// ---------------------------------------------------------------------------
// CButton
// ---------------------------------------------------------------------------
BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // The kind of button (push, check, radio, group) is decided by the BS_ bits in dwStyle.
    return CWnd::Create("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

// Returns a set of bits that combines check state, highlight and focus. Mask it before comparing,
// or use GetCheck for the check state alone.
UINT CButton::GetState() const
{
    return static_cast<UINT>(SendMessage(BM_GETSTATE));
}

// Changes only the pressed look; the check state belongs to SetCheck.
void CButton::SetState(BOOL bHighlight)
{
    SendMessage(BM_SETSTATE, static_cast<WPARAM>(bHighlight));
}

int CButton::GetCheck() const
{
    return static_cast<int>(SendMessage(BM_GETCHECK));
}

void CButton::SetCheck(int nCheck)
{
    SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck));
}

UINT CButton::GetButtonStyle() const
{
    // The low 16 bits hold the button's own style and the high ones the general window style:
    // 0x50010003 gives 0x0003, an automatic check box.
    return static_cast<UINT>(GetStyle() & 0xFFFFu);
}

void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw)
{
    SendMessage(BM_SETSTYLE, nStyle, static_cast<LPARAM>(bRedraw));
}

// ---------------------------------------------------------------------------
// CComboBox
// ---------------------------------------------------------------------------
BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // A combo box has no caption, hence the null window name.
    return CWnd::Create("COMBOBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CComboBox::GetCount() const
{
    return static_cast<int>(SendMessage(CB_GETCOUNT));
}

// Returns -1 when nothing is selected, so test the result before using it as an index.
int CComboBox::GetCurSel() const
{
    return static_cast<int>(SendMessage(CB_GETCURSEL));
}

// Passing -1 clears the selection. That call also answers -1, so the result cannot tell a cleared
// selection from an index out of range.
int CComboBox::SetCurSel(int nSelect)
{
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(static_cast<INT_PTR>(nSelect))));
}

// A bad index gives CB_ERR, which here is a value with every bit set. Stored data with that same
// value cannot be told apart from the error.
DWORD_PTR CComboBox::GetItemData(int nIndex) const
{
    return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(static_cast<INT_PTR>(nIndex))));
}

int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(static_cast<INT_PTR>(nIndex)),
                                        static_cast<LPARAM>(dwItemData)));
}

// The caller supplies the buffer, which must hold GetLBTextLen(nIndex) characters and the
// terminating null.
int CComboBox::GetLBText(int nIndex, LPTSTR lpszText) const
{
    return static_cast<int>(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(static_cast<INT_PTR>(nIndex)),
                                        reinterpret_cast<LPARAM>(lpszText)));
}

// Hands over both the length message and the text message, so the caller needs no buffer of its
// own, unlike with the overload above.
void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    ItemText(m_hWnd, CB_GETLBTEXTLEN, CB_GETLBTEXT, nIndex, rString);
}

int CComboBox::GetLBTextLen(int nIndex) const
{
    return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(static_cast<INT_PTR>(nIndex))));
}

void CComboBox::ShowDropDown(BOOL bShowIt)
{
    SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(bShowIt));
}

BOOL CComboBox::GetDroppedState() const
{
    return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE));
}

// Use the returned index: with a sorted list the new entry need not be the last.
int CComboBox::AddString(LPCTSTR lpszString)
{
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString)));
}

// The result is the number of entries left, not an index. The entries behind the deleted one move
// up, so delete from the end when removing several.
int CComboBox::DeleteString(UINT nIndex)
{
    return static_cast<int>(SendMessage(CB_DELETESTRING, nIndex));
}

// An index of -1 appends. The entry goes exactly where it is told, even in a sorted list, unlike
// with AddString.
int CComboBox::InsertString(int nIndex, LPCTSTR lpszString)
{
    return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(static_cast<INT_PTR>(nIndex)),
                                        reinterpret_cast<LPARAM>(lpszString)));
}

void CComboBox::ResetContent()
{
    SendMessage(CB_RESETCONTENT);
}

// Matches entries that begin with the text. The search starts behind nStartAfter and wraps round,
// so -1 searches from the first entry.
int CComboBox::FindString(int nStartAfter, LPCTSTR lpszString) const
{
    return static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(static_cast<INT_PTR>(nStartAfter)),
                                        reinterpret_cast<LPARAM>(lpszString)));
}

// The whole entry has to match, not just its beginning; the starting index works as in FindString.
int CComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
{
    return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(static_cast<INT_PTR>(nIndexStart)),
                                        reinterpret_cast<LPARAM>(lpszFind)));
}

// Searches by prefix as FindString does and also selects the hit. Without a match it returns -1
// and the selection stays.
int CComboBox::SelectString(int nStartAfter, LPCTSTR lpszString)
{
    return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(static_cast<INT_PTR>(nStartAfter)),
                                        reinterpret_cast<LPARAM>(lpszString)));
}
