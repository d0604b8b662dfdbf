// The title a window is created with: text as given, a resource number as
// "#number", none as empty.
#include <gtest/gtest.h>

#include <string>

#include "afxwin.h"

namespace {

struct TitleCase
{
    const char* name;
    // May be null or a MAKEINTRESOURCE number held in the pointer itself, so it must not be read
    // as a string here.
    LPCTSTR title;
    const char* expected;
};

class WindowTitle : public testing::TestWithParam<TitleCase>
{};

TEST_P(WindowTitle, IsReadBackAsCreated)
{
    const TitleCase& c = GetParam();
    const HWND hwnd = CreateWindowEx(0, "STATIC", c.title, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    // Filled beforehand so that the cases expecting "" pass only if GetWindowText really writes an
    // empty string over it.
    char text[64] = "unchanged";
    GetWindowText(hwnd, text, sizeof text);
    EXPECT_EQ(std::string(text), c.expected);
    DestroyWindow(hwnd);
}

// 65535 is the largest number that fits the 16 bits MAKEINTRESOURCE keeps. Each case's name
// becomes part of its test's name, so it must be unique.
INSTANTIATE_TEST_SUITE_P(Titles, WindowTitle,
                         testing::Values(TitleCase{"Text", "Layers", "Layers"}, TitleCase{"Empty", "", ""},
                                         TitleCase{"None", nullptr, ""},
                                         TitleCase{"Number", MAKEINTRESOURCE(42), "#42"},
                                         TitleCase{"LargestNumber", MAKEINTRESOURCE(65535), "#65535"}),
                         [](const testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

} // namespace
