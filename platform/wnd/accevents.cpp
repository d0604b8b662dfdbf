// What the bridge to Qt's accessibility tells when something changes:
// NotifyWinEvent's events become Qt's accessibility events, which Qt passes
// on to AT-SPI, and a window's new text its new name and that of the control
// it labels. The focused element of a window that takes the focus is told
// after Qt's own word on the window (AccessibleFocusArrival). Qt passes a
// location change on to no AT-SPI listener, so the bridge tells the bus
// itself: a BoundsChanged event with the new extents, from the object's
// path, on Qt's own connection to the accessibility bus (Qt names it
// "a11y"), as Qt sends its own events.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QTimer>

#include <algorithm>
#include <cstring>

#include "accinternal.h"

namespace quillane::wnd::detail {

namespace {

AccessibleEventTap g_tap = nullptr;
HWND g_focusArriving = nullptr; // the window whose peer takes Qt's focus now

// ---------------------------------------------------------------------------
// States as events report them
// ---------------------------------------------------------------------------
quint64 BitsOf(const QAccessible::State& s)
{
    static_assert(sizeof(QAccessible::State) == sizeof(quint64));
    quint64 bits = 0;
    std::memcpy(&bits, &s, sizeof bits);
    return bits;
}

QAccessible::State StateOfRawBits(quint64 bits)
{
    QAccessible::State s;
    std::memcpy(static_cast<void*>(&s), &bits, sizeof bits); // State is 64 one-bit fields
    return s;
}

} // namespace

QAccessible::State ReportedState::Changes(const QAccessible::State& now)
{
    const quint64 bits = BitsOf(now);
    const quint64 changed = bits ^ m_reported;
    m_reported = bits;
    return StateOfRawBits(changed);
}

namespace {

// ---------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------
bool AnyoneListens()
{
    return g_tap || QAccessible::isActive();
}

void Deliver(QAccessibleEvent& event)
{
    if (g_tap)
        g_tap(&event);
    if (QAccessible::isActive())
        QAccessible::updateAccessibility(&event);
}

void DeliverEvent(QAccessibleInterface* iface, QAccessible::Event type)
{
    QAccessibleEvent event(iface, type);
    Deliver(event);
}

void DeliverStateChange(QAccessibleInterface* iface)
{
    const QAccessible::State now = iface->state();
    auto* reported = dynamic_cast<ReportedState*>(iface);
    const QAccessible::State changed = reported ? reported->Changes(now) : now;
    QAccessibleStateChangeEvent event(iface, changed);
    Deliver(event);
}

// The AT-SPI structures of a BoundsChanged event: the extents, and the
// application's root object that every event names last.
struct BusRect
{
    int x = 0, y = 0, width = 0, height = 0;
};
struct BusObject
{
    QString service;
    QDBusObjectPath path;
};

QDBusArgument& operator<<(QDBusArgument& arg, const BusRect& r)
{
    arg.beginStructure();
    arg << r.x << r.y << r.width << r.height;
    arg.endStructure();
    return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, BusRect& r)
{
    arg.beginStructure();
    arg >> r.x >> r.y >> r.width >> r.height;
    arg.endStructure();
    return arg;
}
QDBusArgument& operator<<(QDBusArgument& arg, const BusObject& o)
{
    arg.beginStructure();
    arg << o.service << o.path;
    arg.endStructure();
    return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, BusObject& o)
{
    arg.beginStructure();
    arg >> o.service >> o.path;
    arg.endStructure();
    return arg;
}

} // namespace

} // namespace quillane::wnd::detail

Q_DECLARE_METATYPE(quillane::wnd::detail::BusRect)
Q_DECLARE_METATYPE(quillane::wnd::detail::BusObject)

namespace quillane::wnd::detail {

namespace {

// Tells the accessibility bus where the object now is, as AT-SPI's
// BoundsChanged event does, when Qt is connected to the bus.
void TellBusBoundsChanged(QAccessibleInterface* iface)
{
    if (!QAccessible::isActive())
        return;
    const QDBusConnection bus(QStringLiteral("a11y"));
    if (!bus.isConnected())
        return;
    static const bool registered = [] {
        qDBusRegisterMetaType<BusRect>();
        qDBusRegisterMetaType<BusObject>();
        return true;
    }();
    (void)registered;
    const QString path = QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(iface));
    const QRect r = iface->rect();
    QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"),
                                                     QStringLiteral("BoundsChanged"));
    const BusRect extents{r.x(), r.y(), r.width(), r.height()};
    const BusObject root{bus.baseService(), QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
    signal << QString() << 0 << 0 << QVariant::fromValue(QDBusVariant(QVariant::fromValue(extents)))
           << QVariant::fromValue(root);
    bus.send(signal);
}

// A window's name changed: Qt hears it.
void NameChanged(HWND hwnd)
{
    if (KeepsQtDescription(hwnd)) {
        SyncNativeName(hwnd);
    } else if (AnyoneListens()) {
        if (QAccessibleInterface* iface = InterfaceOfWindow(hwnd))
            DeliverEvent(iface, QAccessible::NameChanged);
    }
}

} // namespace

AccessibleFocusArrival::AccessibleFocusArrival(HWND hwnd)
{
    g_focusArriving = hwnd;
    if (!AnyoneListens())
        return;
    // Runs once Qt has told of the peer's focus.
    QTimer::singleShot(0, QCoreApplication::instance(), [hwnd] {
        if (!Find(hwnd) || ::GetFocus() != hwnd || !AnyoneListens())
            return;
        QAccessibleInterface* window = InterfaceOfWindow(hwnd);
        QAccessibleInterface* focus = window ? window->focusChild() : nullptr;
        if (focus && focus != window && focus->parent() == window)
            DeliverEvent(focus, QAccessible::Focus);
    });
}

AccessibleFocusArrival::~AccessibleFocusArrival()
{
    g_focusArriving = nullptr;
}

void SetAccessibleEventTap(AccessibleEventTap tap)
{
    g_tap = tap;
}

void AccessibleTextChanged(HWND hwnd)
{
    const Window* w = Find(hwnd);
    if (!w)
        return;
    NameChanged(hwnd);
    // The control this window labels: the next one shown after it.
    const Window* parent = IsChildWindow(w) ? Find(w->parent) : nullptr;
    if (!parent)
        return;
    const auto& siblings = parent->children;
    for (auto at = std::find(siblings.begin(), siblings.end(), hwnd); at != siblings.end();) {
        if (++at == siblings.end())
            break;
        const Window* next = Find(*at);
        if (next && (next->style & WS_VISIBLE)) {
            NameChanged(*at);
            break;
        }
    }
}

void TellAccessibility(DWORD event, HWND hwnd, LONG idChild)
{
    if (!AnyoneListens())
        return;
    if (event == EVENT_OBJECT_FOCUS && idChild != CHILDID_SELF && hwnd == g_focusArriving)
        return; // told after Qt's word on the window's focus
    QAccessibleInterface* iface = idChild == CHILDID_SELF ? InterfaceOfWindow(hwnd) : ChildOf(hwnd, idChild);
    if (!iface)
        return;
    switch (event) {
    case EVENT_OBJECT_LOCATIONCHANGE:
        DeliverEvent(iface, QAccessible::LocationChanged);
        TellBusBoundsChanged(iface);
        return;
    case EVENT_OBJECT_NAMECHANGE:
        if (idChild == CHILDID_SELF)
            NameChanged(hwnd);
        else
            DeliverEvent(iface, QAccessible::NameChanged);
        return;
    case EVENT_OBJECT_STATECHANGE:
        DeliverStateChange(iface);
        return;
    default:
        break;
    }
    // The events that Qt has one of its own for (a value change has none
    // without a value interface).
    struct EventPair
    {
        DWORD event;
        QAccessible::Event qt;
    };
    static constexpr EventPair kEvents[] = {
        {EVENT_OBJECT_FOCUS, QAccessible::Focus},
        {EVENT_OBJECT_DESCRIPTIONCHANGE, QAccessible::DescriptionChanged},
        {EVENT_OBJECT_SELECTION, QAccessible::Selection},
        {EVENT_OBJECT_SELECTIONADD, QAccessible::SelectionAdd},
        {EVENT_OBJECT_SELECTIONREMOVE, QAccessible::SelectionRemove},
        {EVENT_OBJECT_SELECTIONWITHIN, QAccessible::SelectionWithin},
        {EVENT_OBJECT_CREATE, QAccessible::ObjectCreated},
        {EVENT_OBJECT_DESTROY, QAccessible::ObjectDestroyed},
        {EVENT_OBJECT_SHOW, QAccessible::ObjectShow},
        {EVENT_OBJECT_HIDE, QAccessible::ObjectHide},
        {EVENT_OBJECT_REORDER, QAccessible::ObjectReorder},
    };
    for (const EventPair& pair : kEvents)
        if (pair.event == event)
            DeliverEvent(iface, pair.qt);
}

} // namespace quillane::wnd::detail
