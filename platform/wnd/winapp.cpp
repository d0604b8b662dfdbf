// The application object: CWinThread, CWinApp, AfxGetApp, and what the
// entry point does with the application (RunApplication).

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>

#include <string>

#include "dlginternal.h"
#include "wndplatform.h"

using namespace quillane::wnd::detail;

namespace {

CWinApp* g_app = nullptr;

} // namespace

struct CWinAppAccess
{
    static void Name(CWinApp* app, const char* argv0)
    {
        std::string exe = argv0 ? argv0 : "";
        const std::size_t slash = exe.find_last_of('/');
        if (slash != std::string::npos)
            exe.erase(0, slash + 1);
        const std::size_t dot = exe.find_last_of('.');
        if (dot != std::string::npos && dot > 0)
            exe.erase(dot);
        if (exe.empty())
            exe = "app";
        app->m_strExeName = exe.c_str();
        app->m_pszExeName = app->m_strExeName;
        if (!app->m_pszAppName) {
            // The application's title from its resources, else the
            // executable's name.
            if (!app->m_strAppName.LoadString(AFX_IDS_APP_TITLE))
                app->m_strAppName = app->m_strExeName;
            app->m_pszAppName = app->m_strAppName;
        }
    }
};

// ---------------------------------------------------------------------------
// CWinThread
// ---------------------------------------------------------------------------
BOOL CWinThread::InitInstance()
{
    return FALSE;
}

int CWinThread::Run()
{
    int code = 0;
    if (QuitPending(&code)) {
        // PostQuitMessage came before the loop ran.
        TakeQuit();
        m_nExitCode = code;
        return ExitInstance();
    }
    if (QCoreApplication::instance()) {
        QEventLoop loop;
        // The end of the main window ends the loop, as it posts the quit
        // message of the application.
        const HWND main = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
        if (main) {
            QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop,
                             [&loop, main]() {
                                 if (!::IsWindow(main))
                                     loop.exit(0);
                             });
        }
        PushLoop(&loop);
        if (!main || ::IsWindow(main))
            code = loop.exec();
        PopLoop(&loop);
        if (QuitPending(&code))
            TakeQuit();
    }
    m_nExitCode = code;
    return ExitInstance();
}

int CWinThread::ExitInstance()
{
    return m_nExitCode;
}

CWnd* CWinThread::GetMainWnd()
{
    return m_pMainWnd;
}

// ---------------------------------------------------------------------------
// CWinApp
// ---------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName)
{
    if (lpszAppName) {
        m_strAppName = lpszAppName;
        m_pszAppName = m_strAppName;
    }
    // The first application object is the program's.
    if (!g_app)
        g_app = this;
}

CWinApp::~CWinApp()
{
    if (g_app == this)
        g_app = nullptr;
}

BOOL CWinApp::InitApplication()
{
    return TRUE;
}

BOOL CWinApp::Enable3dControls()
{
    return TRUE;
}

BOOL CWinApp::Enable3dControlsStatic()
{
    return TRUE;
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return ::LoadIcon(::AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource));
}

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const
{
    return ::LoadIcon(::AfxGetResourceHandle(), lpszResourceName);
}

void CWinApp::OnHelp() {}

CWinApp* AfxGetApp()
{
    return g_app;
}

CWnd* AfxGetMainWnd()
{
    return g_app ? g_app->m_pMainWnd : nullptr;
}

LPCTSTR AfxGetAppName()
{
    return g_app ? g_app->m_pszAppName : nullptr;
}

namespace quillane::wnd {

int RunApplication(CWinApp* pApp, int argc, char** argv)
{
    if (!pApp) {
        Warn("RunApplication: the program has no application object, so there is nothing to run; define one "
             "global object of a class derived from CWinApp (CMyApp theApp;) whose InitInstance runs the program");
        return -1;
    }
    CWinAppAccess::Name(pApp, argc > 0 && argv ? argv[0] : nullptr);
    pApp->m_hInstance = ::AfxGetInstanceHandle();
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        app->setApplicationName(QString::fromUtf8(pApp->m_pszAppName));
    if (!pApp->InitApplication())
        return -1;
    if (!pApp->InitInstance()) {
        // The program is over: a main window it left goes, and so does a
        // quit request nobody waited for.
        if (pApp->m_pMainWnd && pApp->m_pMainWnd->m_hWnd)
            pApp->m_pMainWnd->DestroyWindow();
        TakeQuit();
        return pApp->ExitInstance();
    }
    return pApp->Run();
}

} // namespace quillane::wnd
