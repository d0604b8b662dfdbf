#include "QuillaneCtrl.h"

#include "gdiplatform.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

// ---------------------------------------------------------------------------
// Pixel rows in memory
// ---------------------------------------------------------------------------
// Drawing, region building and painting work on the pixels of colour bitmaps
// directly, a row at a time, cut to the pixels a step can change. Each gives
// exactly what its sequence of raster calls gives (DrawLayerReference,
// CreateLayerRegionReference, OnPaintReference); bitmaps that are not in the
// colour format, or that another context holds, take the raster calls.

namespace {

using quillane::gdi::PixelAccess;

// A colour bitmap keeps a pixel as 0x00RRGGBB, rows top first; a COLORREF
// is 0x00BBGGRR. The fourth byte of a colour pixel is always 0: every
// raster operation and every reader leaves it so.
constexpr std::uint32_t kColourBits = 0x00FFFFFF;

constexpr std::uint32_t PixelOf(COLORREF cr)
{
    return ((cr & 0xFFu) << 16) | (cr & 0xFF00u) | ((cr >> 16) & 0xFFu);
}

// Row loops run over whole blocks of this many pixels, which the compiler
// turns into vector code, and finish the rest one at a time. The row
// functions are kept out of line, so that the compiler keeps the promise
// that their rows do not overlap.
constexpr int kBlock = 16;

// On x86-64 the busiest row loops are also compiled for AVX2, picked when
// the program loads on a processor that has it. Left out under the address
// sanitizer, whose start-up the loader's choosing would run before.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLANE_NO_ROW_CLONES 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUILLANE_NO_ROW_CLONES 1
#endif
#if defined(__x86_64__) && defined(__GNUC__) && defined(__linux__) && !defined(QUILLANE_NO_ROW_CLONES)
#if defined(__clang__)
// clang refuses noinline beside target_clones; a cloned function is reached
// through the loader's choice and never inlined anyway.
#define QUILLANE_ROW_LOOP [[gnu::target_clones("avx2", "default")]]
#else
#define QUILLANE_ROW_LOOP [[gnu::noinline, gnu::target_clones("avx2", "default")]]
#endif
#else
#define QUILLANE_ROW_LOOP [[gnu::noinline]]
#endif

// The pixels of a colour bitmap; false for no bitmap or a monochrome one.
bool PixelsOf(const CBitmap& bitmap, PixelAccess* pPixels)
{
    return bitmap.GetSafeHandle() != nullptr &&
           quillane::gdi::AccessBitmapPixels(static_cast<HBITMAP>(bitmap.GetSafeHandle()), pPixels);
}

std::uint32_t* PixelAt(const PixelAccess& pixels, long long x, long long y)
{
    return pixels.bits + static_cast<size_t>(y) * static_cast<size_t>(pixels.stride) + static_cast<size_t>(x);
}

// True when the bitmap can be selected into a new context, as every draw
// does; a bitmap that another context holds cannot.
bool IsSelectable(CBitmap& bitmap)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    if (pOld == nullptr)
        return false;
    dc.SelectObject(pOld);
    return true;
}

// [left, right) x [top, bottom) cut to rcLimit; empty when nothing is left.
RECT CutTo(long long left, long long top, long long right, long long bottom, const RECT& rcLimit)
{
    RECT rc;
    rc.left = static_cast<LONG>(std::max<long long>(left, rcLimit.left));
    rc.top = static_cast<LONG>(std::max<long long>(top, rcLimit.top));
    rc.right = static_cast<LONG>(std::max<long long>(rc.left, std::min<long long>(right, rcLimit.right)));
    rc.bottom = static_cast<LONG>(std::max<long long>(rc.top, std::min<long long>(bottom, rcLimit.bottom)));
    return rc;
}

// d = s without the fourth byte: a copy through a 24-bit buffer.
[[gnu::noinline]] void CopyColourRow(std::uint32_t* __restrict d, const std::uint32_t* __restrict s, int n)
{
    int x = 0;
    for (; x + kBlock <= n; x += kBlock)
        for (int k = 0; k < kBlock; k++)
            d[x + k] = s[x + k] & kColourBits;
    for (; x < n; x++)
        d[x] = s[x] & kColourBits;
}

// Where s is not the key, d = s without the fourth byte; key pixels leave d
// alone. Blocks that are all key are passed over; the others are blended
// without a branch on each pixel.
QUILLANE_ROW_LOOP void KeyedRow(std::uint32_t* __restrict d, const std::uint32_t* __restrict s, int n,
                                std::uint32_t key)
{
    int x = 0;
    for (; x + kBlock <= n; x += kBlock) {
        int nKeys = 0;
        for (int k = 0; k < kBlock; k++)
            nKeys += s[x + k] == key ? 1 : 0;
        if (nKeys == kBlock)
            continue;
        for (int k = 0; k < kBlock; k++)
            d[x + k] = s[x + k] == key ? d[x + k] : (s[x + k] & kColourBits);
    }
    for (; x < n; x++)
        if (s[x] != key)
            d[x] = s[x] & kColourBits;
}

// The part of one draw of a layer that reaches a target: the target
// pixels it may change and where their layer pixels are.
struct LayerSource
{
    RECT rc;                   // target pixels the draw may change
    const std::uint32_t* bits; // the layer pixel of target pixel (rc.left, rc.top)
    int stride;                // pixels from one layer row to the next
    bool keyed;                // key pixels are left out, the others lose their fourth byte
    std::uint32_t key;         // the key as a pixel
};

// Where a draw of a layer whose pixels are `layer`, at pt with the recorded
// size `size`, reaches a target of targetW x targetH pixels, changing only
// target pixels in rcClip; W x H is the client size. The raster calls of
// DrawLayerReference give:
// - opaque: a client-sized block from the layer's top-left corner, cut at
//   the layer's own edges, is copied;
// - keyed, with the key CLR_INVALID: the recorded rectangle is copied;
// - keyed: inside the client area, every pixel of the recorded rectangle
//   that is not the key (compared without the key's fourth byte, as the mask
//   is made) is copied without its fourth byte; the others stay.
// A recorded rectangle reaching beyond the bitmap draws only its inside.
// False when the draw changes nothing.
bool SourceOf(const PixelAccess& layer, POINT pt, SIZE size, bool bTransparent, COLORREF crKey, int W, int H,
              int targetW, int targetH, const RECT& rcClip, LayerSource* pSource)
{
    RECT rcLimit = CutTo(0, 0, targetW, targetH, rcClip);
    const bool bKeyed = bTransparent && crKey != CLR_INVALID;
    long long cx = std::min(W, layer.width);
    long long cy = std::min(H, layer.height);
    if (bTransparent) {
        if (size.cx <= 0 || size.cy <= 0)
            return false;
        cx = std::min<long long>(size.cx, layer.width);
        cy = std::min<long long>(size.cy, layer.height);
        if (bKeyed)
            rcLimit = CutTo(0, 0, W, H, rcLimit);
    }
    const RECT rc = CutTo(pt.x, pt.y, pt.x + cx, pt.y + cy, rcLimit);
    if (rc.left >= rc.right || rc.top >= rc.bottom)
        return false;
    pSource->rc = rc;
    pSource->bits = PixelAt(layer, rc.left - static_cast<long long>(pt.x), rc.top - static_cast<long long>(pt.y));
    pSource->stride = layer.stride;
    pSource->keyed = bKeyed;
    pSource->key = PixelOf(crKey & kColourBits);
    return true;
}

// One draw of a layer onto a colour picture in memory (see SourceOf).
void DrawPixels(const PixelAccess& target, const RECT& rcClip, const PixelAccess& layer, POINT pt, SIZE size,
                bool bTransparent, COLORREF crKey, int W, int H)
{
    LayerSource source;
    if (!SourceOf(layer, pt, size, bTransparent, crKey, W, H, target.width, target.height, rcClip, &source))
        return;
    const RECT& rc = source.rc;
    const int n = rc.right - rc.left;
    for (LONG y = rc.top; y < rc.bottom; y++) {
        std::uint32_t* d = PixelAt(target, rc.left, y);
        const std::uint32_t* s = source.bits + static_cast<size_t>(y - rc.top) * static_cast<size_t>(source.stride);
        if (source.keyed)
            KeyedRow(d, s, n, source.key);
        else
            std::memcpy(d, s, static_cast<size_t>(n) * sizeof(std::uint32_t));
    }
}

// The first index from x on (before n) whose byte is not `skip` (0x00 or
// 0xFF); n when there is none. Eight bytes at a time.
int SkipBytes(const std::uint8_t* bytes, int x, int n, std::uint8_t skip)
{
    const std::uint64_t all = skip != 0 ? ~std::uint64_t{0} : 0;
    for (; x + 8 <= n; x += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + x, sizeof word);
        if (word != all) {
            const std::uint64_t diff = word ^ all;
            if constexpr (std::endian::native == std::endian::little)
                return x + std::countr_zero(diff) / 8;
            else
                return x + std::countl_zero(diff) / 8;
        }
    }
    while (x < n && bytes[x] == skip)
        x++;
    return x;
}

// d = v, n pixels.
[[gnu::noinline]] void FillRow(std::uint32_t* __restrict d, int n, std::uint32_t v)
{
    int x = 0;
    for (; x + kBlock <= n; x += kBlock)
        for (int k = 0; k < kBlock; k++)
            d[x + k] = v;
    for (; x < n; x++)
        d[x] = v;
}

// Draws layers, bottom first, into a colour picture (each as DrawPixels
// does), over the background when bFill is true. The picture is made a row
// at a time: the row takes the background and every layer's part of it
// while it stays in the cache, and goes to memory once.
void ComposeRows(const PixelAccess& target, const std::vector<LayerSource>& layers, std::uint32_t background,
                 bool bFill)
{
    for (int y = 0; y < target.height; y++) {
        std::uint32_t* d = PixelAt(target, 0, y);
        if (bFill)
            FillRow(d, target.width, background);
        for (const LayerSource& source : layers) {
            const RECT& rc = source.rc;
            if (y < rc.top || y >= rc.bottom)
                continue;
            const std::uint32_t* s = source.bits + static_cast<size_t>(y - rc.top) * static_cast<size_t>(source.stride);
            const int n = rc.right - rc.left;
            if (source.keyed)
                KeyedRow(d + rc.left, s, n, source.key);
            else
                std::memcpy(d + rc.left, s, static_cast<size_t>(n) * sizeof(std::uint32_t));
        }
    }
}

// m = 0xFF where the colour of s (without its fourth byte) is the key, else
// 0x00; n pixels.
[[gnu::noinline]] void MarkKeyColour(const std::uint32_t* __restrict s, std::uint8_t* __restrict m, int n,
                                     std::uint32_t key)
{
    int x = 0;
    for (; x + kBlock <= n; x += kBlock)
        for (int k = 0; k < kBlock; k++)
            m[x + k] = (s[x + k] & kColourBits) == key ? 0xFF : 0x00;
    for (; x < n; x++)
        m[x] = (s[x] & kColourBits) == key ? 0xFF : 0x00;
}

// The rectangles that region building joins, in the order it joins them:
// each maximal run of non-key pixels of a row, [x0, x1) x [y, y + 1), rows
// top first, runs left to right. A pixel is read as its colour without the
// fourth byte; a key with bits above the colour equals no pixel.
void FindRuns(const PixelAccess& pixels, COLORREF crKey, std::vector<RECT>* pRuns)
{
    const int w = pixels.width;
    if (w <= 0)
        return;
    const bool bKeyIsColour = (crKey & ~kColourBits) == 0;
    const std::uint32_t key = PixelOf(crKey);
    std::vector<std::uint8_t> isKey(static_cast<size_t>(w));
    const std::uint8_t* m = isKey.data();
    for (int y = 0; y < pixels.height; y++) {
        if (!bKeyIsColour) {
            pRuns->push_back(RECT{0, y, w, y + 1});
            continue;
        }
        MarkKeyColour(PixelAt(pixels, 0, y), isKey.data(), w, key);
        int x = 0;
        while ((x = SkipBytes(m, x, w, 0xFF)) < w) {
            const int nStart = x;
            x = SkipBytes(m, x, w, 0x00);
            pRuns->push_back(RECT{nStart, y, x, y + 1});
        }
    }
}

// Region building's loop as raster calls: every pixel read from the context,
// each run of non-key pixels joined to the region as it closes.
void JoinRunsByPixel(CDC& dc, CRgn& rgn, int w, int h, COLORREF crKey)
{
    for (int y = 0; y < h; y++) {
        int nStart = 0;
        for (int x = 0; x < w; x++) {
            if (dc.GetPixel(x, y) != crKey)
                continue;
            if (nStart != x) {
                CRgn rgnRun;
                rgnRun.CreateRectRgn(nStart, y, x, y + 1);
                rgn.CombineRgn(&rgn, &rgnRun, RGN_OR);
                rgnRun.DeleteObject();
            }
            nStart = x + 1;
        }
        if (nStart != w) {
            CRgn rgnRun;
            rgnRun.CreateRectRgn(nStart, y, w, y + 1);
            rgn.CombineRgn(&rgn, &rgnRun, RGN_OR);
            rgnRun.DeleteObject();
        }
    }
}

// The same region from the pixels in memory: the runs found a row at a
// time and joined in one go (a region takes rectangles that come row by row,
// left to right, at constant cost each). False, with the region untouched,
// when memory runs out.
bool JoinRunsFromPixels(const PixelAccess& pixels, CRgn& rgn, COLORREF crKey)
{
    try {
        std::vector<RECT> runs;
        FindRuns(pixels, crKey, &runs);
        std::vector<BYTE> data(sizeof(RGNDATAHEADER) + runs.size() * sizeof(RECT));
        RGNDATAHEADER header{};
        header.dwSize = sizeof(RGNDATAHEADER);
        header.iType = RDH_RECTANGLES;
        header.nCount = static_cast<DWORD>(runs.size());
        header.nRgnSize = static_cast<DWORD>(runs.size() * sizeof(RECT));
        std::memcpy(data.data(), &header, sizeof header);
        if (!runs.empty())
            std::memcpy(data.data() + sizeof header, runs.data(), runs.size() * sizeof(RECT));
        HRGN hrgn =
            ::ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<RGNDATA*>(data.data()));
        if (hrgn == nullptr)
            return false;
        if (rgn.GetSafeHandle() != nullptr)
            rgn.DeleteObject();
        rgn.Attach(hrgn);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// A keyed draw as raster calls: a client-sized mask of the layer's non-key
// pixels, a hole picture (the target, black where the layer shows) and a
// work picture (the layer's pixels where it shows), joined and copied back.
void DrawKeyedByRasterCalls(CDC& dcLayer, CDC& dcTarget, int W, int H, POINT P, int w, int h, COLORREF crKey)
{
    CDC dcMask;
    CDC dcHole;
    CDC dcWork;
    dcMask.CreateCompatibleDC(nullptr);
    dcHole.CreateCompatibleDC(nullptr);
    dcWork.CreateCompatibleDC(nullptr);
    CBitmap bmpMask;
    CBitmap bmpHole;
    CBitmap bmpWork;
    bmpMask.CreateBitmap(W, H, 1, 1, nullptr);
    bmpHole.CreateCompatibleBitmap(&dcTarget, W, H);
    bmpWork.CreateCompatibleBitmap(&dcTarget, W, H);
    CBitmap* pOldMask = dcMask.SelectObject(&bmpMask);
    CBitmap* pOldHole = dcHole.SelectObject(&bmpHole);
    CBitmap* pOldWork = dcWork.SelectObject(&bmpWork);

    // Mask: 1 where the layer shows, 0 for its key pixels and outside it.
    dcLayer.SetBkColor(crKey);
    dcMask.SetStretchBltMode(COLORONCOLOR);
    dcMask.StretchBlt(P.x, P.y, w, h, &dcLayer, 0, 0, w, h, NOTSRCCOPY);

    // Hole: the target with black where the layer will show.
    dcHole.BitBlt(0, 0, W, H, &dcMask, 0, 0, NOTSRCCOPY);
    dcHole.BitBlt(0, 0, W, H, &dcTarget, 0, 0, SRCAND);

    // Work: white where the layer shows, black elsewhere.
    dcWork.BitBlt(0, 0, W, H, &dcMask, 0, 0, SRCCOPY);
    if (pOldMask != nullptr)
        dcMask.SelectObject(pOldMask);
    bmpMask.DeleteObject();

    // The work picture uses the target's palette, if it has one.
    CPalette* pOldPalette = nullptr;
    HGDIOBJ hPalette = ::GetCurrentObject(dcTarget.GetSafeHdc(), OBJ_PAL);
    if (hPalette != nullptr) {
        pOldPalette = dcWork.SelectPalette(CPalette::FromHandle(static_cast<HPALETTE>(hPalette)), FALSE);
        dcWork.RealizePalette();
    }

    // The layer's pixels where it shows, then the target's everywhere else.
    dcWork.SetStretchBltMode(COLORONCOLOR);
    dcWork.StretchBlt(P.x, P.y, w, h, &dcLayer, 0, 0, w, h, SRCAND);
    dcWork.BitBlt(0, 0, W, H, &dcHole, 0, 0, SRCPAINT);
    if (pOldHole != nullptr)
        dcHole.SelectObject(pOldHole);
    bmpHole.DeleteObject();

    dcTarget.BitBlt(0, 0, W, H, &dcWork, 0, 0, SRCCOPY);

    if (pOldPalette != nullptr)
        dcWork.SelectPalette(pOldPalette, FALSE);
    if (pOldWork != nullptr)
        dcWork.SelectObject(pOldWork);
    bmpWork.DeleteObject();
    dcMask.DeleteDC();
    dcHole.DeleteDC();
    dcWork.DeleteDC();
}

// Reads the layer's key colour from its key pixel, as every keyed draw does
// first (unless the key pixel's x is -1).
void ReadKeyPixel(CQuillaneLayer* pLayer)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* pOld = dc.SelectObject(&pLayer->m_bitmap);
    pLayer->m_crTransparent = dc.GetPixel(pLayer->m_ptTransparent);
    if (pOld != nullptr)
        dc.SelectObject(pOld);
}

} // namespace

namespace {

// Region building; with bFromMemory the runs of a colour bitmap are found in
// its pixel rows instead of pixel by pixel through the context.
bool BuildLayerRegion(CQuillaneLayer* pLayer, bool bFromMemory)
{
    BITMAP bm;
    if (pLayer == nullptr || pLayer->m_bitmap.GetSafeHandle() == nullptr ||
        pLayer->m_bitmap.GetObject(sizeof(BITMAP), &bm) == 0)
        return false;

    CDC dcMem;
    dcMem.CreateCompatibleDC(nullptr);
    CBitmap* pOldBitmap = dcMem.SelectObject(&pLayer->m_bitmap);
    const int w = bm.bmWidth;
    const int h = bm.bmHeight;

    pLayer->m_bHasRegion = true;
    if (pLayer->m_rgn.GetSafeHandle() != nullptr)
        pLayer->m_rgn.DeleteObject();
    pLayer->m_rgn.CreateRectRgn(0, 0, 0, 0);

    if (pLayer->m_ptTransparent.x >= 0)
        pLayer->m_crTransparent = dcMem.GetPixel(pLayer->m_ptTransparent);
    const COLORREF crKey = pLayer->m_crTransparent;

    // Each run of non-key pixels in a row becomes one rectangle, one pixel high.
    PixelAccess pixels;
    if (!bFromMemory || pOldBitmap == nullptr || !PixelsOf(pLayer->m_bitmap, &pixels) ||
        !JoinRunsFromPixels(pixels, pLayer->m_rgn, crKey))
        JoinRunsByPixel(dcMem, pLayer->m_rgn, w, h, crKey);

    if (pOldBitmap != nullptr)
        dcMem.SelectObject(pOldBitmap);
    dcMem.DeleteDC();
    return true;
}

// One draw of a layer into a target picture; with bFromMemory, colour
// bitmaps are drawn a row at a time in memory (DrawPixels), else through the
// raster calls.
bool DrawLayerInto(CWnd* pWnd, CBitmap* pTarget, CQuillaneLayer* pLayer, bool bFromMemory)
{
    // A target without a picture has nothing to draw into.
    if (pTarget == nullptr || pTarget->GetSafeHandle() == nullptr || pLayer == nullptr ||
        pLayer->m_bitmap.GetSafeHandle() == nullptr)
        return false;

    CRect rcClient(0, 0, 0, 0);
    if (pWnd->GetSafeHwnd() != nullptr)
        pWnd->GetClientRect(&rcClient);
    const int W = rcClient.Width();
    const int H = rcClient.Height();
    const CSize size = pLayer->m_bitmap.GetBitmapDimension();
    const int w = size.cx;
    const int h = size.cy;
    const CPoint P = pLayer->m_ptPosition;

    CDC dcLayer;
    CDC dcTarget;
    dcLayer.CreateCompatibleDC(nullptr);
    dcTarget.CreateCompatibleDC(nullptr);
    CBitmap* pOldLayerBitmap = dcLayer.SelectObject(&pLayer->m_bitmap);
    CBitmap* pOldTargetBitmap = dcTarget.SelectObject(pTarget);

    if (pLayer->m_bTransparent && pLayer->m_ptTransparent.x != -1) {
        // The key pixel gives the key colour on every draw.
        pLayer->m_crTransparent = dcLayer.GetPixel(pLayer->m_ptTransparent);
    }
    const COLORREF crKey = pLayer->m_crTransparent;

    PixelAccess target;
    PixelAccess layer;
    if (bFromMemory && pOldLayerBitmap != nullptr && pOldTargetBitmap != nullptr && PixelsOf(*pTarget, &target) &&
        PixelsOf(pLayer->m_bitmap, &layer)) {
        DrawPixels(target, RECT{0, 0, target.width, target.height}, layer, P, size, pLayer->m_bTransparent, crKey, W,
                   H);
    } else if (!pLayer->m_bTransparent) {
        // A client-sized block: what lies beyond the layer's bitmap keeps
        // the target's pixels.
        dcTarget.BitBlt(P.x, P.y, W, H, &dcLayer, 0, 0, SRCCOPY);
    } else if (crKey == CLR_INVALID) {
        // A key pixel outside the bitmap reads CLR_INVALID, a colour that no
        // pixel has: the whole layer rectangle is drawn, as its hit region
        // covers the whole rectangle too.
        dcTarget.BitBlt(P.x, P.y, w, h, &dcLayer, 0, 0, SRCCOPY);
    } else {
        DrawKeyedByRasterCalls(dcLayer, dcTarget, W, H, P, w, h, crKey);
    }

    if (pOldLayerBitmap != nullptr)
        dcLayer.SelectObject(pOldLayerBitmap);
    if (pOldTargetBitmap != nullptr)
        dcTarget.SelectObject(pOldTargetBitmap);
    dcLayer.DeleteDC();
    dcTarget.DeleteDC();
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction, window, message map
// ---------------------------------------------------------------------------

CQuillaneCtrl::CQuillaneCtrl()
    : m_bShowToolTips(false)
    , m_bToolTipCreated(false)
    , m_bMoving(false)
    , m_bParentIsDialog(true)
    , m_bAutoBackground(false)
    , m_crBackground(RGB(0, 0, 0))
{}

CQuillaneCtrl::~CQuillaneCtrl()
{
    m_layers.RemoveAll();
    m_strToolTipText.Empty();
}

BOOL CQuillaneCtrl::Create(DWORD dwExStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::CreateEx(dwExStyle, nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, pParentWnd, nID, nullptr);
}

BEGIN_MESSAGE_MAP(CQuillaneCtrl, CStatic)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

// ---------------------------------------------------------------------------
// Layer stack
// ---------------------------------------------------------------------------

bool CQuillaneCtrl::AddLayer(CQuillaneLayer& layer)
{
    const int nCount = m_layers.GetSize();
    if (FindLayer(layer.m_nID) != nullptr)
        return false;
    layer.m_nZOrder = nCount;
    m_layers.Add(layer);
    return true;
}

bool CQuillaneCtrl::RemoveLayer(int nID)
{
    for (int i = 0; i < m_layers.GetSize(); i++) {
        if (m_layers[i].m_nID == nID) {
            m_layers.RemoveAt(i);
            RenumberZOrder();
            return true;
        }
    }
    // The z-orders are renumbered even when the ID is not in the stack.
    RenumberZOrder();
    return false;
}

CQuillaneLayer* CQuillaneCtrl::FindLayer(int nID)
{
    for (int i = 0; i < m_layers.GetSize(); i++) {
        if (m_layers[i].m_nID == nID)
            return &m_layers[i];
    }
    return nullptr;
}

bool CQuillaneCtrl::RenumberZOrder()
{
    if (m_layers.GetSize() == 0)
        return false;
    for (int i = 0; i < m_layers.GetSize(); i++)
        m_layers[i].m_nZOrder = i;
    return true;
}

bool CQuillaneCtrl::SortLayers()
{
    if (m_layers.GetSize() == 0)
        return false;
    // Records move by copy, which re-creates their bitmaps and regions, so a
    // stack that is already in order is left alone.
    CQuillaneLayer* pFirst = m_layers.GetData();
    CQuillaneLayer* pLast = pFirst + m_layers.GetSize();
    if (!std::is_sorted(pFirst, pLast))
        std::sort(pFirst, pLast);
    return true;
}

bool CQuillaneCtrl::SwapLayers(int nID1, int nID2)
{
    CQuillaneLayer* pLayer1 = FindLayer(nID1);
    CQuillaneLayer* pLayer2 = FindLayer(nID2);
    if (pLayer1 == nullptr || pLayer2 == nullptr)
        return false;
    std::swap(pLayer1->m_nZOrder, pLayer2->m_nZOrder);
    return SortLayers();
}

bool CQuillaneCtrl::BringLayerToTop(int nID)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    if (pLayer == nullptr)
        return false;
    pLayer->m_nZOrder = m_layers.GetSize();
    SortLayers();
    return RenumberZOrder();
}

// ---------------------------------------------------------------------------
// Per-layer settings
// ---------------------------------------------------------------------------

bool CQuillaneCtrl::SetLayerVisible(int nID, bool bVisible)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    if (pLayer == nullptr)
        return false;
    pLayer->m_bVisible = bVisible;
    return true;
}

bool CQuillaneCtrl::SetLayerTransparentColor(int nID, bool bTransparent, COLORREF crTransparent)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    if (pLayer == nullptr)
        return false;
    pLayer->m_bTransparent = bTransparent;
    pLayer->m_crTransparent = crTransparent;
    return true;
}

bool CQuillaneCtrl::SetLayerTransparentPixel(int nID, bool bTransparent, const POINT& ptTransparent)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    if (pLayer == nullptr)
        return false;
    pLayer->m_bTransparent = bTransparent;
    pLayer->m_ptTransparent = ptTransparent;
    if (bTransparent)
        pLayer->m_crTransparent = GetBitmapPixel(ptTransparent, &pLayer->m_bitmap);
    return true;
}

bool CQuillaneCtrl::IsLayerTransparent(int nID)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    return pLayer != nullptr ? pLayer->m_bTransparent : false;
}

COLORREF CQuillaneCtrl::GetLayerTransparentColor(int nID)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    return pLayer != nullptr ? pLayer->m_crTransparent : RGB(0, 0, 0);
}

bool CQuillaneCtrl::SetLayerToolTipText(int nID, const CString& strText)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    if (pLayer == nullptr)
        return false;
    pLayer->m_strToolTip = strText;
    return true;
}

bool CQuillaneCtrl::GetLayerToolTipText(int nID, CString& strText)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    if (pLayer == nullptr)
        return false;
    strText = pLayer->m_strToolTip;
    return true;
}

bool CQuillaneCtrl::SetLayerMovable(int nID, bool bMovable)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    if (pLayer == nullptr)
        return false;
    pLayer->m_bMovable = bMovable;
    return true;
}

bool CQuillaneCtrl::IsLayerMovable(int nID)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    return pLayer != nullptr ? pLayer->m_bMovable : false;
}

bool CQuillaneCtrl::SetLayerDragOnTop(int nID, bool bDragOnTop)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    if (pLayer == nullptr)
        return false;
    pLayer->m_bDragOnTop = bDragOnTop;
    return true;
}

bool CQuillaneCtrl::IsLayerDragOnTop(int nID)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    return pLayer != nullptr ? pLayer->m_bDragOnTop : false;
}

bool CQuillaneCtrl::SetLayerPosition(int nID, const POINT& ptPosition)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    if (pLayer == nullptr)
        return false;
    const CSize delta = CPoint(ptPosition) - pLayer->m_ptPosition;
    pLayer->m_ptPosition = ptPosition;
    // The region moves with the layer, flag or no flag.
    if (pLayer->m_rgn.GetSafeHandle() != nullptr)
        pLayer->m_rgn.OffsetRgn(delta.cx, delta.cy);
    return true;
}

bool CQuillaneCtrl::GetLayerPosition(int nID, POINT& ptPosition)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    if (pLayer == nullptr)
        return false;
    ptPosition = pLayer->m_ptPosition;
    return true;
}

bool CQuillaneCtrl::GetLayerSize(int nID, SIZE& size)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    if (pLayer == nullptr)
        return false;
    // A layer without a bitmap reads 0 x 0.
    size = pLayer->m_bitmap.GetBitmapDimension();
    return true;
}

bool CQuillaneCtrl::SetLayerOutlineDrag(int nID, bool bOutlineDrag)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    if (pLayer == nullptr)
        return false;
    pLayer->m_bOutlineDrag = bOutlineDrag;
    return true;
}

bool CQuillaneCtrl::IsLayerOutlineDrag(int nID)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    return pLayer != nullptr ? pLayer->m_bOutlineDrag : false;
}

bool CQuillaneCtrl::SetLayerOutlineColor(int nID, COLORREF crOutline)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    if (pLayer == nullptr)
        return false;
    pLayer->m_crOutline = crOutline;
    return true;
}

COLORREF CQuillaneCtrl::GetLayerOutlineColor(int nID)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    return pLayer != nullptr ? pLayer->m_crOutline : RGB(255, 0, 0);
}

int CQuillaneCtrl::GetLayerZOrder(int nID)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    return pLayer != nullptr ? pLayer->m_nZOrder : -1;
}

bool CQuillaneCtrl::CenterLayer(int nID)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    if (pLayer == nullptr)
        return false;
    return CenterLayer(*pLayer);
}

bool CQuillaneCtrl::CenterLayer(CQuillaneLayer& layer)
{
    // Without a window there is no client area to centre in.
    if (GetSafeHwnd() == nullptr)
        return false;
    CRect rcClient;
    GetClientRect(&rcClient);

    // The bitmap's own size, so that a record fresh from its owner works.
    BITMAP bm;
    if (layer.m_bitmap.GetSafeHandle() == nullptr || layer.m_bitmap.GetObject(sizeof(BITMAP), &bm) == 0)
        return false;

    // Each term divided on its own: 400 wide and 55 wide give 200 - 27.
    layer.m_ptPosition.x = (rcClient.left + rcClient.right) / 2 - bm.bmWidth / 2;
    layer.m_ptPosition.y = (rcClient.top + rcClient.bottom) / 2 - bm.bmHeight / 2;
    return true;
}

bool CQuillaneCtrl::CreateLayerRegion(int nID)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    if (pLayer == nullptr)
        return false;
    return CreateLayerRegion(pLayer);
}

bool CQuillaneCtrl::CreateLayerRegion(CQuillaneLayer* pLayer)
{
    return BuildLayerRegion(pLayer, true);
}

bool CQuillaneCtrl::CreateLayerRegionReference(CQuillaneLayer* pLayer)
{
    return BuildLayerRegion(pLayer, false);
}

bool CQuillaneCtrl::GetLayerIntersection(int nID1, int nID2, RECT* pRect)
{
    CRect rcOverlap(0, 0, 0, 0);
    bool bResult = false;
    CQuillaneLayer* pLayer1 = FindLayer(nID1);
    CQuillaneLayer* pLayer2 = FindLayer(nID2);
    if (pLayer1 != nullptr && pLayer2 != nullptr)
        bResult = GetLayerIntersection(pLayer1, pLayer2, &rcOverlap);
    if (pRect != nullptr)
        ::CopyRect(pRect, &rcOverlap);
    return bResult;
}

bool CQuillaneCtrl::GetLayerIntersection(CQuillaneLayer* pLayer1, CQuillaneLayer* pLayer2, RECT* pRect)
{
    if (pLayer1 == nullptr || pLayer2 == nullptr || pLayer1->m_bitmap.GetSafeHandle() == nullptr ||
        pLayer2->m_bitmap.GetSafeHandle() == nullptr)
        return false;

    CRect rc1(pLayer1->m_ptPosition, pLayer1->m_bitmap.GetBitmapDimension());
    CRect rc2(pLayer2->m_ptPosition, pLayer2->m_bitmap.GetBitmapDimension());
    rc1.NormalizeRect();
    rc2.NormalizeRect();

    CRect rcOverlap;
    const bool bOverlap = rcOverlap.IntersectRect(&rc1, &rc2) != FALSE;
    if (pRect != nullptr)
        ::CopyRect(pRect, &rcOverlap);
    return bOverlap;
}

// ---------------------------------------------------------------------------
// Composite and drawing
// ---------------------------------------------------------------------------

bool CQuillaneCtrl::RebuildComposite()
{
    // Without a window there is no client area and no composite.
    if (GetSafeHwnd() == nullptr)
        return true;

    CDC* pDC = GetDC();
    CRect rcClient;
    GetClientRect(&rcClient);
    const int nWidth = rcClient.Width();
    const int nHeight = rcClient.Height();

    if (m_bmpComposite.GetSafeHandle() != nullptr)
        m_bmpComposite.DeleteObject();
    // Every pixel of the new composite is written below, on either path, so
    // it need not start black.
    m_bmpComposite.Attach(quillane::gdi::CreateCompatibleBitmapToOverwrite(pDC->GetSafeHdc(), nWidth, nHeight));
    m_bmpComposite.SetBitmapDimension(nWidth, nHeight);

    // When the pixels of the composite and of every visible layer lie in
    // memory, the picture is made a row at a time (ComposeRows), starting
    // with the topmost opaque layer that covers all of it: what lies under
    // that layer, the background included, cannot show and is not drawn.
    // Otherwise the background is filled and the layers drawn one by one.
    PixelAccess composite;
    bool bInMemory = PixelsOf(m_bmpComposite, &composite);
    for (int i = 0; bInMemory && i < m_layers.GetSize(); i++) {
        CQuillaneLayer& layer = m_layers[i];
        PixelAccess pixels;
        if (layer.m_bVisible && layer.m_bitmap.GetSafeHandle() != nullptr)
            bInMemory = PixelsOf(layer.m_bitmap, &pixels) && IsSelectable(layer.m_bitmap);
    }
    if (bInMemory) {
        try {
            std::vector<LayerSource> sources;
            const RECT rcAll{0, 0, composite.width, composite.height};
            size_t nFirst = 0;
            bool bCovered = false;
            for (int i = 0; i < m_layers.GetSize(); i++) {
                CQuillaneLayer& layer = m_layers[i];
                PixelAccess pixels;
                if (!layer.m_bVisible || !PixelsOf(layer.m_bitmap, &pixels))
                    continue;
                // Every draw reads the key pixel first, hidden ones too.
                if (layer.m_bTransparent && layer.m_ptTransparent.x != -1)
                    ReadKeyPixel(&layer);
                LayerSource source;
                if (!SourceOf(pixels, layer.m_ptPosition, layer.m_bitmap.GetBitmapDimension(), layer.m_bTransparent,
                              layer.m_crTransparent, nWidth, nHeight, composite.width, composite.height, rcAll,
                              &source))
                    continue;
                if (!source.keyed && ::EqualRect(&source.rc, &rcAll)) {
                    nFirst = sources.size();
                    bCovered = true;
                }
                sources.push_back(source);
            }
            sources.erase(sources.begin(), sources.begin() + static_cast<std::ptrdiff_t>(nFirst));
            ComposeRows(composite, sources, PixelOf(m_crBackground & kColourBits), !bCovered);
        } catch (const std::bad_alloc&) {
            bInMemory = false;
        }
    }

    if (!bInMemory) {
        CDC dcMem;
        dcMem.CreateCompatibleDC(pDC);
        CBitmap* pOldBitmap = dcMem.SelectObject(&m_bmpComposite);
        dcMem.FillSolidRect(0, 0, nWidth, nHeight, m_crBackground);
        if (pOldBitmap != nullptr)
            dcMem.SelectObject(pOldBitmap);
        dcMem.DeleteDC();

        for (int i = 0; i < m_layers.GetSize(); i++) {
            if (m_layers[i].m_bVisible)
                DrawLayer(&m_bmpComposite, &m_layers[i]);
        }
    }

    ReleaseDC(pDC);
    return true;
}

bool CQuillaneCtrl::DrawLayer(CBitmap* pTarget, CQuillaneLayer* pLayer)
{
    return DrawLayerInto(this, pTarget, pLayer, true);
}

bool CQuillaneCtrl::DrawLayerReference(CBitmap* pTarget, CQuillaneLayer* pLayer)
{
    return DrawLayerInto(this, pTarget, pLayer, false);
}

CQuillaneLayer* CQuillaneCtrl::CreateOutlineLayer(CDC* pDC, int x, int y, int cx, int cy, COLORREF crOutline)
{
    // A magenta-keyed layer whose only non-key pixels are its 1-pixel frame.
    CQuillaneLayer* pLayer = new CQuillaneLayer;
    pLayer->m_ptPosition.x = x;
    pLayer->m_ptPosition.y = y;
    pLayer->m_bTransparent = true;
    pLayer->m_crTransparent = RGB(255, 0, 255);

    CDC dcMem;
    dcMem.CreateCompatibleDC(pDC);
    pLayer->m_bitmap.CreateCompatibleBitmap(pDC, cx, cy);
    CBitmap* pOldBitmap = dcMem.SelectObject(&pLayer->m_bitmap);

    CBrush brush;
    CPen pen;
    brush.CreateSolidBrush(RGB(255, 0, 255));
    pen.CreatePen(PS_SOLID, 1, crOutline);
    CBrush* pOldBrush = dcMem.SelectObject(&brush);
    CPen* pOldPen = dcMem.SelectObject(&pen);

    dcMem.Rectangle(0, 0, cx, cy);
    pLayer->m_bitmap.SetBitmapDimension(cx, cy);

    if (pOldBrush != nullptr)
        dcMem.SelectObject(pOldBrush);
    if (pOldPen != nullptr)
        dcMem.SelectObject(pOldPen);
    if (pOldBitmap != nullptr)
        dcMem.SelectObject(pOldBitmap);
    brush.DeleteObject();
    pen.DeleteObject();
    dcMem.DeleteDC();
    return pLayer;
}

// ---------------------------------------------------------------------------
// Paint and refresh
// ---------------------------------------------------------------------------

bool CQuillaneCtrl::Refresh()
{
    SortLayers();
    if (RebuildComposite() && GetSafeHwnd() != nullptr)
        InvalidateRect(nullptr, TRUE);
    return true;
}

void CQuillaneCtrl::OnPaint()
{
    CPaintDC dc(this);

    // The composite goes straight onto the window's surface, and the
    // overlays of a drag are drawn over it there, each cut to the part of
    // the window being painted and of the composite: the pixels that
    // PaintOverCopy puts on the window, without its two whole copies of the
    // picture. The copy is still made where the surface or a layer drawn
    // cannot be reached in memory, or the paint is clipped to more than one
    // rectangle.
    PixelAccess surface;
    PixelAccess composite;
    RECT rcBox;
    const int nClip = ::GetClipBox(dc.GetSafeHdc(), &rcBox);
    const HBITMAP hSurface = static_cast<HBITMAP>(::GetCurrentObject(dc.GetSafeHdc(), OBJ_BITMAP));
    bool bFromMemory = (nClip == SIMPLEREGION || nClip == NULLREGION) && hSurface != nullptr &&
                       quillane::gdi::AccessBitmapPixels(hSurface, &surface) && PixelsOf(m_bmpComposite, &composite);
    for (int i = 0; bFromMemory && i < m_layers.GetSize(); i++) {
        // Layers that may be drawn: a layer dragged live, and every visible
        // layer (a piece of it may have to be drawn over the dragged one;
        // such a piece is cut from its bitmap by its recorded size).
        CQuillaneLayer& layer = m_layers[i];
        PixelAccess pixels;
        if ((!layer.m_bDragging && !layer.m_bVisible) || layer.m_bitmap.GetSafeHandle() == nullptr)
            continue;
        const CSize size = layer.m_bitmap.GetBitmapDimension();
        bFromMemory = PixelsOf(layer.m_bitmap, &pixels) && IsSelectable(layer.m_bitmap) &&
                      (!layer.m_bVisible || (size.cx == pixels.width && size.cy == pixels.height));
    }
    if (!bFromMemory) {
        PaintOverCopy(&dc, false);
        return;
    }

    CRect rcClient;
    GetClientRect(&rcClient);
    const int W = rcClient.Width();
    const int H = rcClient.Height();
    // What the copy would give the window: its pixels inside the client area
    // and the part being painted.
    const RECT rcClip = CutTo(0, 0, std::min(W, composite.width), std::min(H, composite.height), rcBox);
    for (LONG y = rcClip.top; y < rcClip.bottom; y++)
        CopyColourRow(PixelAt(surface, rcClip.left, y), PixelAt(composite, rcClip.left, y), rcClip.right - rcClip.left);

    CQuillaneLayer* pDragged = nullptr;
    bool bRestore = false;
    for (int i = 0; i < m_layers.GetSize(); i++) {
        CQuillaneLayer* pLayer = &m_layers[i];
        PixelAccess pixels;

        // A higher layer that the dragged layer must stay under: the part
        // of it that overlaps the dragged layer, keyed by its own key colour
        // (its key pixel is not read again).
        if (bRestore && pLayer->m_bVisible && pDragged != nullptr) {
            CRect rcOverlap(0, 0, 0, 0);
            if (GetLayerIntersection(pDragged, pLayer, &rcOverlap) && PixelsOf(pLayer->m_bitmap, &pixels)) {
                PixelAccess piece = pixels;
                piece.bits =
                    PixelAt(pixels, rcOverlap.left - pLayer->m_ptPosition.x, rcOverlap.top - pLayer->m_ptPosition.y);
                piece.width = rcOverlap.Width();
                piece.height = rcOverlap.Height();
                DrawPixels(surface, rcClip, piece, rcOverlap.TopLeft(), rcOverlap.Size(), pLayer->m_bTransparent,
                           pLayer->m_crTransparent, W, H);
            }
        }

        // The layer being dragged live, where the mouse has taken it.
        if (pLayer->m_bDragging) {
            if (PixelsOf(pLayer->m_bitmap, &pixels)) {
                const POINT pt = pLayer->m_ptTransparent;
                if (pLayer->m_bTransparent && pt.x != -1) {
                    // The key pixel gives the key colour on every draw.
                    pLayer->m_crTransparent = pt.x >= 0 && pt.y >= 0 && pt.x < pixels.width && pt.y < pixels.height
                                                  ? PixelOf(*PixelAt(pixels, pt.x, pt.y) & kColourBits)
                                                  : CLR_INVALID;
                }
                DrawPixels(surface, rcClip, pixels, pLayer->m_ptPosition, pLayer->m_bitmap.GetBitmapDimension(),
                           pLayer->m_bTransparent, pLayer->m_crTransparent, W, H);
            }
            pDragged = pLayer;
            if (!pLayer->m_bDragOnTop)
                bRestore = true;
        }

        // The frame of an outline drag.
        if (pLayer->m_bOutlineDragging) {
            const CSize size = pLayer->m_bitmap.GetBitmapDimension();
            CQuillaneLayer* pOutline = CreateOutlineLayer(&dc, pLayer->m_ptPosition.x, pLayer->m_ptPosition.y, size.cx,
                                                          size.cy, pLayer->m_crOutline);
            if (pOutline != nullptr) {
                if (PixelsOf(pOutline->m_bitmap, &pixels))
                    DrawPixels(surface, rcClip, pixels, pOutline->m_ptPosition, pOutline->m_bitmap.GetBitmapDimension(),
                               pOutline->m_bTransparent, pOutline->m_crTransparent, W, H);
                delete pOutline;
            }
        }
    }
}

void CQuillaneCtrl::OnPaintReference()
{
    CPaintDC dc(this);
    PaintOverCopy(&dc, true);
}

void CQuillaneCtrl::PaintOverCopy(CDC* pDC, bool bReference)
{
    auto draw = [&](CBitmap* pTarget, CQuillaneLayer* pLayer) {
        return bReference ? DrawLayerReference(pTarget, pLayer) : DrawLayer(pTarget, pLayer);
    };

    // Painting never draws into the composite: it draws over a copy.
    CBitmap bmpWork;
    if (bReference)
        CopyBitmapReference(m_bmpComposite, bmpWork);
    else
        CopyBitmap(m_bmpComposite, bmpWork);
    // Before the first Refresh there is no composite, and nothing to show.
    if (bmpWork.GetSafeHandle() == nullptr)
        return;

    CRect rcClient;
    GetClientRect(&rcClient);
    CDC dcMem;
    dcMem.CreateCompatibleDC(pDC);

    CQuillaneLayer* pDragged = nullptr;
    bool bRestore = false;
    for (int i = 0; i < m_layers.GetSize(); i++) {
        CQuillaneLayer* pLayer = &m_layers[i];

        // A higher layer that the dragged layer must stay under: redraw the
        // part of it that overlaps the dragged layer.
        if (bRestore && pLayer->m_bVisible && pDragged != nullptr) {
            CRect rcOverlap(0, 0, 0, 0);
            if (GetLayerIntersection(pDragged, pLayer, &rcOverlap)) {
                CQuillaneLayer* pPiece = new CQuillaneLayer(*pLayer);
                pPiece->m_ptTransparent.x = -1;
                pPiece->m_ptTransparent.y = -1;
                pPiece->m_ptPosition = rcOverlap.TopLeft();
                CRect rcSource(rcOverlap);
                rcSource.OffsetRect(-pLayer->m_ptPosition.x, -pLayer->m_ptPosition.y);
                CopyBitmapRect(pLayer->m_bitmap, pPiece->m_bitmap, rcSource, pDC);
                draw(&bmpWork, pPiece);
                delete pPiece;
            }
        }

        // The layer being dragged live, where the mouse has taken it.
        if (pLayer->m_bDragging) {
            draw(&bmpWork, pLayer);
            pDragged = pLayer;
            if (!pLayer->m_bDragOnTop)
                bRestore = true;
        }

        // The frame of an outline drag.
        if (pLayer->m_bOutlineDragging) {
            const CSize size = pLayer->m_bitmap.GetBitmapDimension();
            CQuillaneLayer* pOutline = CreateOutlineLayer(pDC, pLayer->m_ptPosition.x, pLayer->m_ptPosition.y, size.cx,
                                                          size.cy, pLayer->m_crOutline);
            if (pOutline != nullptr) {
                draw(&bmpWork, pOutline);
                delete pOutline;
            }
        }
    }

    CBitmap* pOldBitmap = dcMem.SelectObject(&bmpWork);
    pDC->BitBlt(rcClient.left, rcClient.top, rcClient.Width(), rcClient.Height(), &dcMem, 0, 0, SRCCOPY);
    if (pOldBitmap != nullptr)
        dcMem.SelectObject(pOldBitmap);
    bmpWork.DeleteObject();
    dcMem.DeleteDC();
}

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------

CQuillaneLayer* CQuillaneCtrl::HitTestLayers(const POINT& point)
{
    for (int i = m_layers.GetUpperBound(); i >= 0; i--) {
        CQuillaneLayer* pLayer = &m_layers[i];
        if (pLayer->m_bVisible && pLayer->m_bHasRegion && pLayer->m_rgn.PtInRegion(point))
            return pLayer;
    }
    return nullptr;
}

void CQuillaneCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_layers.GetSize() > 0) {
        // Only the topmost layer hit is considered, draggable or not.
        CQuillaneLayer* pLayer = HitTestLayers(point);
        if (pLayer != nullptr) {
            if (pLayer->m_bMovable || pLayer->m_bOutlineDrag)
                pLayer->m_ptDragLast = point;
            if (pLayer->m_bMovable) {
                // Lifted out of the composite; painting draws it where it goes.
                pLayer->m_bDragging = true;
                pLayer->m_bVisible = false;
            }
            if (pLayer->m_bOutlineDrag)
                pLayer->m_bOutlineDragging = true;
        }
        Refresh();
    }
    CStatic::OnLButtonDown(nFlags, point);
}

void CQuillaneCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_layers.GetSize() > 0) {
        if (nFlags & MK_LBUTTON) {
            bool bMoved = false;
            for (int i = m_layers.GetUpperBound(); i >= 0; i--) {
                CQuillaneLayer* pLayer = &m_layers[i];
                if (!pLayer->m_bDragging && !pLayer->m_bOutlineDragging)
                    continue;
                m_bMoving = true;
                const CSize delta = point - pLayer->m_ptDragLast;
                pLayer->m_ptPosition = CPoint(pLayer->m_ptPosition) + delta;
                pLayer->m_ptDragLast = point;
                pLayer->m_rgn.OffsetRgn(delta.cx, delta.cy);
                bMoved = true;
            }
            // The composite stays as it is; the paint draws the moved layers over a copy.
            if (bMoved)
                InvalidateRect(nullptr, TRUE);
        }

        if (m_bShowToolTips && !m_bMoving) {
            CQuillaneLayer* pLayer = HitTestLayers(point);
            if (pLayer != nullptr && !pLayer->m_strToolTip.IsEmpty()) {
                m_strToolTipText = pLayer->m_strToolTip;
                if (m_toolTip.GetSafeHwnd() != nullptr) {
                    m_toolTip.UpdateTipText(m_strToolTipText, this, 0);
                    m_toolTip.SendMessage(TTM_UPDATE, 0, 0);
                }
                CStatic::OnMouseMove(nFlags, point);
                return;
            }
            m_strToolTipText.Empty();
            if (m_toolTip.GetSafeHwnd() != nullptr)
                m_toolTip.SendMessage(TTM_POP, 0, 0);
        }
    }
    CStatic::OnMouseMove(nFlags, point);
}

void CQuillaneCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_layers.GetSize() > 0) {
        for (int i = m_layers.GetUpperBound(); i >= 0; i--) {
            CQuillaneLayer* pLayer = &m_layers[i];
            if (pLayer->m_bDragging) {
                pLayer->m_bVisible = true;
                pLayer->m_bDragging = false;
                m_bMoving = false;
            }
            if (pLayer->m_bOutlineDragging) {
                pLayer->m_bOutlineDragging = false;
                m_bMoving = false;
            }
        }
        // Every layer, the dropped ones included, goes into the composite at
        // its present place.
        Refresh();
    }
    CStatic::OnLButtonUp(nFlags, point);
}

// ---------------------------------------------------------------------------
// Tooltips
// ---------------------------------------------------------------------------

void CQuillaneCtrl::SetShowToolTips(bool bShow)
{
    m_bShowToolTips = bShow;
    if (bShow)
        CreateToolTip();
}

bool CQuillaneCtrl::GetShowToolTips() const
{
    return m_bShowToolTips;
}

void CQuillaneCtrl::CreateToolTip()
{
    if (m_bToolTipCreated)
        return;
    // The tooltip belongs to the control's window and names it as its tool:
    // without a window it is made later, by the first call that has one.
    if (GetSafeHwnd() == nullptr)
        return;

    m_toolTip.Create(this, 0);
    if (m_toolTip.GetSafeHwnd() != nullptr) {
        m_toolTip.SendMessage(TTM_ACTIVATE, TRUE, 0);
        m_toolTip.AddTool(this, LPSTR_TEXTCALLBACK, nullptr, 0);
        m_toolTip.SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, 0);
    }
    m_bToolTipCreated = true;
}

BOOL CQuillaneCtrl::PreTranslateMessage(MSG* pMsg)
{
    // Mouse messages from WM_MOUSEMOVE to WM_MBUTTONDBLCLK go to the tooltip
    // while a text is offered; the message itself is dispatched as usual.
    if (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MBUTTONDBLCLK && ::IsWindow(pMsg->hwnd) &&
        m_bShowToolTips && !m_strToolTipText.IsEmpty() && m_toolTip.GetSafeHwnd() != nullptr)
        m_toolTip.SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(pMsg));
    return CStatic::PreTranslateMessage(pMsg);
}

// ---------------------------------------------------------------------------
// Background colour
// ---------------------------------------------------------------------------

void CQuillaneCtrl::SetAutoBackgroundColor(bool bOn, bool bRefresh)
{
    m_bAutoBackground = bOn;
    if (bOn) {
        // Under a dialog frame the button face, under other windows the
        // window colour; without a parent the last choice stands.
        CWnd* pParent = GetSafeHwnd() != nullptr ? GetParent() : nullptr;
        if (pParent != nullptr)
            m_bParentIsDialog = (pParent->GetExStyle() & WS_EX_DLGMODALFRAME) != 0;
        m_crBackground = ::GetSysColor(m_bParentIsDialog ? COLOR_BTNFACE : COLOR_WINDOW);
    } else {
        m_crBackground = RGB(0, 0, 0);
    }
    if (bRefresh)
        Refresh();
}

bool CQuillaneCtrl::GetAutoBackgroundColor() const
{
    return m_bAutoBackground;
}

void CQuillaneCtrl::SetBackgroundColor(COLORREF crBackground, bool bRefresh)
{
    m_bAutoBackground = false;
    m_crBackground = crBackground;
    if (bRefresh)
        Refresh();
}

COLORREF CQuillaneCtrl::GetBackgroundColor() const
{
    return m_crBackground;
}

void CQuillaneCtrl::OnSysColorChange()
{
    CStatic::OnSysColorChange();
    if (GetAutoBackgroundColor()) {
        m_crBackground = ::GetSysColor(m_bParentIsDialog ? COLOR_BTNFACE : COLOR_WINDOW);
        Refresh();
    }
}
