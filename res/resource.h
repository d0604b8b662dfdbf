// resource.h - the numbers of QuillaneDemo's resources, its controls and its
// system-menu command. Read by the resource script and by the demo's code.
#pragma once

// Dialog templates and the string that names the About command
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_QUILLANEDEMO_DIALOG 102

// The application icon
#define IDR_MAINFRAME 128

// Pictures of the demo's layers
#define IDB_VALLEY_OF_FIRE 129
#define IDB_HURRICANE_AFTERMATH 130
#define IDB_TOBBIN 131
#define IDB_COWBOY_HAT 132
#define IDB_CHAINSAW 133
#define IDB_CHAMELEON_TOBBIN 134
#define IDB_SUNGLASSES 135

// Controls of the main dialog
#define IDC_LAYER1_COMBO 1000
#define IDC_LAYER2_COMBO 1001
#define IDC_LAYER3_COMBO 1002
#define IDC_QUILLANE 1003
#define IDC_LAYER4_COMBO 1005

// The About item of the system menu
#define IDM_ABOUTBOX 0x0010
