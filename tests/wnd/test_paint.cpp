// Painting: invalidation, WM_ERASEBKGND and WM_PAINT, CPaintDC and window
// contexts on the client surface, what the peer shows, frames of child
// windows, and the surface following the client size.

#include <QWidget>

#include "wnd_test_util.h"
#include "wndinternal.h"

using namespace wndtest;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// Paints a red client area with a blue 2x2 square at (1, 1); counts paints
// and erases, and answers WM_ERASEBKGND as told.
class CPainterWnd : public CWnd {
public:
    int paints = 0;
    int erases = 0;
    BOOL eraseAnswer = -1; // -1: the framework's erasing
    BOOL lastFErase = FALSE;
    RECT lastPaintRect{};
    bool drawSquareOnly = false;

protected:
    afx_msg void OnPaint()
    {
        ++paints;
        CPaintDC dc(this);
        lastFErase = dc.m_ps.fErase;
        lastPaintRect = dc.m_ps.rcPaint;
        CRect rc;
        GetClientRect(&rc);
        if (!drawSquareOnly)
            dc.FillSolidRect(&rc, kRed);
        dc.FillSolidRect(1, 1, 2, 2, kBlue);
    }
    afx_msg BOOL OnEraseBkgnd(CDC* pDC)
    {
        ++erases;
        if (eraseAnswer == -1)
            return CWnd::OnEraseBkgnd(pDC);
        return eraseAnswer;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPainterWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

class PaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateTopLevel(top, 40, 40, 120, 90));
        ASSERT_TRUE(CreateChild(child, top, 10, 10, 6, 5, 100));
        quillane::wnd::PumpEvents();
        child.paints = 0;
        child.erases = 0;
    }
    void TearDown() override
    {
        top.DestroyWindow();
        quillane::wnd::PumpEvents();
        EXPECT_TRUE(counts.Unchanged());
    }

    GdiCounts counts;
    CWnd top;
    CPainterWnd child;
};

const Picture kPainted{{{'r', kRed}, {'b', kBlue}},
                       {"rrrrrr",
                        "rbbrrr",
                        "rbbrrr",
                        "rrrrrr",
                        "rrrrrr"}};

} // namespace

TEST_F(PaintTest, PaintThroughCPaintDCLandsOnTheSurfaceAndWindowContextReadsIt)
{
    child.Invalidate();
    child.UpdateWindow();
    EXPECT_TRUE(SurfaceMatches(child.m_hWnd, kPainted));

    CDC* dc = child.GetDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->GetPixel(0, 0), kRed);
    EXPECT_EQ(dc->GetPixel(1, 2), kBlue);
    EXPECT_EQ(dc->GetPixel(6, 0), CLR_INVALID); // outside the client area
    child.ReleaseDC(dc);
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnceAndOnlyWhenInvalid)
{
    child.UpdateWindow();
    EXPECT_EQ(child.paints, 0); // nothing invalid

    child.InvalidateRect(nullptr, FALSE);
    EXPECT_EQ(child.paints, 0); // nothing happens before the paint
    child.UpdateWindow();
    EXPECT_EQ(child.paints, 1); // no event loop ran
    child.UpdateWindow();
    EXPECT_EQ(child.paints, 1);
}

TEST_F(PaintTest, ThePeerShowsTheSurfaceAfterTheEventLoopRuns)
{
    child.Invalidate();
    quillane::wnd::PumpEvents();
    EXPECT_EQ(child.paints, 1);
    QWidget* peer = quillane::wnd::detail::PeerOf(child.m_hWnd);
    ASSERT_NE(peer, nullptr);
    const QImage shown = peer->grab().toImage();
    EXPECT_TRUE(MatchesPicture(kPainted, 0, 0, [&](int x, int y) { return ImagePixel(shown, x, y); }));
}

TEST_F(PaintTest, EraseFollowsTheRequestAndItsAnswer)
{
    struct Case {
        BOOL erase;
        BOOL answer;
        int erases;
        BOOL fErase;
    };
    const Case cases[] = {
        {FALSE, -1, 0, FALSE}, // no erase asked
        {TRUE, -1, 1, FALSE},  // the class background erased it
        {TRUE, TRUE, 1, FALSE},
        {TRUE, FALSE, 1, TRUE}, // not erased: the paint is told
    };
    for (const Case& c : cases) {
        child.erases = 0;
        child.eraseAnswer = c.answer;
        child.InvalidateRect(nullptr, c.erase);
        child.UpdateWindow();
        EXPECT_EQ(child.erases, c.erases) << "erase " << c.erase << " answer " << c.answer;
        EXPECT_EQ(child.lastFErase, c.fErase) << "erase " << c.erase << " answer " << c.answer;
    }
}

TEST_F(PaintTest, DefaultEraseFillsTheClassBackground)
{
    child.drawSquareOnly = true;
    child.Invalidate(TRUE);
    child.UpdateWindow();
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const Picture expected{{{'f', face}, {'b', kBlue}},
                           {"ffffff",
                            "fbbfff",
                            "fbbfff",
                            "ffffff",
                            "ffffff"}};
    EXPECT_TRUE(SurfaceMatches(child.m_hWnd, expected));
}

TEST_F(PaintTest, ThePaintContextIsClippedToTheInvalidPart)
{
    child.Invalidate();
    child.UpdateWindow();
    // Paint the square green through a window context; invalidating only the
    // right part then repaints only that part.
    {
        CClientDC dc(&child);
        CRect all(0, 0, 6, 5);
        dc.FillSolidRect(&all, kGreen);
    }
    CRect right(4, 0, 6, 5);
    child.InvalidateRect(&right, FALSE);
    child.UpdateWindow();
    EXPECT_EQ(CRect(child.lastPaintRect), right);
    const Picture expected{{{'g', kGreen}, {'r', kRed}},
                           {"ggggrr",
                            "ggggrr",
                            "ggggrr",
                            "ggggrr",
                            "ggggrr"}};
    EXPECT_TRUE(SurfaceMatches(child.m_hWnd, expected));
}

TEST_F(PaintTest, TheSurfaceFollowsTheClientSize)
{
    child.MoveWindow(10, 10, 9, 7);
    BITMAP bm{};
    ASSERT_TRUE(::GetObject(quillane::wnd::GetWindowSurface(child.m_hWnd), sizeof bm, &bm));
    EXPECT_EQ(bm.bmWidth, 9);
    EXPECT_EQ(bm.bmHeight, 7);
    CRect rc;
    child.GetClientRect(&rc);
    EXPECT_EQ(rc, CRect(0, 0, 9, 7));
    // The new size is invalid as a whole.
    child.UpdateWindow();
    EXPECT_EQ(CRect(child.lastPaintRect), CRect(0, 0, 9, 7));
}
