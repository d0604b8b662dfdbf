// What the two halves of the bridge to Qt's accessibility share: how Qt
// sees our windows and their elements (accbridge.cpp), and what is told to
// Qt and to the accessibility bus when they change (accevents.cpp). Only
// platform/wnd includes it.
#pragma once

#include <QAccessible>

#include "wndinternal.h"

namespace quillane::wnd::detail {

// The interface Qt has for a window's peer; null without one.
QAccessibleInterface* InterfaceOfWindow(HWND hwnd);
// The child childId of a window: the peer of a child window, or an element.
QAccessibleInterface* ChildOf(HWND hwnd, LONG childId);
// Whether Qt's own description of the peer stands, with the platform's name.
bool KeepsQtDescription(HWND hwnd);
// Gives such a peer the name the platform derives for its window.
void SyncNativeName(HWND hwnd);

// What one of our interfaces last told of its state, so that a state
// change names the states that changed. Nothing has been told at first.
class ReportedState
{
public:
    // The states that differ between now and what was told last; now is
    // what has been told from here on.
    QAccessible::State Changes(const QAccessible::State& now);

private:
    quint64 m_reported = 0;
};

} // namespace quillane::wnd::detail
