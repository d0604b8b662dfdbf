// The object table, stock objects, device contexts and object selection.
#include <cstring>
#include <new>

#include "gdi_internal.h"
#include "gdiplatform.h"
#include "handletable.h"

namespace quillane::gdi::detail {
namespace {

// Every object made through the API, stock objects included (those are never
// freed and not counted). A handle carries its object's kind as its tag, so a
// handle whose kind bits were altered names nothing.
struct Table
{
    // Add stores the object's Kind as the handle's tag, so Find compares slot generation and kind
    // before it yields an object.
    HandleTable<Object, HGDIOBJ> handles;
    // Raised in Register and lowered in Free. An object whose deletion is pending has not reached
    // Free yet, so it still counts.
    ObjectCounts counts;
};

// Never destroyed, so wrappers with static storage may still delete their
// objects while the program exits.
Table& TheTable()
{
    static Table* table = new Table;
    return *table;
}

// Returns null for kinds without a counter, fonts among them, so both callers test the pointer
// before they change a count.
int* CounterFor(ObjectCounts& c, Kind k)
{
    switch (k) {
    case Kind::Bitmap:
        return &c.bitmaps;
    case Kind::Region:
        return &c.regions;
    case Kind::Pen:
        return &c.pens;
    case Kind::Brush:
        return &c.brushes;
    case Kind::Palette:
        return &c.palettes;
    case Kind::DC:
        return &c.dcs;
    default:
        return nullptr;
    }
}

} // namespace

// The object must not be null, since its kind is read first. When the table is full, Add drops the
// object and the null handle leaves the counts as they were.
HGDIOBJ Register(std::unique_ptr<Object> obj)
{
    Table& t = TheTable();
    // Kind and stock flag are read before the move, because afterwards obj is empty and the object
    // may already be destroyed.
    const Kind kind = obj->kind;
    const bool counted = !obj->stock;
    const HGDIOBJ h = t.handles.Add(std::move(obj), static_cast<std::uint8_t>(kind));
    if (h && counted) {
        if (int* c = CounterFor(t.counts, kind))
            ++*c;
    }
    return h;
}

Object* LookupHeld(HGDIOBJ h)
{
    return TheTable().handles.Find(h);
}

Object* Lookup(HGDIOBJ h, Kind kind)
{
    Object* o = LookupHeld(h);
    if (!o || o->pendingDelete)
        return nullptr;
    // LookupAs casts the result to the concrete type without a check of its own, so this
    // comparison is what makes that cast valid. Kind::None skips it, and such callers switch on
    // o->kind themselves.
    if (kind != Kind::None && o->kind != kind)
        return nullptr;
    return o;
}

namespace {

// The pixel storage of large colour bitmaps that were deleted, kept for the
// next bitmap of about the same size. A control makes its composite and
// work pictures again and again at one size; memory already in use is much
// cheaper to fill than fresh memory, which the system hands out a page at a
// time, and a bitmap whose maker overwrites every pixel then needs no
// clearing pass either (at 400 x 300 that pass alone is a tenth of a
// Refresh). A few buffers at most, the oldest given back first.
constexpr std::size_t kRecycleMinPixels = std::size_t{1} << 16;
// KeepPixels drops the front buffer when this many are held, so the list runs from oldest to
// newest.
constexpr std::size_t kRecycleBuffers = 2;

std::vector<ColourStorage>& RecycledPixels()
{
    static auto* buffers = new std::vector<ColourStorage>;
    return *buffers;
}

// Free calls this on an object already out of the table but not yet destroyed. Moving the vector
// out leaves the bitmap with no pixels to free. Small and monochrome bitmaps keep their storage
// and release it in their destructor.
void KeepPixels(Object& dead)
{
    if (dead.kind != Kind::Bitmap)
        return;
    auto& bm = static_cast<Bitmap&>(dead);
    if (bm.IsMono() || bm.colour.capacity() < kRecycleMinPixels)
        return;
    auto& buffers = RecycledPixels();
    try {
        // Room is made before the push, so the list does not grow past the limit even for a
        // moment.
        if (buffers.size() >= kRecycleBuffers)
            buffers.erase(buffers.begin());
        buffers.push_back(std::move(bm.colour));
    } catch (const std::bad_alloc&) {
        // Not kept: the storage is freed with the bitmap.
    }
}

// Hands out a kept buffer that holds n pixels without wasting more than a
// quarter of itself; false when there is none.
bool TakePixels(std::size_t n, ColourStorage* out)
{
    if (n < kRecycleMinPixels)
        return false;
    auto& buffers = RecycledPixels();
    for (std::size_t i = buffers.size(); i-- > 0;) {
        const std::size_t capacity = buffers[i].capacity();
        if (capacity >= n && capacity - n <= n / 4) {
            *out = std::move(buffers[i]);
            buffers.erase(buffers.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

} // namespace

// Ends an object at once, whatever its selectCount: callers must have dealt with selection first.
// DeleteObject defers while the count is above 0, and Release calls this when a pending object's
// count reaches 0. Stock objects and handles that name nothing are ignored. Freeing a context does
// not release what it holds; DeleteDC does that.
void Free(HGDIOBJ h)
{
    Table& t = TheTable();
    Object* o = t.handles.Find(h);
    if (!o || o->stock)
        return;
    // Done while o is still valid; after Remove the object belongs to dead and is about to go.
    if (int* c = CounterFor(t.counts, o->kind))
        --*c;
    std::unique_ptr<Object> dead = t.handles.Remove(h);
    KeepPixels(*dead);
    dead.reset(); // after the table is consistent, in case the destructor looks things up
}

// Goes through LookupHeld so that a bitmap deleted while selected can still be drawn on. A screen
// context holds a null bitmap handle, which gives nullptr here.
Bitmap* HeldBitmap(const DC& dc)
{
    Object* o = LookupHeld(dc.bitmap);
    return o && o->kind == Kind::Bitmap ? static_cast<Bitmap*>(o) : nullptr;
}
Pen* HeldPen(const DC& dc)
{
    Object* o = LookupHeld(dc.pen);
    return o && o->kind == Kind::Pen ? static_cast<Pen*>(o) : nullptr;
}
Brush* HeldBrush(const DC& dc)
{
    Object* o = LookupHeld(dc.brush);
    return o && o->kind == Kind::Brush ? static_cast<Brush*>(o) : nullptr;
}

// The side limits are tested first, so the product is at most 2^30 and cannot overflow. 16384 x
// 16384 is exactly 2^28 pixels and passes; 32768 x 32768 passes both side tests but fails on the
// total. Zero sizes are allowed.
bool BitmapSizeAllowed(std::int64_t w, std::int64_t h)
{
    return w >= 0 && h >= 0 && w <= kMaxBitmapSide && h <= kMaxBitmapSide && w * h <= kMaxBitmapPixels;
}

// The bitmap is not registered yet: the caller owns it and passes it to Register. A refused size
// or format gives nullptr, just as running out of memory does.
std::unique_ptr<Bitmap> MakeBitmap(int w, int h, int bpp, bool bCleared)
{
    if (!BitmapSizeAllowed(w, h) || (bpp != 1 && bpp != 32))
        return nullptr;
    try {
        auto bm = std::make_unique<Bitmap>();
        bm->width = w;
        bm->height = h;
        bm->bpp = bpp;
        const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
        if (bpp == 1) {
            bm->mono.assign(n, 0);
        } else {
            // Every new bitmap starts black, recycled storage included, unless its
            // maker is going to write every pixel anyway.
            if (TakePixels(n, &bm->colour) && !bCleared)
                bm->colour.resize(n);
            else
                bm->colour.assign(n, 0);
        }
        return bm;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

namespace {

// ---------------------------------------------------------------------------
// Stock objects
// ---------------------------------------------------------------------------
constexpr int kStockCount = 18;

// Indexed by the stock object ids. TheStock fills seventeen of the eighteen slots; a slot it does
// not fill stays null, and GetStockObject returns that null.
struct Stock
{
    HGDIOBJ objects[kStockCount] = {};
    HBITMAP defaultBitmap = nullptr; // the 1x1 monochrome bitmap of new memory contexts
};

HGDIOBJ RegisterStock(std::unique_ptr<Object> o)
{
    // Must be set before Register, which reads the flag to decide whether the object is counted.
    o->stock = true;
    return Register(std::move(o));
}

HGDIOBJ StockBrush(UINT style, COLORREF c)
{
    auto b = std::make_unique<Brush>();
    b->style = style;
    b->colour = c;
    return RegisterStock(std::move(b));
}

HGDIOBJ StockPen(int style, COLORREF c)
{
    auto p = std::make_unique<Pen>();
    p->style = style;
    p->width = 1;
    p->colour = c;
    return RegisterStock(std::move(p));
}

// Built on first use and kept for the life of the process. Since Free ignores stock objects, the
// handles stored here stay valid and contexts can take them without a lookup.
const Stock& TheStock()
{
    static const Stock* stock = [] {
        auto* s = new Stock;
        s->objects[WHITE_BRUSH] = StockBrush(BS_SOLID, RGB(255, 255, 255));
        s->objects[LTGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(192, 192, 192));
        s->objects[GRAY_BRUSH] = StockBrush(BS_SOLID, RGB(128, 128, 128));
        s->objects[DKGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(64, 64, 64));
        s->objects[BLACK_BRUSH] = StockBrush(BS_SOLID, RGB(0, 0, 0));
        s->objects[NULL_BRUSH] = StockBrush(BS_NULL, 0);
        s->objects[WHITE_PEN] = StockPen(PS_SOLID, RGB(255, 255, 255));
        s->objects[BLACK_PEN] = StockPen(PS_SOLID, RGB(0, 0, 0));
        s->objects[NULL_PEN] = StockPen(PS_NULL, 0);
        for (int id : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT,
                       SYSTEM_FIXED_FONT, DEFAULT_GUI_FONT})
            s->objects[id] = RegisterStock(std::make_unique<Font>());
        auto pal = std::make_unique<Palette>();
        // The twenty static colours of a default palette.
        static const COLORREF kStatic[20] = {
            RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),   RGB(0, 0, 128),
            RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192), RGB(192, 220, 192), RGB(166, 202, 240),
            RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),
            RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255)};
        for (COLORREF c : kStatic)
            pal->entries.push_back(PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), 0});
        s->objects[DEFAULT_PALETTE] = RegisterStock(std::move(pal));
        // Kept outside the array because it has no stock id. Being stock, it can sit in many
        // memory contexts at the same time.
        s->defaultBitmap = static_cast<HBITMAP>(RegisterStock(MakeBitmap(1, 1, 1)));
        return s;
    }();
    return *stock;
}

// ---------------------------------------------------------------------------
// Selection bookkeeping
// ---------------------------------------------------------------------------
void Hold(HGDIOBJ h, HDC into)
{
    Object* o = LookupHeld(h);
    if (!o)
        return;
    ++o->selectCount;
    // A stock bitmap can be in several contexts, so no single owner is recorded for it. Any other
    // bitmap is held by at most one.
    if (o->kind == Kind::Bitmap && !o->stock)
        static_cast<Bitmap*>(o)->selectedInto = into;
}

// Undoes one Hold. The lookup must find objects pending deletion, because the last Release is what
// frees them: a pen deleted while in two contexts survives the first Release and goes with the
// second.
void Release(HGDIOBJ h)
{
    Object* o = LookupHeld(h);
    if (!o)
        return;
    if (o->selectCount > 0)
        --o->selectCount;
    if (o->kind == Kind::Bitmap && o->selectCount == 0)
        static_cast<Bitmap*>(o)->selectedInto = nullptr;
    if (o->pendingDelete && o->selectCount == 0)
        Free(h);
}

// Common maker of all contexts. It fills in the default pen, brush, palette and font, and takes
// the bitmap from the caller: the default one for memory, the window's for a surface, null for the
// screen.
HDC NewDC(DCType type, HBITMAP bitmap)
{
    const Stock& st = TheStock();
    std::unique_ptr<DC> dc;
    try {
        dc = std::make_unique<DC>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    dc->type = type;
    dc->pen = static_cast<HPEN>(st.objects[BLACK_PEN]);
    dc->brush = static_cast<HBRUSH>(st.objects[WHITE_BRUSH]);
    dc->palette = static_cast<HPALETTE>(st.objects[DEFAULT_PALETTE]);
    dc->font = static_cast<HFONT>(st.objects[SYSTEM_FONT]);
    dc->bitmap = bitmap;
    // The handles are copied out because dc is moved into the table on the next line.
    const HGDIOBJ pen = dc->pen, brush = dc->brush, pal = dc->palette, font = dc->font;
    HDC h = static_cast<HDC>(Register(std::move(dc)));
    if (!h)
        return nullptr;
    // Holding starts after registration succeeds, since it needs the new handle, and so a full
    // table leaves no counts to undo.
    Hold(pen, h);
    Hold(brush, h);
    Hold(pal, h);
    Hold(font, h);
    Hold(bitmap, h);
    return h;
}

struct WindowDCProvider
{
    HDC (*getDC)(HWND) = nullptr;
    int (*releaseDC)(HWND, HDC) = nullptr;
};
WindowDCProvider& Provider()
{
    static WindowDCProvider p;
    return p;
}

} // namespace
} // namespace quillane::gdi::detail

using namespace quillane::gdi::detail;

namespace quillane::gdi {

// Returns a copy, so a test can keep one from before an operation and compare it with a later one.
ObjectCounts GetObjectCounts()
{
    return TheTable().counts;
}

// Takes a colour bitmap that no context holds. NewDC then counts it as held, so SelectObject
// refuses it for memory contexts, and a DeleteObject on it waits until this context is deleted.
HDC CreateSurfaceDC(HBITMAP surface)
{
    Bitmap* bm = LookupBitmap(surface);
    if (!bm || bm->stock || bm->IsMono() || bm->selectCount > 0)
        return nullptr;
    return NewDC(DCType::Surface, surface);
}

void SetWindowDCProvider(HDC (*getDC)(HWND), int (*releaseDC)(HWND, HDC))
{
    // Passing null removes a function again: GetDC for a window then returns null and ReleaseDC
    // returns 0.
    Provider().getDC = getDC;
    Provider().releaseDC = releaseDC;
}

} // namespace quillane::gdi

// ---------------------------------------------------------------------------
// Contexts
// ---------------------------------------------------------------------------
HDC CreateCompatibleDC(HDC hdc)
{
    // A non-null hdc must name a live context, but nothing is copied from it. The result starts
    // with the 1x1 monochrome bitmap whatever hdc holds.
    if (hdc && !LookupDC(hdc))
        return nullptr;
    return NewDC(DCType::Memory, TheStock().defaultBitmap);
}

BOOL DeleteDC(HDC hdc)
{
    DC* dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    // Copied first, because Free destroys the context and dc dangles afterwards. Releasing these
    // drops their counts and frees just the ones whose deletion was requested while they were
    // selected.
    const HGDIOBJ held[] = {dc->bitmap, dc->pen, dc->brush, dc->palette, dc->font};
    Free(hdc);
    for (HGDIOBJ h : held)
        Release(h);
    return TRUE;
}

// With no window, each call makes a new screen context that has no bitmap; it lives until
// ReleaseDC or DeleteDC.
HDC GetDC(HWND hWnd)
{
    if (hWnd) {
        auto& p = Provider();
        return p.getDC ? p.getDC(hWnd) : nullptr;
    }
    return NewDC(DCType::Screen, nullptr);
}

int ReleaseDC(HWND hWnd, HDC hdc)
{
    if (hWnd) {
        auto& p = Provider();
        return p.releaseDC ? p.releaseDC(hWnd, hdc) : 0;
    }
    DC* dc = LookupDC(hdc);
    // Memory and surface contexts are refused here and stay alive; they end through DeleteDC.
    if (!dc || dc->type != DCType::Screen)
        return 0;
    return DeleteDC(hdc) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Objects
// ---------------------------------------------------------------------------
HGDIOBJ GetStockObject(int i)
{
    if (i < 0 || i >= kStockCount)
        return nullptr;
    return TheStock().objects[i];
}

// Finds the context's field for the object's kind, then swaps the handle in one shared tail.
// Lookup refuses objects pending deletion, so a deleted object cannot be selected anew, even into
// the context that still holds it.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h)
{
    DC* dc = LookupDC(hdc);
    Object* o = Lookup(h, Kind::None);
    if (!dc || !o)
        return nullptr;
    HGDIOBJ* slot = nullptr;
    switch (o->kind) {
    case Kind::Bitmap: {
        auto* bm = static_cast<Bitmap*>(o);
        // Keeps a surface context on its window bitmap and a screen context without one.
        if (dc->type != DCType::Memory)
            return nullptr;
        // Must come before the held test: a bitmap already in this context has a selectCount above
        // 0 and would otherwise be turned away.
        if (h == dc->bitmap)
            return h;
        if (!bm->stock && bm->selectCount > 0)
            return nullptr; // held by another context
        slot = reinterpret_cast<HGDIOBJ*>(&dc->bitmap);
        break;
    }
    case Kind::Pen:
        slot = reinterpret_cast<HGDIOBJ*>(&dc->pen);
        break;
    case Kind::Brush:
        slot = reinterpret_cast<HGDIOBJ*>(&dc->brush);
        break;
    case Kind::Font:
        slot = reinterpret_cast<HGDIOBJ*>(&dc->font);
        break;
    case Kind::Region:
        // A region is copied into the clip rather than held, so its selectCount does not change
        // and it may be deleted straight away. The returned handle is really the region type code
        // from SelectClipRgn.
        return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(SelectClipRgn(hdc, static_cast<HRGN>(h))));
    default:
        return nullptr; // palettes go through SelectPalette; contexts never
    }
    const HGDIOBJ prev = *slot;
    if (prev == h)
        return prev;
    *slot = h;
    // The new object is held before the old one is released, since Release may free the old one.
    // If prev was deleted while selected here, this ends it and the returned handle no longer
    // names an object.
    Hold(h, hdc);
    Release(prev);
    return prev;
}

// A selected object is marked and freed by the last Release. From then on Lookup hides it, so a
// second call returns FALSE. Deleting a stock object reports success and changes nothing; contexts
// are refused because DeleteDC must release what they hold.
BOOL DeleteObject(HGDIOBJ ho)
{
    Object* o = Lookup(ho, Kind::None);
    if (!o || o->kind == Kind::DC)
        return FALSE;
    if (o->stock)
        return TRUE;
    if (o->selectCount > 0) {
        o->pendingDelete = true;
        return TRUE;
    }
    Free(ho);
    return TRUE;
}

int GetObject(HGDIOBJ h, int c, LPVOID pv)
{
    Object* o = Lookup(h, Kind::None);
    if (!o)
        return 0;
    auto out = [&](const void* src, std::size_t n) -> int {
        if (!pv)
            return static_cast<int>(n);
        if (c < 0 || static_cast<std::size_t>(c) < n)
            return 0;
        std::memcpy(pv, src, n);
        return static_cast<int>(n);
    };
    switch (o->kind) {
    case Kind::Bitmap: {
        auto* b = static_cast<Bitmap*>(o);
        DIBSECTION ds{};
        BITMAP& bm = ds.dsBm;
        bm.bmType = 0;
        bm.bmWidth = b->width;
        bm.bmHeight = b->height;
        bm.bmWidthBytes = b->IsMono() ? ((b->width + 15) / 16) * 2 : b->width * 4;
        bm.bmPlanes = 1;
        bm.bmBitsPixel = static_cast<WORD>(b->bpp);
        bm.bmBits = b->bSection ? b->colour.data() : nullptr;
        // A DIB section describes itself in full to a caller with room for it.
        if (!b->bSection || (pv && (c < 0 || static_cast<std::size_t>(c) < sizeof ds)))
            return out(&bm, sizeof bm);
        BITMAPINFOHEADER& h = ds.dsBmih;
        h.biSize = sizeof h;
        h.biWidth = b->width;
        h.biHeight = b->bBottomUp ? b->height : -b->height;
        h.biPlanes = 1;
        h.biBitCount = 32;
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(b->colour.size() * sizeof(std::uint32_t));
        return out(&ds, sizeof ds);
    }
    case Kind::Pen: {
        auto* p = static_cast<Pen*>(o);
        LOGPEN lp{};
        lp.lopnStyle = static_cast<UINT>(p->style);
        lp.lopnWidth = POINT{p->width, 0};
        lp.lopnColor = p->colour;
        return out(&lp, sizeof lp);
    }
    case Kind::Brush: {
        auto* b = static_cast<Brush*>(o);
        LOGBRUSH lb{};
        lb.lbStyle = b->style;
        lb.lbColor = b->colour;
        lb.lbHatch = 0;
        return out(&lb, sizeof lb);
    }
    case Kind::Palette: {
        const WORD n = static_cast<WORD>(static_cast<Palette*>(o)->entries.size());
        return out(&n, sizeof n);
    }
    case Kind::Region: {
        const RegionData& r = static_cast<Region*>(o)->data;
        RGNDATAHEADER hdr{};
        hdr.dwSize = sizeof(RGNDATAHEADER);
        hdr.iType = RDH_RECTANGLES;
        hdr.nCount = static_cast<DWORD>(r.RectCount());
        hdr.nRgnSize = static_cast<DWORD>(r.RectCount() * sizeof(RECT));
        hdr.rcBound = r.Bounds();
        return out(&hdr, sizeof hdr);
    }
    default:
        return 0;
    }
}

int GetObjectA(HGDIOBJ h, int c, LPVOID pv)
{
    return GetObject(h, c, pv);
}

DWORD GetObjectType(HGDIOBJ h)
{
    Object* o = Lookup(h, Kind::None);
    if (!o)
        return 0;
    switch (o->kind) {
    case Kind::Bitmap:
        return OBJ_BITMAP;
    case Kind::Region:
        return OBJ_REGION;
    case Kind::Pen:
        return OBJ_PEN;
    case Kind::Brush:
        return OBJ_BRUSH;
    case Kind::Palette:
        return OBJ_PAL;
    case Kind::Font:
        return OBJ_FONT;
    case Kind::DC:
        // Surface and screen contexts both report OBJ_DC.
        return static_cast<DC*>(o)->type == DCType::Memory ? OBJ_MEMDC : OBJ_DC;
    default:
        return 0;
    }
}

// Returns the handle as stored, without a lookup. It may name an object pending deletion, which
// the context can still use but calls going through Lookup refuse.
HGDIOBJ GetCurrentObject(HDC hdc, UINT type)
{
    DC* dc = LookupDC(hdc);
    if (!dc)
        return nullptr;
    switch (type) {
    case OBJ_PEN:
        return dc->pen;
    case OBJ_BRUSH:
        return dc->brush;
    case OBJ_PAL:
        return dc->palette;
    case OBJ_FONT:
        return dc->font;
    case OBJ_BITMAP:
        return dc->bitmap;
    default:
        return nullptr;
    }
}

// A null region removes clipping and reports SIMPLEREGION. An invalid handle returns ERROR and
// leaves the current clip in place.
int SelectClipRgn(HDC hdc, HRGN hrgn)
{
    DC* dc = LookupDC(hdc);
    if (!dc)
        return ERROR;
    if (!hrgn) {
        dc->clip.reset();
        return SIMPLEREGION;
    }
    Region* r = LookupRegion(hrgn);
    if (!r)
        return ERROR;
    try {
        // Assigns a copy, so later changes to the region, or its deletion, do not affect the
        // context.
        dc->clip = r->data;
    } catch (const std::bad_alloc&) {
        return ERROR;
    }
    return dc->clip->Type();
}

int GetClipBox(HDC hdc, LPRECT lprect)
{
    DC* dc = LookupDC(hdc);
    if (!dc || !lprect)
        return ERROR;
    Bitmap* bm = HeldBitmap(*dc);
    RECT area = bm ? RECT{0, 0, bm->width, bm->height} : RECT{0, 0, 0, 0};
    if (!dc->clip) {
        *lprect = area;
        return EmptyR(area) ? NULLREGION : SIMPLEREGION;
    }
    // A clip region inside the bitmap is what can be drawn on as it is, as
    // a paint's clip usually is; only one reaching outside is cut.
    const RECT clipBox = dc->clip->Bounds();
    if (dc->clip->IsEmpty() || (clipBox.left >= area.left && clipBox.top >= area.top && clipBox.right <= area.right &&
                                clipBox.bottom <= area.bottom)) {
        *lprect = clipBox;
        return dc->clip->Type();
    }
    RegionData whole;
    whole.SetRect(area.left, area.top, area.right, area.bottom);
    RegionData visible = RegionData::Combine(*dc->clip, whole, RGN_AND);
    *lprect = visible.Bounds();
    return visible.Type();
}

// ---------------------------------------------------------------------------
// Attributes
// ---------------------------------------------------------------------------
COLORREF SetBkColor(HDC hdc, COLORREF color)
{
    DC* dc = LookupDC(hdc);
    if (!dc)
        return CLR_INVALID;
    const COLORREF old = dc->bkColour;
    // The mask keeps the three colour bytes, so a stored colour cannot be mistaken for
    // CLR_INVALID, which reports failure.
    dc->bkColour = color & kColourMask;
    return old;
}

COLORREF GetBkColor(HDC hdc)
{
    DC* dc = LookupDC(hdc);
    return dc ? dc->bkColour : CLR_INVALID;
}

COLORREF SetTextColor(HDC hdc, COLORREF color)
{
    DC* dc = LookupDC(hdc);
    if (!dc)
        return CLR_INVALID;
    const COLORREF old = dc->textColour;
    dc->textColour = color & kColourMask;
    return old;
}

COLORREF GetTextColor(HDC hdc)
{
    DC* dc = LookupDC(hdc);
    return dc ? dc->textColour : CLR_INVALID;
}

int SetBkMode(HDC hdc, int mode)
{
    DC* dc = LookupDC(hdc);
    // An unknown mode changes nothing and returns 0, a value neither mode uses, so callers can
    // tell failure from the previous mode.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    const int old = dc->bkMode;
    dc->bkMode = mode;
    return old;
}

int GetBkMode(HDC hdc)
{
    DC* dc = LookupDC(hdc);
    return dc ? dc->bkMode : 0;
}

int SetStretchBltMode(HDC hdc, int mode)
{
    DC* dc = LookupDC(hdc);
    // The accepted modes are consecutive values, so a range test covers them.
    if (!dc || mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    const int old = dc->stretchMode;
    dc->stretchMode = mode;
    return old;
}

int GetStretchBltMode(HDC hdc)
{
    DC* dc = LookupDC(hdc);
    return dc ? dc->stretchMode : 0;
}

int SetPolyFillMode(HDC hdc, int mode)
{
    DC* dc = LookupDC(hdc);
    if (!dc || (mode != ALTERNATE && mode != WINDING))
        return 0;
    const int old = dc->fillMode;
    dc->fillMode = mode;
    return old;
}

int GetPolyFillMode(HDC hdc)
{
    DC* dc = LookupDC(hdc);
    return dc ? dc->fillMode : 0;
}

// ---------------------------------------------------------------------------
// Pens, brushes, palettes
// ---------------------------------------------------------------------------
HPEN CreatePen(int iStyle, int cWidth, COLORREF color)
{
    // Accepts the consecutive styles between these two. CreatePenIndirect passes its style through
    // here, so an oversized unsigned value is refused too.
    if (iStyle < PS_SOLID || iStyle > PS_INSIDEFRAME)
        return nullptr;
    try {
        auto p = std::make_unique<Pen>();
        p->style = iStyle;
        // Zero and negative widths become one pixel, so the stored width is at least 1.
        p->width = cWidth < 1 ? 1 : cWidth;
        p->colour = color & kColourMask;
        return static_cast<HPEN>(Register(std::move(p)));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

HPEN CreatePenIndirect(const LOGPEN* plpen)
{
    if (!plpen)
        return nullptr;
    // Only the x part of the width is used; y is ignored.
    return CreatePen(static_cast<int>(plpen->lopnStyle), plpen->lopnWidth.x, plpen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    try {
        auto b = std::make_unique<Brush>();
        b->style = BS_SOLID;
        b->colour = color & kColourMask;
        return static_cast<HBRUSH>(Register(std::move(b)));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* plbrush)
{
    if (!plbrush)
        return nullptr;
    if (plbrush->lbStyle == BS_SOLID)
        return CreateSolidBrush(plbrush->lbColor);
    // Solid and null brushes are the two styles supported; hatched and pattern brushes are refused
    // rather than approximated.
    if (plbrush->lbStyle != BS_NULL)
        return nullptr;
    try {
        auto b = std::make_unique<Brush>();
        b->style = BS_NULL;
        return static_cast<HBRUSH>(Register(std::move(b)));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

HPALETTE CreatePalette(const LOGPALETTE* plpal)
{
    if (!plpal || plpal->palNumEntries == 0)
        return nullptr;
    try {
        auto p = std::make_unique<Palette>();
        // The entries are copied, so the caller may free its structure afterwards. palPalEntry is
        // the start of a variable-length tail, and the caller must supply palNumEntries entries
        // there.
        p->entries.assign(plpal->palPalEntry, plpal->palPalEntry + plpal->palNumEntries);
        return static_cast<HPALETTE>(Register(std::move(p)));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Works like the tail of SelectObject, which does not accept palettes. The background flag has no
// effect, and an invalid or wrong-kind handle leaves the current palette selected.
HPALETTE SelectPalette(HDC hdc, HPALETTE hPal, BOOL /*bForceBkgd*/)
{
    DC* dc = LookupDC(hdc);
    if (!dc || !LookupAs<Palette>(hPal, Kind::Palette))
        return nullptr;
    const HPALETTE prev = dc->palette;
    if (prev == hPal)
        return prev;
    dc->palette = hPal;
    Hold(hPal, hdc);
    Release(prev);
    return prev;
}

// Our surfaces are true colour: realizing maps no entries.
UINT RealizePalette(HDC hdc)
{
    (void)hdc;
    return 0;
}
