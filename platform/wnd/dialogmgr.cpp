// The dialog manager: dialog windows made from templates, dialog units, the
// dialog class's default procedure, the keyboard interface of dialogs, modal
// loops and EndDialog.

#include <QApplication>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <map>

#include "dlginternal.h"
#include "wndplatform.h"

namespace quillane::wnd::detail {

namespace {

// A modal loop in progress; lives on RunModalDialog's stack.
struct ModalRun
{
    QEventLoop loop;
    bool ended = false;
    INT_PTR result = -1;
};

struct DialogState
{
    bool modal = false;
    bool ended = false; // EndDialog was called (perhaps before a modal loop ran)
    INT_PTR result = -1;
    int baseX = 0;
    int baseY = 0;
    UINT defId = 0; // DM_SETDEFID's; 0: the BS_DEFPUSHBUTTON control's
    ModalRun* run = nullptr;
    std::string description; // the failure messages' name of the dialog (DescribeTemplate)
};

std::map<HWND, DialogState>& States()
{
    static auto* states = new std::map<HWND, DialogState>;
    return *states;
}

DialogState* StateOf(HWND hDlg)
{
    if (!Find(hDlg))
        return nullptr;
    auto& states = States();
    auto it = states.find(hDlg);
    return it == states.end() ? nullptr : &it->second;
}

std::vector<QEventLoop*>& Loops()
{
    static auto* loops = new std::vector<QEventLoop*>;
    return *loops;
}

struct Quit
{
    bool pending = false;
    int code = 0;
};

Quit& TheQuit()
{
    static Quit quit;
    return quit;
}

// The face of the system's dialog font, and the one that stands in for any
// face the system does not have (the set-up installs it everywhere).
constexpr int kDefaultPointSize = 8;
const char* const kStandInFace = "DejaVu Sans";

// Faces whose dialog base units are known, at a point size and 96 dpi. A
// dialog that names one is laid out in these units, as it was designed, and
// its texts are drawn with an installed face that fits into them.
struct KnownFace
{
    const char* face;
    int pointSize;
    int baseX;
    int baseY;
};
constexpr KnownFace kKnownFaces[] = {{"MS Sans Serif", 8, 6, 13}};
constexpr int kDesignDpi = 96;

// Installed faces that may draw the texts of a known face, first choice
// first: a narrow one keeps the most of the designed size.
const char* const kFittingFaces[] = {"DejaVu Sans Condensed", "DejaVu Sans"};

const KnownFace* FindKnownFace(const char* face, int pointSize)
{
    if (!face)
        return nullptr;
    for (const KnownFace& known : kKnownFaces)
        if (known.pointSize == pointSize && QString::fromUtf8(face).compare(known.face, Qt::CaseInsensitive) == 0)
            return &known;
    return nullptr;
}

// The base units of a font: the average width of the 52 letters, rounded,
// and the height.
void MeasureBaseUnits(DialogFont* df)
{
    const QFontMetrics metrics(df->font);
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    df->baseX = std::max(1, (letters / 26 + 1) / 2);
    df->baseY = std::max(1, metrics.height());
}

QFont StyledFont(const QStringList& families, int weight, bool italic)
{
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight > 0 ? weight : 400, 100, 900)));
    font.setItalic(italic);
    return font;
}

int ScaledToDpi(int pixelsAt96, qreal dpi)
{
    return std::max(1, qRound(pixelsAt96 * dpi / kDesignDpi));
}

// A known face: its own units, scaled with the screen's dpi, and the largest
// installed font whose units are no larger, so that every text fits where
// the dialog's designer put it. Without a fitting face the stand-in draws
// at the face's point size.
DialogFont KnownFaceFont(const KnownFace& known, int weight, bool italic)
{
    qreal dpiX = kDesignDpi;
    qreal dpiY = kDesignDpi;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        dpiX = screen->logicalDotsPerInchX();
        dpiY = screen->logicalDotsPerInchY();
    }
    const int baseX = ScaledToDpi(known.baseX, dpiX);
    const int baseY = ScaledToDpi(known.baseY, dpiY);
    DialogFont df;
    df.font = StyledFont(QStringList{QString::fromLatin1(kStandInFace)}, weight, italic);
    df.font.setPointSize(known.pointSize);
    for (const char* face : kFittingFaces) {
        if (!QFontDatabase::hasFamily(QString::fromLatin1(face)))
            continue;
        df.font = StyledFont(QStringList{QString::fromLatin1(face)}, weight, italic);
        for (int pixels = std::max(2, qRound(known.pointSize * dpiY / 72)); pixels > 1; --pixels) {
            df.font.setPixelSize(pixels);
            MeasureBaseUnits(&df);
            if (df.baseX <= baseX && df.baseY <= baseY)
                break;
        }
        break;
    }
    df.baseX = baseX;
    df.baseY = baseY;
    return df;
}

DialogFont MakeDialogFont(const char* face, int pointSize, int weight, bool italic)
{
    const int points = pointSize > 0 ? pointSize : kDefaultPointSize;
    if (const KnownFace* known = FindKnownFace(face, points))
        return KnownFaceFont(*known, weight, italic);
    // Any other face: itself if the system has it, else the stand-in, with
    // the base units measured from what is drawn.
    QStringList families;
    if (face && *face)
        families << QString::fromUtf8(face);
    families << QString::fromLatin1(kStandInFace);
    DialogFont df;
    df.font = StyledFont(families, weight, italic);
    df.font.setPointSize(points);
    MeasureBaseUnits(&df);
    return df;
}

const DialogFont& SystemDialogFont()
{
    static const DialogFont* font = new DialogFont(MakeDialogFont(nullptr, kDefaultPointSize, 400, false));
    return *font;
}

// Dialog units to pixels: x · baseX / 4 and y · baseY / 8, rounded.
LONG ScaleUnits(LONG v, int base, int div)
{
    const long long n = static_cast<long long>(v) * base;
    const long long q = n >= 0 ? (n + div / 2) / div : -((-n + div / 2) / div);
    return static_cast<LONG>(q);
}

RECT UnitsToPixels(const RECT& r, int baseX, int baseY)
{
    return RECT{ScaleUnits(r.left, baseX, 4), ScaleUnits(r.top, baseY, 8), ScaleUnits(r.right, baseX, 4),
                ScaleUnits(r.bottom, baseY, 8)};
}

bool IsClass(HWND h, LPCTSTR name)
{
    const Window* w = Find(h);
    const auto cls = FindClass(name);
    return w && cls && w->cls && w->cls->name == cls->name;
}

bool Usable(HWND h)
{
    const Window* w = Find(h);
    return w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

// The child of hDlg that is hCtl or holds it; null when hCtl is not inside.
HWND ChildOfDialog(HWND hDlg, HWND hCtl)
{
    const Window* w = Find(hCtl);
    while (w && IsChildWindow(w)) {
        if (w->parent == hDlg)
            return hCtl;
        hCtl = w->parent;
        w = Find(hCtl);
    }
    return nullptr;
}

std::vector<HWND> ControlsOf(HWND hDlg)
{
    const Window* w = Find(hDlg);
    return w ? w->children : std::vector<HWND>();
}

HWND TopLevelOf(HWND h)
{
    const Window* w = Find(h);
    while (w && IsChildWindow(w)) {
        h = w->parent;
        w = Find(h);
    }
    return w ? h : nullptr;
}

// Puts the keyboard focus on a control, as the dialog manager does: an edit
// field's whole text is selected, so that typing replaces it.
void FocusControl(HWND hCtl)
{
    if (!Find(hCtl))
        return;
    ::SetFocus(hCtl);
    if (::SendMessage(hCtl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        ::SendMessage(hCtl, EM_SETSEL, 0, -1);
    // The control of a window that was hidden when it got the focus takes
    // Qt's focus once the window shows.
    if (QWidget* peer = PeerOf(hCtl); peer && peer->isVisible() && !peer->hasFocus())
        peer->setFocus(Qt::OtherFocusReason);
}

LRESULT DefaultButton(HWND hDlg)
{
    const DialogState* st = StateOf(hDlg);
    if (st && st->defId)
        return MAKELRESULT(st->defId, DC_HASDEFID);
    for (HWND h : ControlsOf(hDlg)) {
        const Window* w = Find(h);
        if (w && IsClass(h, "BUTTON") && (w->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return MAKELRESULT(static_cast<WORD>(w->id), DC_HASDEFID);
    }
    return 0;
}

bool IsPushButton(HWND h)
{
    if (!IsClass(h, "BUTTON"))
        return false;
    const UINT code = static_cast<UINT>(::SendMessage(h, WM_GETDLGCODE, 0, 0));
    return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

void SetDefaultButton(HWND hDlg, UINT id)
{
    const LRESULT old = DefaultButton(hDlg);
    if (HIWORD(old) == DC_HASDEFID && LOWORD(old) != id) {
        const HWND h = ::GetDlgItem(hDlg, LOWORD(old));
        if (h && IsPushButton(h))
            ::SendMessage(h, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
    const HWND h = ::GetDlgItem(hDlg, static_cast<int>(id));
    if (h && IsPushButton(h))
        ::SendMessage(h, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    if (DialogState* st = StateOf(hDlg))
        st->defId = id;
}

// Sends a button command to the dialog, unless the button is disabled.
void SendButtonCommand(HWND hDlg, int id, HWND hCtl)
{
    if (hCtl && !::IsWindowEnabled(hCtl)) {
        ::MessageBeep(0);
        return;
    }
    ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(hCtl));
}

// Where a new top-level dialog goes: centred on its owner, or on the screen,
// and kept on the screen.
POINT CentredPosition(HWND hWndOwner, int cx, int cy)
{
    RECT area{0, 0, 1024, 768};
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect g = screen->availableGeometry();
        area = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    }
    RECT around = area;
    if (::IsWindowVisible(hWndOwner) && !::IsIconic(hWndOwner))
        ::GetWindowRect(hWndOwner, &around);
    LONG x = around.left + (around.right - around.left - cx) / 2;
    LONG y = around.top + (around.bottom - around.top - cy) / 2;
    x = std::max(area.left, std::min(x, area.right - cx));
    y = std::max(area.top, std::min(y, area.bottom - cy));
    return POINT{x, y};
}

// The mnemonic of a label's text: the character after a single '&' ("&&"
// is an ampersand), upper-cased; 0 for none.
char32_t MnemonicOf(const std::string& text)
{
    const QString t = QString::fromStdString(text);
    for (int i = 0; i + 1 < t.size(); ++i) {
        if (t[i] != QLatin1Char('&'))
            continue;
        if (t[i + 1] != QLatin1Char('&'))
            return t.mid(i + 1, 1).toUpper().toUcs4().value(0);
        ++i;
    }
    return 0;
}

// A label: a static text or a group box, which names the control after it.
bool IsLabel(const Window& w)
{
    if (IsClass(w.hwnd, "STATIC")) {
        const DWORD type = w.style & SS_TYPEMASK;
        const bool text = type <= SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP;
        return text && !(w.style & SS_NOPREFIX);
    }
    return IsClass(w.hwnd, "BUTTON") && (w.style & BS_TYPEMASK) == BS_GROUPBOX;
}

// Alt and a label's mnemonic: the focus goes to the first control after the
// label that takes it. (The buttons' own mnemonics are their Qt controls'.)
bool FocusByLabel(HWND hDlg, UINT vk)
{
    const std::vector<HWND> controls = ControlsOf(hDlg);
    const std::size_t n = controls.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Window* w = Find(controls[i]);
        if (!w || !(w->style & WS_VISIBLE) || !IsLabel(*w) || MnemonicOf(w->text) != vk)
            continue;
        for (std::size_t k = 1; k < n; ++k) {
            const HWND next = controls[(i + k) % n];
            const Window* c = Find(next);
            if (c && Usable(next) && !IsLabel(*c)) {
                FocusControl(next);
                return true;
            }
        }
    }
    return false;
}

// Shows a dialog as the active window, its focus control taking the
// keyboard. The system activates a window it shows at once; the window
// system's own activation comes later, so Qt is told now that the dialog is
// active, and keys typed from here on reach the dialog.
void ShowActive(HWND hDlg)
{
    ::ShowWindow(hDlg, SW_SHOWNORMAL);
    QWidget* peer = PeerOf(hDlg);
    if (peer && peer->isVisible() && !peer->isActiveWindow()) {
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        QApplication::setActiveWindow(peer);
        QT_WARNING_POP
    }
    if (HWND f = ::GetFocus(); f && ::IsChild(hDlg, f))
        FocusControl(f);
}

// The window classes a dialog's control may name without registering one.
constexpr const char* kStandardClasses = "BUTTON, COMBOBOX, EDIT, LISTBOX, SCROLLBAR and STATIC";

// Makes one control of a dialog from its template item: the one place where
// a dialog's control comes into being. Says on standard error why a control
// cannot be made (the dialog fails without DS_NOFAILCREATE).
HWND CreateDialogItem(HWND hDlg, const DialogResource& t, const DialogItemResource& item, const DialogFont& df,
                      HINSTANCE hInstance, bool modal)
{
    // A control's place and its size convert each on its own, so that a
    // control has the size its units give wherever it stands.
    const RECT at = UnitsToPixels(RECT{item.x, item.y, item.cx, item.cy}, df.baseX, df.baseY);
    LPCTSTR text = item.textId ? MAKEINTRESOURCE(item.textId) : (item.text ? item.text : "");
    const HWND h =
        ::CreateWindowEx(item.exStyle, item.className, text, item.style | WS_CHILD, at.left, at.top, at.right,
                         at.bottom, hDlg, reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), hInstance, nullptr);
    if (h || !Find(hDlg))
        return h;
    const std::string where =
        std::string(modal ? "CDialog::DoModal" : "CDialog::Create") + ": " + DescribeTemplate(t) +
        ((t.style & DS_NOFAILCREATE) ? " opens without its control " : " cannot be made: its control ") +
        std::to_string(item.id);
    const std::string cls = item.className ? item.className : "";
    if (!FindClass(item.className))
        Warn(where + " has the window class \"" + cls + "\", which the platform does not know; use one of " +
             kStandardClasses + ", or register the class before the dialog opens");
    else
        Warn(where + " of class \"" + cls + "\" could not be made (its window procedure refused WM_CREATE)");
    return nullptr;
}

} // namespace

std::string DescribeTemplate(const DialogResource& t)
{
    return "dialog " + std::to_string(t.id) + " (\"" + (t.caption ? t.caption : "") + "\")";
}

std::string DescribeDialog(HWND hDlg)
{
    if (const DialogState* st = StateOf(hDlg))
        return st->description;
    return "window \"" + GetWindowTextUtf8(hDlg) + "\"";
}

DialogFont FontOfTemplate(const DialogResource& t)
{
    if (t.pointSize == 0)
        return SystemDialogFont();
    return MakeDialogFont(t.faceName, t.pointSize, t.weight, t.italic != 0);
}

HWND CreateDialogFromTemplate(const DialogResource& t, HINSTANCE hInstance, HWND hWndOwner, CWnd* pObject, bool modal,
                              LPARAM initParam)
{
    const char* where = modal ? "CDialog::DoModal" : "CDialog::Create";
    if (!EnsurePlatform()) {
        WarnNoApplication(where);
        return nullptr;
    }
    const DialogFont df = FontOfTemplate(t);
    DWORD style = t.style;
    DWORD exStyle = t.exStyle;
    if (style & DS_MODALFRAME)
        exStyle |= WS_EX_DLGMODALFRAME;
    const bool child = (style & WS_CHILD) != 0;
    if (child && !Find(hWndOwner)) {
        Warn(std::string(where) + ": " + DescribeTemplate(t) +
             " is a child window (WS_CHILD) but has no parent window; give it one, or take WS_CHILD out of its style");
        return nullptr;
    }
    if (hWndOwner && !child)
        hWndOwner = TopLevelOf(hWndOwner);

    const RECT size = UnitsToPixels(RECT{0, 0, t.cx, t.cy}, df.baseX, df.baseY);
    const int cx = size.right;
    const int cy = size.bottom;
    POINT pos;
    if (child) {
        const RECT at = UnitsToPixels(RECT{t.x, t.y, t.x, t.y}, df.baseX, df.baseY);
        pos = POINT{at.left, at.top};
    } else {
        pos = CentredPosition(hWndOwner, cx, cy);
    }

    // The dialog is made hidden; it shows once its controls are in place
    // and it has initialised.
    const DWORD createStyle = style & ~WS_VISIBLE;
    const char* caption = t.caption ? t.caption : "";
    HWND hDlg = nullptr;
    if (pObject) {
        if (pObject->CreateEx(exStyle, kDialogClass, caption, createStyle, pos.x, pos.y, cx, cy, hWndOwner, nullptr,
                              nullptr))
            hDlg = pObject->m_hWnd;
    } else {
        hDlg = ::CreateWindowEx(exStyle, kDialogClass, caption, createStyle, pos.x, pos.y, cx, cy, hWndOwner, nullptr,
                                hInstance, nullptr);
    }
    if (!hDlg)
        return nullptr;
    DialogState& st = States()[hDlg];
    st = DialogState{};
    st.modal = modal;
    st.baseX = df.baseX;
    st.baseY = df.baseY;
    st.description = DescribeTemplate(t);
    if (QWidget* peer = PeerOf(hDlg)) {
        peer->setFont(df.font); // the controls' Qt peers take it from here
        // A Qt window takes on the disabled state of the window it belongs
        // to; a dialog owned by a disabled window (a modal dialog's owner)
        // still takes its own input.
        if (!child && !(style & WS_DISABLED))
            peer->setEnabled(true);
        if (modal && hWndOwner && !child)
            peer->setWindowModality(Qt::WindowModal);
    }

    for (std::size_t i = 0; i < t.itemCount; ++i) {
        const HWND h = CreateDialogItem(hDlg, t, t.items[i], df, hInstance, modal);
        if (!Find(hDlg))
            return nullptr;
        if (!h && !(style & DS_NOFAILCREATE)) {
            ::DestroyWindow(hDlg);
            return nullptr;
        }
    }

    const HWND first = ::GetNextDlgTabItem(hDlg, nullptr, FALSE);
    const LRESULT focus = ::SendMessage(hDlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
    if (!Find(hDlg))
        return nullptr;
    if (focus && Find(first) && ::IsChild(hDlg, first))
        FocusControl(first);
    const DialogState* now = StateOf(hDlg);
    if (!modal && (style & WS_VISIBLE) && now && !now->ended)
        ShowActive(hDlg);
    return hDlg;
}

void DisableOwner(HWND hWndOwner)
{
    Window* w = Find(hWndOwner);
    if (!w || (w->style & WS_DISABLED))
        return;
    w->style |= WS_DISABLED;
    ::SendMessage(hWndOwner, WM_ENABLE, FALSE, 0);
}

INT_PTR RunModalDialog(HWND hDlg)
{
    DialogState* st = StateOf(hDlg);
    if (!st)
        return -1;
    if (st->ended)
        return st->result;
    if (QuitPending(nullptr))
        return -1;
    ShowActive(hDlg);
    st = StateOf(hDlg);
    if (!st)
        return -1;
    if (st->ended)
        return st->result;
    ModalRun run;
    st->run = &run;
    PushLoop(&run.loop);
    run.loop.exec(QEventLoop::DialogExec);
    PopLoop(&run.loop);
    if (DialogState* after = StateOf(hDlg))
        after->run = nullptr;
    return run.ended ? run.result : -1;
}

void PushLoop(QEventLoop* loop)
{
    Loops().push_back(loop);
}

void PopLoop(QEventLoop* loop)
{
    auto& loops = Loops();
    loops.erase(std::remove(loops.begin(), loops.end(), loop), loops.end());
}

bool QuitPending(int* exitCode)
{
    if (exitCode)
        *exitCode = TheQuit().code;
    return TheQuit().pending;
}

void TakeQuit()
{
    TheQuit().pending = false;
}

void RegisterDialogClasses()
{
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = &::DefDlgProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    wc.lpszClassName = kDialogClass;
    ::RegisterClass(&wc);
    RegisterControlClasses();
}

} // namespace quillane::wnd::detail

using namespace quillane::wnd::detail;

// ---------------------------------------------------------------------------
// The dialog class
// ---------------------------------------------------------------------------
LRESULT DefDlgProc(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (!Find(hDlg))
        return 0;
    switch (Msg) {
    case WM_CLOSE:
        // The close box means Cancel.
        SendButtonCommand(hDlg, IDCANCEL, ::GetDlgItem(hDlg, IDCANCEL));
        return 0;
    case DM_GETDEFID:
        return DefaultButton(hDlg);
    case DM_SETDEFID:
        SetDefaultButton(hDlg, static_cast<UINT>(wParam));
        return TRUE;
    case WM_NEXTDLGCTL: {
        HWND next = nullptr;
        if (LOWORD(static_cast<DWORD_PTR>(lParam))) {
            next = reinterpret_cast<HWND>(wParam);
        } else {
            const HWND focus = ChildOfDialog(hDlg, ::GetFocus());
            next = ::GetNextDlgTabItem(hDlg, focus, wParam != 0);
        }
        if (next && ::IsChild(hDlg, next))
            FocusControl(next);
        return 0;
    }
    case WM_CONTEXTMENU: {
        // A right click on the dialog itself (not on a control), and the
        // keyboard's menu keys wherever the focus is in the dialog, offer the
        // system menu, which a window manager's own menu cannot show.
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const bool mouse = pt.x != -1 || pt.y != -1;
        if ((!mouse || reinterpret_cast<HWND>(wParam) == hDlg) && (::GetWindowLong(hDlg, GWL_STYLE) & WS_SYSMENU)) {
            if (!mouse) {
                RECT rc{};
                ::GetWindowRect(hDlg, &rc);
                pt = POINT{rc.left, rc.top};
            }
            ShowSystemMenu(hDlg, pt, mouse);
            return 0;
        }
        return ::DefWindowProc(hDlg, Msg, wParam, lParam);
    }
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_KEYMENU && lParam == ' ') {
            RECT rc{};
            ::GetWindowRect(hDlg, &rc);
            ShowSystemMenu(hDlg, POINT{rc.left, rc.top}, false);
            return 0;
        }
        return ::DefWindowProc(hDlg, Msg, wParam, lParam);
    case WM_NCDESTROY: {
        auto& states = States();
        if (auto it = states.find(hDlg); it != states.end()) {
            if (it->second.run)
                it->second.run->loop.exit();
            states.erase(it);
        }
        ForgetSystemMenu(hDlg);
        return ::DefWindowProc(hDlg, Msg, wParam, lParam);
    }
    default:
        return ::DefWindowProc(hDlg, Msg, wParam, lParam);
    }
}

BOOL EndDialog(HWND hDlg, INT_PTR nResult)
{
    DialogState* st = StateOf(hDlg);
    if (!st)
        return FALSE;
    st->ended = true;
    st->result = nResult;
    if (ModalRun* run = st->run) {
        run->ended = true;
        run->result = nResult;
        run->loop.exit();
    } else if (!st->modal) {
        ::ShowWindow(hDlg, SW_HIDE);
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Keyboard interface
// ---------------------------------------------------------------------------
BOOL IsDialogMessage(HWND hDlg, LPMSG lpMsg)
{
    if (!lpMsg || !Find(hDlg))
        return FALSE;
    if (lpMsg->hwnd != hDlg && !::IsChild(hDlg, lpMsg->hwnd))
        return FALSE;
    // A dropped list or a menu takes the keys itself.
    if (QApplication::activePopupWidget())
        return FALSE;

    if (lpMsg->message == WM_SYSKEYDOWN) {
        if (lpMsg->wParam == VK_SPACE) {
            ::SendMessage(TopLevelOf(hDlg), WM_SYSCOMMAND, SC_KEYMENU, ' ');
            return TRUE;
        }
        if (lpMsg->wParam == VK_F4) {
            ::SendMessage(TopLevelOf(hDlg), WM_SYSCOMMAND, SC_CLOSE, 0);
            return TRUE;
        }
        return FocusByLabel(hDlg, static_cast<UINT>(lpMsg->wParam)) ? TRUE : FALSE;
    }
    if (lpMsg->message != WM_KEYDOWN)
        return FALSE;

    UINT code = 0;
    if (lpMsg->hwnd != hDlg)
        code = static_cast<UINT>(
            ::SendMessage(lpMsg->hwnd, WM_GETDLGCODE, lpMsg->wParam, reinterpret_cast<LPARAM>(lpMsg)));
    if (!Find(hDlg))
        return TRUE;
    if (code & DLGC_WANTMESSAGE)
        return FALSE;
    const HWND focus = ChildOfDialog(hDlg, ::GetFocus());

    switch (lpMsg->wParam) {
    case VK_TAB: {
        if (code & DLGC_WANTTAB)
            return FALSE;
        const bool back = ::GetKeyState(VK_SHIFT) < 0;
        if (const HWND next = ::GetNextDlgTabItem(hDlg, focus, back ? TRUE : FALSE))
            FocusControl(next);
        return TRUE;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        if (code & DLGC_WANTARROWS)
            return FALSE;
        if (!focus)
            return TRUE;
        const bool back = lpMsg->wParam == VK_LEFT || lpMsg->wParam == VK_UP;
        const HWND next = ::GetNextDlgGroupItem(hDlg, focus, back ? TRUE : FALSE);
        if (next && next != focus) {
            FocusControl(next);
            const Window* w = Find(next);
            if (w && IsClass(next, "BUTTON") && (w->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                ::SendMessage(next, BM_CLICK, 0, 0);
        }
        return TRUE;
    }
    case VK_RETURN: {
        // The focused push button, else the default button, else IDOK.
        if (focus && IsPushButton(focus)) {
            SendButtonCommand(hDlg, ::GetDlgCtrlID(focus), focus);
            return TRUE;
        }
        const LRESULT def = ::SendMessage(hDlg, DM_GETDEFID, 0, 0);
        const int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
        SendButtonCommand(hDlg, id, ::GetDlgItem(hDlg, id));
        return TRUE;
    }
    case VK_ESCAPE:
        SendButtonCommand(hDlg, IDCANCEL, ::GetDlgItem(hDlg, IDCANCEL));
        return TRUE;
    default:
        return FALSE;
    }
}

HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious)
{
    const std::vector<HWND> controls = ControlsOf(hDlg);
    const int n = static_cast<int>(controls.size());
    if (n == 0)
        return nullptr;
    const HWND from = ChildOfDialog(hDlg, hCtl);
    int at = from ? static_cast<int>(std::find(controls.begin(), controls.end(), from) - controls.begin())
                  : (bPrevious ? n : -1);
    const int step = bPrevious ? -1 : 1;
    for (int k = 0; k < n; ++k) {
        at = ((at + step) % n + n) % n;
        const HWND h = controls[static_cast<std::size_t>(at)];
        const Window* w = Find(h);
        if (w && (w->style & WS_TABSTOP) && Usable(h))
            return h;
    }
    return from;
}

HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious)
{
    const std::vector<HWND> controls = ControlsOf(hDlg);
    const HWND from = ChildOfDialog(hDlg, hCtl);
    if (!from)
        return nullptr;
    const int n = static_cast<int>(controls.size());
    const int at = static_cast<int>(std::find(controls.begin(), controls.end(), from) - controls.begin());
    // The group: from its WS_GROUP control (or the first control) to the one
    // before the next WS_GROUP control.
    auto groupStart = [&](int i) {
        const Window* w = Find(controls[static_cast<std::size_t>(i)]);
        return i == 0 || (w && (w->style & WS_GROUP));
    };
    int first = at;
    while (!groupStart(first))
        --first;
    int last = at;
    while (last + 1 < n && !groupStart(last + 1))
        ++last;
    const int size = last - first + 1;
    int i = at - first;
    for (int k = 1; k < size; ++k) {
        i = ((i + (bPrevious ? -1 : 1)) % size + size) % size;
        const HWND h = controls[static_cast<std::size_t>(first + i)];
        if (Usable(h))
            return h;
    }
    return from;
}

BOOL MapDialogRect(HWND hDlg, LPRECT lpRect)
{
    const DialogState* st = StateOf(hDlg);
    if (!st || !lpRect)
        return FALSE;
    *lpRect = UnitsToPixels(*lpRect, st->baseX, st->baseY);
    return TRUE;
}

LONG GetDialogBaseUnits()
{
    if (!QGuiApplication::instance())
        return 0;
    const DialogFont& df = SystemDialogFont();
    return MAKELONG(df.baseX, df.baseY);
}

// ---------------------------------------------------------------------------
// The end of the message loop
// ---------------------------------------------------------------------------
void PostQuitMessage(int nExitCode)
{
    Quit& quit = TheQuit();
    quit.pending = true;
    quit.code = nExitCode;
    // Every loop running ends: the modal ones give up, the application's
    // returns the code.
    for (QEventLoop* loop : Loops())
        loop->exit(nExitCode);
}
