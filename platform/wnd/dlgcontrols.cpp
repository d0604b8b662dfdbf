// The standard controls of dialogs: "BUTTON" and "COMBOBOX" windows, shown by
// Qt's own controls (QPushButton, QCheckBox, QRadioButton, QGroupBox,
// QComboBox), and what every standard control shares. The Qt control does
// the drawing and the user's input; the window procedure answers the class's
// messages from the control's state, and what the user does becomes
// WM_COMMAND notifications to the parent. The other standard controls follow
// the same pattern in files of their own (editcontrol.cpp, listbox.cpp,
// scrollbar.cpp).

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "dlginternal.h"

namespace quillane::wnd::detail {

namespace {

// ---------------------------------------------------------------------------
// Buttons
// ---------------------------------------------------------------------------
DWORD ButtonType(DWORD style)
{
    // The button kinds are numbers packed into the low bits of the style, not flags, so a kind has
    // to be masked out and compared whole. BS_AUTORADIOBUTTON (9), for instance, contains the bit
    // of BS_DEFPUSHBUTTON (1).
    return style & BS_TYPEMASK;
}

bool IsCheckType(DWORD type)
{
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}

bool IsRadioType(DWORD type)
{
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// A check box whose state the user changes only when it is an automatic one;
// the other kinds leave that to their parent, which gets BN_CLICKED.
class CheckPeer : public QCheckBox
{
public:
    CheckPeer(bool automatic, QWidget* parent)
        : QCheckBox(parent)
        , m_automatic(automatic)
    {}

protected:
    void nextCheckState() override
    {
        // Qt calls this for a click before it emits clicked, so doing nothing here leaves the
        // check as it was while BN_CLICKED still goes out.
        if (m_automatic)
            QCheckBox::nextCheckState();
    }

private:
    bool m_automatic;
};

// A radio button: an automatic one checks itself (and its group unchecks),
// a clicked checked one stays checked.
class RadioPeer : public QRadioButton
{
public:
    RadioPeer(bool automatic, QWidget* parent)
        : QRadioButton(parent)
        , m_automatic(automatic)
    {
        // Qt's own exclusivity would cover the radio buttons under one parent widget, whatever
        // dialog group they belong to, and would refuse to uncheck the checked one. With it off,
        // UncheckGroup can clear the others through BM_SETCHECK.
        setAutoExclusive(false);
    }

protected:
    void nextCheckState() override
    {
        // Setting the check instead of toggling it is what keeps a second click from clearing the
        // button. The rest of the group is cleared later, by the clicked handler made in
        // MakeButtonPeer.
        if (m_automatic)
            setChecked(true);
    }

private:
    bool m_automatic;
};

QColor SysColor(int index)
{
    const COLORREF c = ::GetSysColor(index);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A group box as dialogs draw it: an etched frame whose top line runs
// through the middle of the caption, where Qt's styles put the caption above
// the frame.
class GroupPeer : public QGroupBox
{
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QFontMetrics metrics = fontMetrics();
        // The frame starts at half the font height, so with a 16 pixel font its top line runs at y
        // = 8, through a caption that spans 0 to 16. The -1 on the right and bottom is there
        // because drawRect with a one pixel pen reaches one pixel past the rectangle's size.
        const QRect frame = rect().adjusted(0, metrics.height() / 2, -1, -1);
        painter.setPen(SysColor(COLOR_BTNHIGHLIGHT));
        // The light rectangle lies one pixel right of and below the dark one. The dark one is
        // drawn second, so it wins where the two cross, which gives the etched look.
        painter.drawRect(frame.adjusted(1, 1, 0, 0));
        painter.setPen(SysColor(COLOR_BTNSHADOW));
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
        if (title().isEmpty())
            return;
        const int gap = 2;
        // The mnemonic marker is not drawn as a character, so it is taken out before measuring:
        // "&Options" gets the width of "Options".
        const QRect caption(metrics.averageCharWidth() + gap, 0,
                            metrics.horizontalAdvance(QString(title()).remove(QLatin1Char('&'))), metrics.height());
        // Filling with the face colour cuts the top line open behind the caption, two pixels wider
        // on both sides. It has to come after the frame and before the text.
        painter.fillRect(caption.adjusted(-gap, 0, gap, 0), SysColor(COLOR_BTNFACE));
        style()->drawItemText(&painter, caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(),
                              isEnabled(), title(), QPalette::WindowText);
    }
};

// A push button that marks the focus as dialog buttons do, with a focus
// rectangle inside its face: some styles show a focused default button no
// differently from one without the focus.
class PushPeer : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The base class paints first and has finished with its painter when it returns.
        // PaintFocusMark then opens a painter of its own on the same widget, over the finished
        // face.
        QPushButton::paintEvent(event);
        if (!hasFocus())
            return;
        QStyleOptionButton button;
        initStyleOption(&button);
        PaintFocusMark(this, button, style()->subElementRect(QStyle::SE_PushButtonFocusRect, &button, this));
    }
};

// Gives null for a group box, since QGroupBox is not a QAbstractButton, as well as for a window
// without a peer. Callers therefore test the result, and WM_SETTEXT handles the group box
// separately.
QAbstractButton* ButtonOf(HWND hwnd)
{
    return qobject_cast<QAbstractButton*>(PeerOf(hwnd));
}

// The other radio buttons of the button's group lose their check.
void UncheckGroup(HWND hwnd)
{
    const Window* w = Find(hwnd);
    if (!w || !IsChildWindow(w))
        return;
    const HWND dlg = w->parent;
    // GetNextDlgGroupItem wraps round inside the group, so the walk ends when it comes back to the
    // button it started from, or when there is no next item.
    for (HWND h = ::GetNextDlgGroupItem(dlg, hwnd, FALSE); h && h != hwnd; h = ::GetNextDlgGroupItem(dlg, h, FALSE)) {
        const Window* o = Find(h);
        // The class is compared first because the low style bits mean something else in other
        // classes; an edit control's style could look like a radio type. BM_SETCHECK sends no
        // BN_CLICKED, so clearing the others does not notify the parent again.
        if (o && o->cls == w->cls && IsRadioType(ButtonType(o->style)))
            ::SendMessage(h, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// Chooses the Qt control from the type bits of the creation style. Types that are neither group
// box, check box nor radio button become push buttons.
QWidget* MakeButtonPeer(HWND hwnd, const CREATESTRUCT& cs, QWidget* parentPeer)
{
    const DWORD style = static_cast<DWORD>(cs.style);
    const DWORD type = ButtonType(style);
    const QString text = FromUtf8(cs.lpszName);
    if (type == BS_GROUPBOX) {
        auto* box = new GroupPeer(text, parentPeer);
        // A group box takes no focus, so clicks and the Tab key leave the focus where it was.
        box->setFocusPolicy(Qt::NoFocus);
        return box;
    }
    QAbstractButton* button = nullptr;
    if (IsCheckType(type)) {
        auto* check = new CheckPeer(type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE, parentPeer);
        check->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
        button = check;
    } else if (IsRadioType(type)) {
        button = new RadioPeer(type == BS_AUTORADIOBUTTON, parentPeer);
    } else {
        auto* push = new PushPeer(parentPeer);
        // In a QDialog, Qt would otherwise let a push button become the default one by itself when
        // it gets the focus. Here the default mark follows BS_DEFPUSHBUTTON, at creation and again
        // in BM_SETSTYLE.
        push->setAutoDefault(false);
        push->setDefault(type == BS_DEFPUSHBUTTON);
        button = push;
    }
    button->setText(text);
    // The handler keeps the handle rather than a Window pointer and looks the window up at each
    // click, so it sees the current style and does nothing once the window is gone.
    QObject::connect(button, &QAbstractButton::clicked, button, [hwnd]() {
        const Window* w = Find(hwnd);
        if (!w)
            return;
        // The group is cleared before the parent hears of the click, so a BN_CLICKED handler that
        // asks for the states finds one button checked, not two.
        if (ButtonType(w->style) == BS_AUTORADIOBUTTON)
            UncheckGroup(hwnd);
        Notify(hwnd, BN_CLICKED);
    });
    return button;
}

// The button must not be null. Check boxes are asked for their three-valued state, because
// isChecked() alone cannot tell a partial check from a full one; push buttons are not checkable
// and report BST_UNCHECKED.
UINT CheckStateOf(const QAbstractButton* b)
{
    if (const auto* check = qobject_cast<const QCheckBox*>(b)) {
        switch (check->checkState()) {
        case Qt::Checked:
            return BST_CHECKED;
        case Qt::PartiallyChecked:
            return BST_INDETERMINATE;
        default:
            return BST_UNCHECKED;
        }
    }
    return (b->isCheckable() && b->isChecked()) ? BST_CHECKED : BST_UNCHECKED;
}

// The window and its peer are looked up afresh for each message. The button pointer is null for a
// group box, so the branches that use it test it first.
LRESULT ButtonWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    const DWORD type = ButtonType(w->style);
    QAbstractButton* button = ButtonOf(hwnd);
    switch (msg) {
    case WM_NCHITTEST:
        // A group box is only a frame: the mouse goes to what lies below.
        if (type == BS_GROUPBOX)
            return HTTRANSPARENT;
        return ::DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_ERASEBKGND:
        return 1; // the Qt control draws all of itself
    case WM_GETDLGCODE:
        if (type == BS_GROUPBOX)
            return DLGC_STATIC;
        if (IsRadioType(type))
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (IsCheckType(type))
            return DLGC_BUTTON;
        return DLGC_BUTTON | (type == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case WM_SETTEXT: {
        // The default procedure handles the window's text first and its result is what the sender
        // gets; the Qt control is then given the same text to show.
        const LRESULT r = ::DefWindowProc(hwnd, msg, wParam, lParam);
        const QString text = FromUtf8(reinterpret_cast<LPCTSTR>(lParam));
        if (button)
            button->setText(text);
        else if (auto* box = qobject_cast<QGroupBox*>(PeerOf(hwnd)))
            box->setTitle(text);
        return r;
    }
    case BM_GETCHECK:
        return button ? CheckStateOf(button) : BST_UNCHECKED;
    case BM_SETCHECK: {
        // Push buttons and group boxes have no check to set, so the message is ignored for them.
        if (!button || !(IsCheckType(type) || IsRadioType(type)))
            return 0;
        const QSignalBlocker block(button);
        if (auto* check = qobject_cast<QCheckBox*>(button)) {
            // The tristate test matters because setCheckState with PartiallyChecked would itself
            // turn a two-state box into a three-state one.
            if (wParam == BST_INDETERMINATE && check->isTristate())
                check->setCheckState(Qt::PartiallyChecked);
            else
                check->setCheckState(wParam == BST_CHECKED ? Qt::Checked : Qt::Unchecked);
        } else {
            button->setChecked(wParam == BST_CHECKED);
        }
        return 0;
    }
    case BM_GETSTATE: {
        if (!button)
            return 0;
        // The check state takes the low two bits and the pushed and focus flags are added above
        // them: a checked button with the focus returns 1 | 8 = 9.
        LRESULT state = static_cast<LRESULT>(CheckStateOf(button));
        if (button->isDown())
            state |= BST_PUSHED;
        if (button->hasFocus())
            state |= BST_FOCUS;
        return state;
    }
    case BM_SETSTATE:
        if (button)
            button->setDown(wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        // The button's kind stays; what changes is mostly whether a push
        // button is the default one.
        const DWORD style = (w->style & 0xFFFF0000u) | static_cast<DWORD>(LOWORD(wParam));
        w->style = style;
        if (auto* push = qobject_cast<QPushButton*>(button))
            push->setDefault(ButtonType(style) == BS_DEFPUSHBUTTON);
        return 0;
    }
    case BM_CLICK:
        // click() takes the same path as the user's click: nextCheckState, then the clicked
        // handler, then BN_CLICKED to the parent. Nothing of the button is used afterwards, as the
        // parent may have destroyed it in answer.
        if (button && button->isEnabled() && button->isVisible())
            button->click();
        return 0;
    default:
        return ::DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// ---------------------------------------------------------------------------
// Combo boxes
// ---------------------------------------------------------------------------
// The Qt combo box of a "COMBOBOX" window. Changes the program makes are
// made with the control's signals blocked, so that only the user's changes
// of the selection notify the parent (CBN_SELCHANGE).
class ComboPeer : public QComboBox
{
public:
    ComboPeer(HWND hwnd, DWORD style, QWidget* parent)
        : QComboBox(parent)
        , m_hwnd(hwnd)
    {
        // CBS_DROPDOWNLIST (3) contains the bits of both CBS_SIMPLE (1) and CBS_DROPDOWN (2), so
        // testing for a non-zero result would take those for drop-down lists too. The whole value
        // has to match.
        setEditable((style & CBS_DROPDOWNLIST) != CBS_DROPDOWNLIST);
        // By default Qt adds the typed text to the list when Enter is pressed in an editable box;
        // here items come from messages alone.
        setInsertPolicy(QComboBox::NoInsert);
        setFocusPolicy(Qt::StrongFocus);
        connect(this, &QComboBox::currentIndexChanged, this, [this](int) { Notify(m_hwnd, CBN_SELCHANGE); });
    }

    void showPopup() override
    {
        if (m_dropped)
            return;
        // The parent is told before the list opens, so that it can still fill the list in its
        // CBN_DROPDOWN handler. That handler may also destroy the window, hence the lookup before
        // going on.
        Notify(m_hwnd, CBN_DROPDOWN);
        if (!Find(m_hwnd))
            return;
        m_dropped = true;
        QComboBox::showPopup();
        // Has to follow the base call, which shows the list and gives it the size and position
        // that are corrected here.
        PlaceListBelow();
    }

    void hidePopup() override
    {
        QComboBox::hidePopup();
        // Qt may call hidePopup when no list is down. The flag pairs each CBN_CLOSEUP with an
        // earlier opening, and it is cleared before the parent is told, so CB_GETDROPPEDSTATE
        // already answers FALSE in the handler.
        if (!m_dropped)
            return;
        m_dropped = false;
        Notify(m_hwnd, CBN_CLOSEUP);
    }

    bool dropped() const { return m_dropped; }

    // A dropped list opens below its box (above it where the screen ends),
    // where some of Qt's styles lay it over the box.
    void PlaceListBelow()
    {
        QWidget* list = view()->window();
        // The view's top-level window is the popup that holds the list. If it is the combo box's
        // own window, there is no separate popup, and moving it would move the whole dialog.
        if (!list || list == window() || !list->isVisible())
            return;
        const QPoint below = mapToGlobal(QPoint(0, height()));
        int y = below.y();
        // bottom() is the last row inside the screen, hence the + 1. On a screen 800 high, a box
        // at y = 700 that is 24 high with a list of 200 would end at 924, so the list goes to 700
        // - 200 = 500.
        if (const QScreen* s = screen(); s && y + list->height() > s->geometry().bottom() + 1)
            y = mapToGlobal(QPoint(0, 0)).y() - list->height();
        list->move(below.x(), y);
    }

    int droppedHeight = 0; // the height the window was made with, list included

private:
    HWND m_hwnd;
    bool m_dropped = false;
};

ComboPeer* ComboOf(HWND hwnd)
{
    // ComboPeer declares no Q_OBJECT, so qobject_cast could not tell it from a plain QComboBox;
    // dynamic_cast can.
    return dynamic_cast<ComboPeer*>(PeerOf(hwnd));
}

QWidget* MakeComboPeer(HWND hwnd, const CREATESTRUCT& cs, QWidget* parentPeer)
{
    return new ComboPeer(hwnd, static_cast<DWORD>(cs.style), parentPeer);
}

// Inserts with the selection kept where it was (a Qt combo box selects the
// first item put into an empty list; this one does not).
LRESULT InsertItem(ComboPeer* c, int index, const QString& text)
{
    const QSignalBlocker block(c);
    const int current = c->currentIndex();
    c->insertItem(index, text);
    // An item put at or before the selected one pushes it down by one: with item 2 selected,
    // inserting at 1 makes it 3, while inserting at 3 leaves it 2. Without a selection, -1 is
    // restored even if Qt has just selected the new item.
    const int keep = (current >= 0 && index <= current) ? current + 1 : current;
    if (c->currentIndex() != keep)
        c->setCurrentIndex(keep);
    return index;
}

LRESULT ComboWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    ComboPeer* c = ComboOf(hwnd);
    if (!c)
        return ::DefWindowProc(hwnd, msg, wParam, lParam);
    const int count = c->count();
    // The cast through a signed type keeps -1 as -1, which CB_INSERTSTRING takes as the end of the
    // list and CB_SETCURSEL as no selection.
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    const ItemTexts texts = [c](int i) { return c->itemText(i); };
    switch (msg) {
    case WM_CREATE: {
        // The height given includes the dropped-down list; the closed box
        // takes its natural height.
        const CREATESTRUCT* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        const int natural = c->sizeHint().height();
        // Remembered before the window is shrunk, since CB_GETDROPPEDCONTROLRECT needs the full
        // height later.
        c->droppedHeight = cs ? cs->cy : natural;
        if (cs && cs->cy != natural)
            ::SetWindowPos(hwnd, nullptr, 0, 0, cs->cx, natural, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        const int row = c->fontMetrics().height() + 4;
        // What remains below the closed box decides how many rows the list shows. A height of 120
        // with a natural height of 24 and rows of 20 gives 96 / 20 = 4; a remainder smaller than a
        // row still gives one.
        if (c->droppedHeight > natural)
            c->setMaxVisibleItems(std::max(1, (c->droppedHeight - natural) / row));
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName) && c->isEditable())
            c->setEditText(QString::fromUtf8(cs->lpszName));
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        // While the list is down, every key is the list's (Enter and Esc
        // close it rather than the dialog).
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (c->dropped() ? DLGC_WANTMESSAGE : 0);
    case WM_SETTEXT:
        ::DefWindowProc(hwnd, msg, wParam, lParam);
        if (c->isEditable()) {
            const QSignalBlocker block(c);
            c->setEditText(FromUtf8(reinterpret_cast<LPCTSTR>(lParam)));
            return TRUE;
        }
        return CB_ERR; // a drop-down list shows only its items
    case WM_GETTEXT: {
        if (!lParam || wParam == 0)
            return 0;
        const QByteArray bytes = c->currentText().toUtf8();
        // wParam is the size of the buffer with the final zero included, so at most wParam - 1
        // bytes of text fit.
        std::size_t n = std::min(static_cast<std::size_t>(bytes.size()), static_cast<std::size_t>(wParam - 1));
        // A cut may not fall inside a UTF-8 character, so the end moves back while the first byte
        // left out is a continuation byte. "café" is five bytes; with a buffer of five, n starts
        // at 4, the byte there belongs to the é, and "caf" is returned.
        while (n > 0 && n < static_cast<std::size_t>(bytes.size()) &&
               (static_cast<unsigned char>(bytes[static_cast<qsizetype>(n)]) & 0xC0) == 0x80)
            --n;
        char* out = reinterpret_cast<char*>(lParam);
        std::memcpy(out, bytes.constData(), n);
        out[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        // The length is in UTF-8 bytes, not characters, to agree with what WM_GETTEXT copies.
        return c->currentText().toUtf8().size();
    case CB_ADDSTRING: {
        const QString text = FromUtf8(reinterpret_cast<LPCTSTR>(lParam));
        // CBS_SORT counts here but not in CB_INSERTSTRING, which puts the item where it is told.
        return InsertItem(c, (w->style & CBS_SORT) ? SortedPosition(count, texts, text) : count, text);
    }
    case CB_INSERTSTRING:
        if (index < -1 || index > count)
            return CB_ERR;
        return InsertItem(c, index == -1 ? count : index, FromUtf8(reinterpret_cast<LPCTSTR>(lParam)));
    case CB_DELETESTRING: {
        if (index < 0 || index >= count)
            return CB_ERR;
        const QSignalBlocker block(c);
        const int current = c->currentIndex();
        c->removeItem(index);
        // Deleting the selected item leaves no selection.
        const int keep = current == index ? -1 : (current > index ? current - 1 : current);
        if (c->currentIndex() != keep)
            c->setCurrentIndex(keep);
        return c->count();
    }
    case CB_RESETCONTENT: {
        const QSignalBlocker block(c);
        c->clear();
        return CB_OKAY;
    }
    case CB_GETCOUNT:
        return count;
    case CB_GETCURSEL:
        return c->currentIndex() >= 0 ? c->currentIndex() : CB_ERR;
    case CB_SETCURSEL: {
        // -1 or an index outside the list clears the selection.
        const QSignalBlocker block(c);
        const bool valid = index >= 0 && index < count;
        c->setCurrentIndex(valid ? index : -1);
        return valid ? index : CB_ERR;
    }
    case CB_SELECTSTRING: {
        // The search is by prefix and starts behind the item in wParam. When nothing matches, the
        // present selection stays.
        const LRESULT found = FindItem(count, texts, wParam, lParam, false);
        if (found == CB_ERR)
            return CB_ERR;
        const QSignalBlocker block(c);
        c->setCurrentIndex(static_cast<int>(found));
        return found;
    }
    case CB_GETLBTEXT:
        if (index < 0 || index >= count)
            return CB_ERR;
        // The copy has no length limit, so the caller's buffer must hold the CB_GETLBTEXTLEN
        // result plus one byte for the final zero.
        return CopyOut(c->itemText(index), lParam);
    case CB_GETLBTEXTLEN:
        if (index < 0 || index >= count)
            return CB_ERR;
        return c->itemText(index).toUtf8().size();
    case CB_FINDSTRING:
        return FindItem(count, texts, wParam, lParam, false);
    case CB_FINDSTRINGEXACT:
        return FindItem(count, texts, wParam, lParam, true);
    case CB_GETITEMDATA:
        if (index < 0 || index >= count)
            return CB_ERR;
        // An item whose data was not set holds an empty variant, which converts to 0.
        return static_cast<LRESULT>(c->itemData(index).toLongLong());
    case CB_SETITEMDATA:
        if (index < 0 || index >= count)
            return CB_ERR;
        c->setItemData(index, QVariant::fromValue<qlonglong>(static_cast<qlonglong>(lParam)));
        return CB_OKAY;
    case CB_SHOWDROPDOWN:
        // Asking for the state the list is already in does nothing, so no second CBN_DROPDOWN or
        // CBN_CLOSEUP is sent.
        if (wParam && !c->dropped() && c->isVisible())
            c->showPopup();
        else if (!wParam && c->dropped())
            c->hidePopup();
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return c->dropped() ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
        RECT* rc = reinterpret_cast<RECT*>(lParam);
        if (!rc || !::GetWindowRect(hwnd, rc))
            return CB_ERR;
        // The window itself is as high as the closed box, so the bottom is worked out from the
        // remembered height: top 100 and 120 remembered give 220. The larger of the two heights is
        // taken, so the result is not smaller than the window.
        rc->bottom = rc->top + std::max(c->droppedHeight, static_cast<int>(rc->bottom - rc->top));
        return CB_OKAY;
    }
    default:
        return ::DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace

// Meant to be called from the widget's paintEvent, with no other painter active on the widget,
// because it opens its own.
void PaintFocusMark(QWidget* widget, const QStyleOption& option, const QRect& rect)
{
    QStyleOptionFocusRect focus;
    // Copies the common part of the option, such as state and palette, into the focus option. The
    // rectangle comes along with it, so the real one must be set after this line.
    focus.QStyleOption::operator=(option);
    focus.rect = rect;
    focus.backgroundColor = widget->palette().button().color();
    QPainter painter(widget);
    widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, widget);
}

QString FromUtf8(LPCTSTR text)
{
    // A value that fits IS_INTRESOURCE is a resource number in place of a pointer, and reading
    // text from it would crash. Such a value and null both become an empty string.
    return (text && !IS_INTRESOURCE(text)) ? QString::fromUtf8(text) : QString();
}

// Sends the parent WM_COMMAND with the control's id in the low word and the code in the high word:
// id 1001 with CBN_SELCHANGE (1) gives 0x000103E9. A window that is not a child sends nothing. The
// send returns after the parent has handled it, and the control may be gone by then, so callers
// must look it up again before using it.
void Notify(HWND hwnd, UINT code)
{
    const Window* w = Find(hwnd);
    if (!w || !IsChildWindow(w))
        return;
    const HWND parent = w->parent;
    ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(w->id), code), reinterpret_cast<LPARAM>(hwnd));
}

// Writes the text as UTF-8 with a final zero and returns its length in bytes without that zero.
// With a null lParam it only returns the length.
LRESULT CopyOut(const QString& text, LPARAM lParam)
{
    const QByteArray bytes = text.toUtf8();
    if (char* out = reinterpret_cast<char*>(lParam)) {
        std::memcpy(out, bytes.constData(), static_cast<std::size_t>(bytes.size()));
        out[bytes.size()] = '\0';
    }
    return bytes.size();
}

int SortedPosition(int count, const ItemTexts& itemText, const QString& text)
{
    int at = 0;
    // Equal texts are stepped over, so a new item goes behind those that compare the same without
    // regard to case: adding "beta" to "Alpha", "Beta", "Delta" gives 2. The list is expected to
    // be in this order already, as the scan stops at the first greater item.
    while (at < count && itemText(at).compare(text, Qt::CaseInsensitive) <= 0)
        ++at;
    return at;
}

LRESULT FindItem(int count, const ItemTexts& itemText, WPARAM start, LPARAM lParam, bool exact)
{
    if (count == 0 || !lParam)
        return -1;
    const QString text = QString::fromUtf8(reinterpret_cast<LPCTSTR>(lParam));
    int first = static_cast<int>(static_cast<INT_PTR>(start));
    // A start outside the list, like -1, means searching from the first item. It also keeps the
    // sum in the loop from being negative, so the remainder is a valid index.
    if (first < -1 || first >= count)
        first = -1;
    for (int n = 1; n <= count; ++n) {
        // The search begins after the start item, wraps round and tries the start item last. With
        // five items and a start of 3 the order is 4, 0, 1, 2, 3.
        const int i = (first + n) % count;
        const QString item = itemText(i);
        const bool match =
            exact ? item.compare(text, Qt::CaseInsensitive) == 0 : item.startsWith(text, Qt::CaseInsensitive);
        if (match)
            return i;
    }
    return -1;
}

void RegisterControlClass(LPCTSTR name, WNDPROC proc, PeerFactory factory)
{
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS | CS_PARENTDC;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    ::RegisterClass(&wc);
    // Ties the factory to the same class name, so that a window of this class gets both its
    // procedure and its Qt control.
    SetClassPeerFactory(name, std::move(factory));
}

void RegisterControlClasses()
{
    RegisterControlClass("BUTTON", &ButtonWndProc, &MakeButtonPeer);
    RegisterControlClass("COMBOBOX", &ComboWndProc, &MakeComboPeer);
    RegisterEditClass();
    RegisterListBoxClass();
    RegisterScrollBarClass();
}

// Works for list boxes and combo boxes alike, as the caller passes the pair of messages. Both must
// count in bytes, as CB_GETLBTEXTLEN and CB_GETLBTEXT do here.
void ItemText(HWND hwnd, UINT lengthMessage, UINT textMessage, int index, CString& text)
{
    const WPARAM at = static_cast<WPARAM>(static_cast<INT_PTR>(index));
    const LRESULT length = ::SendMessage(hwnd, lengthMessage, at, 0);
    // An error answer such as CB_ERR is negative. It has to be caught before it is used as a size:
    // -1 plus one would give an empty buffer.
    if (length < 0) {
        text.Empty();
        return;
    }
    // The extra byte is for the final zero that the text message writes.
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    ::SendMessage(hwnd, textMessage, at, reinterpret_cast<LPARAM>(buffer.data()));
    text = buffer.data();
}

} // namespace quillane::wnd::detail

// ---------------------------------------------------------------------------
// Buttons of a dialog
// ---------------------------------------------------------------------------
BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck)
{
    const HWND h = ::GetDlgItem(hDlg, nIDButton);
    if (!h)
        return FALSE;
    ::SendMessage(h, BM_SETCHECK, uCheck, 0);
    // TRUE says that the control exists, not that it took the check; a push button ignores
    // BM_SETCHECK.
    return TRUE;
}

UINT IsDlgButtonChecked(HWND hDlg, int nIDButton)
{
    return static_cast<UINT>(::SendDlgItemMessage(hDlg, nIDButton, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    if (!::IsWindow(hDlg))
        return FALSE;
    // Both ends of the range are included: for 101 to 103 with 102 chosen, 101 and 103 are cleared
    // and 102 is set. An id to check that lies outside the range leaves all of them cleared. No
    // BN_CLICKED results, since BM_SETCHECK does not notify.
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        ::SendDlgItemMessage(hDlg, id, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}
