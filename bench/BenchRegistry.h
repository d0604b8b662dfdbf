// Registration of the benchmarks, by group, and the settings they share.
#pragma once

#include <benchmark/benchmark.h>

namespace quillane::bench {

// Wall-clock time (the user waits for it, whatever the cores do), in
// milliseconds, with the minimum among repetitions next to the mean and median.
benchmark::internal::Benchmark* Configure(benchmark::internal::Benchmark* b);

// The floor and the peer: one memcpy of a frame, one reading pass over a
// picture, and QPainter composing the scene into a QImage.
void RegisterPeerBenchmarks();
// The scene-graph peer: the sprite scenes in a QGraphicsView, a drag step and
// rendering the whole scene. DestroyViewPeers closes its views; before the
// scenes and the application object go.
void RegisterViewPeerBenchmarks();
void DestroyViewPeers();
// AlphaBlend of a premultiplied layer beside pixman's OVER and QPainter's
// SourceOver, on the same storage, at every client size.
void RegisterAlphaBlendBenchmarks();
// The control: Refresh, RebuildComposite, paints and steps during drags,
// the sprite scenes' Refresh and drag step, region building and AddLayer.
void RegisterControlBenchmarks();

} // namespace quillane::bench
