// QuillaneDemoMain.cpp - the program's one application object. It lives in
// the executable alone, so that the demo's classes can be linked elsewhere
// (the tests, the tour) without an application of their own.
#include "QuillaneDemo.h"

CQuillaneDemoApp theApp;
