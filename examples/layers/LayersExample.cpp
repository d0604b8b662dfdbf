// LayersExample.cpp - the program: its one application object runs the
// dialog; the entry point (Quillane::entry) calls InitInstance.
#include "LayersDlg.h"

class CLayersApp : public CWinApp
{
public:
    BOOL InitInstance() override
    {
        CLayersDlg dlg;
        m_pMainWnd = &dlg;
        dlg.DoModal();
        // The dialog has closed: FALSE ends the program.
        return FALSE;
    }
};

CLayersApp theApp;
