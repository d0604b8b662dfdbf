// The application: InitInstance runs the main dialog modally, whichever way
// it closes the program ends the same way; the About box closes in every
// way and leaves the main dialog as it was.
#include "DemoTestUtil.h"

#include "QuillaneDemo.h"

#include <QApplication>
#include <QTimer>

namespace demotest {
namespace {

using quillane::wnd::InjectKey;
using quillane::wnd::InjectMouse;
using quillane::wnd::PumpEvents;

// The ways a user closes a dialog: its OK button, Enter, Esc, the close box.
enum class CloseWay
{
    OkButton,
    Enter,
    Escape,
    CloseBox
};

// Gives SCOPED_TRACE a readable label, so a failure inside a loop over the ways tells which one
// was being tried.
const char* Name(CloseWay way)
{
    switch (way) {
    case CloseWay::OkButton:
        return "OK button";
    case CloseWay::Enter:
        return "Enter";
    case CloseWay::Escape:
        return "Esc";
    default:
        return "close box";
    }
}

// Closes hDlg by input as a user would give it, not by a direct EndDialog. Enter and Esc are
// injected without naming a window, so they reach hDlg only while it is the dialog taking keyboard
// input.
void Close(HWND hDlg, CloseWay way)
{
    switch (way) {
    case CloseWay::OkButton: {
        RECT rc{};
        ::GetWindowRect(::GetDlgItem(hDlg, IDOK), &rc);
        // The rectangle is in screen coordinates, which is what InjectMouse takes. Edges at 100
        // and 175 give x = 137, inside the button, so press and release both land on it.
        const POINT centre = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        InjectMouse(WM_MOUSEMOVE, centre);
        InjectMouse(WM_LBUTTONDOWN, centre);
        InjectMouse(WM_LBUTTONUP, centre);
        break;
    }
    case CloseWay::Enter:
        InjectKey(VK_RETURN, true);
        InjectKey(VK_RETURN, false);
        break;
    case CloseWay::Escape:
        InjectKey(VK_ESCAPE, true);
        InjectKey(VK_ESCAPE, false);
        break;
    case CloseWay::CloseBox:
        // The close box belongs to the Qt peer, so the peer is looked up by its window handle.
        // Other top-level widgets are left open.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (WindowOfPeer(w) == hDlg)
                w->close();
        break;
    }
}

const CloseWay kCloseWays[] = {CloseWay::OkButton, CloseWay::Enter, CloseWay::Escape, CloseWay::CloseBox};

TEST(DemoApp, InitInstanceRunsTheDialogAndEndsWhicheverWayItCloses)
{
    for (const CloseWay way : kCloseWays) {
        SCOPED_TRACE(Name(way));
        // Pending events and temporary wrappers from an earlier pass are cleared before counting.
        // Otherwise they could vanish during this pass and upset the comparison at its end.
        PumpEvents();
        quillane::wnd::DeleteTempObjects();
        const quillane::gdi::ObjectCounts before = quillane::gdi::GetObjectCounts();
        const int windowsBefore = quillane::wnd::GetWindowCount();

        CQuillaneDemoApp app;
        ASSERT_EQ(AfxGetApp(), &app);
        bool ran = false;
        // InitInstance does not return while the dialog is open, so the checks are queued first
        // and run from inside the modal loop. Capturing by reference works because app, ran and
        // way outlive that loop.
        QTimer::singleShot(0, qApp, [&] {
            CWnd* main = app.m_pMainWnd;
            ASSERT_NE(main, nullptr);
            ASSERT_NE(main->GetSafeHwnd(), nullptr);
            ran = dynamic_cast<CQuillaneDemoDlg*>(main) != nullptr;
            CString caption;
            main->GetWindowText(caption);
            EXPECT_STREQ(static_cast<LPCTSTR>(caption), "Quillane Demo");
            Close(main->GetSafeHwnd(), way);
        });
        // In MFC a FALSE result makes the program exit instead of starting its own message loop,
        // which is what a dialog-based program wants once its dialog has closed.
        EXPECT_FALSE(app.InitInstance());
        // Without this, a dialog that never ran its loop would pass unnoticed, as the expectations
        // in the queued lambda would not have been reached.
        EXPECT_TRUE(ran);
        PumpEvents();
        quillane::wnd::DeleteTempObjects();
        EXPECT_EQ(quillane::wnd::GetWindowCount(), windowsBefore) << "windows left";
        EXPECT_EQ(quillane::gdi::GetObjectCounts().Total(), before.Total()) << "GDI objects left";
        app.m_pMainWnd = nullptr;
    }
}

TEST(DemoApp, HelpCommandGoesToTheApplication)
{
    CQuillaneDemoApp app;
    AFX_CMDHANDLERINFO info{};
    // With a handler info record, OnCmdMsg only reports who would handle the command and does not
    // call the handler. The later call with a null record really runs it.
    EXPECT_TRUE(app.OnCmdMsg(ID_HELP, static_cast<int>(CN_COMMAND), nullptr, &info));
    EXPECT_EQ(info.pTarget, &app);
    EXPECT_TRUE(app.OnCmdMsg(ID_HELP, static_cast<int>(CN_COMMAND), nullptr, nullptr));
    EXPECT_FALSE(app.OnCmdMsg(ID_APP_ABOUT, static_cast<int>(CN_COMMAND), nullptr, &info));
}

// ---------------------------------------------------------------------------
// The About box, over the main dialog run as the program runs it
// ---------------------------------------------------------------------------
std::vector<int> VisibleLayersOf(CQuillaneCtrl& ctrl)
{
    std::vector<int> visible;
    // The IDs come in ascending order, so the result is ascending too and can be compared as a
    // whole vector. An ID the control does not know is skipped.
    for (const int id : AllLayerIds())
        if (const CQuillaneLayer* layer = ctrl.FindLayer(id); layer && layer->m_bVisible)
            visible.push_back(id);
    return visible;
}

TEST(DemoAboutBox, ClosesEveryWayAndLeavesTheMainDialogAsItWas)
{
    CQuillaneDemoApp app;
    QTimer::singleShot(0, qApp, [&] {
        auto* dlg = dynamic_cast<CQuillaneDemoDlg*>(app.m_pMainWnd);
        ASSERT_NE(dlg, nullptr);
        const HWND hMain = dlg->GetSafeHwnd();
        // Item 2 of the first list shows layer 101 and item 4 of the third shows 104, 105 and 106.
        // This state differs from the one at start-up, so a reset caused by the About box would be
        // noticed.
        ComboPeer(::GetDlgItem(hMain, IDC_LAYER1_COMBO))->setCurrentIndex(2);
        ComboPeer(::GetDlgItem(hMain, IDC_LAYER3_COMBO))->setCurrentIndex(4);
        PumpEvents();
        const std::vector<int> visible = VisibleLayersOf(dlg->m_ctrlQuillane);
        ASSERT_EQ(visible, (std::vector<int>{101, 104, 105, 106}));
        const Pixels before = ReadBitmap(quillane::wnd::GetWindowSurface(dlg->m_ctrlQuillane.GetSafeHwnd()));

        for (const CloseWay way : kCloseWays) {
            SCOPED_TRACE(Name(way));
            bool seen = false;
            // Starts as true so that the later EXPECT_FALSE also fails if the lambda never gets to
            // read the real state.
            bool mainEnabled = true;
            // This must be queued before the command is sent: SendMessage returns only after the
            // box has closed, so the lambda has to run inside the box's own loop.
            QTimer::singleShot(0, qApp, [&] {
                QWidget* about = VisibleAbout();
                ASSERT_NE(about, nullptr);
                seen = true;
                // Read before closing the box, because a modal box disables its owner only for as
                // long as it is open.
                mainEnabled = ::IsWindowEnabled(hMain) != FALSE;
                const HWND hAbout = WindowOfPeer(about);
                Close(hAbout, way);
                // A way that fails must not leave the test waiting in the
                // box's loop.
                QTimer::singleShot(0, qApp, [hAbout] {
                    // The handle is captured by value since this timer fires after the enclosing
                    // lambda has returned. In the normal case the box is already gone and nothing
                    // happens here.
                    if (::IsWindow(hAbout) && ::IsWindowVisible(hAbout)) {
                        ADD_FAILURE() << "the About box is still open";
                        ::EndDialog(hAbout, IDCANCEL);
                    }
                });
            });
            // As the system menu's About item sends it.
            ::SendMessage(hMain, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
            // Lets the queued check for an open box run before the next way is tried.
            PumpEvents();
            EXPECT_TRUE(seen);
            EXPECT_FALSE(mainEnabled) << "the main dialog took input while the box was open";
            EXPECT_EQ(VisibleAbout(), nullptr);
            EXPECT_TRUE(::IsWindowVisible(hMain));
            EXPECT_TRUE(::IsWindowEnabled(hMain));
            EXPECT_EQ(VisibleLayersOf(dlg->m_ctrlQuillane), visible);
            EXPECT_EQ(::SendDlgItemMessage(hMain, IDC_LAYER1_COMBO, CB_GETCURSEL, 0, 0), 2);
            EXPECT_EQ(::SendDlgItemMessage(hMain, IDC_LAYER3_COMBO, CB_GETCURSEL, 0, 0), 4);
            const Pixels after = ReadBitmap(quillane::wnd::GetWindowSurface(dlg->m_ctrlQuillane.GetSafeHwnd()));
            EXPECT_TRUE(after.pixels == before.pixels);
        }
        ::EndDialog(hMain, IDOK);
    });
    // Blocks until the EndDialog at the end of the lambda above, so all the work of this test
    // happens inside this call.
    EXPECT_FALSE(app.InitInstance());
    app.m_pMainWnd = nullptr;
}

} // namespace
} // namespace demotest
