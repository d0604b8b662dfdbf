// Row composition (RowComposer.h).
//
// A row is made in place in the target: the sources that cross it are
// looked at top first, each taking away from the row's window (the pixels
// that can still show) what it surely covers at the window's ends; then the
// background fills what is left open, and each source, bottom first, draws
// inside the window the sources above it left. So pixels hidden at the ends
// of a row are never read, and each source is read as one stream from its
// first row to its last, which the processor fetches ahead by itself.
#include "RowComposer.h"

#include <algorithm>
#include <climits>

namespace quillane::control {

namespace {

namespace gdi = quillane::gdi;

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
            m_nextEnd = std::min<int>(m_nextEnd, Source(i).rc.bottom);
        }
        if (y >= m_nextEnd) {
            std::erase_if(m_crossing, [&](int i) { return Source(i).rc.bottom <= y; });
            m_nextEnd = INT_MAX;
            for (const int i : m_crossing)
                m_nextEnd = std::min<int>(m_nextEnd, Source(i).rc.bottom);
        }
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
    int m_nextEnd = INT_MAX;     // the first row past the end of a crossing source
    std::size_t m_nStarted = 0;
    std::size_t m_nSeen = 0;
};

// Large pictures (kLargePictureBytes) have their narrow layers' rows asked
// for ahead (PrefetchRow), from a layer's first row on. Reading only the
// parts that show, or making a row apart and streaming it out past the
// caches, was measured slower on some machines than the pixels it saved.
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
// covers at the ends (LayerSource::CoveredAtTheEnds). Pixels covered inside
// are left in: the window stays one span.
struct RowWindow
{
    int left;
    int right;
    bool Empty() const { return left >= right; }
    // Takes away [a, b) where it reaches an end of the window.
    void TakeAway(int a, int b)
    {
        if (a >= b)
            return;
        if (a <= left && b > left)
            left = std::min(b, right);
        if (a < right && b >= right)
            right = std::max(a, left);
    }
    // Takes away what a source surely covers of the row.
    void TakeAway(const LayerSource::Covered& covered)
    {
        TakeAway(covered.firstLeft, covered.firstRight);
        TakeAway(covered.lastLeft, covered.lastRight);
    }
};

// What a crossing source draws in a row: its part of the row and the window
// it is drawn in.
struct SourceInRow
{
    LayerSource::Row row;
    RowWindow window;
};

// Makes row y from the background and the sources that cross it, as
// drawing them bottom first would, each drawn only inside the window that
// the sources above it leave: what lies outside cannot show. `inRow` has
// room for one entry a crossing source.
void ComposeRow(std::uint32_t* row, int width, int y, const std::vector<LayerSource>& sources, const Crossing& crossing,
                std::uint32_t background, bool bPrefetch, std::vector<SourceInRow>& inRow)
{
    auto sourceAt = [&](int i) -> const LayerSource& { return sources[static_cast<std::size_t>(i)]; };
    RowWindow open{0, width};
    std::size_t lowest = crossing.size(); // the lowest source whose window is not empty
    for (std::size_t k = crossing.size(); k-- > 0 && !open.Empty();) {
        const LayerSource& source = sourceAt(crossing[k]);
        inRow[k].window = open;
        inRow[k].row = source.RowAt(y);
        open.TakeAway(source.CoveredAtTheEnds(inRow[k].row));
        lowest = k;
    }
    if (!open.Empty())
        gdi::FillRow(row + open.left, open.right - open.left, background);
    for (std::size_t k = lowest; k < crossing.size(); k++) {
        if (inRow[k].window.Empty())
            continue;
        const LayerSource& source = sourceAt(crossing[k]);
        if (bPrefetch)
            PrefetchSourceRow(source, y + kPrefetchRows - source.rc.top);
        source.DrawSpan(row, inRow[k].row, inRow[k].window.left, inRow[k].window.right);
    }
}

} // namespace

void ComposeRows(const gdi::PixelAccess& target, const std::vector<LayerSource>& sources, std::uint32_t background)
{
    const bool bPrefetch =
        static_cast<std::size_t>(target.stride) * static_cast<std::size_t>(target.height) * sizeof(std::uint32_t) >
        kLargePictureBytes;
    SourcesOfRow rows(sources);
    std::vector<SourceInRow> inRow(sources.size()); // room for every source crossing one row
    for (int y = 0; y < target.height; y++) {
        // A layer's first rows are asked for before it crosses a row, its
        // later ones as the rows above them are made.
        if (bPrefetch)
            rows.Starting(y + kPrefetchRows, [](const LayerSource& source) {
                for (int row = 0; row < kPrefetchRows; row++)
                    PrefetchSourceRow(source, row);
            });
        ComposeRow(gdi::PixelRow(target, y), target.width, y, sources, rows.Advance(y), background, bPrefetch, inRow);
    }
}

} // namespace quillane::control
