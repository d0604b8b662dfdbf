// Tooltips: making the tooltip once, the text of the topmost layer under the
// cursor, and the mouse messages relayed to the tooltip. What the control
// sends its tooltip is recorded by a spy in the tooltip window's procedure.
#include "CtrlTestUtil.h"

#include "wndplatform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace quillane::test;

// One message the control sent its tooltip: its name and, for a text
// update, the text; for a relay, the relayed message number.
struct Sent
{
    // One of the labels written by the spy: UPDATETIPTEXT, UPDATE, POP, RELAY or SETUP.
    std::string what;
    std::string detail;
    // Compares both strings, which lets whole message lists be checked for content and order with
    // a single EXPECT_EQ.
    bool operator==(const Sent&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so a failed comparison prints, for example,
// "RELAY 512" for a relayed WM_MOUSEMOVE instead of raw bytes.
void PrintTo(const Sent& s, std::ostream* os)
{
    *os << s.what << (s.detail.empty() ? "" : " ") << s.detail;
}

// Subclasses the tooltip window. The log and the previous procedure are static because a window
// procedure is handed no object, so one tooltip can be watched at a time.
class TipSpy
{
public:
    // Call it once per window. A second call on the same window would save Proc as its own
    // predecessor, and forwarding would then never end.
    static void Install(HWND hwndTip)
    {
        s_log.clear();
        s_prev =
            reinterpret_cast<WNDPROC>(::SetWindowLongPtr(hwndTip, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
    }
    // Hands over the messages since the last call and leaves the log empty, so each check sees
    // only what its own actions caused.
    static std::vector<Sent> Take()
    {
        std::vector<Sent> log;
        log.swap(s_log);
        return log;
    }

private:
    static LRESULT Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
        case TTM_UPDATETIPTEXT:
            // The text is copied into a string at once, because the pointer belongs to the sender
            // and need not outlive the message.
            s_log.push_back({"UPDATETIPTEXT", reinterpret_cast<const TOOLINFO*>(lParam)->lpszText});
            break;
        case TTM_UPDATE:
            s_log.push_back({"UPDATE", ""});
            break;
        case TTM_POP:
            s_log.push_back({"POP", ""});
            break;
        case TTM_RELAYEVENT:
            s_log.push_back({"RELAY", std::to_string(reinterpret_cast<const MSG*>(lParam)->message)});
            break;
        // No expected list contains SETUP, so any such message sent after Install makes an exact
        // comparison fail.
        case TTM_ACTIVATE:
        case TTM_ADDTOOL:
        case TTM_SETDELAYTIME:
            s_log.push_back({"SETUP", std::to_string(message)});
            break;
        default:
            break;
        }
        // Everything is passed on, recorded or not, so the tooltip still behaves normally and its
        // visibility and text can be tested too.
        return ::CallWindowProc(s_prev, hWnd, message, wParam, lParam);
    }

    static inline std::vector<Sent> s_log;
    static inline WNDPROC s_prev = nullptr;
};

const Sent kUpdate{"UPDATE", ""};
const Sent kPop{"POP", ""};
Sent Text(const char* text)
{
    return {"UPDATETIPTEXT", text};
}
Sent Relay(UINT message)
{
    return {"RELAY", std::to_string(message)};
}

// The control's size. A point at W + 5 = 65 lies to the right of it, over the parent.
constexpr int W = 60;
constexpr int H = 40;

// Provides a control with four movable layers, two overlapping pairs. Tooltips are still off after
// SetUp; a test turns them on with TipsOn.
class ToolTipTest : public ReleasesButtons<CtrlWindowTest>
{
protected:
    void SetUp() override
    {
        CtrlWindowTest::SetUp();
        MakeWindows(W, H);
        // Bottom: "Lower" at (5, 5)-(35, 15); above it "Upper" at (15, 5)-(35, 15),
        // its left half magenta (not hit). (40, 5)-(50, 15): "" on top of "Under".
        AddTipLayer(1, {5, 5}, 30, false, "Lower");
        // Spans x 15 to 34, with 15 to 24 in the key colour. So (20, 8) falls through to "Lower",
        // while (30, 8) hits "Upper".
        AddTipLayer(2, {15, 5}, 20, true, "Upper");
        AddTipLayer(3, {40, 5}, 10, false, "Under");
        AddTipLayer(4, {40, 5}, 10, false, "");
        m_ctrl->Refresh();
    }

    // A movable w x 10 layer with a region; halfKeyed leaves its left half out.
    void AddTipLayer(int nID, POINT pos, int w, bool halfKeyed, const char* tip)
    {
        std::vector<std::string> rows(10, std::string(w, 'R'));
        if (halfKeyed)
            for (std::string& row : rows)
                row.replace(0, w / 2, std::string(w / 2, 'M'));
        auto layer = MakeLayer(nID, rows, kPal, pos);
        layer->m_bTransparent = true;
        layer->m_crTransparent = kKey;
        layer->m_bMovable = true;
        layer->m_strToolTip = tip;
        // The region is built relative to the layer's own corner, so it has to be shifted by the
        // position before the layer is added.
        ASSERT_TRUE(m_ctrl->CreateLayerRegion(layer.get()));
        layer->m_rgn.OffsetRgn(pos.x, pos.y);
        Add(*layer);
    }

    // The tooltip window must exist before its procedure can be replaced. Messages from its
    // creation therefore come before the spy and are not recorded.
    void TipsOn()
    {
        m_ctrl->SetShowToolTips(true);
        ASSERT_NE(m_ctrl->m_toolTip.GetSafeHwnd(), nullptr);
        TipSpy::Install(m_ctrl->m_toolTip.GetSafeHwnd());
    }

    // Takes control coordinates and converts them to screen coordinates. The injected message goes
    // to whichever window is under that point, which may be the parent.
    void Mouse(UINT message, int x, int y) { EXPECT_TRUE(quillane::wnd::InjectMouse(message, ScreenPoint(x, y))); }
    void Move(int x, int y) { Mouse(WM_MOUSEMOVE, x, y); }

    // Asks the tooltip for the text stored for its tool, whether or not the tip is visible.
    CString ToolText()
    {
        CString text;
        m_ctrl->m_toolTip.GetText(text, m_ctrl.get(), 0);
        return text;
    }
    bool TipShown() { return ::IsWindowVisible(m_ctrl->m_toolTip.GetSafeHwnd()) != FALSE; }
};

TEST_F(ToolTipTest, TheTooltipIsMadeOnceForTheWholeControl)
{
    EXPECT_FALSE(m_ctrl->GetShowToolTips());
    EXPECT_EQ(m_ctrl->m_toolTip.GetSafeHwnd(), nullptr) << "no tooltip until asked";
    m_ctrl->SetShowToolTips(true);
    // Kept so that the handle can be compared after switching off and on; the tool count of 1
    // shows that no second tool was registered.
    const HWND hwndTip = m_ctrl->m_toolTip.GetSafeHwnd();
    ASSERT_NE(hwndTip, nullptr);
    m_ctrl->SetShowToolTips(false);
    m_ctrl->SetShowToolTips(true);
    EXPECT_TRUE(m_ctrl->GetShowToolTips());
    EXPECT_EQ(m_ctrl->m_toolTip.GetSafeHwnd(), hwndTip);
    EXPECT_EQ(m_ctrl->m_toolTip.GetToolCount(), 1);

    char className[64] = {};
    ::GetClassName(hwndTip, className, sizeof className);
    EXPECT_STREQ(className, TOOLTIPS_CLASS);
    // GetWindowLong returns a signed LONG, while WS_POPUP is unsigned with the top bit set, hence
    // the cast.
    EXPECT_EQ(::GetWindowLong(hwndTip, GWL_STYLE) & WS_POPUP, static_cast<LONG>(WS_POPUP));
    // For a popup window GetParent returns the owner, not a parent.
    EXPECT_EQ(::GetParent(hwndTip), m_ctrl->GetSafeHwnd()) << "owned by the control";

    // The whole control window is the one tool.
    TOOLINFO ti{};
    ASSERT_TRUE(m_ctrl->m_toolTip.GetToolInfo(&ti, m_ctrl.get(), 0));
    EXPECT_TRUE(ti.uFlags & TTF_IDISHWND);
    EXPECT_EQ(ti.hwnd, m_parent->GetSafeHwnd());
    // With TTF_IDISHWND set, uId carries the handle of the tool's window, and hwnd is the window
    // that contains it.
    EXPECT_EQ(ti.uId, reinterpret_cast<UINT_PTR>(m_ctrl->GetSafeHwnd()));
    // Delays of 0: the tip shows at once.
    EXPECT_EQ(m_ctrl->m_toolTip.GetDelayTime(TTDT_INITIAL), 0);
}

TEST_F(ToolTipTest, HoverGivesTheTopmostLayersText)
{
    TipsOn();
    struct Step
    {
        const char* name;
        POINT pt;
        const char* offered;
        std::vector<Sent> sent;
    };
    // The steps depend on each other. A move is relayed before the hover changes the text, and
    // only if the previous move left one. So the first step has no relay, the move to (45, 8) is
    // relayed because "Upper" was still offered, and the last is not because the text was already
    // empty.
    const Step steps[] = {
        {"lower layer alone", {8, 8}, "Lower", {Text("Lower"), kUpdate}},
        {"again: sent again", {9, 8}, "Lower", {Relay(WM_MOUSEMOVE), Text("Lower"), kUpdate}},
        {"the upper layer's key pixels reach the lower",
         {20, 8},
         "Lower",
         {Relay(WM_MOUSEMOVE), Text("Lower"), kUpdate}},
        {"the upper layer over the lower", {30, 8}, "Upper", {Relay(WM_MOUSEMOVE), Text("Upper"), kUpdate}},
        {"an empty text on top hides the tip", {45, 8}, "", {Relay(WM_MOUSEMOVE), kPop}},
        {"the background", {45, 30}, "", {kPop}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        Move(s.pt.x, s.pt.y);
        EXPECT_EQ(m_ctrl->m_strToolTipText, s.offered);
        EXPECT_EQ(TipSpy::Take(), s.sent);
    }
}

TEST_F(ToolTipTest, TheTipShowsTheText)
{
    TipsOn();
    Move(30, 8); // sets the text; not relayed yet
    EXPECT_FALSE(TipShown());
    Move(31, 8); // relayed: with no delay the tip is up
    EXPECT_TRUE(TipShown());
    EXPECT_EQ(ToolText(), "Upper");
    CString shown;
    m_ctrl->m_toolTip.GetWindowText(shown);
    EXPECT_EQ(shown, "Upper");
    Move(45, 30); // relayed while the text is still offered, then popped
    EXPECT_FALSE(TipShown());
}

TEST_F(ToolTipTest, TooltipsOffSendNothing)
{
    TipsOn();
    Move(8, 8);
    EXPECT_EQ(m_ctrl->m_strToolTipText, "Lower");
    // Drops what the first move caused, so that the later check covers only the time with tooltips
    // off.
    TipSpy::Take();
    m_ctrl->SetShowToolTips(false);
    // Visits the upper layer, the background and the lower layer, each of which would change the
    // text or pop the tip if tooltips were on.
    for (POINT pt : {POINT{30, 8}, POINT{45, 30}, POINT{8, 8}}) {
        Move(pt.x, pt.y);
        Mouse(WM_RBUTTONDOWN, pt.x, pt.y);
        Mouse(WM_RBUTTONUP, pt.x, pt.y);
    }
    EXPECT_EQ(TipSpy::Take(), std::vector<Sent>{});
    EXPECT_EQ(m_ctrl->m_strToolTipText, "Lower") << "left as it was";

    // Switched on again, the same tooltip goes on working.
    m_ctrl->SetShowToolTips(true);
    // Relayed at once, because "Lower" is still the offered text from before the switch-off.
    Move(30, 8);
    EXPECT_EQ(TipSpy::Take(), (std::vector<Sent>{Relay(WM_MOUSEMOVE), Text("Upper"), kUpdate}));
}

TEST_F(ToolTipTest, ButtonsAreRelayedWhileATextIsOffered)
{
    TipsOn();
    Move(30, 8);
    TipSpy::Take();
    // A double-click message takes the place of the second press, so it is followed by a release
    // of its own. The left button is absent because pressing it on a movable layer starts a drag.
    const UINT buttons[] = {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_RBUTTONUP};
    std::vector<Sent> expected;
    for (UINT message : buttons) {
        Mouse(message, 30, 8);
        // Just the relay is expected: a button message neither sends the text again nor updates
        // the tip.
        expected.push_back(Relay(message));
    }
    EXPECT_EQ(TipSpy::Take(), expected);

    // Over the background nothing is relayed.
    Move(45, 30);
    TipSpy::Take();
    Mouse(WM_RBUTTONDOWN, 45, 30);
    Mouse(WM_RBUTTONUP, 45, 30);
    EXPECT_EQ(TipSpy::Take(), std::vector<Sent>{});
}

TEST_F(ToolTipTest, OnlyMouseMessagesAreRelayed)
{
    TipsOn();
    Move(30, 8);
    TipSpy::Take();
    struct Case
    {
        UINT message;
        bool relayed;
    };
    // The two bare numbers mark the edges of the relayed range: 0x01FF is just below WM_MOUSEMOVE
    // and 0x0209 just below WM_MOUSEWHEEL.
    const Case cases[] = {
        {0x01FF, false}, {WM_MOUSEMOVE, true},   {WM_LBUTTONDOWN, true}, {WM_LBUTTONDBLCLK, true},
        {0x0209, true},  {WM_MOUSEWHEEL, false}, {WM_KEYDOWN, false},    {WM_PAINT, false},
    };
    for (const Case& c : cases) {
        // Handed straight to PreTranslateMessage, so numbers that no mouse action produces can be
        // tried as well.
        MSG msg{m_ctrl->GetSafeHwnd(), c.message, 0, MAKELPARAM(30, 8), 0, {0, 0}};
        EXPECT_FALSE(m_ctrl->PreTranslateMessage(&msg)) << "the message is always dispatched";
        const std::vector<Sent> sent = TipSpy::Take();
        EXPECT_EQ(sent.size(), c.relayed ? 1u : 0u) << std::hex << "message 0x" << c.message;
    }
    // A message for a window that no longer exists is not relayed.
    MSG stale{reinterpret_cast<HWND>(0x1234), WM_MOUSEMOVE, 0, 0, 0, {0, 0}};
    EXPECT_FALSE(m_ctrl->PreTranslateMessage(&stale));
    EXPECT_EQ(TipSpy::Take(), std::vector<Sent>{});
}

TEST_F(ToolTipTest, NoHoverOnceADragHasMoved)
{
    TipsOn();
    Move(8, 8);
    Mouse(WM_LBUTTONDOWN, 8, 8);
    EXPECT_TRUE(m_ctrl->FindLayer(1)->m_bDragging);
    // The press itself does not touch the text.
    Mouse(WM_MOUSEMOVE, 30, 8);
    // The cursor is now 37 right of and 22 below the press at (8, 8), which carries layer 1 from
    // (5, 5) to (42, 27).
    Mouse(WM_MOUSEMOVE, 45, 30);
    EXPECT_TRUE(m_ctrl->m_bMoving);
    EXPECT_EQ(m_ctrl->m_strToolTipText, "Lower") << "no hover during the drag";
    Mouse(WM_LBUTTONUP, 45, 30);
    EXPECT_FALSE(m_ctrl->m_bMoving);
    // Discards whatever the press, the drag and the release caused; the check below is about the
    // next move alone.
    TipSpy::Take();

    // The next move after the release hovers again: layer 1 now sits at
    // (42, 27)-(62, 37), under the cursor.
    Move(46, 30);
    EXPECT_EQ(m_ctrl->m_strToolTipText, "Lower");
    EXPECT_EQ(TipSpy::Take(), (std::vector<Sent>{Relay(WM_MOUSEMOVE), Text("Lower"), kUpdate}));
}

TEST_F(ToolTipTest, TheDraggedLayerIsNotHovered)
{
    TipsOn();
    // A press without a move lifts the upper layer; the release goes to the
    // parent, so the drag stays marked and the hover runs on.
    Mouse(WM_LBUTTONDOWN, 30, 8);
    ASSERT_TRUE(m_ctrl->FindLayer(2)->m_bDragging);
    // At x = 65 the release misses the control, which is 60 wide.
    Mouse(WM_LBUTTONUP, W + 5, 8);
    // Both layers cover (30, 9), and the upper one is not keyed there. Getting "Lower" therefore
    // shows that a layer marked as dragging is skipped.
    Move(30, 9);
    EXPECT_FALSE(m_ctrl->m_bMoving);
    EXPECT_EQ(m_ctrl->m_strToolTipText, "Lower") << "the hidden upper layer is passed over";
    // This time the release arrives inside the control, unlike the one above that went to the
    // parent.
    Mouse(WM_LBUTTONDOWN, 45, 30);
    Mouse(WM_LBUTTONUP, 45, 30);
}

// Uses no fixture, because the control must first exist without a window. The object count is
// therefore compared by hand.
TEST(ToolTipWithoutWindowTest, SwitchingOnBeforeTheWindowExistsMakesTheTooltipLater)
{
    const int before = LiveObjects();
    {
        CWnd parent;
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 80, 60), nullptr, 0));
        TestCtrl ctrl;
        // Without a window only the setting is stored; no tooltip is made yet.
        ctrl.SetShowToolTips(true);
        EXPECT_TRUE(ctrl.GetShowToolTips());
        EXPECT_FALSE(ctrl.m_bToolTipCreated);
        EXPECT_EQ(ctrl.m_toolTip.GetSafeHwnd(), nullptr);

        ASSERT_TRUE(ctrl.Create(0, CRect(0, 0, 40, 30), &parent, 1));
        // The setting is already on, so this call must act on the missing tooltip and not merely
        // on a change of the setting.
        ctrl.SetShowToolTips(true);
        EXPECT_TRUE(ctrl.m_bToolTipCreated);
        EXPECT_NE(ctrl.m_toolTip.GetSafeHwnd(), nullptr);
        EXPECT_EQ(ctrl.m_toolTip.GetToolCount(), 1);
        // Also destroys the control's window, as its child, while both C++ objects are still
        // alive.
        parent.DestroyWindow();
    }
    // Messages still queued and temporary objects are cleared before the count, so they are not
    // mistaken for leaks.
    Pump();
    quillane::wnd::DeleteTempObjects();
    EXPECT_EQ(LiveObjects(), before);
}

} // namespace

TEST_F(ToolTipTest, NoTipDuringADragThatLeavesTheControlAndComesBack)
{
    TipsOn();
    // Two moves are needed to show a tip: the first sets the text, and the second is relayed and
    // brings the tip up.
    Move(8, 8);
    Move(9, 8);
    ASSERT_TRUE(TipShown());
    Mouse(WM_LBUTTONDOWN, 9, 8);
    EXPECT_FALSE(TipShown());
    // The drag leaves the control at x = 65 and comes back at (25, 25). Two moves follow the
    // return because a tip normally needs the second one to appear, so a single move would prove
    // too little.
    for (POINT pt : {POINT{20, 20}, POINT{W + 5, 8}, POINT{25, 25}, POINT{26, 25}}) {
        Mouse(WM_MOUSEMOVE, pt.x, pt.y);
        EXPECT_FALSE(TipShown()) << "a drag move to " << pt.x << ", " << pt.y;
    }
    Mouse(WM_LBUTTONUP, 26, 25);
}
