// Message maps, Default(), commands and notifications, the binding of CWnd
// objects to windows, and the window lifecycle.

#include <string>

#include "WndTestUtil.h"
#include "wndinternal.h"

using namespace wndtest;

namespace {

// Sends and posts messages to real windows and checks which handler, or which class procedure,
// receives each one and what answer comes back. Handlers of the test classes write strings into
// the list returned here, while RecordingProc stores what gets past them, so a test can tell a
// handled message from one that was passed on. Both lists live for the whole process, so the
// fixture empties them before each test. It also creates the window that the tests use as parent,
// and afterwards checks that window and GDI counts are back where they started.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// ---------------------------------------------------------------------------
// A class procedure that records what reaches it and answers WM_USER + 1.
// ---------------------------------------------------------------------------
std::vector<MSG>& ClassSeen()
{
    static std::vector<MSG> seen;
    return seen;
}

// Widens RecordingProc from its three listed messages to everything it receives. It is switched on
// just around a single SendMessage, so that window creation and destruction do not fill the list.
bool g_recordAll = false;

LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The filter keeps incidental traffic out, which lets tests check exact sizes and indexes.
    // Time and cursor position are stored as zero, so only the first four fields of an entry mean
    // anything.
    if (g_recordAll || msg == WM_USER + 1 || msg == WM_MOUSEMOVE || msg == WM_COMMAND)
        ClassSeen().push_back(MSG{hwnd, msg, wParam, lParam, 0, {0, 0}});
    // DefWindowProc would answer 0 here, so a 77 at the sender proves that this procedure was
    // reached and that its result travelled back.
    if (msg == WM_USER + 1)
        return 77;
    return ::DefWindowProc(hwnd, msg, wParam, lParam);
}

const char* RecordingClass()
{
    // Registration happens on the first successful call and holds for the process. After a failure
    // the flag stays false and the next call tries again; the name is returned either way, so the
    // failure shows up where a window is created with it.
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = &RecordingProc;
        wc.lpszClassName = "TestRecording";
        registered = ::RegisterClass(&wc) != 0;
    }
    return "TestRecording";
}

// ---------------------------------------------------------------------------
// A small class hierarchy with message maps
// ---------------------------------------------------------------------------
class CBaseWnd : public CWnd
{
protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point)
    {
        Calls().push_back("base down " + std::to_string(point.x) + "," + std::to_string(point.y));
        CWnd::OnLButtonDown(nFlags, point);
    }
    // Does not call the CWnd handler, so the message ends here and the class procedure does not
    // get it.
    afx_msg void OnRButtonDown(UINT, CPoint) { Calls().push_back("base rdown"); }
    afx_msg void OnMouseMove(UINT nFlags, CPoint point)
    {
        Calls().push_back("base move");
        // The framework's handling gets the message as it came, whatever
        // the handler passes on.
        CWnd::OnMouseMove(nFlags, CPoint(point.x + 100, point.y + 100));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

class CDerivedWnd : public CBaseWnd
{
protected:
    // Logs before calling the base handler, so a click at 3,4 leaves "derived down" followed by
    // "base down 3,4". Swapping the two statements would reverse the order the tests expect.
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point)
    {
        Calls().push_back("derived down");
        CBaseWnd::OnLButtonDown(nFlags, point);
    }
    afx_msg LRESULT OnPing(WPARAM wParam, LPARAM lParam)
    {
        Calls().push_back("ping " + std::to_string(wParam) + " " + std::to_string(lParam));
        return 42;
    }
    afx_msg void OnGo() { Calls().push_back("go"); }
    afx_msg void OnRange(UINT nID) { Calls().push_back("range " + std::to_string(nID)); }
    afx_msg void OnClicked() { Calls().push_back("clicked"); }
    afx_msg void OnSelChange() { Calls().push_back("selchange"); }
    // The answer to WM_NOTIFY goes out through pResult, since the handler itself returns nothing;
    // the 9 written here is what SendMessage gives back.
    afx_msg void OnNeedText(NMHDR* pHdr, LRESULT* pResult)
    {
        Calls().push_back("notify " + std::to_string(pHdr->idFrom));
        *pResult = 9;
    }
    DECLARE_MESSAGE_MAP()
};

// There is no entry for WM_RBUTTONDOWN, so the lookup for it has to go on to CBaseWnd's map.
// Notification codes are unsigned: 0u - 520u wraps to 4294966776, and the NMHDR in the test must
// carry the same value to match.
BEGIN_MESSAGE_MAP(CDerivedWnd, CBaseWnd)
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(WM_USER + 2, OnPing)
    ON_COMMAND(201, OnGo)
    ON_COMMAND_RANGE(300, 309, OnRange)
    ON_BN_CLICKED(202, OnClicked)
    ON_CBN_SELCHANGE(203, OnSelChange)
    ON_NOTIFY(0u - 520u, 204, OnNeedText)
END_MESSAGE_MAP()

class MessageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Calls().clear();
        ClassSeen().clear();
        Log().clear();
        // Counted before top exists, so the comparison in TearDown also covers top itself.
        windows = quillane::wnd::GetWindowCount();
        // A fatal failure in SetUp keeps the test body from running, so tests can use top.m_hWnd
        // without checking it.
        ASSERT_TRUE(CreateTopLevel(top, 30, 30, 200, 100));
    }
    void TearDown() override
    {
        // Objects local to the test body are already destructed by now. Destroying top takes its
        // remaining children along, including those made with plain CreateWindowEx; then pending
        // events are pumped and temporary objects deleted. The counts are compared last because
        // each of these steps can still release something.
        top.DestroyWindow();
        quillane::wnd::PumpEvents();
        quillane::wnd::DeleteTempObjects();
        EXPECT_EQ(quillane::wnd::GetWindowCount(), windows);
        EXPECT_TRUE(counts.Unchanged());
    }
    // Constructed with the fixture, before SetUp creates any window.
    GdiCounts counts;
    int windows = 0;
    CWnd top;
};

} // namespace

TEST_F(MessageTest, TheMostDerivedMapIsSearchedFirstThenEachBase)
{
    CDerivedWnd w;
    ASSERT_TRUE(CreateChild(w, top, 0, 0, 50, 50, 1, 0, 0, RecordingClass()));
    w.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
    w.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 6));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"derived down", "base down 3,4", "base rdown"}));
}

TEST_F(MessageTest, DefaultHandsTheCurrentMessageToTheClassProcedure)
{
    CDerivedWnd w;
    ASSERT_TRUE(CreateChild(w, top, 0, 0, 50, 50, 1, 0, 0, RecordingClass()));
    // Starts from an empty list so that entries 0 and 1 below are exactly the two messages sent by
    // this test.
    ClassSeen().clear();

    // Unlisted: straight to the class procedure, with its answer.
    EXPECT_EQ(w.SendMessage(WM_USER + 1, 5, 6), 77);
    // Listed, and the handler calls the base handler with other values:
    // the class procedure still sees the message as it came.
    w.SendMessage(WM_MOUSEMOVE, MK_SHIFT, MAKELPARAM(7, 8));
    ASSERT_EQ(ClassSeen().size(), 2u);
    EXPECT_EQ(ClassSeen()[0].message, WM_USER + 1u);
    EXPECT_EQ(ClassSeen()[0].wParam, 5u);
    EXPECT_EQ(ClassSeen()[0].lParam, 6);
    EXPECT_EQ(ClassSeen()[1].message, WM_MOUSEMOVE);
    EXPECT_EQ(ClassSeen()[1].wParam, MK_SHIFT);
    // CBaseWnd::OnMouseMove passed 107,108 to CWnd::OnMouseMove. Finding 7,8 here shows that the
    // handler's arguments have no influence on what the class procedure is given.
    EXPECT_EQ(ClassSeen()[1].lParam, MAKELPARAM(7, 8));
    // Outside a message there is nothing to hand on.
    EXPECT_EQ(w.Default(), 0);
}

TEST_F(MessageTest, OnMessageReturnsTheHandlersResult)
{
    CDerivedWnd w;
    ASSERT_TRUE(CreateChild(w, top, 0, 0, 50, 50, 1));
    EXPECT_EQ(w.SendMessage(WM_USER + 2, 11, 12), 42);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"ping 11 12"}));
}

TEST_F(MessageTest, CommandsAndNotificationsFindTheirEntriesByIdAndCode)
{
    CDerivedWnd w;
    ASSERT_TRUE(CreateChild(w, top, 0, 0, 50, 50, 1, 0, 0, RecordingClass()));
    CWnd control;
    ASSERT_TRUE(CreateChild(control, w, 0, 0, 5, 5, 202));
    // A control's handle in lParam marks a WM_COMMAND as a notification; zero marks a menu or
    // accelerator command. The control has id 202, yet the same handle serves the 203 cases,
    // because the entry is chosen by the id and code packed in wParam.
    const LPARAM ctl = reinterpret_cast<LPARAM>(control.m_hWnd);
    struct Case
    {
        WPARAM wParam;
        LPARAM lParam;
        const char* expected; // nullptr: no handler; the class procedure gets it
    };
    const Case cases[] = {
        {MAKEWPARAM(201, 0), 0, "go"},        // menu command
        {MAKEWPARAM(201, 1), 0, "go"},        // accelerator
        {MAKEWPARAM(305, 0), 0, "range 305"}, // a command range
        {MAKEWPARAM(202, BN_CLICKED), ctl, "clicked"},
        {MAKEWPARAM(203, CBN_SELCHANGE), ctl, "selchange"},
        {MAKEWPARAM(203, CBN_DROPDOWN), ctl, nullptr}, // another code of the same control
        {MAKEWPARAM(202, 1), ctl, nullptr},            // a code 1 from a control is not a command
        {MAKEWPARAM(310, 0), 0, nullptr},              // outside the range
    };
    for (const Case& c : cases) {
        Calls().clear();
        ClassSeen().clear();
        w.SendMessage(WM_COMMAND, c.wParam, c.lParam);
        // A handled command stops at its handler, so the class procedure sees nothing. An
        // unhandled one must arrive there exactly once, neither lost nor delivered twice.
        if (c.expected) {
            EXPECT_EQ(Calls(), std::vector<std::string>{c.expected}) << c.wParam;
            EXPECT_TRUE(ClassSeen().empty()) << c.wParam;
        } else {
            EXPECT_TRUE(Calls().empty()) << c.wParam;
            EXPECT_EQ(ClassSeen().size(), 1u) << c.wParam;
        }
    }

    NMHDR hdr{control.m_hWnd, 204, 0u - 520u};
    Calls().clear();
    EXPECT_EQ(w.SendMessage(WM_NOTIFY, 204, reinterpret_cast<LPARAM>(&hdr)), 9);
    EXPECT_EQ(Calls(), std::vector<std::string>{"notify 204"});
    // Id and wParam change together while the code stays the same, so the missing match is due to
    // the id alone. The 0 is then the default answer, not a handler's.
    hdr.idFrom = 205;
    Calls().clear();
    EXPECT_EQ(w.SendMessage(WM_NOTIFY, 205, reinterpret_cast<LPARAM>(&hdr)), 0);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(MessageTest, SubclassingAStaticGivesItsMessagesToTheObjectAndTheRestToTheStatic)
{
    // For a child window the menu parameter carries the control id, which is how SubclassDlgItem
    // finds this window under top by 1003. It is made without any CWnd, so there is no permanent
    // object for it yet.
    HWND hStatic = ::CreateWindowEx(0, "static", "before", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0, 40, 20, top.m_hWnd,
                                    reinterpret_cast<HMENU>(1003), nullptr, nullptr);
    ASSERT_TRUE(hStatic);
    EXPECT_EQ(CWnd::FromHandlePermanent(hStatic), nullptr);

    CDerivedWnd w;
    ASSERT_TRUE(w.SubclassDlgItem(1003, &top));
    EXPECT_EQ(w.m_hWnd, hStatic);
    EXPECT_EQ(CWnd::FromHandle(hStatic), &w);
    EXPECT_EQ(w.GetDlgCtrlID(), 1003);

    w.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(1, 2));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"derived down", "base down 1,2"}));
    // The static's own behaviour: text, and no mouse without SS_NOTIFY.
    w.SetWindowText("after");
    CString text;
    w.GetWindowText(text);
    EXPECT_EQ(text, "after");
    // WM_NCHITTEST takes screen coordinates, so a point well inside the 40 by 20 static is
    // converted first.
    CPoint pt(5, 5);
    w.ClientToScreen(&pt);
    EXPECT_EQ(w.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)), HTTRANSPARENT);

    // A second object cannot take the same window.
    CWnd other;
    EXPECT_FALSE(other.SubclassWindow(hStatic));

    // Gives the window back to the static's own procedure without destroying it. The object is
    // then empty, so its destructor leaves the window alone, and the static lives until top is
    // destroyed in TearDown.
    EXPECT_EQ(w.UnsubclassWindow(), hStatic);
    EXPECT_EQ(w.m_hWnd, nullptr);
    Calls().clear();
    ::SendMessage(hStatic, WM_LBUTTONDOWN, 0, 0);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(::IsWindow(hStatic));
}

TEST_F(MessageTest, FromHandleGivesPermanentTemporaryOrNoObject)
{
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
    EXPECT_EQ(CWnd::FromHandle(top.m_hWnd), &top);

    HWND raw = ::CreateWindowEx(0, RecordingClass(), "", WS_CHILD, 0, 0, 5, 5, top.m_hWnd, nullptr, nullptr, nullptr);
    CWnd* temp = CWnd::FromHandle(raw);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->m_hWnd, raw);
    EXPECT_EQ(CWnd::FromHandle(raw), temp); // the same until idle
    EXPECT_EQ(CWnd::FromHandlePermanent(raw), nullptr);
    EXPECT_EQ(temp->GetParent(), &top);

    // Attach makes an object permanent without taking the messages.
    CDerivedWnd attached;
    // From here FromHandle yields this object instead of the temporary one. The window keeps its
    // own procedure, which is why the button message below leaves Calls() empty although
    // CDerivedWnd has an entry for it.
    ASSERT_TRUE(attached.Attach(raw));
    EXPECT_EQ(CWnd::FromHandle(raw), &attached);
    attached.SendMessage(WM_LBUTTONDOWN, 0, 0);
    EXPECT_TRUE(Calls().empty());
    // Detaching first matters: an object that still holds a window destroys it in its destructor,
    // and here the raw handle is destroyed explicitly instead.
    EXPECT_EQ(attached.Detach(), raw);
    EXPECT_EQ(CWnd::FromHandlePermanent(raw), nullptr);

    ::DestroyWindow(raw);
    // A dead handle gives no object at all, not even a new temporary one.
    EXPECT_EQ(CWnd::FromHandle(raw), nullptr);
}

TEST_F(MessageTest, AStaleHandleFailsEveryCallHarmlessly)
{
    HWND h = ::CreateWindowEx(0, RecordingClass(), "x", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, top.m_hWnd, nullptr, nullptr,
                              nullptr);
    ASSERT_TRUE(::IsWindow(h));
    ASSERT_TRUE(::DestroyWindow(h));
    // A new window may reuse the place in the table, never the handle.
    HWND again =
        ::CreateWindowEx(0, RecordingClass(), "y", WS_CHILD, 0, 0, 5, 5, top.m_hWnd, nullptr, nullptr, nullptr);
    EXPECT_NE(again, h);

    // A made-up value that was not obtained from CreateWindowEx, as opposed to h, which was valid
    // once. Both kinds go through the same checks.
    const HWND forged = reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x1234567));
    for (HWND bad : {h, forged}) {
        RECT rc{1, 2, 3, 4};
        POINT pt{1, 1};
        char buf[8] = "keep";
        EXPECT_FALSE(::IsWindow(bad));
        // A live window of this class would answer 77, so 0 shows that RecordingProc was not
        // called.
        EXPECT_EQ(::SendMessage(bad, WM_USER + 1, 0, 0), 0);
        EXPECT_FALSE(::PostMessage(bad, WM_USER + 1, 0, 0));
        EXPECT_FALSE(::DestroyWindow(bad));
        EXPECT_FALSE(::ShowWindow(bad, SW_SHOW));
        EXPECT_FALSE(::IsWindowVisible(bad));
        EXPECT_FALSE(::GetClientRect(bad, &rc));
        EXPECT_FALSE(::ClientToScreen(bad, &pt));
        EXPECT_FALSE(::InvalidateRect(bad, nullptr, TRUE));
        EXPECT_FALSE(::UpdateWindow(bad));
        EXPECT_FALSE(::SetWindowText(bad, "x"));
        EXPECT_EQ(::GetWindowText(bad, buf, sizeof buf), 0);
        EXPECT_EQ(::GetWindowLong(bad, GWL_STYLE), 0);
        EXPECT_EQ(::SetWindowLong(bad, GWL_STYLE, WS_VISIBLE), 0);
        EXPECT_EQ(::GetParent(bad), nullptr);
        EXPECT_EQ(::GetDC(bad), nullptr);
        EXPECT_EQ(::SetFocus(bad), nullptr);
        EXPECT_EQ(::SetTimer(bad, 1, 10, nullptr), 0u);
        EXPECT_EQ(quillane::wnd::GetWindowSurface(bad), nullptr);
        PAINTSTRUCT ps;
        EXPECT_EQ(::BeginPaint(bad, &ps), nullptr);
    }
    ::DestroyWindow(again);
}

namespace {

// Keeps what WM_CREATE delivered and lets a test choose the reply: with answer at 0 the handler
// goes on to CWnd::OnCreate, and any other value is returned in its place.
class CCreateWnd : public CWnd
{
public:
    int created = 0;
    int answer = 0;
    CREATESTRUCT cs{};

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        ++created;
        // Copied by value because the pointer is good only while the message is being handled, and
        // the test reads the fields after CreateEx has returned.
        cs = *lpcs;
        return answer ? answer : CWnd::OnCreate(lpcs);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCreateWnd, CWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

} // namespace

TEST_F(MessageTest, CreateExMakesAChildWithExactlyItsStyles)
{
    CCreateWnd w;
    ASSERT_TRUE(w.CreateEx(WS_EX_CLIENTEDGE, nullptr, "title", WS_CHILD | WS_VISIBLE, CRect(5, 6, 55, 46), &top, 1003));
    EXPECT_EQ(w.created, 1);
    EXPECT_EQ(w.cs.x, 5);
    // The rectangle's edges are turned into a position and a size: 46 - 6 gives a height of 40.
    EXPECT_EQ(w.cs.cy, 40);
    EXPECT_EQ(w.cs.hwndParent, top.m_hWnd);
    EXPECT_EQ(w.GetStyle(), WS_CHILD | WS_VISIBLE);
    EXPECT_EQ(w.GetExStyle(), WS_EX_CLIENTEDGE);
    EXPECT_EQ(w.GetDlgCtrlID(), 1003);
    EXPECT_EQ(w.GetParent(), &top);
    EXPECT_EQ(top.GetDlgItem(1003), &w);
    CRect rc;
    w.GetWindowRect(&rc);
    top.ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(5, 6, 55, 46));
    // With a null class name CWnd picks the class, so the name is read back from the window to
    // look the class up. Windows of a class without CS_DBLCLKS get no double-click messages.
    char cls[32];
    EXPECT_GT(::GetClassName(w.m_hWnd, cls, sizeof cls), 0);
    WNDCLASS wc{};
    ASSERT_TRUE(::GetClassInfo(nullptr, cls, &wc));
    EXPECT_TRUE(wc.style & CS_DBLCLKS);
    // The object already has a window.
    EXPECT_FALSE(w.CreateEx(0, nullptr, "", WS_CHILD, CRect(0, 0, 1, 1), &top, 1));
}

TEST_F(MessageTest, CreateFailsWithoutAWindowWhenWmCreateSaysSo)
{
    CCreateWnd w;
    // An answer of -1 to WM_CREATE cancels the creation: the half-made window is destroyed, the
    // object is left without a handle, and the window count returns to its earlier value.
    w.answer = -1;
    const int before = quillane::wnd::GetWindowCount();
    EXPECT_FALSE(w.CreateEx(0, nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), &top, 1));
    EXPECT_EQ(w.m_hWnd, nullptr);
    EXPECT_EQ(quillane::wnd::GetWindowCount(), before);
    // Missing class or parent.
    CWnd x;
    EXPECT_FALSE(x.CreateEx(0, "NoSuchClass", "", WS_CHILD, CRect(0, 0, 10, 10), &top, 1));
    EXPECT_FALSE(x.CreateEx(0, nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), nullptr, 1));
}

TEST_F(MessageTest, ATopLevelWindowHasItsRectangleOnTheScreenAsClientArea)
{
    CWnd w;
    ASSERT_TRUE(
        w.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 120, 300, 270), nullptr, 0));
    quillane::wnd::PumpEvents();
    CRect window;
    CRect client;
    w.GetWindowRect(&window);
    w.GetClientRect(&client);
    EXPECT_EQ(window, CRect(100, 120, 300, 270));
    // 300 - 100 by 270 - 120 gives 200 by 150: caption and borders in the style take nothing away
    // from the client area.
    EXPECT_EQ(client, CRect(0, 0, 200, 150));
    EXPECT_TRUE(w.IsWindowVisible());
    EXPECT_EQ(w.GetParent(), nullptr);
    EXPECT_EQ(quillane::wnd::GetWindowTextUtf8(w.m_hWnd), "Main");
    w.DestroyWindow();
}

namespace {

// Records the state during destruction on top of the message log kept by CLogWnd. The child check
// is off while expectChild is null, and postNcDestroy counts how often the final hook ran.
class CLifeWnd : public CLogWnd
{
public:
    bool childrenAliveAtDestroy = true;
    int postNcDestroy = 0;
    HWND expectChild = nullptr;

protected:
    afx_msg void OnDestroy()
    {
        if (expectChild && !::IsWindow(expectChild))
            childrenAliveAtDestroy = false;
        CWnd::OnDestroy();
    }
    void PostNcDestroy() override { ++postNcDestroy; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLifeWnd, CLogWnd)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

} // namespace

TEST_F(MessageTest, DestroyWindowSendsDestroyThenDestroysChildrenThenNcDestroy)
{
    CLifeWnd parent;
    CLifeWnd child1;
    CLifeWnd child2;
    CLifeWnd popup;
    ASSERT_TRUE(CreateChild(parent, top, 0, 0, 50, 50, 1));
    ASSERT_TRUE(CreateChild(child1, parent, 0, 0, 5, 5, 2));
    ASSERT_TRUE(CreateChild(child2, parent, 5, 0, 5, 5, 3));
    // WS_POPUP makes parent the owner, not the containing window, so the popup is not among its
    // children but must still go when parent goes.
    ASSERT_TRUE(popup.CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 5, 5), &parent, 0)); // owned
    parent.expectChild = child1.m_hWnd;
    // Handles are saved now because each object's m_hWnd is null once its window is gone.
    const HWND p = parent.m_hWnd, c1 = child1.m_hWnd, c2 = child2.m_hWnd, o = popup.m_hWnd;
    Log().clear();

    ASSERT_TRUE(parent.DestroyWindow());
    const auto seen = LogOf({WM_DESTROY, WM_NCDESTROY});
    // The owned popup disappears completely before parent hears WM_DESTROY. The children still
    // exist at that moment, then each gets its own pair in order of creation, and parent's
    // WM_NCDESTROY comes last of all.
    const std::vector<std::pair<HWND, UINT>> expected = {
        {o, WM_DESTROY},    {o, WM_NCDESTROY}, {p, WM_DESTROY},    {c1, WM_DESTROY},
        {c1, WM_NCDESTROY}, {c2, WM_DESTROY},  {c2, WM_NCDESTROY}, {p, WM_NCDESTROY},
    };
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(seen[i].hwnd, expected[i].first) << i;
        EXPECT_EQ(seen[i].message, expected[i].second) << i;
    }
    EXPECT_TRUE(parent.childrenAliveAtDestroy);
    for (CLifeWnd* w : {&parent, &child1, &child2, &popup}) {
        EXPECT_EQ(w->m_hWnd, nullptr);
        EXPECT_EQ(w->postNcDestroy, 1);
    }
    EXPECT_FALSE(::IsWindow(p));
    EXPECT_FALSE(::IsWindow(c1));
    EXPECT_FALSE(::IsWindow(o));
}

TEST_F(MessageTest, TheObjectsDestructorDestroysItsWindow)
{
    HWND h = nullptr;
    const int before = quillane::wnd::GetWindowCount();
    {
        CLogWnd w;
        ASSERT_TRUE(CreateChild(w, top, 0, 0, 5, 5, 1));
        // The handle must outlive the object, so it is copied before the scope ends and the
        // destructor runs.
        h = w.m_hWnd;
    }
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(quillane::wnd::GetWindowCount(), before);
}

TEST_F(MessageTest, PostedMessagesArriveThroughTheEventLoop)
{
    CDerivedWnd w;
    ASSERT_TRUE(CreateChild(w, top, 0, 0, 5, 5, 1));
    EXPECT_TRUE(w.PostMessage(WM_USER + 2, 1, 2));
    EXPECT_TRUE(Calls().empty());
    quillane::wnd::PumpEvents();
    EXPECT_EQ(Calls(), std::vector<std::string>{"ping 1 2"});

    // A window destroyed before its message comes gets nothing.
    Calls().clear();
    w.PostMessage(WM_USER + 2, 3, 4);
    w.DestroyWindow();
    quillane::wnd::PumpEvents();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(MessageTest, SendMessageToDescendantsReachesEveryDescendantParentsFirst)
{
    CLogWnd a;
    CLogWnd a1;
    CLogWnd b;
    ASSERT_TRUE(CreateChild(a, top, 0, 0, 20, 20, 1));
    ASSERT_TRUE(CreateChild(a1, a, 0, 0, 5, 5, 2));
    ASSERT_TRUE(CreateChild(b, top, 30, 0, 20, 20, 3));
    // Creating the three windows may already have logged WM_CREATE, so the log is emptied before
    // the same message is sent by hand.
    Log().clear();
    // The first flag asks for the whole tree, the second admits windows without a permanent
    // object. The walk goes depth first: a, then its child a1, then b. With the first flag FALSE
    // only the direct children a and b remain, hence 2 below.
    top.SendMessageToDescendants(WM_CREATE, 0, 0, TRUE, FALSE);
    auto seen = LogOf({WM_CREATE});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].hwnd, a.m_hWnd);
    EXPECT_EQ(seen[1].hwnd, a1.m_hWnd);
    EXPECT_EQ(seen[2].hwnd, b.m_hWnd);
    Log().clear();
    top.SendMessageToDescendants(WM_CREATE, 0, 0, FALSE, FALSE);
    EXPECT_EQ(LogOf({WM_CREATE}).size(), 2u);
}

TEST_F(MessageTest, RelationsStylesAndWindowData)
{
    CWnd a;
    CWnd b;
    ASSERT_TRUE(CreateChild(a, top, 0, 0, 20, 20, 11));
    ASSERT_TRUE(CreateChild(b, a, 0, 0, 5, 5, 12, WS_TABSTOP));
    EXPECT_EQ(b.GetTopLevelParent(), &top);
    EXPECT_TRUE(top.IsChild(&b));
    EXPECT_FALSE(b.IsChild(&top));
    EXPECT_EQ(top.GetWindow(GW_CHILD), &a);
    EXPECT_EQ(a.GetWindow(GW_HWNDNEXT), nullptr);

    // Removes one style and adds another in a single call. The result tells whether the style
    // changed, so FALSE for a bit that is already set is not an error.
    EXPECT_TRUE(b.ModifyStyle(WS_TABSTOP, WS_GROUP));
    EXPECT_EQ(b.GetStyle(), WS_CHILD | WS_VISIBLE | WS_GROUP);
    EXPECT_FALSE(b.ModifyStyle(0, WS_GROUP)); // nothing changes

    // Returns the previous value, which is 0 for a new window, so 0 does not mean that the call
    // failed.
    EXPECT_EQ(::SetWindowLongPtr(b.m_hWnd, GWLP_USERDATA, 1234), 0);
    EXPECT_EQ(::GetWindowLongPtr(b.m_hWnd, GWLP_USERDATA), 1234);

    b.ShowWindow(SW_HIDE);
    EXPECT_FALSE(b.IsWindowVisible());
    b.ShowWindow(SW_SHOW);
    a.ShowWindow(SW_HIDE);
    EXPECT_EQ(b.GetStyle() & WS_VISIBLE, WS_VISIBLE);
    EXPECT_FALSE(b.IsWindowVisible()); // a parent is hidden
    a.ShowWindow(SW_SHOW);

    // The result is the earlier disabled state, not success: FALSE means that the window was
    // enabled before.
    EXPECT_FALSE(b.EnableWindow(FALSE)); // was enabled
    EXPECT_FALSE(b.IsWindowEnabled());
    EXPECT_TRUE(b.EnableWindow(TRUE)); // was disabled
}

TEST_F(MessageTest, WindowTextIsCopiedWithoutSplittingCharacters)
{
    CWnd w;
    // The literal is split because a hex escape takes in every hex digit that follows; joined,
    // \x9F and the letter e would be read as one number. Lengths count UTF-8 bytes: 2 for "Gr", 2
    // for each of the two special letters and 1 for "e" make 7.
    ASSERT_TRUE(w.CreateEx(0, nullptr,
                           "Gr\xC3\xBC\xC3\x9F"
                           "e",
                           WS_CHILD, CRect(0, 0, 5, 5), &top, 1));
    EXPECT_EQ(w.GetWindowTextLength(), 7);
    char buf[5];
    // "Gr" + two bytes of "ü" fit in 4 bytes; "ß" would be cut.
    EXPECT_EQ(w.GetWindowText(buf, sizeof buf), 4);
    EXPECT_STREQ(buf, "Gr\xC3\xBC");
    char small[4];
    // Three bytes fit beside the terminator, but the third would be half of a two-byte letter, so
    // the copy stops at 2. The result counts the bytes copied, without the terminator.
    EXPECT_EQ(w.GetWindowText(small, sizeof small), 2);
    EXPECT_STREQ(small, "Gr");
}

namespace {

// Lists every window-message entry without handlers of its own: each entry
// reaches the framework's base handler, which hands the message on.
class CEveryEntryWnd : public CWnd
{
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CEveryEntryWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_SHOWWINDOW()
    ON_WM_ENABLE()
    ON_WM_ACTIVATE()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_SYSCOMMAND()
    ON_WM_QUERYDRAGICON()
    ON_WM_TIMER()
    ON_WM_NCHITTEST()
    ON_WM_GETDLGCODE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_RBUTTONDBLCLK()
    ON_WM_MBUTTONDOWN()
    ON_WM_MBUTTONUP()
    ON_WM_MBUTTONDBLCLK()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_CHAR()
    ON_WM_SYSKEYDOWN()
    ON_WM_SYSKEYUP()
END_MESSAGE_MAP()

} // namespace

TEST_F(MessageTest, EveryEntryHandsItsMessageOnUnchanged)
{
    CEveryEntryWnd w;
    ASSERT_TRUE(CreateChild(w, top, 0, 0, 50, 50, 1, 0, 0, RecordingClass()));
    const UINT messages[] = {
        WM_PAINT,         WM_ERASEBKGND,  WM_SIZE,          WM_MOVE,           WM_SHOWWINDOW,  WM_ENABLE,
        WM_ACTIVATE,      WM_SETFOCUS,    WM_KILLFOCUS,     WM_SYSCOLORCHANGE, WM_SYSCOMMAND,  WM_QUERYDRAGICON,
        WM_TIMER,         WM_NCHITTEST,   WM_GETDLGCODE,    WM_MOUSEMOVE,      WM_LBUTTONDOWN, WM_LBUTTONUP,
        WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONDBLCLK, WM_MBUTTONDOWN,    WM_MBUTTONUP,   WM_MBUTTONDBLCLK,
        WM_KEYDOWN,       WM_KEYUP,       WM_CHAR,          WM_SYSKEYDOWN,     WM_SYSKEYUP,
    };
    // WM_RBUTTONUP is left out of the list because its default handling is checked separately
    // after the loop.
    for (UINT m : messages) {
        ClassSeen().clear();
        g_recordAll = true;
        const WPARAM wParam = 0x12;
        // The low word 0xFFFE is -2 as a signed coordinate, so a message rebuilt from a handler's
        // decoded arguments with the sign mishandled would differ from the one sent.
        const LPARAM lParam = MAKELPARAM(0xFFFE, 7); // x = -2
        w.SendMessage(m, wParam, lParam);
        // Reset before the assertions, since a fatal one leaves the test at once and would
        // otherwise keep the flag on for later tests.
        g_recordAll = false;
        ASSERT_FALSE(ClassSeen().empty()) << std::hex << m;
        // Only the first entry is compared: default handling may send further messages to the
        // window, and those are recorded behind it.
        EXPECT_EQ(ClassSeen()[0].message, m) << std::hex << m;
        EXPECT_EQ(ClassSeen()[0].wParam, wParam) << std::hex << m;
        EXPECT_EQ(ClassSeen()[0].lParam, lParam) << std::hex << m;
    }
    // The right button's release becomes a context menu request.
    ClassSeen().clear();
    g_recordAll = true;
    w.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(3, 4));
    g_recordAll = false;
    // The first entry is WM_RBUTTONUP itself; the second is the WM_CONTEXTMENU that default
    // handling sends to the same window before SendMessage returns.
    ASSERT_EQ(ClassSeen().size(), 2u);
    EXPECT_EQ(ClassSeen()[1].message, static_cast<UINT>(WM_CONTEXTMENU));
}
