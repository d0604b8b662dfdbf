// StdAfx.h - the framework headers every source of the demo uses.
#pragma once

#include "afxwin.h" // windows, dialogs, standard controls, the application
#include "afxcmn.h" // the tooltip control
