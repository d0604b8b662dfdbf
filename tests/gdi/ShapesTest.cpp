// Fills, pixels, rectangles, lines, polygons and ellipses.
#include "afxgdi.h"
#include "GdiTestUtil.h"

namespace gditest {
namespace {

// A colour picture with a context, a pen and a brush for drawing on it.
class ShapeTest : public GdiTest
{
protected:
    // The fixture holds one picture at a time and the handles are simply overwritten here, so a
    // test that draws several must call Finish before the next Start.
    void Start(const Rows& pic)
    {
        bm_ = MakeColour(pic);
        // A new memory context holds only a 1x1 monochrome bitmap; selecting bm_ gives it the size
        // and colours of the picture. The bitmap that was there is kept in oldBm_ so that Finish
        // can put it back.
        dc_ = CreateCompatibleDC(nullptr);
        oldBm_ = SelectObject(dc_, bm_);
    }
    // A pen of the style, width and colour and a brush of the colour (or the
    // hollow brush) become current.
    void Use(int penStyle, int penWidth, COLORREF pen, COLORREF brush, bool hollow = false)
    {
        // The previous tools go first, so that oldPen_ and oldBrush_ below receive the context's
        // original objects and not a pen or brush from an earlier call. This lets a test call Use
        // repeatedly on the same picture.
        DropTools();
        pen_ = CreatePen(penStyle, penWidth, pen);
        // For a hollow brush brush_ stays null, because the stock brush selected below is not the
        // fixture's to delete; DropTools then only deselects it.
        brush_ = hollow ? nullptr : CreateSolidBrush(brush);
        oldPen_ = SelectObject(dc_, pen_);
        oldBrush_ = SelectObject(dc_, hollow ? GetStockObject(NULL_BRUSH) : brush_);
    }
    Rows Picture() { return ReadDC(dc_); }
    // Frees the picture, its context and the tools (for tests that draw several).
    void Finish()
    {
        // The tools are deselected through dc_, so this has to come before the context is deleted.
        DropTools();
        if (dc_) {
            // A bitmap cannot be deleted while it is selected into a context, so the original one
            // goes back in first.
            SelectObject(dc_, oldBm_);
            DeleteDC(dc_);
            DeleteObject(bm_);
        }
        // With the handles null a second Finish does nothing, which matters because TearDown calls
        // it again after tests that already did.
        dc_ = nullptr;
        bm_ = nullptr;
    }
    void TearDown() override
    {
        Finish();
        GdiTest::TearDown();
    }
    HDC dc_ = nullptr;
    HBITMAP bm_ = nullptr;

private:
    void DropTools()
    {
        // GDI does not delete a pen or brush that is still selected, so the originals are restored
        // before the deletes. A null old handle means that Use has selected nothing since the last
        // drop.
        if (oldPen_)
            SelectObject(dc_, oldPen_);
        if (oldBrush_)
            SelectObject(dc_, oldBrush_);
        if (pen_)
            DeleteObject(pen_);
        if (brush_)
            DeleteObject(brush_);
        pen_ = nullptr;
        brush_ = nullptr;
        oldPen_ = oldBrush_ = nullptr;
    }
    HGDIOBJ oldBm_ = nullptr;
    HPEN pen_ = nullptr;
    HBRUSH brush_ = nullptr;
    HGDIOBJ oldPen_ = nullptr;
    HGDIOBJ oldBrush_ = nullptr;
};

TEST_F(ShapeTest, FillSolidRectFillsWithTheBackgroundColourAndKeepsIt)
{
    Start(Filled(5, 3, '.'));
    CDC* dc = CDC::FromHandle(dc_);
    // The last two arguments are a width and a height: columns 1 and 2, and rows 1 to 5, of which
    // the picture has only 1 and 2.
    dc->FillSolidRect(1, 1, 2, 5, RGB(255, 0, 0));
    EXPECT_EQ(RGB(255, 0, 0), GetBkColor(dc_));
    const RECT reversed{5, 0, 4, 1}; // corners in either order
    // Left 5 and right 4 are swapped, which leaves column 4 of row 0, the single B.
    dc->FillSolidRect(&reversed, RGB(0, 0, 255));
    // Columns and rows -3 to 0 are covered, so after clipping only the pixel at 0,0 turns yellow.
    dc->FillSolidRect(-3, -3, 4, 4, RGB(255, 255, 0));
    EXPECT_PICTURE((Rows{"Y...B", ".RR..", ".RR.."}), Picture());
}

TEST_F(ShapeTest, SetPixelAndGetPixel)
{
    Start(Filled(3, 2, '.'));
    EXPECT_EQ(RGB(255, 0, 0), SetPixel(dc_, 2, 1, RGB(255, 0, 0)));
    EXPECT_EQ(RGB(255, 0, 0), GetPixel(dc_, 2, 1));
    EXPECT_EQ(RGB(128, 128, 128), GetPixel(dc_, 0, 0));
    // One point just beyond each edge of the 3x2 picture: left, top, right and bottom. Both calls
    // must report CLR_INVALID there, and the picture check at the end shows that no such write
    // landed inside.
    for (POINT p : {POINT{-1, 0}, POINT{0, -1}, POINT{3, 0}, POINT{0, 2}}) {
        EXPECT_EQ(CLR_INVALID, GetPixel(dc_, p.x, p.y)) << p.x << "," << p.y;
        EXPECT_EQ(CLR_INVALID, SetPixel(dc_, p.x, p.y, RGB(1, 1, 1))) << p.x << "," << p.y;
    }
    EXPECT_PICTURE((Rows{"...", "..R"}), Picture());
}

TEST_F(ShapeTest, RectangleFramesWithThePenAndFillsWithTheBrush)
{
    struct Case
    {
        const char* name;
        int style;
        bool hollow;
        // Right and bottom are excluded: {1, 1, 5, 4} covers columns 1 to 4 and rows 1 to 3, so a
        // 1-pixel frame leaves only columns 2 and 3 of row 2 to the brush. In the clipped case the
        // left and top sides fall at -1, outside the picture, and only the right and bottom sides
        // at 2 are seen.
        RECT box;
        Rows expected;
    } cases[] = {
        {"pen and brush", PS_SOLID, false, {1, 1, 5, 4}, {"......", ".KKKK.", ".KRRK.", ".KKKK.", "......"}},
        {"corners in either order", PS_SOLID, false, {5, 4, 1, 1}, {"......", ".KKKK.", ".KRRK.", ".KKKK.", "......"}},
        {"null pen: brush fills the whole box",
         PS_NULL,
         false,
         {1, 1, 5, 4},
         {"......", ".RRRR.", ".RRRR.", ".RRRR.", "......"}},
        {"hollow brush: frame only", PS_SOLID, true, {0, 0, 6, 5}, {"KKKKKK", "K....K", "K....K", "K....K", "KKKKKK"}},
        {"two pixels high", PS_SOLID, false, {1, 1, 4, 3}, {"......", ".KKK..", ".KKK..", "......", "......"}},
        {"no area draws nothing", PS_SOLID, false, {2, 1, 2, 4}, Filled(6, 5, '.')},
        {"clipped at the edges", PS_SOLID, false, {-1, -1, 3, 3}, {"RRK...", "RRK...", "KKK...", "......", "......"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(Filled(6, 5, '.'));
        Use(c.style, 1, RGB(0, 0, 0), RGB(255, 0, 0), c.hollow);
        // Success is expected for the box without area too, although it leaves the picture
        // unchanged.
        EXPECT_TRUE(Rectangle(dc_, c.box.left, c.box.top, c.box.right, c.box.bottom));
        EXPECT_PICTURE(c.expected, Picture());
        Finish();
    }
}

// The outline picture of a drag: frame in the outline colour, magenta inside.
TEST_F(ShapeTest, OutlineRectangleFromOrigin)
{
    Start(Filled(4, 3, 'K'));
    Use(PS_SOLID, 1, RGB(0, 0, 255), RGB(255, 0, 255));
    CDC::FromHandle(dc_)->Rectangle(0, 0, 4, 3);
    EXPECT_PICTURE((Rows{"BBBB", "BMMB", "BBBB"}), Picture());
}

TEST_F(ShapeTest, LinesLeaveOutTheirEndPointWithAThinPen)
{
    struct Case
    {
        const char* name;
        // The pixel at to is never painted, whatever the direction: from 4 to 0 paints columns 4
        // to 1. In the steep case x is y / 4, giving 0, 0.25, 0.5 and 0.75, so rows 2 and 3 move
        // to column 1. In the clipped case the ends are 4,000,000,000 apart, more than a signed
        // 32-bit integer holds.
        POINT from, to;
        Rows expected;
    } cases[] = {
        {"horizontal", {0, 0}, {4, 0}, {"RRRR..", "......", "......", "......"}},
        {"leftward", {4, 1}, {0, 1}, {"......", ".RRRR.", "......", "......"}},
        {"vertical", {5, 3}, {5, 0}, {"......", ".....R", ".....R", ".....R"}},
        {"diagonal", {0, 0}, {3, 3}, {"R.....", ".R....", "..R...", "......"}},
        {"steep, halves rounded away from the start", {0, 0}, {1, 4}, {"R.....", "R.....", ".R....", ".R...."}},
        {"shallow", {0, 3}, {6, 1}, {"......", ".....R", "..RRR.", "RR...."}},
        {"single point draws nothing", {2, 2}, {2, 2}, Filled(6, 4, '.')},
        {"from far outside, clipped", {-2000000000, 2}, {2000000000, 2}, {"......", "......", "RRRRRR", "......"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(Filled(6, 4, '.'));
        Use(PS_SOLID, 1, RGB(255, 0, 0), RGB(0, 0, 0));
        MoveToEx(dc_, c.from.x, c.from.y, nullptr);
        EXPECT_TRUE(LineTo(dc_, c.to.x, c.to.y));
        POINT now{};
        // The current position becomes the end point even though that pixel is left unpainted or
        // lies outside the picture; a following LineTo would start there.
        GetCurrentPositionEx(dc_, &now);
        EXPECT_EQ(c.to.x, now.x);
        EXPECT_EQ(c.to.y, now.y);
        EXPECT_PICTURE(c.expected, Picture());
        Finish();
    }
}

TEST_F(ShapeTest, WidePensPaintSquaresAtEveryPointIncludingTheEnd)
{
    struct Case
    {
        const char* name;
        int width;
        // Both ends get a full square, so the width-2 line from 1 to 4 covers columns 0 to 4, and
        // a single point, which a thin pen leaves blank, gives a 2x2 block. Width 3 reaches one
        // pixel to each side: column 5 becomes 4 to 6.
        POINT from, to;
        Rows expected;
    } cases[] = {
        // A width-2 line at x covers x-1 and x.
        {"width 2 horizontal", 2, {1, 1}, {4, 1}, {"RRRRR..", "RRRRR..", ".......", ".......", "......."}},
        {"width 2 single point", 2, {3, 3}, {3, 3}, {".......", ".......", "..RR...", "..RR...", "......."}},
        {"width 3 vertical", 3, {5, 1}, {5, 2}, {"....RRR", "....RRR", "....RRR", "....RRR", "......."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(Filled(7, 5, '.'));
        Use(PS_SOLID, c.width, RGB(255, 0, 0), RGB(0, 0, 0));
        CDC* dc = CDC::FromHandle(dc_);
        dc->MoveTo(c.from);
        dc->LineTo(c.to);
        EXPECT_PICTURE(c.expected, Picture());
        Finish();
    }
}

TEST_F(ShapeTest, MoveToReturnsThePreviousPositionAndNullPenOnlyMoves)
{
    Start(Filled(3, 1, '.'));
    Use(PS_NULL, 1, RGB(255, 0, 0), RGB(0, 0, 0));
    CDC* dc = CDC::FromHandle(dc_);
    // A new context starts at 0,0, and each MoveTo hands back the position it replaces.
    EXPECT_EQ(CPoint(0, 0), dc->MoveTo(2, 0));
    EXPECT_EQ(CPoint(2, 0), dc->MoveTo(0, 0));
    dc->LineTo(3, 0);
    EXPECT_EQ(CPoint(3, 0), dc->GetCurrentPosition());
    EXPECT_PICTURE((Rows{"..."}), Picture());
}

// Pixels whose centres lie inside the triangle (0,0) (6,0) (0,6); a centre on
// the sloping edge counts as outside.
const Rows kTriangleFill = {"RRRRR..", "RRRR...", "RRR....", "RR.....", "R......", ".......", "......."};

TEST_F(ShapeTest, PolygonFillsPixelCentresAndOutlinesWithLineTo)
{
    const POINT tri[] = {{0, 0}, {6, 0}, {0, 6}};
    Start(Filled(7, 7, '.'));
    Use(PS_NULL, 1, RGB(0, 0, 0), RGB(255, 0, 0));
    EXPECT_TRUE(Polygon(dc_, tri, 3));
    // The centre of pixel x,y is at x + 0.5, y + 0.5, so it lies inside the sloping edge when x +
    // y is below 5. Row 0 therefore has five filled pixels and row 4 has one.
    EXPECT_PICTURE(kTriangleFill, Picture());

    // This draws over the first fill on the same picture. The sloping outline runs through the
    // pixels whose x + y is 6, while those with a sum of 5 have their centre on the edge and stay
    // unfilled, which leaves the grey gap between fill and outline.
    Use(PS_SOLID, 1, RGB(0, 0, 0), RGB(255, 0, 0));
    EXPECT_TRUE(Polygon(dc_, tri, 3));
    EXPECT_PICTURE((Rows{"KKKKKKK", "KRRR.K.", "KRR.K..", "KR.K...", "K.K....", "KK.....", "K......"}), Picture());
    // One point makes no polygon, and a null array is refused; both must return FALSE.
    EXPECT_FALSE(Polygon(dc_, tri, 1));
    EXPECT_FALSE(Polygon(dc_, nullptr, 3));
}

// A square with a second square inside, both traced the same way round.
const POINT kNested[] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}};

TEST_F(ShapeTest, PolygonFillModes)
{
    struct Case
    {
        int mode;
        Rows expected;
    } cases[] = {
        {ALTERNATE, {"RRRRRR.", "RRRRRR.", "RR..RR.", "RR..RR.", "RRRRRR.", "RRRRRR.", "......."}},
        {WINDING, {"RRRRRR.", "RRRRRR.", "RRRRRR.", "RRRRRR.", "RRRRRR.", "RRRRRR.", "......."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode == ALTERNATE ? "ALTERNATE" : "WINDING");
        Start(Filled(7, 7, '.'));
        Use(PS_NULL, 1, RGB(0, 0, 0), RGB(255, 0, 0));
        // Start made a new context, so the mode being replaced is the default, ALTERNATE, in both
        // passes.
        const int old = SetPolyFillMode(dc_, c.mode);
        EXPECT_EQ(ALTERNATE, old);
        EXPECT_EQ(c.mode, GetPolyFillMode(dc_));
        // The list goes back to 0,0 before moving to the inner square, and the closing edge from
        // 2,2 to 0,0 retraces that link, so the two cancel out. A ray from the inner square
        // crosses two edges: an even count, hence a hole with ALTERNATE. Both squares run the same
        // way, so the winding number there is 2, not zero, and WINDING fills it.
        Polygon(dc_, kNested, 10);
        EXPECT_PICTURE(c.expected, Picture());
        Finish();
    }
}

TEST_F(ShapeTest, EllipseStaysInsideItsBox)
{
    Start(Filled(7, 6, '.'));
    Use(PS_NULL, 1, RGB(0, 0, 0), RGB(255, 0, 0));
    // The box spans columns 1 to 5 and rows 1 to 4, with radii 2.5 and 2 around 3.5, 3. The centre
    // of pixel 1,1 gives 0.64 + 0.56, above 1 and so outside; pixel 2,1 gives 0.16 + 0.56 and is
    // filled.
    EXPECT_TRUE(Ellipse(dc_, 1, 1, 6, 5));
    EXPECT_PICTURE((Rows{".......", "..RRR..", ".RRRRR.", ".RRRRR.", "..RRR..", "......."}), Picture());
    Use(PS_SOLID, 1, RGB(0, 0, 0), RGB(255, 0, 0));
    // The outline takes the rim pixels of the same shape and does not widen it.
    EXPECT_TRUE(Ellipse(dc_, 6, 5, 1, 1)); // corners in either order
    EXPECT_PICTURE((Rows{".......", "..KKK..", ".KRRRK.", ".KRRRK.", "..KKK..", "......."}), Picture());
}

TEST_F(ShapeTest, EllipseNeverDrawsOutsideItsBox)
{
    for (int w : {1, 2, 3}) {
        // The boxes run from a single pixel, smaller than the wider pens, to wide, tall and round
        // ones. Each leaves a margin of at least one pixel inside the 21x21 picture, so that a
        // stray pixel shows up instead of being clipped away.
        for (RECT box :
             {RECT{2, 2, 3, 3}, RECT{2, 2, 4, 3}, RECT{1, 2, 19, 9}, RECT{2, 1, 9, 19}, RECT{3, 3, 18, 18}}) {
            SCOPED_TRACE(testing::Message() << "pen " << w << " box " << box.left << "," << box.top << "," << box.right
                                            << "," << box.bottom);
            Start(Filled(21, 21, '.'));
            Use(PS_SOLID, w, RGB(0, 0, 0), RGB(255, 0, 0));
            Ellipse(dc_, box.left, box.top, box.right, box.bottom);
            const Rows pic = Picture();
            int drawn = 0;
            for (int y = 0; y < 21; ++y)
                for (int x = 0; x < 21; ++x) {
                    const bool inBox = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
                    // Pen and brush pixels both count; anything that is no longer background must
                    // lie in the box.
                    if (pic[y][x] != '.') {
                        ++drawn;
                        EXPECT_TRUE(inBox) << "drawn outside the box at " << x << "," << y;
                    }
                }
            // Without this an ellipse that drew nothing at all would pass.
            EXPECT_GT(drawn, 0);
            Finish();
        }
    }
}

TEST_F(ShapeTest, WideEllipsePenCoversTheOuterRing)
{
    Start(Filled(8, 8, '.'));
    Use(PS_SOLID, 2, RGB(0, 0, 0), RGB(255, 0, 0));
    // Unlike a wide line, which spreads to both sides of its points, the 2-pixel pen stays wholly
    // within the box: columns 0 and 1 and columns 6 and 7 are black in the middle rows.
    Ellipse(dc_, 0, 0, 8, 8);
    EXPECT_PICTURE(
        (Rows{"..KKKK..", ".KKKKKK.", "KKRRRRKK", "KKRRRRKK", "KKRRRRKK", "KKRRRRKK", ".KKKKKK.", "..KKKK.."}),
        Picture());
}

TEST_F(ShapeTest, FillRectFrameRectAndFillRgn)
{
    Start(Filled(6, 4, '.'));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const RECT fill{0, 0, 2, 2}, frame{2, 0, 6, 4}, backwards{2, 2, 0, 4};
    EXPECT_NE(0, FillRect(dc_, &fill, blue));
    // The call still reports success. Row 2 of the picture is the evidence that nothing was
    // painted, because FillRgn later covers the same columns of row 3.
    EXPECT_NE(0, FillRect(dc_, &backwards, blue)); // right before left: nothing
    EXPECT_NE(0, FrameRect(dc_, &frame, red));
    HRGN rgn = CreateRectRgn(0, 3, 2, 4);
    EXPECT_TRUE(FillRgn(dc_, rgn, red));
    // A null brush makes the call fail with 0, and the blue square from the first fill stays as it
    // was.
    EXPECT_EQ(0, FillRect(dc_, &fill, nullptr));
    EXPECT_PICTURE((Rows{"BBRRRR", "BBR..R", "..R..R", "RRRRRR"}), Picture());
    // The region and brushes were passed as arguments and never selected into dc_, so they can be
    // deleted while it still exists.
    DeleteObject(rgn);
    DeleteObject(blue);
    DeleteObject(red);
}

// A focus rectangle inverts every other pixel of its 1-pixel frame, those
// whose x + y is even, each pixel once; drawn again it is gone.
TEST_F(ShapeTest, AFocusRectInvertsEveryOtherPixelOfItsFrameAndGoesWhenDrawnAgain)
{
    Start(Filled(7, 5, 'W'));
    const RECT rc{1, 0, 7, 5};
    EXPECT_TRUE(DrawFocusRect(dc_, &rc));
    // The frame covers columns 1 to 6 and rows 0 to 4. Row 0 inverts columns 2, 4 and 6; in row 1
    // only column 1 has an even sum, and in row 2 only column 6.
    EXPECT_PICTURE((Rows{"WWKWKWK", "WKWWWWW", "WWWWWWK", "WKWWWWW", "WWKWKWK"}), Picture());
    EXPECT_TRUE(DrawFocusRect(dc_, &rc));
    EXPECT_PICTURE(Filled(7, 5, 'W'), Picture());
}

// A rectangle one pixel high or wide is one row or column of dots, each
// inverted once; an empty one draws nothing; clipping holds.
TEST_F(ShapeTest, AFocusRectOfOnePixelIsOneLineAndClippingHolds)
{
    Start(Filled(6, 3, 'W'));
    const RECT row{0, 0, 6, 1}, column{5, 0, 6, 3}, empty{3, 1, 3, 3};
    EXPECT_TRUE(DrawFocusRect(dc_, &row));
    // Column 5 has sums 5, 6 and 7, so only row 1 is inverted. The corner 5,0, shared with the row
    // above, has an odd sum and is touched by neither call.
    EXPECT_TRUE(DrawFocusRect(dc_, &column));
    EXPECT_TRUE(DrawFocusRect(dc_, &empty));
    EXPECT_PICTURE((Rows{"KWKWKW", "WWWWWK", "WWWWWW"}), Picture());
    EXPECT_FALSE(DrawFocusRect(dc_, nullptr));

    Finish();
    Start(Filled(6, 3, 'W'));
    HRGN clip = CreateRectRgn(0, 0, 3, 3);
    // The context keeps its own copy of the region, so clip still belongs to the test and is
    // deleted below.
    SelectClipRgn(dc_, clip);
    const RECT all{0, 0, 6, 3};
    CDC::FromHandle(dc_)->DrawFocusRect(&all);
    SelectClipRgn(dc_, nullptr); // GetPixel reads only what the clip lets through
    DeleteObject(clip);
    // The dots at column 4 and the one at 5,1 fall outside the clip; those that remain sit where
    // they would without clipping.
    EXPECT_PICTURE((Rows{"KWKWWW", "WWWWWW", "KWKWWW"}), Picture());
}

// Colours drawn into a monochrome bitmap become 1 when light (luminance at
// least half), else 0.
TEST_F(ShapeTest, DrawingIntoMonochromeFollowsLuminance)
{
    // Without initial bits the contents are undefined, so the Rectangle below covers the whole
    // bitmap first. This test uses its own handles and leaves those of the fixture null.
    HBITMAP mask = CreateBitmap(5, 3, 1, 1, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, mask);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(200, 200, 200));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    // The black frame becomes 0, and the brush of grey 200 turns the three inner pixels of row 1
    // into 1.
    Rectangle(dc, 0, 0, 5, 3);
    // SetPixel returns the colour really stored, not the one asked for: yellow is light and comes
    // back white, while blue is dark and comes back black.
    EXPECT_EQ(RGB(255, 255, 255), SetPixel(dc, 0, 0, RGB(255, 255, 0)));
    EXPECT_EQ(RGB(0, 0, 0), SetPixel(dc, 1, 1, RGB(0, 0, 255)));
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, 2, 1));
    // Grey 128 sits right at the threshold and has to count as light, so the whole last column
    // becomes 1.
    CDC::FromHandle(dc)->FillSolidRect(4, 0, 1, 3, RGB(128, 128, 128));
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    // The bitmap leaves the context before it is read and deleted, since it can be selected into
    // only one context at a time.
    SelectObject(dc, old);
    EXPECT_PICTURE((Rows{"10001", "00111", "00001"}), Read(mask));
    DeleteObject(pen);
    DeleteObject(brush);
    DeleteDC(dc);
    DeleteObject(mask);
}

} // namespace
} // namespace gditest
