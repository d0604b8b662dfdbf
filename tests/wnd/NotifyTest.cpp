// Notifications from a control to its parent: WM_NOTIFY with a header that
// begins the sender's own structure, the parent's ON_NOTIFY entries, and the
// control's own look at what it sends (reflection) before the parent's.

#include <string>
#include <vector>

#include "WndTestUtil.h"

using namespace wndtest;

namespace {

std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

constexpr UINT kPlain = 1;      // the parent handles it
constexpr UINT kRanged = 2;     // the parent handles it for IDs 20 to 29
constexpr UINT kMaybe = 3;      // the parent's _EX handler decides
constexpr UINT kOwn = 4;        // the control takes it itself
constexpr UINT kOwnMaybe = 5;   // the control's _EX handler decides
constexpr UINT kUnhandled = 6;  // nobody has an entry
constexpr UINT kOwnClick = 100; // a WM_COMMAND code the control takes itself

// What a control sends: the header and a value of its own after it.
struct NMTEST
{
    NMHDR hdr;
    int value;
};

// A control that notifies its parent and looks at some of its own
// notifications first.
class CSenderWnd : public CWnd
{
public:
    BOOL m_bTakeOwn = TRUE;

    LRESULT Notify(UINT code, int value)
    {
        NMTEST nm{{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), code}, value};
        return GetParent()->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
    }
    LRESULT Command(UINT code) const
    {
        return GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(m_hWnd));
    }

protected:
    afx_msg void OnOwn(NMHDR* pHdr, LRESULT* pResult)
    {
        Calls().push_back("control own " + std::to_string(reinterpret_cast<NMTEST*>(pHdr)->value));
        *pResult = 11;
    }
    afx_msg BOOL OnOwnMaybe(NMHDR*, LRESULT* pResult)
    {
        Calls().push_back("control maybe");
        *pResult = 12;
        return m_bTakeOwn;
    }
    afx_msg void OnOwnClick() { Calls().push_back("control click"); }
    afx_msg BOOL OnOwnClickMaybe()
    {
        Calls().push_back("control click maybe");
        return m_bTakeOwn;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSenderWnd, CWnd)
    ON_NOTIFY_REFLECT(kOwn, OnOwn)
    ON_NOTIFY_REFLECT_EX(kOwnMaybe, OnOwnMaybe)
    ON_CONTROL_REFLECT(kOwnClick, OnOwnClick)
    ON_CONTROL_REFLECT_EX(kOwnClick + 1, OnOwnClickMaybe)
END_MESSAGE_MAP()

// The owner, with one entry of each kind for control 10 (and 20 to 29).
class COwnerWnd : public CWnd
{
public:
    BOOL m_bTake = TRUE;

protected:
    afx_msg void OnPlain(NMHDR* pHdr, LRESULT* pResult)
    {
        const NMTEST* nm = reinterpret_cast<NMTEST*>(pHdr);
        Calls().push_back("owner plain " + std::to_string(nm->hdr.idFrom) + " " + std::to_string(nm->value));
        *pResult = nm->value * 2;
    }
    afx_msg void OnRanged(UINT id, NMHDR* pHdr, LRESULT* pResult)
    {
        Calls().push_back("owner ranged " + std::to_string(id));
        *pResult = static_cast<LRESULT>(pHdr->idFrom);
    }
    afx_msg BOOL OnMaybe(UINT id, NMHDR*, LRESULT* pResult)
    {
        Calls().push_back("owner maybe " + std::to_string(id));
        *pResult = 33;
        return m_bTake;
    }
    afx_msg void OnOwnToo(NMHDR*, LRESULT* pResult)
    {
        Calls().push_back("owner own");
        *pResult = 44;
    }
    afx_msg void OnClick() { Calls().push_back("owner click"); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwnerWnd, CWnd)
    ON_NOTIFY(kPlain, 10, OnPlain)
    ON_NOTIFY_RANGE(kRanged, 20, 29, OnRanged)
    ON_NOTIFY_EX(kMaybe, 10, OnMaybe)
    ON_NOTIFY_EX_RANGE(kMaybe, 20, 29, OnMaybe)
    ON_NOTIFY(kOwn, 10, OnOwnToo)
    ON_NOTIFY(kOwnMaybe, 10, OnOwnToo)
    ON_CONTROL(kOwnClick, 10, OnClick)
    ON_CONTROL(kOwnClick + 1, 10, OnClick)
END_MESSAGE_MAP()

class NotifyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Calls().clear();
        windows = quillane::wnd::GetWindowCount();
        ASSERT_TRUE(CreateTopLevel(owner, 30, 30, 200, 100));
        ASSERT_TRUE(CreateChild(control, owner, 5, 5, 40, 20, 10));
    }
    void TearDown() override
    {
        owner.DestroyWindow();
        quillane::wnd::PumpEvents();
        quillane::wnd::DeleteTempObjects();
        EXPECT_EQ(quillane::wnd::GetWindowCount(), windows);
    }

    int windows = 0;
    COwnerWnd owner;
    CSenderWnd control;
};

TEST_F(NotifyTest, TheOwnerReadsTheSendersStructureAndAnswersThroughTheResult)
{
    EXPECT_EQ(control.Notify(kPlain, 21), 42);
    EXPECT_EQ(Calls(), std::vector<std::string>{"owner plain 10 21"});
}

TEST_F(NotifyTest, ARangeEntryGetsTheSendersId)
{
    CSenderWnd other;
    ASSERT_TRUE(CreateChild(other, owner, 50, 5, 40, 20, 27));
    EXPECT_EQ(other.Notify(kRanged, 0), 27);
    EXPECT_EQ(Calls(), std::vector<std::string>{"owner ranged 27"});

    // Outside the range and with no entry at all: the default answer, 0.
    Calls().clear();
    EXPECT_EQ(control.Notify(kRanged, 0), 0);
    EXPECT_EQ(control.Notify(kUnhandled, 0), 0);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(NotifyTest, AnExHandlerThatDeclinesLeavesTheNotificationUnhandled)
{
    EXPECT_EQ(control.Notify(kMaybe, 0), 33);
    owner.m_bTake = FALSE;
    EXPECT_EQ(control.Notify(kMaybe, 0), 0); // the handler's result does not count
    EXPECT_EQ(Calls(), (std::vector<std::string>{"owner maybe 10", "owner maybe 10"}));

    CSenderWnd other;
    ASSERT_TRUE(CreateChild(other, owner, 50, 5, 40, 20, 22));
    owner.m_bTake = TRUE;
    EXPECT_EQ(other.Notify(kMaybe, 0), 33);
}

TEST_F(NotifyTest, TheControlSeesItsOwnNotificationFirst)
{
    struct Case
    {
        UINT code;
        BOOL controlTakes;
        LRESULT result;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {kOwn, TRUE, 11, {"control own 5"}},
        {kOwnMaybe, TRUE, 12, {"control maybe"}},
        {kOwnMaybe, FALSE, 44, {"control maybe", "owner own"}}, // declined: the owner has it too
    };
    for (const Case& c : cases) {
        Calls().clear();
        control.m_bTakeOwn = c.controlTakes;
        EXPECT_EQ(control.Notify(c.code, 5), c.result) << c.code;
        EXPECT_EQ(Calls(), c.calls) << c.code;
    }
}

TEST_F(NotifyTest, TheControlSeesItsOwnCommandNotificationFirst)
{
    control.Command(kOwnClick);
    EXPECT_EQ(Calls(), std::vector<std::string>{"control click"});
    Calls().clear();
    control.m_bTakeOwn = FALSE;
    control.Command(kOwnClick + 1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"control click maybe", "owner click"}));
}

TEST_F(NotifyTest, AWindowWithoutAnObjectNotifiesItsOwnerDirectly)
{
    const HWND plain = ::CreateWindowEx(0, "QuillaneWnd", "", WS_CHILD | WS_VISIBLE, 0, 30, 10, 10, owner.m_hWnd,
                                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(10)), nullptr, nullptr);
    ASSERT_TRUE(plain);
    NMTEST nm{{plain, 10, kOwn}, 0};
    EXPECT_EQ(::SendMessage(owner.m_hWnd, WM_NOTIFY, 10, reinterpret_cast<LPARAM>(&nm)), 44);
    EXPECT_EQ(Calls(), std::vector<std::string>{"owner own"});
}

} // namespace
