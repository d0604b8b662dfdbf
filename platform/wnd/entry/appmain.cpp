// The program's entry point (the quillane_entry library): makes the Qt
// application and runs the program's one CWinApp object.

#include <QApplication>

#include "afxwin.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return quillane::wnd::RunApplication(AfxGetApp(), argc, argv);
}
