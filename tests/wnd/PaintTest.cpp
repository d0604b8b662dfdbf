// Painting: invalidation, WM_ERASEBKGND and WM_PAINT, CPaintDC and window
// contexts on the client surface, what the peer shows, frames of child
// windows, and the surface following the client size.

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <vector>

#include "WndTestUtil.h"
#include "wndinternal.h"

using namespace wndtest;

namespace {

// COLORREF keeps red in the low byte, so kRed is 0x000000FF and kBlue is 0x00FF0000. A surface
// that mixes up the two channels shows one as the other and fails the picture checks.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// Paints a red client area with a blue 2x2 square at (1, 1); counts paints
// and erases, and answers WM_ERASEBKGND as told.
class CPainterWnd : public CWnd
{
public:
    // Creating a window makes it paint, so the fixtures reset this count after their first
    // PumpEvents; a test then counts from 0.
    int paints = 0;
    int erases = 0;
    // BOOL is an int, so it can hold -1 beside TRUE and FALSE.
    BOOL eraseAnswer = -1; // -1: the framework's erasing
    BOOL lastFErase = FALSE;
    // A copy of rcPaint in client coordinates, kept because the CPaintDC and its m_ps are gone
    // once OnPaint returns. It is the bounding box of the update region, not its shape.
    RECT lastPaintRect{};
    // When set, OnPaint leaves the rest of the client area as erasing left it, which makes the
    // background visible to a test.
    bool drawSquareOnly = false;
    COLORREF fill = kRed;

protected:
    // Constructing the CPaintDC begins the paint: it takes over the update region as the clip,
    // validates it and sends WM_ERASEBKGND if an erase is pending. OnEraseBkgnd therefore runs
    // inside that constructor, before m_ps is read here.
    afx_msg void OnPaint()
    {
        ++paints;
        CPaintDC dc(this);
        // Nonzero when an erase was asked for and OnEraseBkgnd answered 0, which leaves the
        // erasing to the paint.
        lastFErase = dc.m_ps.fErase;
        lastPaintRect = dc.m_ps.rcPaint;
        CRect rc;
        GetClientRect(&rc);
        // Fills the whole client area and not just rcPaint, so the clip of the paint context alone
        // decides which pixels change. The update region tests depend on this.
        if (!drawSquareOnly)
            dc.FillSolidRect(&rc, fill);
        dc.FillSolidRect(1, 1, 2, 2, kBlue);
    }
    // Counts the request before choosing the answer, so erases grows whether the background is
    // filled or not.
    afx_msg BOOL OnEraseBkgnd(CDC* pDC)
    {
        ++erases;
        if (eraseAnswer == -1)
            return CWnd::OnEraseBkgnd(pDC);
        // Nothing is drawn on this path: TRUE merely claims that the background was erased, and
        // FALSE hands the job to the paint through fErase.
        return eraseAnswer;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPainterWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

class PaintTest : public ::testing::Test
{
protected:
    // The child has a 6 x 5 client area at (10, 10) of its parent. Pumping events gets the first
    // paints done, so each test starts with nothing invalid and both counters at 0.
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
        // Destroying the parent destroys the child too. Both must be gone before the GDI counts
        // are compared, since a live window still holds its surface.
        top.DestroyWindow();
        quillane::wnd::PumpEvents();
        EXPECT_TRUE(counts.Unchanged());
    }

    // Declared before the windows, so it is constructed ahead of them and its starting point does
    // not include their objects.
    GdiCounts counts;
    CWnd top;
    CPainterWnd child;
};

// One string per row and one letter per pixel, 6 wide and 5 high. The square starts at (1, 1) and
// is 2 x 2, so the b letters are in columns 1 and 2 of rows 1 and 2.
const Picture kPainted{{{'r', kRed}, {'b', kBlue}}, {"rrrrrr", "rbbrrr", "rbbrrr", "rrrrrr", "rrrrrr"}};

} // namespace

TEST_F(PaintTest, PaintThroughCPaintDCLandsOnTheSurfaceAndWindowContextReadsIt)
{
    child.Invalidate();
    // UpdateWindow sends WM_PAINT directly, so the surface can be read on the next line without
    // running the event loop.
    child.UpdateWindow();
    EXPECT_TRUE(SurfaceMatches(child.m_hWnd, kPainted));

    CDC* dc = child.GetDC();
    // The pointer is used right below, so a null must end the test here.
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->GetPixel(0, 0), kRed);
    EXPECT_EQ(dc->GetPixel(1, 2), kBlue);
    // The client area is 6 wide, so x runs from 0 to 5 and 6 is the first column outside.
    EXPECT_EQ(dc->GetPixel(6, 0), CLR_INVALID); // outside the client area
    // A context from GetDC has to be given back by hand, while CClientDC and CPaintDC do it in
    // their destructors.
    child.ReleaseDC(dc);
}

TEST_F(PaintTest, ContextsLentAtTheSameTimeAllReachTheSurface)
{
    // Both contexts stay open to the end of the test. Reading through one what was written through
    // the other shows that they share one surface and do not work on copies.
    CClientDC first(&child);
    CClientDC second(&child);
    ASSERT_NE(first.GetSafeHdc(), nullptr);
    ASSERT_NE(second.GetSafeHdc(), nullptr);
    first.SetPixel(0, 0, kGreen);
    second.SetPixel(1, 0, kBlue);
    EXPECT_EQ(first.GetPixel(1, 0), kBlue);
    EXPECT_EQ(second.GetPixel(0, 0), kGreen);
    // A paint while they are out draws on the same surface.
    child.Invalidate();
    child.UpdateWindow();
    EXPECT_EQ(child.paints, 1);
    // The context was lent before the paint and still sees its result: (1, 1) is in the blue
    // square, and (5, 4) below is the last pixel of the 6 x 5 area.
    EXPECT_EQ(first.GetPixel(1, 1), kBlue);
    EXPECT_EQ(first.GetPixel(5, 4), kRed);
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnceAndOnlyWhenInvalid)
{
    // SetUp has already let the first paint run, so the update region is empty and no WM_PAINT is
    // sent.
    child.UpdateWindow();
    EXPECT_EQ(child.paints, 0); // nothing invalid

    child.InvalidateRect(nullptr, FALSE);
    EXPECT_EQ(child.paints, 0); // nothing happens before the paint
    child.UpdateWindow();
    EXPECT_EQ(child.paints, 1); // no event loop ran
    // The CPaintDC of the paint before validated the region, so this call finds nothing to do and
    // the count stays at 1.
    child.UpdateWindow();
    EXPECT_EQ(child.paints, 1);
}

TEST_F(PaintTest, ValidatingAndRedrawing)
{
    // Right and bottom are exclusive, so this covers pixels 1 and 2 in both directions and lies
    // wholly inside the client area.
    CRect part(1, 1, 3, 3);
    child.InvalidateRect(&part, FALSE);
    CRect update;
    // Asking for the update rectangle does not validate it; the same part is still invalid until
    // the ValidateRect below.
    EXPECT_TRUE(child.GetUpdateRect(&update));
    EXPECT_EQ(update, part);
    child.ValidateRect(nullptr);
    EXPECT_FALSE(child.GetUpdateRect(&update));
    child.UpdateWindow();
    EXPECT_EQ(child.paints, 0);

    // Invalidating outside the client area changes nothing.
    CRect outside(20, 20, 30, 30);
    // The client area ends at (6, 5), so clipping (20, 20, 30, 30) to it leaves an empty rectangle
    // and the update region stays empty.
    child.InvalidateRect(&outside);
    EXPECT_FALSE(child.GetUpdateRect(&update));

    // RedrawWindow's defaults paint at once; with RDW_ALLCHILDREN the children too.
    CPainterWnd grandchild;
    ASSERT_TRUE(CreateChild(grandchild, child, 0, 0, 2, 2, 1));
    // A new window is invalid as a whole. This paint gets that out of the way, so the count reset
    // below measures just the two RedrawWindow calls.
    grandchild.UpdateWindow();
    grandchild.paints = 0;
    // The default flags do not include RDW_ALLCHILDREN, so the grandchild's count stays at 0
    // although it lies inside the repainted area.
    child.RedrawWindow();
    EXPECT_EQ(child.paints, 1);
    EXPECT_EQ(grandchild.paints, 0);
    child.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_EQ(child.paints, 2);
    EXPECT_EQ(grandchild.paints, 1);
}

TEST_F(PaintTest, ThePeerShowsTheSurfaceAfterTheEventLoopRuns)
{
    child.Invalidate();
    // Here the event loop delivers the paint, in contrast to the tests that call UpdateWindow.
    quillane::wnd::PumpEvents();
    EXPECT_EQ(child.paints, 1);
    QWidget* peer = quillane::wnd::detail::PeerOf(child.m_hWnd);
    ASSERT_NE(peer, nullptr);
    // Grabbing makes the widget render itself, so the paint count is checked before this line.
    const QImage shown = peer->grab().toImage();
    EXPECT_TRUE(MatchesPicture(kPainted, 0, 0, [&](int x, int y) { return ImagePixel(shown, x, y); }));
}

TEST_F(PaintTest, EraseFollowsTheRequestAndItsAnswer)
{
    struct Case
    {
        // The first two fields set up the case, the last two are what is expected: how often
        // OnEraseBkgnd ran and what fErase told the paint.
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
    // The cases can follow one another because each UpdateWindow leaves nothing invalid.
    // lastFErase needs no reset, as every paint overwrites it.
    for (const Case& c : cases) {
        child.erases = 0;
        child.eraseAnswer = c.answer;
        child.InvalidateRect(nullptr, c.erase);
        child.UpdateWindow();
        EXPECT_EQ(child.erases, c.erases) << "erase " << c.erase << " answer " << c.answer;
        EXPECT_EQ(child.lastFErase, c.fErase) << "erase " << c.erase << " answer " << c.answer;
    }

    // A part already invalid without erasing, invalidated again with it, is
    // erased: the second request adds nothing to the region but the erase.
    child.erases = 0;
    child.eraseAnswer = -1;
    // Both rectangles reach past the 6 x 5 client area. Clipped, this one is (0, 0, 6, 5) and the
    // next is (5, 2, 6, 5), so the second is still contained in the first.
    const CRect all(0, 0, 20, 10);
    const CRect inside(5, 2, 15, 8);
    child.InvalidateRect(&all, FALSE);
    child.InvalidateRect(&inside, TRUE);
    child.UpdateWindow();
    EXPECT_EQ(child.erases, 1);
}

TEST_F(PaintTest, DefaultEraseFillsTheClassBackground)
{
    // With the red fill off, any pixel outside the blue square shows what the default erasing put
    // there.
    child.drawSquareOnly = true;
    child.Invalidate(TRUE);
    child.UpdateWindow();
    // Read at run time, so the expected picture follows whatever system colours are in force.
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const Picture expected{{{'f', face}, {'b', kBlue}}, {"ffffff", "fbbfff", "fbbfff", "ffffff", "ffffff"}};
    EXPECT_TRUE(SurfaceMatches(child.m_hWnd, expected));
}

TEST_F(PaintTest, ThePaintContextIsClippedToTheInvalidPart)
{
    child.Invalidate();
    child.UpdateWindow();
    // Paint the square green through a window context; invalidating only the
    // right part then repaints only that part.
    {
        // The block ends the window context before the paint starts.
        CClientDC dc(&child);
        CRect all(0, 0, 6, 5);
        dc.FillSolidRect(&all, kGreen);
    }
    // Columns 4 and 5 over the full height. The blue square at (1, 1) lies outside, so although
    // OnPaint draws it, no blue may appear in the result.
    CRect right(4, 0, 6, 5);
    child.InvalidateRect(&right, FALSE);
    child.UpdateWindow();
    EXPECT_EQ(CRect(child.lastPaintRect), right);
    const Picture expected{{{'g', kGreen}, {'r', kRed}}, {"ggggrr", "ggggrr", "ggggrr", "ggggrr", "ggggrr"}};
    EXPECT_TRUE(SurfaceMatches(child.m_hWnd, expected));
}

TEST_F(PaintTest, TheSurfaceFollowsTheClientSize)
{
    // The child has no frame, so the window size of 9 x 7 is also the size of its client area and
    // of its surface.
    child.MoveWindow(10, 10, 9, 7);
    BITMAP bm{};
    // Asked before any paint: the surface has to be replaced by the move itself, not by the next
    // WM_PAINT.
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

// ---------------------------------------------------------------------------
// The update region
// ---------------------------------------------------------------------------
namespace {

// Differs from the colours that the painter fills with, so a white pixel on the screen can only
// come from writing to the surface directly.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Expects a CRgn that holds no region yet, as it creates one in it. It starts from an empty
// region, so an empty list gives an empty region and not a missing one.
void JoinRects(CRgn& rgn, const std::vector<CRect>& rects)
{
    rgn.CreateRectRgn(0, 0, 0, 0);
    for (const CRect& r : rects) {
        CRgn part;
        part.CreateRectRgnIndirect(&r);
        // The region is both a source and the target, which CombineRgn allows. Each part is a
        // local that is freed at the end of its round.
        rgn.CombineRgn(&rgn, &part, RGN_OR);
    }
}

// What a 40 x 30 painter shows after a paint over `before` that covered
// only the rectangles: the paint's colour there (with its blue square),
// `before` elsewhere.
Picture PaintedOnly(const std::vector<CRect>& painted, COLORREF fill, COLORREF before)
{
    Picture p{{{'o', before}, {'n', fill}, {'b', kBlue}}, {}};
    for (int y = 0; y < 30; ++y) {
        std::string row;
        for (int x = 0; x < 40; ++x) {
            bool in = false;
            // PtInRect takes left and top as inside, right and bottom as outside, as a region
            // does. Overlapping rectangles do no harm, since one hit is enough.
            for (const CRect& r : painted)
                in = in || r.PtInRect(CPoint(x, y));
            // Being outside is tested first, so the square shows only where a painted rectangle
            // covers it. For {5, 5, 9, 8} and {30, 20, 36, 26} the picture has no blue at all.
            row += !in ? 'o' : (x >= 1 && x < 3 && y >= 1 && y < 3) ? 'b' : 'n';
        }
        p.rows.push_back(row);
    }
    return p;
}

// Uses a 40 x 30 child, large enough to hold separate invalid parts with untouched space between
// them.
class UpdateRegionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateTopLevel(top, 40, 40, 120, 90));
        ASSERT_TRUE(CreateChild(child, top, 10, 10, 40, 30, 100));
        quillane::wnd::PumpEvents();
        child.paints = 0;
    }
    void TearDown() override
    {
        top.DestroyWindow();
        quillane::wnd::PumpEvents();
        EXPECT_TRUE(counts.Unchanged());
    }
    // The surface in one colour, nothing invalid and nothing told to the peer.
    void FillSurfaceBehindThePlatform(COLORREF color)
    {
        quillane::gdi::PixelAccess pa;
        // A failed ASSERT leaves this helper but not the test that called it; the later picture
        // checks then run on an unfilled surface.
        ASSERT_TRUE(quillane::gdi::AccessBitmapPixels(quillane::wnd::GetWindowSurface(child.m_hWnd), &pa));
        // The surface keeps blue in the low byte, the reverse of COLORREF, so red and blue change
        // places: RGB(255, 0, 0) is 0x0000FF as a COLORREF and becomes 0xFF0000 here.
        const std::uint32_t pixel = (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
        for (int y = 0; y < pa.height; ++y)
            for (int x = 0; x < pa.width; ++x)
                pa.bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(pa.stride) + x] = pixel;
    }
    // What the screen shows of the child's client area: the top-level
    // window's backing store, which only the peers' paints write.
    ::testing::AssertionResult ScreenMatches(const Picture& expected)
    {
        QWidget* peer = quillane::wnd::detail::PeerOf(top.m_hWnd);
        // The offset and size repeat the child's place from SetUp, (10, 10) and 40 x 30; if either
        // changes there, this must change with it.
        const QImage shown = QGuiApplication::primaryScreen()->grabWindow(peer->winId(), 10, 10, 40, 30).toImage();
        return MatchesPicture(expected, 0, 0, [&](int x, int y) { return ImagePixel(shown, x, y); });
    }

    GdiCounts counts;
    CWnd top;
    CPainterWnd child;
};

// The test applies the invalidated parts in order, then the validated ones, and compares what is
// left with the union of the expected ones. Expected parts may overlap, and an empty list means
// that nothing is invalid.
struct UpdateCase
{
    const char* name;
    std::vector<CRect> invalidated;
    std::vector<CRect> validated;
    std::vector<CRect> expected;
};

// All coordinates are in the 40 x 30 client area. Clipping turns {-5, -5, 3, 3} into {0, 0, 3, 3}
// and {35, 25, 60, 60} into {35, 25, 40, 30}; taking 5 to 15 out of 0 to 20 leaves 0 to 5 and 15
// to 20. Several cases give an already invalid part again, or one that partly overlaps, where a
// region kept as a list of rectangles could easily count or drop pixels.
const UpdateCase kUpdates[] = {
    {"two far apart stay two, without the band between",
     {{1, 1, 4, 4}, {30, 20, 36, 26}},
     {},
     {{1, 1, 4, 4}, {30, 20, 36, 26}}},
    {"overlapping parts join", {{0, 0, 10, 10}, {5, 5, 15, 15}}, {}, {{0, 0, 10, 10}, {5, 5, 15, 15}}},
    {"clipped to the client area", {{-5, -5, 3, 3}, {35, 25, 60, 60}}, {}, {{0, 0, 3, 3}, {35, 25, 40, 30}}},
    {"validating the middle leaves both ends", {{0, 0, 20, 10}}, {{5, 0, 15, 10}}, {{0, 0, 5, 10}, {15, 0, 20, 10}}},
    {"validating one of two leaves the other", {{1, 1, 4, 4}, {30, 20, 36, 26}}, {{0, 0, 10, 10}}, {{30, 20, 36, 26}}},
    {"a part inside what is invalid changes nothing", {{0, 0, 20, 10}, {5, 2, 15, 8}}, {}, {{0, 0, 20, 10}}},
    {"a part inside two parts that touch changes nothing",
     {{0, 0, 20, 10}, {0, 10, 20, 20}, {5, 5, 15, 15}},
     {},
     {{0, 0, 20, 20}}},
    {"a part across a gap between two parts fills the gap",
     {{0, 0, 10, 10}, {0, 12, 10, 20}, {2, 5, 8, 15}},
     {},
     {{0, 0, 10, 10}, {0, 12, 10, 20}, {2, 5, 8, 15}}},
    {"a part wider than what is invalid adds its sides",
     {{5, 0, 15, 10}, {0, 2, 20, 8}},
     {},
     {{5, 0, 15, 10}, {0, 2, 20, 8}}},
    {"validating everything invalid leaves nothing",
     {{0, 0, 20, 10}, {30, 20, 36, 26}},
     {{0, 0, 20, 10}, {25, 15, 40, 30}},
     {}},
};

} // namespace

TEST_F(UpdateRegionTest, InvalidatingAndValidatingAddAndTakeParts)
{
    for (const UpdateCase& c : kUpdates) {
        // Runs each case both ways, one call per rectangle and one call with the joined region;
        // the results must be the same.
        for (const bool byRegion : {false, true}) {
            const std::string name = std::string(c.name) + (byRegion ? ", by regions" : ", by rectangles");
            // No paint runs inside the loop, so without this the invalid parts of one case would
            // carry over to the next.
            child.ValidateRect(nullptr);
            if (byRegion) {
                CRgn invalid;
                CRgn valid;
                JoinRects(invalid, c.invalidated);
                JoinRects(valid, c.validated);
                child.InvalidateRgn(&invalid, FALSE);
                // For cases without validated parts this passes an empty region, which must take
                // nothing away. A null region would validate the whole client area instead.
                child.ValidateRgn(&valid);
            } else {
                for (const CRect& r : c.invalidated)
                    child.InvalidateRect(&r, FALSE);
                for (const CRect& r : c.validated)
                    child.ValidateRect(&r);
            }
            CRgn expected;
            JoinRects(expected, c.expected);
            CRect box;
            // The box and the region type of the expected shape serve as the expected answers of
            // GetUpdateRect and GetUpdateRgn. For an empty region they are an empty box and
            // NULLREGION.
            const int type = expected.GetRgnBox(&box);
            CRgn update;
            // GetUpdateRgn copies into a region that must already exist.
            update.CreateRectRgn(0, 0, 0, 0);
            EXPECT_EQ(child.GetUpdateRgn(&update), type) << name;
            // Compares the covered area, so the order in which the parts were added does not
            // matter.
            EXPECT_TRUE(update.EqualRgn(&expected)) << name;
            // Starts with values that no case expects, so the comparison below also shows that the
            // rectangle is written when nothing is invalid.
            CRect bounds(-1, -1, -1, -1);
            EXPECT_EQ(child.GetUpdateRect(&bounds), c.expected.empty() ? FALSE : TRUE) << name;
            EXPECT_EQ(bounds, box) << name;
        }
    }
    child.ValidateRect(nullptr);
    child.UpdateWindow();
    // Invalidating and validating in all the cases must not have painted anything by itself.
    EXPECT_EQ(child.paints, 0);
}

TEST_F(UpdateRegionTest, NullMeansTheWholeClientArea)
{
    CRgn update;
    update.CreateRectRgn(0, 0, 0, 0);
    child.ValidateRect(nullptr);
    child.InvalidateRgn(nullptr, FALSE);
    // The whole client area is a single rectangle, hence SIMPLEREGION.
    EXPECT_EQ(child.GetUpdateRgn(&update), SIMPLEREGION);
    CRect box;
    update.GetRgnBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 40, 30));
    child.ValidateRgn(nullptr);
    EXPECT_EQ(child.GetUpdateRgn(&update), NULLREGION);
    // Without a region to fill in, the call has to report ERROR, which differs from the NULLREGION
    // of an empty update region.
    EXPECT_EQ(::GetUpdateRgn(child.m_hWnd, nullptr, FALSE), ERROR);
}

TEST_F(UpdateRegionTest, APaintChangesOnlyTheUpdateRegionOfTheSurface)
{
    // Makes the surface green without invalidating it, so any pixel that the paint touches outside
    // its region shows up as not green.
    FillSurfaceBehindThePlatform(kGreen);
    const std::vector<CRect> parts{{5, 5, 9, 8}, {30, 20, 36, 26}};
    for (const CRect& r : parts)
        child.InvalidateRect(&r, FALSE);
    child.UpdateWindow();
    EXPECT_EQ(child.paints, 1);
    // The box runs from the smallest left and top, 5 and 5, to the largest right and bottom, 36
    // and 26. The next check shows that the space between the parts stays green, so the clip is
    // the region and not this box.
    EXPECT_EQ(CRect(child.lastPaintRect), CRect(5, 5, 36, 26)); // the bounding box
    EXPECT_TRUE(SurfaceMatches(child.m_hWnd, PaintedOnly(parts, kRed, kGreen)));

    // The whole window invalidated paints all of it.
    child.Invalidate(FALSE);
    child.UpdateWindow();
    EXPECT_EQ(CRect(child.lastPaintRect), CRect(0, 0, 40, 30));
    EXPECT_TRUE(SurfaceMatches(child.m_hWnd, PaintedOnly({{0, 0, 40, 30}}, kRed, kGreen)));
}

TEST_F(UpdateRegionTest, TheScreenGetsOnlyWhatWasPainted)
{
    child.Invalidate(FALSE);
    quillane::wnd::PumpEvents();
    // The steps below build on this screen content, so a mismatch ends the test.
    ASSERT_TRUE(ScreenMatches(PaintedOnly({{0, 0, 40, 30}}, kRed, kRed)));

    // Pixels that the platform was not told of stay off the screen; the
    // paint's parts go on it. The blue square of the first paint stays.
    FillSurfaceBehindThePlatform(kWhite);
    child.fill = kGreen;
    const std::vector<CRect> parts{{5, 5, 9, 8}, {30, 20, 36, 26}};
    for (const CRect& r : parts)
        child.InvalidateRect(&r, FALSE);
    quillane::wnd::PumpEvents();
    EXPECT_EQ(child.paints, 2);
    // Red is the colour before and green the new one. PaintedOnly knows nothing of the square of
    // the first paint, so the next two lines put blue back in columns 1 and 2 of rows 1 and 2.
    Picture expected = PaintedOnly(parts, kGreen, kRed);
    expected.rows[1].replace(1, 2, "bb");
    expected.rows[2].replace(1, 2, "bb");
    EXPECT_TRUE(ScreenMatches(expected));

    // A paint through UpdateWindow, outside Qt's paint, shows its part too.
    const CRect corner(0, 0, 4, 4);
    // Filling with the colour of the square makes the corner solid blue, so the expected picture
    // changes simply in the first four columns of rows 0 to 3.
    child.fill = kBlue;
    child.InvalidateRect(&corner, FALSE);
    child.UpdateWindow();
    quillane::wnd::PumpEvents();
    // Two paints through the event loop and one through UpdateWindow. The pump after the latter
    // only brings the result to the screen and must not paint again.
    EXPECT_EQ(child.paints, 3);
    for (int y = 0; y < 4; ++y)
        expected.rows[y].replace(0, 4, "bbbb");
    EXPECT_TRUE(ScreenMatches(expected));

    // Invalidating the whole window shows all of it.
    child.fill = kGreen;
    child.Invalidate(FALSE);
    quillane::wnd::PumpEvents();
    EXPECT_TRUE(ScreenMatches(PaintedOnly({{0, 0, 40, 30}}, kGreen, kGreen)));
}

// ---------------------------------------------------------------------------
// Frames of child windows
// ---------------------------------------------------------------------------
namespace {

struct FrameCase
{
    const char* name;
    DWORD style;
    DWORD exStyle;
    // Frame width in pixels on one side, the same on all four sides, so the client area loses
    // twice this in each direction.
    int inset;
};

// Widths add up when styles combine: the modal frame's 3 and the client edge's 2 give 5.
// WS_CAPTION on a child counts as a frame of 3, with no extra height at the top for a title.
const FrameCase kFrames[] = {
    {"none", 0, 0, 0},
    {"border", WS_BORDER, 0, 1},
    {"client edge", 0, WS_EX_CLIENTEDGE, 2},
    {"static edge", 0, WS_EX_STATICEDGE, 1},
    {"modal frame", 0, WS_EX_DLGMODALFRAME, 3},
    {"modal frame and client edge", 0, WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE, 5},
    {"dialog frame and border", WS_CAPTION, 0, 3},
};

// A top-level window for the frame and static cases, destroyed afterwards
// with every GDI object it made given back.
class TopLevelTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(CreateTopLevel(top, 40, 40, 200, 150)); }
    void TearDown() override
    {
        top.DestroyWindow();
        quillane::wnd::PumpEvents();
        EXPECT_TRUE(counts.Unchanged());
    }
    GdiCounts counts;
    CWnd top;
};

// Gives these tests a suite name of their own. TEST_F must not be used on TopLevelTest itself,
// because plain TEST cases further down use that suite name and googletest wants one fixture class
// per suite.
class FrameTest : public TopLevelTest
{};

} // namespace

TEST_F(FrameTest, FramesMakeTheClientAreaSmaller)
{
    for (const FrameCase& c : kFrames) {
        CWnd child;
        ASSERT_TRUE(CreateChild(child, top, 20, 30, 100, 50, 7, c.style, c.exStyle)) << c.name;
        CRect client;
        child.GetClientRect(&client);
        // With an inset of 5 the 100 x 50 window has a client area of 90 x 40.
        EXPECT_EQ(client, CRect(0, 0, 100 - 2 * c.inset, 50 - 2 * c.inset)) << c.name;
        CRect window;
        child.GetWindowRect(&window);
        CPoint origin(0, 0);
        child.ClientToScreen(&origin);
        // The client origin in screen coordinates must lie one inset in from the window's corner;
        // the step below checks the same point in the parent's coordinates.
        EXPECT_EQ(origin, window.TopLeft() + CSize(c.inset, c.inset)) << c.name;
        CPoint inParent = origin;
        top.ScreenToClient(&inParent);
        EXPECT_EQ(inParent, CPoint(20 + c.inset, 30 + c.inset)) << c.name;
        BITMAP bm{};
        ASSERT_TRUE(::GetObject(quillane::wnd::GetWindowSurface(child.m_hWnd), sizeof bm, &bm)) << c.name;
        // The surface covers the client area alone; the frame is not part of it.
        EXPECT_EQ(CSize(bm.bmWidth, bm.bmHeight), client.Size()) << c.name;
    }
}

TEST_F(FrameTest, ChangingTheExtendedStyleChangesTheFrame)
{
    CWnd child;
    ASSERT_TRUE(CreateChild(child, top, 0, 0, 40, 30, 7));
    // SWP_FRAMECHANGED makes the call also work out the frame again. The client edge takes 2 on
    // each side, so 40 x 30 becomes 36 x 26.
    EXPECT_TRUE(child.ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED));
    CRect client;
    child.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 36, 26));
    EXPECT_EQ(child.GetExStyle(), WS_EX_CLIENTEDGE);
}

TEST_F(FrameTest, ModalFrameAndClientEdgeArePaintedInSystemColours)
{
    CWnd child;
    // Frames of 3 and 2 take 5 on each side of the 12 x 12 window and leave a client area of 2 x
    // 2, the FF in the middle of the two centre rows.
    ASSERT_TRUE(CreateChild(child, top, 10, 10, 12, 12, 7, 0, WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE));
    quillane::wnd::PumpEvents();
    const Picture expected{{{'L', ::GetSysColor(COLOR_3DLIGHT)},
                            {'D', ::GetSysColor(COLOR_3DDKSHADOW)},
                            {'H', ::GetSysColor(COLOR_BTNHIGHLIGHT)},
                            {'S', ::GetSysColor(COLOR_BTNSHADOW)},
                            {'F', ::GetSysColor(COLOR_BTNFACE)}},
                           // raised dialog frame (L/D, H/S, F), then the sunken edge (S/H, D/L);
                           // the client area inside is the class background (F)
                           {"LLLLLLLLLLLD", "LHHHHHHHHHSD", "LHFFFFFFFFSD", "LHFSSSSSHFSD", "LHFSDDDLHFSD",
                            "LHFSDFFLHFSD", "LHFSDFFLHFSD", "LHFSLLLLHFSD", "LHFHHHHHHFSD", "LHFFFFFFFFSD",
                            "LSSSSSSSSSSD", "DDDDDDDDDDDD"}};
    // Grabs the peer because it shows the whole window with its frame, which the surface does not
    // hold.
    const QImage shown = quillane::wnd::detail::PeerOf(child.m_hWnd)->grab().toImage();
    EXPECT_TRUE(MatchesPicture(expected, 0, 0, [&](int x, int y) { return ImagePixel(shown, x, y); }));
}

// ---------------------------------------------------------------------------
// The STATIC class
// ---------------------------------------------------------------------------
namespace {

// An ICO file of one 32 x 32, 32-bit image in one colour, fully opaque.
std::string SolidIcon(COLORREF color)
{
    std::string b;
    // Writes the lowest byte first, as the file format wants its numbers.
    auto put = [&b](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    // Header, colour pixels and mask: 40 + 4096 + 128 = 4264 bytes.
    const std::uint32_t imageSize = 40 + 32 * 32 * 4 + 32 * 4;
    put(0, 2), put(1, 2), put(1, 2); // ICONDIR
    // The last value is where the image starts: 6 bytes of ICONDIR and 16 of this entry make 22.
    put(32, 1), put(32, 1), put(0, 1), put(0, 1), put(1, 2), put(32, 2), put(imageSize, 4), put(22, 4);
    // The height is 64 for a 32-pixel icon because an icon's header counts the colour rows and the
    // mask rows together.
    put(40, 4), put(32, 4), put(64, 4), put(1, 2), put(32, 2); // BITMAPINFOHEADER
    put(0, 4), put(0, 4), put(0, 4), put(0, 4), put(0, 4), put(0, 4);
    // The top byte is the alpha, 0xFF for opaque. Written lowest byte first, the pixel lands in
    // the file as blue, green, red, alpha.
    for (int i = 0; i < 32 * 32; ++i)
        put(0xFF000000u | (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color), 4);
    // One mask row is 32 bits, which is exactly 4 bytes and needs no padding.
    for (int i = 0; i < 32; ++i)
        put(0, 4); // AND mask: opaque
    return b;
}

class StaticTest : public TopLevelTest
{};

// A static bound to an object that paints its own picture and then lets the
// static do its part, as a control made from a dialog's static does.
class CPictureStatic : public CStatic
{
protected:
    afx_msg void OnPaint()
    {
        {
            // The inner block ends this paint before the base class starts its own. By then the
            // region is validated, so the paint of CStatic has nothing invalid and cannot draw
            // over the green.
            CPaintDC dc(this);
            CRect rc;
            GetClientRect(&rc);
            dc.FillSolidRect(&rc, kGreen);
        }
        CStatic::OnPaint();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPictureStatic, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

} // namespace

TEST_F(StaticTest, ABlackFrameIsOnePixelOfTheWindowFrameColourAroundTheFace)
{
    CStatic frame;
    // The rectangle gives corners, not a size: 5 to 11 by 5 to 10 is a 6 x 5 window.
    ASSERT_TRUE(frame.Create("", WS_CHILD | WS_VISIBLE | SS_BLACKFRAME, CRect(5, 5, 11, 10), &top, 1));
    frame.UpdateWindow();
    const Picture expected{{{'k', ::GetSysColor(COLOR_WINDOWFRAME)}, {'f', ::GetSysColor(COLOR_BTNFACE)}},
                           {"kkkkkk", "kffffk", "kffffk", "kffffk", "kkkkkk"}};
    EXPECT_TRUE(SurfaceMatches(frame.m_hWnd, expected));
}

TEST_F(StaticTest, TextIsDrawnInTheTextColourOnTheFace)
{
    CStatic text;
    ASSERT_TRUE(text.Create("Wg", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(5, 5, 65, 30), &top, 1));
    text.UpdateWindow();
    HBITMAP surface = quillane::wnd::GetWindowSurface(text.m_hWnd);
    int ink = 0;
    int right = 0;
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 60; ++x)
            if (BitmapPixel(surface, x, y) != ::GetSysColor(COLOR_BTNFACE)) {
                ++ink;
                right = std::max(right, x);
            }
    EXPECT_GT(ink, 10);   // the letters
    EXPECT_LT(right, 40); // left-aligned, two letters wide
    EXPECT_EQ(BitmapPixel(surface, 59, 24), ::GetSysColor(COLOR_BTNFACE));
    // New text is painted again.
    text.SetWindowText("");
    text.UpdateWindow();
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(BitmapPixel(surface, x, y), ::GetSysColor(COLOR_BTNFACE)) << x << "," << y;
}

TEST_F(StaticTest, ASubclassedStaticPaintsNothingOverItsObjectsPicture)
{
    // For a child window the menu argument carries the control's id, here 1003. SS_BLACKFRAME
    // makes the static's own paint easy to notice, since it would darken the edge of the green
    // picture.
    HWND h = ::CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_BLACKFRAME | SS_NOTIFY, 5, 5, 8, 6,
                              top.m_hWnd, reinterpret_cast<HMENU>(1003), nullptr, nullptr);
    CPictureStatic picture;
    ASSERT_TRUE(picture.SubclassWindow(h));
    picture.Invalidate();
    picture.UpdateWindow();
    const Picture green{{{'g', kGreen}}, {"gggggggg", "gggggggg", "gggggggg", "gggggggg", "gggggggg", "gggggggg"}};
    EXPECT_TRUE(SurfaceMatches(h, green));
    // Let go, and the static paints its frame again.
    picture.UnsubclassWindow();
    ::InvalidateRect(h, nullptr, TRUE);
    ::UpdateWindow(h);
    // With the object detached, the static's own drawing is back: (0, 0) lies on the frame and (3,
    // 3) inside the 8 x 6 area.
    EXPECT_EQ(BitmapPixel(quillane::wnd::GetWindowSurface(h), 0, 0), ::GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(BitmapPixel(quillane::wnd::GetWindowSurface(h), 3, 3), ::GetSysColor(COLOR_BTNFACE));
}

TEST_F(StaticTest, AnIconStaticTakesTheIconsSizeAndDrawsIt)
{
    const std::string ico = SolidIcon(kRed);
    // The entry points into ico, and the module below points to this array, so both stay in scope
    // until the module is unregistered.
    const quillane::wnd::DataResource icons[] = {{7, ico.data(), ico.size()}};
    quillane::wnd::ResourceModule module{};
    module.name = "static icon test";
    module.icons = icons;
    module.iconCount = 1;
    HINSTANCE hinst = quillane::wnd::RegisterResourceModule(module);
    ASSERT_TRUE(hinst);
    {
        // From its text, as a dialog template names the icon.
        HWND h = ::CreateWindowEx(0, "STATIC", "#7", WS_CHILD | WS_VISIBLE | SS_ICON, 5, 5, 10, 10, top.m_hWnd, nullptr,
                                  hinst, nullptr);
        ASSERT_TRUE(h);
        CRect rc;
        ::GetClientRect(h, &rc);
        // Asked for as 10 x 10, but the static takes the 32 x 32 of its icon as it is created.
        EXPECT_EQ(rc, CRect(0, 0, 32, 32));
        ::UpdateWindow(h);
        EXPECT_EQ(BitmapPixel(quillane::wnd::GetWindowSurface(h), 0, 0), kRed);
        EXPECT_EQ(BitmapPixel(quillane::wnd::GetWindowSurface(h), 31, 31), kRed);

        // Or set later.
        CStatic later;
        ASSERT_TRUE(later.Create("", WS_CHILD | WS_VISIBLE | SS_ICON, CRect(50, 5, 60, 15), &top, 2));
        EXPECT_EQ(later.GetIcon(), nullptr);
        HICON icon = ::LoadIcon(hinst, MAKEINTRESOURCE(7));
        // SetIcon returns the icon held before, and there was none.
        EXPECT_EQ(later.SetIcon(icon), nullptr);
        EXPECT_EQ(later.GetIcon(), icon);
        later.UpdateWindow();
        // (16, 16) lies outside the 10 x 10 that the static was created with, so this also shows
        // that it grew.
        EXPECT_EQ(BitmapPixel(quillane::wnd::GetWindowSurface(later.m_hWnd), 16, 16), kRed);
        later.DestroyWindow();
        ::DestroyWindow(h);
    }
    // Comes after both statics are destroyed, so no window still shows an icon of the module when
    // it goes.
    quillane::wnd::UnregisterResourceModule(hinst);
}

// ---------------------------------------------------------------------------
// Top-level windows and their peers
// ---------------------------------------------------------------------------
namespace {

class CSizeWnd : public CLogWnd
{
public:
    std::vector<std::pair<UINT, CSize>> sizes;
    bool refuseClose = false;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy)
    {
        // Keeps each size message in order, so back() is the latest; the base class still handles
        // the message afterwards.
        sizes.push_back({nType, CSize(cx, cy)});
        CWnd::OnSize(nType, cx, cy);
    }
    afx_msg void OnClose()
    {
        // The base handler destroys the window, so leaving it out is what refuses the close.
        if (!refuseClose)
            CWnd::OnClose();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSizeWnd, CLogWnd)
    ON_WM_SIZE()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

} // namespace

TEST(TopLevelTest, ResizingThePeerResizesTheWindowAndItsSurface)
{
    GdiCounts counts;
    CSizeWnd w;
    ASSERT_TRUE(
        w.CreateEx(0, nullptr, "sizable", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(50, 50, 250, 150), nullptr, 0));
    quillane::wnd::PumpEvents();
    // Drops the messages from creating and showing the window, so what follows comes from the
    // resize.
    w.sizes.clear();
    QWidget* peer = quillane::wnd::detail::PeerOf(w.m_hWnd);
    // The peer of a top-level window has the size of the client area, so 300 x 120 arrives
    // unchanged as the client size.
    peer->resize(300, 120);
    quillane::wnd::PumpEvents();
    CRect rc;
    w.GetClientRect(&rc);
    EXPECT_EQ(rc, CRect(0, 0, 300, 120));
    // Calling back() on an empty vector is undefined, so the test must stop here if no message
    // came.
    ASSERT_FALSE(w.sizes.empty());
    EXPECT_EQ(w.sizes.back().first, SIZE_RESTORED);
    EXPECT_EQ(w.sizes.back().second, CSize(300, 120));
    BITMAP bm{};
    ::GetObject(quillane::wnd::GetWindowSurface(w.m_hWnd), sizeof bm, &bm);
    EXPECT_EQ(CSize(bm.bmWidth, bm.bmHeight), CSize(300, 120));

    w.ShowWindow(SW_MINIMIZE);
    EXPECT_TRUE(w.IsIconic());
    // Checked without pumping events: ShowWindow has to send the size message before it returns.
    EXPECT_EQ(w.sizes.back().first, SIZE_MINIMIZED);
    w.ShowWindow(SW_RESTORE);
    EXPECT_FALSE(w.IsIconic());
    w.DestroyWindow();
    quillane::wnd::PumpEvents();
    EXPECT_TRUE(counts.Unchanged());
}

TEST(TopLevelTest, TheCloseBoxIsASystemCommandThatTheWindowMayRefuse)
{
    CSizeWnd w;
    ASSERT_TRUE(CreateTopLevel(w, 50, 50, 100, 100));
    QWidget* peer = quillane::wnd::detail::PeerOf(w.m_hWnd);
    w.refuseClose = true;
    // Closing the widget takes the path of a click on the close box. After the refusal the window
    // still exists, so the same peer can be closed again below.
    peer->close();
    EXPECT_TRUE(::IsWindow(w.m_hWnd));
    w.refuseClose = false;
    peer->close();
    EXPECT_EQ(w.m_hWnd, nullptr); // closed: destroyed and detached
    quillane::wnd::PumpEvents();
}
