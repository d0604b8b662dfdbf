// How the control makes its pixels (LayerRaster.h): the way of the pixel
// rows, built on the raster platform's row operations, and what both ways
// share. The raster-call way is in RasterCalls.cpp.
#include "LayerRaster.h"

#include "BitmapUtils.h"
#include "LayerCache.h"
#include "RasterCalls.h"
#include "pixelrows.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <span>
#include <vector>

namespace quillane::control {

namespace {

namespace gdi = quillane::gdi;
using gdi::PixelAccess;

// The key of an outline layer, and the colour of all but its frame.
constexpr COLORREF kOutlineKey = RGB(255, 0, 255);

// ---------------------------------------------------------------------------
// Pixels in memory
// ---------------------------------------------------------------------------

// The pixels of a colour bitmap, to be read; false for no bitmap or a
// monochrome one.
bool PixelsOf(const CBitmap& bitmap, PixelAccess* pPixels)
{
    return bitmap.GetSafeHandle() != nullptr &&
           gdi::AccessBitmapPixelsToRead(static_cast<HBITMAP>(bitmap.GetSafeHandle()), pPixels);
}

// The same, to be written at once: the bitmap's write stamp moves on.
bool PixelsToWrite(const CBitmap& bitmap, PixelAccess* pPixels)
{
    return bitmap.GetSafeHandle() != nullptr &&
           gdi::AccessBitmapPixelsToWrite(static_cast<HBITMAP>(bitmap.GetSafeHandle()), pPixels);
}

// True when the bitmap can be selected into a new context, as every draw
// by raster calls does: a bitmap that another context holds cannot. Asked
// of colour bitmaps that PixelsOf reached.
bool IsSelectable(const CBitmap& bitmap)
{
    return !gdi::IsBitmapHeld(static_cast<HBITMAP>(bitmap.GetSafeHandle()));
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

// The part of one draw of a layer that reaches a target: the target pixels
// it may change and the layer pixels they take.
struct LayerSource
{
    RECT rc;           // target pixels the draw may change, all inside the target
    PixelAccess from;  // the layer pixels they take, of the same size
    bool keyed;        // key pixels are left out, the others lose their fourth byte
    std::uint32_t key; // the key as a pixel
    // A keyed layer's runs (of its whole bitmap, with this key) when it has
    // them, and where `from` begins in the bitmap.
    const KeyRuns* runs = nullptr;
    POINT inLayer{0, 0};

    // Target row y's row in the bitmap; bitmap x in the target and back.
    int BitmapRow(int y) const { return inLayer.y + (y - rc.top); }
    int TargetX(int x) const { return x + (rc.left - inLayer.x); }
    int BitmapX(int x) const { return x - (rc.left - inLayer.x); }
};

// Where a draw of a layer whose pixels are `layer`, at pt with the recorded
// size `size`, reaches the target picture, changing only target pixels in
// rcClip; `client` is the client size. The raster calls of
// DrawLayer give:
// - opaque: a client-sized block from the layer's top-left corner, cut at
//   the layer's own edges, is copied;
// - keyed, with the key CLR_INVALID: the recorded rectangle is copied;
// - keyed: inside the client area, every pixel of the recorded rectangle
//   that is not the key (compared without the key's fourth byte, as the mask
//   is made) is copied without its fourth byte; the others stay.
// A recorded rectangle reaching beyond the bitmap draws only its inside.
// False when the draw changes nothing.
bool SourceOf(const PixelAccess& layer, POINT pt, SIZE size, bool bTransparent, COLORREF crKey, SIZE client,
              const PixelAccess& target, const RECT& rcClip, LayerSource* pSource)
{
    RECT rcLimit = CutTo(0, 0, target.width, target.height, rcClip);
    const bool bKeyed = bTransparent && crKey != CLR_INVALID;
    long long cx = std::min(client.cx, static_cast<LONG>(layer.width));
    long long cy = std::min(client.cy, static_cast<LONG>(layer.height));
    if (bTransparent) {
        if (size.cx <= 0 || size.cy <= 0)
            return false;
        cx = std::min<long long>(size.cx, layer.width);
        cy = std::min<long long>(size.cy, layer.height);
        if (bKeyed)
            rcLimit = CutTo(0, 0, client.cx, client.cy, rcLimit);
    }
    const RECT rc = CutTo(pt.x, pt.y, pt.x + cx, pt.y + cy, rcLimit);
    if (rc.left >= rc.right || rc.top >= rc.bottom)
        return false;
    // rc is cut to the target and to the layer: both parts lie inside.
    const RECT rcLayer{static_cast<LONG>(rc.left - static_cast<long long>(pt.x)),
                       static_cast<LONG>(rc.top - static_cast<long long>(pt.y)),
                       static_cast<LONG>(rc.right - static_cast<long long>(pt.x)),
                       static_cast<LONG>(rc.bottom - static_cast<long long>(pt.y))};
    PixelAccess to;
    if (!gdi::AccessPixelRect(target, rc, &to) || !gdi::AccessPixelRect(layer, rcLayer, &pSource->from))
        return false;
    pSource->rc = rc;
    pSource->keyed = bKeyed;
    pSource->key = gdi::ColourToPixel(crKey);
    pSource->runs = nullptr;
    pSource->inLayer = POINT{rcLayer.left, rcLayer.top};
    return true;
}

// The n pixels d take those of s that are not the key, as CopyKeyedRow
// gives them, from the runs of the bitmap row that s lies in (`edges`); s is
// pixel `from` of that row.
void CopyRuns(std::uint32_t* d, const std::uint32_t* s, int n, std::span<const int> edges, int from)
{
    // The first run that ends after `from`: an edge past it at an odd
    // place is the end of a run that began before.
    auto edge = std::upper_bound(edges.begin(), edges.end(), from);
    if ((edge - edges.begin()) % 2 == 1)
        --edge;
    for (; edge != edges.end() && *edge < from + n; edge += 2) {
        const int left = std::max(*edge, from);
        const int right = std::min(*(edge + 1), from + n);
        gdi::CopyColourRow(d + (left - from), s + (left - from), right - left);
    }
}

// The pixels [left, right) of row y of the target, given as `row`, take
// the source's part of them, if any.
inline void DrawSourceSpan(std::uint32_t* row, int y, const LayerSource& source, int left, int right)
{
    left = std::max<int>(left, source.rc.left);
    right = std::min<int>(right, source.rc.right);
    const std::uint32_t* s = gdi::PixelRow(source.from, y - source.rc.top);
    if (row == nullptr || s == nullptr || left >= right)
        return;
    s += left - source.rc.left;
    if (source.keyed && source.runs != nullptr)
        CopyRuns(row + left, s, right - left, source.runs->Row(source.BitmapRow(y)), source.BitmapX(left));
    else if (source.keyed)
        gdi::CopyKeyedRow(row + left, s, right - left, source.key);
    else
        gdi::CopyRow(row + left, s, right - left);
}

// A keyed layer drawn across fewer pixels than this is drawn by comparing
// its pixels: its rows are read whole either way, a few cache lines each.
constexpr LONG kRunsPayFromWidth = 256;

// Gives a keyed source drawn across enough pixels the runs of its layer's
// bitmap, whose pixels (all of them) are `pixels`, when the cache has or
// makes them.
void TakeRuns(LayerCache* pCache, const CBitmap& bitmap, const PixelAccess& pixels, LayerSource* pSource)
{
    if (pCache != nullptr && pSource->keyed && pSource->rc.right - pSource->rc.left >= kRunsPayFromWidth)
        pSource->runs = pCache->RunsOf(bitmap, pixels, pSource->key);
}

// One draw of a layer onto a colour picture in memory (see SourceOf). With
// a cache and the bitmap whose pixels (all of them) `layer` holds, a keyed
// layer may be drawn by its runs.
void DrawPixels(const PixelAccess& target, const RECT& rcClip, const PixelAccess& layer, POINT pt, SIZE size,
                bool bTransparent, COLORREF crKey, SIZE client, LayerCache* pCache = nullptr,
                const CBitmap* pBitmap = nullptr)
{
    LayerSource source;
    if (!SourceOf(layer, pt, size, bTransparent, crKey, client, target, rcClip, &source))
        return;
    if (pBitmap != nullptr)
        TakeRuns(pCache, *pBitmap, layer, &source);
    for (LONG y = source.rc.top; y < source.rc.bottom; y++)
        DrawSourceSpan(gdi::PixelRow(target, y), y, source, source.rc.left, source.rc.right);
}

// A layer drawn whole onto a colour picture in memory, at its place, with
// its recorded size; `pixels` are all its bitmap's.
void DrawLayerPixels(const PixelAccess& target, const RECT& rcClip, const PixelAccess& pixels,
                     const CQuillaneLayer& layer, SIZE client, LayerCache* pCache = nullptr)
{
    DrawPixels(target, rcClip, pixels, layer.m_ptPosition, layer.m_bitmap.GetBitmapDimension(), layer.m_bTransparent,
               layer.m_crTransparent, client, pCache, &layer.m_bitmap);
}

// The sources that cross each row in turn, bottom first: Advance(y) brings
// in those that begin at row y and drops those that ended, so that a row
// costs what crosses it, however many layers lie elsewhere. Starting(y)
// gives, once each, the sources that begin at row y or above and have not
// been given before; it is called with rows ahead of Advance.
class SourcesOfRow
{
public:
    explicit SourcesOfRow(const std::vector<LayerSource>& sources)
        : m_sources(sources)
        , m_byFirstRow(sources.size())
    {
        for (std::size_t i = 0; i < m_byFirstRow.size(); i++)
            m_byFirstRow[i] = static_cast<int>(i);
        std::stable_sort(m_byFirstRow.begin(), m_byFirstRow.end(),
                         [&](int a, int b) { return Source(a).rc.top < Source(b).rc.top; });
    }
    const std::vector<int>& Advance(int y)
    {
        for (; m_nStarted < m_byFirstRow.size() && Source(m_byFirstRow[m_nStarted]).rc.top <= y; m_nStarted++) {
            const int i = m_byFirstRow[m_nStarted];
            m_crossing.insert(std::upper_bound(m_crossing.begin(), m_crossing.end(), i), i);
        }
        std::erase_if(m_crossing, [&](int i) { return Source(i).rc.bottom <= y; });
        return m_crossing;
    }
    template <class Visit>
    void Starting(int y, Visit visit)
    {
        for (; m_nSeen < m_byFirstRow.size() && Source(m_byFirstRow[m_nSeen]).rc.top <= y; m_nSeen++)
            visit(Source(m_byFirstRow[m_nSeen]));
    }

private:
    const LayerSource& Source(int i) const { return m_sources[static_cast<std::size_t>(i)]; }
    const std::vector<LayerSource>& m_sources;
    std::vector<int> m_byFirstRow;
    std::vector<int> m_crossing; // ascending: bottom first
    std::size_t m_nStarted = 0;
    std::size_t m_nSeen = 0;
};

// Pictures of more bytes than this are larger than the caches keep from one
// row to the next, so that composing them waits on memory. Their narrow
// layers' rows are asked for ahead (PrefetchRow), from a layer's first row
// on. Every picture is composed in place, whole rows of whole layers in
// turn: each layer is then read as one stream from its first row to its
// last, which the processor fetches ahead by itself. Reading only the parts
// that show, or making a row apart and streaming it out past the caches,
// was measured slower on some machines than the pixels it saved.
constexpr std::size_t kLargePictureBytes = std::size_t{4} << 20;

// Rows ahead that a narrow layer's next pixels are asked for, so that they
// arrive from memory while this row is made; a layer as wide as many cache
// lines is read far enough in a row for the processor to see it coming.
constexpr int kPrefetchRows = 4;
constexpr int kPrefetchPixelsAtMost = 1024;

// Asks for row `row` of a narrow source, counted in the source's own rows.
inline void PrefetchSourceRow(const LayerSource& source, int row)
{
    const std::uint32_t* pixels = gdi::PixelRow(source.from, row);
    if (source.from.width <= kPrefetchPixelsAtMost && pixels != nullptr)
        gdi::PrefetchRow(pixels, source.from.width);
}

using Crossing = std::vector<int>; // the sources that cross a row, bottom first

// The pixels [left, right) of a row that can still show of what lies under
// the sources looked at so far, top first. Each source takes away what it
// covers at the ends: an opaque source its span, a keyed one its first and
// last runs. Pixels covered inside are left in: the window stays one span.
struct RowWindow
{
    int left;
    int right;
    bool Empty() const { return left >= right; }
    void TakeAway(int a, int b)
    {
        if (a >= b)
            return;
        if (a <= left && b > left)
            left = std::min(b, right);
        if (a < right && b >= right)
            right = std::max(a, left);
    }
    // What source covers of row y.
    void TakeAway(const LayerSource& source, int y)
    {
        if (!source.keyed) {
            TakeAway(source.rc.left, source.rc.right);
            return;
        }
        if (source.runs == nullptr)
            return;
        const std::span<const int> edges = source.runs->Row(source.BitmapRow(y));
        if (edges.empty())
            return;
        // Cut to the source's part of the row.
        auto take = [&](int a, int b) {
            TakeAway(std::max<int>(source.TargetX(a), source.rc.left),
                     std::min<int>(source.TargetX(b), source.rc.right));
        };
        take(edges[0], edges[1]);
        take(edges[edges.size() - 2], edges[edges.size() - 1]);
    }
};

// Makes row y from the background and the sources that cross it, as
// drawing them bottom first would, each drawn only inside the window that
// the sources above it leave: what lies outside cannot show. `windows` is
// room for one window a crossing source.
void ComposeRow(std::uint32_t* row, int width, int y, const std::vector<LayerSource>& sources, const Crossing& crossing,
                std::uint32_t background, bool bPrefetch, std::vector<RowWindow>& windows)
{
    auto sourceAt = [&](int i) -> const LayerSource& { return sources[static_cast<std::size_t>(i)]; };
    windows.resize(crossing.size());
    RowWindow open{0, width};
    for (std::size_t k = crossing.size(); k-- > 0;) {
        windows[k] = open;
        if (!open.Empty())
            open.TakeAway(sourceAt(crossing[k]), y);
    }
    if (!open.Empty())
        gdi::FillRow(row + open.left, open.right - open.left, background);
    for (std::size_t k = 0; k < crossing.size(); k++) {
        if (windows[k].Empty())
            continue;
        const LayerSource& source = sourceAt(crossing[k]);
        if (bPrefetch)
            PrefetchSourceRow(source, y + kPrefetchRows - source.rc.top);
        DrawSourceSpan(row, y, source, windows[k].left, windows[k].right);
    }
}

// Draws layers, bottom first, into a colour picture (each as DrawPixels
// does), over the background. The picture is made a row at a time
// (ComposeRow): the row takes what shows of the background and of every
// layer that crosses it while it stays in the cache, and goes to memory
// once.
void ComposeRows(const PixelAccess& target, const std::vector<LayerSource>& sources, std::uint32_t background)
{
    const bool bPrefetch =
        static_cast<std::size_t>(target.stride) * static_cast<std::size_t>(target.height) * sizeof(std::uint32_t) >
        kLargePictureBytes;
    SourcesOfRow rows(sources);
    std::vector<RowWindow> windows;
    for (int y = 0; y < target.height; y++) {
        // A layer's first rows are asked for before it crosses a row, its
        // later ones as the rows above them are made.
        if (bPrefetch)
            rows.Starting(y + kPrefetchRows, [](const LayerSource& source) {
                for (int row = 0; row < kPrefetchRows; row++)
                    PrefetchSourceRow(source, row);
            });
        ComposeRow(gdi::PixelRow(target, y), target.width, y, sources, rows.Advance(y), background, bPrefetch, windows);
    }
}

// The region of the pixels that are not the key, built band by band from
// their rows (CreateNonKeyRegion). A pixel is read as its colour without the
// fourth byte, as GetPixel reads it; a key with bits above the colour equals
// no pixel. False, with the region untouched, when memory runs out.
bool JoinRunsFromPixels(const PixelAccess& pixels, CRgn& rgn, COLORREF crKey)
{
    try {
        const std::uint32_t key = gdi::ColourToPixel(crKey) | (crKey & ~gdi::kColourMask);
        HRGN hrgn = gdi::CreateNonKeyRegion(pixels, key, gdi::kColourMask);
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

// A layer's rectangle: from its position to its position plus its recorded
// size, normalised, in 64 bits and then cut to the int range.
struct LayerRect
{
    long long left;
    long long top;
    long long right;
    long long bottom;
};

inline LayerRect RectOfLayer(const CQuillaneLayer& layer, SIZE size)
{
    const long long x1 = layer.m_ptPosition.x;
    const long long y1 = layer.m_ptPosition.y;
    const long long x2 = x1 + size.cx;
    const long long y2 = y1 + size.cy;
    auto cut = [](long long v) { return std::clamp<long long>(v, INT_MIN, INT_MAX); };
    return LayerRect{cut(std::min(x1, x2)), cut(std::min(y1, y2)), cut(std::max(x1, x2)), cut(std::max(y1, y2))};
}

LayerRect RectOfLayer(const CQuillaneLayer& layer)
{
    return RectOfLayer(layer, layer.m_bitmap.GetBitmapDimension());
}

// True when the two rectangles overlap with a non-zero area; the overlap, or
// (0, 0, 0, 0), goes to *pRect (inside the int range, as both rectangles are).
inline bool OverlapOf(const LayerRect& rc1, const LayerRect& rc2, RECT* pRect)
{
    const LayerRect overlap{std::max(rc1.left, rc2.left), std::max(rc1.top, rc2.top), std::min(rc1.right, rc2.right),
                            std::min(rc1.bottom, rc2.bottom)};
    const bool bOverlap = overlap.left < overlap.right && overlap.top < overlap.bottom;
    *pRect = bOverlap ? RECT{static_cast<LONG>(overlap.left), static_cast<LONG>(overlap.top),
                             static_cast<LONG>(overlap.right), static_cast<LONG>(overlap.bottom)}
                      : RECT{0, 0, 0, 0};
    return bOverlap;
}

// False only when the layer of the given recorded size at its place cannot
// overlap rc: its rectangle, not yet cut to the int range, misses rc, and
// cutting only makes it smaller. Cheaper than RectOfLayer and OverlapOf.
inline bool MayOverlap(const LayerRect& rc, const CQuillaneLayer& layer, SIZE size)
{
    const long long x1 = layer.m_ptPosition.x;
    const long long x2 = x1 + size.cx;
    const long long y1 = layer.m_ptPosition.y;
    const long long y2 = y1 + size.cy;
    return std::max(x1, x2) > rc.left && std::min(x1, x2) < rc.right && std::max(y1, y2) > rc.top &&
           std::min(y1, y2) < rc.bottom;
}

// The rectangles being painted on dc: those of the update region, each cut
// to the box dc is clipped to; without a region, that box when dc is
// clipped to one rectangle. None when nothing is painted. False when the
// parts cannot be told.
bool PartsToPaint(CDC& dc, const CRgn* pUpdate, std::vector<RECT>* pParts)
{
    RECT rcBox;
    const int nClip = ::GetClipBox(dc.GetSafeHdc(), &rcBox);
    if (nClip == NULLREGION)
        return true;
    if (pUpdate == nullptr || pUpdate->GetSafeHandle() == nullptr) {
        pParts->push_back(rcBox);
        return nClip == SIMPLEREGION;
    }
    try {
        const int nSize = pUpdate->GetRegionData(nullptr, 0);
        if (nSize < static_cast<int>(sizeof(RGNDATAHEADER)))
            return false;
        std::vector<BYTE> data(static_cast<size_t>(nSize));
        if (pUpdate->GetRegionData(reinterpret_cast<LPRGNDATA>(data.data()), nSize) == 0)
            return false;
        RGNDATAHEADER header;
        std::memcpy(&header, data.data(), sizeof header);
        if (header.dwSize < sizeof header || header.dwSize + header.nCount * sizeof(RECT) > data.size())
            return false;
        for (DWORD i = 0; i < header.nCount; i++) {
            RECT rc;
            std::memcpy(&rc, data.data() + header.dwSize + i * sizeof(RECT), sizeof rc);
            if (::IntersectRect(&rc, &rc, &rcBox))
                pParts->push_back(rc);
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// What both ways share
// ---------------------------------------------------------------------------

void ReadKeyColour(CQuillaneLayer& layer, KeyPixelRule rule)
{
    bool bRead = false;
    switch (rule) {
    case KeyPixelRule::Setting:
        bRead = layer.m_bTransparent;
        break;
    case KeyPixelRule::Drawing:
        bRead = layer.m_bTransparent && layer.m_ptTransparent.x != -1;
        break;
    case KeyPixelRule::RegionBuilding:
        bRead = layer.m_ptTransparent.x >= 0;
        break;
    }
    if (bRead)
        layer.m_crTransparent = GetBitmapPixel(layer.m_ptTransparent, &layer.m_bitmap);
}

bool LayerOverlap(const CQuillaneLayer& layer1, const CQuillaneLayer& layer2, RECT* pRect)
{
    if (layer1.m_bitmap.GetSafeHandle() == nullptr || layer2.m_bitmap.GetSafeHandle() == nullptr)
        return false;
    RECT rcOverlap;
    const bool bOverlap = OverlapOf(RectOfLayer(layer1), RectOfLayer(layer2), &rcOverlap);
    if (pRect != nullptr)
        *pRect = rcOverlap;
    return bOverlap;
}

bool RectInLayer(const RECT& rc, const CQuillaneLayer& layer, RECT* pRect)
{
    const long long x = layer.m_ptPosition.x;
    const long long y = layer.m_ptPosition.y;
    const long long v[4] = {rc.left - x, rc.top - y, rc.right - x, rc.bottom - y};
    for (long long c : v)
        if (c < INT_MIN || c > INT_MAX)
            return false;
    *pRect = RECT{static_cast<LONG>(v[0]), static_cast<LONG>(v[1]), static_cast<LONG>(v[2]), static_cast<LONG>(v[3])};
    return true;
}

CQuillaneLayer* MakeOutlineLayer(CDC* pDC, int x, int y, int cx, int cy, COLORREF crOutline)
{
    // A magenta-keyed layer whose only non-key pixels are its 1-pixel frame.
    CQuillaneLayer* pLayer = new CQuillaneLayer;
    pLayer->m_ptPosition.x = x;
    pLayer->m_ptPosition.y = y;
    pLayer->m_bTransparent = true;
    pLayer->m_crTransparent = kOutlineKey;

    CDC dcMem;
    dcMem.CreateCompatibleDC(pDC);
    pLayer->m_bitmap.CreateCompatibleBitmap(pDC, cx, cy);
    CBitmap* pOldBitmap = dcMem.SelectObject(&pLayer->m_bitmap);

    CBrush brush;
    CPen pen;
    brush.CreateSolidBrush(kOutlineKey);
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

void DragOverlays::DrawOutline(const CQuillaneLayer& layer, CDC* pDC)
{
    const CSize size = layer.m_bitmap.GetBitmapDimension();
    CQuillaneLayer* pOutline =
        MakeOutlineLayer(pDC, layer.m_ptPosition.x, layer.m_ptPosition.y, size.cx, size.cy, layer.m_crOutline);
    if (pOutline != nullptr) {
        DrawWhole(*pOutline);
        delete pOutline;
    }
}

std::vector<DragOverlay> FindDragOverlays(LayerStack& layers, LayerCache* pCache)
{
    LayerCache scratch;
    LayerCache& cache = pCache != nullptr ? *pCache : scratch;
    // No recorded size is set during this pass.
    cache.StartPass();
    // Below the lowest layer in the drag nothing is drawn over it; above it,
    // only the layers in the drag and, once a live-dragged layer that is not
    // drag-on-top has been met, the higher layers that overlap it.
    const std::vector<int>& dragged = cache.DraggedLayers(layers);
    std::vector<DragOverlay> found;
    const CQuillaneLayer* pDragged = nullptr;
    LayerRect rcDragged{};
    bool bRestore = false;
    auto next = dragged.begin();
    for (int i = dragged.empty() ? layers.GetSize() : dragged.front(); i < layers.GetSize(); i++) {
        if (next == dragged.end() && !bRestore)
            break;
        CQuillaneLayer* pLayer = &layers[i];

        // A higher layer that the dragged layer must stay under: the part of
        // it that overlaps the dragged layer (LayerOverlap, with the dragged
        // layer's rectangle read once). Most layers lie elsewhere, which
        // MayOverlap tells from the place alone.
        if (bRestore && pLayer->m_bitmap.GetSafeHandle() != nullptr) {
            const SIZE size = cache.RecordedSizeInPass(i, *pLayer);
            RECT rcOverlap;
            if (MayOverlap(rcDragged, *pLayer, size) && OverlapOf(rcDragged, RectOfLayer(*pLayer, size), &rcOverlap) &&
                pLayer->m_bVisible && pDragged->m_bitmap.GetSafeHandle() != nullptr)
                found.push_back(DragOverlay{DragOverlay::Kind::Part, pLayer, rcOverlap});
        }

        if (next == dragged.end() || *next != i)
            continue;
        ++next;
        // The layer being dragged live, where the mouse has taken it.
        if (pLayer->m_bDragging) {
            found.push_back(DragOverlay{DragOverlay::Kind::Whole, pLayer, RECT{}});
            pDragged = pLayer;
            rcDragged = RectOfLayer(*pLayer, cache.RecordedSizeInPass(i, *pLayer));
            if (!pLayer->m_bDragOnTop)
                bRestore = true;
        }

        // The frame of an outline drag.
        if (pLayer->m_bOutlineDragging)
            found.push_back(DragOverlay{DragOverlay::Kind::Outline, pLayer, RECT{}});
    }
    return found;
}

void DrawDragOverlays(CDC* pDC, const std::vector<DragOverlay>& found, DragOverlays& overlays)
{
    for (const DragOverlay& overlay : found) {
        CQuillaneLayer& layer = *overlay.pLayer;
        switch (overlay.kind) {
        case DragOverlay::Kind::Part:
            overlays.DrawPart(layer, overlay.rc);
            break;
        case DragOverlay::Kind::Whole:
            overlays.DrawWhole(layer);
            break;
        case DragOverlay::Kind::Outline:
            overlays.DrawOutline(layer, pDC);
            break;
        }
    }
}

std::vector<const CQuillaneLayer*> DraggedLayers(const std::vector<DragOverlay>& found)
{
    // A layer's live overlay and its outline come one after the other.
    std::vector<const CQuillaneLayer*> dragged;
    for (const DragOverlay& overlay : found)
        if (overlay.kind != DragOverlay::Kind::Part && (dragged.empty() || dragged.back() != overlay.pLayer))
            dragged.push_back(overlay.pLayer);
    return dragged;
}

void DrawDragOverlays(CDC* pDC, LayerStack& layers, DragOverlays& overlays)
{
    DrawDragOverlays(pDC, FindDragOverlays(layers), overlays);
}

// ---------------------------------------------------------------------------
// The operations
// ---------------------------------------------------------------------------

bool CopyBitmapBy(RasterPath path, const CBitmap& bmpSrc, CBitmap& bmpDst)
{
    // A colour bitmap is copied row by row into the new bitmap. The 24-bit
    // buffer of the raster calls keeps 8 bits a channel and drops the fourth
    // byte of each pixel; masking that byte gives the same pixels.
    BITMAP bm;
    PixelAccess from;
    if (path == RasterPath::RasterCalls || bmpSrc.GetSafeHandle() == nullptr ||
        bmpSrc.GetObject(sizeof(BITMAP), &bm) == 0 || !PixelsOf(bmpSrc, &from))
        return rastercalls::CopyBitmap(bmpSrc, bmpDst);

    HDC hdcScreen = ::GetDC(nullptr);
    HBITMAP hbmNew = ::CreateCompatibleBitmap(hdcScreen, bm.bmWidth, bm.bmHeight);
    ::ReleaseDC(nullptr, hdcScreen);
    PixelAccess to;
    if (hbmNew == nullptr || !gdi::AccessBitmapPixelsToWrite(hbmNew, &to) || !gdi::CopyColourPixels(to, from)) {
        if (hbmNew != nullptr)
            ::DeleteObject(hbmNew);
        return rastercalls::CopyBitmap(bmpSrc, bmpDst);
    }

    // The source has been read whole: it may be the destination itself.
    if (bmpDst.GetSafeHandle() != nullptr)
        bmpDst.DeleteObject();
    bmpDst.Attach(hbmNew);
    bmpDst.SetBitmapDimension(bm.bmWidth, bm.bmHeight);
    return true;
}

bool BuildLayerRegion(RasterPath path, CQuillaneLayer* pLayer)
{
    // The runs of a colour bitmap are found in its pixel rows instead of
    // pixel by pixel through a context.
    PixelAccess pixels;
    if (path == RasterPath::Rows && pLayer != nullptr && PixelsOf(pLayer->m_bitmap, &pixels) &&
        IsSelectable(pLayer->m_bitmap)) {
        ReadKeyColour(*pLayer, KeyPixelRule::RegionBuilding);
        if (JoinRunsFromPixels(pixels, pLayer->m_rgn, pLayer->m_crTransparent)) {
            pLayer->m_bHasRegion = true;
            return true;
        }
    }
    return rastercalls::BuildLayerRegion(pLayer);
}

bool DrawLayerInto(RasterPath path, CBitmap* pTarget, CQuillaneLayer* pLayer, SIZE client)
{
    // A colour layer onto a colour target, each selectable as the raster
    // calls select them, is drawn a row at a time in memory.
    PixelAccess target;
    PixelAccess pixels;
    if (path == RasterPath::RasterCalls || pTarget == nullptr || pLayer == nullptr ||
        !PixelsOf(pLayer->m_bitmap, &pixels) || !PixelsToWrite(*pTarget, &target) ||
        pTarget->GetSafeHandle() == pLayer->m_bitmap.GetSafeHandle() || !IsSelectable(pLayer->m_bitmap) ||
        !IsSelectable(*pTarget))
        return rastercalls::DrawLayer(pTarget, pLayer, client);

    ReadKeyColour(*pLayer, KeyPixelRule::Drawing);
    DrawLayerPixels(target, RECT{0, 0, target.width, target.height}, pixels, *pLayer, client);
    return true;
}

void ComposeLayers(RasterPath path, CBitmap& composite, LayerStack& layers, COLORREF crBackground, SIZE client,
                   CDC* pDC, LayerCache* pCache)
{
    if (composite.GetSafeHandle() != nullptr)
        composite.DeleteObject();
    // The composite's pixels are all written below, on either way: the row
    // way takes storage that need not start black.
    composite.Attach(path == RasterPath::Rows
                         ? gdi::CreateCompatibleBitmapToOverwrite(pDC->GetSafeHdc(), client.cx, client.cy)
                         : ::CreateCompatibleBitmap(pDC->GetSafeHdc(), client.cx, client.cy));
    composite.SetBitmapDimension(client.cx, client.cy);

    // When the pixels of the composite and of every visible layer lie in
    // memory, the picture is made a row at a time (ComposeRows). Otherwise
    // the background is filled and the layers drawn one by one.
    PixelAccess picture;
    bool bInMemory = path == RasterPath::Rows && PixelsToWrite(composite, &picture);
    for (int i = 0; bInMemory && i < layers.GetSize(); i++) {
        CQuillaneLayer& layer = layers[i];
        PixelAccess pixels;
        if (layer.m_bVisible && layer.m_bitmap.GetSafeHandle() != nullptr)
            bInMemory = PixelsOf(layer.m_bitmap, &pixels) && IsSelectable(layer.m_bitmap);
    }
    if (bInMemory) {
        try {
            std::vector<LayerSource> sources;
            const RECT rcAll{0, 0, picture.width, picture.height};
            for (int i = 0; i < layers.GetSize(); i++) {
                CQuillaneLayer& layer = layers[i];
                PixelAccess pixels;
                if (!layer.m_bVisible || !PixelsOf(layer.m_bitmap, &pixels))
                    continue;
                // Every draw reads the key pixel first, hidden ones too.
                ReadKeyColour(layer, KeyPixelRule::Drawing);
                LayerSource source;
                if (!SourceOf(pixels, layer.m_ptPosition, layer.m_bitmap.GetBitmapDimension(), layer.m_bTransparent,
                              layer.m_crTransparent, client, picture, rcAll, &source))
                    continue;
                TakeRuns(pCache, layer.m_bitmap, pixels, &source);
                sources.push_back(source);
            }
            if (pCache != nullptr)
                pCache->ForgetRunsNotAskedFor();
            ComposeRows(picture, sources, gdi::ColourToPixel(crBackground));
            return;
        } catch (const std::bad_alloc&) {
        }
    }
    rastercalls::Compose(path, composite, layers, crBackground, client, pDC);
}

// True when every layer that a paint's overlays draw can be drawn from
// memory: a layer dragged live, and each part of a higher layer (cut from
// its bitmap by its recorded size, which must then be the bitmap's). Outline
// layers are made in memory. Only the layers drawn are looked at: a drag
// step costs the same however many layers lie elsewhere.
bool OverlaysInMemory(const std::vector<DragOverlay>& found)
{
    for (const DragOverlay& overlay : found) {
        if (overlay.kind == DragOverlay::Kind::Outline)
            continue;
        CQuillaneLayer& layer = *overlay.pLayer;
        PixelAccess pixels;
        if (layer.m_bitmap.GetSafeHandle() == nullptr)
            continue;
        const CSize size = layer.m_bitmap.GetBitmapDimension();
        if (!PixelsOf(layer.m_bitmap, &pixels) || !IsSelectable(layer.m_bitmap) ||
            (layer.m_bVisible && (size.cx != pixels.width || size.cy != pixels.height)))
            return false;
    }
    return true;
}

void PaintLayers(RasterPath path, CDC& dc, const CBitmap& composite, LayerStack& layers, SIZE client,
                 const CRgn* pUpdate, LayerCache* pCache, const std::vector<DragOverlay>* pFound)
{
    // The composite goes straight onto the window's surface, and the
    // overlays of a drag are drawn over it there, each cut to the parts of
    // the window being painted and of the composite: the pixels that
    // painting over a copy puts on the window, without its two whole copies
    // of the picture, and no work outside the parts. The copy is still made
    // where the surface or a layer drawn cannot be reached in memory, or the
    // parts cannot be told.
    PixelAccess surface;
    PixelAccess picture;
    std::vector<RECT> parts;
    std::vector<DragOverlay> foundHere;
    if (pFound == nullptr)
        foundHere = FindDragOverlays(layers, pCache);
    const std::vector<DragOverlay>& found = pFound != nullptr ? *pFound : foundHere;
    if (path == RasterPath::RasterCalls || !PartsToPaint(dc, pUpdate, &parts) ||
        !gdi::AccessDCPixels(dc.GetSafeHdc(), &surface) || !PixelsOf(composite, &picture) || !OverlaysInMemory(found)) {
        rastercalls::PaintOverCopy(path, dc, composite, layers, client);
        return;
    }

    // What the copy would give the window: its pixels inside the client area
    // and the parts being painted.
    const RECT rcShown{0, 0, std::min<LONG>(client.cx, picture.width), std::min<LONG>(client.cy, picture.height)};
    for (RECT& rcPart : parts) {
        rcPart = CutTo(rcPart.left, rcPart.top, rcPart.right, rcPart.bottom, rcShown);
        PixelAccess from;
        PixelAccess to;
        if (gdi::AccessPixelRect(picture, rcPart, &from) && gdi::AccessPixelRect(surface, rcPart, &to))
            gdi::CopyColourPixels(to, from);
    }

    // Each overlay is drawn onto the surface, cut to each part in turn.
    class OntoSurface : public DragOverlays
    {
    public:
        OntoSurface(const PixelAccess& surface, const std::vector<RECT>& parts, SIZE client, LayerCache* pCache)
            : m_surface(surface)
            , m_parts(parts)
            , m_client(client)
            , m_pCache(pCache)
        {}
        void DrawPart(CQuillaneLayer& layer, const RECT& rcOverlap) override
        {
            // The overlap lies inside the layer's rectangle: its pixels are
            // the bitmap's, from the overlap's place in it.
            PixelAccess pixels;
            PixelAccess part;
            RECT rcPart;
            if (!RectInLayer(rcOverlap, layer, &rcPart) || !PixelsOf(layer.m_bitmap, &pixels) ||
                !gdi::AccessPixelRect(pixels, rcPart, &part))
                return;
            for (const RECT& rcClip : m_parts)
                DrawPixels(m_surface, rcClip, part, POINT{rcOverlap.left, rcOverlap.top}, SIZE{part.width, part.height},
                           layer.m_bTransparent, layer.m_crTransparent, m_client);
        }
        void DrawWhole(CQuillaneLayer& layer) override
        {
            PixelAccess pixels;
            if (!PixelsOf(layer.m_bitmap, &pixels))
                return;
            ReadKeyColour(layer, KeyPixelRule::Drawing);
            for (const RECT& rcClip : m_parts)
                DrawLayerPixels(m_surface, rcClip, pixels, layer, m_client, m_pCache);
        }
        void DrawOutline(const CQuillaneLayer& layer, CDC* pDC) override
        {
            // The outline layer's only non-key pixels are its 1-pixel frame
            // in the outline colour, drawn like any keyed layer inside the
            // client area: the frame's four edges are filled in place. An
            // outline the colour of the key shows nothing.
            const CSize size = layer.m_bitmap.GetBitmapDimension();
            const std::uint32_t colour = gdi::ColourToPixel(layer.m_crOutline);
            if (colour == gdi::ColourToPixel(kOutlineKey))
                return;
            if (size.cx <= 0 || size.cy <= 0) {
                DragOverlays::DrawOutline(layer, pDC);
                return;
            }
            const long long x = layer.m_ptPosition.x;
            const long long y = layer.m_ptPosition.y;
            const long long right = x + size.cx;
            const long long bottom = y + size.cy;
            for (const RECT& rcClip : m_parts) {
                RECT rcLimit = CutTo(0, 0, m_surface.width, m_surface.height, rcClip);
                rcLimit = CutTo(0, 0, m_client.cx, m_client.cy, rcLimit);
                FillPart(CutTo(x, y, right, y + 1, rcLimit), colour);
                FillPart(CutTo(x, bottom - 1, right, bottom, rcLimit), colour);
                FillPart(CutTo(x, y, x + 1, bottom, rcLimit), colour);
                FillPart(CutTo(right - 1, y, right, bottom, rcLimit), colour);
            }
        }

    private:
        void FillPart(const RECT& rc, std::uint32_t colour)
        {
            PixelAccess part;
            if (rc.left >= rc.right || rc.top >= rc.bottom || !gdi::AccessPixelRect(m_surface, rc, &part))
                return;
            for (int row = 0; row < part.height; row++)
                gdi::FillRow(gdi::PixelRow(part, row), part.width, colour);
        }

        const PixelAccess& m_surface;
        const std::vector<RECT>& m_parts;
        SIZE m_client;
        LayerCache* m_pCache;
    };
    OntoSurface overlays(surface, parts, client, pCache);
    DrawDragOverlays(&dc, found, overlays);
}

RECT DragDamage(const CQuillaneLayer& layer)
{
    const LayerRect recorded = RectOfLayer(layer);
    BITMAP bm{};
    if (layer.m_bitmap.GetSafeHandle() == nullptr || layer.m_bitmap.GetObject(sizeof bm, &bm) == 0)
        return RECT{static_cast<LONG>(recorded.left), static_cast<LONG>(recorded.top),
                    static_cast<LONG>(recorded.right), static_cast<LONG>(recorded.bottom)};
    const long long x = layer.m_ptPosition.x;
    const long long y = layer.m_ptPosition.y;
    auto cut = [](long long v) { return static_cast<LONG>(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
    return RECT{cut(std::min(recorded.left, x)), cut(std::min(recorded.top, y)),
                cut(std::max(recorded.right, x + bm.bmWidth)), cut(std::max(recorded.bottom, y + bm.bmHeight))};
}

} // namespace quillane::control
