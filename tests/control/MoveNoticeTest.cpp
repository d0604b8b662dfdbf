// What the parent hears of the moves a user makes: WM_NOTIFY with
// QLN_BEGINMOVE, QLN_ENDMOVE and QLN_PUTBACK, for mouse drags and keyboard
// moves alike, each naming the control, the layer and its place before and
// after; and a parent that changes the layers while it hears them.
#include "KeysFixture.h"

#include "wndplatform.h"

#include <gtest/gtest.h>

namespace {

using namespace quillane::test;

// A notification as the parent hears it, short enough to compare.
struct Notice
{
    UINT code;
    int nID;
    CPoint before;
    CPoint after;
    bool operator==(const Notice&) const = default;
};

void PrintTo(const Notice& n, std::ostream* os)
{
    *os << "code " << n.code << ", layer " << n.nID << ", (" << n.before.x << ", " << n.before.y << ") to ("
        << n.after.x << ", " << n.after.y << ")";
}

class MoveNoticeTest : public KeysTest
{
protected:
    void SetUp() override
    {
        KeysTest::SetUp();
        AddLayer(1, kBlock, {10, 10}, true, "Block");
        AddLayer(2, kShape, {40, 10}, false, "Shape");
        AddLayer(3, kRing, {70, 10}, true, "Ring");
        Ctrl().Refresh();
        Pump();
    }
    void Mouse(UINT message, int x, int y) { EXPECT_TRUE(quillane::wnd::InjectMouse(message, ScreenPoint(x, y))); }

    // What the parent heard since the last call; each names the control.
    std::vector<Notice> Heard()
    {
        std::vector<Notice> heard;
        for (const NMQUILLANEMOVE& move : m_dlg->m_moves) {
            EXPECT_EQ(move.hdr.hwndFrom, Ctrl().GetSafeHwnd());
            EXPECT_EQ(move.hdr.idFrom, static_cast<UINT_PTR>(IDC_PICTURE));
            heard.push_back(Notice{move.hdr.code, move.nLayerID, move.ptBefore, move.ptAfter});
        }
        m_dlg->m_moves.clear();
        return heard;
    }
};

TEST_F(MoveNoticeTest, AMouseDragIsHeardWhenItBeginsAndWhenItEnds)
{
    Mouse(WM_LBUTTONDOWN, 12, 12);
    EXPECT_EQ(Heard(), (std::vector<Notice>{{QLN_BEGINMOVE, 1, {10, 10}, {10, 10}}}));
    Mouse(WM_MOUSEMOVE, 20, 15);
    Mouse(WM_MOUSEMOVE, 22, 16);
    EXPECT_TRUE(Heard().empty()) << "the steps between are not told";
    Mouse(WM_LBUTTONUP, 22, 16);
    EXPECT_EQ(Heard(), (std::vector<Notice>{{QLN_ENDMOVE, 1, {10, 10}, {20, 14}}}));

    // A press and release in place is a move that went nowhere.
    Mouse(WM_LBUTTONDOWN, 72, 10);
    Mouse(WM_LBUTTONUP, 72, 10);
    EXPECT_EQ(Heard(),
              (std::vector<Notice>{{QLN_BEGINMOVE, 3, {70, 10}, {70, 10}}, {QLN_ENDMOVE, 3, {70, 10}, {70, 10}}}));
    // Presses that start no drag tell nothing.
    Mouse(WM_LBUTTONDOWN, 42, 12); // the shape does not move
    Mouse(WM_LBUTTONUP, 42, 12);
    Mouse(WM_LBUTTONDOWN, 100, 60); // nothing there
    Mouse(WM_LBUTTONUP, 100, 60);
    EXPECT_TRUE(Heard().empty());
}

// The release of a drag goes unseen outside the control, and the next press
// adds a second layer to the drag; the release that ends both tells of each.
// Each layer follows the mouse from where it last saw it: the block from
// (14, 12), the ring from its press at (72, 10).
TEST_F(MoveNoticeTest, ADragOfTwoLayersEndsForEach)
{
    Mouse(WM_LBUTTONDOWN, 12, 12);
    Mouse(WM_MOUSEMOVE, 14, 12);
    quillane::wnd::InjectMouse(WM_LBUTTONUP, POINT{-500, -500});
    Mouse(WM_LBUTTONDOWN, 72, 10);
    Mouse(WM_MOUSEMOVE, 73, 10);
    Mouse(WM_LBUTTONUP, 73, 10);
    EXPECT_EQ(Heard(), (std::vector<Notice>{{QLN_BEGINMOVE, 1, {10, 10}, {10, 10}},
                                            {QLN_BEGINMOVE, 3, {70, 10}, {70, 10}},
                                            {QLN_ENDMOVE, 1, {10, 10}, {71, 8}},
                                            {QLN_ENDMOVE, 3, {70, 10}, {71, 10}}}));
}

TEST_F(MoveNoticeTest, AKeyboardMoveIsHeardAsAMouseDragIsAndEscAsAPutBack)
{
    Ctrl().SetKeyboardMoves(true);
    TabFromList(1);
    EXPECT_TRUE(Heard().empty()) << "the focus alone moves nothing";
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    Key(VK_RETURN);
    EXPECT_EQ(Heard(),
              (std::vector<Notice>{{QLN_BEGINMOVE, 3, {70, 10}, {70, 10}}, {QLN_ENDMOVE, 3, {70, 10}, {72, 10}}}));
    ShiftKey(VK_DOWN);
    Key(VK_ESCAPE);
    EXPECT_EQ(Heard(),
              (std::vector<Notice>{{QLN_BEGINMOVE, 3, {72, 10}, {72, 10}}, {QLN_PUTBACK, 3, {72, 10}, {72, 10}}}));
    Key(VK_LEFT);
    Key(VK_TAB); // the focus leaving the ring ends its move
    EXPECT_EQ(Heard(),
              (std::vector<Notice>{{QLN_BEGINMOVE, 3, {72, 10}, {72, 10}}, {QLN_ENDMOVE, 3, {72, 10}, {71, 10}}}));
    Key(VK_RIGHT); // the shape does not move
    EXPECT_TRUE(Heard().empty());
}

// The parent may change the layers while it hears of a move: the control
// goes on from what it finds.
TEST_F(MoveNoticeTest, AParentThatRemovesTheLayerItHearsOfLeavesTheControlSound)
{
    Ctrl().SetKeyboardMoves(true);
    m_dlg->m_onMove = [this](const NMQUILLANEMOVE& move) {
        if (move.hdr.code == QLN_BEGINMOVE)
            Ctrl().RemoveLayer(move.nLayerID);
    };
    TabFromList(1);
    Key(VK_RIGHT);
    EXPECT_EQ(Ctrl().FindLayer(3), nullptr);
    Key(VK_RIGHT);
    EXPECT_EQ(FocusLayer(), 2) << "the focus went on";

    m_dlg->m_onMove = [this](const NMQUILLANEMOVE& move) {
        if (move.hdr.code == QLN_ENDMOVE)
            Ctrl().RemoveLayer(move.nLayerID);
    };
    Mouse(WM_LBUTTONDOWN, 12, 12);
    Mouse(WM_MOUSEMOVE, 14, 12);
    Mouse(WM_LBUTTONUP, 14, 12);
    EXPECT_EQ(Ctrl().FindLayer(1), nullptr);
    EXPECT_EQ(CodesOf(m_dlg->m_moves), (std::vector<UINT>{QLN_BEGINMOVE, QLN_BEGINMOVE, QLN_ENDMOVE}));
    Ctrl().Refresh();
    EXPECT_EQ(Ctrl().Ids(), (std::vector<int>{2}));
}

} // namespace
