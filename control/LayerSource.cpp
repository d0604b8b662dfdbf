// Layer pixels in memory and the kernels that draw them (LayerSource.h).
#include "LayerSource.h"

#include "gdiplatform.h"

#include <algorithm>
#include <span>

namespace quillane::control {

namespace gdi = quillane::gdi;

bool MemoryPixels(const CBitmap& bitmap, PixelUse use, gdi::PixelAccess* pPixels)
{
    const auto hbm = static_cast<HBITMAP>(bitmap.GetSafeHandle());
    if (hbm == nullptr || gdi::IsBitmapHeld(hbm))
        return false;
    return use == PixelUse::Write ? gdi::AccessBitmapPixelsToWrite(hbm, pPixels)
                                  : gdi::AccessBitmapPixelsToRead(hbm, pPixels);
}

namespace {

// Runs at most this long are copied or filled in place, a pixel at a time:
// a call of a row operation costs more than their pixels (the lines of a
// grid are runs of two or three).
constexpr int kInlineRunPixels = 8;

// Copies into the n pixels d those of s that are not the key, as
// CopyKeyedRow gives them, from the runs of bitmap row r that s lies in; s is
// pixel `from` of that row. A run of one colour is filled with it.
void CopyRuns(std::uint32_t* d, const std::uint32_t* s, int n, const gdi::KeyRuns& runs, int r, int from)
{
    const std::span<const int> edges = runs.Row(r);
    const std::size_t first = static_cast<std::size_t>(runs.rowStart[static_cast<std::size_t>(r)]);
    // The first run that ends after `from`: an edge past it at an odd
    // place is the end of a run that began before.
    auto edge = std::upper_bound(edges.begin(), edges.end(), from);
    if ((edge - edges.begin()) % 2 == 1)
        --edge;
    for (; edge != edges.end() && *edge < from + n; edge += 2) {
        const int left = std::max(*edge, from);
        const int right = std::min(*(edge + 1), from + n);
        const std::uint32_t fill = runs.FillOf(first + static_cast<std::size_t>(edge - edges.begin()));
        std::uint32_t* to = d + (left - from);
        const std::uint32_t* at = s + (left - from);
        const int count = right - left;
        if (count <= kInlineRunPixels) {
            for (int x = 0; x < count; x++)
                to[x] = fill != gdi::kMixedRun ? fill : at[x] & gdi::kColourMask;
        } else if (fill != gdi::kMixedRun) {
            gdi::FillRow(to, count, fill);
        } else {
            gdi::CopyColourRow(to, at, count);
        }
    }
}

} // namespace

void LayerSource::DrawSpan(std::uint32_t* row, int y, int left, int right) const
{
    left = std::max<int>(left, rc.left);
    right = std::min<int>(right, rc.right);
    const std::uint32_t* s = gdi::PixelRow(from, y - rc.top);
    if (row == nullptr || s == nullptr || left >= right)
        return;
    s += left - rc.left;
    switch (kernel) {
    case SourceKernel::Opaque:
        gdi::CopyRow(row + left, s, right - left);
        break;
    case SourceKernel::Keyed:
        gdi::CopyKeyedRow(row + left, s, right - left, key);
        break;
    case SourceKernel::Runs:
        CopyRuns(row + left, s, right - left, *runs, BitmapRow(y), BitmapX(left));
        break;
    }
}

void LayerSource::Draw(const gdi::PixelAccess& target) const
{
    for (LONG y = rc.top; y < rc.bottom; y++)
        DrawSpan(gdi::PixelRow(target, y), y, rc.left, rc.right);
}

LayerSource::Covered LayerSource::CoveredAtTheEnds(int y) const
{
    switch (kernel) {
    case SourceKernel::Opaque:
        return Covered{rc.left, rc.right, 0, 0};
    case SourceKernel::Keyed:
        return Covered{};
    case SourceKernel::Runs:
        break;
    }
    const std::span<const int> edges = runs->Row(BitmapRow(y));
    if (edges.empty())
        return Covered{};
    auto cut = [&](int left, int right, int* pLeft, int* pRight) {
        *pLeft = std::max<int>(TargetX(left), rc.left);
        *pRight = std::min<int>(TargetX(right), rc.right);
    };
    Covered covered;
    cut(edges[0], edges[1], &covered.firstLeft, &covered.firstRight);
    cut(edges[edges.size() - 2], edges[edges.size() - 1], &covered.lastLeft, &covered.lastRight);
    return covered;
}

bool MakeSource(const gdi::PixelAccess& layer, const LayerDraw& draw, const gdi::PixelAccess& target,
                const RECT& rcClip, HBITMAP hbmRuns, LayerSource* pSource)
{
    WideRect limit = WideRect{0, 0, target.width, target.height}.CutTo(WideRect::Of(rcClip));
    const bool bKeyed = draw.bTransparent && draw.crKey != CLR_INVALID;
    SIZE reach{std::min(draw.client.cx, static_cast<LONG>(layer.width)),
               std::min(draw.client.cy, static_cast<LONG>(layer.height))};
    if (draw.bTransparent) {
        if (draw.recorded.cx <= 0 || draw.recorded.cy <= 0)
            return false;
        reach = SIZE{std::min(draw.recorded.cx, static_cast<LONG>(layer.width)),
                     std::min(draw.recorded.cy, static_cast<LONG>(layer.height))};
        if (bKeyed)
            limit = limit.CutTo(WideRect{0, 0, draw.client.cx, draw.client.cy});
    }
    const WideRect drawn = WideRect::At(draw.position, reach).CutTo(limit);
    if (drawn.Empty())
        return false;
    // drawn is cut to the target and to the layer: both parts lie inside.
    const RECT rc = drawn.ToRect();
    const RECT rcLayer =
        drawn.Offset(-static_cast<long long>(draw.position.x), -static_cast<long long>(draw.position.y)).ToRect();
    gdi::PixelAccess to;
    if (!gdi::AccessPixelRect(target, rc, &to) || !gdi::AccessPixelRect(layer, rcLayer, &pSource->from))
        return false;
    pSource->rc = rc;
    pSource->key = gdi::ColourToPixel(draw.crKey);
    pSource->inLayer = POINT{rcLayer.left, rcLayer.top};
    pSource->runs = nullptr;
    pSource->kernel = bKeyed ? SourceKernel::Keyed : SourceKernel::Opaque;
    if (bKeyed && hbmRuns != nullptr && rc.right - rc.left >= kRunsPayFromWidth)
        pSource->runs = gdi::BitmapKeyRuns(hbmRuns, pSource->key);
    if (pSource->runs != nullptr)
        pSource->kernel = SourceKernel::Runs;
    return true;
}

} // namespace quillane::control
