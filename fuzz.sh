#!/usr/bin/env bash
# Builds the fuzz targets of the raster platform, the picture reader and the
# control (fuzz/) with clang and runs each for SECONDS (default 60), starting
# from its seed inputs in fuzz/corpus/<target>. A crash, a sanitizer report or
# a disagreement with the target's model fails the target; the input that
# shows it is kept in the build folder's artifacts/.
#
# Usage: ./fuzz.sh [SECONDS]
# Build folder: build-fuzz, or $BUILD_DIR/fuzz when BUILD_DIR is set.
# Ends with "N passed, N failed" (one per target); exits non-zero when a target
# fails. When clang and its fuzzer runtime cannot be installed, says so and
# exits 0 with "0 passed, 0 failed".
set -u
cd "$(dirname "$0")"
seconds=${1:-60}
case "$seconds" in
  '' | *[!0-9]*) echo "usage: ./fuzz.sh [SECONDS]" >&2; exit 2 ;;
esac
build=${BUILD_DIR:+$BUILD_DIR/fuzz}
build=${build:-build-fuzz}
targets=(region blit bmp dib image control)

tools/setup.sh --fuzz || echo "fuzz: clang and its fuzzer runtime could not be installed; trying what is there" >&2

# The compiler: clang 14 when present, else the default clang.
cc=${CC_FUZZ:-$(command -v clang-14 || command -v clang || true)}
cxx=${CXX_FUZZ:-$(command -v clang++-14 || command -v clang++ || true)}
probe_dir=$(mktemp -d)
trap 'rm -rf "$probe_dir"' EXIT
printf '#include <cstddef>\n#include <cstdint>\nextern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }\n' \
  >"$probe_dir/probe.cpp"
if [ -z "$cxx" ] || ! "$cxx" -fsanitize=fuzzer,address,undefined "$probe_dir/probe.cpp" -o "$probe_dir/probe" \
  >"$probe_dir/probe.log" 2>&1; then
  echo "fuzz: SKIPPED: clang with libFuzzer is not available (the packages clang-14 and libclang-rt-14-dev could not be installed)."
  [ -s "$probe_dir/probe.log" ] && head -n 5 "$probe_dir/probe.log"
  echo "0 passed, 0 failed"
  exit 0
fi

fail_build() {
  echo "fuzz: the fuzz targets did not build"
  echo "0 passed, ${#targets[@]} failed"
  exit 1
}
# The configure output is shown only when configuring fails.
mkdir -p "$build"
if ! CC=$cc CXX=$cxx cmake -S fuzz -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build/configure.log" 2>&1; then
  cat "$build/configure.log"
  fail_build
fi
cmake --build "$build" -j"$(nproc)" || fail_build

# Leak checking stays on (libFuzzer's default), with the suppressions of the
# sanitizer build for the libraries below Qt; UndefinedBehaviorSanitizer
# stops at its first report with a stack.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
passed=0
failed=0
mkdir -p "$build/artifacts"
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"  # new inputs go here, never into the seeds
  mkdir -p "$corpus"
  log="$build/fuzz_$t.log"
  "$build/fuzz_$t" "$corpus" "fuzz/corpus/$t" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 \
    -artifact_prefix="$build/artifacts/$t-" -print_final_stats=1 >"$log" 2>&1
  status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1))
    echo "fuzz_$t: passed, ${runs:-?} runs in ${seconds} s, $(find "$corpus" -type f | wc -l) inputs kept"
  else
    failed=$((failed + 1))
    echo "fuzz_$t: FAILED (exit $status) after ${runs:-?} runs; log $log"
    grep -E -A 12 'MODEL MISMATCH|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error' "$log" | head -n 40
    grep -E '^artifact_prefix|Test unit written to' "$log" | tail -n 1
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
