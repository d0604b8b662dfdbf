// The bridge from the windows' accessible objects to Qt's accessibility,
// which speaks AT-SPI on Linux: how Qt sees our windows and elements. What
// the bridge tells Qt and the bus when they change is in accevents.cpp.
//
// A factory gives Qt its description of our peers: a peer that shows a
// window's own surface (WindowPeer) gets a WindowAccessible, which asks the
// window's accessible object (wndaccess.cpp) for everything: name, role,
// state, place, children, hit test and focus. A child that is a window is
// that window's peer; a child that is an element is an ElementAccessible,
// made once per window and child ID and kept until the window goes. A combo
// box gets a ComboAccessible, because Qt's own names a combo box on Linux by
// its current item. The other Qt controls keep Qt's own description, with
// the name the platform derives for them as their accessible name.

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>

#include <map>
#include <memory>

#include "accinternal.h"

namespace quillane::wnd::detail {

namespace {

// ---------------------------------------------------------------------------
// Asking a window's accessible object
// ---------------------------------------------------------------------------
struct ReleaseObject
{
    void operator()(IAccessible* p) const
    {
        if (p)
            p->Release();
    }
};
using ObjectRef = std::unique_ptr<IAccessible, ReleaseObject>;

ObjectRef ObjectOf(HWND hwnd)
{
    return ObjectRef(WindowAccessibleObject(hwnd));
}

VARIANT ChildVariant(LONG childId)
{
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = childId;
    return v;
}

QString TakeText(BSTR text)
{
    QString s = text ? QString::fromUtf8(text, static_cast<qsizetype>(SysStringLen(text))) : QString();
    SysFreeString(text);
    return s;
}

QString AskText(HWND hwnd, LONG childId, QAccessible::Text t)
{
    const ObjectRef object = ObjectOf(hwnd);
    if (!object)
        return QString();
    const VARIANT child = ChildVariant(childId);
    BSTR text = nullptr;
    HRESULT hr = E_NOTIMPL;
    switch (t) {
    case QAccessible::Name:
        hr = object->get_accName(child, &text);
        break;
    case QAccessible::Description:
        hr = object->get_accDescription(child, &text);
        break;
    case QAccessible::Value:
        hr = object->get_accValue(child, &text);
        break;
    default:
        break;
    }
    const QString answer = TakeText(text);
    return SUCCEEDED(hr) ? answer : QString();
}

// Qt's roles carry the platform's role numbers where both have the role.
struct RolePair
{
    LONG role;
    QAccessible::Role qt;
};
constexpr RolePair kRoles[] = {
    {ROLE_SYSTEM_TITLEBAR, QAccessible::TitleBar},
    {ROLE_SYSTEM_MENUBAR, QAccessible::MenuBar},
    {ROLE_SYSTEM_SCROLLBAR, QAccessible::ScrollBar},
    {ROLE_SYSTEM_GRIP, QAccessible::Grip},
    {ROLE_SYSTEM_SOUND, QAccessible::Sound},
    {ROLE_SYSTEM_CURSOR, QAccessible::Cursor},
    {ROLE_SYSTEM_CARET, QAccessible::Caret},
    {ROLE_SYSTEM_ALERT, QAccessible::AlertMessage},
    {ROLE_SYSTEM_WINDOW, QAccessible::Window},
    {ROLE_SYSTEM_CLIENT, QAccessible::Client},
    {ROLE_SYSTEM_MENUPOPUP, QAccessible::PopupMenu},
    {ROLE_SYSTEM_MENUITEM, QAccessible::MenuItem},
    {ROLE_SYSTEM_TOOLTIP, QAccessible::ToolTip},
    {ROLE_SYSTEM_APPLICATION, QAccessible::Application},
    {ROLE_SYSTEM_DOCUMENT, QAccessible::Document},
    {ROLE_SYSTEM_PANE, QAccessible::Pane},
    {ROLE_SYSTEM_CHART, QAccessible::Chart},
    {ROLE_SYSTEM_DIALOG, QAccessible::Dialog},
    {ROLE_SYSTEM_BORDER, QAccessible::Border},
    {ROLE_SYSTEM_GROUPING, QAccessible::Grouping},
    {ROLE_SYSTEM_SEPARATOR, QAccessible::Separator},
    {ROLE_SYSTEM_TOOLBAR, QAccessible::ToolBar},
    {ROLE_SYSTEM_STATUSBAR, QAccessible::StatusBar},
    {ROLE_SYSTEM_TABLE, QAccessible::Table},
    {ROLE_SYSTEM_COLUMNHEADER, QAccessible::ColumnHeader},
    {ROLE_SYSTEM_ROWHEADER, QAccessible::RowHeader},
    {ROLE_SYSTEM_COLUMN, QAccessible::Column},
    {ROLE_SYSTEM_ROW, QAccessible::Row},
    {ROLE_SYSTEM_CELL, QAccessible::Cell},
    {ROLE_SYSTEM_LINK, QAccessible::Link},
    {ROLE_SYSTEM_HELPBALLOON, QAccessible::HelpBalloon},
    {ROLE_SYSTEM_CHARACTER, QAccessible::StaticText},
    {ROLE_SYSTEM_LIST, QAccessible::List},
    {ROLE_SYSTEM_LISTITEM, QAccessible::ListItem},
    {ROLE_SYSTEM_OUTLINE, QAccessible::Tree},
    {ROLE_SYSTEM_OUTLINEITEM, QAccessible::TreeItem},
    {ROLE_SYSTEM_PAGETAB, QAccessible::PageTab},
    {ROLE_SYSTEM_PROPERTYPAGE, QAccessible::PropertyPage},
    {ROLE_SYSTEM_INDICATOR, QAccessible::Indicator},
    {ROLE_SYSTEM_GRAPHIC, QAccessible::Graphic},
    {ROLE_SYSTEM_STATICTEXT, QAccessible::StaticText},
    {ROLE_SYSTEM_TEXT, QAccessible::EditableText},
    {ROLE_SYSTEM_PUSHBUTTON, QAccessible::Button},
    {ROLE_SYSTEM_CHECKBUTTON, QAccessible::CheckBox},
    {ROLE_SYSTEM_RADIOBUTTON, QAccessible::RadioButton},
    {ROLE_SYSTEM_COMBOBOX, QAccessible::ComboBox},
    {ROLE_SYSTEM_DROPLIST, QAccessible::ComboBox},
    {ROLE_SYSTEM_PROGRESSBAR, QAccessible::ProgressBar},
    {ROLE_SYSTEM_DIAL, QAccessible::Dial},
    {ROLE_SYSTEM_HOTKEYFIELD, QAccessible::HotkeyField},
    {ROLE_SYSTEM_SLIDER, QAccessible::Slider},
    {ROLE_SYSTEM_SPINBUTTON, QAccessible::SpinBox},
    {ROLE_SYSTEM_DIAGRAM, QAccessible::Canvas},
    {ROLE_SYSTEM_ANIMATION, QAccessible::Animation},
    {ROLE_SYSTEM_EQUATION, QAccessible::Equation},
    {ROLE_SYSTEM_BUTTONDROPDOWN, QAccessible::ButtonDropDown},
    {ROLE_SYSTEM_BUTTONMENU, QAccessible::ButtonMenu},
    {ROLE_SYSTEM_BUTTONDROPDOWNGRID, QAccessible::ButtonDropGrid},
    {ROLE_SYSTEM_WHITESPACE, QAccessible::Whitespace},
    {ROLE_SYSTEM_PAGETABLIST, QAccessible::PageTabList},
    {ROLE_SYSTEM_CLOCK, QAccessible::Clock},
};

QAccessible::Role AskRole(HWND hwnd, LONG childId)
{
    const ObjectRef object = ObjectOf(hwnd);
    VARIANT role;
    VariantInit(&role);
    if (object && SUCCEEDED(object->get_accRole(ChildVariant(childId), &role)) && role.vt == VT_I4) {
        for (const RolePair& pair : kRoles)
            if (pair.role == role.lVal)
                return pair.qt;
    }
    VariantClear(&role);
    return QAccessible::Client;
}

QAccessible::State StateOfBits(LONG bits, QAccessible::Role role)
{
    auto has = [bits](LONG flag) { return (bits & flag) != 0; };
    QAccessible::State s;
    s.disabled = has(STATE_SYSTEM_UNAVAILABLE);
    s.selected = has(STATE_SYSTEM_SELECTED);
    s.focused = has(STATE_SYSTEM_FOCUSED);
    s.pressed = has(STATE_SYSTEM_PRESSED);
    s.checked = has(STATE_SYSTEM_CHECKED);
    s.checkStateMixed = has(STATE_SYSTEM_MIXED);
    s.readOnly = has(STATE_SYSTEM_READONLY);
    s.hotTracked = has(STATE_SYSTEM_HOTTRACKED);
    s.defaultButton = has(STATE_SYSTEM_DEFAULT);
    s.expanded = has(STATE_SYSTEM_EXPANDED);
    s.collapsed = has(STATE_SYSTEM_COLLAPSED);
    s.expandable = has(STATE_SYSTEM_EXPANDED | STATE_SYSTEM_COLLAPSED);
    s.busy = has(STATE_SYSTEM_BUSY);
    s.marqueed = has(STATE_SYSTEM_MARQUEED);
    s.animated = has(STATE_SYSTEM_ANIMATED);
    s.invisible = has(STATE_SYSTEM_INVISIBLE);
    s.offscreen = has(STATE_SYSTEM_OFFSCREEN);
    s.sizeable = has(STATE_SYSTEM_SIZEABLE);
    s.movable = has(STATE_SYSTEM_MOVEABLE);
    s.selfVoicing = has(STATE_SYSTEM_SELFVOICING);
    s.focusable = has(STATE_SYSTEM_FOCUSABLE);
    s.selectable = has(STATE_SYSTEM_SELECTABLE);
    s.linked = has(STATE_SYSTEM_LINKED);
    s.traversed = has(STATE_SYSTEM_TRAVERSED);
    s.multiSelectable = has(STATE_SYSTEM_MULTISELECTABLE);
    s.extSelectable = has(STATE_SYSTEM_EXTSELECTABLE);
    s.passwordEdit = has(STATE_SYSTEM_PROTECTED);
    s.hasPopup = has(STATE_SYSTEM_HASPOPUP);
    s.checkable = role == QAccessible::CheckBox || role == QAccessible::RadioButton;
    return s;
}

QAccessible::State AskState(HWND hwnd, LONG childId)
{
    const ObjectRef object = ObjectOf(hwnd);
    VARIANT state;
    VariantInit(&state);
    LONG bits = STATE_SYSTEM_INVISIBLE;
    if (object && SUCCEEDED(object->get_accState(ChildVariant(childId), &state)) && state.vt == VT_I4)
        bits = state.lVal;
    VariantClear(&state);
    return StateOfBits(bits, AskRole(hwnd, childId));
}

QRect AskRect(HWND hwnd, LONG childId)
{
    const ObjectRef object = ObjectOf(hwnd);
    long x = 0, y = 0, cx = 0, cy = 0;
    if (!object || FAILED(object->accLocation(&x, &y, &cx, &cy, ChildVariant(childId))))
        return QRect();
    return QRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(cx), static_cast<int>(cy));
}

long AskChildCount(HWND hwnd)
{
    const ObjectRef object = ObjectOf(hwnd);
    long count = 0;
    if (!object || FAILED(object->get_accChildCount(&count)))
        return 0;
    return std::max(0L, count);
}

QAccessibleInterface* ElementOf(HWND hwnd, LONG childId);

// Whether child childId of the window is an element (not a window).
bool IsElement(HWND hwnd, LONG childId)
{
    const ObjectRef object = ObjectOf(hwnd);
    if (!object || childId < 1 || childId > AskChildCount(hwnd))
        return false;
    IDispatch* child = nullptr;
    const HRESULT hr = object->get_accChild(ChildVariant(childId), &child);
    if (child)
        child->Release();
    return hr == S_FALSE;
}

} // namespace

// ---------------------------------------------------------------------------
// Interfaces
// ---------------------------------------------------------------------------
QAccessibleInterface* InterfaceOfWindow(HWND hwnd)
{
    QWidget* peer = PeerOf(hwnd);
    return peer ? QAccessible::queryAccessibleInterface(peer) : nullptr;
}

QAccessibleInterface* ChildOf(HWND hwnd, LONG childId)
{
    const ObjectRef object = ObjectOf(hwnd);
    if (!object)
        return nullptr;
    IDispatch* child = nullptr;
    const HRESULT hr = object->get_accChild(ChildVariant(childId), &child);
    if (hr == S_OK && child) {
        HWND childWindow = nullptr;
        if (auto* acc = dynamic_cast<IAccessible*>(child))
            WindowFromAccessibleObject(acc, &childWindow);
        child->Release();
        return childWindow ? InterfaceOfWindow(childWindow) : nullptr;
    }
    if (hr == S_FALSE && childId >= 1 && childId <= AskChildCount(hwnd))
        return ElementOf(hwnd, childId);
    return nullptr;
}

namespace {

// What a VARIANT of accHitTest or get_accFocus names, seen from hwnd; null
// for the window itself and for nothing.
QAccessibleInterface* NamedChild(HWND hwnd, VARIANT& v)
{
    QAccessibleInterface* iface = nullptr;
    if (v.vt == VT_I4 && v.lVal != CHILDID_SELF) {
        iface = ChildOf(hwnd, v.lVal);
    } else if (v.vt == VT_DISPATCH && v.pdispVal) {
        HWND childWindow = nullptr;
        if (auto* acc = dynamic_cast<IAccessible*>(v.pdispVal))
            WindowFromAccessibleObject(acc, &childWindow);
        iface = childWindow ? InterfaceOfWindow(childWindow) : nullptr;
    }
    VariantClear(&v);
    return iface;
}

QAccessibleInterface* HitTest(HWND hwnd, int x, int y)
{
    const ObjectRef object = ObjectOf(hwnd);
    VARIANT hit;
    VariantInit(&hit);
    if (!object || FAILED(object->accHitTest(x, y, &hit)))
        return nullptr;
    return NamedChild(hwnd, hit);
}

// The focus as the window tells it: itself (self), a child, or nothing.
QAccessibleInterface* FocusOf(HWND hwnd, QAccessibleInterface* self)
{
    const ObjectRef object = ObjectOf(hwnd);
    VARIANT focus;
    VariantInit(&focus);
    if (!object || object->get_accFocus(&focus) != S_OK)
        return nullptr;
    if (focus.vt == VT_I4 && focus.lVal == CHILDID_SELF)
        return self;
    QAccessibleInterface* child = NamedChild(hwnd, focus);
    // A child window tells where inside it the focus is.
    QAccessibleInterface* inner = child ? child->focusChild() : nullptr;
    return inner ? inner : child;
}

using Relations = QList<QPair<QAccessibleInterface*, QAccessible::Relation>>;

// The label that names a window, as AT-SPI's labelled-by relation tells it;
// none when the window's name does not come from it (its object names it).
Relations LabelRelation(HWND hwnd, const QString& name, QAccessible::Relation match)
{
    const HWND label = AccessibleLabelOf(hwnd);
    if (!label || !(match & QAccessible::Label) || name.isEmpty())
        return {};
    QAccessibleInterface* iface = InterfaceOfWindow(label);
    if (!iface || iface->text(QAccessible::Name) != name)
        return {};
    return {qMakePair(iface, QAccessible::Label)};
}

// A window whose peer shows its own surface: everything from its object.
class WindowAccessible final : public QAccessibleWidget, public ReportedState
{
public:
    WindowAccessible(QWidget* peer, HWND hwnd)
        : QAccessibleWidget(peer, QAccessible::Client)
        , m_hwnd(hwnd)
    {}

    bool isValid() const override { return QAccessibleWidget::isValid() && PeerOf(m_hwnd) == widget(); }

    QString text(QAccessible::Text t) const override { return AskText(m_hwnd, CHILDID_SELF, t); }
    QAccessible::Role role() const override { return AskRole(m_hwnd, CHILDID_SELF); }
    QAccessible::State state() const override
    {
        QAccessible::State s = AskState(m_hwnd, CHILDID_SELF);
        // What the platform's states have no word for, Qt's window knows.
        if (widget()->isWindow()) {
            s.active = widget()->isActiveWindow();
            s.modal = widget()->windowModality() != Qt::NonModal;
        }
        return s;
    }
    QRect rect() const override { return AskRect(m_hwnd, CHILDID_SELF); }
    Relations relations(QAccessible::Relation match) const override
    {
        return LabelRelation(m_hwnd, text(QAccessible::Name), match);
    }

    int childCount() const override { return static_cast<int>(AskChildCount(m_hwnd)); }
    QAccessibleInterface* child(int index) const override { return ChildOf(m_hwnd, index + 1); }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        const int count = childCount();
        for (int i = 0; i < count; ++i)
            if (ChildOf(m_hwnd, i + 1) == child)
                return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override { return HitTest(m_hwnd, x, y); }
    QAccessibleInterface* focusChild() const override { return FocusOf(m_hwnd, const_cast<WindowAccessible*>(this)); }

private:
    HWND m_hwnd;
};

// An element of a window: the window's object answers for its child ID.
class ElementAccessible final : public QAccessibleInterface, public ReportedState
{
public:
    ElementAccessible(HWND hwnd, LONG childId)
        : m_hwnd(hwnd)
        , m_childId(childId)
    {}

    HWND hwnd() const { return m_hwnd; }
    LONG childId() const { return m_childId; }

    bool isValid() const override { return IsElement(m_hwnd, m_childId); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        QAccessibleInterface* p = parent();
        return p ? p->window() : nullptr;
    }

    QAccessibleInterface* parent() const override { return InterfaceOfWindow(m_hwnd); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override { return AskText(m_hwnd, m_childId, t); }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return AskRect(m_hwnd, m_childId); }
    QAccessible::Role role() const override { return AskRole(m_hwnd, m_childId); }
    QAccessible::State state() const override { return AskState(m_hwnd, m_childId); }

private:
    HWND m_hwnd;
    LONG m_childId;
};

// A combo box window: Qt's own combo box description, except that its name
// is the window's (on Linux Qt names a combo box by its current item). The
// current item is its value, and its text, where screen readers read what a
// control shows.
class ComboAccessible final : public QAccessibleWidget, public QAccessibleTextInterface, public ReportedState
{
public:
    explicit ComboAccessible(QComboBox* combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox)
    {}

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The text: the current item, read-only, without a selection or caret.
    using QAccessibleWidget::text;
    QString text(int startOffset, int endOffset) const override
    {
        return combo()->currentText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(combo()->currentText().size()); }
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QString::fromStdString(AccessibleNameOf(Hwnd()));
        if (t == QAccessible::Value)
            return combo()->currentText();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = combo()->view()->isVisible();
        s.collapsed = !s.expanded;
        return s;
    }
    Relations relations(QAccessible::Relation match) const override
    {
        return LabelRelation(Hwnd(), text(QAccessible::Name), match);
    }

    // The list that drops down is the one child.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(combo()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && child->object() == combo()->view() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& actionName) override
    {
        if (actionName != showMenuAction() && actionName != pressAction())
            return;
        if (combo()->view()->isVisible())
            combo()->hidePopup();
        else
            combo()->showPopup();
    }

private:
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
    // Looked up on each use: Qt may ask before the window is bound to it.
    HWND Hwnd() const
    {
        const HWND h = WindowOfWidget(widget());
        return PeerOf(h) == widget() ? h : nullptr;
    }
};

// The elements of each window, by child ID, as Qt knows them.
std::map<HWND, std::map<LONG, QAccessible::Id>>& Elements()
{
    static auto* elements = new std::map<HWND, std::map<LONG, QAccessible::Id>>;
    return *elements;
}

QAccessibleInterface* ElementOf(HWND hwnd, LONG childId)
{
    QAccessible::Id& id = Elements()[hwnd][childId];
    if (id)
        if (QAccessibleInterface* known = QAccessible::accessibleInterface(id))
            return known;
    auto* element = new ElementAccessible(hwnd, childId);
    id = QAccessible::registerAccessibleInterface(element);
    return element;
}

bool IsOwnPeer(const QWidget* widget)
{
    const HWND h = WindowOfWidget(widget);
    const Window* w = Find(h);
    return w && w->peer == widget;
}

WindowPeer* AsWindowPeer(QWidget* widget)
{
    auto* peer = dynamic_cast<WindowPeer*>(widget);
    return peer && Find(peer->hwnd()) ? peer : nullptr;
}

QComboBox* AsComboPeer(QWidget* widget)
{
    auto* combo = qobject_cast<QComboBox*>(widget);
    return combo && IsOwnPeer(combo) ? combo : nullptr;
}

// Whether the bridge describes the widget (else Qt's own description does).
bool WeDescribe(QWidget* widget)
{
    return AsWindowPeer(widget) || AsComboPeer(widget);
}

QAccessibleInterface* Factory(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    QWidget* widget = static_cast<QWidget*>(object);
    if (WindowPeer* peer = AsWindowPeer(widget))
        return new WindowAccessible(peer, peer->hwnd());
    if (QComboBox* combo = AsComboPeer(widget))
        return new ComboAccessible(combo);
    return nullptr;
}

bool IsOurs(QAccessibleInterface* iface)
{
    return dynamic_cast<WindowAccessible*>(iface) || dynamic_cast<ComboAccessible*>(iface);
}

} // namespace

bool KeepsQtDescription(HWND hwnd)
{
    const Window* w = Find(hwnd);
    return w && w->peer && !w->ownPeer && !qobject_cast<QComboBox*>(w->peer.data());
}

void SyncNativeName(HWND hwnd)
{
    if (!KeepsQtDescription(hwnd))
        return;
    QWidget* peer = PeerOf(hwnd);
    const QString name = QString::fromStdString(AccessibleNameOf(hwnd));
    if (peer->accessibleName() != name)
        peer->setAccessibleName(name); // Qt tells of the change itself
}

void InstallAccessibility()
{
    QAccessible::installFactory(&Factory);
}

void AccessibleWindowCreated(HWND hwnd)
{
    QWidget* peer = PeerOf(hwnd);
    if (!peer)
        return;
    // Qt may have described the peer while it was being made, before it
    // was the window's; that description goes, and ours comes next time.
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(peer);
        iface && !IsOurs(iface) && WeDescribe(peer))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    SyncNativeName(hwnd);
}

void AccessibleObjectBound(HWND hwnd)
{
    SyncNativeName(hwnd);
}

void ForgetWindowAccessibility(HWND hwnd)
{
    auto& elements = Elements();
    auto it = elements.find(hwnd);
    if (it == elements.end())
        return;
    for (const auto& [childId, id] : it->second)
        if (QAccessible::accessibleInterface(id))
            QAccessible::deleteAccessibleInterface(id);
    elements.erase(it);
}

} // namespace quillane::wnd::detail
