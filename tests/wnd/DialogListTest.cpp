// List boxes of dialogs: the list messages and CListBox, sorted lists, one
// selection and many, item data, where items lie, and the notifications the
// parent gets when the user (and only the user) selects or double-clicks.

#include <QListWidget>

#include <string>
#include <vector>

#include "FieldsFixture.h"

using namespace dlgtest;

namespace {

// Reads the rows back by index, so the result is the order the list holds, which for a sorted list
// differs from the order of the AddString calls.
std::vector<std::string> Items(const CListBox& list)
{
    std::vector<std::string> items;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString s;
        list.GetText(i, s);
        items.emplace_back(static_cast<LPCTSTR>(s));
    }
    return items;
}

// Both counts are clamped at zero because a list of one selection answers LB_ERR (-1), which as a
// size_t would ask for a huge vector. Such a list therefore yields an empty result, the same as a
// list of many with nothing selected.
std::vector<int> Selected(const CListBox& list)
{
    std::vector<int> items(static_cast<std::size_t>(std::max(0, list.GetSelCount())));
    const int n = list.GetSelItems(static_cast<int>(items.size()), items.data());
    items.resize(static_cast<std::size_t>(std::max(0, n)));
    return items;
}

// A click (or a double click) on item `index` of a list.
void ClickItem(const CListBox& list, int index, bool twice = false)
{
    CRect rc;
    // A failed assertion here returns from this helper alone: the calling test goes on without the
    // click having been made.
    ASSERT_EQ(list.GetItemRect(index, &rc), LB_OKAY);
    const POINT pt = wndtest::ScreenPoint(list.m_hWnd, rc.CenterPoint().x, rc.CenterPoint().y);
    quillane::wnd::InjectMouse(WM_MOUSEMOVE, pt);
    quillane::wnd::InjectMouse(WM_LBUTTONDOWN, pt);
    quillane::wnd::InjectMouse(WM_LBUTTONUP, pt);
    if (twice) {
        // The second press arrives as a double-click message in place of another button-down, so
        // the whole sequence is down, up, double click, up.
        quillane::wnd::InjectMouse(WM_LBUTTONDBLCLK, pt);
        quillane::wnd::InjectMouse(WM_LBUTTONUP, pt);
    }
}

// Starts each test with known rows. The sorted fruit list holds apple, Cherry, Fig, Pear at 0 to
// 3, and the list of many holds one to five at 0 to 4 in the order added. The indexes in the tests
// rest on these rows.
class ListTest : public FieldsTest
{
protected:
    void SetUp() override
    {
        FieldsTest::SetUp();
        for (const char* s : {"Pear", "apple", "Fig", "Cherry"})
            m_dlg.m_fruit.AddString(s);
        for (const char* s : {"one", "two", "three", "four", "five"})
            m_dlg.m_many.AddString(s);
        // Drops whatever was recorded during set-up, so that a test sees just the notifications
        // its own steps cause.
        m_dlg.m_sent.clear();
    }
};

} // namespace

TEST_F(ListTest, ItemsSortedOrAsAddedWithTheirData)
{
    // The order ignores case: by character code "Cherry" would come before "apple".
    EXPECT_EQ(Items(m_dlg.m_fruit), (std::vector<std::string>{"apple", "Cherry", "Fig", "Pear"}));
    EXPECT_EQ(m_dlg.m_fruit.AddString("banana"), 1);
    // An inserted item goes where it is put, sorted or not.
    EXPECT_EQ(m_dlg.m_fruit.InsertString(0, "Zucchini"), 0);
    // Index -1 appends without sorting. With banana and Zucchini in, six rows stand at 0 to 5, so
    // Kiwi lands at 6, and index 9 is then past the end.
    EXPECT_EQ(m_dlg.m_fruit.InsertString(-1, "Kiwi"), 6);
    EXPECT_EQ(m_dlg.m_fruit.InsertString(9, "far"), LB_ERR);
    EXPECT_EQ(Items(m_dlg.m_many), (std::vector<std::string>{"one", "two", "three", "four", "five"}));

    EXPECT_EQ(m_dlg.m_fruit.GetTextLen(2), 6);
    CString text;
    m_dlg.m_fruit.GetText(12, text);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(m_dlg.m_fruit.GetTextLen(12), LB_ERR);

    // Searches ignore case, start after the given item and wrap round.
    EXPECT_EQ(m_dlg.m_fruit.FindString(-1, "ch"), 3);
    EXPECT_EQ(m_dlg.m_fruit.FindStringExact(-1, "FIG"), 4);
    // The search begins after row 4 and comes back round to row 4 itself, so the starting item is
    // examined last and can still match.
    EXPECT_EQ(m_dlg.m_fruit.FindStringExact(4, "fig"), 4);
    EXPECT_EQ(m_dlg.m_fruit.FindString(-1, "nothing"), LB_ERR);

    EXPECT_EQ(m_dlg.m_fruit.SetItemData(3, 0xC0FFEE), LB_OKAY);
    EXPECT_EQ(m_dlg.m_fruit.GetItemData(3), 0xC0FFEEu);
    EXPECT_EQ(m_dlg.m_fruit.SetItemData(40, 1), LB_ERR);

    // The result is the number of rows left, not an index. Removing Zucchini moves Cherry from 3
    // to 2, and 6 becomes one past the last row.
    EXPECT_EQ(m_dlg.m_fruit.DeleteString(0), 6);
    EXPECT_EQ(m_dlg.m_fruit.GetItemData(2), 0xC0FFEEu); // the data goes with its item
    EXPECT_EQ(m_dlg.m_fruit.DeleteString(6), LB_ERR);
    m_dlg.m_fruit.ResetContent();
    EXPECT_EQ(m_dlg.m_fruit.GetCount(), 0);
    EXPECT_EQ(m_dlg.m_fruit.GetCurSel(), LB_ERR);
}

TEST_F(ListTest, OneSelectionOrMany)
{
    // One selection: SetCurSel; -1 or an index outside clears it.
    EXPECT_EQ(m_dlg.m_fruit.GetCurSel(), LB_ERR);
    EXPECT_EQ(m_dlg.m_fruit.SetCurSel(2), 2);
    EXPECT_EQ(m_dlg.m_fruit.GetCurSel(), 2);
    EXPECT_EQ(m_dlg.m_fruit.GetSel(2), 1);
    EXPECT_EQ(m_dlg.m_fruit.GetSel(1), 0);
    // LB_ERR is the normal answer when -1 clears the selection, so the return value can't tell
    // success from failure; the GetCurSel that follows shows the effect.
    EXPECT_EQ(m_dlg.m_fruit.SetCurSel(-1), LB_ERR);
    EXPECT_EQ(m_dlg.m_fruit.GetCurSel(), LB_ERR);
    EXPECT_EQ(m_dlg.m_fruit.SelectString(-1, "pe"), 3);
    EXPECT_EQ(m_dlg.m_fruit.GetCurSel(), 3);
    // The calls of many selections fail for it.
    EXPECT_EQ(m_dlg.m_fruit.SetSel(0), LB_ERR);
    EXPECT_EQ(m_dlg.m_fruit.GetSelCount(), LB_ERR);

    // Many: SetSel, ranges; SetCurSel fails for it.
    EXPECT_EQ(m_dlg.m_many.SetSel(1), LB_OKAY);
    EXPECT_EQ(m_dlg.m_many.SetSel(3), LB_OKAY);
    EXPECT_EQ(Selected(m_dlg.m_many), (std::vector<int>{1, 3}));
    // The range adds to what is selected: 1 and 3 stay, and 2 to 4 join them.
    EXPECT_EQ(m_dlg.m_many.SelItemRange(TRUE, 2, 4), LB_OKAY);
    EXPECT_EQ(Selected(m_dlg.m_many), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(m_dlg.m_many.SetSel(3, FALSE), LB_OKAY);
    EXPECT_EQ(Selected(m_dlg.m_many), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(m_dlg.m_many.SendMessage(LB_SELITEMRANGEEX, 4, 1), LB_OKAY); // last before first: out
    EXPECT_TRUE(Selected(m_dlg.m_many).empty());
    EXPECT_EQ(m_dlg.m_many.SetSel(-1), LB_OKAY); // every item
    EXPECT_EQ(m_dlg.m_many.GetSelCount(), 5);
    int two[2] = {};
    // The buffer's size limits the copy: five items are selected but two are written and counted.
    EXPECT_EQ(m_dlg.m_many.GetSelItems(2, two), 2);
    EXPECT_EQ(m_dlg.m_many.SetCurSel(1), LB_ERR);
    EXPECT_EQ(m_dlg.m_many.SetCaretIndex(3), LB_OKAY);
    EXPECT_EQ(m_dlg.m_many.GetCaretIndex(), 3);
    EXPECT_EQ(m_dlg.m_many.GetCurSel(), 3); // the caret's item
    m_dlg.m_many.SetAnchorIndex(2);
    EXPECT_EQ(m_dlg.m_many.GetAnchorIndex(), 2);

    // None of this was the user's: no notification.
    PumpEvents();
    // The queue is pumped before this check, so a notification that was merely posted would also
    // be caught.
    EXPECT_TRUE(m_dlg.m_sent.empty());
}

TEST_F(ListTest, ItemsLieWhereTheListShowsThem)
{
    CRect first;
    CRect second;
    ASSERT_EQ(m_dlg.m_fruit.GetItemRect(0, &first), LB_OKAY);
    ASSERT_EQ(m_dlg.m_fruit.GetItemRect(1, &second), LB_OKAY);
    EXPECT_EQ(second.top, first.bottom);
    EXPECT_EQ(first.Height(), m_dlg.m_fruit.GetItemHeight(0));
    EXPECT_EQ(m_dlg.m_fruit.GetItemRect(9, &first), LB_ERR);
    // Starts as TRUE so that the EXPECT_FALSE below proves the call wrote to it.
    BOOL outside = TRUE;
    EXPECT_EQ(m_dlg.m_fruit.ItemFromPoint(second.CenterPoint(), outside), 1u);
    EXPECT_FALSE(outside);
    CRect client;
    m_dlg.m_fruit.GetClientRect(&client);
    // A point below the client area still gives the nearest row, here the last one (3), and only
    // the flag tells that it was a miss.
    EXPECT_EQ(m_dlg.m_fruit.ItemFromPoint(CPoint(2, client.bottom + 40), outside), 3u);
    EXPECT_TRUE(outside);
    EXPECT_EQ(m_dlg.m_fruit.GetTopIndex(), 0);
}

TEST_F(ListTest, TheUsersChoiceByKeyOrMouseNotifiesTheParent)
{
    m_dlg.GotoDlgCtrl(&m_dlg.m_fruit);
    m_dlg.m_fruit.SetCurSel(0);
    // Moving the focus to the list itself sends LBN_SETFOCUS, which would otherwise stand ahead of
    // the expected codes.
    m_dlg.m_sent.clear();
    Key(VK_DOWN);
    EXPECT_EQ(m_dlg.m_fruit.GetCurSel(), 1);
    Key(VK_DOWN);
    EXPECT_EQ(m_dlg.m_fruit.GetCurSel(), 2);
    // Typing a letter goes to the item it begins.
    Type("p");
    EXPECT_EQ(m_dlg.m_fruit.GetCurSel(), 3);
    EXPECT_EQ(m_dlg.CodesOf(IDC_FRUIT), (std::vector<UINT>{LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE}));

    m_dlg.m_sent.clear();
    ClickItem(m_dlg.m_fruit, 2);
    EXPECT_EQ(m_dlg.m_fruit.GetCurSel(), 2);
    EXPECT_EQ(m_dlg.CodesOf(IDC_FRUIT), (std::vector<UINT>{LBN_SELCHANGE}));
    m_dlg.m_sent.clear();
    // Row 2 is selected beforehand, so the first press changes the selection to 1 and the second
    // finds it there already: one LBN_SELCHANGE and one LBN_DBLCLK. Counting them leaves their
    // order, and other codes, open.
    ClickItem(m_dlg.m_fruit, 1, true);
    const std::vector<UINT> codes = m_dlg.CodesOf(IDC_FRUIT);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), LBN_SELCHANGE), 1);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), LBN_DBLCLK), 1);

    // In a list of many, a click takes the focus and Shift and an arrow extend
    // the selection.
    ClickItem(m_dlg.m_many, 0);
    EXPECT_EQ(::GetFocus(), m_dlg.m_many.m_hWnd);
    Key(VK_DOWN, MK_SHIFT);
    EXPECT_EQ(Selected(m_dlg.m_many), (std::vector<int>{0, 1}));
}

TEST_F(ListTest, FocusAndTheDialogsExchange)
{
    // The focus is put elsewhere first, so that the move to the list is a real change and is
    // reported.
    m_dlg.GotoDlgCtrl(&m_dlg.m_name);
    m_dlg.m_sent.clear();
    m_dlg.GotoDlgCtrl(&m_dlg.m_fruit);
    m_dlg.GotoDlgCtrl(&m_dlg.m_name);
    EXPECT_EQ(m_dlg.CodesOf(IDC_FRUIT), (std::vector<UINT>{LBN_SETFOCUS, LBN_KILLFOCUS}));

    m_dlg.m_fruitIndex = 2;
    // FALSE carries the member's value to the list and TRUE carries the list's selection back.
    // Different indexes, 2 and then 1, keep a stale value from passing.
    m_dlg.UpdateData(FALSE);
    EXPECT_EQ(m_dlg.m_fruit.GetCurSel(), 2);
    m_dlg.m_fruit.SetCurSel(1);
    m_dlg.UpdateData(TRUE);
    EXPECT_EQ(m_dlg.m_fruitIndex, 1);
}

// Uses the plain fixture since no dialog template is involved: the list is made by Create on an
// ordinary top-level window.
TEST_F(DialogTest, CListBoxCreatesAListOfItsOwn)
{
    // Declared before the list, so the list object is destroyed first and its parent outlives it.
    CWnd parent;
    ASSERT_TRUE(wndtest::CreateTopLevel(parent, 50, 50, 200, 100));
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_SORT, CRect(5, 5, 150, 90), &parent, 78));
    list.AddString("b");
    list.AddString("a");
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "b"}));
    auto* view = qobject_cast<QListWidget*>(Peer(list.m_hWnd));
    ASSERT_NE(view, nullptr);
    // Without LBS_EXTENDEDSEL among its styles, the list's Qt widget is held to one selected row.
    EXPECT_EQ(view->selectionMode(), QAbstractItemView::SingleSelection);
}
