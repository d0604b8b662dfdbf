// The demo's ten layers: the pictures in the resources, the stack they form,
// each layer's settings, and the three shapes drawn at start-up.
#include "DemoTestUtil.h"

namespace demotest {
namespace {

using quillane::wnd::PumpEvents;

// ---------------------------------------------------------------------------
// The pictures, as LoadBitmap gives them
// ---------------------------------------------------------------------------
struct PictureRow
{
    UINT nBitmap;
    int width;
    int height;
    bool hasKey;
    COLORREF key; // pixel (1, 1)
};

const PictureRow kPictures[] = {
    {IDB_VALLEY_OF_FIRE, 400, 300, false, 0}, {IDB_HURRICANE_AFTERMATH, 400, 300, false, 0},
    {IDB_TOBBIN, 54, 75, true, kOrange},      {IDB_COWBOY_HAT, 45, 33, true, kMagenta},
    {IDB_CHAINSAW, 65, 65, true, kMagenta},   {IDB_CHAMELEON_TOBBIN, 54, 75, true, kMagenta},
    {IDB_SUNGLASSES, 35, 27, true, kMagenta},
};

TEST(DemoPictures, SizesAndKeyPixels)
{
    const quillane::gdi::ObjectCounts before = quillane::gdi::GetObjectCounts();
    for (const PictureRow& row : kPictures) {
        SCOPED_TRACE("bitmap " + std::to_string(row.nBitmap));
        const Pixels picture = LoadPicture(row.nBitmap);
        EXPECT_EQ(picture.width, row.width);
        EXPECT_EQ(picture.height, row.height);
        if (!row.hasKey || picture.width < 2)
            continue;
        EXPECT_EQ(picture.At(1, 1), row.key);
        // The key lies around the object: the corners have it too, and the
        // object has pixels of other colours.
        EXPECT_EQ(picture.At(0, 0), row.key);
        EXPECT_EQ(picture.At(picture.width - 1, picture.height - 1), row.key);
        const auto keyed = std::count(picture.pixels.begin(), picture.pixels.end(), row.key);
        EXPECT_LT(keyed, static_cast<long>(picture.pixels.size()));
    }
    EXPECT_EQ(quillane::gdi::GetObjectCounts().Total(), before.Total());
}

// ---------------------------------------------------------------------------
// The stack and each layer's settings
// ---------------------------------------------------------------------------
using LayerStackTest = DemoDialogTest;

TEST_F(LayerStackTest, StackOrderAndZOrders)
{
    const int order[] = {100, 101, 102, 103, 104, 106, 105, 107, 108, 109};
    for (int z = 0; z < 10; ++z)
        EXPECT_EQ(Ctrl().GetLayerZOrder(order[z]), z) << "layer " << order[z];
}

struct LayerRow
{
    int nID;
    const char* text;
    UINT nBitmap; // 0: a shape drawn at the control's size
    POINT position;
    bool transparent;
    COLORREF key; // the key colour the layer ends with
    POINT keyPixel;
    bool movable;
    bool outlineDrag;
    bool dragOnTop;
    COLORREF outline;
    bool hasRegion;
};

constexpr COLORREF kRed = RGB(255, 0, 0);

const LayerRow kLayers[] = {
    {100, "Hurricane Aftermath", IDB_HURRICANE_AFTERMATH, {0, 0}, false, 0, {-1, -1}, false, false, true, kRed, false},
    {101, "Valley of Fire", IDB_VALLEY_OF_FIRE, {0, 0}, false, 0, {-1, -1}, false, false, true, kRed, false},
    {102,
     "Chameleon Tobbin",
     IDB_CHAMELEON_TOBBIN,
     {200, 210},
     true,
     kMagenta,
     {1, 1},
     true,
     true,
     true,
     RGB(0, 255, 0),
     true},
    {103, "Vantrel's Tobbin", IDB_TOBBIN, {200, 210}, true, kOrange, {1, 1}, true, true, false, RGB(255, 255, 0), true},
    {104, "Chainsaw", IDB_CHAINSAW, {150, 230}, true, kMagenta, {1, 1}, true, true, true, kRed, true},
    {105, "Cowboy Hat", IDB_COWBOY_HAT, {207, 197}, true, kMagenta, {1, 1}, true, true, true, kRed, true},
    {106, "Sunglasses", IDB_SUNGLASSES, {210, 222}, true, kMagenta, {1, 1}, true, true, true, kRed, true},
    {107, "Grid", 0, {0, 0}, true, kWhite, {-1, -1}, false, false, true, kRed, false},
    {108, "Triangle", 0, {0, 0}, true, kMagenta, {-1, -1}, false, false, true, kRed, false},
    {109, "Ellipse", 0, {0, 0}, true, kMagenta, {-1, -1}, false, false, true, kRed, false},
};

TEST_F(LayerStackTest, EachLayerHasItsSettings)
{
    const SIZE client = ClientSize();
    for (const LayerRow& row : kLayers) {
        SCOPED_TRACE("layer " + std::to_string(row.nID));
        const CQuillaneLayer* layer = Ctrl().FindLayer(row.nID);
        ASSERT_NE(layer, nullptr);
        EXPECT_STREQ(static_cast<LPCTSTR>(layer->m_strToolTip), row.text);
        EXPECT_FALSE(layer->m_bVisible);
        EXPECT_EQ(layer->m_ptPosition.x, row.position.x);
        EXPECT_EQ(layer->m_ptPosition.y, row.position.y);
        EXPECT_EQ(layer->m_bTransparent, row.transparent);
        if (row.transparent) {
            EXPECT_EQ(layer->m_crTransparent, row.key);
        }
        EXPECT_EQ(layer->m_ptTransparent.x, row.keyPixel.x);
        EXPECT_EQ(layer->m_ptTransparent.y, row.keyPixel.y);
        EXPECT_EQ(layer->m_bMovable, row.movable);
        EXPECT_EQ(layer->m_bOutlineDrag, row.outlineDrag);
        EXPECT_EQ(layer->m_bDragOnTop, row.dragOnTop);
        EXPECT_EQ(layer->m_crOutline, row.outline);
        EXPECT_EQ(layer->m_bHasRegion, row.hasRegion);
        EXPECT_FALSE(layer->m_bDragging);
        EXPECT_FALSE(layer->m_bOutlineDragging);

        SIZE size{};
        ASSERT_TRUE(Ctrl().GetLayerSize(row.nID, size));
        if (row.nBitmap) {
            const Pixels picture = LoadPicture(row.nBitmap);
            EXPECT_EQ(size.cx, picture.width);
            EXPECT_EQ(size.cy, picture.height);
            // The stored bitmap is the picture itself.
            const Pixels stored = ReadBitmap(static_cast<HBITMAP>(layer->m_bitmap.GetSafeHandle()));
            EXPECT_TRUE(stored.pixels == picture.pixels) << "the stored picture differs";
        } else {
            EXPECT_EQ(size.cx, client.cx);
            EXPECT_EQ(size.cy, client.cy);
        }
    }
}

// A small picture's hit region covers exactly its non-key pixels where the
// layer stands.
TEST_F(LayerStackTest, RegionsCoverTheOpaquePixelsAtTheLayersPlace)
{
    for (const LayerRow& row : kLayers) {
        if (!row.hasRegion)
            continue;
        SCOPED_TRACE("layer " + std::to_string(row.nID));
        CQuillaneLayer* layer = Ctrl().FindLayer(row.nID);
        ASSERT_NE(layer, nullptr);
        const Pixels picture = LoadPicture(row.nBitmap);
        int wrong = 0;
        for (int y = -1; y <= picture.height; ++y) {
            for (int x = -1; x <= picture.width; ++x) {
                const bool opaque = picture.Contains(x, y) && picture.At(x, y) != row.key;
                const bool inRegion = layer->m_rgn.PtInRegion(row.position.x + x, row.position.y + y) != FALSE;
                wrong += (opaque != inRegion) ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels where the region and the picture disagree";
    }
}

// ---------------------------------------------------------------------------
// The shapes, as their stored bitmaps hold them
// ---------------------------------------------------------------------------
using ShapeLayerTest = DemoDialogTest;

Pixels StoredBitmap(CQuillaneCtrl& ctrl, int nID)
{
    CQuillaneLayer* layer = ctrl.FindLayer(nID);
    return layer ? ReadBitmap(static_cast<HBITMAP>(layer->m_bitmap.GetSafeHandle())) : Pixels{};
}

// The grid as drawn: white, then for every multiple of 30 a grey band of
// width 2 ending on the line and a black line just after it, vertical lines
// first; none at 0.
Pixels ExpectedGrid(int w, int h)
{
    Pixels grid(w, h, kWhite);
    auto column = [&](int x, COLORREF c) {
        if (x >= 0 && x < w)
            for (int y = 0; y < h; ++y)
                grid.pixels[static_cast<std::size_t>(y) * w + x] = c;
    };
    auto row = [&](int y, COLORREF c) {
        if (y >= 0 && y < h)
            for (int x = 0; x < w; ++x)
                grid.pixels[static_cast<std::size_t>(y) * w + x] = c;
    };
    for (int x = 30; x <= w; x += 30) {
        column(x - 1, kGrey);
        column(x, kGrey);
        column(x + 1, kBlack);
    }
    for (int y = 30; y <= h; y += 30) {
        row(y - 1, kGrey);
        row(y, kGrey);
        row(y + 1, kBlack);
    }
    return grid;
}

TEST_F(ShapeLayerTest, GridHasALinePairEvery30Pixels)
{
    const SIZE client = ClientSize();
    const Pixels grid = StoredBitmap(Ctrl(), 107);
    ASSERT_EQ(grid.width, client.cx);
    ASSERT_EQ(grid.height, client.cy);
    const Pixels expected = ExpectedGrid(client.cx, client.cy);
    EXPECT_TRUE(SamePicture(expected, grid));
    // Nothing drawn along the top and left edges.
    EXPECT_EQ(grid.At(0, 0), kWhite);
    EXPECT_EQ(grid.At(0, 15), kWhite);
    EXPECT_EQ(grid.At(15, 0), kWhite);
}

TEST_F(ShapeLayerTest, TriangleMaskIsBlackOutsideAMagentaTriangle)
{
    const SIZE c = ClientSize();
    const Pixels mask = StoredBitmap(Ctrl(), 108);
    ASSERT_EQ(mask.width, c.cx);
    ASSERT_EQ(mask.height, c.cy);
    const struct
    {
        int x, y;
        COLORREF colour;
    } points[] = {
        {0, 0, kBlack},
        {c.cx - 1, 0, kBlack},
        {c.cx / 8, c.cy / 4, kBlack},
        {c.cx - c.cx / 8, c.cy / 4, kBlack},
        {c.cx / 2, 1, kMagenta},
        {c.cx / 2, c.cy / 2, kMagenta},
        {c.cx / 4, c.cy - 2, kMagenta},
        {c.cx / 2, c.cy - 1, kMagenta},
        {c.cx - c.cx / 4, c.cy - 2, kMagenta},
    };
    for (const auto& p : points)
        EXPECT_EQ(mask.At(p.x, p.y), p.colour) << "at (" << p.x << ", " << p.y << ")";
    // Only the two colours.
    for (const COLORREF colour : mask.pixels)
        ASSERT_TRUE(colour == kBlack || colour == kMagenta) << std::hex << colour;
}

TEST_F(ShapeLayerTest, EllipseMaskKeepsATwoPixelBlackMargin)
{
    const SIZE c = ClientSize();
    const Pixels mask = StoredBitmap(Ctrl(), 109);
    ASSERT_EQ(mask.width, c.cx);
    ASSERT_EQ(mask.height, c.cy);
    int marginWrong = 0;
    for (int y = 0; y < c.cy; ++y)
        for (int x = 0; x < c.cx; ++x)
            if ((x < 2 || y < 2 || x >= c.cx - 2 || y >= c.cy - 2) && mask.At(x, y) != kBlack)
                ++marginWrong;
    EXPECT_EQ(marginWrong, 0) << "non-black pixels in the margin";
    // The ellipse touches the margin's inner edge at the middle of each side.
    EXPECT_EQ(mask.At(c.cx / 2, 2), kMagenta);
    EXPECT_EQ(mask.At(c.cx / 2, c.cy - 3), kMagenta);
    EXPECT_EQ(mask.At(2, c.cy / 2), kMagenta);
    EXPECT_EQ(mask.At(c.cx - 3, c.cy / 2), kMagenta);
    EXPECT_EQ(mask.At(c.cx / 2, c.cy / 2), kMagenta);
    // The corners inside the margin stay black.
    EXPECT_EQ(mask.At(3, 3), kBlack);
    EXPECT_EQ(mask.At(c.cx - 4, c.cy - 4), kBlack);
}

// ---------------------------------------------------------------------------
// The shapes on the screen: white and magenta are see-through.
// ---------------------------------------------------------------------------
TEST_F(ShapeLayerTest, ShapesShowThroughTheirKeys)
{
    const SIZE c = ClientSize();
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // Points between the grid's lines (15 pixels past one).
    auto between30 = [](int v) { return v - v % 30 + 15; };
    const POINT centre = {between30(c.cx / 2), between30(c.cy / 2)};
    // Inside the ellipse, outside the triangle.
    const POINT ellipseOnly = {between30(c.cx / 8), between30(c.cy / 2)};
    // Inside the triangle, in the ellipse's bottom margin.
    const POINT triangleOnly = {between30(c.cx / 2), c.cy - 1};
    // The bottom row may hold a grid line, depending on the control's height.
    const COLORREF gridBottom = ExpectedGrid(c.cx, c.cy).At(triangleOnly.x, triangleOnly.y);
    const COLORREF gridAtTriangleOnly = gridBottom == kWhite ? face : gridBottom;
    // A grid crossing inside the cone, and a spot between the lines.
    const POINT gridLine = {((c.cx / 2) / 30) * 30, ((c.cy / 2) / 30) * 30 + 1};
    const POINT between = {gridLine.x + 15, gridLine.y + 14};

    struct Row
    {
        int index;
        const char* name;
        COLORREF atCentre, atEllipseOnly, atTriangleOnly, atGridLine, atBetween;
    };
    const Row rows[] = {
        {1, "Grid", face, face, gridAtTriangleOnly, kBlack, face},
        {2, "Triangle", face, kBlack, face, face, face},
        {3, "Ellipse", face, face, kBlack, face, face},
        {4, "Cone", face, kBlack, kBlack, face, face},
        {5, "Show All", face, kBlack, kBlack, kBlack, face},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Choose(IDC_LAYER4_COMBO, row.index);
        const Pixels shown = Shown();
        EXPECT_EQ(shown.At(centre.x, centre.y), row.atCentre);
        EXPECT_EQ(shown.At(ellipseOnly.x, ellipseOnly.y), row.atEllipseOnly);
        EXPECT_EQ(shown.At(triangleOnly.x, triangleOnly.y), row.atTriangleOnly);
        EXPECT_EQ(shown.At(gridLine.x, gridLine.y), row.atGridLine);
        EXPECT_EQ(shown.At(between.x, between.y), row.atBetween);
        // Nothing magenta or white ever shows: the keys are left out.
        EXPECT_EQ(std::count(shown.pixels.begin(), shown.pixels.end(), kMagenta), 0);
        EXPECT_EQ(std::count(shown.pixels.begin(), shown.pixels.end(), kWhite), 0);
    }
}

// With the pictures below, the cone is the only window onto them.
TEST_F(ShapeLayerTest, ConeShowsThePhotographOnlyInsideBothShapes)
{
    const SIZE c = ClientSize();
    Choose(IDC_LAYER1_COMBO, 2);
    Choose(IDC_LAYER4_COMBO, 4);
    const Pixels shown = Shown();
    const Pixels valley = LoadPicture(IDB_VALLEY_OF_FIRE);
    const Pixels triangle = StoredBitmap(Ctrl(), 108);
    const Pixels ellipse = StoredBitmap(Ctrl(), 109);
    int wrong = 0;
    for (int y = 0; y < std::min<int>(c.cy, valley.height); ++y) {
        for (int x = 0; x < std::min<int>(c.cx, valley.width); ++x) {
            const bool window = triangle.At(x, y) == kMagenta && ellipse.At(x, y) == kMagenta;
            wrong += (shown.At(x, y) != (window ? valley.At(x, y) : kBlack)) ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace
} // namespace demotest
