// The background colour: explicit, or automatic after the kind of parent
// (button face under a dialog frame, window colour otherwise), and following
// changes of the system colours.
#include "CtrlTestUtil.h"

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

using namespace quillane::test;

constexpr int W = 12;
constexpr int H = 8;

class BackgroundTest : public CtrlWindowTest
{
protected:
    void SetUp() override
    {
        CtrlWindowTest::SetUp();
        // The palette belongs to the whole application, so it is saved here and put back in
        // TearDown; otherwise changed colours would carry over into later tests.
        m_savedPalette = QApplication::palette();
        ASSERT_NE(::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_WINDOW))
            << "the tests tell the two system colours apart";
    }
    void TearDown() override
    {
        QApplication::setPalette(m_savedPalette);
        // Handles the palette change while the test's windows still exist, before the base class
        // tears down.
        Pump();
        CtrlWindowTest::TearDown();
    }

    // Changes the system colours the way the desktop does.
    void ChangeSystemColours(QColor button, QColor base)
    {
        QPalette palette = QApplication::palette();
        palette.setColor(QPalette::Button, button);
        palette.setColor(QPalette::Base, base);
        QApplication::setPalette(palette);
        // Lets the change reach the control before the caller checks its colour.
        Pump();
    }

    // The whole client area in one colour, as expected when no layer shows.
    Picture Plain(COLORREF c) const { return Picture(W, H, c); }

    QPalette m_savedPalette;
};

TEST_F(BackgroundTest, AutomaticFollowsTheKindOfParent)
{
    struct Case
    {
        const char* name;
        DWORD parentExStyle;
        bool parentIsDialog;
        int colourIndex;
    };
    const Case cases[] = {
        {"dialog frame", WS_EX_DLGMODALFRAME, true, COLOR_BTNFACE},
        {"plain parent", 0, false, COLOR_WINDOW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeWindows(W, H, c.parentExStyle);
        // The first argument turns the automatic colour on, the second asks for a refresh, so the
        // picture can be read straight away.
        m_ctrl->SetAutoBackgroundColor(true, true);
        EXPECT_TRUE(m_ctrl->GetAutoBackgroundColor());
        EXPECT_EQ(m_ctrl->m_bParentIsDialog, c.parentIsDialog);
        EXPECT_EQ(m_ctrl->GetBackgroundColor(), ::GetSysColor(c.colourIndex));
        EXPECT_TRUE(SamePicture(Plain(::GetSysColor(c.colourIndex)), Read()));
        // The control goes before its parent, and both go before the next case makes its own pair.
        m_ctrl.reset();
        m_parent->DestroyWindow();
    }
}

TEST_F(BackgroundTest, WithoutAWindowTheLastChoiceStands)
{
    // With no window there is no parent to examine, so the colour comes from m_bParentIsDialog,
    // which starts out true and therefore gives the button face.
    TestCtrl ctrl;
    ctrl.SetAutoBackgroundColor(true, false);
    EXPECT_TRUE(ctrl.m_bParentIsDialog);
    EXPECT_EQ(ctrl.GetBackgroundColor(), ::GetSysColor(COLOR_BTNFACE));

    ctrl.m_bParentIsDialog = false; // as a call that found a plain parent leaves it
    ctrl.SetAutoBackgroundColor(true, true);
    EXPECT_EQ(ctrl.GetBackgroundColor(), ::GetSysColor(COLOR_WINDOW));
}

TEST_F(BackgroundTest, ExplicitAndOff)
{
    MakeWindows(W, H);
    EXPECT_FALSE(m_ctrl->GetAutoBackgroundColor());
    EXPECT_EQ(m_ctrl->GetBackgroundColor(), RGB(0, 0, 0)) << "black until set";

    m_ctrl->SetAutoBackgroundColor(true, false);
    // Setting an explicit colour also switches the automatic one off, as the next check shows.
    m_ctrl->SetBackgroundColor(RGB(10, 20, 30), true);
    EXPECT_FALSE(m_ctrl->GetAutoBackgroundColor());
    EXPECT_EQ(m_ctrl->GetBackgroundColor(), RGB(10, 20, 30));
    EXPECT_TRUE(SamePicture(Plain(RGB(10, 20, 30)), Read()));

    // Turning the automatic colour off gives black, not the colour before.
    m_ctrl->SetAutoBackgroundColor(false, true);
    EXPECT_EQ(m_ctrl->GetBackgroundColor(), RGB(0, 0, 0));
    EXPECT_TRUE(SamePicture(Plain(RGB(0, 0, 0)), Read()));
}

TEST_F(BackgroundTest, WithoutRefreshTheScreenWaits)
{
    MakeWindows(W, H);
    m_ctrl->SetBackgroundColor(RGB(10, 20, 30), true);
    // Read for its effect only: it brings the first colour to the window before the silent change.
    Read();
    m_ctrl->SetBackgroundColor(RGB(200, 0, 0), false);
    EXPECT_EQ(m_ctrl->GetBackgroundColor(), RGB(200, 0, 0));
    // Forces a repaint without a refresh. The old colour still appears, so painting uses the
    // composite built earlier and not the colour just stored.
    m_ctrl->InvalidateRect(nullptr, TRUE);
    EXPECT_TRUE(SamePicture(Plain(RGB(10, 20, 30)), Read()));
    EXPECT_TRUE(SamePicture(Plain(RGB(200, 0, 0)), RefreshAndRead()));

    m_ctrl->SetAutoBackgroundColor(true, false);
    EXPECT_EQ(m_ctrl->GetBackgroundColor(), ::GetSysColor(COLOR_WINDOW));
    // The same holds for a switch to the automatic colour: the getter answers at once, the window
    // keeps the red.
    m_ctrl->InvalidateRect(nullptr, TRUE);
    EXPECT_TRUE(SamePicture(Plain(RGB(200, 0, 0)), Read()));
}

TEST_F(BackgroundTest, SystemColourChangeUpdatesAnAutomaticBackground)
{
    MakeWindows(W, H, WS_EX_DLGMODALFRAME);
    m_ctrl->SetAutoBackgroundColor(true, true);
    Read();

    // Button and base get different colours, so the result tells which of the two the control
    // took: (10, 200, 30) is the button face.
    ChangeSystemColours(QColor(10, 200, 30), QColor(90, 80, 70));
    EXPECT_EQ(m_ctrl->GetBackgroundColor(), RGB(10, 200, 30));
    EXPECT_TRUE(SamePicture(Plain(RGB(10, 200, 30)), Read()));
}

TEST_F(BackgroundTest, SystemColourChangeKeepsTheStoredKindOfParent)
{
    MakeWindows(W, H, 0);
    m_ctrl->SetAutoBackgroundColor(true, true);
    // The parent is not examined again: a plain parent keeps the window colour.
    m_parent->ModifyStyleEx(0, WS_EX_DLGMODALFRAME);
    // The parent now has the dialog frame style, so examining it again would give (10, 200, 30);
    // the stored kind gives the base colour (90, 80, 70).
    ChangeSystemColours(QColor(10, 200, 30), QColor(90, 80, 70));
    EXPECT_EQ(m_ctrl->GetBackgroundColor(), RGB(90, 80, 70));
    EXPECT_TRUE(SamePicture(Plain(RGB(90, 80, 70)), Read()));
}

TEST_F(BackgroundTest, SystemColourChangeLeavesAnExplicitBackground)
{
    MakeWindows(W, H, WS_EX_DLGMODALFRAME);
    m_ctrl->SetBackgroundColor(RGB(1, 2, 3), true);
    Read();
    // Both system colours differ from (1, 2, 3), so a control that wrongly followed either one
    // would show it.
    ChangeSystemColours(QColor(10, 200, 30), QColor(90, 80, 70));
    EXPECT_EQ(m_ctrl->GetBackgroundColor(), RGB(1, 2, 3));
    EXPECT_TRUE(SamePicture(Plain(RGB(1, 2, 3)), Read()));
}

TEST_F(BackgroundTest, SystemColourChangeRefreshesEvenWithTheSameColour)
{
    MakeWindows(W, H, WS_EX_DLGMODALFRAME);
    m_ctrl->SetAutoBackgroundColor(true, true);
    auto layer = MakeSolidLayer(1, 2, 2, RGB(255, 0, 0));
    Add(*layer);
    // Repaints from the existing composite, which proves that adding the layer did not rebuild it
    // by itself.
    m_ctrl->InvalidateRect(nullptr, TRUE);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    ASSERT_TRUE(SamePicture(Plain(face), Read())) << "the layer is not in the composite yet";

    // Sent directly, with no palette change, so the background stays equal. Only a rebuilt
    // composite can make the layer appear, which makes the 2 x 2 red block the proof of the
    // refresh.
    m_ctrl->SendMessage(WM_SYSCOLORCHANGE, 0, 0);
    Picture expected = Plain(face);
    expected.FillRect(0, 0, 2, 2, RGB(255, 0, 0));
    EXPECT_TRUE(SamePicture(expected, Read())) << "the message refreshed the control";
}

} // namespace
