// Input through Qt's event delivery: which window a mouse event reaches
// (no capture), the PreTranslateMessage walk, double clicks, statics that
// let the mouse through, keys, and Qt's own controls keeping their keyboard.

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include "WndTestUtil.h"
#include "wndinternal.h"

using namespace wndtest;
using quillane::wnd::InjectMouse;

namespace {

// Logs its own PreTranslateMessage calls and consumes the messages it is
// told to.
class CWalkWnd : public CLogWnd
{
public:
    // One message at a time can be consumed. The default 0 is WM_NULL, which none of these tests
    // send, so a fresh window lets their messages pass.
    UINT consume = 0;
    // Null turns the logging off. Several windows may point at one list, and then it shows the
    // order of the calls across them.
    std::vector<std::pair<HWND, UINT>>* walk = nullptr;
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // Logged before the test for consuming, so a message that is stopped here still appears in
        // the walk.
        if (walk)
            walk->push_back({m_hWnd, pMsg->message});
        if (pMsg->message == consume)
            return TRUE;
        return CWnd::PreTranslateMessage(pMsg);
    }
};

// Wants a window whose peer has a native window of its own, as a top-level one does; Qt gives null
// for a plain child widget. Positions passed to the result count from that window's corner, not
// from the screen's.
QWindow* QtWindowOf(CWnd& wnd)
{
    return quillane::wnd::detail::PeerOf(wnd.m_hWnd)->windowHandle();
}

// The layout the numbers in the tests rest on: top has its corner at (50, 60) on the screen, a
// covers x 10 to 109 of top and b covers x 150 to 249, both y 10 to 89. Taking 50 and 60 off a
// screen point therefore gives the place within top.
class InputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Log().clear();
        ASSERT_TRUE(CreateTopLevel(top, 50, 60, 300, 200));
        ASSERT_TRUE(CreateChild(a, top, 10, 10, 100, 80, 1));
        ASSERT_TRUE(CreateChild(b, top, 150, 10, 100, 80, 2));
        quillane::wnd::PumpEvents();
        // Creating and showing the windows logs messages as well; they are dropped once the
        // pending events have run, so a test sees just what it causes itself.
        Log().clear();
    }
    void TearDown() override
    {
        // Some tests end with a button held down, such as the one that releases outside the
        // windows. Letting go here keeps that state out of the next test.
        quillane::test::ReleaseMouseButtons();
        top.DestroyWindow();
        quillane::wnd::PumpEvents();
        // Comes after the window is destroyed and the events are pumped, so that deferred clean-up
        // is over when the counts are compared.
        EXPECT_TRUE(counts.Unchanged());
    }
    // Client-area moves and buttons alone: non-client and wheel messages have to be asked for
    // through LogOf.
    std::vector<Seen> Mouse() const
    {
        return LogOf({WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP,
                      WM_MBUTTONDOWN, WM_MBUTTONUP});
    }

    GdiCounts counts;
    CWalkWnd top;
    CWalkWnd a;
    CWalkWnd b;
};

} // namespace

TEST_F(InputTest, AMouseEventReachesTheWindowUnderThePointerInClientCoordinates)
{
    // Through Qt's window, as the desktop delivers it (Qt adds a move to the
    // new place before each button event).
    QTest::mousePress(QtWindowOf(top), Qt::LeftButton, Qt::ShiftModifier, QPoint(10 + 7, 10 + 9));
    QTest::mouseRelease(QtWindowOf(top), Qt::LeftButton, Qt::ShiftModifier, QPoint(150 + 3, 10 + 4));
    // Moves are left out, because Qt adds its own before each button event and they would upset
    // the count.
    const auto seen = LogOf({WM_LBUTTONDOWN, WM_LBUTTONUP});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].hwnd, a.m_hWnd);
    EXPECT_EQ(seen[0].message, WM_LBUTTONDOWN);
    // The button just pressed is part of the key state of its own press, but the one just released
    // is not part of its release, which is why the second message has MK_SHIFT alone.
    EXPECT_EQ(seen[0].wParam, MK_LBUTTON | MK_SHIFT);
    // The press was at 17 in top, and a starts at 10, so a sees 7.
    EXPECT_EQ(GET_X_LPARAM(seen[0].lParam), 7);
    EXPECT_EQ(GET_Y_LPARAM(seen[0].lParam), 9);
    EXPECT_EQ(seen[1].hwnd, b.m_hWnd);
    EXPECT_EQ(seen[1].message, WM_LBUTTONUP);
    EXPECT_EQ(seen[1].wParam, static_cast<WPARAM>(MK_SHIFT));
    EXPECT_EQ(GET_X_LPARAM(seen[1].lParam), 3);
}

TEST_F(InputTest, ThePressedWindowDoesNotCaptureTheMouse)
{
    // Qt hands the moves and the release to the widget that got the press;
    // the messages still go to the window under the pointer.
    QWidget* peerA = quillane::wnd::detail::PeerOf(a.m_hWnd);
    QTest::mousePress(peerA, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Positions count from a's corner. b starts 150 - 10 = 140 to the right of it, so 160 here is
    // x 20 in b.
    QTest::mouseMove(peerA, QPoint(150 - 10 + 20, 10)); // over b
    QTest::mouseRelease(peerA, Qt::LeftButton, Qt::NoModifier, QPoint(150 - 10 + 20, 10));
    const auto seen = Mouse();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].hwnd, a.m_hWnd);
    EXPECT_EQ(seen[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(seen[1].hwnd, b.m_hWnd);
    EXPECT_EQ(seen[1].message, WM_MOUSEMOVE);
    // The button is still held during the move, although the press went to another window.
    EXPECT_EQ(seen[1].wParam, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(GET_X_LPARAM(seen[1].lParam), 20);
    EXPECT_EQ(seen[2].hwnd, b.m_hWnd);
    EXPECT_EQ(seen[2].message, WM_LBUTTONUP);
}

TEST_F(InputTest, AReleaseOutsideAllWindowsGoesNowhere)
{
    ASSERT_TRUE(InjectMouse(WM_LBUTTONDOWN, ScreenPoint(a.m_hWnd, 5, 5)));
    // top ends at (350, 260) on the screen, so this point is over none of the test's windows.
    InjectMouse(WM_MOUSEMOVE, POINT{600, 500});
    InjectMouse(WM_LBUTTONUP, POINT{600, 500});
    const auto seen = Mouse();
    // Neither the move nor the release is logged, not even by the window that had the press.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, WM_LBUTTONDOWN);
    // The next press inside starts afresh.
    InjectMouse(WM_LBUTTONDOWN, ScreenPoint(a.m_hWnd, 6, 6));
    // The press has MK_LBUTTON and nothing more, so the release that reached no window left
    // nothing behind in the key state.
    EXPECT_EQ(Mouse().back().wParam, static_cast<WPARAM>(MK_LBUTTON));
}

TEST_F(InputTest, ThePreTranslateWalkGoesFromTheTargetUpAndMayConsume)
{
    CWalkWnd inner;
    ASSERT_TRUE(CreateChild(inner, a, 10, 10, 20, 20, 3));
    std::vector<std::pair<HWND, UINT>> walk;
    // b logs to the same list, and its absence from the expected walk shows that a sibling of the
    // target's parent is not asked.
    inner.walk = a.walk = top.walk = b.walk = &walk;

    InjectMouse(WM_LBUTTONDOWN, ScreenPoint(inner.m_hWnd, 1, 1));
    InjectMouse(WM_LBUTTONUP, ScreenPoint(inner.m_hWnd, 1, 1));
    const std::vector<std::pair<HWND, UINT>> expected = {
        {inner.m_hWnd, WM_LBUTTONDOWN}, {a.m_hWnd, WM_LBUTTONDOWN}, {top.m_hWnd, WM_LBUTTONDOWN},
        {inner.m_hWnd, WM_LBUTTONUP},   {a.m_hWnd, WM_LBUTTONUP},   {top.m_hWnd, WM_LBUTTONUP},
    };
    EXPECT_EQ(walk, expected);
    EXPECT_EQ(Mouse().size(), 2u);

    // A parent that consumes: the walk stops there and nothing is dispatched.
    walk.clear();
    Log().clear();
    a.consume = WM_LBUTTONDOWN;
    InjectMouse(WM_LBUTTONDOWN, ScreenPoint(inner.m_hWnd, 1, 1));
    InjectMouse(WM_LBUTTONUP, ScreenPoint(inner.m_hWnd, 1, 1));
    // Two calls for the press, inner and then a, which stops it before top is asked, and three for
    // the release, which a lets through: 2 + 3 = 5.
    EXPECT_EQ(walk.size(), 5u);
    const auto seen = Mouse();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, WM_LBUTTONUP);

    // Posted messages take the same walk.
    walk.clear();
    // The message waits in the queue until the events are pumped, and the walk takes place then:
    // inner, a, top.
    inner.PostMessage(WM_USER + 9, 0, 0);
    quillane::wnd::PumpEvents();
    EXPECT_EQ(walk.size(), 3u);
}

TEST_F(InputTest, ASecondPressIsADoubleClickOnlyForClassesThatAskForIt)
{
    // A window class stays registered for the process, and registering the name twice fails, so a
    // repeated run of this test must skip it.
    static bool registered = false;
    if (!registered) {
        // The style stays 0, without CS_DBLCLKS, which is the flag that asks for double-click
        // messages.
        WNDCLASS wc{};
        wc.lpfnWndProc = &::DefWindowProc;
        wc.lpszClassName = "TestNoDoubleClicks";
        registered = ::RegisterClass(&wc) != 0;
    }
    CLogWnd plain;
    ASSERT_TRUE(CreateChild(plain, top, 10, 100, 50, 50, 4, 0, 0, "TestNoDoubleClicks"));
    quillane::wnd::PumpEvents();

    struct Case
    {
        CWnd* wnd;
        UINT second;
    };
    const Case cases[] = {{&a, WM_LBUTTONDBLCLK}, {&plain, WM_LBUTTONDOWN}};
    for (const Case& c : cases) {
        Log().clear();
        // The window takes positions relative to itself, so top's corner of (50, 60) is taken off
        // the screen point.
        QTest::mouseDClick(QtWindowOf(top), Qt::LeftButton, Qt::NoModifier,
                           QPoint(ScreenPoint(c.wnd->m_hWnd, 4, 4).x - 50, ScreenPoint(c.wnd->m_hWnd, 4, 4).y - 60));
        const auto seen = LogOf({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK});
        // A double click is four messages in both cases. What differs is the third, which stays a
        // plain press for the class without the style.
        ASSERT_EQ(seen.size(), 4u);
        EXPECT_EQ(seen[0].message, WM_LBUTTONDOWN);
        EXPECT_EQ(seen[1].message, WM_LBUTTONUP);
        EXPECT_EQ(seen[2].message, c.second);
        EXPECT_EQ(seen[3].message, WM_LBUTTONUP);
    }

    // Two clicks far apart in time are two single clicks.
    Log().clear();
    InjectMouse(WM_LBUTTONDOWN, ScreenPoint(a.m_hWnd, 4, 4));
    InjectMouse(WM_LBUTTONUP, ScreenPoint(a.m_hWnd, 4, 4));
    InjectMouse(WM_LBUTTONDOWN, ScreenPoint(a.m_hWnd, 4, 4));
    InjectMouse(WM_LBUTTONUP, ScreenPoint(a.m_hWnd, 4, 4));
    EXPECT_EQ(LogOf({WM_LBUTTONDBLCLK}).size(), 0u);
    // A double click on a widget only.
    Log().clear();
    QTest::mouseDClick(quillane::wnd::detail::PeerOf(a.m_hWnd), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    EXPECT_EQ(LogOf({WM_LBUTTONDBLCLK}).size(), 1u);
}

TEST_F(InputTest, AStaticWithoutNotifyLetsTheMouseThroughToItsParent)
{
    CStatic quiet;
    CStatic notify;
    ASSERT_TRUE(quiet.Create("quiet", WS_CHILD | WS_VISIBLE, CRect(10, 10, 40, 40), &a, 5));
    ASSERT_TRUE(notify.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_BLACKFRAME, CRect(50, 10, 90, 40), &a, 6));
    quillane::wnd::PumpEvents();

    // The hit test itself passes over the static, so a caller of WindowFromPoint gets the parent
    // just as the mouse does.
    EXPECT_EQ(::WindowFromPoint(ScreenPoint(quiet.m_hWnd, 2, 2)), a.m_hWnd);
    EXPECT_EQ(::WindowFromPoint(ScreenPoint(notify.m_hWnd, 2, 2)), notify.m_hWnd);

    std::vector<std::pair<HWND, UINT>> walk;
    a.walk = &walk;
    InjectMouse(WM_LBUTTONDOWN, ScreenPoint(quiet.m_hWnd, 2, 3));
    InjectMouse(WM_LBUTTONUP, ScreenPoint(quiet.m_hWnd, 2, 3));
    const auto seen = Mouse();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].hwnd, a.m_hWnd);
    // The static starts at 10 in a, and the press is 2 further in: 10 + 2 = 12. Had the static
    // been the target, this would be 2.
    EXPECT_EQ(GET_X_LPARAM(seen[0].lParam), 12); // a's client coordinates
    EXPECT_EQ(GET_Y_LPARAM(seen[0].lParam), 13);

    walk.clear();
    InjectMouse(WM_LBUTTONDOWN, ScreenPoint(notify.m_hWnd, 2, 3));
    // Guards the indexing below, which would read past the end of an empty list.
    ASSERT_FALSE(walk.empty());
    // notify is a plain CStatic without a log of its own, so the first entry in the walk is its
    // parent.
    EXPECT_EQ(walk[0].first, a.m_hWnd); // a is asked as notify's parent
    InjectMouse(WM_LBUTTONUP, ScreenPoint(notify.m_hWnd, 2, 3));
}

TEST_F(InputTest, HiddenAndDisabledChildrenAreSkipped)
{
    InjectMouse(WM_LBUTTONDOWN, ScreenPoint(a.m_hWnd, 3, 3));
    InjectMouse(WM_LBUTTONUP, ScreenPoint(a.m_hWnd, 3, 3));
    // A disabled child does not swallow the press; the second one goes to top, as seen[1] shows.
    a.EnableWindow(FALSE);
    InjectMouse(WM_LBUTTONDOWN, ScreenPoint(a.m_hWnd, 3, 3));
    InjectMouse(WM_LBUTTONUP, ScreenPoint(a.m_hWnd, 3, 3));
    a.EnableWindow(TRUE);
    a.ShowWindow(SW_HIDE);
    // The point (20, 20) of top lies within a's rectangle, so the move would go to a if a were
    // still shown.
    InjectMouse(WM_MOUSEMOVE, ScreenPoint(top.m_hWnd, 20, 20));
    const auto seen = LogOf({WM_LBUTTONDOWN, WM_MOUSEMOVE});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].hwnd, a.m_hWnd);
    EXPECT_EQ(seen[1].hwnd, top.m_hWnd);
    EXPECT_EQ(seen[2].hwnd, top.m_hWnd);
}

TEST_F(InputTest, AChildFrameGetsNonClientMessages)
{
    CLogWnd framed;
    ASSERT_TRUE(CreateChild(framed, top, 10, 100, 40, 40, 7, 0, WS_EX_CLIENTEDGE));
    quillane::wnd::PumpEvents();
    Log().clear();
    RECT rc;
    framed.GetWindowRect(&rc);
    // The client edge is two pixels wide, so the first column of the window belongs to the frame.
    InjectMouse(WM_MOUSEMOVE, POINT{rc.left, rc.top + 10});     // on the edge
    InjectMouse(WM_MOUSEMOVE, POINT{rc.left + 2, rc.top + 10}); // first client column
    const auto seen = LogOf({WM_NCMOUSEMOVE, WM_MOUSEMOVE});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, WM_NCMOUSEMOVE);
    // For a non-client message wParam holds the hit-test code, not the keys and buttons.
    EXPECT_EQ(seen[0].wParam, static_cast<WPARAM>(HTBORDER));
    EXPECT_EQ(seen[1].message, WM_MOUSEMOVE);
    // Two pixels in from the window's left side is x 0 of the client area.
    EXPECT_EQ(GET_X_LPARAM(seen[1].lParam), 0);
}

TEST_F(InputTest, KeysGoToTheFocusWindowAsKeyDownCharAndKeyUp)
{
    // SetFocus gives back the window that had the focus before, and here none had.
    EXPECT_EQ(b.SetFocus(), nullptr);
    EXPECT_EQ(CWnd::GetFocus(), &b);
    auto focus = LogOf({WM_SETFOCUS});
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_EQ(focus[0].hwnd, b.m_hWnd);
    Log().clear();

    // The key is sent to top's window, yet the messages come out at b, because the focus decides.
    QTest::keyClick(QtWindowOf(top), Qt::Key_A);
    QTest::keyClick(QtWindowOf(top), Qt::Key_Return);
    const auto keys = LogOf({WM_KEYDOWN, WM_CHAR, WM_KEYUP});
    // WM_KEYDOWN and WM_KEYUP hold the virtual key, 'A' whatever the case, while WM_CHAR holds the
    // character typed, 'a' without Shift.
    const std::vector<std::pair<UINT, WPARAM>> expected = {
        {WM_KEYDOWN, 'A'},       {WM_CHAR, 'a'},  {WM_KEYUP, 'A'},
        {WM_KEYDOWN, VK_RETURN}, {WM_CHAR, '\r'}, {WM_KEYUP, VK_RETURN},
    };
    ASSERT_EQ(keys.size(), expected.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].hwnd, b.m_hWnd) << i;
        EXPECT_EQ(keys[i].message, expected[i].first) << i;
        EXPECT_EQ(keys[i].wParam, expected[i].second) << i;
    }
    // Bit 31 of lParam is the transition state, which is set when a key goes up.
    EXPECT_TRUE(keys[2].lParam & (1 << 31)); // a release

    // A consumed key-down brings no character.
    Log().clear();
    // top comes last in the walk from b, and consuming there is still early enough to stop the
    // message.
    top.consume = WM_KEYDOWN;
    ASSERT_TRUE(quillane::wnd::InjectKey(VK_ESCAPE, true));
    quillane::wnd::InjectKey(VK_ESCAPE, false);
    EXPECT_EQ(LogOf({WM_KEYDOWN, WM_CHAR}).size(), 0u);
    // consume matches WM_KEYDOWN alone, so the release passes and is dispatched.
    EXPECT_EQ(LogOf({WM_KEYUP}).size(), 1u);

    // Focus moving on: the old window hears it first.
    Log().clear();
    a.SetFocus();
    const auto moved = LogOf({WM_KILLFOCUS, WM_SETFOCUS});
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0].hwnd, b.m_hWnd);
    EXPECT_EQ(moved[0].message, WM_KILLFOCUS);
    EXPECT_EQ(moved[1].hwnd, a.m_hWnd);
    // WM_SETFOCUS names in wParam the window that lost the focus.
    EXPECT_EQ(reinterpret_cast<HWND>(moved[1].wParam), b.m_hWnd);
}

namespace {

// A window class whose peer is Qt's own combo box, as the dialog layer makes them.
const char* ComboClass()
{
    // The class and its factory outlive a test, and both tests that use the combo call this, so
    // the work is done on the first call and skipped on later ones.
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = &::DefWindowProc;
        wc.lpszClassName = "TestCombo";
        registered = ::RegisterClass(&wc) != 0;
        // Has to be in place before a window of the class is created, since the factory supplies
        // that window's widget.
        quillane::wnd::detail::SetClassPeerFactory("TestCombo",
                                                   [](HWND, const CREATESTRUCT&, QWidget* parent) -> QWidget* {
                                                       // The parent widget takes ownership, as Qt's parents
                                                       // do.
                                                       auto* combo = new QComboBox(parent);
                                                       // Three entries, the first one current from the
                                                       // start; the tests count their steps from index 0.
                                                       combo->addItems({"one", "two", "three"});
                                                       return combo;
                                                   });
    }
    return "TestCombo";
}

} // namespace

TEST_F(InputTest, QtControlsKeepTheirOwnKeyboardHandling)
{
    CWalkWnd combo;
    ASSERT_TRUE(CreateChild(combo, top, 10, 100, 120, 24, 8, WS_TABSTOP, 0, ComboClass()));
    quillane::wnd::PumpEvents();
    // Null if the peer is some other widget, so the check below proves that the factory was used.
    auto* box = qobject_cast<QComboBox*>(quillane::wnd::detail::PeerOf(combo.m_hWnd));
    ASSERT_NE(box, nullptr);
    QtWindowOf(top)->requestActivate();
    combo.SetFocus();
    quillane::wnd::PumpEvents();
    Log().clear();
    std::vector<std::pair<HWND, UINT>> walk;
    combo.walk = &walk;

    QTest::keyClick(QtWindowOf(top), Qt::Key_Down);
    // From index 0 to 1. The message was offered to the walk first and then still reached Qt's own
    // handling.
    EXPECT_EQ(box->currentIndex(), 1); // Qt moved the selection
    ASSERT_FALSE(walk.empty());
    EXPECT_EQ(walk[0], std::make_pair(combo.m_hWnd, WM_KEYDOWN));
    EXPECT_EQ(LogOf({WM_KEYDOWN}).size(), 1u);

    // Consumed by the walk: Qt never sees it.
    combo.consume = WM_KEYDOWN;
    // The same key again, now consumed: the index would be 2 had it got through.
    QTest::keyClick(QtWindowOf(top), Qt::Key_Down);
    EXPECT_EQ(box->currentIndex(), 1);

    // A click still reaches the combo as a message, and Qt opens it.
    combo.consume = 0;
    Log().clear();
    const POINT p = ScreenPoint(combo.m_hWnd, 10, 10);
    // The screen point less top's corner gives the place within top's window.
    QTest::mouseClick(QtWindowOf(top), Qt::LeftButton, Qt::NoModifier, QPoint(p.x - 50, p.y - 60));
    EXPECT_EQ(LogOf({WM_LBUTTONDOWN}).size(), 1u);
    // The list's view sits in a popup window of its own, so it is that window's visibility that
    // tells whether the list is open.
    EXPECT_TRUE(box->view()->window()->isVisible());
    // While Qt's list is open it owns the mouse and the keys: no messages,
    // even for a walk that would take Enter.
    Log().clear();
    walk.clear();
    // Set so that a walk would be noticed twice over: it would fill the list, and it would take
    // the Enter that closes the popup.
    combo.consume = WM_KEYDOWN;
    InjectMouse(WM_MOUSEMOVE, ScreenPoint(a.m_hWnd, 5, 5));
    EXPECT_TRUE(Mouse().empty());
    QTest::keyClick(box->view(), Qt::Key_Down);
    QTest::keyClick(box->view(), Qt::Key_Return);
    EXPECT_TRUE(walk.empty());
    EXPECT_FALSE(box->view()->window()->isVisible());
    // The open list started at index 1; Down moved to 2 and Return chose it.
    EXPECT_EQ(box->currentIndex(), 2);
}

// A window that shows its own surface has every key it is given, Tab
// included: Qt does not move its own focus on to the next widget that takes
// one (a Qt control after it) as well.
TEST_F(InputTest, TabForAWindowOfItsOwnStaysWithIt)
{
    CWalkWnd combo;
    ASSERT_TRUE(CreateChild(combo, top, 10, 100, 120, 24, 8, WS_TABSTOP, 0, ComboClass()));
    QtWindowOf(top)->requestActivate();
    // b has the focus and the combo is a tab stop, so Qt has somewhere to move its focus to if the
    // Tab is not kept from it.
    b.SetFocus();
    quillane::wnd::PumpEvents();
    Log().clear();
    ASSERT_TRUE(quillane::wnd::InjectKey(VK_TAB, true));
    quillane::wnd::InjectKey(VK_TAB, false);
    EXPECT_EQ(CWnd::GetFocus(), &b);
    const auto keys = LogOf({WM_KEYDOWN, WM_CHAR});
    // One key-down and one character, both for the Tab; the release is not part of the filter.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].wParam, static_cast<WPARAM>(VK_TAB));
    EXPECT_EQ(keys[1].wParam, static_cast<WPARAM>('\t'));
}

TEST_F(InputTest, QtKeysBecomeVirtualKeysAndCharacters)
{
    b.SetFocus();
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        UINT down; // WM_KEYDOWN or WM_SYSKEYDOWN
        WPARAM vk;
        int ch; // the WM_CHAR, -1 for none
    };
    // The arrows, F4 and Alt give no character, hence -1. Alt itself and X held with Alt arrive as
    // system keys, and the latter gives no WM_CHAR either.
    const Case cases[] = {
        {Qt::Key_Tab, Qt::NoModifier, WM_KEYDOWN, VK_TAB, '\t'},
        {Qt::Key_Space, Qt::NoModifier, WM_KEYDOWN, VK_SPACE, ' '},
        {Qt::Key_Escape, Qt::NoModifier, WM_KEYDOWN, VK_ESCAPE, 0x1B},
        {Qt::Key_Enter, Qt::NoModifier, WM_KEYDOWN, VK_RETURN, '\r'},
        {Qt::Key_Left, Qt::NoModifier, WM_KEYDOWN, VK_LEFT, -1},
        {Qt::Key_Up, Qt::NoModifier, WM_KEYDOWN, VK_UP, -1},
        {Qt::Key_Right, Qt::NoModifier, WM_KEYDOWN, VK_RIGHT, -1},
        {Qt::Key_Down, Qt::NoModifier, WM_KEYDOWN, VK_DOWN, -1},
        {Qt::Key_F4, Qt::NoModifier, WM_KEYDOWN, VK_F4, -1},
        {Qt::Key_7, Qt::NoModifier, WM_KEYDOWN, '7', '7'},
        {Qt::Key_Alt, Qt::NoModifier, WM_SYSKEYDOWN, VK_MENU, -1},
        {Qt::Key_X, Qt::AltModifier, WM_SYSKEYDOWN, 'X', -1},
    };
    for (const Case& c : cases) {
        Log().clear();
        QTest::keyPress(QtWindowOf(top), c.key, c.mods);
        // Taken before the key is let go, so the lists hold what the press alone caused.
        const auto downs = LogOf({WM_KEYDOWN, WM_SYSKEYDOWN});
        const auto chars = LogOf({WM_CHAR});
        QTest::keyRelease(QtWindowOf(top), c.key, c.mods);
        // With a modifier, the modifier's own key comes first.
        ASSERT_EQ(downs.size(), c.mods == Qt::NoModifier ? 1u : 2u) << c.key;
        // The last key-down is that of the key itself; with Alt+X the one before it is Alt's.
        EXPECT_EQ(downs.back().hwnd, b.m_hWnd) << c.key;
        EXPECT_EQ(downs.back().message, c.down) << c.key;
        EXPECT_EQ(downs.back().wParam, c.vk) << c.key;
        if (c.ch < 0) {
            EXPECT_TRUE(chars.empty()) << c.key;
        } else {
            ASSERT_EQ(chars.size(), 1u) << c.key;
            EXPECT_EQ(chars[0].wParam, static_cast<WPARAM>(c.ch)) << c.key;
        }
        // Counted against the key-downs, so with a modifier both keys must be seen to go up.
        EXPECT_EQ(LogOf({WM_KEYUP, WM_SYSKEYUP}).size(), downs.size()) << c.key;
    }
}

TEST_F(InputTest, TheWheelGoesToTheFocusWindow)
{
    // The focus is on a while the pointer is over b, so the two possible targets differ and the
    // result tells which rule applies.
    a.SetFocus();
    const POINT over = ScreenPoint(b.m_hWnd, 5, 5);
    // An angle of 120 is one notch of a wheel, the same unit that WHEEL_DELTA uses.
    QWheelEvent wheel(QPointF(over.x - 50, over.y - 60), QPointF(over.x, over.y), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(QtWindowOf(top), &wheel);
    const auto seen = LogOf({WM_MOUSEWHEEL});
    // Unhandled, a child's wheel goes on to its parent.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].hwnd, a.m_hWnd);
    EXPECT_EQ(seen[1].hwnd, top.m_hWnd);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(seen[0].wParam), 120);
    // A wheel message holds screen coordinates, unlike the other mouse messages tested here, so
    // the point is compared without taking off a window's corner.
    EXPECT_EQ(GET_X_LPARAM(seen[0].lParam), over.x); // screen coordinates
}

TEST(PackedPointTest, CoordinatesAreSigned16BitValues)
{
    struct Case
    {
        int x, y;
    };
    // Covers both ends of the 16-bit range as well as mixed signs, which show that one half does
    // not disturb the other.
    for (const Case& c : {Case{0, 0}, Case{-1, -2}, Case{32767, -32768}, Case{-300, 400}}) {
        // Going through SHORT to WORD keeps the low 16 bits: -300 is stored as 0xFED4. The macros
        // must extend the sign when reading it, or it would come back as 65236.
        const LPARAM lp =
            MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(c.x)), static_cast<WORD>(static_cast<SHORT>(c.y)));
        EXPECT_EQ(GET_X_LPARAM(lp), c.x);
        EXPECT_EQ(GET_Y_LPARAM(lp), c.y);
        // The CPoint made from the packed value must extend the sign of both halves in the same
        // way.
        EXPECT_EQ(CPoint(static_cast<DWORD>(lp)), CPoint(c.x, c.y));
    }
}
