// A program of its own built on the quillane_entry library: its global
// application object is registered before main runs, and the entry point
// names it, runs InitInstance and Run, and returns ExitInstance()'s code.
// Exit code 0 when every step happened as it should.

#include <QApplication>

#include <cstring>

#include "afxwin.h"

namespace {

class CEntryApp : public CWinApp
{
public:
    CEntryApp()
        : CWinApp(nullptr)
    {}

    BOOL InitInstance() override
    {
        m_initOk = AfxGetApp() == this && qApp != nullptr && m_pszExeName &&
                   std::strcmp(m_pszExeName, "test_app_entry") == 0 && m_pszAppName &&
                   std::strcmp(m_pszAppName, "test_app_entry") == 0 && Enable3dControlsStatic();
        // A main window that closes once the loop runs: Run ends with it.
        const BOOL created =
            m_main.CreateEx(0, nullptr, "entry", WS_POPUP | WS_VISIBLE, CRect(10, 10, 110, 110), nullptr, 0);
        m_initOk = m_initOk && created;
        m_pMainWnd = &m_main;
        m_main.PostMessage(WM_CLOSE);
        return TRUE;
    }

    int ExitInstance() override
    {
        const bool closed = m_main.m_hWnd == nullptr;
        return (m_initOk && closed && CWinApp::ExitInstance() == 0) ? 0 : 1;
    }

private:
    bool m_initOk = false;
    CWnd m_main;
};

CEntryApp theApp;

} // namespace
