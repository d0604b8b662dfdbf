// What Qt's accessibility tells of a window, for the window and demo tests:
// the interface Qt has for a window's peer, and names as one string.
#pragma once

#include <QAccessible>

#include <string>

#include "wndinternal.h"

namespace quillane::test {

inline QAccessibleInterface* AccessibleOf(HWND hwnd)
{
    QWidget* peer = quillane::wnd::detail::PeerOf(hwnd);
    return peer ? QAccessible::queryAccessibleInterface(peer) : nullptr;
}

inline std::string AccessibleName(const QAccessibleInterface* iface)
{
    return iface ? iface->text(QAccessible::Name).toStdString() : "(none)";
}

} // namespace quillane::test
