// OptionIds.h - found by the resource compiler through INCLUDE_DIRECTORIES.
#pragma once

#define IDS_FROM_OPTION 21
