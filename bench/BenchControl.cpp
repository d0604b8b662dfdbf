#include "BenchRegistry.h"
#include "BenchScene.h"

#include <string>

namespace quillane::bench {

namespace {

void BM_Refresh(benchmark::State& state, int w, int h)
{
    Scene& scene = Scene::Of(w, h);
    for (auto _ : state)
        scene.Ctrl().Refresh();
    scene.Update();
}

// Refresh after the owner has drawn into the grid, the triangle and the
// ellipse (one pixel each, through FindLayer, outside the timing): the runs
// those keyed layers are drawn by are made again from their pixels.
void BM_RefreshRedrawn(benchmark::State& state, int w, int h)
{
    Scene& scene = Scene::Of(w, h);
    for (auto _ : state) {
        state.PauseTiming();
        for (const int nID : {kGrid, kTriangle, kEllipse}) {
            CDC dc;
            dc.CreateCompatibleDC(nullptr);
            CBitmap* pOld = dc.SelectObject(&scene.Ctrl().FindLayer(nID)->m_bitmap);
            dc.SetPixel(0, 0, dc.GetPixel(0, 0));
            dc.SelectObject(pOld);
        }
        state.ResumeTiming();
        scene.Ctrl().Refresh();
    }
    scene.Update();
}

void BM_RebuildComposite(benchmark::State& state, int w, int h)
{
    Scene& scene = Scene::Of(w, h);
    for (auto _ : state)
        scene.Ctrl().RebuildComposite();
    scene.Update();
}

enum class Drag
{
    LiveAndOutline, // the chainsaw, drawn on top, with its outline (as in the demo)
    OutlineOnly,    // the chainsaw, moved by its outline alone
    Under,          // the figure that stays under the chainsaw, sunglasses and hat
};

// One paint during a drag: the mouse handler moves the layer and
// invalidates the whole client area (erase included), and the paint runs at
// once, as the framework does. Only the paint is timed.
void BM_PaintDrag(benchmark::State& state, int w, int h, Drag drag)
{
    Scene& scene = Scene::Of(w, h);
    BenchCtrl& ctrl = scene.Ctrl();
    if (drag == Drag::OutlineOnly)
        ctrl.SetLayerMovable(kChainsaw, false);
    scene.Press(drag == Drag::Under ? kTobbin : kChainsaw);
    for (auto _ : state) {
        state.PauseTiming();
        scene.MoveAlternately(4);
        state.ResumeTiming();
        ctrl.UpdateWindow();
    }
    scene.Release();
    if (drag == Drag::OutlineOnly)
        ctrl.SetLayerMovable(kChainsaw, true);
}

// One drag step as the user makes it: a WM_MOUSEMOVE with the button down,
// sent to the control through the window platform, the paint it causes and
// Qt putting the changed part of the window on the screen. The layer moves
// by 3 pixels, right and back.
void DragSteps(benchmark::State& state, Scene& scene, int nID)
{
    scene.Press(nID);
    for (auto _ : state) {
        scene.MoveAlternately(3);
        scene.Update();
    }
    scene.Release();
}

// The chainsaw of the demo's scene, dragged live alone or by its outline alone.
void BM_DragStep(benchmark::State& state, int w, int h, bool bLive)
{
    Scene& scene = Scene::Of(w, h);
    BenchCtrl& ctrl = scene.Ctrl();
    ctrl.SetLayerMovable(kChainsaw, bLive);
    ctrl.SetLayerOutlineDrag(kChainsaw, !bLive);
    DragSteps(state, scene, kChainsaw);
    ctrl.SetLayerMovable(kChainsaw, true);
    ctrl.SetLayerOutlineDrag(kChainsaw, true);
}

void BM_SpriteRefresh(benchmark::State& state, int n, int w, int h, bool bAlpha)
{
    Scene& scene = Scene::Sprites(n, w, h, bAlpha);
    for (auto _ : state)
        scene.Ctrl().Refresh();
    scene.Update();
}

// Refresh of a soft picture of the client size over a photograph: one wide
// layer blended by its alpha, beside the thousand small ones of the alpha
// sprite scene.
void BM_SoftOverlayRefresh(benchmark::State& state, int w, int h)
{
    Scene& scene = Scene::SoftOverlay(w, h);
    for (auto _ : state)
        scene.Ctrl().Refresh();
    scene.Update();
}

void BM_SpriteDragStep(benchmark::State& state, int n, int w, int h, bool bAlpha)
{
    DragSteps(state, Scene::Sprites(n, w, h, bAlpha), DraggedSprite(n));
}

// A layer record of the keyed field, with its key read from pixel (1, 1).
void BM_CreateLayerRegion(benchmark::State& state, int w, int h)
{
    static CQuillaneCtrl ctrl;
    CQuillaneLayer layer;
    MakeKeyedField(layer.m_bitmap, w, h);
    layer.m_bTransparent = true;
    layer.m_ptTransparent = POINT{1, 1};
    for (auto _ : state)
        ctrl.CreateLayerRegion(&layer);
    const DWORD bytes = layer.m_rgn.GetRegionData(nullptr, 0);
    state.counters["rects"] = static_cast<double>((bytes - sizeof(RGNDATAHEADER)) / sizeof(RECT));
}

// AddLayer of a photograph (the layer is removed again outside the timing).
void BM_AddLayer(benchmark::State& state)
{
    static CQuillaneCtrl ctrl;
    CQuillaneLayer layer;
    layer.m_nID = 1;
    layer.m_bVisible = true;
    CopyBitmap(ThePictures().valley, layer.m_bitmap);
    for (auto _ : state) {
        ctrl.AddLayer(layer);
        state.PauseTiming();
        ctrl.RemoveLayer(1);
        state.ResumeTiming();
    }
}

// Joining n rectangles to a region one at a time through handles, row by
// row and left to right, as region building joins its runs: each join adds
// to the end of the region, so the whole costs n times one join.
void BM_RegionJoin(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        CRgn rgn;
        rgn.CreateRectRgn(0, 0, 0, 0);
        for (int i = 0; i < n; i++) {
            const int x = (i % 4) * 20 + (i / 4) % 3;
            const int y = i / 4;
            CRgn run;
            run.CreateRectRgn(x, y, x + 10, y + 1);
            rgn.CombineRgn(&rgn, &run, RGN_OR);
            run.DeleteObject();
        }
    }
    state.SetComplexityN(n);
}

} // namespace

void RegisterControlBenchmarks()
{
    for (const ClientSize& s : ClientSizes()) {
        const std::string size = SizeName(s.w, s.h);
        Configure(benchmark::RegisterBenchmark(("Refresh/" + size).c_str(), BM_Refresh, s.w, s.h));
        Configure(benchmark::RegisterBenchmark(("RefreshRedrawn/" + size).c_str(), BM_RefreshRedrawn, s.w, s.h));
        Configure(benchmark::RegisterBenchmark(("RebuildComposite/" + size).c_str(), BM_RebuildComposite, s.w, s.h));
        Configure(benchmark::RegisterBenchmark(("PaintDrag/live+outline/" + size).c_str(), BM_PaintDrag, s.w, s.h,
                                               Drag::LiveAndOutline));
        Configure(benchmark::RegisterBenchmark(("PaintDrag/outline/" + size).c_str(), BM_PaintDrag, s.w, s.h,
                                               Drag::OutlineOnly));
        Configure(
            benchmark::RegisterBenchmark(("PaintDrag/under3/" + size).c_str(), BM_PaintDrag, s.w, s.h, Drag::Under));
        Configure(benchmark::RegisterBenchmark(("DragStep/live/" + size).c_str(), BM_DragStep, s.w, s.h, true));
        Configure(
            benchmark::RegisterBenchmark(("SoftOverlay/Refresh/" + size).c_str(), BM_SoftOverlayRefresh, s.w, s.h));
        Configure(benchmark::RegisterBenchmark(("DragStep/outline/" + size).c_str(), BM_DragStep, s.w, s.h, false));
    }
    for (const bool bAlpha : {false, true})
        for (const int n : SpriteCounts()) {
            const ClientSize s = SpriteClientSize();
            const std::string name = SpriteSceneName(n, bAlpha);
            const std::string size = SizeName(s.w, s.h);
            Configure(benchmark::RegisterBenchmark((name + "Refresh/" + size).c_str(), BM_SpriteRefresh, n, s.w, s.h,
                                                   bAlpha));
            Configure(benchmark::RegisterBenchmark((name + "DragStep/" + size).c_str(), BM_SpriteDragStep, n, s.w, s.h,
                                                   bAlpha));
        }
    for (const ClientSize& s : {ClientSize{65, 75}, ClientSize{1920, 1080}})
        Configure(benchmark::RegisterBenchmark(("CreateLayerRegion/" + SizeName(s.w, s.h)).c_str(),
                                               BM_CreateLayerRegion, s.w, s.h));
    Configure(benchmark::RegisterBenchmark("AddLayer/400x300", BM_AddLayer));
    benchmark::RegisterBenchmark("RegionJoin", BM_RegionJoin)
        ->RangeMultiplier(4)
        ->Range(1 << 10, 1 << 16)
        ->Complexity(benchmark::oN)
        ->Unit(benchmark::kMicrosecond);
}

} // namespace quillane::bench
