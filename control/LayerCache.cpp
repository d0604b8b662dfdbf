// The control's memory of its layers (LayerCache.h).
#include "LayerCache.h"

#include "gdiplatform.h"
#include "pixelrows.h"

#include <cassert>
#include <new>
#include <utility>

namespace quillane::control {

// The platform's count covers all bitmaps, so one dimension set anywhere drops every entry.
// Nothing is read again here: RecordedSize refills each entry when it is next asked for.
void LayerCache::StartPass()
{
    const std::uint64_t changes = quillane::gdi::BitmapDimensionChanges();
    if (changes != m_dimensionChanges) {
        m_entries.clear();
        m_dimensionChanges = changes;
    }
}

SIZE LayerCache::RecordedSize(int index, const CQuillaneLayer& layer)
{
    StartPass();
    if (index < 0)
        return layer.m_bitmap.GetBitmapDimension();
    // Growing leaves the places in between with a null handle: index 5 on an empty cache makes six
    // entries, of which 0 to 4 are filled at their own first use.
    if (static_cast<std::size_t>(index) >= m_entries.size())
        m_entries.resize(static_cast<std::size_t>(index) + 1);
    Entry& entry = m_entries[static_cast<std::size_t>(index)];
    const HGDIOBJ bitmap = layer.m_bitmap.GetSafeHandle();
    // A null handle would match an entry not yet filled and give its size of 0 x 0, so it is read
    // from the layer every time.
    if (entry.bitmap != bitmap || bitmap == nullptr) {
        entry.bitmap = bitmap;
        entry.size = layer.m_bitmap.GetBitmapDimension();
    }
    return entry.size;
}

namespace {

bool InDrag(const CQuillaneLayer& layer)
{
    return layer.m_bDragging || layer.m_bOutlineDragging;
}

} // namespace

// The result refers to m_dragged itself, so a later scan or EndDrag changes what the caller holds.
const std::vector<int>& LayerCache::DraggedLayers(const LayerStack& layers)
{
    if (!m_bInDrag || !DragStillHolds(layers))
        ScanForDrag(layers);
    return m_dragged;
}

// The flags must be set before this call. A list remembered empty passes DragStillHolds, which
// would then miss a layer flagged later.
void LayerCache::BeginDrag(const LayerStack& layers)
{
    ScanForDrag(layers);
    m_bInDrag = true;
}

void LayerCache::EndDrag()
{
    m_bInDrag = false;
    m_dragged.clear();
}

bool LayerCache::DragStillHolds(const LayerStack& layers) const
{
    if (layers.GetData() != m_pDragStorage || layers.GetSize() != m_nDragStackSize)
        return false;
    for (const int i : m_dragged)
        if (i >= layers.GetSize() || !InDrag(layers[i]))
            return false;
    return true;
}

void LayerCache::ScanForDrag(const LayerStack& layers)
{
    m_dragged.clear();
    for (int i = 0; i < layers.GetSize(); i++)
        if (InDrag(layers[i]))
            m_dragged.push_back(i);
    m_pDragStorage = layers.GetData();
    m_nDragStackSize = layers.GetSize();
}

namespace {

// Runs pay when they are long: on average a run and the gap after it span
// at least this many pixels. Shorter ones cost more to copy one by one
// than comparing every pixel does.
constexpr std::size_t kPixelsPerRunAtLeast = 32;

// The runs of every row, or false when they are too short to pay.
bool MakeRuns(const quillane::gdi::PixelAccess& pixels, std::uint32_t key, KeyRuns* pRuns)
{
    // Counted in edges, two a run: 640 x 480 pixels allow 9600 runs, so 19200 edges. A bitmap of
    // under 32 pixels allows none.
    const std::size_t most =
        static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height) / kPixelsPerRunAtLeast * 2;
    pRuns->rowStart.assign(1, 0);
    pRuns->edges.clear();
    // Alternating pixels need the most room: in a width of 5, runs at 0, 2 and 4 give 6 edges, the
    // width plus one.
    std::vector<int> row(static_cast<std::size_t>(pixels.width) + 1);
    for (int y = 0; y < pixels.height; y++) {
        const int n = quillane::gdi::FindNonKeyRunEdges(quillane::gdi::PixelRow(pixels, y), pixels.width, key,
                                                        0xFFFFFFFFu, row.data());
        if (pRuns->edges.size() + static_cast<std::size_t>(n) > most)
            return false;
        pRuns->edges.insert(pRuns->edges.end(), row.begin(), row.begin() + n);
        // A row without runs repeats the last offset: rows of 2, 0 and 4 edges give 0, 2, 2, 6.
        pRuns->rowStart.push_back(static_cast<int>(pRuns->edges.size()));
    }
    assert(pRuns->rowStart.size() == static_cast<std::size_t>(pixels.height) + 1 && pRuns->edges.size() % 2 == 0);
    return true;
}

} // namespace

const KeyRuns* LayerCache::RunsOf(const CBitmap& bitmap, const quillane::gdi::PixelAccess& pixels, std::uint32_t key)
{
    const HGDIOBJ handle = bitmap.GetSafeHandle();
    // Zero means no stamp, which lets entries use it as their stale mark.
    const std::uint64_t stamp = quillane::gdi::BitmapWriteStamp(static_cast<HBITMAP>(handle));
    if (stamp == 0 || pixels.width <= 0 || pixels.height <= 0)
        return nullptr;
    const auto id = std::make_pair(handle, key);
    try {
        RunsEntry& entry = m_runs[id];
        entry.bAskedFor = true;
        if (entry.stamp != stamp || entry.width != pixels.width || entry.height != pixels.height) {
            // Marked stale first: runs made only in part are never used.
            entry.stamp = 0;
            // With stamp 7, the first call only notes it, the second makes the runs and later ones
            // reuse them; a write that changes the stamp starts this again.
            if (entry.stampSeen != stamp) {
                entry.stampSeen = stamp;
                return nullptr;
            }
            KeyRuns runs;
            entry.bKept = MakeRuns(pixels, key, &runs);
            entry.runs = entry.bKept ? std::move(runs) : KeyRuns{};
            // Stamped even when MakeRuns gave up, so an unchanged noisy bitmap is not scanned at
            // each draw.
            entry.stamp = stamp;
            entry.width = pixels.width;
            entry.height = pixels.height;
        }
        return entry.bKept ? &entry.runs : nullptr;
    } catch (const std::bad_alloc&) {
        m_runs.erase(id);
        return nullptr;
    }
}

void LayerCache::ForgetRunsNotAskedFor()
{
    // An entry survives the sweep after its last request, which clears its mark, and goes at the
    // next.
    std::erase_if(m_runs, [](const auto& item) { return !item.second.bAskedFor; });
    for (auto& [handle, entry] : m_runs)
        entry.bAskedFor = false;
}

} // namespace quillane::control
