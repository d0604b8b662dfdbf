// wndplatform.h - services of the window platform that have no Win32
// counterpart: access for tests and tools (surfaces, event pumping, input
// injection, counts) and the pieces the dialog layer builds on.
//
// Plain C++: no Qt type appears here. The Qt side of these services (the
// peer widgets of windows, class peer factories) is in wndinternal.h, which
// only platform/wnd includes.
#pragma once

#include <string>

#include "afxwin.h"

namespace quillane::wnd {

// ---------------------------------------------------------------------------
// Tests and tools
// ---------------------------------------------------------------------------
// Processes every pending event without waiting: posted messages, timers
// that are due, paints, and windows whose peers wait to be deleted.
void PumpEvents();

// The client surface of a window: a 32-bit colour bitmap of the client size,
// owned by the window (never delete or select it). What the window shows in
// its client area is exactly this bitmap. NULL for an invalid window.
HBITMAP GetWindowSurface(HWND hWnd);

// The window that would get a mouse message at a screen point (as the input
// layer chooses it: hidden, disabled and HTTRANSPARENT windows passed over).
HWND WindowAtScreenPoint(POINT ptScreen);

// Live windows, for tests.
int GetWindowCount();

// Frees the temporary CWnd objects of CWnd::FromHandle and the temporary GDI
// wrappers. The platform does this by itself when the outermost event loop
// goes idle.
void DeleteTempObjects();

// Real input through Qt's event delivery, as the desktop would send it: the
// event goes to the Qt window under the point (or, for a move or release
// while a button is held, to the one that got the press), and the input
// layer turns it into window messages. message is WM_MOUSEMOVE or a button
// message (WM_LBUTTONDOWN ... WM_MBUTTONDBLCLK; a DBLCLK message is the
// second press of a double click); keyFlags adds MK_SHIFT / MK_CONTROL.
// Events are processed before the call returns. False when no Qt window
// could take the event.
bool InjectMouse(UINT message, POINT ptScreen, UINT keyFlags = 0);
// A key press (WM_KEYDOWN and, for a key with a character, WM_CHAR) or
// release for the focus window; vk is a VK_* code or an upper-case letter or
// digit. False when no window of ours has the focus or is active.
bool InjectKey(UINT vk, bool down, UINT keyFlags = 0);

// ---------------------------------------------------------------------------
// For the dialog layer
// ---------------------------------------------------------------------------
// The queued-message path: offers the message to the PreTranslateMessage
// walk (the target's object, then each parent's up to the top-level
// window); TRUE when an object consumed it. A modal loop that takes
// messages itself calls this and then DispatchMessage.
BOOL WalkPreTranslate(MSG* pMsg);

// Text of a window as UTF-8 (no length limit).
std::string GetWindowTextUtf8(HWND hWnd);

// The size of the frame that the platform draws around a child window's
// client area for its styles (0 for top-level windows).
int GetFrameInset(HWND hWnd);

// Writes one line on standard error, as Qt's own warnings do (through Qt's
// message handler): "Where: what failed; what to do". For failures that
// would otherwise be silent: it changes no result.
void Warn(const std::string& line);

} // namespace quillane::wnd
