// Failures that change nothing but would otherwise be silent say why, in one
// line on standard error, once: dialogs that cannot be made, a data exchange
// with a control the dialog does not have, a program without an application
// object. What works says nothing.

#include <functional>
#include <string>

#include "DialogFixture.h"

using namespace dlgtest;

namespace {

// What `action` writes on standard error.
std::string StderrOf(const std::function<void()>& action)
{
    // GoogleTest allows one stderr capture at a time, so an action must not call StderrOf itself.
    // Checks inside the action still count towards the running test.
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}

::testing::AssertionResult OneLineSaying(const std::string& said, std::initializer_list<const char*> parts)
{
    // The first newline has to be the last character: "a\n" has it at 1 with size 2 and passes,
    // "a\nb\n" has it at 1 with size 4 and fails. The empty test comes first because size() - 1
    // would wrap round to npos, the very value find returns, and silence would pass as one line.
    if (said.empty() || said.find('\n') != said.size() - 1)
        return ::testing::AssertionFailure() << "not one line: \"" << said << "\"";
    // The parts may stand in any order, and the first one not found is named in the failure.
    for (const char* part : parts)
        if (said.find(part) == std::string::npos)
            return ::testing::AssertionFailure() << "\"" << part << "\" is not in \"" << said << "\"";
    return ::testing::AssertionSuccess();
}

// A dialog whose data exchange names a control its template does not have.
class CWrongIdDlg : public CDialog
{
public:
    CWrongIdDlg()
        : CDialog(IDD_TEST)
    {}
    CStatic m_missing;

protected:
    // Runs for UpdateData(TRUE) as well as when the dialog opens, so the same failed lookup
    // happens more than once in one dialog's life.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, 4242, m_missing); }
};

struct Failure
{
    const char* what;
    std::function<void()> action;
    // Only refers to an array that lives as long as the Failure initialised with it; a copy must
    // not outlive that object.
    std::initializer_list<const char*> says;
};

} // namespace

TEST_F(DialogTest, DialogsThatCannotBeMadeSayWhyInOneLine)
{
    CWnd owner;
    // The first two rows fail on the same dialog 201, yet each must print its own line, so a
    // report made once per template would fail the second.
    const Failure failures[] = {
        {"an unknown class, modal",
         [] { EXPECT_EQ(CDialog(IDD_BAD_CONTROL).DoModal(), -1); },
         {"CDialog::DoModal: dialog 201 (\"Bad\") cannot be made", "control 1010", "\"NOSUCHCLASS\"",
          "BUTTON, COMBOBOX, EDIT, LISTBOX, SCROLLBAR and STATIC"}},
        {"an unknown class, modeless",
         [] {
             CDialog dlg;
             EXPECT_FALSE(dlg.Create(IDD_BAD_CONTROL));
         },
         {"CDialog::Create: dialog 201", "control 1010"}},
        {"an unknown template",
         [] { EXPECT_EQ(CDialog(IDD_MISSING).DoModal(), -1); },
         {"CDialog::DoModal: there is no dialog template 299 in the resources of \"dialog_tests\"",
          "quillane_add_resources"}},
        {"an unknown template, modeless",
         [] {
             CDialog dlg;
             EXPECT_FALSE(dlg.Create(IDD_MISSING));
         },
         {"CDialog::Create: there is no dialog template 299"}},
        {"a template name that is no number",
         [] { EXPECT_EQ(CDialog("About").DoModal(), -1); },
         {"CDialog::DoModal", "\"About\"", "no resource number"}},
        {"a child dialog without a parent",
         [] {
             CDialog dlg;
             EXPECT_FALSE(dlg.Create(IDD_CHILD));
         },
         {"CDialog::Create: dialog 204 (\"Child\") is a child window (WS_CHILD) but has no parent window"}},
        {"a control left out with DS_NOFAILCREATE",
         [] {
             // The one row where Create succeeds: the line is still printed, and the OK button
             // shows that the remaining controls were made.
             CDialog dlg;
             EXPECT_TRUE(dlg.Create(IDD_NOFAIL));
             EXPECT_NE(::GetDlgItem(dlg.m_hWnd, IDOK), nullptr);
         },
         {"dialog 205 (\"Lenient\") opens without its control 1010"}},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        EXPECT_TRUE(OneLineSaying(StderrOf(f.action), f.says));
    }
}

TEST_F(DialogTest, AnExchangeWithAControlTheDialogLacksSaysSoOnceAndTheDialogOpens)
{
    CWrongIdDlg dlg;
    const std::string opening = StderrOf([&] { EXPECT_TRUE(dlg.Create(IDD_TEST)); });
    EXPECT_TRUE(OneLineSaying(
        opening, {"DDX_Control: dialog 200 (\"Test dialog\") has no control with ID 4242", "DoDataExchange"}));
    EXPECT_EQ(dlg.m_missing.m_hWnd, nullptr);
    // Saving the data at OK looks again, and says nothing more.
    EXPECT_EQ(StderrOf([&] { dlg.UpdateData(TRUE); }), "");
}

TEST_F(DialogTest, WhatWorksSaysNothing)
{
    // Both dialogs are destroyed before the capture ends, so output from closing them would fail
    // the test too.
    EXPECT_EQ(StderrOf([] {
                  CDialog fields;
                  EXPECT_TRUE(fields.Create(IDD_FIELDS));
                  CDialog test;
                  EXPECT_TRUE(test.Create(IDD_TEST));
                  quillane::wnd::PumpEvents();
              }),
              "");
}

TEST(RunApplication, WithoutAnApplicationObjectItSaysWhatToDefine)
{
    // Starts at 0 so that the -1 below can only come from the call.
    int result = 0;
    const std::string said = StderrOf([&] { result = quillane::wnd::RunApplication(nullptr, 0, nullptr); });
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(OneLineSaying(said, {"application object", "CWinApp", "theApp"}));
}
