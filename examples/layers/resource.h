// resource.h - the numbers of the example's dialog and its control, read by
// the resource script and by the code.
#pragma once

#define IDD_LAYERS 100
#define IDC_PICTURE 1000
