#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; then builds
# everything again with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer and runs every test there; then runs each fuzz
# target of the raster platform for a few seconds (fuzz.sh). QUILLANE_SANITIZE=0
# leaves these two extra stages out, for a quick local run.
# Ends with a line "N passed, N failed" that adds up the three stages: each
# test counts once per build it runs in, each fuzz target once. Exits non-zero
# when anything fails, or when a C++ file is not laid out as .clang-format says.
set -u
cd "$(dirname "$0")"
tools/setup.sh || exit 1
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLANE_WERROR=ON >/dev/null || { echo "0 passed, 1 failed"; exit 1; }
cmake --build "$build" -j"$(nproc)" || { echo "build failed"; echo "0 passed, 1 failed"; exit 1; }

passed=0
failed=0
status_all=0  # non-zero when a run failed, whatever it counted

# Style: every C++ file of ours as .clang-format lays it out. A file that is
# not counts as one failure; `clang-format -i FILE` mends it.
unformatted=$(git ls-files -z '*.cpp' '*.h' 2>/dev/null |
  xargs -0 -r clang-format --dry-run --Werror 2>&1 | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error:.*/\1/p' | sort -u)
if [ -n "$unformatted" ]; then
  echo "not formatted (clang-format -i mends them):"
  printf '  %s\n' $unformatted
  failed=$((failed + 1))
  status_all=1
fi
# Runs the tests of build folder $1 (with the environment assignments that
# follow) and adds its counts to passed and failed.
run_tests() {
  local dir=$1
  shift
  local log="$dir/ctest.log" status total bad
  env "$@" QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" --output-on-failure -j"$(nproc)" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  total=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\2/p' "$log" | tail -n 1)
  bad=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
  total=${total:-0}; bad=${bad:-0}
  if [ "$total" -eq 0 ]; then bad=$(( status != 0 ? 1 : 0 )); fi
  passed=$((passed + total - bad))
  failed=$((failed + bad))
  [ "$status" -eq 0 ] || status_all=1
}
run_tests "$build"

# The example against an install: installs the build into a temporary prefix,
# builds examples/layers there as an outside project would (find_package) and
# runs its check. A failed install, configure or build counts as one failure.
run_example_against_install() {
  local prefix example
  prefix=$(mktemp -d)
  example="$build/example-layers"
  echo "== examples/layers against an install in $prefix"
  rm -rf "$example"
  if cmake --install "$build" --prefix "$prefix" >/dev/null &&
     cmake -S examples/layers -B "$example" -DCMAKE_PREFIX_PATH="$prefix" \
       -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" >/dev/null &&
     cmake --build "$example" -j"$(nproc)"; then
    run_tests "$example"
  else
    echo "examples/layers: install, configure or build failed"
    failed=$((failed + 1))
    status_all=1
  fi
  rm -rf "$prefix"
}
run_example_against_install

if [ "${QUILLANE_SANITIZE:-1}" != "0" ]; then
# Sanitizers: a second build folder, -O1 and no benchmarks to keep it quick.
# Any report stops the test that makes it, and so fails it. Leaks that lie
# wholly inside Qt's or the system's libraries are suppressed by tools/lsan.supp.
asan=${BUILD_DIR:+$BUILD_DIR/asan}
asan=${asan:-build-asan}
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
san_env=(ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1
         LSAN_OPTIONS=suppressions="$PWD/tools/lsan.supp":print_suppressions=0
         UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1)
echo "== sanitizer build in $asan"
if cmake -S . -B "$asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLANE_WERROR=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
     -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=TRUE >/dev/null &&
   env "${san_env[@]}" cmake --build "$asan" -j"$(nproc)"; then
  run_tests "$asan" "${san_env[@]}"
else
  echo "sanitizer build failed"
  failed=$((failed + 1))
  status_all=1
fi

# Fuzzing: each target briefly, from its seed inputs (skipped, with a message,
# when clang cannot be installed).
echo "== fuzz targets"
fuzz_log=$(mktemp)
./fuzz.sh "${FUZZ_SECONDS:-5}" 2>&1 | tee "$fuzz_log"
fuzz_status=${PIPESTATUS[0]}
fuzz_counts=$(tail -n 1 "$fuzz_log")
rm -f "$fuzz_log"
if [[ "$fuzz_counts" =~ ^([0-9]+)\ passed,\ ([0-9]+)\ failed$ ]]; then
  passed=$((passed + BASH_REMATCH[1]))
  failed=$((failed + BASH_REMATCH[2]))
elif [ "$fuzz_status" -ne 0 ]; then
  failed=$((failed + 1))  # fuzz.sh stopped before counting
fi
[ "$fuzz_status" -eq 0 ] || status_all=1

else
  echo "== sanitizer build and fuzz targets skipped (QUILLANE_SANITIZE=0)"
fi

echo "$passed passed, $failed failed"
[ "$status_all" -eq 0 ] && [ "$failed" -eq 0 ]
