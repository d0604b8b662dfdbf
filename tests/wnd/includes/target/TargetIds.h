// TargetIds.h - in an include directory of the test program, where both its
// C++ sources and its resource scripts find it.
#pragma once

#define IDS_FROM_TARGET 22
