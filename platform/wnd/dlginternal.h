// dlginternal.h - the inside of the dialog layer: how the dialog manager,
// the standard controls, menus and the application loop reach each other.
// Only files in platform/wnd include this header.
#pragma once

#include <QFont>
#include <QStyleOption>
#include <QString>

#include <functional>

#include "wndinternal.h"

class QEventLoop;

namespace quillane::wnd::detail {

// The dialog window class.
inline constexpr LPCTSTR kDialogClass = "#32770";

// The standard controls with their Qt peers: "BUTTON" and "COMBOBOX"
// (dlgcontrols.cpp), "EDIT" (editcontrol.cpp), "LISTBOX" (listbox.cpp) and
// "SCROLLBAR" (scrollbar.cpp).
void RegisterControlClasses();
// Registers one of them: its procedure, and the factory of its Qt peers.
void RegisterControlClass(LPCTSTR name, WNDPROC proc, PeerFactory factory);
void RegisterEditClass();
void RegisterListBoxClass();
void RegisterScrollBarClass();

// What the standard controls share.
// Draws the dotted mark of the keyboard focus around rect: the controls
// whose Qt styles show no focus of their own (a default button, a scroll
// bar's box) draw it, as the system's controls do.
void PaintFocusMark(QWidget* widget, const QStyleOption& option, const QRect& rect);
// The text a message gives; empty for none or a resource number.
QString FromUtf8(LPCTSTR text);
// Sends a control notification (WM_COMMAND with the control's ID and the
// code) to the control's parent.
void Notify(HWND hwnd, UINT code);
// Copies UTF-8 text into a buffer the caller made large enough (as the list
// messages require: their ..._GETTEXTLEN + 1 bytes); returns its length.
LRESULT CopyOut(const QString& text, LPARAM lParam);
// The text of item `index` of a list, read with its length message (the
// ..._GETTEXTLEN) and its text message; empty when there is no such item.
void ItemText(HWND hwnd, UINT lengthMessage, UINT textMessage, int index, CString& text);
// The texts of a list's items, for the searches below.
using ItemTexts = std::function<QString(int index)>;
// Where a text goes in a list sorted without regard to case: after every
// item that sorts before it or the same.
int SortedPosition(int count, const ItemTexts& itemText, const QString& text);
// The first item from the one after `start` round to `start` whose text is
// (or, for a prefix search, begins with) the text at lParam, without regard
// to case; -1 (CB_ERR, LB_ERR) when there is none.
LRESULT FindItem(int count, const ItemTexts& itemText, WPARAM start, LPARAM lParam, bool exact);

// ---------------------------------------------------------------------------
// Dialog manager
// ---------------------------------------------------------------------------
// The font of a dialog template and its base units in pixels: for a face
// whose units are known, those units at the screen's dpi and an installed
// font that fits them; for any other face, the face itself or a sans-serif
// standing in, and the average width of its 52 letters A-Z, a-z, and its
// height.
struct DialogFont
{
    QFont font;
    int baseX = 0;
    int baseY = 0;
};
DialogFont FontOfTemplate(const DialogResource& t);

// Makes the dialog window of a template with its controls, for pObject when
// given (which then gets the window's messages from its creation on), and
// sends WM_INITDIALOG; the focus goes to the first tab stop when the answer
// is nonzero. A modeless dialog whose template has WS_VISIBLE is shown; a
// modal one is left hidden for RunModalDialog. Null when the window or one
// of its controls cannot be made (without DS_NOFAILCREATE).
HWND CreateDialogFromTemplate(const DialogResource& t, HINSTANCE hInstance, HWND hWndOwner, CWnd* pObject, bool modal,
                              LPARAM initParam);

// How the failure messages name a dialog: 'dialog 102 ("Caption")' for
// one made from a template, else 'window "Caption"'.
std::string DescribeDialog(HWND hDlg);
std::string DescribeTemplate(const DialogResource& t);

// Disables a modal dialog's owner (WS_DISABLED, WM_ENABLE) the way the
// system does: the owner takes no input but keeps its look, where disabling
// its Qt window would grey every control in it. The modal dialog's window
// modality keeps Qt's input from the owner. EnableWindow gives it back.
void DisableOwner(HWND hWndOwner);

// Shows the dialog and runs an event loop until EndDialog (or until the
// dialog is destroyed or the application quits: -1); returns the end code.
INT_PTR RunModalDialog(HWND hDlg);

// ---------------------------------------------------------------------------
// Menus
// ---------------------------------------------------------------------------
// Pops up the window's system menu at ptScreen and carries out the choice as
// WM_SYSCOMMAND (lParam: the point when the mouse opened the menu, else 0).
void ShowSystemMenu(HWND hWnd, POINT ptScreen, bool fromMouse);
// Destroys the system menu of a window that is going away.
void ForgetSystemMenu(HWND hWnd);

// ---------------------------------------------------------------------------
// Event loops
// ---------------------------------------------------------------------------
// The loops that PostQuitMessage ends: the application's and the modal ones.
void PushLoop(QEventLoop* loop);
void PopLoop(QEventLoop* loop);
// Whether PostQuitMessage was called (and with which code) since the flag
// was last taken.
bool QuitPending(int* exitCode);
void TakeQuit();

} // namespace quillane::wnd::detail
