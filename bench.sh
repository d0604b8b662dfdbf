#!/usr/bin/env bash
# Builds and runs the benchmarks (bench/): Refresh, RebuildComposite, paints
# during drags, region building and AddLayer at client sizes of 400 x 300,
# 1920 x 1080 and 3840 x 2160, beside one memcpy of a frame and QPainter
# composing the same scene. Each benchmark runs BENCH_REPETITIONS times (5
# unless set); the report shows mean, median, standard deviation and minimum,
# and ends with three ratios at 3840 x 2160 taken from the medians (and the
# minima). Other arguments go to the benchmark program, for example
#   ./bench.sh --benchmark_filter=3840
# Wall-clock times: on a busy machine, repeat the run and read the minima.
set -u
cd "$(dirname "$0")"
tools/setup.sh || exit 1
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
cmake --build "$build" -j"$(nproc)" --target quillane_bench || { echo "build failed"; exit 1; }
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
exec "$build/bench/quillane_bench" --benchmark_repetitions="${BENCH_REPETITIONS:-5}" \
  --benchmark_report_aggregates_only=true "$@"
