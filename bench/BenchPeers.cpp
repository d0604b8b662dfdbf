// The floor and the peers that need no scene graph: one memcpy of a frame,
// one reading pass over a picture, and QPainter composing the demo's scene.
#include "BenchQt.h"
#include "BenchRegistry.h"
#include "BenchScene.h"

#include "gdiplatform.h"

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace quillane::bench {

namespace {

// The floor: one frame of 32-bit pixels copied once, both buffers in use already.
void BM_Memcpy(benchmark::State& state, int w, int h)
{
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    // Filling both vectors writes every page of them before the loop, so the timing holds no
    // first-touch page faults.
    std::vector<std::uint32_t> from(n, 0x00336699u);
    std::vector<std::uint32_t> to(n, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), n * sizeof(std::uint32_t));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n * 4));
}

// One reading pass: every pixel of the picture compared with the key, in
// blocks that the compiler turns into vector code.
size_t CountKeyPixels(const std::uint32_t* p, size_t n, std::uint32_t key)
{
    // Whole blocks of 16 go through the inner loop and the remainder through the tail loop: n =
    // 4875 makes 304 blocks, up to pixel 4864, and leaves 11.
    constexpr size_t kBlock = 16;
    size_t count = 0;
    size_t i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        unsigned block = 0;
        for (size_t k = 0; k < kBlock; k++)
            block += p[i + k] == key ? 1u : 0u;
        count += block;
    }
    for (; i < n; i++)
        count += p[i] == key ? 1u : 0u;
    return count;
}

void BM_ReadPass(benchmark::State& state, int w, int h)
{
    CBitmap picture;
    MakeKeyedField(picture, w, h);
    quillane::gdi::PixelAccess pa;
    if (!quillane::gdi::AccessBitmapPixelsToRead(static_cast<HBITMAP>(picture.GetSafeHandle()), &pa)) {
        state.SkipWithError("no pixels");
        return;
    }
    // The stride counts pixels, so this covers whole rows with any padding, and one flat loop can
    // run over the picture.
    const size_t n = static_cast<size_t>(pa.stride) * static_cast<size_t>(pa.height);
    const std::uint32_t magenta = 0x00FF00FFu;
    // The count goes to DoNotOptimize because nothing else uses it, and the compiler could
    // otherwise drop the pass.
    for (auto _ : state)
        benchmark::DoNotOptimize(CountKeyPixels(pa.bits, n, magenta));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n * 4));
}

// The scene's visible layers as QPainter draws them (ImageOfLayer).
struct PeerLayer
{
    QPoint position;
    QImage image;
};

} // namespace

// Copies the pixels into an image of its own, so later drawing into the bitmap does not show in
// it. Per-pixel alpha takes precedence over the key, and a bitmap that cannot be read gives a null
// QImage.
QImage ImageOfLayer(CBitmap& bitmap, bool bKeyed, COLORREF crKey, bool bPerPixelAlpha)
{
    quillane::gdi::PixelAccess pa;
    if (!quillane::gdi::AccessBitmapPixelsToRead(static_cast<HBITMAP>(bitmap.GetSafeHandle()), &pa))
        return QImage();
    if (bPerPixelAlpha) {
        // The pixels are taken as premultiplied already. Rows are copied singly because the two
        // strides may differ.
        QImage image(pa.width, pa.height, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < pa.height; y++)
            std::memcpy(image.scanLine(y), pa.bits + static_cast<size_t>(y) * static_cast<size_t>(pa.stride),
                        static_cast<size_t>(pa.width) * 4);
        return image;
    }
    QImage image(pa.width, pa.height, bKeyed ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // COLORREF 0x00BBGGRR as a pixel 0x00RRGGBB.
    const std::uint32_t key = ((crKey & 0xFFu) << 16) | (crKey & 0xFF00u) | ((crKey >> 16) & 0xFFu);
    // A key with a nonzero high byte, such as CLR_INVALID, matches no pixel. Without this test its
    // low bytes would pass for a colour, and CLR_INVALID would make white transparent.
    const bool bKeyIsColour = (crKey & 0xFF000000u) == 0;
    for (int y = 0; y < pa.height; y++) {
        const std::uint32_t* from = pa.bits + static_cast<size_t>(y) * static_cast<size_t>(pa.stride);
        auto* to = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        // A key pixel becomes 0, wholly transparent; the rest get alpha 255, for which
        // premultiplied and plain colours are equal. The comparison takes all 32 bits, so a pixel
        // with a nonzero top byte is never the key.
        for (int x = 0; x < pa.width; x++)
            to[x] = bKeyed && bKeyIsColour && from[x] == key ? 0u : (0xFF000000u | from[x]);
    }
    return image;
}

namespace {

// Converts a scene's layers on the first call and returns the stored images afterwards, so later
// changes to the layers are not picked up. The reference stays good while other scenes are added,
// since std::map does not move its elements.
std::vector<PeerLayer>& PeerLayersOf(Scene& scene)
{
    static std::map<const Scene*, std::vector<PeerLayer>> cache;
    std::vector<PeerLayer>& layers = cache[&scene];
    if (!layers.empty())
        return layers;
    BenchCtrl& ctrl = scene.Ctrl();
    // Ascending ids give the drawing order: Compose paints the vector from front to back, so a
    // higher id covers a lower one.
    for (int nID = kHurricane; nID <= kEllipse; nID++) {
        CQuillaneLayer* pLayer = ctrl.FindLayer(nID);
        if (pLayer == nullptr || !pLayer->m_bVisible)
            continue;
        layers.push_back(PeerLayer{QPoint(pLayer->m_ptPosition.x, pLayer->m_ptPosition.y),
                                   ImageOfLayer(pLayer->m_bitmap, pLayer->m_bTransparent, pLayer->m_crTransparent)});
    }
    return layers;
}

QImage Compose(const std::vector<PeerLayer>& layers, int w, int h, COLORREF crBackground)
{
    // A new QImage has undefined contents, so the background fill must cover all of it before the
    // layers go on.
    QImage out(w, h, QImage::Format_RGB32);
    QPainter painter(&out);
    painter.fillRect(out.rect(), QColor(GetRValue(crBackground), GetGValue(crBackground), GetBValue(crBackground)));
    for (const PeerLayer& layer : layers)
        painter.drawImage(layer.position, layer.image);
    // The painter lets go of the image before the caller gets it.
    painter.end();
    return out;
}

} // namespace

// Compares blue, green and red separately, each allowed to differ by up to the tolerance: with 1,
// 0x80 against 0x81 passes and 0x82 fails. The top byte is ignored, and an unreadable bitmap or
// another size counts as different.
bool SamePicture(const QImage& shown, HBITMAP hbm, int tolerance)
{
    quillane::gdi::PixelAccess pa;
    if (!quillane::gdi::AccessBitmapPixelsToRead(hbm, &pa) || pa.width != shown.width() || pa.height != shown.height())
        return false;
    const QImage image = shown.format() == QImage::Format_RGB32 ? shown : shown.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < pa.height; y++) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        const std::uint32_t* pixels = pa.bits + static_cast<size_t>(y) * static_cast<size_t>(pa.stride);
        for (int x = 0; x < pa.width; x++)
            for (int shift = 0; shift < 24; shift += 8)
                if (std::abs(static_cast<int>((row[x] >> shift) & 0xFF) -
                             static_cast<int>((pixels[x] >> shift) & 0xFF)) > tolerance)
                    return false;
    }
    return true;
}

namespace {

void BM_QPainterCompose(benchmark::State& state, int w, int h)
{
    Scene& scene = Scene::Of(w, h);
    // Fetched before the loop, so converting the layers is not timed.
    const std::vector<PeerLayer>& layers = PeerLayersOf(scene);
    const COLORREF crBackground = scene.Ctrl().GetBackgroundColor();
    // The peer must show what the control shows, or the comparison means nothing.
    if (!SamePicture(Compose(layers, w, h, crBackground),
                     static_cast<HBITMAP>(scene.Ctrl().m_bmpComposite.GetSafeHandle()))) {
        state.SkipWithError("QPainter's picture differs from the control's composite");
        return;
    }
    for (auto _ : state) {
        // Each iteration pays for a new image, the background and every layer.
        QImage out = Compose(layers, w, h, crBackground);
        benchmark::DoNotOptimize(out.constBits());
    }
    state.SetLabel(std::to_string(layers.size()) + " layers");
}

} // namespace

// The ratios in main find their results by these names; a renamed benchmark turns its ratio into
// "n/a".
void RegisterPeerBenchmarks()
{
    for (const ClientSize& s : ClientSizes())
        Configure(benchmark::RegisterBenchmark(("Memcpy/" + SizeName(s.w, s.h)).c_str(), BM_Memcpy, s.w, s.h));
    for (const ClientSize& s : ClientSizes())
        Configure(benchmark::RegisterBenchmark(("QPainterCompose/" + SizeName(s.w, s.h)).c_str(), BM_QPainterCompose,
                                               s.w, s.h));
    // The sizes match those of CreateLayerRegion, which works on the same MakeKeyedField picture,
    // so that the two can be divided.
    for (const ClientSize& s : {ClientSize{65, 75}, ClientSize{1920, 1080}})
        Configure(benchmark::RegisterBenchmark(("ReadPass/" + SizeName(s.w, s.h)).c_str(), BM_ReadPass, s.w, s.h));
}

} // namespace quillane::bench
