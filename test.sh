#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# Ends with a line "N passed, N failed"; exits non-zero when a test fails.
set -u
cd "$(dirname "$0")"
tools/setup.sh || exit 1
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || { echo "0 passed, 1 failed"; exit 1; }
cmake --build "$build" -j"$(nproc)" || { echo "build failed"; echo "0 passed, 1 failed"; exit 1; }
log="$build/ctest.log"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j"$(nproc)" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
total=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\2/p' "$log" | tail -n 1)
failed=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
total=${total:-0}; failed=${failed:-0}
if [ "$total" -eq 0 ]; then failed=$(( status != 0 ? 1 : 0 )); fi
echo "$((total - failed)) passed, $failed failed"
[ "$status" -eq 0 ] && [ "$failed" -eq 0 ]
