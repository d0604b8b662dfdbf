// The application object: its registration, its names, what running it does
// with InitInstance, Run and ExitInstance, its main window as the owner of
// dialogs, commands it handles, and window icons.

#include <QIcon>

#include <string>

#include "DialogFixture.h"

using namespace dlgtest;
using quillane::wnd::PumpEvents;
using quillane::wnd::RunApplication;

namespace {

// An application whose InitInstance is the test's.
class CTestApp : public CWinApp
{
public:
    // With no name given, the name is settled later, while RunApplication runs: from the title
    // string or, without one, from the executable.
    explicit CTestApp(LPCTSTR name = nullptr)
        : CWinApp(name)
    {}

    // Left empty, InitInstance returns FALSE and the run ends without a message loop. The
    // application is passed in so that the test can set m_pMainWnd.
    std::function<BOOL(CTestApp&)> m_init;
    int m_exits = 0;
    int m_abouts = 0;

    BOOL InitInstance() override { return m_init ? m_init(*this) : FALSE; }
    int ExitInstance() override
    {
        // The base class's result is passed on because it carries the exit code: a
        // PostQuitMessage(7) has to come out of RunApplication as 7.
        ++m_exits;
        return CWinApp::ExitInstance();
    }

protected:
    afx_msg void OnAppAbout() { ++m_abouts; }
    DECLARE_MESSAGE_MAP()
};

// OnHelp is mapped so that a command query for ID_HELP finds the application as its target; no
// test here runs it.
BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND(ID_HELP, CWinApp::OnHelp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
END_MESSAGE_MAP()

char kArgv0[] = "/opt/quillane/bin/QuillaneDemo";
// Ends with a null pointer as main's argv does. The path has directories so that the test sees
// them stripped, leaving "QuillaneDemo".
char* kArgv[] = {kArgv0, nullptr};

class AppTest : public DialogTest
{
protected:
    void TearDown() override
    {
        // Comes before the base class's teardown, which pumps events, so that a quit request left
        // by one test does not reach later loops.
        quillane::wnd::detail::TakeQuit();
        DialogTest::TearDown();
    }
};

} // namespace

TEST_F(AppTest, TheFirstApplicationObjectIsTheProgramsUntilItGoes)
{
    // An application object still alive from elsewhere would stay the current one and spoil every
    // check below.
    ASSERT_EQ(AfxGetApp(), nullptr);
    {
        CTestApp app;
        EXPECT_EQ(AfxGetApp(), &app);
        // Locals go in reverse order, so second is destroyed before app, and the null checked
        // after the block follows the end of both.
        CTestApp second;
        EXPECT_EQ(AfxGetApp(), &app);
        CWnd main;
        // main never gets a window; only the pointer is compared.
        app.m_pMainWnd = &main;
        EXPECT_EQ(AfxGetMainWnd(), &main);
        EXPECT_EQ(app.GetMainWnd(), &main);
        EXPECT_TRUE(app.Enable3dControlsStatic());
        EXPECT_TRUE(app.Enable3dControls());
        EXPECT_NE(app.LoadIcon(IDI_TEST), nullptr);
        // Both ways of loading must give the same handle, so the application looks in the current
        // resource module.
        EXPECT_EQ(app.LoadIcon(IDI_TEST), ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_TEST)));
        EXPECT_EQ(app.LoadIcon(4242), nullptr);
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

TEST_F(AppTest, NamesComeFromTheTitleStringOrTheExecutable)
{
    {
        CTestApp app;
        // No m_init is set, so InitInstance returns FALSE; the names must be in place even though
        // no loop runs.
        EXPECT_EQ(RunApplication(&app, 1, kArgv), 0);
        EXPECT_STREQ(app.m_pszExeName, "QuillaneDemo");
        EXPECT_STREQ(app.m_pszAppName, "Dialog Tests"); // AFX_IDS_APP_TITLE
        EXPECT_STREQ(AfxGetAppName(), "Dialog Tests");
        EXPECT_EQ(app.m_hInstance, AfxGetInstanceHandle());
    }
    {
        // No title string: the executable's name.
        const quillane::wnd::ResourceModule empty{"empty", nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0};
        // The module has no strings, and it must be current before RunApplication looks for a
        // title.
        const HINSTANCE h = quillane::wnd::RegisterResourceModule(empty);
        AfxSetResourceHandle(h);
        CTestApp app;
        // The extension goes too: "tool.bin" gives "tool".
        char name[] = "tool.bin";
        char* argv[] = {name, nullptr};
        RunApplication(&app, 1, argv);
        EXPECT_STREQ(app.m_pszAppName, "tool");
        // The fixture's module becomes current again before the empty one is unregistered, so the
        // resource handle does not name a removed module.
        AfxSetResourceHandle(m_module);
        quillane::wnd::UnregisterResourceModule(h);
    }
    {
        // The test module with its title string is current again, yet the constructor's name wins.
        CTestApp app("Named");
        RunApplication(&app, 1, kArgv);
        EXPECT_STREQ(app.m_pszAppName, "Named");
    }
    EXPECT_EQ(RunApplication(nullptr, 1, kArgv), -1);
}

TEST_F(AppTest, ADialogApplicationEndsWhenInitInstanceReturnsFalse)
{
    CTestApp app;
    INT_PTR result = 0;
    app.m_init = [&result](CTestApp& a) {
        CDialog dlg(IDD_TEST);
        a.m_pMainWnd = &dlg;
        // Context object of the timer: if DoModal returns early, its destruction cancels the
        // pending callback.
        QObject guard;
        // The timer fires inside DoModal's loop, and PumpEvents lets the dialog finish appearing
        // before the key is typed.
        QTimer::singleShot(0, &guard, [] {
            PumpEvents();
            Key(VK_ESCAPE);
        });
        result = dlg.DoModal();
        return FALSE;
    };
    // Taken before the run, so that any window left over by the dialog shows up as a higher count
    // at the end.
    const int windows = quillane::wnd::GetWindowCount();
    EXPECT_EQ(RunApplication(&app, 1, kArgv), 0);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(app.m_exits, 1);
    // The dialog went with InitInstance's frame, and the application does
    // not point at it any more.
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    PumpEvents();
    EXPECT_EQ(quillane::wnd::GetWindowCount(), windows);
}

TEST_F(AppTest, AMainWindowLeftByAFailedInitInstanceIsDestroyed)
{
    CTestApp app;
    // Lives outside InitInstance so that its handle can still be read after the run; a null m_hWnd
    // then means the window itself was destroyed.
    CWnd main;
    app.m_init = [&main](CTestApp& a) {
        wndtest::CreateTopLevel(main, 10, 10, 100, 100);
        a.m_pMainWnd = &main;
        return FALSE;
    };
    EXPECT_EQ(RunApplication(&app, 1, kArgv), 0);
    EXPECT_EQ(main.m_hWnd, nullptr);
}

TEST_F(AppTest, RunEndsWithTheMainWindowOrWithPostQuitMessage)
{
    {
        // The main window closes (WM_CLOSE destroys a plain window).
        CTestApp app;
        CWnd main;
        app.m_init = [&main](CTestApp& a) {
            wndtest::CreateTopLevel(main, 10, 10, 100, 100);
            a.m_pMainWnd = &main;
            // Posted, not sent, so that the window still exists when InitInstance returns and
            // closes only once messages are being pumped.
            main.PostMessage(WM_CLOSE);
            return TRUE;
        };
        EXPECT_EQ(RunApplication(&app, 1, kArgv), 0);
        EXPECT_EQ(main.m_hWnd, nullptr);
        EXPECT_EQ(app.m_exits, 1);
    }
    {
        // PostQuitMessage while the loop runs: its code is the program's.
        CTestApp app;
        CWnd main;
        // Declared out here because the timer fires after InitInstance has returned; a guard
        // inside the lambda would be gone by then and the timer with it.
        QObject guard;
        app.m_init = [&main, &guard](CTestApp& a) {
            wndtest::CreateTopLevel(main, 10, 10, 100, 100);
            a.m_pMainWnd = &main;
            QTimer::singleShot(0, &guard, [] { ::PostQuitMessage(7); });
            return TRUE;
        };
        EXPECT_EQ(RunApplication(&app, 1, kArgv), 7);
        EXPECT_NE(main.m_hWnd, nullptr); // the window is the program's to destroy
        EXPECT_EQ(app.m_exits, 1);
    }
    {
        // ... or before it runs.
        CTestApp app;
        // There is no main window here, so only the remembered quit request can end the run, with
        // 5 as its code.
        app.m_init = [](CTestApp&) {
            ::PostQuitMessage(5);
            return TRUE;
        };
        EXPECT_EQ(RunApplication(&app, 1, kArgv), 5);
    }
}

TEST_F(AppTest, TheMainWindowOwnsADialogThatNamesNoParent)
{
    CTestApp app;
    CWnd main;
    ASSERT_TRUE(wndtest::CreateTopLevel(main, 10, 10, 300, 200));
    app.m_pMainWnd = &main;
    CDialog dlg(IDD_TEST);
    // Starts as true so that the check below fails if the callback never runs.
    bool mainEnabled = true;
    QObject guard;
    QTimer::singleShot(0, &guard, [&]() {
        PumpEvents();
        mainEnabled = main.IsWindowEnabled() != FALSE;
        EXPECT_EQ(::GetWindow(dlg.m_hWnd, GW_OWNER), main.m_hWnd);
        Key(VK_RETURN);
    });
    // Enter presses OK, the template's default button. The owner is disabled only while this call
    // lasts.
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(mainEnabled);
    EXPECT_TRUE(main.IsWindowEnabled());

    // A modeless one too, without taking the main window's input.
    CDialog modeless;
    ASSERT_TRUE(modeless.Create(IDD_TEST));
    EXPECT_EQ(::GetWindow(modeless.m_hWnd, GW_OWNER), main.m_hWnd);
    EXPECT_TRUE(main.IsWindowEnabled());
}

TEST_F(AppTest, CommandsADialogDoesNotHandleReachTheApplication)
{
    CTestApp app;
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    // A zero high word and a zero lParam make this a menu command, not a control's notification.
    // The dialog has no handler, so it goes on to the application's map.
    dlg.SendMessage(WM_COMMAND, ID_APP_ABOUT, 0);
    EXPECT_EQ(app.m_abouts, 1);
    AFX_CMDHANDLERINFO info{};
    // With an info structure given, OnCmdMsg only reports who would handle the command and does
    // not call the handler.
    EXPECT_TRUE(dlg.OnCmdMsg(ID_HELP, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.pTarget, &app);
    EXPECT_FALSE(dlg.OnCmdMsg(0x7777, CN_COMMAND, nullptr, &info));
}

TEST_F(AppTest, SetIconGivesTheDialogsWindowItsIcon)
{
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    const HICON icon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_TEST));
    ASSERT_NE(icon, nullptr);
    // No icon at first, so the one found later must come from WM_SETICON.
    EXPECT_TRUE(Peer(dlg.m_hWnd)->windowIcon().isNull());
    dlg.SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    dlg.SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    EXPECT_EQ(dlg.GetIcon(TRUE), icon);
    EXPECT_EQ(dlg.GetIcon(FALSE), icon);
    const QIcon shown = Peer(dlg.m_hWnd)->windowIcon();
    ASSERT_FALSE(shown.isNull());
    const QImage image = shown.pixmap(32, 32).toImage();
    // The icon is one colour throughout, so the middle pixel is enough to tell that the right
    // image arrived.
    EXPECT_EQ(wndtest::ImagePixel(image, 16, 16), kIconColor);
    EXPECT_EQ(::GetSystemMetrics(SM_CXICON), 32);
    EXPECT_EQ(::GetSystemMetrics(SM_CYICON), 32);
}
