// Tooltips switched on before the control has a window: the control says on
// standard error that no tooltip will show, reports what was set, and makes
// its tooltip at a call that comes once the window exists.
#include "QuillaneCtrl.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ToolTipsWithoutAWindow, SayInOneLineThatNoneWillShowUntilTheWindowExists)
{
    CQuillaneCtrl ctrl;
    testing::internal::CaptureStderr();
    ctrl.SetShowToolTips(true);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ctrl.GetShowToolTips());
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    EXPECT_NE(said.find("CQuillaneCtrl::SetShowToolTips: the control has no window yet"), std::string::npos) << said;
    EXPECT_NE(said.find("after DDX_Control"), std::string::npos) << said;

    // Switching them off needs no window, and once the window exists the
    // tooltip is made without a word.
    testing::internal::CaptureStderr();
    ctrl.SetShowToolTips(false);
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    ASSERT_TRUE(ctrl.Create(0, CRect(0, 0, 50, 50), &parent, 1));
    ctrl.SetShowToolTips(true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
