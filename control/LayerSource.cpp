// Layer pixels in memory and the kernels that draw them (LayerSource.h).
#include "LayerSource.h"

#include "gdiplatform.h"

#include <algorithm>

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

void LayerSource::Draw(const gdi::PixelAccess& target) const
{
    // A keyed or blended draw takes the rows of its rectangle in one call.
    gdi::PixelAccess to;
    if (kernel == SourceKernel::Keyed && gdi::AccessPixelRect(target, rc, &to)) {
        gdi::CopyKeyedPixels(to, from, key);
        return;
    }
    if (kernel == SourceKernel::Blend && gdi::AccessPixelRect(target, rc, &to)) {
        gdi::BlendColourPixels(to, from, opacity, bSourceAlpha);
        return;
    }
    for (LONG y = rc.top; y < rc.bottom; y++)
        DrawSpan(gdi::PixelRow(target, y), RowAt(y), rc.left, rc.right);
}

namespace {

// The runs that a keyed draw of the bitmap hbmRuns (null: none) with `key`
// across rc of `target` is drawn by, or null when comparing its pixels pays
// more: a narrow draw, runs too short for a picture that the caches keep.
const gdi::KeyRuns* RunsToDrawBy(HBITMAP hbmRuns, std::uint32_t key, const RECT& rc, const gdi::PixelAccess& target)
{
    if (hbmRuns == nullptr || rc.right - rc.left < kRunsPayFromWidth)
        return nullptr;
    const gdi::KeyRuns* runs = gdi::BitmapKeyRuns(hbmRuns, key);
    if (runs != nullptr && !IsLargePicture(target) && runs->PixelsPerRun() < kComparePaysBelowRunPixels)
        return nullptr;
    return runs;
}

} // namespace

namespace sourcekernels {

namespace {

// BlendColourRow: the span of a Blend source.
inline void BlendColours(std::uint32_t* d, const std::uint32_t* s, int n, const LayerSource& source)
{
    gdi::BlendColourRow(d, s, n, source.opacity, source.bSourceAlpha);
}

// Pixels of a keyed span looked at in one go: room for their run edges.
constexpr int kKeyedChunk = 256;

} // namespace

void BlendSpan(std::uint32_t* d, const std::uint32_t* s, int n, const LayerSource& source)
{
    if (source.kernel == SourceKernel::Blend) {
        BlendColours(d, s, n, source);
        return;
    }
    // The runs of pixels that are not the key, found a chunk at a time.
    int edges[kKeyedChunk + 1];
    for (int x = 0; x < n; x += kKeyedChunk) {
        const int count = std::min(kKeyedChunk, n - x);
        const int nEdges = gdi::FindNonKeyRunEdges(s + x, count, source.key, 0xFFFFFFFFu, edges);
        for (int e = 0; e < nEdges; e += 2)
            BlendColours(d + x + edges[e], s + x + edges[e], edges[e + 1] - edges[e], source);
    }
}

} // namespace sourcekernels

bool MakeSource(const gdi::PixelAccess& layer, const LayerDraw& draw, const gdi::PixelAccess& target,
                const RECT& rcClip, HBITMAP hbmRuns, LayerSource* pSource)
{
    if (draw.opacity == 0)
        return false;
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
    pSource->runs = LayerSource::KeyRunArrays{};
    pSource->opacity = draw.opacity;
    pSource->bSourceAlpha = draw.bPerPixelAlpha;
    if (draw.bPerPixelAlpha || draw.opacity < 255) {
        pSource->kernel = bKeyed ? SourceKernel::BlendKeyed : SourceKernel::Blend;
        return true;
    }
    pSource->kernel = bKeyed ? SourceKernel::Keyed : SourceKernel::Opaque;
    const gdi::KeyRuns* runs = bKeyed ? RunsToDrawBy(hbmRuns, pSource->key, rc, target) : nullptr;
    if (runs != nullptr) {
        pSource->kernel = SourceKernel::Runs;
        pSource->runs = LayerSource::KeyRunArrays{runs->rowStart.data() + rcLayer.top, runs->edges.data(),
                                                  runs->paints.data(), runs->pixels.data()};
    }
    return true;
}

} // namespace quillane::control
