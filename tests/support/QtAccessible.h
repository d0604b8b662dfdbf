// What Qt's accessibility tells of a window, for the window and demo tests:
// the interface Qt has for a window's peer, names as one string, and a check
// of an object's children by role and name.
#pragma once

#include <gtest/gtest.h>

#include <QAccessible>

#include <string>
#include <vector>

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

// One child as a screen reader announces it.
struct AccessibleChild
{
    QAccessible::Role role;
    std::string name;
};

// Whether the object's children are these, in order (and each has the object
// as its parent and its index there).
inline ::testing::AssertionResult HasChildren(QAccessibleInterface* iface, const std::vector<AccessibleChild>& expected)
{
    if (!iface)
        return ::testing::AssertionFailure() << "no accessible object";
    if (iface->childCount() != static_cast<int>(expected.size()))
        return ::testing::AssertionFailure() << iface->childCount() << " children, expected " << expected.size();
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        const AccessibleChild& want = expected[static_cast<std::size_t>(i)];
        if (!child)
            return ::testing::AssertionFailure() << "child " << i << " is missing";
        if (child->role() != want.role || AccessibleName(child) != want.name)
            return ::testing::AssertionFailure()
                   << "child " << i << " is role " << child->role() << " named \"" << AccessibleName(child)
                   << "\", expected role " << want.role << " named \"" << want.name << "\"";
        if (child->parent() != iface || iface->indexOfChild(child) != i)
            return ::testing::AssertionFailure() << "child " << i << " does not know its place";
    }
    return ::testing::AssertionSuccess();
}

} // namespace quillane::test
