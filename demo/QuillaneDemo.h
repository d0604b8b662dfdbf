// QuillaneDemo.h - the application class of QuillaneDemo.
#pragma once

#include "StdAfx.h"
#include "resource.h"

// The demo's application: InitInstance runs the main dialog modally and then
// ends the program. The one object of this class is the global theApp.
class CQuillaneDemoApp : public CWinApp
{
public:
    CQuillaneDemoApp();

    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};

extern CQuillaneDemoApp theApp;
