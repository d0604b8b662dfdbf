// Handles and contexts: counts, stale and forged handles, selection, deferred
// deletion, stock objects, window surfaces and the screen context.
#include <cstring>

#include "GdiTestUtil.h"

namespace gditest {
namespace {

using quillane::gdi::GetObjectCounts;

class HandleTest : public GdiTest
{};

TEST_F(HandleTest, CountsFollowCreationAndDeletionPerKind)
{
    // Later checks are differences from this snapshot, so objects that were already alive do not
    // matter.
    const auto start = GetObjectCounts();
    HBITMAP bm = CreateBitmap(2, 2, 1, 1, nullptr);
    HRGN rgn = CreateRectRgn(0, 0, 1, 1);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    HBRUSH brush = CreateSolidBrush(0);
    // LOGPALETTE declares room for one entry, so a palette of one colour fits in a plain local;
    // more entries would need a larger buffer.
    LOGPALETTE lp{0x300, 1, {{1, 2, 3, 0}}};
    HPALETTE pal = CreatePalette(&lp);
    HDC dc = CreateCompatibleDC(nullptr);
    auto now = GetObjectCounts();
    EXPECT_EQ(start.bitmaps + 1, now.bitmaps);
    EXPECT_EQ(start.regions + 1, now.regions);
    EXPECT_EQ(start.pens + 1, now.pens);
    EXPECT_EQ(start.brushes + 1, now.brushes);
    EXPECT_EQ(start.palettes + 1, now.palettes);
    EXPECT_EQ(start.dcs + 1, now.dcs);
    // The total catches what the single fields can miss, such as an object that is also counted
    // under a second kind.
    EXPECT_EQ(start.Total() + 6, now.Total());
    // The casts give the list a single element type, which the loop needs. The context is left out
    // because it goes through DeleteDC.
    for (HGDIOBJ h : {HGDIOBJ(bm), HGDIOBJ(rgn), HGDIOBJ(pen), HGDIOBJ(brush), HGDIOBJ(pal)})
        EXPECT_TRUE(DeleteObject(h));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(start.Total(), GetObjectCounts().Total());
}

TEST_F(HandleTest, StockObjectsAreSharedNeverDeletedAndNotCounted)
{
    const auto start = GetObjectCounts();
    struct Case
    {
        int id;
        DWORD type;
    } cases[] = {{WHITE_BRUSH, OBJ_BRUSH},   {BLACK_BRUSH, OBJ_BRUSH},    {NULL_BRUSH, OBJ_BRUSH},
                 {WHITE_PEN, OBJ_PEN},       {BLACK_PEN, OBJ_PEN},        {NULL_PEN, OBJ_PEN},
                 {DEFAULT_PALETTE, OBJ_PAL}, {DEFAULT_GUI_FONT, OBJ_FONT}};
    for (const Case& c : cases) {
        HGDIOBJ h = GetStockObject(c.id);
        ASSERT_NE(nullptr, h) << c.id;
        EXPECT_EQ(h, GetStockObject(c.id));
        EXPECT_EQ(c.type, GetObjectType(h));
        // Deleting a stock object reports success but does nothing, so the return value proves
        // little and the type is asked for again afterwards.
        EXPECT_TRUE(DeleteObject(h));
        EXPECT_EQ(c.type, GetObjectType(h)) << "stock object " << c.id << " was deleted";
    }
    EXPECT_EQ(nullptr, GetStockObject(-1));
    // The number 9 is a gap in the stock numbering, between NULL_PEN (8) and OEM_FIXED_FONT (10),
    // so a plain range check would not be enough to refuse it.
    EXPECT_EQ(nullptr, GetStockObject(9));
    EXPECT_EQ(nullptr, GetStockObject(99));
    LOGBRUSH lb{};
    GetObject(GetStockObject(BLACK_BRUSH), sizeof lb, &lb);
    EXPECT_EQ(RGB(0, 0, 0), lb.lbColor);
    EXPECT_EQ(BS_SOLID, lb.lbStyle);
    GetObject(GetStockObject(NULL_BRUSH), sizeof lb, &lb);
    EXPECT_EQ(BS_NULL, lb.lbStyle);
    EXPECT_EQ(start.Total(), GetObjectCounts().Total());
}

TEST_F(HandleTest, ANewMemoryContextStartsWithTheDefaults)
{
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(DWORD{OBJ_MEMDC}, GetObjectType(dc));
    EXPECT_EQ(GetStockObject(BLACK_PEN), GetCurrentObject(dc, OBJ_PEN));
    EXPECT_EQ(GetStockObject(WHITE_BRUSH), GetCurrentObject(dc, OBJ_BRUSH));
    EXPECT_EQ(GetStockObject(DEFAULT_PALETTE), GetCurrentObject(dc, OBJ_PAL));
    EXPECT_EQ(RGB(255, 255, 255), GetBkColor(dc));
    EXPECT_EQ(RGB(0, 0, 0), GetTextColor(dc));
    EXPECT_EQ(OPAQUE, GetBkMode(dc));
    EXPECT_EQ(ALTERNATE, GetPolyFillMode(dc));
    BITMAP info{};
    // A new memory context already holds a bitmap, a monochrome one of a single pixel, so drawing
    // needs a real bitmap selected first.
    EXPECT_NE(0, GetObject(GetCurrentObject(dc, OBJ_BITMAP), sizeof info, &info));
    EXPECT_EQ(1, info.bmWidth);
    EXPECT_EQ(1, info.bmHeight);
    EXPECT_EQ(1, info.bmBitsPixel);
    EXPECT_EQ(nullptr, GetCurrentObject(dc, 99));
    // Attributes return their previous values.
    EXPECT_EQ(RGB(255, 255, 255), SetBkColor(dc, RGB(1, 2, 3)));
    EXPECT_EQ(RGB(0, 0, 0), SetTextColor(dc, RGB(4, 5, 6)));
    EXPECT_EQ(OPAQUE, SetBkMode(dc, TRANSPARENT));
    // A mode that does not exist returns 0 and must not be stored: GetBkMode below still finds
    // TRANSPARENT from the call before.
    EXPECT_EQ(0, SetBkMode(dc, 7));
    EXPECT_EQ(RGB(1, 2, 3), GetBkColor(dc));
    EXPECT_EQ(RGB(4, 5, 6), GetTextColor(dc));
    EXPECT_EQ(TRANSPARENT, GetBkMode(dc));
    HDC second = CreateCompatibleDC(dc);
    EXPECT_NE(nullptr, second);
    DeleteDC(second);
    DeleteDC(dc);
}

// Every call given a handle that is null, deleted, forged or of another kind
// fails with its failure value and touches nothing.
TEST_F(HandleTest, BadHandlesFailCleanly)
{
    // These are created and deleted before the fresh objects so that their slots are free to be
    // handed out again.
    HBITMAP deadBitmap = CreateBitmap(2, 2, 1, 32, nullptr);
    HRGN deadRegion = CreateRectRgn(0, 0, 2, 2);
    HDC deadDC = CreateCompatibleDC(nullptr);
    HPEN deadPen = CreatePen(PS_SOLID, 1, 0);
    DeleteObject(deadBitmap);
    DeleteObject(deadRegion);
    DeleteDC(deadDC);
    DeleteObject(deadPen);
    // Slots are reused; the old handles must stay dead.
    HBITMAP fresh = CreateBitmap(2, 2, 1, 32, nullptr);
    HRGN freshRgn = CreateRectRgn(0, 0, 2, 2);
    HDC freshDC = CreateCompatibleDC(nullptr);
    EXPECT_NE(fresh, deadBitmap);
    EXPECT_NE(freshDC, deadDC);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);

    struct Handles
    {
        const char* name;
        HDC dc;
        HBITMAP bm;
        HRGN rgn;
        bool dead; // also for the calls that take any kind of object
    } bad[] = {
        {"null", nullptr, nullptr, nullptr, true},
        {"deleted", deadDC, deadBitmap, deadRegion, true},
        {"forged", reinterpret_cast<HDC>(0x1234), reinterpret_cast<HBITMAP>(0xDEADBEEFCAFEull),
         reinterpret_cast<HRGN>(~std::uintptr_t{0}), true},
        {"another kind", reinterpret_cast<HDC>(fresh), reinterpret_cast<HBITMAP>(freshRgn), reinterpret_cast<HRGN>(pen),
         false},
    };
    for (const Handles& h : bad) {
        SCOPED_TRACE(h.name);
        RECT r{1, 1, 1, 1};
        POINT p{};
        SIZE s{};
        // In the last row h.bm is really freshRgn, a live object. These calls accept any kind, so
        // DeleteObject would succeed there and destroy the region that later checks use.
        if (h.dead) {
            BITMAP info{};
            EXPECT_EQ(0, GetObject(h.bm, sizeof info, &info));
            EXPECT_EQ(0u, GetObjectType(h.bm));
            EXPECT_FALSE(DeleteObject(h.bm));
            EXPECT_EQ(nullptr, SelectObject(freshDC, h.bm));
        }
        EXPECT_FALSE(DeleteDC(h.dc));
        EXPECT_EQ(nullptr, SelectObject(h.dc, pen));
        // Null is a valid argument here and means the screen, so the null row passes the deleted
        // context instead to get a failure.
        EXPECT_EQ(nullptr, CreateCompatibleDC(h.dc == nullptr ? deadDC : h.dc));
        EXPECT_EQ(nullptr, CreateCompatibleBitmap(h.dc, 2, 2));
        EXPECT_EQ(CLR_INVALID, GetPixel(h.dc, 0, 0));
        EXPECT_EQ(CLR_INVALID, SetPixel(h.dc, 0, 0, 0));
        EXPECT_EQ(CLR_INVALID, SetBkColor(h.dc, 0));
        EXPECT_EQ(CLR_INVALID, GetTextColor(h.dc));
        EXPECT_EQ(0, SetStretchBltMode(h.dc, COLORONCOLOR));
        EXPECT_FALSE(BitBlt(h.dc, 0, 0, 1, 1, freshDC, 0, 0, SRCCOPY));
        EXPECT_FALSE(PatBlt(h.dc, 0, 0, 1, 1, BLACKNESS));
        EXPECT_FALSE(Rectangle(h.dc, 0, 0, 2, 2));
        EXPECT_FALSE(Ellipse(h.dc, 0, 0, 2, 2));
        EXPECT_FALSE(LineTo(h.dc, 2, 2));
        EXPECT_FALSE(MoveToEx(h.dc, 2, 2, &p));
        EXPECT_FALSE(ExtTextOut(h.dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr));
        EXPECT_EQ(nullptr, GetCurrentObject(h.dc, OBJ_PEN));
        EXPECT_FALSE(SetBitmapDimensionEx(h.bm, 1, 1, &s));
        EXPECT_FALSE(GetBitmapDimensionEx(h.bm, &s));
        EXPECT_EQ(ERROR, CombineRgn(h.rgn, freshRgn, freshRgn, RGN_OR));
        // Here the bad handle is a source and freshRgn the destination, which must keep its old
        // shape when the call fails.
        EXPECT_EQ(ERROR, CombineRgn(freshRgn, h.rgn, freshRgn, RGN_OR));
        EXPECT_EQ(ERROR, OffsetRgn(h.rgn, 1, 1));
        EXPECT_FALSE(PtInRegion(h.rgn, 0, 0));
        EXPECT_FALSE(RectInRegion(h.rgn, &r));
        EXPECT_EQ(ERROR, GetRgnBox(h.rgn, &r));
        EXPECT_FALSE(EqualRgn(h.rgn, freshRgn));
        EXPECT_EQ(0u, GetRegionData(h.rgn, 0, nullptr));
        EXPECT_FALSE(SetRectRgn(h.rgn, 0, 0, 1, 1));
        // A null region is no error for SelectClipRgn: it removes the clipping. The null row is
        // therefore left out.
        if (h.rgn) {
            EXPECT_EQ(ERROR, SelectClipRgn(freshDC, h.rgn));
        }
    }
    // The live objects were not disturbed.
    RECT box;
    // A right edge still at 2 shows that neither the failed CombineRgn calls nor the failed
    // deletions changed the region.
    EXPECT_EQ(SIMPLEREGION, GetRgnBox(freshRgn, &box));
    EXPECT_EQ(2, box.right);
    DeleteObject(fresh);
    DeleteObject(freshRgn);
    DeleteObject(pen);
    DeleteDC(freshDC);
}

TEST_F(HandleTest, SelectObjectReturnsThePreviousObject)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP a = CreateBitmap(2, 2, 1, 32, nullptr);
    HBITMAP b = CreateBitmap(2, 2, 1, 32, nullptr);
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
    // The context's own first bitmap is kept so that it can be put back, which frees both a and b
    // for deletion.
    HGDIOBJ stockBitmap = SelectObject(dc, a);
    ASSERT_NE(nullptr, stockBitmap);
    EXPECT_EQ(a, SelectObject(dc, b));
    // Selecting the bitmap that is already in this context succeeds and returns the bitmap itself;
    // only a different context would be refused.
    EXPECT_EQ(b, SelectObject(dc, b));
    EXPECT_EQ(b, SelectObject(dc, stockBitmap));
    EXPECT_EQ(GetStockObject(BLACK_PEN), SelectObject(dc, pen));
    EXPECT_EQ(pen, SelectObject(dc, GetStockObject(BLACK_PEN)));
    // Palettes are selected with SelectPalette, and realizing one maps nothing.
    EXPECT_EQ(nullptr, SelectObject(dc, GetStockObject(DEFAULT_PALETTE)));
    LOGPALETTE lp{0x300, 1, {{1, 2, 3, 0}}};
    HPALETTE pal = CreatePalette(&lp);
    EXPECT_EQ(GetStockObject(DEFAULT_PALETTE), SelectPalette(dc, pal, FALSE));
    EXPECT_EQ(pal, GetCurrentObject(dc, OBJ_PAL));
    EXPECT_EQ(0u, RealizePalette(dc));
    EXPECT_EQ(pal, SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE));
    WORD entries = 0;
    // For a palette GetObject gives just the number of entries as a WORD, hence 2 bytes written
    // and a count of 1.
    EXPECT_EQ(2, GetObject(pal, sizeof entries, &entries));
    EXPECT_EQ(1, entries);
    // Contexts are not objects to select.
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_EQ(nullptr, SelectObject(dc, other));
    // The bitmaps, pen and palette have all been replaced in the context by now, so these
    // deletions take effect at once instead of waiting.
    for (HGDIOBJ h : {HGDIOBJ(a), HGDIOBJ(b), HGDIOBJ(pen), HGDIOBJ(pal)})
        EXPECT_TRUE(DeleteObject(h));
    DeleteDC(other);
    DeleteDC(dc);
}

TEST_F(HandleTest, ABitmapLivesInOneContextAtATime)
{
    HDC one = CreateCompatibleDC(nullptr);
    HDC two = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateBitmap(2, 2, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(one, bm);
    // The refusal must leave the bitmap in the first context. Once it is selected out there, the
    // same call on the second context succeeds.
    EXPECT_EQ(nullptr, SelectObject(two, bm));
    SelectObject(one, old);
    old = SelectObject(two, bm);
    EXPECT_NE(nullptr, old);
    SelectObject(two, old);
    DeleteObject(bm);
    DeleteDC(one);
    DeleteDC(two);
}

TEST_F(HandleTest, DeletingASelectedObjectWaitsUntilItIsSelectedOut)
{
    // The counts tell a deletion that is waiting from one that is done: they stay one higher until
    // the object leaves the context.
    const auto start = GetObjectCounts();
    HBITMAP bm = MakeColour(Filled(4, 1, '.'));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldBm = SelectObject(dc, bm);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    EXPECT_TRUE(DeleteObject(bm));
    EXPECT_TRUE(DeleteObject(pen));
    // Still alive and counted, still drawn on and with; but gone for the API.
    EXPECT_EQ(start.bitmaps + 1, GetObjectCounts().bitmaps);
    EXPECT_EQ(start.pens + 1, GetObjectCounts().pens);
    BITMAP info{};
    // The handle dies at DeleteObject although the object lives on, so the context can still use
    // the bitmap while calls that take the handle fail.
    EXPECT_EQ(0, GetObject(bm, sizeof info, &info));
    EXPECT_FALSE(DeleteObject(bm));
    MoveToEx(dc, 0, 0, nullptr);
    // LineTo leaves out its end point: from (0, 0) to (2, 0) it paints pixels 0 and 1, and pixel 2
    // keeps the grey of the picture.
    EXPECT_TRUE(LineTo(dc, 2, 0));
    EXPECT_EQ(RGB(255, 0, 0), GetPixel(dc, 1, 0));
    EXPECT_EQ(RGB(128, 128, 128), GetPixel(dc, 2, 0));
    // Selecting them out frees them.
    EXPECT_EQ(pen, SelectObject(dc, oldPen));
    EXPECT_EQ(start.pens, GetObjectCounts().pens);
    EXPECT_EQ(bm, SelectObject(dc, oldBm));
    EXPECT_EQ(start.bitmaps, GetObjectCounts().bitmaps);
    // A deleted handle cannot be selected back.
    EXPECT_EQ(nullptr, SelectObject(dc, bm));
    DeleteDC(dc);
}

TEST_F(HandleTest, DeleteDCReleasesWhatIsSelected)
{
    const auto start = GetObjectCounts();
    HBITMAP bm = CreateBitmap(4, 1, 1, 32, nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    HDC one = CreateCompatibleDC(nullptr);
    HDC two = CreateCompatibleDC(nullptr);
    SelectObject(one, bm);
    SelectObject(one, brush);
    SelectObject(two, brush);
    EXPECT_TRUE(DeleteObject(brush)); // held by two contexts
    // This drops one of the brush's two holds and the only hold on the bitmap, without either
    // being selected out first.
    EXPECT_TRUE(DeleteDC(one));
    // The bitmap is free again; the brush still waits for the second context.
    EXPECT_NE(nullptr, SelectObject(two, bm));
    EXPECT_EQ(start.brushes + 1, GetObjectCounts().brushes);
    // Painting with the brush after its deletion shows that the object itself is intact, not
    // merely still counted.
    PatBlt(two, 0, 0, 4, 1, PATCOPY);
    EXPECT_PICTURE((Rows{"BBBB"}), ReadDC(two));
    EXPECT_TRUE(DeleteObject(bm)); // selected: waits
    // The second context was the last holder of both the bitmap and the brush, so this one call
    // frees three objects and brings the total back to the start.
    EXPECT_TRUE(DeleteDC(two));
    EXPECT_EQ(start.Total(), GetObjectCounts().Total());
    EXPECT_FALSE(DeleteDC(two));
}

TEST_F(HandleTest, GetObjectDescribesPensBrushesAndRegions)
{
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(1, 2, 3));
    LOGPEN lp{};
    EXPECT_EQ(static_cast<int>(sizeof lp), GetObject(pen, sizeof lp, &lp));
    EXPECT_EQ(UINT{PS_SOLID}, lp.lopnStyle);
    // LOGPEN keeps the width in the x member of a POINT.
    EXPECT_EQ(3, lp.lopnWidth.x);
    EXPECT_EQ(RGB(1, 2, 3), lp.lopnColor);
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    LOGBRUSH lb{};
    EXPECT_EQ(static_cast<int>(sizeof lb), GetObject(brush, sizeof lb, &lb));
    EXPECT_EQ(RGB(4, 5, 6), lb.lbColor);
    HRGN rgn = CreateRectRgn(1, 2, 3, 4);
    RGNDATAHEADER hdr{};
    // A region answers with its data header: one rectangle, whose bounds end at the bottom edge 4
    // given above.
    EXPECT_EQ(static_cast<int>(sizeof hdr), GetObject(rgn, sizeof hdr, &hdr));
    EXPECT_EQ(1u, hdr.nCount);
    EXPECT_EQ(4, hdr.rcBound.bottom);
    EXPECT_EQ(DWORD{OBJ_PEN}, GetObjectType(pen));
    EXPECT_EQ(DWORD{OBJ_BRUSH}, GetObjectType(brush));
    EXPECT_EQ(DWORD{OBJ_REGION}, GetObjectType(rgn));
    // 42 is no pen style, and the call fails instead of falling back to a solid pen.
    EXPECT_EQ(nullptr, CreatePen(42, 1, 0));
    for (HGDIOBJ h : {HGDIOBJ(pen), HGDIOBJ(brush), HGDIOBJ(rgn)})
        DeleteObject(h);
}

TEST_F(HandleTest, ScreenContextIsLentAndReleased)
{
    const auto start = GetObjectCounts();
    HDC screen = GetDC(nullptr);
    ASSERT_NE(nullptr, screen);
    // A lent context has the type OBJ_DC, whereas one from CreateCompatibleDC reports OBJ_MEMDC.
    EXPECT_EQ(DWORD{OBJ_DC}, GetObjectType(screen));
    EXPECT_EQ(start.dcs + 1, GetObjectCounts().dcs);
    HDC memory = CreateCompatibleDC(nullptr);
    // The refused release must leave the memory context alive, since it is still to be deleted
    // below; the dcs count at the end would show a mistake either way.
    EXPECT_EQ(0, ReleaseDC(nullptr, memory)); // not a lent context
    EXPECT_EQ(1, ReleaseDC(nullptr, screen));
    EXPECT_EQ(0, ReleaseDC(nullptr, screen));
    DeleteDC(memory);
    EXPECT_EQ(start.dcs, GetObjectCounts().dcs);
}

// The window layer's surfaces and contexts.
HBITMAP g_surface = nullptr;
int g_released = 0;
// The provider functions are plain function pointers with no room for extra data, so the surface
// reaches them through a global. The window is ignored: any window gets the same surface.
HDC TestGetDC(HWND)
{
    return quillane::gdi::CreateSurfaceDC(g_surface);
}
// The counter lets the test see that ReleaseDC came through the provider, and the result of
// DeleteDC becomes the result of the release.
int TestReleaseDC(HWND, HDC dc)
{
    ++g_released;
    return DeleteDC(dc) ? 1 : 0;
}

TEST_F(HandleTest, WindowContextsDrawIntoTheSurface)
{
    HDC screen = GetDC(nullptr);
    g_surface = CreateCompatibleBitmap(screen, 3, 2);
    ReleaseDC(nullptr, screen);
    // The value is made up. It serves only as a non-null window to pass along, and the provider
    // functions do not look at it.
    HWND wnd = reinterpret_cast<HWND>(0x100);
    EXPECT_EQ(nullptr, GetDC(wnd)); // no window layer yet
    quillane::gdi::SetWindowDCProvider(TestGetDC, TestReleaseDC);
    HDC dc = GetDC(wnd);
    ASSERT_NE(nullptr, dc);
    EXPECT_EQ(DWORD{OBJ_DC}, GetObjectType(dc));
    RECT r{1, 0, 3, 2};
    SetBkColor(dc, RGB(0, 0, 255));
    // With no text, ETO_OPAQUE just fills the rectangle with the background colour: columns 1 and
    // 2 of both rows turn blue and column 0 stays black, which is the picture KBB, KBB read back
    // below.
    ExtTextOut(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    EXPECT_EQ(RGB(0, 0, 255), GetPixel(dc, 2, 1));
    // The surface stays: no other bitmap can be selected, and a second context
    // cannot take the same surface.
    HBITMAP other = CreateBitmap(1, 1, 1, 32, nullptr);
    EXPECT_EQ(nullptr, SelectObject(dc, other));
    EXPECT_EQ(nullptr, quillane::gdi::CreateSurfaceDC(g_surface));
    // A compatible bitmap of a window context is colour.
    HBITMAP compat = CreateCompatibleBitmap(dc, 2, 2);
    BITMAP info{};
    GetObject(compat, sizeof info, &info);
    EXPECT_EQ(32, info.bmBitsPixel);
    EXPECT_EQ(1, ReleaseDC(wnd, dc));
    EXPECT_EQ(1, g_released);
    EXPECT_PICTURE((Rows{"KBB", "KBB"}), Read(g_surface));
    // The surface was not deleted with the context; deleting it while a context
    // holds it waits for that context.
    dc = quillane::gdi::CreateSurfaceDC(g_surface);
    // The context still holds the surface, so the deletion waits and the SetPixel that follows has
    // something to draw on. DeleteDC then frees the surface, and its handle is refused from there
    // on.
    EXPECT_TRUE(DeleteObject(g_surface));
    EXPECT_TRUE(SetPixel(dc, 0, 0, RGB(255, 0, 0)) != CLR_INVALID);
    DeleteDC(dc);
    EXPECT_EQ(nullptr, quillane::gdi::CreateSurfaceDC(g_surface));
    HBITMAP mask = CreateBitmap(2, 2, 1, 1, nullptr);
    // A surface has to be a colour bitmap; a monochrome one is refused even though it is alive and
    // not selected anywhere.
    EXPECT_EQ(nullptr, quillane::gdi::CreateSurfaceDC(mask));
    // The provider is shared by the whole process, so it is taken out again before later tests ask
    // for a window's context.
    quillane::gdi::SetWindowDCProvider(nullptr, nullptr);
    EXPECT_EQ(nullptr, GetDC(wnd));
    EXPECT_EQ(0, ReleaseDC(wnd, dc));
    // The surface is missing from this list because it already went with its last context.
    for (HBITMAP b : {other, compat, mask})
        DeleteObject(b);
}

} // namespace
} // namespace gditest
