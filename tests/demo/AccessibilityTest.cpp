// The demo as a screen reader sees it through Qt's accessibility: the main
// dialog named by its caption, each list named by its group box and telling
// its choice, the pictures the control shows, which Tab reaches, and the
// About box's texts.
#include "DemoTestUtil.h"

#include "QtAccessible.h"

namespace demotest {
namespace {

using quillane::test::AccessibleName;
using quillane::test::AccessibleOf;

using AccessibleDemoTest = DemoDialogTest;

TEST_F(AccessibleDemoTest, TheDialogAndItsListsAreNamedAsTheyReadOnScreen)
{
    QAccessibleInterface* dialog = AccessibleOf(m_dlg->GetSafeHwnd());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->role(), QAccessible::Dialog);
    EXPECT_EQ(AccessibleName(dialog), "Quillane Demo");

    struct Slot
    {
        int nListID;
        const char* name;
    };
    const Slot layerLists[] = {
        {IDC_LAYER1_COMBO, "Layer 1 (Background):"},
        {IDC_LAYER2_COMBO, "Layer 2 (Transparent):"},
        {IDC_LAYER3_COMBO, "Layer 3 (Transparent):"},
        {IDC_LAYER4_COMBO, "Layer 4 (Transparent):"},
    };
    for (const Slot& list : layerLists) {
        QAccessibleInterface* combo = AccessibleOf(List(list.nListID));
        ASSERT_NE(combo, nullptr) << list.name;
        EXPECT_EQ(combo->role(), QAccessible::ComboBox) << list.name;
        EXPECT_EQ(AccessibleName(combo), list.name);
        EXPECT_EQ(combo->text(QAccessible::Value).toStdString(), "(None)") << list.name;
    }
    Choose(IDC_LAYER3_COMBO, 2);
    EXPECT_EQ(AccessibleOf(List(IDC_LAYER3_COMBO))->text(QAccessible::Value).toStdString(), "Sunglasses");

    QAccessibleInterface* ok = AccessibleOf(::GetDlgItem(m_dlg->GetSafeHwnd(), IDOK));
    EXPECT_EQ(ok->role(), QAccessible::Button);
    EXPECT_EQ(AccessibleName(ok), "OK");
    EXPECT_TRUE(ok->state().defaultButton);
}

TEST_F(AccessibleDemoTest, EachPictureShownIsAnImageNamedByItsTooltipAtItsRectangle)
{
    QAccessibleInterface* pictures = AccessibleOf(CtrlWnd());
    ASSERT_NE(pictures, nullptr);
    EXPECT_EQ(pictures->role(), QAccessible::Pane);
    EXPECT_EQ(AccessibleName(pictures), "Pictures");
    EXPECT_EQ(pictures->childCount(), 0) << "nothing chosen yet";

    Choose(IDC_LAYER1_COMBO, 1);
    Choose(IDC_LAYER2_COMBO, 1);
    Choose(IDC_LAYER3_COMBO, 1);
    EXPECT_TRUE(quillane::test::HasChildren(pictures, {{QAccessible::Graphic, "Chainsaw"},
                                                       {QAccessible::Graphic, "Chameleon Tobbin"},
                                                       {QAccessible::Graphic, "Hurricane Aftermath"}}));
    CPoint corner(0, 0);
    ::ClientToScreen(CtrlWnd(), &corner);
    const SIZE client = ClientSize();
    SIZE saw{0, 0};
    POINT at{0, 0};
    ASSERT_TRUE(Ctrl().GetLayerSize(kChainsawLayer, saw));
    ASSERT_TRUE(Ctrl().GetLayerPosition(kChainsawLayer, at));
    EXPECT_EQ(pictures->child(0)->rect(), QRect(corner.x + at.x, corner.y + at.y, saw.cx, saw.cy));
    EXPECT_EQ(pictures->child(2)->rect(), QRect(corner.x, corner.y, client.cx, client.cy))
        << "the photograph, larger than the control, cut to it";

    // Tab from the last list focuses the topmost picture.
    ::SetFocus(List(IDC_LAYER4_COMBO));
    quillane::wnd::InjectKey(VK_TAB, true);
    quillane::wnd::InjectKey(VK_TAB, false);
    EXPECT_EQ(::GetFocus(), CtrlWnd());
    EXPECT_EQ(pictures->focusChild(), pictures->child(0));
    EXPECT_TRUE(pictures->child(0)->state().focused);
}

TEST(AccessibleAboutBox, ItsTextsReadAsLabels)
{
    CAboutDlg about;
    ASSERT_TRUE(about.Create(CAboutDlg::IDD));
    QAccessibleInterface* box = AccessibleOf(about.GetSafeHwnd());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->role(), QAccessible::Dialog);
    EXPECT_EQ(AccessibleName(box), "About QuillaneDemo");
    EXPECT_TRUE(quillane::test::HasChildren(box, {
                                                     {QAccessible::Graphic, ""},
                                                     {QAccessible::StaticText, "QuillaneDemo Version 1.1"},
                                                     {QAccessible::StaticText, "Layers you can drag."},
                                                     {QAccessible::Button, "OK"},
                                                 }));
    about.DestroyWindow();
    quillane::wnd::PumpEvents();
    quillane::wnd::DeleteTempObjects();
}

} // namespace
} // namespace demotest
