// Keyboard moves, typed as a user types them in a dialog: switching them
// on, Tab among the layers and out of the control, the arrow keys moving a
// layer as a drag does, Enter, Esc and the focus leaving ending the move, and
// the focus going on when its layer goes.
#include "KeysFixture.h"

#include "wndplatform.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace quillane::test;

// The picture with the dots of a focus frame on rc: every pixel of its
// edges whose x + y is even, inverted.
Picture WithFocusFrame(Picture picture, const RECT& rc)
{
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            const bool edge = x == rc.left || x == rc.right - 1 || y == rc.top || y == rc.bottom - 1;
            const COLORREF c = picture.At(x, y);
            if (edge && (x + y) % 2 == 0)
                picture.Set(x, y, RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c)));
        }
    return picture;
}

// Three layers, topmost first as Tab visits them: 3 (a ring, movable), 2 (a
// shape that does not move) and 1 (a block, movable); a hidden layer 4 and a
// layer 5 without a region, which Tab passes over.
class KeyboardTest : public KeysTest
{
protected:
    CQuillaneLayer& Layer(int nID) { return *Ctrl().FindLayer(nID); }
    void Mouse(UINT message, int x, int y) { EXPECT_TRUE(quillane::wnd::InjectMouse(message, ScreenPoint(x, y))); }
    bool Ended() { return !m_dlg->IsWindowVisible(); }

    void SetUp() override
    {
        KeysTest::SetUp();
        AddLayer(1, kBlock, {10, 10}, true, "Block");
        AddLayer(2, kShape, {40, 10}, false, "Shape");
        AddLayer(3, kRing, {70, 10}, true, "Ring");
        AddLayer(4, kRing, {70, 40}, true, "Hidden");
        AddLayer(5, kBlock, {10, 40}, true, "No region", false);
        Ctrl().SetLayerVisible(4, false);
        Ctrl().Refresh();
        Ctrl().SetKeyboardMoves(true);
        Pump();
    }
};

TEST_F(KeysTest, KeyboardMovesAreOffUntilSwitchedOn)
{
    AddLayer(1, kRing, {10, 10}, true, "Ring");
    Ctrl().Refresh();
    EXPECT_FALSE(Ctrl().GetKeyboardMoves());
    EXPECT_FALSE(Ctrl().GetStyle() & WS_TABSTOP);
    TabFromList(1);
    EXPECT_EQ(::GetFocus(), Item(IDOK)) << "Tab passes the control by";

    Ctrl().SetKeyboardMoves(true);
    EXPECT_TRUE(Ctrl().GetKeyboardMoves());
    EXPECT_TRUE(Ctrl().GetStyle() & WS_TABSTOP);
    TabFromList(1);
    EXPECT_EQ(::GetFocus(), Ctrl().GetSafeHwnd());
    EXPECT_EQ(FocusLayer(), 1);

    Ctrl().SetKeyboardMoves(false);
    EXPECT_FALSE(Ctrl().GetStyle() & WS_TABSTOP);
    EXPECT_EQ(FocusLayer(), -1);
}

// The frame is inverted pixels: it goes only where paints paint the
// composite afresh, or each paint would invert it again.
TEST_F(KeysTest, WithNoLayerToBeOnTheFrameGoesAroundTheControlOnceThereIsAComposite)
{
    Ctrl().SetKeyboardMoves(true);
    TabFromList(1);
    ASSERT_EQ(::GetFocus(), Ctrl().GetSafeHwnd());
    const auto wholeRepaint = [this] {
        Ctrl().InvalidateRect(nullptr, FALSE);
        return Shown();
    };
    const Picture before = wholeRepaint();
    EXPECT_TRUE(SamePicture(before, wholeRepaint())) << "no composite yet: no frame";

    Ctrl().Refresh();
    const CRect client = Ctrl().ClientRect();
    const Picture framed = wholeRepaint();
    EXPECT_TRUE(SamePicture(WithFocusFrame(Picture(client.Width(), client.Height(), kGrey), client), framed, kPal));
    EXPECT_TRUE(SamePicture(framed, wholeRepaint()));
}

TEST_F(KeyboardTest, TabVisitsTheLayersTopmostFirstThenTheDialogGoesOn)
{
    TabFromList(1);
    EXPECT_EQ(FocusLayer(), 3);
    Key(VK_TAB);
    EXPECT_EQ(FocusLayer(), 2) << "a layer that does not move takes the focus too";
    Key(VK_TAB);
    EXPECT_EQ(FocusLayer(), 1);
    Key(VK_TAB);
    EXPECT_EQ(::GetFocus(), Item(IDOK)) << "after the last layer";

    ShiftKey(VK_TAB);
    EXPECT_EQ(::GetFocus(), Ctrl().GetSafeHwnd());
    EXPECT_EQ(FocusLayer(), 1) << "Shift+Tab comes in at the lowest";
    ShiftKey(VK_TAB);
    ShiftKey(VK_TAB);
    EXPECT_EQ(FocusLayer(), 3);
    ShiftKey(VK_TAB);
    EXPECT_EQ(::GetFocus(), Item(IDC_LIST)) << "before the first layer";
}

TEST_F(KeyboardTest, ArrowsMoveTheLayerAsAMouseDragDoesAPixelOrTenWithShift)
{
    struct Case
    {
        const char* name;
        bool movable;
        bool outline;
    };
    const Case cases[] = {{"live", true, false}, {"outline", false, true}, {"both", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ctrl().SetLayerMovable(3, c.movable);
        Ctrl().SetLayerOutlineDrag(3, c.outline);
        TabFromList(1);
        Key(VK_RIGHT);
        EXPECT_EQ(CPoint(Position(3)), CPoint(71, 10));
        EXPECT_EQ(Layer(3).m_bDragging, c.movable);
        EXPECT_EQ(Layer(3).m_bOutlineDragging, c.outline);
        Key(VK_RIGHT);
        Key(VK_RIGHT);
        ShiftKey(VK_DOWN);
        EXPECT_EQ(CPoint(Position(3)), CPoint(73, 20));
        EXPECT_TRUE(Layer(3).m_rgn.PtInRegion(75, 20)) << "the region moves along";
        EXPECT_TRUE(Ctrl().m_bMoving);
        const Picture byKeys = Shown();

        // The same move by the mouse shows the same, but for the focus
        // frame, which shows once keys are used.
        Key(VK_ESCAPE);
        ASSERT_EQ(CPoint(Position(3)), CPoint(70, 10));
        Mouse(WM_LBUTTONDOWN, 72, 10);
        Mouse(WM_MOUSEMOVE, 75, 20);
        EXPECT_TRUE(SamePicture(WithFocusFrame(Shown(), {72, 19, 80, 26}), byKeys, kPal));
        Mouse(WM_LBUTTONUP, 75, 20);
        Ctrl().SetLayerPosition(3, {70, 10});
        Ctrl().Refresh();
    }
}

TEST_F(KeyboardTest, EnterEndsTheMoveAsAReleaseDoesAndThenPressesTheDefaultButton)
{
    TabFromList(1);
    ShiftKey(VK_LEFT);
    Key(VK_RETURN);
    EXPECT_FALSE(Ended()) << "Enter ended the move, not the dialog";
    EXPECT_EQ(CPoint(Position(3)), CPoint(60, 10));
    EXPECT_TRUE(Layer(3).m_bVisible);
    EXPECT_FALSE(Layer(3).m_bDragging);
    EXPECT_FALSE(Ctrl().m_bMoving);
    EXPECT_EQ(FocusLayer(), 3);
    Key(VK_RETURN);
    EXPECT_TRUE(Ended()) << "without a move Enter is the dialog's";
}

TEST_F(KeyboardTest, EscPutsTheLayerBackAndIsNotPassedOn)
{
    TabFromList(1);
    CRgn before;
    before.CreateRectRgn(0, 0, 0, 0);
    before.CopyRgn(&Layer(3).m_rgn);
    const Picture focused = Shown();
    ShiftKey(VK_DOWN);
    Key(VK_LEFT);
    Key(VK_ESCAPE);
    EXPECT_EQ(m_dlg->m_nCancels, 0);
    EXPECT_EQ(CPoint(Position(3)), CPoint(70, 10));
    EXPECT_TRUE(SameRegion(before, Layer(3).m_rgn));
    EXPECT_FALSE(Layer(3).m_bDragging);
    EXPECT_TRUE(SamePicture(focused, Shown(), kPal));
    Key(VK_ESCAPE);
    EXPECT_EQ(m_dlg->m_nCancels, 1) << "without a move Esc is the dialog's";
}

TEST_F(KeyboardTest, KeysMoveNothingThatDoesNotMoveNorDuringAMouseDrag)
{
    TabFromList(2);
    ASSERT_EQ(FocusLayer(), 2);
    Key(VK_RIGHT);
    ShiftKey(VK_DOWN);
    EXPECT_EQ(CPoint(Position(2)), CPoint(40, 10));
    EXPECT_FALSE(Layer(2).m_bOutlineDragging);
    EXPECT_EQ(::GetFocus(), Ctrl().GetSafeHwnd()) << "the arrows stay with the control";

    // A drag of the block by the mouse, which gives it the focus.
    Mouse(WM_LBUTTONDOWN, 12, 12);
    Mouse(WM_MOUSEMOVE, 14, 12);
    ASSERT_EQ(FocusLayer(), 1);
    Key(VK_DOWN);
    Key(VK_LEFT);
    EXPECT_EQ(CPoint(Position(1)), CPoint(12, 10));
    EXPECT_TRUE(Layer(1).m_bDragging) << "the mouse's drag goes on";
    Mouse(WM_LBUTTONUP, 14, 12);
    EXPECT_FALSE(Layer(1).m_bDragging);
}

TEST_F(KeyboardTest, TheFocusLeavingTheLayerEndsItsMove)
{
    TabFromList(1);
    Key(VK_RIGHT);
    Key(VK_TAB);
    EXPECT_EQ(FocusLayer(), 2);
    EXPECT_FALSE(Layer(3).m_bDragging);
    EXPECT_EQ(CPoint(Position(3)), CPoint(71, 10));
    ShiftKey(VK_TAB);
    Key(VK_DOWN);
    m_dlg->GotoDlgCtrl(&m_dlg->m_list);
    EXPECT_FALSE(Layer(3).m_bDragging);
    EXPECT_TRUE(Layer(3).m_bVisible);
    EXPECT_EQ(CPoint(Position(3)), CPoint(71, 11));
}

// The ring's outermost pixels that are not the key are the middle of each
// side: its left and right columns hold one in row 2, its top and bottom
// rows two in columns 2 and 3 (kRing).
TEST_F(KeyboardTest, KeysKeepAPixelOfTheLayersRegionInsideTheControl)
{
    TabFromList(1);
    for (int i = 0; i < 10; ++i)
        ShiftKey(VK_LEFT);
    EXPECT_EQ(CPoint(Position(3)), CPoint(-5, 10)) << "its right column's pixel at x = 0";
    for (int i = 0; i < 5; ++i)
        ShiftKey(VK_UP);
    EXPECT_EQ(CPoint(Position(3)), CPoint(-5, -2)) << "that pixel, in row 2, at y = 0";
    const CRect client = Ctrl().ClientRect();
    for (int i = 0; i < 20; ++i)
        ShiftKey(VK_RIGHT);
    for (int i = 0; i < 20; ++i)
        ShiftKey(VK_DOWN);
    EXPECT_EQ(CPoint(Position(3)), CPoint(client.right - 1, client.bottom - 3)) << "its left column's pixel";
    EXPECT_EQ(FocusLayer(), 3) << "the ring can still take the focus";
    Key(VK_RETURN);
    EXPECT_EQ(FocusLayer(), 3);
}

// The owner removes, hides or moves away the layer with the focus: the
// focus goes on to the layer that takes its place in the order, or to the
// one before when it was the last, never to a layer that is gone.
TEST_F(KeyboardTest, TheFocusGoesOnWhenTheOwnerTakesItsLayerAway)
{
    struct Case
    {
        const char* name;
        std::function<void(CQuillaneCtrl&, int)> takeAway;
    };
    const Case cases[] = {
        {"removed", [](CQuillaneCtrl& c, int nID) { c.RemoveLayer(nID); }},
        {"hidden", [](CQuillaneCtrl& c, int nID) { c.SetLayerVisible(nID, false); }},
        {"moved out",
         [](CQuillaneCtrl& c, int nID) {
             c.SetLayerPosition(nID, {-100, 10});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TabFromList(2);
        ASSERT_EQ(FocusLayer(), 2);
        c.takeAway(Ctrl(), 2);
        Ctrl().Refresh();
        EXPECT_EQ(FocusLayer(), 1) << "the next one down";
        c.takeAway(Ctrl(), 1);
        Ctrl().Refresh();
        EXPECT_EQ(FocusLayer(), 3) << "the last one was the lowest";
        c.takeAway(Ctrl(), 3);
        Ctrl().Refresh();
        EXPECT_EQ(FocusLayer(), -1);
        EXPECT_EQ(::GetFocus(), Ctrl().GetSafeHwnd()) << "the control keeps the focus";
        Key(VK_TAB);
        EXPECT_EQ(::GetFocus(), Item(IDOK));
        // All back for the next case.
        while (Ctrl().m_layers.GetSize() > 0)
            Ctrl().RemoveLayer(Ctrl().m_layers[0].m_nID);
        AddLayer(1, kBlock, {10, 10}, true, "Block");
        AddLayer(2, kShape, {40, 10}, false, "Shape");
        AddLayer(3, kRing, {70, 10}, true, "Ring");
        Ctrl().Refresh();
    }
}

// An owner who moves a layer out of reach while keys move it ends the move:
// the layer is put down where the owner put it, and the focus goes on.
TEST_F(KeyboardTest, ALayerTakenAwayDuringAMoveByKeysIsPutDown)
{
    TabFromList(1);
    Key(VK_RIGHT);
    ASSERT_TRUE(Layer(3).m_bDragging);
    Ctrl().SetLayerPosition(3, {-100, 10});
    Ctrl().Refresh();
    EXPECT_FALSE(Layer(3).m_bDragging);
    EXPECT_TRUE(Layer(3).m_bVisible);
    EXPECT_EQ(CPoint(Position(3)), CPoint(-100, 10));
    EXPECT_EQ(FocusLayer(), 2);
    EXPECT_EQ(CodesOf(m_dlg->m_moves), (std::vector<UINT>{QLN_BEGINMOVE, QLN_ENDMOVE}));
}

TEST_F(KeyboardTest, AFrameOfDotsShowsTheFocusedLayerAndGoesWithTheFocus)
{
    const Picture unfocused = Shown();
    TabFromList(1);
    EXPECT_TRUE(SamePicture(WithFocusFrame(unfocused, {69, 9, 77, 16}), Shown(), kPal)) << "around the ring";
    Key(VK_TAB);
    EXPECT_TRUE(SamePicture(WithFocusFrame(unfocused, {39, 9, 49, 17}), Shown(), kPal)) << "around the shape";
    Key(VK_TAB);
    Key(VK_TAB);
    EXPECT_TRUE(SamePicture(unfocused, Shown(), kPal)) << "the focus gone";

    // A layer at the edge keeps its frame inside the control.
    Ctrl().SetLayerPosition(1, {0, 0});
    Ctrl().Refresh();
    const Picture atEdge = Shown();
    ShiftKey(VK_TAB);
    EXPECT_TRUE(SamePicture(WithFocusFrame(atEdge, {0, 0, 9, 6}), Shown(), kPal));
}

TEST_F(KeyboardTest, TheFocusedLayersTipShowsBelowItsFrame)
{
    const HWND tip = Ctrl().m_toolTip.GetSafeHwnd();
    TabFromList(1);
    ASSERT_TRUE(::IsWindowVisible(tip));
    EXPECT_EQ(quillane::wnd::GetWindowTextUtf8(tip), "Ring");
    CRect rc;
    ::GetWindowRect(tip, &rc);
    EXPECT_EQ(rc.TopLeft(), CPoint(ScreenPoint(69, 16 + 2)));
    Key(VK_RIGHT);
    ::GetWindowRect(tip, &rc);
    EXPECT_EQ(rc.TopLeft(), CPoint(ScreenPoint(70, 16 + 2))) << "the tip follows the layer";
    Key(VK_TAB);
    EXPECT_EQ(quillane::wnd::GetWindowTextUtf8(tip), "Shape");
    Key(VK_TAB);
    Key(VK_TAB);
    EXPECT_FALSE(::IsWindowVisible(tip)) << "the focus gone";

    // A press gives the focus without the frame and the tip (the hover
    // gives the mouse its tips); a key brings them back.
    const Picture unfocused = Shown();
    Mouse(WM_LBUTTONDOWN, 42, 12);
    Mouse(WM_LBUTTONUP, 42, 12);
    EXPECT_EQ(FocusLayer(), 2);
    EXPECT_FALSE(::IsWindowVisible(tip)) << "after a press";
    EXPECT_TRUE(SamePicture(unfocused, Shown(), kPal)) << "no frame after a press";
    Key(VK_RIGHT);
    EXPECT_TRUE(::IsWindowVisible(tip)) << "after a key";
    EXPECT_TRUE(SamePicture(WithFocusFrame(unfocused, {39, 9, 49, 17}), Shown(), kPal)) << "the frame after a key";

    Ctrl().SetShowToolTips(false);
    TabFromList(1);
    EXPECT_FALSE(::IsWindowVisible(tip)) << "tooltips off";
}

TEST_F(KeyboardTest, APressOnALayerGivesItTheFocus)
{
    m_dlg->GotoDlgCtrl(&m_dlg->m_list);
    Mouse(WM_LBUTTONDOWN, 42, 12);
    Mouse(WM_LBUTTONUP, 42, 12);
    EXPECT_EQ(::GetFocus(), Ctrl().GetSafeHwnd());
    EXPECT_EQ(FocusLayer(), 2);
    Mouse(WM_LBUTTONDOWN, 12, 12);
    Mouse(WM_LBUTTONUP, 12, 12);
    EXPECT_EQ(FocusLayer(), 1);
}

} // namespace
