// resource.h - the numbers of the example's dialog, its controls and its
// pictures, read by the resource script and by the code.
#pragma once

#define IDD_ALPHA 100
#define IDC_PICTURE 1000
#define IDC_OPACITY 1001
#define IDB_LAKESIDE 200
#define IDB_ORB 201
#define IDB_LEAF 202
#define IDB_CLOUD 203
#define IDB_PEBBLE 204
