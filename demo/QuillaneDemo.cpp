// QuillaneDemo.cpp - the application class: start-up and the end of the program.
#include "QuillaneDemo.h"

#include "QuillaneDemoDlg.h"

BEGIN_MESSAGE_MAP(CQuillaneDemoApp, CWinApp)
    ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

// A null name lets the framework name the application.
CQuillaneDemoApp::CQuillaneDemoApp()
    : CWinApp(nullptr)
{}

BOOL CQuillaneDemoApp::InitInstance()
{
    Enable3dControlsStatic();

    CQuillaneDemoDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();

    // The dialog has closed: returning FALSE ends the program without
    // running the application's message loop.
    return FALSE;
}
