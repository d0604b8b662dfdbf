// The "EDIT" window class and CEdit: a single-line field shown by a
// QLineEdit, a multi-line one (ES_MULTILINE) by a QPlainTextEdit.
//
// The window's text (Window::text, which WM_GETTEXT reads) is always the
// field's text as the window API gives it: UTF-8, and in a multi-line field
// lines ending in "\r\n". Qt keeps the same text as UTF-16 with '\n' line
// ends; PlatformOffset and QtPosition convert a position between the two.
// Every change the user makes (or a message makes as the user would, such as
// EM_REPLACESEL or WM_PASTE) passes through EditPeer::Edited, which applies
// the field's rules (the text limit, ES_UPPERCASE, ES_LOWERCASE, ES_NUMBER)
// to what was inserted, brings the window's text up to date and notifies
// the parent (EN_MAXTEXT, EN_UPDATE, EN_CHANGE).

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextBlock>

#include <algorithm>
#include <cstring>

#include "dlginternal.h"

namespace quillane::wnd::detail {

namespace {

// The most text a user may enter, until EM_LIMITTEXT says otherwise; and the
// limits EM_LIMITTEXT(0) stands for.
constexpr UINT kDefaultLimit = 32767;
constexpr UINT kSingleLineMaxLimit = 0x7FFFFFFE;
constexpr UINT kMultiLineMaxLimit = 0xFFFFFFFF;

// The bytes one UTF-16 unit (a pair's high half: the pair) takes in the
// window's text.
int PlatformWidth(const QString& text, int i, bool crlf)
{
    const QChar c = text[i];
    if (c == QLatin1Char('\n'))
        return crlf ? 2 : 1;
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return 4;
    if (c.isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate())
        return 0;
    const char16_t u = c.unicode();
    return u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
}

// The window API's position (bytes of UTF-8, a line end counting two in a
// multi-line field) of Qt position `pos`.
int PlatformOffset(const QString& text, int pos, bool crlf)
{
    int offset = 0;
    for (int i = 0; i < std::min(pos, static_cast<int>(text.size())); ++i)
        offset += PlatformWidth(text, i, crlf);
    return offset;
}

// The Qt position of a window API position, rounded down to a character;
// past the end (or negative), the end.
int QtPosition(const QString& text, int offset, bool crlf)
{
    if (offset < 0)
        return static_cast<int>(text.size());
    int bytes = 0;
    for (int i = 0; i < text.size(); ++i) {
        const int width = PlatformWidth(text, i, crlf);
        if (width > 0 && bytes + width > offset)
            return i;
        bytes += width;
    }
    return static_cast<int>(text.size());
}

QString WithLineFeeds(const QString& text)
{
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString WithCrLf(const QString& text)
{
    return QString(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// What both kinds of field do; the Qt control underneath is the subclass's.
class EditPeer
{
public:
    EditPeer(HWND hwnd, DWORD style)
        : m_hwnd(hwnd)
        , m_multiLine((style & ES_MULTILINE) != 0)
        , m_passwordChar((style & ES_PASSWORD) && !m_multiLine ? '*' : 0)
    {}
    virtual ~EditPeer() = default;

    virtual QWidget* Widget() = 0;
    virtual QString Text() const = 0;
    // The Qt selection: where it is anchored and where the caret is.
    virtual int Anchor() const = 0;
    virtual int Caret() const = 0;
    virtual void Select(int anchor, int caret) = 0;
    virtual void Insert(const QString& text) = 0;
    virtual bool CanUndo() const = 0;
    virtual void Undo() = 0;
    virtual void EmptyUndoBuffer() = 0;
    virtual void Cut() = 0;
    virtual void Copy() = 0;
    virtual void Paste() = 0;
    virtual void DeleteSelection() = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual void SetPassword(bool password) = 0;
    virtual int FirstVisibleLine() const = 0;
    virtual void ShowCaret() = 0;

    bool MultiLine() const { return m_multiLine; }
    UINT limit = kDefaultLimit;
    bool modified = false;
    char passwordChar() const { return m_passwordChar; }
    void SetPasswordChar(char c)
    {
        m_passwordChar = c;
        SetPassword(c != 0);
    }

    // Replaces the whole text as WM_SETTEXT does: no rule applies, the undo
    // history and the modified flag go.
    void SetTextQuietly(const QString& text)
    {
        Quietly([&] { ReplaceText(text); });
        EmptyUndoBuffer();
        m_last = Text();
        modified = false;
        StoreWindowText();
    }

    // Runs a change a message makes as the user would, then treats it as
    // the user's.
    template <class Change>
    void AsTheUser(Change change)
    {
        Quietly(change);
        Edited();
    }

    int Offset(int pos) const { return PlatformOffset(Text(), pos, m_multiLine); }
    int Position(int offset) const { return QtPosition(Text(), offset, m_multiLine); }

protected:
    // Called by the subclass when Qt reports a change of the text.
    void TextChangedByQt()
    {
        if (!m_quiet)
            Edited();
    }

    // Replaces the whole text without signals.
    virtual void ReplaceText(const QString& text) = 0;

private:
    template <class Change>
    void Quietly(Change change)
    {
        const bool was = m_quiet;
        m_quiet = true;
        change();
        m_quiet = was;
    }

    // What an edit inserted, with the field's rules applied.
    void Edited();
    void StoreWindowText()
    {
        if (Window* w = Find(m_hwnd))
            w->text = (m_multiLine ? WithCrLf(m_last) : m_last).toUtf8().toStdString();
    }

    HWND m_hwnd;
    bool m_multiLine;
    char m_passwordChar;
    bool m_quiet = false;
    QString m_last; // the text after the last change
};

void EditPeer::Edited()
{
    const QString before = m_last;
    const QString now = Text();
    if (now == before)
        return;
    // The part that changed: what lies between the unchanged start and end.
    int prefix = 0;
    const int shorter = static_cast<int>(std::min(before.size(), now.size()));
    while (prefix < shorter && before[prefix] == now[prefix])
        ++prefix;
    int suffix = 0;
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == now[now.size() - 1 - suffix])
        ++suffix;
    const QString inserted = now.mid(prefix, now.size() - prefix - suffix);

    const Window* w = Find(m_hwnd);
    const DWORD style = w ? w->style : 0;
    QString kept = inserted;
    if (style & ES_UPPERCASE)
        kept = kept.toUpper();
    else if (style & ES_LOWERCASE)
        kept = kept.toLower();
    if (style & ES_NUMBER)
        kept.removeIf([](QChar c) { return !c.isDigit() && c != QLatin1Char('\n'); });
    // The limit counts the window's text: what stays of the old and the insertion.
    const QString rest = now.left(prefix) + now.right(suffix);
    const qint64 room = static_cast<qint64>(limit) - PlatformOffset(rest, static_cast<int>(rest.size()), m_multiLine);
    bool cut = false;
    while (!kept.isEmpty() && PlatformOffset(kept, static_cast<int>(kept.size()), m_multiLine) > room) {
        kept.chop(kept.size() >= 2 && kept.back().isLowSurrogate() ? 2 : 1);
        cut = true;
    }
    if (kept != inserted) {
        Quietly([&] {
            ReplaceText(now.left(prefix) + kept + now.right(suffix));
            Select(prefix + static_cast<int>(kept.size()), prefix + static_cast<int>(kept.size()));
        });
        if (kept.size() < inserted.size() && !cut)
            ::MessageBeep(0); // characters the field does not take
    }
    m_last = Text();
    StoreWindowText();
    if (cut)
        Notify(m_hwnd, EN_MAXTEXT);
    if (m_last == before || !Find(m_hwnd))
        return;
    modified = true;
    Notify(m_hwnd, EN_UPDATE);
    Notify(m_hwnd, EN_CHANGE);
}

class LineEditPeer : public QLineEdit, public EditPeer
{
public:
    LineEditPeer(HWND hwnd, DWORD style, DWORD exStyle, QWidget* parent)
        : QLineEdit(parent)
        , EditPeer(hwnd, style)
    {
        setFrame((style & WS_BORDER) || (exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)));
        setAlignment((style & ES_RIGHT) ? Qt::AlignRight : (style & ES_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft);
        SetPassword(passwordChar() != 0);
        connect(this, &QLineEdit::textChanged, this, [this] { TextChangedByQt(); });
    }

    QWidget* Widget() override { return this; }
    QString Text() const override { return text(); }
    int Anchor() const override
    {
        return hasSelectedText() ? (selectionStart() == cursorPosition() ? selectionEnd() : selectionStart())
                                 : cursorPosition();
    }
    int Caret() const override { return cursorPosition(); }
    void Select(int anchor, int caret) override { setSelection(anchor, caret - anchor); }
    void Insert(const QString& text) override { insert(text); }
    bool CanUndo() const override { return isUndoAvailable(); }
    void Undo() override { undo(); }
    void EmptyUndoBuffer() override
    {
        // Setting the text is the one way to forget a line edit's history.
        const int anchor = Anchor();
        const int caret = Caret();
        const QSignalBlocker block(this);
        setText(text());
        Select(anchor, caret);
    }
    void Cut() override { cut(); }
    void Copy() override { copy(); }
    void Paste() override { paste(); }
    void DeleteSelection() override { del(); }
    void SetReadOnly(bool readOnly) override { setReadOnly(readOnly); }
    void SetPassword(bool password) override { setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal); }
    int FirstVisibleLine() const override { return 0; }
    void ShowCaret() override {}

protected:
    void ReplaceText(const QString& text) override { setText(text); }
};

class TextEditPeer : public QPlainTextEdit, public EditPeer
{
public:
    TextEditPeer(HWND hwnd, DWORD style, DWORD exStyle, QWidget* parent)
        : QPlainTextEdit(parent)
        , EditPeer(hwnd, style)
    {
        if (!(style & WS_BORDER) && !(exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)))
            setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        // Lines wrap at the field's width unless it scrolls sideways.
        setLineWrapMode((style & (ES_AUTOHSCROLL | WS_HSCROLL)) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        setTabChangesFocus(true);
        connect(this, &QPlainTextEdit::textChanged, this, [this] { TextChangedByQt(); });
    }

    QWidget* Widget() override { return this; }
    QString Text() const override { return toPlainText(); }
    int Anchor() const override { return textCursor().anchor(); }
    int Caret() const override { return textCursor().position(); }
    void Select(int anchor, int caret) override
    {
        QTextCursor c = textCursor();
        c.setPosition(anchor);
        c.setPosition(caret, QTextCursor::KeepAnchor);
        setTextCursor(c);
    }
    void Insert(const QString& text) override { insertPlainText(text); }
    bool CanUndo() const override { return document()->isUndoAvailable(); }
    void Undo() override { undo(); }
    void EmptyUndoBuffer() override { document()->clearUndoRedoStacks(); }
    void Cut() override { cut(); }
    void Copy() override { copy(); }
    void Paste() override { paste(); }
    void DeleteSelection() override { textCursor().removeSelectedText(); }
    void SetReadOnly(bool readOnly) override { setReadOnly(readOnly); }
    void SetPassword(bool) override {}
    int FirstVisibleLine() const override { return firstVisibleBlock().blockNumber(); }
    void ShowCaret() override { ensureCursorVisible(); }

protected:
    void ReplaceText(const QString& text) override { setPlainText(text); }
};

EditPeer* EditOf(HWND hwnd)
{
    return dynamic_cast<EditPeer*>(PeerOf(hwnd));
}

// A read-only field shows the dialog's face behind its text, as the
// system's do; a writable one the dialog's own colours.
void ShowReadOnly(EditPeer* e, bool readOnly)
{
    e->SetReadOnly(readOnly);
    QPalette palette; // no colour of its own
    if (readOnly)
        palette.setBrush(QPalette::Base, e->Widget()->palette().brush(QPalette::Window));
    e->Widget()->setPalette(palette);
}

QWidget* MakeEditPeer(HWND hwnd, const CREATESTRUCT& cs, QWidget* parentPeer)
{
    const DWORD style = static_cast<DWORD>(cs.style);
    EditPeer* e = nullptr;
    if (style & ES_MULTILINE)
        e = new TextEditPeer(hwnd, style, cs.dwExStyle, parentPeer);
    else
        e = new LineEditPeer(hwnd, style, cs.dwExStyle, parentPeer);
    e->Widget()->setFocusPolicy(Qt::StrongFocus);
    return e->Widget();
}

// The lines of the field's text (a single-line field has one).
QStringList Lines(const EditPeer& e)
{
    return e.Text().split(QLatin1Char('\n'));
}

// The line that holds Qt position `pos`.
int LineOfPosition(const EditPeer& e, int pos)
{
    return static_cast<int>(e.Text().left(pos).count(QLatin1Char('\n')));
}

// The Qt position where line `line` starts; -1 past the last line.
int LineStart(const EditPeer& e, int line)
{
    const QStringList lines = Lines(e);
    if (line < 0 || line >= lines.size())
        return -1;
    int pos = 0;
    for (int i = 0; i < line; ++i)
        pos += static_cast<int>(lines[i].size()) + 1;
    return pos;
}

LRESULT GetSelection(const EditPeer& e, WPARAM wParam, LPARAM lParam)
{
    const int start = e.Offset(std::min(e.Anchor(), e.Caret()));
    const int end = e.Offset(std::max(e.Anchor(), e.Caret()));
    if (DWORD* p = reinterpret_cast<DWORD*>(wParam))
        *p = static_cast<DWORD>(start);
    if (DWORD* p = reinterpret_cast<DWORD*>(lParam))
        *p = static_cast<DWORD>(end);
    if (start > 0xFFFF || end > 0xFFFF)
        return -1;
    return MAKELRESULT(static_cast<WORD>(start), static_cast<WORD>(end));
}

// EM_SETSEL: a start of -1 takes the selection away; an end of -1 (or past
// the text) is the end; the caret goes to the end given.
void SetSelection(EditPeer& e, WPARAM wParam, LPARAM lParam)
{
    const int start = static_cast<int>(static_cast<INT_PTR>(wParam));
    const int end = static_cast<int>(lParam);
    if (start == -1) {
        e.Select(e.Caret(), e.Caret());
        return;
    }
    e.Select(e.Position(start), e.Position(end));
}

LRESULT GetLine(const EditPeer& e, WPARAM wParam, LPARAM lParam)
{
    const QStringList lines = Lines(e);
    const int line = e.MultiLine() ? static_cast<int>(wParam) : 0;
    char* out = reinterpret_cast<char*>(lParam);
    if (!out || line < 0 || line >= lines.size())
        return 0;
    WORD size = 0;
    std::memcpy(&size, out, sizeof size);
    const QByteArray bytes = lines[line].toUtf8();
    std::size_t n = std::min(static_cast<std::size_t>(bytes.size()), static_cast<std::size_t>(size));
    while (n > 0 && n < static_cast<std::size_t>(bytes.size()) &&
           (static_cast<unsigned char>(bytes[static_cast<qsizetype>(n)]) & 0xC0) == 0x80)
        --n;
    std::memcpy(out, bytes.constData(), n);
    return static_cast<LRESULT>(n);
}

// EM_LINELENGTH: the length of the line that holds a character position,
// or of the caret's line for -1.
LRESULT LineLength(const EditPeer& e, WPARAM wParam)
{
    const int offset = static_cast<int>(static_cast<INT_PTR>(wParam));
    const int pos = offset < 0 ? e.Caret() : e.Position(offset);
    const QString line = Lines(e).value(LineOfPosition(e, pos));
    return PlatformOffset(line, static_cast<int>(line.size()), false);
}

LRESULT LineFromChar(const EditPeer& e, WPARAM wParam)
{
    const int offset = static_cast<int>(static_cast<INT_PTR>(wParam));
    const int pos = offset < 0 ? std::min(e.Anchor(), e.Caret()) : e.Position(offset);
    return LineOfPosition(e, pos);
}

LRESULT LineIndex(const EditPeer& e, WPARAM wParam)
{
    const int line = static_cast<int>(static_cast<INT_PTR>(wParam));
    const int start = LineStart(e, line < 0 ? LineOfPosition(e, e.Caret()) : line);
    return start < 0 ? -1 : e.Offset(start);
}

UINT DialogCode(const EditPeer& e, DWORD style, const MSG* msg)
{
    UINT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    // Enter is a multi-line field's own with ES_WANTRETURN; else it is the
    // dialog's default button.
    if (e.MultiLine() && (style & ES_WANTRETURN) && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN)
        code |= DLGC_WANTMESSAGE;
    return code;
}

LRESULT EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    EditPeer* e = EditOf(hwnd);
    if (!e)
        return ::DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE: {
        const CREATESTRUCT* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        e->SetTextQuietly(WithLineFeeds(cs ? FromUtf8(cs->lpszName) : QString()));
        if (w->style & ES_READONLY)
            ShowReadOnly(e, true);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DialogCode(*e, w->style, reinterpret_cast<const MSG*>(lParam));
    case WM_SETTEXT:
        e->SetTextQuietly(WithLineFeeds(FromUtf8(reinterpret_cast<LPCTSTR>(lParam))));
        // A single-line field tells its parent, as if the user had typed.
        if (!e->MultiLine()) {
            Notify(hwnd, EN_UPDATE);
            Notify(hwnd, EN_CHANGE);
        }
        return TRUE;
    case WM_SETFOCUS:
        Notify(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        Notify(hwnd, EN_KILLFOCUS);
        return 0;
    case EM_GETSEL:
        return GetSelection(*e, wParam, lParam);
    case EM_SETSEL:
        SetSelection(*e, wParam, lParam);
        return 0;
    case EM_REPLACESEL: {
        QString text = WithLineFeeds(FromUtf8(reinterpret_cast<LPCTSTR>(lParam)));
        if (!e->MultiLine())
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        e->AsTheUser([&] { e->Insert(text); });
        if (!wParam)
            e->EmptyUndoBuffer();
        return 0;
    }
    case EM_GETRECT:
        if (RECT* rc = reinterpret_cast<RECT*>(lParam))
            ::GetClientRect(hwnd, rc);
        return 0;
    case EM_SCROLLCARET:
        e->ShowCaret();
        return TRUE;
    case EM_GETMODIFY:
        return e->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        e->modified = wParam != 0;
        return 0;
    case EM_GETLINECOUNT:
        return Lines(*e).size();
    case EM_LINEINDEX:
        return LineIndex(*e, wParam);
    case EM_LINELENGTH:
        return LineLength(*e, wParam);
    case EM_LINEFROMCHAR:
        return LineFromChar(*e, wParam);
    case EM_GETLINE:
        return GetLine(*e, wParam, lParam);
    case EM_GETFIRSTVISIBLELINE:
        return e->FirstVisibleLine();
    case EM_LIMITTEXT:
        e->limit = wParam ? static_cast<UINT>(wParam) : e->MultiLine() ? kMultiLineMaxLimit : kSingleLineMaxLimit;
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(e->limit);
    case EM_CANUNDO:
        return e->CanUndo() ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO: {
        const bool could = e->CanUndo();
        e->AsTheUser([&] { e->Undo(); });
        return could ? TRUE : FALSE;
    }
    case EM_EMPTYUNDOBUFFER:
        e->EmptyUndoBuffer();
        return 0;
    case EM_SETPASSWORDCHAR:
        if (e->MultiLine())
            return 0;
        e->SetPasswordChar(static_cast<char>(wParam));
        w->style = wParam ? (w->style | ES_PASSWORD) : (w->style & ~ES_PASSWORD);
        return 0;
    case EM_GETPASSWORDCHAR:
        return static_cast<unsigned char>(e->passwordChar());
    case EM_SETREADONLY:
        ShowReadOnly(e, wParam != 0);
        w->style = wParam ? (w->style | ES_READONLY) : (w->style & ~ES_READONLY);
        return TRUE;
    case WM_CUT:
        e->AsTheUser([&] { e->Cut(); });
        return 0;
    case WM_COPY:
        e->Copy();
        return 0;
    case WM_PASTE:
        e->AsTheUser([&] { e->Paste(); });
        return 0;
    case WM_CLEAR:
        e->AsTheUser([&] { e->DeleteSelection(); });
        return 0;
    default:
        return ::DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace

void RegisterEditClass()
{
    RegisterControlClass("EDIT", &EditWndProc, &MakeEditPeer);
}

} // namespace quillane::wnd::detail

// ---------------------------------------------------------------------------
// CEdit
// ---------------------------------------------------------------------------
BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("EDIT", nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CEdit::CanUndo() const
{
    return static_cast<BOOL>(SendMessage(EM_CANUNDO));
}

int CEdit::GetLineCount() const
{
    return static_cast<int>(SendMessage(EM_GETLINECOUNT));
}

BOOL CEdit::GetModify() const
{
    return static_cast<BOOL>(SendMessage(EM_GETMODIFY));
}

void CEdit::SetModify(BOOL bModified)
{
    SendMessage(EM_SETMODIFY, static_cast<WPARAM>(bModified));
}

void CEdit::GetRect(LPRECT lpRect) const
{
    SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(lpRect));
}

DWORD CEdit::GetSel() const
{
    return static_cast<DWORD>(SendMessage(EM_GETSEL));
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    DWORD start = 0;
    DWORD end = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    nStartChar = static_cast<int>(start);
    nEndChar = static_cast<int>(end);
}

int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer) const
{
    return static_cast<int>(SendMessage(EM_GETLINE, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}

int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const
{
    if (!lpszBuffer || nMaxLength < static_cast<int>(sizeof(WORD)))
        return 0;
    const WORD size = static_cast<WORD>(std::min(nMaxLength, 0xFFFF));
    std::memcpy(lpszBuffer, &size, sizeof size);
    return GetLine(nIndex, lpszBuffer);
}

UINT CEdit::GetLimitText() const
{
    return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT));
}

void CEdit::SetLimitText(UINT nMax)
{
    SendMessage(EM_SETLIMITTEXT, nMax);
}

void CEdit::LimitText(int nChars)
{
    SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars));
}

int CEdit::LineIndex(int nLine) const
{
    return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(static_cast<INT_PTR>(nLine))));
}

int CEdit::LineLength(int nLine) const
{
    return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(static_cast<INT_PTR>(nLine))));
}

int CEdit::LineFromChar(int nIndex) const
{
    return static_cast<int>(SendMessage(EM_LINEFROMCHAR, static_cast<WPARAM>(static_cast<INT_PTR>(nIndex))));
}

int CEdit::GetFirstVisibleLine() const
{
    return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE));
}

void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo)
{
    SendMessage(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), reinterpret_cast<LPARAM>(lpszNewText));
}

void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll)
{
    SetSel(static_cast<SHORT>(LOWORD(dwSelection)), static_cast<SHORT>(HIWORD(dwSelection)), bNoScroll);
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll)
{
    SendMessage(EM_SETSEL, static_cast<WPARAM>(static_cast<INT_PTR>(nStartChar)), nEndChar);
    if (!bNoScroll)
        SendMessage(EM_SCROLLCARET);
}

BOOL CEdit::SetReadOnly(BOOL bReadOnly)
{
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(bReadOnly)));
}

TCHAR CEdit::GetPasswordChar() const
{
    return static_cast<TCHAR>(SendMessage(EM_GETPASSWORDCHAR));
}

void CEdit::SetPasswordChar(TCHAR ch)
{
    SendMessage(EM_SETPASSWORDCHAR, static_cast<unsigned char>(ch));
}

void CEdit::EmptyUndoBuffer()
{
    SendMessage(EM_EMPTYUNDOBUFFER);
}

BOOL CEdit::Undo()
{
    return static_cast<BOOL>(SendMessage(EM_UNDO));
}

void CEdit::Clear()
{
    SendMessage(WM_CLEAR);
}

void CEdit::Copy()
{
    SendMessage(WM_COPY);
}

void CEdit::Cut()
{
    SendMessage(WM_CUT);
}

void CEdit::Paste()
{
    SendMessage(WM_PASTE);
}
