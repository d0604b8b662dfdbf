// CCmdTarget and CWnd: message maps, the framework's window procedure, the
// object-to-window binding (create, subclass, attach), temporary objects,
// and the thin wrappers over the window API. Also CPaintDC and CClientDC.

#include <memory>
#include <unordered_map>

#include "gdiplatform.h"
#include "wndinternal.h"
#include "wndplatform.h"

namespace quillane::wnd::detail {

namespace {

// The object waiting for the window that CreateEx is making. It is set just before the creation
// call and cleared after it.
CWnd* g_pendingCreate = nullptr;
// The messages being handled in all windows, innermost last. Each window also keeps its own stack,
// which Default uses, so messages to other windows do not get in the way there.
std::vector<MSG> g_currentMessages;

// Wrapper objects handed out for windows that have no object of their own. The retired ones have
// lost their window but stay allocated until the next clean-up, because a caller may still hold
// the pointer.
struct Temporaries
{
    std::unordered_map<HWND, std::unique_ptr<CWnd>> live;
    std::vector<std::unique_ptr<CWnd>> retired;
};

// Allocated on first use and never freed, so it is still usable while static objects are being
// destroyed at exit.
Temporaries& Temps()
{
    static auto* temps = new Temporaries;
    return *temps;
}

// A temporary object of the wrapper class of the window's class, so that
// the usual cast of GetDlgItem's answer to the control's class holds.
std::unique_ptr<CWnd> TemporaryObjectFor(const Window& w)
{
    const std::string& name = w.cls->name;
    // Window class names do not depend on case, so "Button" and "BUTTON" must both give a CButton.
    auto is = [&name](const char* cls) { return QString::fromStdString(name).compare(cls, Qt::CaseInsensitive) == 0; };
    if (is("BUTTON"))
        return std::make_unique<CButton>();
    if (is("COMBOBOX"))
        return std::make_unique<CComboBox>();
    if (is("EDIT"))
        return std::make_unique<CEdit>();
    if (is("LISTBOX"))
        return std::make_unique<CListBox>();
    if (is("SCROLLBAR"))
        return std::make_unique<CScrollBar>();
    if (is("STATIC"))
        return std::make_unique<CStatic>();
    return std::make_unique<CWnd>();
}

// Sends to each child, parents before their children.
void SendToDescendants(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool deep, bool onlyPermanent)
{
    const Window* w = Find(hwnd);
    if (!w)
        return;
    // Works on a copy, because a handler may create or destroy children and so change the original
    // list during the loop.
    const std::vector<HWND> children = w->children;
    for (HWND c : children) {
        // An earlier handler may have destroyed this child, and the copied list would still name
        // it.
        if (!Find(c))
            continue;
        // In this mode the object's WindowProc is called directly, so the window's own procedure
        // is bypassed and children without a permanent object are skipped.
        if (onlyPermanent) {
            if (CWnd* p = CWnd::FromHandlePermanent(c))
                p->WindowProc(message, wParam, lParam);
        } else {
            ::SendMessage(c, message, wParam, lParam);
        }
        // A child destroyed by the message just sent needs no extra test: the recursive call does
        // not find it and returns. The descent also passes through children without an object, so
        // permanent objects further down are still reached.
        if (deep)
            SendToDescendants(c, message, wParam, lParam, deep, onlyPermanent);
    }
}

} // namespace

// The procedure of windows bound to an object by creation or subclassing. With an object the
// message goes through CallWindowProcOf; without one the class procedure gets it, unless that is
// this same function, which would call itself without end.
LRESULT FrameworkWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = Find(hWnd);
    if (!w)
        return 0;
    if (CWnd* p = w->object)
        return CWnd::CallWindowProcOf(p, hWnd, message, wParam, lParam);
    // The object has gone: the window behaves as its class.
    if (w->cls->proc && w->cls->proc != &FrameworkWndProc)
        return w->cls->proc(hWnd, message, wParam, lParam);
    return ::DefWindowProc(hWnd, message, wParam, lParam);
}

// Binds a newly created window to its object and puts the framework's procedure in front. The
// earlier procedure is saved first, since CWnd::DefWindowProc passes unhandled messages to it.
void AttachCreatedObject(HWND hwnd, CWnd* pWnd)
{
    Window* w = Find(hwnd);
    // A window that already has an object keeps it, so a second call changes nothing.
    if (!w || w->object)
        return;
    w->object = pWnd;
    pWnd->m_hWnd = hwnd;
    CWndAccess::Super(pWnd) = w->proc;
    w->proc = &FrameworkWndProc;
}

void DetachObjectAfterDestroy(HWND hwnd, CWnd* pWnd)
{
    // The object may have been given another window meanwhile; then its fields describe that one
    // and must stay. The window record is not touched here, so the caller clears its side.
    if (pWnd->m_hWnd == hwnd) {
        pWnd->m_hWnd = nullptr;
        CWndAccess::Super(pWnd) = nullptr;
    }
}

// Clears the pointer as it hands it out, so a further window created during the same creation does
// not claim the object too.
CWnd* TakePendingCreateObject()
{
    CWnd* p = g_pendingCreate;
    g_pendingCreate = nullptr;
    return p;
}

// Retires the temporary object of a window, so that the handle, should it be used again, does not
// lead to the old wrapper.
void ForgetTemporaryObject(HWND hwnd)
{
    Temporaries& t = Temps();
    auto it = t.live.find(hwnd);
    if (it == t.live.end())
        return;
    it->second->m_hWnd = nullptr;
    // The pointer must be moved out before the erase, which destroys the map entry it sits in.
    t.retired.push_back(std::move(it->second));
    t.live.erase(it);
}

// Ends the life of all temporary objects. Pointers from FromHandle, GetDlgItem, GetParent and
// similar calls are invalid afterwards, so they must not be stored in members.
void DeleteTemporaryWindows()
{
    Temporaries& t = Temps();
    std::unordered_map<HWND, std::unique_ptr<CWnd>> live;
    // The containers are emptied by swapping before anything is destroyed, so the destructors run
    // on local copies and find the shared tables already clear.
    live.swap(t.live);
    for (auto& entry : live)
        entry.second->m_hWnd = nullptr; // a temporary never destroys its window
    std::vector<std::unique_ptr<CWnd>> retired;
    retired.swap(t.retired);
}

} // namespace quillane::wnd::detail

using namespace quillane::wnd::detail;

// ---------------------------------------------------------------------------
// CCmdTarget
// ---------------------------------------------------------------------------
const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The root of the chain: the null base map ends the walk through the classes, and the entry
    // without a function ends the list within a map.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

// Walks from the most derived map to its bases and returns the first match, which is how a derived
// handler replaces an inherited one. Within a single map the earlier entry wins.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* pMap, UINT nMessage, UINT nCode, UINT nID)
{
    // Commands and notifications, plain or reflected, are told apart by code and ID as well. For
    // other messages the number alone decides, and nCode and nID are ignored.
    const bool control = nMessage == WM_COMMAND || nMessage == WM_NOTIFY || nMessage == WM_REFLECT_BASE + WM_COMMAND ||
                         nMessage == WM_REFLECT_BASE + WM_NOTIFY;
    for (; pMap; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e && e->pfn; ++e) {
            if (e->nMessage != nMessage)
                continue;
            // The ID range includes both ends: an entry for 100 to 105 accepts 103 and 105 but not
            // 106. A single command has the same ID at both ends.
            if (!control || (e->nCode == nCode && nID >= e->nID && nID <= e->nLastID))
                return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void*, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), WM_COMMAND, static_cast<UINT>(nCode), nID);
    if (!e)
        return FALSE;
    // With pHandlerInfo the call is only a question: it names this object as the target and
    // returns without running the handler.
    if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        return TRUE;
    }
    LRESULT result = 0;
    // The handler's own return value is not looked at, so finding an entry is enough for the
    // command to count as handled.
    e->pfn(this, nID, 0, &result);
    return TRUE;
}

// ---------------------------------------------------------------------------
// CWnd: message map and window procedure
// ---------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

namespace {

// Clears the application's main window pointer if it refers to this object, so that it cannot
// point at an object whose window or memory has gone.
void ForgetAsMainWindow(const CWnd* pWnd)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->m_pMainWnd == pWnd)
        pApp->m_pMainWnd = nullptr;
}

} // namespace

// Runs a message through the object and keeps it on record meanwhile, so that Default and
// GetCurrentMessage can find it. It also does the final unbinding after WM_NCDESTROY.
LRESULT CWnd::CallWindowProcOf(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const MSG msg{hWnd, message, wParam, lParam, 0, POINT{0, 0}};
    if (Window* w = Find(hWnd))
        w->current.push_back(msg);
    g_currentMessages.push_back(msg);

    const LRESULT result = pWnd->WindowProc(message, wParam, lParam);

    g_currentMessages.pop_back();
    // Looked up again because the handler may have destroyed the window; the pointer from before
    // the call must not be reused.
    Window* w = Find(hWnd);
    if (w && !w->current.empty())
        w->current.pop_back();
    // The pointers are only compared here. If a handler has deleted the object, its destructor has
    // cleared w->object, the test fails and pWnd is not touched.
    if (message == WM_NCDESTROY && w && w->object == pWnd) {
        // The window is gone for the object, and the application has no
        // main window in it any more.
        w->object = nullptr;
        DetachObjectAfterDestroy(hWnd, pWnd);
        ForgetAsMainWindow(pWnd);
        // Must stay the last use of pWnd, because an override may delete the object here. Only the
        // local result is returned afterwards.
        pWnd->PostNcDestroy();
    }
    return result;
}

// Message map first, default processing second. An override that returns without calling this
// version cuts the message off from both.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

// Returns TRUE if the message was handled, with its result in *pResult. FALSE sends the message on
// to DefWindowProc.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT result = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        // A handled command reports 1 as the message's result, so the sender can tell it from an
        // unhandled one.
        result = 1;
    } else if (message == WM_NOTIFY) {
        if (!lParam || !OnNotify(wParam, lParam, &result))
            return FALSE;
    } else {
        const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), message, 0, 0);
        // The function behind an entry can itself return FALSE, which has the same effect as
        // having no entry.
        if (!e || !e->pfn(this, wParam, lParam, &result))
            return FALSE;
    }
    if (pResult)
        *pResult = result;
    return TRUE;
}

namespace {

// Offers a notification to the object of the control that sent it.
BOOL OfferToSender(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Asks for permanent objects only: a temporary wrapper has no handlers of its own, so creating
    // one here would be pointless.
    CWnd* pChild = CWnd::FromHandlePermanent(hWndChild);
    return pChild ? pChild->OnChildNotify(message, wParam, lParam, pResult) : FALSE;
}

} // namespace

// Splits WM_COMMAND into ID and code. The low word is the ID; the high word counts only when a
// control sent the message. An accelerator for ID 2 arrives as 0x00010002 without a handle and
// gives ID 2 with CN_COMMAND, just as the menu item does.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    const HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    // The control's own object gets the first chance. If it handles the message, the parent's
    // message map does not see it.
    if (hWndCtrl && OfferToSender(hWndCtrl, WM_COMMAND, wParam, lParam, nullptr))
        return TRUE;
    // Menus and accelerators both give CN_COMMAND; controls their own codes.
    const int nCode = hWndCtrl ? HIWORD(wParam) : static_cast<int>(CN_COMMAND);
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (!hdr)
        return FALSE;
    // The same precedence as for commands: a control that handles its own notification keeps it
    // from the parent.
    if (hdr->hwndFrom && OfferToSender(hdr->hwndFrom, WM_NOTIFY, wParam, lParam, pResult))
        return TRUE;
    // Matched by the code and sender's ID in the header, not by wParam.
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), WM_NOTIFY, hdr->code, static_cast<UINT>(hdr->idFrom));
    if (!e)
        return FALSE;
    LRESULT result = 0;
    if (!e->pfn(this, wParam, lParam, &result))
        return FALSE;
    if (pResult)
        *pResult = result;
    return TRUE;
}

// Called on the control's object, not on the parent's. Override it to treat a notification without
// an entry in the message map.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    UINT code = 0;
    if (message == WM_COMMAND) {
        // Each message keeps its code in a different place: WM_COMMAND in the high word of wParam,
        // WM_NOTIFY in the header behind lParam. Other messages are not reflected.
        code = HIWORD(wParam);
    } else if (message == WM_NOTIFY && lParam) {
        code = reinterpret_cast<const NMHDR*>(lParam)->code;
    } else {
        return FALSE;
    }
    // The offset keeps reflected entries apart from those for the control's own children. The ID
    // is passed as 0, since the receiver is the sender itself, so such an entry needs an ID range
    // that contains 0.
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), WM_REFLECT_BASE + message, code, 0);
    if (!e)
        return FALSE;
    LRESULT result = 0;
    if (!e->pfn(this, wParam, lParam, &result))
        return FALSE;
    if (pResult)
        *pResult = result;
    return TRUE;
}

// Offers the message now being handled to the given child once more. It relies on the shared
// stack, so outside a message it returns FALSE.
BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    const MSG* msg = GetCurrentMessage();
    return msg ? OfferToSender(hWndChild, msg->message, msg->wParam, msg->lParam, pResult) : FALSE;
}

// Treats the current message as a notification for this object itself, whereas ReflectLastMsg
// looks up a child's object.
BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult)
{
    const MSG* msg = GetCurrentMessage();
    return msg ? OnChildNotify(msg->message, msg->wParam, msg->lParam, pResult) : FALSE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A subclassed or created window goes on to the procedure it had before. Without this step a
    // subclassed control would lose its built-in behaviour.
    if (m_pfnSuper)
        return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Repeats default processing with the parameters as they arrived, so a handler that wants to pass
// changed values has to call DefWindowProc itself. Outside a message it returns 0.
LRESULT CWnd::Default()
{
    const Window* w = Find(m_hWnd);
    if (!w || w->current.empty())
        return 0;
    // Copied, because the default processing may send this window further messages, and a growing
    // stack would move the entry a reference points to.
    const MSG msg = w->current.back();
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

// The pointer leads into the stack and holds only until another message is started or this one
// ends. Copy the MSG to keep it.
const MSG* CWnd::GetCurrentMessage()
{
    return g_currentMessages.empty() ? nullptr : &g_currentMessages.back();
}

// FALSE means that the message has not been consumed and should be dispatched as usual.
BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

// Does nothing, so UpdateData also succeeds in a class that has no members to exchange.
void CWnd::DoDataExchange(CDataExchange*) {}

// ---------------------------------------------------------------------------
// CWnd: objects and windows
// ---------------------------------------------------------------------------
CWnd::~CWnd()
{
    // An object that goes is no longer anybody's main window, even when the
    // application still points at it (a dialog run on the stack of
    // InitInstance, say).
    ForgetAsMainWindow(this);
    if (!m_hWnd)
        return;
    // Only the bound object takes the window down with it. A temporary wrapper knows the handle
    // but is not the window's object, so its end leaves the window alone.
    Window* w = Find(m_hWnd);
    if (w && w->object == this)
        ::DestroyWindow(m_hWnd);
    // Still bound (the window is being destroyed already): let go of it.
    w = Find(m_hWnd);
    // Without this the window record would keep a pointer to a deleted object and the next message
    // would go through it.
    if (w && w->object == this) {
        w->object = nullptr;
        if (w->proc == &FrameworkWndProc && m_pfnSuper)
            w->proc = m_pfnSuper;
    }
    m_hWnd = nullptr;
}

// Looks for the bound object, then for an existing temporary, and creates one only if both are
// missing. Repeated calls therefore give the same pointer until the temporaries are deleted. An
// unknown handle gives null.
CWnd* CWnd::FromHandle(HWND hWnd)
{
    const Window* w = Find(hWnd);
    if (!w)
        return nullptr;
    if (w->object)
        return w->object;
    auto& live = Temps().live;
    auto it = live.find(hWnd);
    if (it != live.end())
        return it->second.get();
    auto temp = TemporaryObjectFor(*w);
    temp->m_hWnd = hWnd;
    // Taken before the move, after which temp no longer holds the object.
    CWnd* p = temp.get();
    live.emplace(hWnd, std::move(temp));
    return p;
}

// Creates no temporary, so null may also mean that a live window simply has no object.
CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    const Window* w = Find(hWnd);
    return w ? w->object : nullptr;
}

// Binds the object without changing the window's procedure; SubclassWindow adds that step. It
// refuses an unknown window, a window that has an object, and an object that has a window.
BOOL CWnd::Attach(HWND hWndNew)
{
    Window* w = Find(hWndNew);
    if (!w || w->object || m_hWnd)
        return FALSE;
    w->object = this;
    m_hWnd = hWndNew;
    AccessibleObjectBound(hWndNew);
    return TRUE;
}

// Separates object and window and leaves the window alive, so the caller becomes responsible for
// it. The object can be attached to another window afterwards.
HWND CWnd::Detach()
{
    const HWND hWnd = m_hWnd;
    if (Window* w = Find(hWnd); w && w->object == this) {
        w->object = nullptr;
        // A subclassed window goes back to its previous procedure.
        if (w->proc == &FrameworkWndProc && m_pfnSuper)
            w->proc = m_pfnSuper;
    }
    m_hWnd = nullptr;
    m_pfnSuper = nullptr;
    return hWnd;
}

// Binds the object and routes the window's messages through it.
BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Attach(hWnd))
        return FALSE;
    Window* w = Find(hWnd);
    // The old procedure must be saved before it is replaced, as it is needed for default
    // processing and to undo the subclassing. The window is known to exist, since Attach has just
    // found it.
    m_pfnSuper = w->proc;
    w->proc = &FrameworkWndProc;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    if (!pParent)
        return FALSE;
    // A missing control gives a null handle, which Attach refuses, so the result is FALSE and the
    // object stays unbound.
    return SubclassWindow(::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)));
}

HWND CWnd::UnsubclassWindow()
{
    Window* w = Find(m_hWnd);
    // Only the object that is bound to the window may put the procedure back.
    if (!w || w->object != this)
        return nullptr;
    // Has to come before m_pfnSuper is cleared, since Detach would then have no procedure left to
    // restore.
    if (w->proc == &FrameworkWndProc && m_pfnSuper)
        w->proc = m_pfnSuper;
    m_pfnSuper = nullptr;
    return Detach();
}

// Override this to change the class, style or position before creation. Returning FALSE cancels
// it.
BOOL CWnd::PreCreateWindow(CREATESTRUCT&)
{
    return TRUE;
}

// The last call the object gets for its window, made when m_hWnd is already null. An object made
// with new may delete itself in an override.
void CWnd::PostNcDestroy() {}

// The context argument is not used, and the extended style is 0.
BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext*)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, nullptr);
}

// Converts the rectangle's edges to position and size. The ID travels in the menu parameter, which
// the window API reads as the control ID for a child window.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    if (m_hWnd)
        return FALSE; // the object has a window already
    // The structure lists height before width and y before x, the reverse of the parameters; keep
    // that order when editing.
    CREATESTRUCT cs{lpParam,
                    nullptr,
                    nIDorHMenu,
                    hWndParent,
                    nHeight,
                    nWidth,
                    y,
                    x,
                    static_cast<LONG>(dwStyle),
                    lpszWindowName,
                    lpszClassName ? lpszClassName : "QuillaneWnd",
                    dwExStyle};
    if (!PreCreateWindow(cs))
        return FALSE;
    g_pendingCreate = this;
    // Reads every value from cs and not from the parameters, so that changes made in
    // PreCreateWindow take effect.
    const HWND hWnd = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x,
                                       cs.y, cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // Needed when creation fails before the pointer is taken: a window created later would
    // otherwise be bound to this object.
    g_pendingCreate = nullptr;
    // A handle alone is not success; the object must also have been bound to that very window.
    return (hWnd && m_hWnd == hWnd) ? TRUE : FALSE;
}

// Returns FALSE without a window, so it may be called on an object whose window has already gone.
// The object itself is not deleted here, unless an override of PostNcDestroy does so.
BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    return ::DestroyWindow(m_hWnd);
}

// ---------------------------------------------------------------------------
// CWnd: wrappers
// ---------------------------------------------------------------------------
DWORD CWnd::GetStyle() const
{
    return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const
{
    return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_EXSTYLE));
}

namespace {

// Shared by ModifyStyle and ModifyStyleEx. FALSE means that nothing was changed, either because
// there is no window or because the bits were already as requested.
BOOL ModifyLong(HWND hWnd, int nIndex, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    if (!::IsWindow(hWnd))
        return FALSE;
    const DWORD style = static_cast<DWORD>(::GetWindowLong(hWnd, nIndex));
    // Removal comes first, so a bit named in both arguments ends up set. Style 0x5 without 0x4 and
    // with 0x2 gives 0x3.
    const DWORD newStyle = (style & ~dwRemove) | dwAdd;
    if (style == newStyle)
        return FALSE;
    ::SetWindowLong(hWnd, nIndex, static_cast<LONG>(newStyle));
    // The fixed flags keep size, position, order and activation, so only the effect of nFlags
    // remains, such as SWP_FRAMECHANGED to have the frame recalculated.
    if (nFlags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

} // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyLong(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyLong(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

// The result may be a temporary object, as with the other functions here that return a CWnd
// pointer; use it at once and do not store it.
CWnd* CWnd::GetParent() const
{
    return FromHandle(::GetParent(m_hWnd));
}

// Reads the parent stored in the window record, whereas GetParent above asks the window API.
CWnd* CWnd::GetOwner() const
{
    const Window* w = Find(m_hWnd);
    if (!w)
        return nullptr;
    return FromHandle(w->parent);
}

CWnd* CWnd::GetTopLevelParent() const
{
    HWND h = m_hWnd;
    const Window* w = Find(h);
    if (!w)
        return nullptr;
    // Follows the stored parents without looking at WS_CHILD and stops where the next one no
    // longer exists. A window without a parent is its own top level.
    while (w && Find(w->parent)) {
        h = w->parent;
        w = Find(h);
    }
    return FromHandle(h);
}

// A control without an object gets a temporary one of the matching wrapper class, so casting the
// result to CButton, for example, works for a BUTTON window.
CWnd* CWnd::GetDlgItem(int nID) const
{
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}

// Gives the bare handle and creates no temporary object. *phWnd becomes null if there is no such
// control.
void CWnd::GetDlgItem(int nID, HWND* phWnd) const
{
    if (phWnd)
        *phWnd = ::GetDlgItem(m_hWnd, nID);
}

int CWnd::GetDlgCtrlID() const
{
    return ::GetDlgCtrlID(m_hWnd);
}

// Returns the previous ID, not the new one.
int CWnd::SetDlgCtrlID(int nID)
{
    return static_cast<int>(::SetWindowLong(m_hWnd, GWL_ID, nID));
}

CWnd* CWnd::GetWindow(UINT nCmd) const
{
    return FromHandle(::GetWindow(m_hWnd, nCmd));
}

CWnd* CWnd::GetNextWindow(UINT nFlag) const
{
    return FromHandle(::GetWindow(m_hWnd, nFlag));
}

BOOL CWnd::IsChild(const CWnd* pWnd) const
{
    return pWnd ? ::IsChild(m_hWnd, pWnd->m_hWnd) : FALSE;
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    // The rectangle is emptied on failure, so a caller that does not check never calculates with
    // uninitialised values.
    if (!::GetClientRect(m_hWnd, lpRect) && lpRect)
        *lpRect = RECT{};
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    if (!::GetWindowRect(m_hWnd, lpRect) && lpRect)
        *lpRect = RECT{};
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    ::ClientToScreen(m_hWnd, lpPoint);
}

// Treats the rectangle as two points, left/top and right/bottom, which sit next to each other in a
// RECT. The edges are converted and the size stays the same.
void CWnd::ClientToScreen(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    ::ScreenToClient(m_hWnd, lpPoint);
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->right));
}

// A null target means the screen, so the points then come out in screen coordinates.
void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
{
    ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : nullptr, lpPoint, nCount);
}

// Passes the rectangle as an array of two points, hence the count of 2.
void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
{
    ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : nullptr, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

// Takes edges, while the overload above takes width and height. A null rectangle leaves the window
// where it is.
void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    if (lpRect)
        ::MoveWindow(m_hWnd, lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
                     bRepaint);
}

// A null pWndInsertAfter is the same value as HWND_TOP, so pass SWP_NOZORDER if the stacking order
// is to stay.
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}

CWnd* CWnd::WindowFromPoint(POINT point)
{
    return FromHandle(::WindowFromPoint(point));
}

// Returns whether the window was visible before the call, not whether the call succeeded.
BOOL CWnd::ShowWindow(int nCmdShow)
{
    return ::ShowWindow(m_hWnd, nCmdShow);
}

BOOL CWnd::IsWindowVisible() const
{
    return ::IsWindowVisible(m_hWnd);
}

// The result tells whether the window was disabled before, so it can be used to restore that
// state.
BOOL CWnd::EnableWindow(BOOL bEnable)
{
    return ::EnableWindow(m_hWnd, bEnable);
}

BOOL CWnd::IsWindowEnabled() const
{
    return ::IsWindowEnabled(m_hWnd);
}

BOOL CWnd::IsIconic() const
{
    return ::IsIconic(m_hWnd);
}

BOOL CWnd::IsZoomed() const
{
    return ::IsZoomed(m_hWnd);
}

// Returns the window that had the focus before, or null if there was none.
CWnd* CWnd::SetFocus()
{
    return FromHandle(::SetFocus(m_hWnd));
}

CWnd* CWnd::GetFocus()
{
    return FromHandle(::GetFocus());
}

CWnd* CWnd::GetActiveWindow()
{
    return FromHandle(::GetActiveWindow());
}

void CWnd::SetWindowText(LPCTSTR lpszString)
{
    ::SetWindowText(m_hWnd, lpszString);
}

// nMaxCount includes the terminating null, so longer text is cut to nMaxCount - 1 characters.
int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
{
    return ::GetWindowText(m_hWnd, lpszStringBuf, nMaxCount);
}

void CWnd::GetWindowText(CString& rString) const
{
    rString = quillane::wnd::GetWindowTextUtf8(m_hWnd).c_str();
}

int CWnd::GetWindowTextLength() const
{
    return ::GetWindowTextLength(m_hWnd);
}

void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString)
{
    ::SetDlgItemText(m_hWnd, nID, lpszString);
}

int CWnd::GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const
{
    return static_cast<int>(::GetDlgItemText(m_hWnd, nID, lpStr, nMaxCount));
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    // A missing control and an empty one both give an empty result here only if the text read for
    // a null handle is empty; test the control itself when the difference matters.
    rString = quillane::wnd::GetWindowTextUtf8(::GetDlgItem(m_hWnd, nID)).c_str();
    return rString.GetLength();
}

// Returns the icon that was set before. It is passed by handle, so the caller still has to look
// after its lifetime.
HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

HICON CWnd::GetIcon(BOOL bBigIcon) const
{
    return reinterpret_cast<HICON>(SendMessage(WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL, 0));
}

void CWnd::Invalidate(BOOL bErase)
{
    ::InvalidateRect(m_hWnd, nullptr, bErase);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    ::InvalidateRect(m_hWnd, lpRect, bErase);
}

// A null region stands for the whole client area, so a null pRgn repaints everything.
void CWnd::InvalidateRgn(CRgn* pRgn, BOOL bErase)
{
    ::InvalidateRgn(m_hWnd, pRgn ? static_cast<HRGN>(pRgn->GetSafeHandle()) : nullptr, bErase);
}

void CWnd::ValidateRect(LPCRECT lpRect)
{
    ::ValidateRect(m_hWnd, lpRect);
}

void CWnd::ValidateRgn(CRgn* pRgn)
{
    ::ValidateRgn(m_hWnd, pRgn ? static_cast<HRGN>(pRgn->GetSafeHandle()) : nullptr);
}

BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL bErase)
{
    return ::GetUpdateRect(m_hWnd, lpRect, bErase);
}

int CWnd::GetUpdateRgn(CRgn* pRgn, BOOL bErase)
{
    return ::GetUpdateRgn(m_hWnd, pRgn ? static_cast<HRGN>(pRgn->GetSafeHandle()) : nullptr, bErase);
}

void CWnd::UpdateWindow()
{
    ::UpdateWindow(m_hWnd);
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags)
{
    return ::RedrawWindow(m_hWnd, lpRectUpdate, prgnUpdate ? static_cast<HRGN>(prgnUpdate->GetSafeHandle()) : nullptr,
                          flags);
}

// Must be paired with EndPaint using the same structure. CPaintDC does both by itself, which is
// easier to get right with early returns.
CDC* CWnd::BeginPaint(LPPAINTSTRUCT lpPaint)
{
    return CDC::FromHandle(::BeginPaint(m_hWnd, lpPaint));
}

void CWnd::EndPaint(LPPAINTSTRUCT lpPaint)
{
    ::EndPaint(m_hWnd, lpPaint);
}

CDC* CWnd::GetDC()
{
    // Without a window there is nothing to lend (GetDC(NULL) would be the screen).
    if (!::IsWindow(m_hWnd))
        return nullptr;
    return CDC::FromHandle(::GetDC(m_hWnd));
}

// Returns a context from GetDC. Calls with a null object or one without a context give 0, so a
// failed GetDC can be passed straight on.
int CWnd::ReleaseDC(CDC* pDC)
{
    if (!pDC || !pDC->m_hDC)
        return 0;
    return ::ReleaseDC(m_hWnd, pDC->m_hDC);
}

// Waits until the window has handled the message. PostMessage only queues it, so data behind its
// parameters must live longer than the call.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendDlgItemMessage(m_hWnd, nID, message, wParam, lParam);
}

// bDeep includes the children's children, and bOnlyPerm limits delivery to windows with a
// permanent object.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) const
{
    SendToDescendants(m_hWnd, message, wParam, lParam, bDeep != FALSE, bOnlyPerm != FALSE);
}

// With a null lpfnTimer the ticks arrive as WM_TIMER messages and so reach OnTimer.
UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    return ::KillTimer(m_hWnd, nIDEvent);
}

// ---------------------------------------------------------------------------
// CWnd: base handlers
// ---------------------------------------------------------------------------
int CWnd::OnCreate(LPCREATESTRUCT)
{
    // The default result matters: -1 from WM_CREATE makes the creation fail. An override should
    // call this first and return its value if it is -1.
    return static_cast<int>(Default());
}

// This and the handlers below pass the message on with its original parameters. An override that
// changes its arguments before calling the base version therefore has no effect on default
// processing.
void CWnd::OnDestroy()
{
    Default();
}
void CWnd::OnNcDestroy()
{
    Default();
}
void CWnd::OnClose()
{
    Default();
}
// Default processing validates the window. An override that paints with CPaintDC should not call
// this as well, as the update region is already gone by then.
void CWnd::OnPaint()
{
    Default();
}

BOOL CWnd::OnEraseBkgnd(CDC*)
{
    // A nonzero result says that the background has been erased; after zero it still counts as
    // needing it.
    return static_cast<BOOL>(Default());
}

void CWnd::OnSize(UINT, int, int)
{
    Default();
}
void CWnd::OnMove(int, int)
{
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT)
{
    Default();
}
void CWnd::OnEnable(BOOL)
{
    Default();
}
void CWnd::OnActivate(UINT, CWnd*, BOOL)
{
    Default();
}
void CWnd::OnSetFocus(CWnd*)
{
    Default();
}
void CWnd::OnKillFocus(CWnd*)
{
    Default();
}

void CWnd::OnSysColorChange()
{
    // The system tells top-level windows only; they pass it on to their
    // descendants, so that every control can follow the new colours.
    if (!(GetStyle() & WS_CHILD)) {
        // Takes the original parameters from the window's own message stack, or zeros if this was
        // called outside a message.
        const Window* w = Find(m_hWnd);
        const MSG* msg = (w && !w->current.empty()) ? &w->current.back() : nullptr;
        // Goes to all levels and also to windows without an object. Descendants have WS_CHILD set,
        // so they do not pass the message on again and each gets it once from here.
        SendMessageToDescendants(WM_SYSCOLORCHANGE, msg ? msg->wParam : 0, msg ? msg->lParam : 0, TRUE, FALSE);
    }
    Default();
}

void CWnd::OnSysCommand(UINT, LPARAM)
{
    Default();
}

HCURSOR CWnd::OnQueryDragIcon()
{
    return reinterpret_cast<HCURSOR>(Default());
}

void CWnd::OnTimer(UINT_PTR)
{
    Default();
}

LRESULT CWnd::OnNcHitTest(CPoint)
{
    // The answer is a hit-test code such as HTCLIENT or HTCAPTION; an override can return another
    // one to change how that spot reacts to the mouse.
    return Default();
}

UINT CWnd::OnGetDlgCode()
{
    // The answer is a set of DLGC_ bits that tells the dialog manager which keys the control wants
    // for itself.
    return static_cast<UINT>(Default());
}

void CWnd::OnContextMenu(CWnd*, CPoint)
{
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonDblClk(UINT, CPoint)
{
    Default();
}
void CWnd::OnMButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnMButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnMButtonDblClk(UINT, CPoint)
{
    Default();
}

BOOL CWnd::OnMouseWheel(UINT, short, CPoint)
{
    // A wheel message that a child leaves to default processing is normally passed up to its
    // parent, so an override that returns without calling this stops it here.
    return static_cast<BOOL>(Default());
}

void CWnd::OnHScroll(UINT, UINT, CScrollBar*)
{
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar*)
{
    Default();
}

void CWnd::OnKeyDown(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnSysKeyDown(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnSysKeyUp(UINT, UINT, UINT)
{
    Default();
}

// ---------------------------------------------------------------------------
// Window contexts
// ---------------------------------------------------------------------------
CPaintDC::CPaintDC(CWnd* pWnd)
    : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr)
{
    // If BeginPaint fails, the object stays without a context and the destructor has nothing to
    // end.
    if (HDC dc = ::BeginPaint(m_hWnd, &m_ps))
        Attach(dc);
}

CPaintDC::~CPaintDC()
{
    // Detaching first keeps the base class from deleting a context that belongs to the paint
    // cycle. Its result also tells whether BeginPaint had succeeded, so EndPaint is called only as
    // its counterpart.
    if (Detach())
        ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* pWnd)
    : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr)
{
    // A null window gives the screen's context, as GetDC(NULL) does.
    if (pWnd && !::IsWindow(m_hWnd))
        return;
    // Reached with a valid window or with no object at all. A CWnd without a window has already
    // returned, so it does not get the screen's context by accident.
    if (HDC dc = ::GetDC(m_hWnd))
        Attach(dc);
}

CClientDC::~CClientDC()
{
    // The context was borrowed, so it is released to the same window and not deleted. Detach hands
    // it over, leaving nothing for the base class to do.
    if (HDC dc = Detach())
        ::ReleaseDC(m_hWnd, dc);
}

namespace quillane::wnd {

// Frees the temporary window and drawing objects together. Call it only where no pointer from a
// FromHandle call is still in use.
void DeleteTempObjects()
{
    DeleteTemporaryWindows();
    quillane::gdi::DeleteTempObjects();
    // Windows are collected only when ProcDepth() is 0; at any other depth they wait for a later
    // call.
    if (ProcDepth() == 0)
        CollectGarbageWindows();
}

} // namespace quillane::wnd
