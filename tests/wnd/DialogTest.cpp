// Dialogs from templates: layout in the base units of the named face, the
// controls made from the template, styles and the hints they give the window
// manager, the background, the look of focus, group boxes and dropped lists,
// modeless dialogs, and templates that cannot be used.

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontInfo>
#include <QStyle>
#include <QStyleFactory>
#include <QGuiApplication>
#include <QScreen>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>

#include <cstdlib>
#include <memory>
#include <string>

#include "DialogFixture.h"

using namespace dlgtest;
using quillane::wnd::PumpEvents;

namespace {

std::string ClassOf(HWND h)
{
    char name[64] = {};
    ::GetClassName(h, name, sizeof name);
    return name;
}

// A control's template rectangle in pixels, as the dialog converts it: its
// place and its size each on its own.
RECT Pixels(HWND hDlg, int x, int y, int cx, int cy)
{
    RECT r{x, y, cx, cy};
    ::MapDialogRect(hDlg, &r);
    return RECT{r.left, r.top, r.left + r.right, r.top + r.bottom};
}

RECT ChildRect(HWND hDlg, HWND hCtl)
{
    RECT r{};
    ::GetWindowRect(hCtl, &r);
    ::MapWindowPoints(nullptr, hDlg, reinterpret_cast<LPPOINT>(&r), 2);
    return r;
}

::testing::AssertionResult SameRect(const RECT& a, const RECT& b)
{
    if (::EqualRect(&a, &b))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.left << ", " << a.top << ", " << a.right << ", " << a.bottom
                                         << ") != (" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom
                                         << ")";
}

} // namespace

// The base units of a font as the dialog manager measures them: the rounded
// average width of the 52 letters, and the height.
SIZE MeasuredUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return SIZE{(letters / 26 + 1) / 2, metrics.height()};
}

TEST_F(DialogTest, ClientSizeAndControlsComeFromTheBaseUnitsOfTheNamedFace)
{
    CDialog dlg(IDD_TEST);
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    const HWND h = dlg.m_hWnd;

    // 8-point "MS Sans Serif" has base units of 6 x 13 pixels at 96 dpi; the
    // dialog is laid out in them, scaled with the screen's dpi.
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const int baseX = qRound(6 * screen->logicalDotsPerInchX() / 96);
    const int baseY = qRound(13 * screen->logicalDotsPerInchY() / 96);
    RECT units{0, 0, 4, 8};
    ASSERT_TRUE(::MapDialogRect(h, &units));
    EXPECT_EQ(units.right, baseX);
    EXPECT_EQ(units.bottom, baseY);
    CRect client;
    dlg.GetClientRect(&client);
    EXPECT_EQ(client.Width(), (280 * baseX + 2) / 4);
    EXPECT_EQ(client.Height(), (112 * baseY + 4) / 8);

    // The texts are drawn with an installed face that fits those units, and
    // the dialog's Qt controls show it.
    const QFont font = Peer(h)->font();
    const SIZE fits = MeasuredUnits(font);
    EXPECT_LE(fits.cx, baseX);
    EXPECT_LE(fits.cy, baseY);
    EXPECT_GE(fits.cy, baseY - 3) << "not needlessly small";
    EXPECT_EQ(Peer(::GetDlgItem(h, IDC_COMBO1))->font(), font);
    EXPECT_EQ(Peer(::GetDlgItem(h, IDOK))->font(), font);

    // Every control where its template puts it, except the closed combo
    // boxes (their natural height) and the icon (the icon's size).
    EXPECT_TRUE(SameRect(ChildRect(h, ::GetDlgItem(h, IDOK)), Pixels(h, 165, 92, 50, 14)));
    EXPECT_TRUE(SameRect(ChildRect(h, ::GetDlgItem(h, IDC_FRAME)), Pixels(h, 7, 48, 200, 40)));
    EXPECT_TRUE(SameRect(ChildRect(h, ::GetDlgItem(h, IDC_LABEL)), Pixels(h, 212, 48, 60, 8)));
    const RECT combo = ChildRect(h, ::GetDlgItem(h, IDC_COMBO1));
    const RECT comboTemplate = Pixels(h, 16, 21, 113, 90);
    EXPECT_EQ(combo.left, comboTemplate.left);
    EXPECT_EQ(combo.top, comboTemplate.top);
    EXPECT_EQ(combo.right, comboTemplate.right);
    EXPECT_EQ(combo.bottom - combo.top, Peer(::GetDlgItem(h, IDC_COMBO1))->sizeHint().height());
    const RECT icon = ChildRect(h, ::GetDlgItem(h, IDC_ICON));
    EXPECT_EQ(icon.right - icon.left, ::GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(icon.bottom - icon.top, ::GetSystemMetrics(SM_CYICON));
}

TEST_F(DialogTest, FacesWithUnknownUnitsAreMeasuredAndKnownOnesAreNot)
{
    struct Case
    {
        const char* face;
        WORD pointSize;
        bool known;
    };
    const Case cases[] = {
        {"MS Sans Serif", 8, true},   {"ms sans serif", 8, true}, // a face name is not case-sensitive
        {"MS Sans Serif", 10, false}, {"A Face Nobody Has", 8, false}, {"DejaVu Sans", 9, false},
    };
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    for (const Case& c : cases) {
        DialogResource t{};
        t.pointSize = c.pointSize;
        t.faceName = c.face;
        t.weight = 400;
        const quillane::wnd::detail::DialogFont df = quillane::wnd::detail::FontOfTemplate(t);
        const SIZE measured = MeasuredUnits(df.font);
        if (c.known) {
            EXPECT_EQ(df.baseX, qRound(6 * screen->logicalDotsPerInchX() / 96)) << c.face;
            EXPECT_EQ(df.baseY, qRound(13 * screen->logicalDotsPerInchY() / 96)) << c.face;
        } else {
            // Today's rule: the units of the font that draws, at its size.
            EXPECT_EQ(df.font.pointSize(), c.pointSize) << c.face;
            EXPECT_EQ(df.baseX, measured.cx) << c.face;
            EXPECT_EQ(df.baseY, measured.cy) << c.face;
        }
    }
}

TEST_F(DialogTest, ControlsHaveTheTemplatesClassesIdsTextsAndStyles)
{
    CDialog dlg(IDD_TEST);
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    const HWND h = dlg.m_hWnd;

    // In template order, which is also the order of the dialog's children.
    HWND c = ::GetWindow(h, GW_CHILD);
    for (const DialogItemResource& item : kTestItems) {
        ASSERT_NE(c, nullptr);
        SCOPED_TRACE(item.className + std::string(" ") + std::to_string(item.id));
        EXPECT_EQ(ClassOf(c), item.className);
        EXPECT_EQ(::GetDlgCtrlID(c), item.id);
        EXPECT_EQ(static_cast<DWORD>(::GetWindowLong(c, GWL_STYLE)) & item.style, item.style);
        EXPECT_EQ(static_cast<DWORD>(::GetWindowLong(c, GWL_EXSTYLE)), item.exStyle);
        if (!item.textId && std::string(item.className) != "COMBOBOX") {
            EXPECT_EQ(quillane::wnd::GetWindowTextUtf8(c), item.text);
        }
        c = ::GetWindow(c, GW_HWNDNEXT);
    }
    EXPECT_EQ(c, nullptr);

    // The standard controls are Qt's own.
    EXPECT_TRUE(Peer(::GetDlgItem(h, IDOK))->inherits("QPushButton"));
    EXPECT_TRUE(Peer(::GetDlgItem(h, IDC_COMBO1))->inherits("QComboBox"));
    EXPECT_TRUE(Peer(::GetWindow(h, GW_CHILD))->inherits("QGroupBox"));
}

TEST_F(DialogTest, DialogWindowHasTheTemplatesCaptionStylesAndAModalFrame)
{
    CDialog dlg(IDD_TEST);
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    EXPECT_EQ(quillane::wnd::GetWindowTextUtf8(dlg.m_hWnd), "Test dialog");
    EXPECT_EQ(dlg.GetStyle() & (WS_POPUP | WS_CAPTION | WS_SYSMENU), WS_POPUP | WS_CAPTION | WS_SYSMENU);
    // A DS_MODALFRAME dialog has WS_EX_DLGMODALFRAME.
    EXPECT_TRUE(dlg.GetExStyle() & WS_EX_DLGMODALFRAME);
    EXPECT_EQ(ClassOf(dlg.m_hWnd), "#32770");

    // A fixed size; no minimise or maximise box unless the template asks.
    QWidget* peer = Peer(dlg.m_hWnd);
    EXPECT_EQ(peer->windowTitle(), QString("Test dialog"));
    EXPECT_FALSE(peer->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(peer->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(peer->minimumSize(), peer->maximumSize());
    EXPECT_EQ(dlg.GetParent(), nullptr);
}

TEST_F(DialogTest, ModelessDialogShowsWhenItsTemplateSaysAndLivesUntilDestroyed)
{
    const int windows = quillane::wnd::GetWindowCount();
    {
        CDialog hidden;
        ASSERT_TRUE(hidden.Create(IDD_TEST)); // no WS_VISIBLE in the template
        EXPECT_FALSE(hidden.IsWindowVisible());

        CDialog shown;
        ASSERT_TRUE(shown.Create(IDD_TABS)); // WS_VISIBLE
        PumpEvents();
        EXPECT_TRUE(shown.IsWindowVisible());
        EXPECT_EQ(quillane::wnd::GetWindowCount(), windows + 1 + 9 + 1 + 6);

        // Ending a modeless dialog hides it; DestroyWindow ends it.
        shown.EndDialog(IDOK);
        EXPECT_FALSE(shown.IsWindowVisible());
        EXPECT_TRUE(::IsWindow(shown.m_hWnd));
        EXPECT_TRUE(shown.DestroyWindow());
        EXPECT_EQ(shown.m_hWnd, nullptr);
        EXPECT_FALSE(shown.Create(IDD_MISSING));
    }
    // The dialog object takes a window it still has with it.
    PumpEvents();
    EXPECT_EQ(quillane::wnd::GetWindowCount(), windows);
}

TEST_F(DialogTest, ADialogOpensCentredOnItsOwnerOrOnTheScreen)
{
    auto centre = [](const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
    CWnd owner;
    ASSERT_TRUE(wndtest::CreateTopLevel(owner, 100, 120, 600, 400));
    CDialog owned;
    ASSERT_TRUE(owned.Create(IDD_TABS, &owner));
    CRect rc;
    owned.GetWindowRect(&rc);
    CRect ownerRect;
    owner.GetWindowRect(&ownerRect);
    EXPECT_NEAR(centre(rc).x, centre(ownerRect).x, 1);
    EXPECT_NEAR(centre(rc).y, centre(ownerRect).y, 1);

    CDialog alone;
    ASSERT_TRUE(alone.Create(IDD_TABS));
    alone.GetWindowRect(&rc);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_NEAR(centre(rc).x, screen.center().x(), 1);
    EXPECT_NEAR(centre(rc).y, screen.center().y(), 1);
}

TEST_F(DialogTest, TemplatesThatCannotBeUsedGiveMinusOneAndLeaveNoWindow)
{
    const int windows = quillane::wnd::GetWindowCount();
    for (UINT id : {IDD_MISSING, IDD_BAD_CONTROL}) {
        SCOPED_TRACE(id);
        CDialog modal(id);
        EXPECT_EQ(modal.DoModal(), -1);
        EXPECT_EQ(modal.m_hWnd, nullptr);
        CDialog modeless;
        EXPECT_FALSE(modeless.Create(id));
        EXPECT_EQ(modeless.m_hWnd, nullptr);
        EXPECT_EQ(quillane::wnd::GetWindowCount(), windows);
    }
    // A template name that is no resource number.
    CDialog named("About");
    EXPECT_EQ(named.DoModal(), -1);
}

TEST_F(DialogTest, BackgroundIsTheButtonFaceDrawnByTheRasterPlatform)
{
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    dlg.ShowWindow(SW_SHOW);
    dlg.UpdateWindow();
    const HBITMAP surface = quillane::wnd::GetWindowSurface(dlg.m_hWnd);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    CRect client;
    dlg.GetClientRect(&client);
    for (const POINT& p : {POINT{1, 1}, POINT{client.right - 2, client.bottom - 2}, POINT{client.right / 2, 2}})
        EXPECT_EQ(wndtest::BitmapPixel(surface, p.x, p.y), face) << p.x << ", " << p.y;
}

// What the user sees: the dialog grabbed as Qt shows it. Set
// QUILLANE_SNAPSHOT_DIR to keep the picture.
TEST_F(DialogTest, LooksLikeATidyDialog)
{
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    CComboBox combo;
    combo.Attach(::GetDlgItem(dlg.m_hWnd, IDC_COMBO1));
    combo.AddString("Hurricane Aftermath");
    combo.SetCurSel(0);
    combo.Detach();
    dlg.ShowWindow(SW_SHOW);
    PumpEvents();
    const QImage image = Peer(dlg.m_hWnd)->grab().toImage();
    if (const char* dir = std::getenv("QUILLANE_SNAPSHOT_DIR"))
        image.save(QString::fromUtf8(dir) + "/dialog.png");

    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(wndtest::ImagePixel(image, 2, 2), face);
    // The frame control's black frame, inside its sunken edge.
    const RECT frame = ChildRect(dlg.m_hWnd, ::GetDlgItem(dlg.m_hWnd, IDC_FRAME));
    const int inset = quillane::wnd::GetFrameInset(::GetDlgItem(dlg.m_hWnd, IDC_FRAME));
    EXPECT_EQ(wndtest::ImagePixel(image, frame.left + inset, frame.top + inset + 5), ::GetSysColor(COLOR_WINDOWFRAME));
    // The icon.
    const RECT icon = ChildRect(dlg.m_hWnd, ::GetDlgItem(dlg.m_hWnd, IDC_ICON));
    EXPECT_EQ(wndtest::ImagePixel(image, icon.left + 16, icon.top + 16), kIconColor);
    // The group box draws a frame line somewhere between its top and the combo.
    const RECT box = ChildRect(dlg.m_hWnd, ::GetWindow(dlg.m_hWnd, GW_CHILD));
    const RECT comboRect = ChildRect(dlg.m_hWnd, ::GetDlgItem(dlg.m_hWnd, IDC_COMBO1));
    bool line = false;
    for (int y = box.top; y < comboRect.top; ++y)
        if (wndtest::ImagePixel(image, (comboRect.left + comboRect.right) / 2, y) != face)
            line = true;
    EXPECT_TRUE(line);
}

TEST_F(DialogTest, ButtonsAnswerTheirMessages)
{
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TABS));
    PumpEvents();
    const HWND h = dlg.m_hWnd;
    CButton a;
    CButton b;
    CButton check;
    CButton push;
    ASSERT_TRUE(a.SubclassDlgItem(2001, &dlg));
    ASSERT_TRUE(b.SubclassDlgItem(2002, &dlg));
    ASSERT_TRUE(check.SubclassDlgItem(2006, &dlg));
    ASSERT_TRUE(push.SubclassDlgItem(2004, &dlg));

    // Check states, set by the program.
    check.SetCheck(BST_CHECKED);
    EXPECT_EQ(check.GetCheck(), BST_CHECKED);
    EXPECT_EQ(::IsDlgButtonChecked(h, 2006), BST_CHECKED);
    ::CheckDlgButton(h, 2006, BST_UNCHECKED);
    EXPECT_EQ(check.GetCheck(), BST_UNCHECKED);
    ::CheckRadioButton(h, 2001, 2003, 2003);
    EXPECT_EQ(::IsDlgButtonChecked(h, 2003), BST_CHECKED);
    EXPECT_EQ(a.GetCheck(), BST_UNCHECKED);

    // A click on an automatic radio button checks it and clears its group.
    b.SendMessage(BM_CLICK);
    EXPECT_EQ(b.GetCheck(), BST_CHECKED);
    EXPECT_EQ(::IsDlgButtonChecked(h, 2003), BST_UNCHECKED);
    a.SendMessage(BM_CLICK);
    EXPECT_EQ(a.GetCheck(), BST_CHECKED);
    EXPECT_EQ(b.GetCheck(), BST_UNCHECKED);

    // The pushed state, and the style that makes a push button the default.
    push.SetState(TRUE);
    EXPECT_TRUE(push.GetState() & BST_PUSHED);
    push.SetState(FALSE);
    EXPECT_FALSE(push.GetState() & BST_PUSHED);
    EXPECT_EQ(push.GetButtonStyle() & BS_TYPEMASK, BS_PUSHBUTTON);
    push.SetButtonStyle(BS_DEFPUSHBUTTON);
    EXPECT_EQ(push.GetButtonStyle() & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_TRUE(Peer(push.m_hWnd)->property("default").toBool());
    EXPECT_EQ(push.SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON, DLGC_DEFPUSHBUTTON);

    // The text follows WM_SETTEXT.
    push.SetWindowText("&Renamed");
    EXPECT_EQ(Peer(push.m_hWnd)->property("text").toString(), QString("&Renamed"));
}

// Desktop dialogs mark the control with the focus, however it got there, in
// every style Qt offers.
TEST_F(DialogTest, TheFocusedControlShowsItInEveryStyle)
{
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    dlg.ShowWindow(SW_SHOW);
    PumpEvents();
    Peer(dlg.m_hWnd)->activateWindow();
    PumpEvents();
    const HWND controls[] = {::GetDlgItem(dlg.m_hWnd, IDC_COMBO1), ::GetDlgItem(dlg.m_hWnd, IDOK)};
    const HWND elsewhere = ::GetDlgItem(dlg.m_hWnd, IDCANCEL);
    for (const QString& key : QStyleFactory::keys()) {
        std::unique_ptr<QStyle> style(QStyleFactory::create(key));
        ASSERT_TRUE(style);
        for (HWND h : controls) {
            SCOPED_TRACE(key.toStdString() + ", control " + std::to_string(::GetDlgCtrlID(h)));
            Peer(h)->setStyle(style.get());
            ::SetFocus(elsewhere);
            PumpEvents();
            const QImage without = Peer(h)->grab().toImage();
            ::SetFocus(h);
            PumpEvents();
            ASSERT_EQ(::GetFocus(), h);
            EXPECT_NE(Peer(h)->grab().toImage(), without);
            Peer(h)->setStyle(nullptr);
        }
    }
}

TEST_F(DialogTest, TheStylesReachTheWindowManagerAsHints)
{
    // A dialog frame without boxes: no minimise or maximise button and a
    // size the user cannot change.
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    const QWidget* peer = Peer(dlg.m_hWnd);
    EXPECT_FALSE(peer->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(peer->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(peer->minimumSize(), peer->size());
    EXPECT_EQ(peer->maximumSize(), peer->size());

    // A window with both boxes and a sizing border asks for them.
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "boxes",
                             WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                             CRect(10, 10, 210, 110), nullptr, 0));
    const QWidget* boxes = Peer(wnd.m_hWnd);
    EXPECT_TRUE(boxes->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(boxes->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_NE(boxes->minimumSize(), boxes->maximumSize());
    wnd.DestroyWindow();
}

TEST_F(DialogTest, AGroupBoxDrawsItsCaptionOnTheFramesTopLine)
{
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    dlg.ShowWindow(SW_SHOW);
    PumpEvents();
    const QImage image = Peer(dlg.m_hWnd)->grab().toImage();
    const RECT box = ChildRect(dlg.m_hWnd, ::GetWindow(dlg.m_hWnd, GW_CHILD));
    const QFontMetrics metrics(Peer(dlg.m_hWnd)->font());
    const int line = box.top + metrics.height() / 2;
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    // The top line runs left of the caption and right of it, not through it.
    EXPECT_EQ(wndtest::ImagePixel(image, box.left + 1, line), shadow);
    EXPECT_EQ(wndtest::ImagePixel(image, box.right - 3, line), shadow);
    const int captionMiddle = box.left + metrics.averageCharWidth() + 2 + metrics.horizontalAdvance("First") / 2;
    EXPECT_NE(wndtest::ImagePixel(image, captionMiddle, line), shadow);
    // Nothing of the frame above its top line.
    for (int y = box.top; y < line; ++y)
        EXPECT_EQ(wndtest::ImagePixel(image, box.left + 1, y), ::GetSysColor(COLOR_BTNFACE)) << y;
}

TEST_F(DialogTest, ADroppedListOpensBelowItsBox)
{
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    dlg.ShowWindow(SW_SHOW);
    PumpEvents();
    const HWND combo = ::GetDlgItem(dlg.m_hWnd, IDC_COMBO1);
    for (const char* item : {"One", "Two", "Three"})
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    ::SendMessage(combo, CB_SETCURSEL, 1, 0);
    ::SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    PumpEvents();
    ASSERT_TRUE(::SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    const QWidget* list = static_cast<QComboBox*>(Peer(combo))->view()->window();
    RECT rc{};
    ::GetWindowRect(combo, &rc);
    EXPECT_EQ(list->geometry().top(), rc.bottom);
    EXPECT_EQ(list->geometry().left(), rc.left);

    // Esc closes the list and nothing else.
    Key(VK_ESCAPE);
    EXPECT_FALSE(::SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_TRUE(dlg.IsWindowVisible()) << "Esc went on to the dialog";
}
