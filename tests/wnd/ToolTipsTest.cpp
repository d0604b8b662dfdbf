// The tooltip window and CToolTipCtrl: creation, tools, delays, and showing
// and hiding the tip as relayed mouse input asks.

#include <QWidget>

#include "afxcmn.h"
#include "WndTestUtil.h"
#include "wndinternal.h"

using namespace wndtest;
using quillane::wnd::InjectMouse;

namespace {

// Records what reaches the tooltip window through its object.
class CSpyToolTip : public CToolTipCtrl
{
public:
    // Shallow copies: a text pointer in an entry is the sender's own, so it stays readable only as
    // long as the sender's text does.
    std::vector<TOOLINFO> added;

protected:
    afx_msg LRESULT OnAddTool(WPARAM, LPARAM lParam)
    {
        // The copy is taken before Default() passes the message on. Default() must still run,
        // since it registers the tool, and its result is what AddTool reports to the caller.
        added.push_back(*reinterpret_cast<TOOLINFO*>(lParam));
        return Default();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSpyToolTip, CToolTipCtrl)
    ON_MESSAGE(TTM_ADDTOOL, OnAddTool)
END_MESSAGE_MAP()

// A control that hands its mouse messages to its tooltip, as a control with
// tips does in PreTranslateMessage.
class CTipCtrl : public CWnd
{
public:
    CSpyToolTip tip;
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // The range runs from the mouse move through the left, right and middle button messages
        // and stops short of the wheel.
        if (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MBUTTONDBLCLK)
            tip.RelayEvent(pMsg);
        // FALSE lets the message go on to its normal dispatch; relaying only shows it to the
        // tooltip and does not consume it.
        return FALSE;
    }
};

// A parent that answers TTN_NEEDTEXT.
class CNeedTextParent : public CWnd
{
public:
    int asked = 0;
    // Null makes the handler count the request but write no text, which stands for a parent with
    // nothing to say.
    const char* answer = "asked";
    UINT_PTR askedFor = 0;

protected:
    // For a tool that is a whole window, the ID is that window's handle.
    afx_msg void OnNeedText(UINT, NMHDR* pHdr, LRESULT*)
    {
        ++asked;
        askedFor = pHdr->idFrom;
        auto* info = reinterpret_cast<NMTTDISPINFO*>(pHdr);
        // snprintf bounds the copy by the size of szText, so a longer answer is cut off and still
        // terminated.
        if (answer)
            std::snprintf(info->szText, sizeof info->szText, "%s", answer);
    }
    DECLARE_MESSAGE_MAP()
};

// Common stage for the tests. The top window covers (60,40) to (360,240) on the screen. Inside it
// ctrl, the only tool at first, spans (10,10) to (130,110) and other spans (150,10) to (250,110),
// so the point (140,150) of the top window lies on neither child.
class TooltipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateTopLevel(top, 60, 40, 300, 200));
        ASSERT_TRUE(CreateChild(ctrl, top, 10, 10, 120, 100, 1003));
        ASSERT_TRUE(CreateChild(other, top, 150, 10, 100, 100, 1004));
        ASSERT_TRUE(ctrl.tip.Create(&ctrl));
        ctrl.tip.Activate(TRUE);
        // This registers the whole of ctrl as a tool whose text is asked for by callback; tests
        // that want a fixed text set it with UpdateTipText first.
        ASSERT_TRUE(ctrl.tip.AddTool(&ctrl));
        // With no delay a tip appears during the injected move itself, which is why the tests can
        // check TipShown() right after it without waiting or pumping events.
        ctrl.tip.SetDelayTime(0);
        quillane::wnd::PumpEvents();
    }
    void TearDown() override
    {
        // Takes the pointer to a point outside the top window, which ends at (360,240), so that no
        // tip is up and the next test starts with the pointer away from its windows.
        InjectMouse(WM_MOUSEMOVE, POINT{700, 500});
        top.DestroyWindow();
        quillane::wnd::PumpEvents();
        // The C++ object still exists here and only its window must be gone, so this checks the
        // chain of destruction from top through ctrl to the tooltip.
        EXPECT_FALSE(::IsWindow(ctrl.tip.m_hWnd)); // owned by the control, gone with it
        EXPECT_TRUE(counts.Unchanged());
    }
    bool TipShown() const { return ::IsWindowVisible(ctrl.tip.m_hWnd) != FALSE; }
    std::string TipText() const { return quillane::wnd::GetWindowTextUtf8(ctrl.tip.m_hWnd); }
    void MoveOver(CWnd& wnd, int x, int y) { InjectMouse(WM_MOUSEMOVE, ScreenPoint(wnd.m_hWnd, x, y)); }

    // Declared before the windows so that it is constructed before them; TearDown compares against
    // it after they are destroyed.
    GdiCounts counts;
    CWnd top;
    CTipCtrl ctrl;
    CWnd other;
};

} // namespace

// The range spans every 32-bit ID because the sender's ID is a window handle here, known only at
// run time, so no single ID could be listed.
BEGIN_MESSAGE_MAP(CNeedTextParent, CWnd)
    ON_NOTIFY_RANGE(TTN_NEEDTEXT, 0, 0xFFFFFFFFu, OnNeedText)
END_MESSAGE_MAP()

TEST_F(TooltipTest, CreateMakesAHiddenPopupOwnedByTheParent)
{
    char cls[64];
    ASSERT_GT(::GetClassName(ctrl.tip.m_hWnd, cls, sizeof cls), 0);
    EXPECT_STREQ(cls, TOOLTIPS_CLASS);
    // Exact equality also proves that WS_VISIBLE is not set: creating the tooltip does not show
    // it.
    EXPECT_EQ(ctrl.tip.GetStyle(), WS_POPUP);
    EXPECT_EQ(ctrl.tip.GetOwner(), &ctrl);
    EXPECT_FALSE(TipShown());
    QWidget* peer = quillane::wnd::detail::PeerOf(ctrl.tip.m_hWnd);
    ASSERT_NE(peer, nullptr);
    EXPECT_TRUE(peer->windowFlags().testFlag(Qt::ToolTip));
}

TEST_F(TooltipTest, AddToolDescribesTheWholeWindowAsTheTool)
{
    // The one entry comes from the AddTool call in SetUp.
    ASSERT_EQ(ctrl.tip.added.size(), 1u);
    const TOOLINFO& ti = ctrl.tip.added[0];
    EXPECT_EQ(ti.cbSize, sizeof(TOOLINFO));
    EXPECT_EQ(ti.uFlags, TTF_IDISHWND);
    EXPECT_EQ(ti.hwnd, top.m_hWnd); // the tool window's parent
    EXPECT_EQ(ti.uId, reinterpret_cast<UINT_PTR>(ctrl.m_hWnd));
    EXPECT_EQ(ti.lpszText, LPSTR_TEXTCALLBACK);
    EXPECT_TRUE(::IsRectEmpty(&ti.rect));
    EXPECT_EQ(ctrl.tip.GetToolCount(), 1);
    EXPECT_FALSE(ctrl.tip.AddTool(nullptr));
}

TEST_F(TooltipTest, AutomaticDelaysDeriveFromOneTime)
{
    struct Case
    {
        UINT time;
        int initial, autopop, reshow;
    };
    // The initial delay is the time itself, autopop ten times it and reshow a fifth: 500 gives
    // 500, 5000 and 100. Zero gives zero for all three, which the other tests rely on.
    for (const Case& c : {Case{0, 0, 0, 0}, Case{100, 100, 1000, 20}, Case{500, 500, 5000, 100}}) {
        ctrl.tip.SetDelayTime(c.time);
        EXPECT_EQ(ctrl.tip.GetDelayTime(TTDT_INITIAL), c.initial) << c.time;
        EXPECT_EQ(ctrl.tip.GetDelayTime(TTDT_AUTOPOP), c.autopop) << c.time;
        EXPECT_EQ(ctrl.tip.GetDelayTime(TTDT_RESHOW), c.reshow) << c.time;
    }
    // The form with two arguments sets one delay directly instead of deriving it.
    ctrl.tip.SetDelayTime(TTDT_AUTOPOP, 1234);
    EXPECT_EQ(ctrl.tip.GetDelayTime(TTDT_AUTOPOP), 1234);
}

TEST_F(TooltipTest, AMoveOverTheToolShowsItsTextBesideThePointer)
{
    ctrl.tip.UpdateTipText("Chainsaw", &ctrl);
    MoveOver(ctrl, 30, 40);
    ASSERT_TRUE(TipShown());
    EXPECT_EQ(TipText(), "Chainsaw");
    CString text;
    ctrl.tip.GetText(text, &ctrl);
    EXPECT_EQ(text, "Chainsaw");

    // Below the pointer, starting at its column, sized to the text.
    CRect rc;
    ctrl.tip.GetWindowRect(&rc);
    const POINT p = ScreenPoint(ctrl.m_hWnd, 30, 40);
    EXPECT_EQ(rc.left, p.x);
    EXPECT_GT(rc.top, p.y);
    // The 40 is only a loose upper limit for the gap below the pointer; the exact offset is left
    // open, as are the exact width and height, which depend on the font.
    EXPECT_LT(rc.top, p.y + 40);
    EXPECT_GT(rc.Width(), 20);
    EXPECT_GT(rc.Height(), 8);

    // Drawn in the tooltip colours: a border of the text colour around the
    // background colour.
    quillane::wnd::PumpEvents();
    const QImage shown = quillane::wnd::detail::PeerOf(ctrl.tip.m_hWnd)->grab().toImage();
    // (0,0) lies on the border and (1,1) just inside it. The last check takes the opposite inner
    // corner, one pixel in from the last column and row, so the border must be one pixel thick
    // there too. ImagePixel gives CLR_INVALID outside the image, so too small a picture fails.
    EXPECT_EQ(ImagePixel(shown, 0, 0), ::GetSysColor(COLOR_INFOTEXT));
    EXPECT_EQ(ImagePixel(shown, 1, 1), ::GetSysColor(COLOR_INFOBK));
    EXPECT_EQ(ImagePixel(shown, rc.Width() - 2, rc.Height() - 2), ::GetSysColor(COLOR_INFOBK));

    // Further moves over the tool leave it where it is.
    MoveOver(ctrl, 60, 60);
    CRect again;
    ctrl.tip.GetWindowRect(&again);
    EXPECT_EQ(again, rc);
}

// Hiding lasts beyond the press: neither a move during the hold nor the release brings the tip
// back, only a later move without buttons does.
TEST_F(TooltipTest, APressHidesTheTipWhileTheButtonIsHeld)
{
    ctrl.tip.UpdateTipText("Hat", &ctrl);
    MoveOver(ctrl, 30, 40);
    ASSERT_TRUE(TipShown());
    InjectMouse(WM_LBUTTONDOWN, ScreenPoint(ctrl.m_hWnd, 30, 40));
    EXPECT_FALSE(TipShown());
    MoveOver(ctrl, 31, 40);
    EXPECT_FALSE(TipShown()) << "a move with the button held";
    InjectMouse(WM_LBUTTONUP, ScreenPoint(ctrl.m_hWnd, 31, 40));
    EXPECT_FALSE(TipShown()) << "the release itself";
    MoveOver(ctrl, 32, 40);
    EXPECT_TRUE(TipShown()) << "the first move with every button up";
}

TEST_F(TooltipTest, ADragThatLeavesTheToolAndComesBackShowsNoTip)
{
    ctrl.tip.UpdateTipText("Hat", &ctrl);
    // Three ways off the tool: onto a sibling, onto bare parent, and out of all windows. Leaving
    // must not make the tooltip forget that a button is down.
    const POINT away[] = {ScreenPoint(other.m_hWnd, 10, 10), ScreenPoint(top.m_hWnd, 140, 150), POINT{700, 500}};
    for (const POINT& to : away) {
        MoveOver(ctrl, 30, 40);
        ASSERT_TRUE(TipShown());
        InjectMouse(WM_LBUTTONDOWN, ScreenPoint(ctrl.m_hWnd, 30, 40));
        InjectMouse(WM_MOUSEMOVE, to, 0);
        MoveOver(ctrl, 40, 40); // back, the button still held
        EXPECT_FALSE(TipShown()) << to.x << ", " << to.y;
        InjectMouse(WM_LBUTTONUP, ScreenPoint(ctrl.m_hWnd, 40, 40));
        MoveOver(ctrl, 41, 40);
        EXPECT_TRUE(TipShown()) << "the first move with every button up";
        // Leaves the tool so that the next round enters it afresh with no tip showing.
        MoveOver(top, 140, 150);
    }
}

TEST_F(TooltipTest, TheTipGoesWhenThePointerLeavesTheToolWindow)
{
    ctrl.tip.UpdateTipText("Hat", &ctrl);
    struct Case
    {
        const char* name;
        POINT to;
    };
    const Case cases[] = {
        {"onto another window", ScreenPoint(other.m_hWnd, 10, 10)},
        {"onto the parent", ScreenPoint(top.m_hWnd, 140, 150)},
        {"out of all windows", POINT{700, 500}},
    };
    for (const Case& c : cases) {
        // Every round enters the tool again, since the previous one ended with the pointer outside
        // it.
        MoveOver(ctrl, 30, 40);
        ASSERT_TRUE(TipShown()) << c.name;
        InjectMouse(WM_MOUSEMOVE, c.to);
        EXPECT_FALSE(TipShown()) << c.name;
    }
}

TEST_F(TooltipTest, UpdateShowsNewTextOfAVisibleTipAndPopHidesIt)
{
    ctrl.tip.UpdateTipText("one", &ctrl);
    ctrl.tip.Update(); // nothing on screen: nothing to update
    EXPECT_FALSE(TipShown());
    MoveOver(ctrl, 30, 40);
    ASSERT_EQ(TipText(), "one");
    CRect small;
    // Kept to compare with the width after the update: Update() must resize the tip for the longer
    // text, not just repaint it.
    ctrl.tip.GetWindowRect(&small);

    ctrl.tip.UpdateTipText("a much longer text", &ctrl);
    EXPECT_EQ(TipText(), "one"); // the text is stored, the tip unchanged
    ctrl.tip.Update();
    EXPECT_TRUE(TipShown());
    EXPECT_EQ(TipText(), "a much longer text");
    CRect wide;
    ctrl.tip.GetWindowRect(&wide);
    EXPECT_GT(wide.Width(), small.Width());

    ctrl.tip.Pop();
    EXPECT_FALSE(TipShown());
    // Popped, not suppressed: the next move shows it again.
    MoveOver(ctrl, 31, 40);
    EXPECT_TRUE(TipShown());
}

// The request goes to the parent because AddTool names the tool window's parent as the tool's
// hwnd. The tooltip here is never activated explicitly, so the test also relies on a new one being
// active.
TEST_F(TooltipTest, AToolWithoutTextAsksItsWindowForTheText)
{
    CNeedTextParent parent;
    ASSERT_TRUE(CreateTopLevel(parent, 400, 40, 200, 150));
    CTipCtrl asking;
    ASSERT_TRUE(CreateChild(asking, parent, 10, 10, 100, 100, 1003));
    ASSERT_TRUE(asking.tip.Create(&asking));
    ASSERT_TRUE(asking.tip.AddTool(&asking));
    asking.tip.SetDelayTime(0);

    InjectMouse(WM_MOUSEMOVE, ScreenPoint(asking.m_hWnd, 20, 20));
    EXPECT_EQ(parent.asked, 1);
    EXPECT_EQ(parent.askedFor, reinterpret_cast<UINT_PTR>(asking.m_hWnd));
    EXPECT_TRUE(::IsWindowVisible(asking.tip.m_hWnd));
    EXPECT_EQ(quillane::wnd::GetWindowTextUtf8(asking.tip.m_hWnd), "asked");

    // No answer: no tip.
    InjectMouse(WM_MOUSEMOVE, POINT{700, 500});
    parent.answer = nullptr;
    InjectMouse(WM_MOUSEMOVE, ScreenPoint(asking.m_hWnd, 20, 20));
    EXPECT_EQ(parent.asked, 2);
    EXPECT_FALSE(::IsWindowVisible(asking.tip.m_hWnd));
    InjectMouse(WM_MOUSEMOVE, POINT{700, 500});
    // Takes asking and its tooltip with it, so these windows are gone before TearDown compares the
    // object counts.
    parent.DestroyWindow();
}

TEST_F(TooltipTest, AnInactiveTooltipShowsNothing)
{
    ctrl.tip.UpdateTipText("Hat", &ctrl);
    MoveOver(ctrl, 30, 40);
    ASSERT_TRUE(TipShown());
    ctrl.tip.Activate(FALSE);
    EXPECT_FALSE(TipShown());
    // Off the tool and back on, so that even a fresh entry is shown to bring no tip while
    // inactive. After reactivation a move within the tool is enough.
    MoveOver(other, 5, 5);
    MoveOver(ctrl, 30, 40);
    EXPECT_FALSE(TipShown());
    ctrl.tip.Activate(TRUE);
    MoveOver(ctrl, 31, 40);
    EXPECT_TRUE(TipShown());
}

TEST_F(TooltipTest, ASubclassingToolNeedsNoRelay)
{
    // A bare CWnd relays nothing to the tooltip. It lies below ctrl, from y 120 to 170, so the
    // move onto it touches no other tool.
    CWnd plain;
    ASSERT_TRUE(CreateChild(plain, top, 10, 120, 100, 50, 1005));
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    // TTF_SUBCLASS makes the tooltip watch the window's messages itself. AddTool with a window
    // sets only TTF_IDISHWND, so the tool is added by a direct message.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = top.m_hWnd;
    ti.uId = reinterpret_cast<UINT_PTR>(plain.m_hWnd);
    ti.lpszText = const_cast<LPTSTR>("by itself");
    ASSERT_TRUE(ctrl.tip.SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
    MoveOver(plain, 5, 5);
    EXPECT_TRUE(TipShown());
    EXPECT_EQ(TipText(), "by itself");
}

TEST_F(TooltipTest, DeletingTheShownToolHidesTheTip)
{
    ctrl.tip.UpdateTipText("Hat", &ctrl);
    MoveOver(ctrl, 30, 40);
    ASSERT_TRUE(TipShown());
    // The pointer still rests on ctrl and no mouse message follows, so the deletion itself has to
    // hide the tip.
    ctrl.tip.DelTool(&ctrl);
    EXPECT_FALSE(TipShown());
    EXPECT_EQ(ctrl.tip.GetToolCount(), 0);
}

// A tracking tool shows its tip only when switched on, at once, with its
// corner at the tracked point, follows the point, stays without the mouse,
// and goes when switched off; the mouse's tips still take its place.
TEST_F(TooltipTest, ATrackingToolShowsWhereItIsToldUntilSwitchedOff)
{
    TOOLINFO ti{};
    // The ID 7 makes this a second tool of ctrl, separate from the whole-window tool of SetUp, so
    // both can be registered at once.
    ctrl.tip.FillInToolInfo(ti, &ctrl, 7);
    ti.uFlags |= TTF_TRACK | TTF_ABSOLUTE;
    ti.lpszText = const_cast<LPTSTR>("by keyboard");
    ASSERT_TRUE(ctrl.tip.SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
    const POINT at = ScreenPoint(ctrl.m_hWnd, 20, 30);
    // The position is packed as x in the low word and y in the high word, in screen coordinates.
    // With ctrl's corner at (70,50) on the screen, the point is (90,80), and the later move by
    // (5,1) gives (95,81).
    ctrl.tip.SendMessage(TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, at.y));
    EXPECT_FALSE(TipShown()) << "not until switched on";
    ctrl.tip.SendMessage(TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
    ASSERT_TRUE(TipShown());
    EXPECT_EQ(TipText(), "by keyboard");
    CRect rc;
    ctrl.tip.GetWindowRect(&rc);
    EXPECT_EQ(rc.TopLeft(), CPoint(at));

    ctrl.tip.SendMessage(TTM_TRACKPOSITION, 0, MAKELPARAM(at.x + 5, at.y + 1));
    ctrl.tip.GetWindowRect(&rc);
    EXPECT_EQ(rc.TopLeft(), CPoint(at.x + 5, at.y + 1)) << "the tip follows the point";
    quillane::wnd::PumpEvents();
    EXPECT_TRUE(TipShown()) << "no pointer keeps it away";

    // The mouse's tip takes its place; switching off then leaves that one.
    ctrl.tip.UpdateTipText("by mouse", &ctrl);
    MoveOver(ctrl, 60, 60);
    EXPECT_EQ(TipText(), "by mouse");
    // Switching off must act only on the tracking tool's own tip, which is no longer the one on
    // screen.
    ctrl.tip.SendMessage(TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
    EXPECT_TRUE(TipShown());
    // Clears the mouse's tip, so that the tip seen next can come only from switching tracking on.
    ctrl.tip.Pop();

    ctrl.tip.SendMessage(TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
    ASSERT_TRUE(TipShown());
    ctrl.tip.SendMessage(TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
    EXPECT_FALSE(TipShown());

    // A tool without TTF_TRACK cannot be switched on.
    TOOLINFO whole{};
    // ID 0 describes the whole-window tool from SetUp, which is registered but lacks TTF_TRACK.
    ctrl.tip.FillInToolInfo(whole, &ctrl, 0);
    ctrl.tip.SendMessage(TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&whole));
    EXPECT_FALSE(TipShown());
}

TEST(TooltipWithoutWindowTest, MessagesToATooltipThatDoesNotExistDoNothing)
{
    GdiCounts counts;
    CWnd top;
    ASSERT_TRUE(CreateTopLevel(top, 10, 10, 100, 100));
    // Create is never called, so the object has no window; the calls below must return without
    // effect, and those with a result must give FALSE or 0.
    CToolTipCtrl tip;
    EXPECT_FALSE(tip.AddTool(&top));
    tip.UpdateTipText("x", &top);
    tip.Activate(TRUE);
    tip.SetDelayTime(0);
    tip.Pop();
    tip.Update();
    MSG msg{top.m_hWnd, WM_MOUSEMOVE, 0, 0, 0, {0, 0}};
    tip.RelayEvent(&msg);
    EXPECT_EQ(tip.GetToolCount(), 0);
    top.DestroyWindow();
    quillane::wnd::PumpEvents();
    EXPECT_TRUE(counts.Unchanged());
}

TEST(TooltipWithoutWindowTest, TheDestructorDestroysTheTooltipWindow)
{
    GdiCounts counts;
    CWnd top;
    ASSERT_TRUE(CreateTopLevel(top, 10, 10, 100, 100));
    HWND h = nullptr;
    {
        // The inner scope ends while top still exists, so the tooltip window can vanish only
        // through its own object's destructor and not along with its owner. The handle is kept
        // outside the scope to be tested afterwards.
        CToolTipCtrl tip;
        ASSERT_TRUE(tip.Create(&top));
        h = tip.m_hWnd;
        EXPECT_TRUE(::IsWindow(h));
    }
    EXPECT_FALSE(::IsWindow(h));
    top.DestroyWindow();
    quillane::wnd::PumpEvents();
    EXPECT_TRUE(counts.Unchanged());
}
