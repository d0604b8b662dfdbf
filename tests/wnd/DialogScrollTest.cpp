// Scroll bar controls of dialogs: range, page and position as the scroll bar
// calls keep them, the codes the parent gets for the user's keys, clicks and
// drags, and a bar that moves only when its parent moves it.

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <vector>

#include "FieldsFixture.h"

using namespace dlgtest;

namespace {

using Sent = CFieldsDlg::Sent;

Sent H(UINT code, int pos = 0)
{
    return Sent{WM_HSCROLL, IDC_HSCROLL, code, pos};
}

class ScrollTest : public FieldsTest
{
protected:
    void SetUp() override
    {
        FieldsTest::SetUp();
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 100, 10, 40, 0};
        m_dlg.m_hscroll.SetScrollInfo(&info);
        m_dlg.m_sent.clear();
    }

    QScrollBar* Bar() { return qobject_cast<QScrollBar*>(Peer(m_dlg.m_hscroll.m_hWnd)); }

    // The centre of a part of the horizontal bar, in its client coordinates.
    QPoint Centre(QStyle::SubControl part)
    {
        QStyleOptionSlider option;
        option.initFrom(Bar());
        option.orientation = Bar()->orientation();
        option.minimum = Bar()->minimum();
        option.maximum = Bar()->maximum();
        option.sliderPosition = Bar()->sliderPosition();
        option.sliderValue = Bar()->value();
        option.pageStep = Bar()->pageStep();
        option.singleStep = Bar()->singleStep();
        return Bar()->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, Bar()).center();
    }

    // The scroll messages the dialog got.
    std::vector<Sent> Scrolls() const
    {
        std::vector<Sent> scrolls;
        for (const Sent& s : m_dlg.m_sent)
            if (s.message != WM_COMMAND)
                scrolls.push_back(s);
        return scrolls;
    }

    void Press(QPoint at, UINT message)
    {
        quillane::wnd::InjectMouse(message, wndtest::ScreenPoint(m_dlg.m_hscroll.m_hWnd, at.x(), at.y()));
    }

    // Drags the box by a quarter of the bar's length, reading the scroll
    // information while the button is still down.
    SCROLLINFO DragBox()
    {
        const QPoint box = Centre(QStyle::SC_ScrollBarSlider);
        const QPoint further = box + QPoint(Bar()->width() / 4, 0);
        Press(box, WM_MOUSEMOVE);
        Press(box, WM_LBUTTONDOWN);
        Press(further, WM_MOUSEMOVE);
        SCROLLINFO info{};
        m_dlg.m_hscroll.GetScrollInfo(&info);
        Press(further, WM_LBUTTONUP);
        return info;
    }
};

} // namespace

TEST_F(ScrollTest, RangePageAndPositionKeepToEachOther)
{
    SCROLLINFO info{};
    ASSERT_TRUE(m_dlg.m_hscroll.GetScrollInfo(&info));
    EXPECT_EQ(info.nMin, 0);
    EXPECT_EQ(info.nMax, 100);
    EXPECT_EQ(info.nPage, 10u);
    EXPECT_EQ(info.nPos, 40);
    EXPECT_EQ(m_dlg.m_hscroll.GetScrollLimit(), 91);

    // The position stops where the page leaves room.
    EXPECT_EQ(m_dlg.m_hscroll.SetScrollPos(500), 40);
    EXPECT_EQ(m_dlg.m_hscroll.GetScrollPos(), 91);
    EXPECT_EQ(m_dlg.m_hscroll.SetScrollPos(-5), 91);
    EXPECT_EQ(m_dlg.m_hscroll.GetScrollPos(), 0);
    // A page larger than the range is the range.
    SCROLLINFO page{sizeof(SCROLLINFO), SIF_PAGE, 0, 0, 500, 0, 0};
    EXPECT_EQ(::SetScrollInfo(m_dlg.m_hscroll.m_hWnd, SB_CTL, &page, TRUE), 0);
    ASSERT_TRUE(m_dlg.m_hscroll.GetScrollInfo(&info, SIF_PAGE));
    EXPECT_EQ(info.nPage, 101u);

    m_dlg.m_hscroll.SetScrollRange(-20, 20);
    int low = 0;
    int high = 0;
    m_dlg.m_hscroll.GetScrollRange(&low, &high);
    EXPECT_EQ(low, -20);
    EXPECT_EQ(high, 20);
    // The page is still the whole range: the one position is the lowest.
    EXPECT_EQ(::SetScrollPos(m_dlg.m_hscroll.m_hWnd, SB_CTL, 20, TRUE), -20);
    EXPECT_EQ(::GetScrollPos(m_dlg.m_hscroll.m_hWnd, SB_CTL), -20);

    // What the Qt bar shows follows.
    page.nPage = 5;
    ::SetScrollInfo(m_dlg.m_hscroll.m_hWnd, SB_CTL, &page, TRUE);
    m_dlg.m_hscroll.SetScrollPos(3);
    EXPECT_EQ(Bar()->minimum(), -20);
    EXPECT_EQ(Bar()->maximum(), 16);
    EXPECT_EQ(Bar()->value(), 3);

    // A window's own bars are not drawn here: the calls fail for them.
    EXPECT_FALSE(::GetScrollInfo(m_dlg.m_hWnd, SB_HORZ, &info));
    EXPECT_EQ(::SetScrollPos(m_dlg.m_hscroll.m_hWnd, SB_HORZ, 3, TRUE), 0);
    EXPECT_TRUE(m_dlg.m_sent.empty());
}

TEST_F(ScrollTest, KeysSendTheirCodesAndTheBarWaitsForItsParent)
{
    m_dlg.GotoDlgCtrl(&m_dlg.m_hscroll);
    ASSERT_EQ(::GetFocus(), m_dlg.m_hscroll.m_hWnd);
    struct Case
    {
        UINT vk;
        UINT code;
    } cases[] = {{VK_RIGHT, SB_LINERIGHT}, {VK_DOWN, SB_LINEDOWN},  {VK_LEFT, SB_LINELEFT}, {VK_UP, SB_LINEUP},
                 {VK_NEXT, SB_PAGERIGHT},  {VK_PRIOR, SB_PAGELEFT}, {VK_HOME, SB_LEFT},     {VK_END, SB_RIGHT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vk);
        m_dlg.m_sent.clear();
        Key(c.vk);
        EXPECT_EQ(m_dlg.m_sent, (std::vector<Sent>{H(c.code), H(SB_ENDSCROLL)}));
        EXPECT_EQ(m_dlg.m_hscroll.GetScrollPos(), 40); // nobody moved it
        EXPECT_EQ(Bar()->value(), 40);
    }

    // A parent that moves its bar.
    m_dlg.m_follow = true;
    Key(VK_RIGHT);
    EXPECT_EQ(m_dlg.m_hscroll.GetScrollPos(), 41);
    Key(VK_NEXT);
    EXPECT_EQ(m_dlg.m_hscroll.GetScrollPos(), 51);
    Key(VK_END);
    EXPECT_EQ(m_dlg.m_hscroll.GetScrollPos(), 91);
    EXPECT_EQ(Bar()->value(), 91);
}

TEST_F(ScrollTest, ClicksOnTheArrowsAndThePageAreas)
{
    const QPoint right = Centre(QStyle::SC_ScrollBarAddLine);
    Press(right, WM_MOUSEMOVE);
    Press(right, WM_LBUTTONDOWN);
    Press(right, WM_LBUTTONUP);
    EXPECT_EQ(Scrolls(), (std::vector<Sent>{H(SB_LINERIGHT), H(SB_ENDSCROLL)}));
    EXPECT_EQ(m_dlg.m_hscroll.GetScrollPos(), 40);
    // A bar that is a tab stop takes the focus when it is clicked.
    EXPECT_EQ(::GetFocus(), m_dlg.m_hscroll.m_hWnd);

    m_dlg.m_sent.clear();
    m_dlg.m_follow = true;
    const QPoint pageLeft = Centre(QStyle::SC_ScrollBarSubPage);
    Press(pageLeft, WM_MOUSEMOVE);
    Press(pageLeft, WM_LBUTTONDOWN);
    Press(pageLeft, WM_LBUTTONUP);
    EXPECT_EQ(Scrolls(), (std::vector<Sent>{H(SB_PAGELEFT), H(SB_ENDSCROLL)}));
    EXPECT_EQ(m_dlg.m_hscroll.GetScrollPos(), 30);
}

TEST_F(ScrollTest, DraggingTheBoxTracksItAndABarNotMovedGoesBack)
{
    const SCROLLINFO during = DragBox();
    const int tracked = during.nTrackPos;
    EXPECT_GT(tracked, 40);
    EXPECT_EQ(during.nPos, 40);
    const std::vector<Sent> scrolls = Scrolls();
    ASSERT_GE(scrolls.size(), 3u);
    EXPECT_EQ(scrolls[scrolls.size() - 3], H(SB_THUMBTRACK, tracked));
    EXPECT_EQ(scrolls[scrolls.size() - 2], H(SB_THUMBPOSITION, tracked));
    EXPECT_EQ(scrolls.back(), H(SB_ENDSCROLL));
    // Nobody moved it: the box is back at the position.
    EXPECT_EQ(m_dlg.m_hscroll.GetScrollPos(), 40);
    EXPECT_EQ(Bar()->value(), 40);
    EXPECT_EQ(Bar()->sliderPosition(), 40);

    // A parent that follows the box keeps it where it was let go.
    m_dlg.m_follow = true;
    m_dlg.m_sent.clear();
    DragBox();
    EXPECT_GT(m_dlg.m_hscroll.GetScrollPos(), 40);
    EXPECT_EQ(Bar()->value(), m_dlg.m_hscroll.GetScrollPos());
}

TEST_F(ScrollTest, AVerticalBarSendsWmVScrollAndTheExchangeReadsThePosition)
{
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_POS, 0, 10, 0, 5, 0};
    m_dlg.m_vscroll.SetScrollInfo(&info);
    auto* bar = qobject_cast<QScrollBar*>(Peer(m_dlg.m_vscroll.m_hWnd));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->orientation(), Qt::Vertical);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_FALSE(m_dlg.m_sent.empty());
    EXPECT_EQ(m_dlg.m_sent.front(), (Sent{WM_VSCROLL, IDC_VSCROLL, SB_LINEDOWN, 0}));
    // Without WS_TABSTOP the bar takes no focus.
    EXPECT_EQ(bar->focusPolicy(), Qt::NoFocus);

    m_dlg.m_hscroll.SetScrollPos(12);
    m_dlg.UpdateData(TRUE);
    EXPECT_EQ(m_dlg.m_hscrollPos, 12);
    m_dlg.m_hscrollPos = 30;
    m_dlg.UpdateData(FALSE);
    EXPECT_EQ(m_dlg.m_hscroll.GetScrollPos(), 30);
}

TEST_F(DialogTest, CScrollBarCreatesABarOfItsOwn)
{
    CWnd parent;
    ASSERT_TRUE(wndtest::CreateTopLevel(parent, 50, 50, 200, 100));
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(5, 5, 20, 90), &parent, 79));
    bar.SetScrollRange(0, 4);
    bar.SetScrollPos(9);
    EXPECT_EQ(bar.GetScrollPos(), 4);
    bar.ShowScrollBar(FALSE);
    EXPECT_FALSE(bar.IsWindowVisible());
}
