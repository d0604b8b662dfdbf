// AlphaBlend of a premultiplied layer over a picture, at every client size,
// beside the libraries built for it: pixman's OVER and QPainter's
// SourceOver. All three blend the same layer over the same picture in the
// same storage (two top-down DIB sections, which pixman and QImage take as
// they are: a8r8g8b8 and ARGB32_Premultiplied are the sections' bytes), and
// each peer's picture is checked against ours before anything is timed.
//
// The layer is what a sprite scene puts over a photograph: transparent
// ground, soft-edged discs (an opaque core inside a ring of partial alpha)
// and a veil of half alpha across a band, so that every loop meets long
// transparent runs, opaque runs and partial pixels.
#include "BenchRegistry.h"
#include "BenchScene.h"

#include "afxgdi.h"
#include "pixelrows.h"

#include <QImage>
#include <QPainter>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace quillane::bench {

namespace {

namespace gdi = quillane::gdi;

// A top-down 32-bit DIB section in a memory context: the storage all three
// blend in.
class Section
{
public:
    Section(int w, int h)
        : width(w)
        , height(h)
    {
        const BITMAPINFO bi = SectionInfo(w, h);
        void* pv = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pv, nullptr, 0);
        bits = static_cast<std::uint32_t*>(pv);
        dc_.CreateCompatibleDC(nullptr);
        old_ = SelectObject(dc_.GetSafeHdc(), bitmap_);
    }
    ~Section()
    {
        SelectObject(dc_.GetSafeHdc(), old_);
        dc_.DeleteDC();
        DeleteObject(bitmap_);
    }
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;

    CDC* DC() { return &dc_; }
    std::size_t Pixels() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }
    int Stride() const { return width * 4; }

    const int width;
    const int height;
    std::uint32_t* bits = nullptr;

private:
    static BITMAPINFO SectionInfo(int w, int h)
    {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        return bi;
    }

    HBITMAP bitmap_ = nullptr;
    CDC dc_;
    HGDIOBJ old_ = nullptr;
};

// The layer: soft discs and a veil (DrawSoftPicture).
void DrawLayer(Section& layer)
{
    DrawSoftPicture(layer.bits, layer.width, layer.height, layer.width);
}

// The picture under it: opaque, a smooth field with grain.
void DrawPicture(std::vector<std::uint32_t>& pixels, int w, int h)
{
    std::mt19937 random(11);
    pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const std::uint32_t grain = random() % 16;
            const std::uint32_t r = (x * 255 / w + grain) & 0xFF, g = (y * 255 / h + grain) & 0xFF, b = 96 + grain;
            pixels[static_cast<std::size_t>(y) * w + x] = gdi::kAlphaMask | r << 16 | g << 8 | b;
        }
}

// One size's layer, picture and peers' views of the storage.
struct Blend
{
    Blend(int w, int h)
        : layer(w, h)
        , target(w, h)
    {
        DrawLayer(layer);
        DrawPicture(picture, w, h);
        Restore();
        pixmanLayer = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, layer.bits, layer.Stride());
        pixmanTarget = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, target.bits, target.Stride());
        qtLayer = QImage(reinterpret_cast<const uchar*>(layer.bits), w, h, layer.Stride(),
                         QImage::Format_ARGB32_Premultiplied);
        qtTarget =
            QImage(reinterpret_cast<uchar*>(target.bits), w, h, target.Stride(), QImage::Format_ARGB32_Premultiplied);
    }
    ~Blend()
    {
        pixman_image_unref(pixmanLayer);
        pixman_image_unref(pixmanTarget);
    }

    void Restore() { std::memcpy(target.bits, picture.data(), target.Pixels() * 4); }

    bool ByAlphaBlend()
    {
        return target.DC()->AlphaBlend(0, 0, target.width, target.height, layer.DC(), 0, 0, layer.width, layer.height,
                                       BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}) != FALSE;
    }
    void ByPixman()
    {
        pixman_image_composite32(PIXMAN_OP_OVER, pixmanLayer, nullptr, pixmanTarget, 0, 0, 0, 0, 0, 0, target.width,
                                 target.height);
    }
    void ByQPainter(QPainter& painter) { painter.drawImage(0, 0, qtLayer); }

    Section layer;
    Section target;
    std::vector<std::uint32_t> picture;
    pixman_image_t* pixmanLayer = nullptr;
    pixman_image_t* pixmanTarget = nullptr;
    QImage qtLayer;
    QImage qtTarget;
    std::vector<std::uint32_t> ours; // AlphaBlend's picture, what the peers must show
};

Blend& BlendOf(int w, int h)
{
    static std::map<std::pair<int, int>, std::unique_ptr<Blend>> blends;
    auto& blend = blends[{w, h}];
    if (!blend) {
        blend = std::make_unique<Blend>(w, h);
        blend->ByAlphaBlend();
        blend->ours.assign(blend->target.bits, blend->target.bits + blend->target.Pixels());
    }
    return *blend;
}

// How far the peer's picture (in the target now) lies from AlphaBlend's:
// the bytes that differ and the largest difference. The label says it.
std::string Agreement(const Blend& blend, int* maxDifference)
{
    std::size_t differing = 0;
    *maxDifference = 0;
    const auto* a = reinterpret_cast<const std::uint8_t*>(blend.ours.data());
    const auto* b = reinterpret_cast<const std::uint8_t*>(blend.target.bits);
    for (std::size_t i = 0; i < blend.ours.size() * 4; i++) {
        const int d = std::abs(int{a[i]} - int{b[i]});
        differing += d != 0;
        *maxDifference = std::max(*maxDifference, d);
    }
    return differing == 0
               ? "same bytes"
               : std::to_string(differing) + " bytes differ, by " + std::to_string(*maxDifference) + " at most";
}

void BM_AlphaBlend(benchmark::State& state, int w, int h)
{
    Blend& blend = BlendOf(w, h);
    for (auto _ : state)
        if (!blend.ByAlphaBlend())
            state.SkipWithError("AlphaBlend failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(blend.target.Pixels() * 4));
}

void BM_PixmanOver(benchmark::State& state, int w, int h)
{
    Blend& blend = BlendOf(w, h);
    blend.Restore();
    blend.ByPixman();
    int maxDifference = 0;
    const std::string agreement = Agreement(blend, &maxDifference);
    if (maxDifference != 0) {
        state.SkipWithError(("pixman's picture differs from AlphaBlend's: " + agreement).c_str());
        return;
    }
    for (auto _ : state)
        blend.ByPixman();
    state.SetLabel(agreement);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(blend.target.Pixels() * 4));
}

// QPainter rounds its blend its own way: it must show the same picture but
// for a last bit here and there.
void BM_QPainterSourceOver(benchmark::State& state, int w, int h)
{
    Blend& blend = BlendOf(w, h);
    blend.Restore();
    QPainter painter(&blend.qtTarget);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    blend.ByQPainter(painter);
    painter.end();
    int maxDifference = 0;
    const std::string agreement = Agreement(blend, &maxDifference);
    if (maxDifference > 1) {
        state.SkipWithError(("QPainter's picture differs from AlphaBlend's: " + agreement).c_str());
        return;
    }
    painter.begin(&blend.qtTarget);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (auto _ : state)
        blend.ByQPainter(painter);
    painter.end();
    state.SetLabel(agreement);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(blend.target.Pixels() * 4));
}

} // namespace

void RegisterAlphaBlendBenchmarks()
{
    for (const ClientSize& s : ClientSizes()) {
        const std::string size = SizeName(s.w, s.h);
        Configure(benchmark::RegisterBenchmark(("AlphaBlend/" + size).c_str(), BM_AlphaBlend, s.w, s.h));
        Configure(benchmark::RegisterBenchmark(("PixmanOver/" + size).c_str(), BM_PixmanOver, s.w, s.h));
        Configure(
            benchmark::RegisterBenchmark(("QPainterSourceOver/" + size).c_str(), BM_QPainterSourceOver, s.w, s.h));
    }
}

} // namespace quillane::bench
