// ResourcesFixture.h - numbers of the resources in ResourcesFixture.rc.
#pragma once

#define IDD_FIXTURE 1
#define IDD_FIXTURE_EMPTY 2
#define IDS_FIXTURE_HELLO 10
#define IDS_FIXTURE_UTF8 11
#define IDC_FIXTURE_EDIT 500
#define IDB_FIXTURE 200
#define IDB_FIXTURE_PNG 201
#define IDI_FIXTURE 300
