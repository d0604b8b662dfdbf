// Row composition (RowComposer.h).
//
// A row is made in place in the target: the sources that cross it are
// looked at top first, each taking away from the row's window (the pixels
// that can still show) what it surely covers at the window's ends; then the
// background fills what is left open, and each source, bottom first, draws
// inside the window the sources above it left. So pixels hidden at the ends
// of a row are never read. The sources that cross a row are kept together,
// copied out of the list of all sources, so that a row costs what crosses
// it however many sources lie elsewhere. In large pictures, what the next
// rows read is asked for ahead, while this row is made.
#include "RowComposer.h"

#include <algorithm>
#include <climits>
#include <span>

namespace quillane::control {

namespace {

namespace gdi = quillane::gdi;

// Large pictures (kLargePictureBytes) have their narrow layers' rows asked
// for ahead (PrefetchRow), from a layer's first row on. Reading only the
// parts that show, or making a row apart and streaming it out past the
// caches, was measured slower on some machines than the pixels it saved.
// Rows ahead that a narrow layer's next pixels are asked for, so that they
// arrive from memory while this row is made; a wider layer's next row is
// asked for along this one (WideRowsAhead).
constexpr int kPrefetchRows = 4;
constexpr int kPrefetchPixelsAtMost = 1024;

// Asks for row `row` of a narrow source, counted in the source's own rows.
inline void PrefetchSourceRow(const LayerSource& source, int row)
{
    const std::uint32_t* pixels = gdi::PixelRow(source.from, row);
    if (source.from.width <= kPrefetchPixelsAtMost && pixels != nullptr)
        gdi::PrefetchRow(pixels, source.from.width);
}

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

// A source that crosses the rows being made, with what a row asks of it at
// hand.
struct CrossingSource
{
    LayerSource source;
    LayerSource::Row row; // its part of the row being made, when its cover varies by row
    RowWindow window;     // where it draws in that row
    int order;            // its place among the sources, bottom first
};

// The next row of the wide sources that a row draws from their pixels,
// asked for a few cache lines before each draw of the row's narrow sources:
// memory then fetches it while the processor draws them, where a wide row
// left to the processor's own fetching arrives only once its copy has
// begun, the processor waiting for it. The part asked for is the window of
// this row: the next one's is much the same.
constexpr int kAheadPixelsPerDraw = 128;

class WideRowsAhead
{
public:
    // The sources that a row draws, bottom first.
    WideRowsAhead(std::span<const CrossingSource> drawn, int y)
        : m_crossing(drawn)
        , m_y(y + 1)
    {
        FindNext();
    }
    // Asks for the next kAheadPixelsPerDraw pixels, if any are left.
    void AskSome()
    {
        if (m_k >= m_crossing.size())
            return;
        const int n = std::min(kAheadPixelsPerDraw, m_right - m_left);
        gdi::PrefetchRow(m_pixels + m_left, n);
        m_left += n;
        if (m_left >= m_right) {
            m_k++;
            FindNext();
        }
    }

private:
    // Moves to the next wide source, from m_k on, that draws from its pixels
    // in this row and crosses the next.
    void FindNext()
    {
        for (; m_k < m_crossing.size(); m_k++) {
            const CrossingSource& c = m_crossing[m_k];
            const LayerSource& source = c.source;
            if (source.from.width <= kPrefetchPixelsAtMost || !source.ReadsItsPixels() || m_y >= source.rc.bottom)
                continue;
            const int left = std::max<int>(c.window.left, source.rc.left);
            const int right = std::min<int>(c.window.right, source.rc.right);
            if (left >= right)
                continue;
            m_pixels = gdi::PixelRow(source.from, m_y - source.rc.top) - source.rc.left;
            m_left = left;
            m_right = right;
            return;
        }
    }

    std::span<const CrossingSource> m_crossing;
    std::size_t m_k = 0;                     // the source asked for now
    int m_y;                                 // the next row
    const std::uint32_t* m_pixels = nullptr; // its pixels of the next row, from target x 0
    int m_left = 0;                          // what is left to ask for, target x
    int m_right = 0;
};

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
        std::sort(m_byFirstRow.begin(), m_byFirstRow.end(), [&](int a, int b) {
            return Source(a).rc.top < Source(b).rc.top || (Source(a).rc.top == Source(b).rc.top && a < b);
        });
        m_crossing.reserve(sources.size());
    }
    std::vector<CrossingSource>& Advance(int y)
    {
        for (; m_nStarted < m_byFirstRow.size() && Source(m_byFirstRow[m_nStarted]).rc.top <= y; m_nStarted++) {
            const int i = m_byFirstRow[m_nStarted];
            auto at = std::upper_bound(m_crossing.begin(), m_crossing.end(), i,
                                       [](int order, const CrossingSource& c) { return order < c.order; });
            m_crossing.insert(at, CrossingSource{Source(i), {}, {}, i});
            m_nextEnd = std::min<int>(m_nextEnd, Source(i).rc.bottom);
        }
        if (y >= m_nextEnd) {
            std::erase_if(m_crossing, [&](const CrossingSource& c) { return c.source.rc.bottom <= y; });
            m_nextEnd = INT_MAX;
            for (const CrossingSource& c : m_crossing)
                m_nextEnd = std::min<int>(m_nextEnd, c.source.rc.bottom);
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
    std::vector<CrossingSource> m_crossing; // bottom first
    int m_nextEnd = INT_MAX;                // the first row past the end of a crossing source
    std::size_t m_nStarted = 0;
    std::size_t m_nSeen = 0;
};

// Gives each source that crosses row y, top first, the window that the
// sources above it leave; a source whose cover varies by row finds its row
// for it. Returns the index of the lowest source whose window is not empty
// (none below it are looked at), with what is left open under them all in
// `open`.
std::size_t GiveWindows(std::span<CrossingSource> crossing, int y, RowWindow& open)
{
    std::size_t lowest = crossing.size();
    for (std::size_t k = crossing.size(); k-- > 0 && !open.Empty();) {
        CrossingSource& c = crossing[k];
        c.window = open;
        // The others' rows are found only if they are drawn.
        if (c.source.CoverVariesByRow()) {
            c.row = c.source.RowAt(y);
            open.TakeAway(c.source.CoveredAtTheEnds(c.row));
        } else if (c.source.WritesItsWholeReach()) {
            open.TakeAway(c.source.rc.left, c.source.rc.right);
        }
        lowest = k;
    }
    return lowest;
}

// Makes row y from the background and the sources that cross it, as
// drawing them bottom first would, each drawn only inside the window that
// the sources above it leave: what lies outside cannot show.
void ComposeRow(std::uint32_t* row, int width, int y, std::span<CrossingSource> crossing, std::uint32_t background,
                bool bPrefetch)
{
    RowWindow open{0, width};
    const std::size_t lowest = GiveWindows(crossing, y, open);
    if (!open.Empty())
        gdi::FillRow(row + open.left, open.right - open.left, background);
    const std::span<const CrossingSource> drawn = crossing.subspan(lowest);
    WideRowsAhead ahead(bPrefetch ? drawn : drawn.last(0), y);
    for (const CrossingSource& c : drawn) {
        if (c.window.Empty())
            continue;
        if (bPrefetch && c.source.from.width <= kPrefetchPixelsAtMost) {
            PrefetchSourceRow(c.source, y + kPrefetchRows - c.source.rc.top);
            ahead.AskSome();
        }
        if (c.source.CoverVariesByRow())
            c.source.DrawSpan(row, c.row, c.window.left, c.window.right);
        else
            c.source.DrawSpan(row, c.source.RowAt(y), c.window.left, c.window.right);
    }
}

} // namespace

void ComposeRows(const gdi::PixelAccess& target, const std::vector<LayerSource>& sources, std::uint32_t background)
{
    const bool bPrefetch = IsLargePicture(target);
    SourcesOfRow rows(sources);
    for (int y = 0; y < target.height; y++) {
        // A layer's first rows are asked for before it crosses a row, its
        // later ones as the rows above them are made.
        if (bPrefetch)
            rows.Starting(y + kPrefetchRows, [](const LayerSource& source) {
                for (int row = 0; row < kPrefetchRows; row++)
                    PrefetchSourceRow(source, row);
            });
        ComposeRow(gdi::PixelRow(target, y), target.width, y, rows.Advance(y), background, bPrefetch);
    }
}

} // namespace quillane::control
