// A program that makes windows without making the Qt application first: the
// window platform refuses, and says on standard error what to do. This test
// program has its own main (GoogleTest's), which makes no application.
#include <gtest/gtest.h>

#include <string>

#include "afxwin.h"

namespace {

TEST(NoApplication, CreatingAWindowFailsWithOneLineThatSaysWhatToDo)
{
    testing::internal::CaptureStderr();
    const HWND hwnd = CreateWindowEx(0, "STATIC", "title", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(hwnd, nullptr);
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    EXPECT_NE(said.find("QApplication"), std::string::npos) << said;
}

TEST(NoApplication, CWndCreateExFailsTooAndSaysWhy)
{
    CWnd wnd;
    testing::internal::CaptureStderr();
    const BOOL created = wnd.CreateEx(0, nullptr, "title", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(created);
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    // In the guide's words: a window needs the Qt application.
    EXPECT_NE(said.find("Qt application"), std::string::npos) << said;
}

} // namespace
