// AlphaExample.cpp - the program: its one application object runs the
// dialog; the entry point (Quillane::entry) calls InitInstance.
#include "AlphaDlg.h"

class CAlphaApp : public CWinApp
{
public:
    BOOL InitInstance() override
    {
        CAlphaDlg dlg;
        m_pMainWnd = &dlg;
        dlg.DoModal();
        // The dialog has closed: FALSE ends the program.
        return FALSE;
    }
};

CAlphaApp theApp;
