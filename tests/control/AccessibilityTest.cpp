// The control as screen readers read it, through Qt's accessibility on the
// offscreen platform and through its own members: a named pane whose
// children are the shown layers as pictures named by their tooltips, at
// their rectangles cut to the control; the hit test of the mouse; the
// keyboard focus and the states; and the events that tell the bus of focus
// changes, moves and layers that come and go.
#include "KeysFixture.h"

#include "QtAccessible.h"
#include "wndinternal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace quillane::test;

struct SeenEvent
{
    QAccessible::Event type;
    QAccessibleInterface* iface;
};

std::vector<SeenEvent>& Events()
{
    static std::vector<SeenEvent> events;
    return events;
}

void Record(QAccessibleEvent* event)
{
    Events().push_back(SeenEvent{event->type(), event->accessibleInterface()});
}

// The layers of the keyboard's tests, and a photograph below them that no
// pointer hits (no region), reaching beyond the control's left edge.
class AccessibilityTest : public KeysTest
{
protected:
    void SetUp() override
    {
        KeysTest::SetUp();
        auto photo = MakeSolidLayer(9, 60, 30, kBlue, {-20, 30});
        photo->m_bVisible = true;
        photo->m_strToolTip = "Photo";
        ASSERT_TRUE(Ctrl().AddLayer(*photo));
        AddLayer(1, kBlock, {10, 10}, true, "Block");
        AddLayer(2, kShape, {40, 10}, false, "Shape");
        AddLayer(3, kRing, {70, 10}, true, "Ring");
        Ctrl().Refresh();
        Ctrl().SetKeyboardMoves(true);
        Pump();
        m_iface = AccessibleOf(Ctrl().GetSafeHwnd());
        ASSERT_NE(m_iface, nullptr);
        Events().clear();
        quillane::wnd::detail::SetAccessibleEventTap(&Record);
    }
    void TearDown() override
    {
        quillane::wnd::detail::SetAccessibleEventTap(nullptr);
        KeysTest::TearDown();
    }

    // A client rectangle of the control on the screen.
    QRect OnScreen(const CRect& rc) const
    {
        const POINT topLeft = ScreenPoint(rc.left, rc.top);
        return QRect(topLeft.x, topLeft.y, rc.Width(), rc.Height());
    }
    // The events about the control and its pictures seen since the last
    // call, each as a type and the child it names (-1: the control itself).
    std::vector<std::pair<QAccessible::Event, int>> Seen()
    {
        std::vector<std::pair<QAccessible::Event, int>> seen;
        for (const SeenEvent& e : Events()) {
            const int index = e.iface == m_iface ? -1 : m_iface->indexOfChild(e.iface);
            if (e.iface == m_iface || index >= 0)
                seen.emplace_back(e.type, index);
        }
        Events().clear();
        return seen;
    }

    QAccessibleInterface* m_iface = nullptr;
};

TEST_F(AccessibilityTest, TheControlIsANamedPaneOfPicturesTopmostFirst)
{
    EXPECT_EQ(m_iface->role(), QAccessible::Pane);
    EXPECT_EQ(AccessibleName(m_iface), "") << "no text, and no label before it";
    Ctrl().SetWindowText("Pictures");
    EXPECT_EQ(AccessibleName(m_iface), "Pictures");
    EXPECT_TRUE(HasChildren(m_iface, {{QAccessible::Graphic, "Ring"},
                                      {QAccessible::Graphic, "Shape"},
                                      {QAccessible::Graphic, "Block"},
                                      {QAccessible::Graphic, "Photo"}}));

    // Hidden layers are no children; a layer lifted by a drag still is.
    Ctrl().SetLayerVisible(2, false);
    Ctrl().FindLayer(1)->m_bVisible = false;
    Ctrl().FindLayer(1)->m_bDragging = true;
    EXPECT_TRUE(HasChildren(
        m_iface, {{QAccessible::Graphic, "Ring"}, {QAccessible::Graphic, "Block"}, {QAccessible::Graphic, "Photo"}}));
    Ctrl().FindLayer(1)->m_bVisible = true;
    Ctrl().FindLayer(1)->m_bDragging = false;

    // Through the members: the layers are elements the control describes.
    VARIANT first;
    first.vt = VT_I4;
    first.lVal = 1;
    IDispatch* child = nullptr;
    EXPECT_EQ(Ctrl().get_accChild(first, &child), S_FALSE);
    EXPECT_EQ(child, nullptr);
    BSTR name = nullptr;
    ASSERT_EQ(Ctrl().get_accName(first, &name), S_OK);
    EXPECT_EQ(std::string(name, SysStringLen(name)), "Ring");
    SysFreeString(name);
    first.lVal = 5;
    EXPECT_EQ(Ctrl().get_accName(first, &name), E_INVALIDARG) << "beyond the children";
}

TEST_F(AccessibilityTest, EachPictureLiesAtItsRectangleCutToTheControlAndTellsItsPlace)
{
    const CRect client = Ctrl().ClientRect();
    EXPECT_EQ(m_iface->child(0)->rect(), OnScreen(CRect(70, 10, 76, 15)));
    EXPECT_EQ(m_iface->child(1)->rect(), OnScreen(CRect(40, 10, 48, 16)));
    EXPECT_EQ(m_iface->child(3)->rect(), OnScreen(CRect(0, 30, 40, 60))) << "cut to the control";
    EXPECT_EQ(m_iface->child(0)->text(QAccessible::Description).toStdString(), "at 70, 10");
    EXPECT_EQ(m_iface->child(3)->text(QAccessible::Description).toStdString(), "at -20, 30");
    EXPECT_FALSE(m_iface->child(3)->state().offscreen);

    Ctrl().SetLayerPosition(9, {client.right + 5, 30});
    EXPECT_TRUE(m_iface->child(3)->state().offscreen) << "wholly outside";
    EXPECT_TRUE(m_iface->child(3)->rect().isEmpty());
}

TEST_F(AccessibilityTest, TheHitTestFindsTheLayerTheMouseWouldHit)
{
    struct Case
    {
        POINT at;  // client point
        int child; // index of the child expected, -1 for none but the control
    };
    const Case cases[] = {
        {{72, 10}, 0},   // the ring's black pixel
        {{70, 10}, -1},  // its key corner: nothing below it
        {{12, 12}, 2},   // the block
        {{5, 40}, -1},   // the photograph: no pointer hits it
        {{100, 60}, -1}, // nothing there
    };
    for (const Case& c : cases) {
        const POINT pt = ScreenPoint(c.at.x, c.at.y);
        QAccessibleInterface* hit = m_iface->childAt(pt.x, pt.y);
        EXPECT_EQ(hit, c.child >= 0 ? m_iface->child(c.child) : nullptr) << c.at.x << ", " << c.at.y;
    }
}

TEST_F(AccessibilityTest, TheKeyboardFocusIsTheFocusedPictureFocusableWhereTabGoes)
{
    EXPECT_TRUE(m_iface->state().focusable);
    EXPECT_TRUE(m_iface->child(0)->state().focusable);
    EXPECT_FALSE(m_iface->child(3)->state().focusable) << "Tab does not go to the photograph";
    EXPECT_TRUE(m_iface->child(0)->state().movable);
    EXPECT_FALSE(m_iface->child(1)->state().movable);

    TabFromList(2);
    EXPECT_EQ(m_iface->focusChild(), m_iface->child(1));
    EXPECT_TRUE(m_iface->child(1)->state().focused);
    EXPECT_TRUE(m_iface->child(1)->state().selected);
    EXPECT_FALSE(m_iface->child(0)->state().focused);

    m_dlg->GotoDlgCtrl(&m_dlg->m_list);
    EXPECT_FALSE(m_iface->child(1)->state().focused);
    Ctrl().SetKeyboardMoves(false);
    EXPECT_FALSE(m_iface->state().focusable);
    EXPECT_FALSE(m_iface->child(0)->state().focusable);
}

TEST_F(AccessibilityTest, FocusChangesMovesAndLayersThatComeAndGoAreTold)
{
    using E = QAccessible::Event;
    TabFromList(1);
    const auto in = Seen();
    EXPECT_NE(std::find(in.begin(), in.end(), std::make_pair(E::Focus, 0)), in.end()) << "the ring has the focus";
    Key(VK_TAB);
    EXPECT_EQ(Seen(), (std::vector<std::pair<E, int>>{{E::Focus, 1}, {E::Selection, 1}}));

    ShiftKey(VK_TAB);
    Seen();
    Key(VK_RIGHT);
    EXPECT_EQ(Seen(), (std::vector<std::pair<E, int>>{{E::LocationChanged, 0}, {E::DescriptionChanged, 0}}));
    EXPECT_EQ(m_iface->child(0)->text(QAccessible::Description).toStdString(), "at 71, 10");
    Key(VK_ESCAPE);
    EXPECT_EQ(Seen(), (std::vector<std::pair<E, int>>{{E::LocationChanged, 0}, {E::DescriptionChanged, 0}}))
        << "put back";

    // A Refresh tells only what changed: nothing, then the children.
    Ctrl().Refresh();
    EXPECT_TRUE(Seen().empty());
    Ctrl().SetLayerVisible(2, false);
    Ctrl().Refresh();
    EXPECT_EQ(Seen(), (std::vector<std::pair<E, int>>{{E::ObjectReorder, -1},
                                                      {E::NameChanged, 1},
                                                      {E::StateChanged, 1},
                                                      {E::NameChanged, 2},
                                                      {E::StateChanged, 2}}))
        << "the block and the photograph each moved up a place";
}

} // namespace
