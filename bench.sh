#!/usr/bin/env bash
# Builds and runs the benchmarks (bench/): Refresh (also after the owner has
# drawn into the keyed layers), RebuildComposite, paints
# and steps (a mouse move with its paint) during drags, region building and
# AddLayer at client sizes of 400 x 300, 1920 x 1080 and 3840 x 2160, beside
# one memcpy of a frame and QPainter composing the same scene, and the
# Refresh of a soft layer of the client size; scenes of 10, 100 and 1000
# sprites at 3840 x 2160, opaque and keyed or soft with per-pixel alpha,
# Refresh and a drag step, beside the same scenes in a QGraphicsView; the
# cost of joining rectangles to a region; and AlphaBlend of a premultiplied
# layer at every client size, beside pixman's OVER and QPainter's SourceOver
# on the same storage. Each
# benchmark runs BENCH_REPETITIONS times (9 unless set), the repetitions of
# all benchmarks shuffled together so that a busy spell of the machine does
# not fall on one of them alone; the report shows mean,
# median, standard deviation and minimum of each, and ends with nine ratios
# taken from the medians (the minima in brackets), each with its goal: at
# 3840 x 2160, and Refresh / QPainter at all three sizes; then the AlphaBlend
# ratios at every size. Times are wall-clock. Other arguments go to the
# benchmark program, for example
#   ./bench.sh --benchmark_filter=3840
set -u
cd "$(dirname "$0")"
tools/setup.sh || exit 1
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
cmake --build "$build" -j"$(nproc)" --target quillane_bench || { echo "build failed"; exit 1; }
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
exec "$build/bench/quillane_bench" --benchmark_repetitions="${BENCH_REPETITIONS:-9}" \
  --benchmark_enable_random_interleaving=true --benchmark_min_time=0.1 \
  --benchmark_report_aggregates_only=true "$@"
