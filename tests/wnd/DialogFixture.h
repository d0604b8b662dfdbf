// A small resource module of dialog templates for the dialog, menu and
// application tests, registered as the application's resource module while
// a test runs, and helpers that drive a modal dialog from inside its loop.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "afxwin.h"
#include "WndTestUtil.h"
#include "dlginternal.h"
#include "wndplatform.h"

namespace dlgtest {

using quillane::wnd::DialogItemResource;
using quillane::wnd::DialogResource;

constexpr UINT IDD_TEST = 200;        // combos in group boxes, a frame, OK and Cancel
constexpr UINT IDD_BAD_CONTROL = 201; // names a class nobody registered
constexpr UINT IDD_TABS = 202;        // buttons for tab order and groups
constexpr UINT IDD_FIELDS = 203;      // edit fields, list boxes and scroll bars with their labels
constexpr UINT IDD_CHILD = 204;       // a child dialog (WS_CHILD)
constexpr UINT IDD_NOFAIL = 205;      // IDD_BAD_CONTROL's controls, with DS_NOFAILCREATE
constexpr UINT IDD_MISSING = 299;     // not in the module
constexpr UINT IDS_TEST_TITLE = AFX_IDS_APP_TITLE;
constexpr UINT IDI_TEST = 128;

constexpr int IDC_COMBO1 = 1000;
constexpr int IDC_COMBO2 = 1001;
constexpr int IDC_FRAME = 1003;
constexpr int IDC_LABEL = 1004;
constexpr int IDC_ICON = 1005;

// The controls of IDD_FIELDS.
constexpr int IDC_NAME = 1100;     // single-line, "&Name:" before it
constexpr int IDC_PASSWORD = 1101; // ES_PASSWORD
constexpr int IDC_NOTES = 1102;    // multi-line, ES_WANTRETURN
constexpr int IDC_FRUIT = 1103;    // sorted list of one selection, "&Fruit:" before it
constexpr int IDC_MANY = 1104;     // list of many selected items (LBS_EXTENDEDSEL)
constexpr int IDC_HSCROLL = 1105;  // horizontal scroll bar, a tab stop
constexpr int IDC_VSCROLL = 1106;  // vertical scroll bar
constexpr int IDC_CODE = 1107;     // ES_NUMBER | ES_UPPERCASE, no tab stop

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

inline const DialogItemResource kTestItems[] = {
    {"BUTTON", "First:", 0, IDC_STATIC, 7, 7, 130, 34, kChild | BS_GROUPBOX, 0},
    {"COMBOBOX", "", 0, IDC_COMBO1, 16, 21, 113, 90, kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0},
    {"BUTTON", "Second:", 0, IDC_STATIC, 143, 7, 130, 34, kChild | BS_GROUPBOX, 0},
    {"COMBOBOX", "", 0, IDC_COMBO2, 152, 21, 113, 60, kChild | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP,
     0},
    {"STATIC", "", 0, IDC_FRAME, 7, 48, 200, 40, kChild | SS_BLACKFRAME | SS_NOTIFY,
     WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE},
    {"STATIC", "A &label", 0, IDC_LABEL, 212, 48, 60, 8, kChild | SS_LEFT | WS_GROUP, 0},
    {"STATIC", "", IDI_TEST, IDC_ICON, 212, 62, 20, 20, kChild | SS_ICON, 0},
    {"BUTTON", "OK", 0, IDOK, 165, 92, 50, 14, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0},
    {"BUTTON", "Cancel", 0, IDCANCEL, 223, 92, 50, 14, kChild | BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 0},
};

inline const DialogItemResource kBadItems[] = {
    {"BUTTON", "OK", 0, IDOK, 5, 5, 50, 14, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
    {"NOSUCHCLASS", "", 0, 1010, 5, 25, 50, 14, kChild, 0},
};

// Tab stops and groups: A (tab stop, group) B C (group of three, C disabled
// later by tests), D (tab stop, group), E hidden tab stop, F (tab stop).
inline const DialogItemResource kTabItems[] = {
    {"BUTTON", "A", 0, 2001, 5, 5, 40, 14, kChild | BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 0},
    {"BUTTON", "B", 0, 2002, 5, 20, 40, 14, kChild | BS_AUTORADIOBUTTON, 0},
    {"BUTTON", "C", 0, 2003, 5, 35, 40, 14, kChild | BS_AUTORADIOBUTTON, 0},
    {"BUTTON", "D", 0, 2004, 60, 5, 40, 14, kChild | BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 0},
    {"BUTTON", "E", 0, 2005, 60, 20, 40, 14, WS_CHILD | BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 0},
    {"BUTTON", "F", 0, 2006, 60, 35, 40, 14, kChild | BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 0},
};

inline const DialogItemResource kFieldItems[] = {
    {"STATIC", "&Name:", 0, IDC_STATIC, 7, 9, 40, 8, kChild | SS_LEFT, 0},
    {"EDIT", "", 0, IDC_NAME, 50, 7, 120, 14, kChild | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0},
    {"STATIC", "&Password:", 0, IDC_STATIC, 7, 27, 40, 8, kChild | SS_LEFT, 0},
    {"EDIT", "", 0, IDC_PASSWORD, 50, 25, 120, 14, kChild | ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0},
    {"STATIC", "N&otes:", 0, IDC_STATIC, 7, 45, 40, 8, kChild | SS_LEFT, 0},
    {"EDIT", "", 0, IDC_NOTES, 50, 43, 120, 36,
     kChild | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 0},
    {"STATIC", "&Fruit:", 0, IDC_STATIC, 7, 85, 40, 8, kChild | SS_LEFT, 0},
    {"LISTBOX", "", 0, IDC_FRUIT, 50, 83, 60, 40, kChild | LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
     0},
    {"LISTBOX", "", 0, IDC_MANY, 115, 83, 55, 40, kChild | LBS_NOTIFY | LBS_EXTENDEDSEL | WS_BORDER | WS_TABSTOP, 0},
    {"SCROLLBAR", "", 0, IDC_HSCROLL, 50, 128, 120, 10, kChild | SBS_HORZ | WS_TABSTOP, 0},
    {"SCROLLBAR", "", 0, IDC_VSCROLL, 175, 7, 10, 131, kChild | SBS_VERT, 0},
    {"EDIT", "", 0, IDC_CODE, 7, 128, 38, 12, kChild | ES_NUMBER | ES_UPPERCASE | WS_BORDER, 0},
    {"BUTTON", "OK", 0, IDOK, 190, 7, 50, 14, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0},
    {"BUTTON", "Cancel", 0, IDCANCEL, 190, 25, 50, 14, kChild | BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 0},
};

inline const DialogResource kDialogs[] = {
    {IDD_TEST, "Test dialog", kDialogStyle, WS_EX_DLGMODALFRAME, 0, 0, 280, 112, 8, "MS Sans Serif", 400, 0, 1, true,
     kTestItems, std::size(kTestItems)},
    {IDD_BAD_CONTROL, "Bad", kDialogStyle, WS_EX_DLGMODALFRAME, 0, 0, 100, 50, 8, "MS Sans Serif", 400, 0, 1, false,
     kBadItems, std::size(kBadItems)},
    {IDD_TABS, "Tabs", kDialogStyle | WS_VISIBLE, WS_EX_DLGMODALFRAME, 0, 0, 110, 60, 8, "MS Sans Serif", 400, 0, 1,
     false, kTabItems, std::size(kTabItems)},
    {IDD_FIELDS, "Fields", kDialogStyle, WS_EX_DLGMODALFRAME, 0, 0, 247, 145, 8, "MS Sans Serif", 400, 0, 1, false,
     kFieldItems, std::size(kFieldItems)},
    {IDD_CHILD, "Child", WS_CHILD | DS_SETFONT, 0, 0, 0, 100, 50, 8, "MS Sans Serif", 400, 0, 1, false, kBadItems, 1},
    {IDD_NOFAIL, "Lenient", kDialogStyle | DS_NOFAILCREATE, WS_EX_DLGMODALFRAME, 0, 0, 100, 50, 8, "MS Sans Serif", 400,
     0, 1, false, kBadItems, std::size(kBadItems)},
};

inline const quillane::wnd::StringResource kStrings[] = {
    {IDS_TEST_TITLE, "Dialog Tests"},
};

// Icon IDI_TEST: a 32 x 32 ICO file of one colour, made here byte by byte.
constexpr COLORREF kIconColor = RGB(0x20, 0x80, 0xC0);

inline const std::vector<std::uint8_t>& IconFile()
{
    static const std::vector<std::uint8_t> file = [] {
        std::vector<std::uint8_t> f;
        auto u16 = [&f](unsigned v) {
            f.push_back(static_cast<std::uint8_t>(v));
            f.push_back(static_cast<std::uint8_t>(v >> 8));
        };
        auto u32 = [&u16](unsigned v) {
            u16(v & 0xFFFF);
            u16(v >> 16);
        };
        const unsigned pixels = 32 * 32 * 4;
        const unsigned mask = 32 * 4;
        u16(0);
        u16(1);
        u16(1); // directory: one icon
        f.push_back(32);
        f.push_back(32);
        f.push_back(0);
        f.push_back(0);
        u16(1);
        u16(32);
        u32(40 + pixels + mask);
        u32(22); // its entry
        u32(40);
        u32(32);
        u32(64);
        u16(1);
        u16(32); // BITMAPINFOHEADER
        for (int i = 0; i < 6; ++i)
            u32(0);
        for (unsigned i = 0; i < 32 * 32; ++i) { // BGRA, opaque
            f.push_back(GetBValue(kIconColor));
            f.push_back(GetGValue(kIconColor));
            f.push_back(GetRValue(kIconColor));
            f.push_back(0xFF);
        }
        f.insert(f.end(), mask, 0); // AND mask: all shown
        return f;
    }();
    return file;
}

inline const quillane::wnd::ResourceModule& Module()
{
    static const quillane::wnd::DataResource icons[] = {{IDI_TEST, IconFile().data(), IconFile().size()}};
    static const quillane::wnd::ResourceModule module = {
        "dialog_tests", kDialogs, std::size(kDialogs), kStrings, std::size(kStrings), nullptr, 0, icons, 1,
    };
    return module;
}

// Makes the test module the application's resource module for one test.
class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = AfxGetResourceHandle();
        m_module = quillane::wnd::RegisterResourceModule(Module());
        AfxSetResourceHandle(m_module);
        wndtest::Log().clear();
    }

    void TearDown() override
    {
        quillane::wnd::PumpEvents();
        AfxSetResourceHandle(m_previous);
        quillane::wnd::UnregisterResourceModule(m_module);
        quillane::wnd::PumpEvents();
        quillane::wnd::DeleteTempObjects();
    }

    HINSTANCE m_module = nullptr;
    HINSTANCE m_previous = nullptr;
};

// Runs `action` once the event loop that runs next (a modal dialog's) is
// going: the way a test acts inside DoModal as the user would.
inline void WhenLoopRuns(std::function<void()> action)
{
    QTimer::singleShot(0, qApp, std::move(action));
}

// The Qt widget of a window.
inline QWidget* Peer(HWND hwnd)
{
    return quillane::wnd::detail::PeerOf(hwnd);
}

// A click of the left button at a client point of a window.
inline void Click(HWND hwnd, int x, int y, UINT down = WM_LBUTTONDOWN, UINT up = WM_LBUTTONUP)
{
    const POINT pt = wndtest::ScreenPoint(hwnd, x, y);
    quillane::wnd::InjectMouse(WM_MOUSEMOVE, pt);
    quillane::wnd::InjectMouse(down, pt);
    quillane::wnd::InjectMouse(up, pt);
}

// A click in the middle of a window.
inline void ClickCentre(HWND hwnd)
{
    RECT rc{};
    ::GetClientRect(hwnd, &rc);
    Click(hwnd, rc.right / 2, rc.bottom / 2);
}

// A key pressed and released.
inline void Key(UINT vk, UINT flags = 0)
{
    quillane::wnd::InjectKey(vk, true, flags);
    quillane::wnd::InjectKey(vk, false, flags);
}

// Shift+Tab as typed: Shift down, Tab, Shift up.
inline void ShiftTab()
{
    quillane::wnd::InjectKey(VK_SHIFT, true);
    Key(VK_TAB, MK_SHIFT);
    quillane::wnd::InjectKey(VK_SHIFT, false);
}

// A key with Alt held, typed at the focus widget (or the active window).
inline void AltKey(Qt::Key key)
{
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (target)
        QTest::keyClick(target, key, Qt::AltModifier);
    quillane::wnd::PumpEvents();
}

} // namespace dlgtest
