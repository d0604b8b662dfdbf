#!/usr/bin/env bash
# Installs what is missing, checks that every C++ file is laid out as
# .clang-format says, builds everything and runs every test; then builds
# everything again with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer and runs every test there; then runs each fuzz
# target of the raster platform for a few seconds (fuzz.sh). QUILLANE_SANITIZE=0
# leaves these two extra stages out, for a quick local run. Between the normal
# build and the sanitizer build, the normal build is installed into a temporary
# prefix and the examples (examples/layers, examples/alpha) are built against
# it and run, as a user would, and so is the smallest program of
# docs/guide.md, written out from the page; then
# the Debian packages are built (package.sh), checked by lintian, and the
# examples are built against the files of libquillane-dev.
# Ends with a line "N passed, N failed" that adds up the stages: the layout
# check counts one failure when a file is not laid out, each test counts once
# per build it runs in (as CTest's own result file records it; a test that
# skips itself counts neither way), each fuzz target once, each package that
# lintian checks once, the demo package's dependencies once, and a build that
# cannot be configured or built counts one failure. Exits non-zero when
# anything fails.
# Each stage is a function below; a new stage is one more function and one
# more line at the end.
set -u
cd "$(dirname "$0")"
tools/setup.sh || exit 1

passed=0
failed=0
status_all=0 # non-zero when a run failed, whatever it counted

# Counts one failure for a stage that could not run to the end.
count_failure()
{
  echo "$1"
  failed=$((failed + 1))
  status_all=1
}

# Prints the closing count line and exits, non-zero when anything failed.
finish()
{
  echo "$passed passed, $failed failed"
  [ "$status_all" -eq 0 ] && [ "$failed" -eq 0 ]
  exit
}

# Every C++ file of ours as .clang-format lays it out. A file that is not
# counts as one failure; `clang-format -i FILE` mends it.
check_format()
{
  local unformatted
  unformatted=$(git ls-files -z '*.cpp' '*.h' 2>/dev/null |
    xargs -0 -r clang-format --dry-run --Werror 2>&1 | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error:.*/\1/p' | sort -u)
  if [ -n "$unformatted" ]; then
    echo "not formatted (clang-format -i mends them):"
    printf '  %s\n' $unformatted
    count_failure "layout check failed"
  fi
}

# Configures build folder $1 (further arguments go to cmake) and builds it.
# The configure output is kept in $1/configure.log and shown when it fails.
# Returns non-zero, having counted one failure, when either step fails.
configure_and_build()
{
  local dir=$1
  shift
  mkdir -p "$dir"
  if ! cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLANE_WERROR=ON "$@" >"$dir/configure.log" 2>&1; then
    cat "$dir/configure.log"
    count_failure "configure of $dir failed"
    return 1
  fi
  if ! cmake --build "$dir" -j"$(nproc)"; then
    count_failure "build of $dir failed"
    return 1
  fi
}

# Reads CTest's JUnit result file $1 and prints "PASSED SKIPPED FAILED": a
# test passes when it ran and passed; it is skipped when it skipped itself
# (CTest's SKIP_ properties); every other test that is not disabled (failed,
# crashed, timed out, or not run at all) fails.
junit_counts()
{
  awk '
    /<testcase / {
      total++; notrun = 0
      if (/ status="run"/) passed++
      else if (/ status="disabled"/) disabled++
      else if (/ status="notrun"/) notrun = 1
      next
    }
    notrun && /<skipped message="SKIP_/ { skipped++; notrun = 0 }
    END { print passed + 0, skipped + 0, total - passed - disabled - skipped }
  ' "$1"
}

# Runs the tests of build folder $1 and adds their counts from CTest's own
# result file. When CTest fails without writing it, that counts as one failure.
run_tests()
{
  local dir=$1
  local junit status run skipped bad
  junit="$(cd "$dir" && pwd)/ctest-junit.xml"
  rm -f "$junit"
  QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" --output-on-failure -j"$(nproc)" --output-junit "$junit"
  status=$?
  [ "$status" -eq 0 ] || status_all=1
  if [ ! -s "$junit" ]; then
    count_failure "ctest in $dir wrote no results"
    return
  fi
  read -r run skipped bad < <(junit_counts "$junit")
  [ "$skipped" -eq 0 ] || echo "$skipped tests in $dir skipped themselves (counted neither way)"
  passed=$((passed + run))
  failed=$((failed + bad))
}

# The normal build and its tests. Nothing after it runs when it cannot be built.
main_stage()
{
  local build=${BUILD_DIR:-build}
  configure_and_build "$build" || finish
  run_tests "$build"
}

# The smallest program of docs/guide.md, written from the page alone
# (tools/guide_program.sh), built against the install in $1 and run for a
# moment without a screen: it must still be showing its dialog then, having
# said nothing on standard error. A failure counts one.
guide_program_check()
{
  local prefix=$1 dir=${BUILD_DIR:-build}/guide-program runtime status
  echo "== the guide's smallest program against the same install"
  rm -rf "$dir"
  if ! tools/guide_program.sh "$dir/src" ||
    ! cmake -S "$dir/src" -B "$dir/build" -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" >"$dir/configure.log" 2>&1 ||
    ! cmake --build "$dir/build" -j"$(nproc)"; then
    cat "$dir/configure.log" 2>/dev/null
    count_failure "the guide's program: extraction, configure or build failed"
    return
  fi
  runtime=$(mktemp -d) # Qt's own notice about a missing runtime folder is no failure of ours
  XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=offscreen timeout 3 "$dir/build/myprogram" 2>"$dir/stderr.log"
  status=$?
  rm -rf "$runtime"
  if [ "$status" -ne 124 ] || [ -s "$dir/stderr.log" ]; then
    cat "$dir/stderr.log"
    count_failure "the guide's program ended (status $status) or wrote on standard error"
  fi
}

# Builds each example (examples/layers, examples/alpha) in folder $2-NAME as
# an outside project would, with the Quillane that find_package finds under
# prefix $1, and runs its check. The configure output is kept in
# $2-NAME.log and shown when it fails. An example that cannot be configured
# or built counts as one failure.
build_examples()
{
  local prefix=$1 name example
  for name in layers alpha; do
    example=$2-$name
    rm -rf "$example"
    if cmake -S examples/$name -B "$example" -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" >"$example.log" 2>&1 &&
      cmake --build "$example" -j"$(nproc)"; then
      run_tests "$example"
    else
      cat "$example.log"
      count_failure "examples/$name against $prefix: configure or build failed"
    fi
  done
}

# The examples against an install: installs the normal build into a temporary
# prefix and builds the examples against it, then the guide's program. A failed
# install counts as one failure.
example_stage()
{
  local build=${BUILD_DIR:-build}
  local prefix
  prefix=$(mktemp -d)
  echo "== the examples against an install in $prefix"
  if cmake --install "$build" --prefix "$prefix" >/dev/null; then
    build_examples "$prefix" "$build/example"
    guide_program_check "$prefix"
  else
    count_failure "install into $prefix failed"
  fi
  rm -rf "$prefix"
}

# The Debian packages, built by package.sh with warnings as errors: lintian
# must find no error and no warning in each (one test a package), the demo
# must depend on no development package such as Qt's (one test), and the
# examples are built against the files of libquillane-dev unpacked into a
# temporary folder. Packages that cannot be built count as one failure.
package_stage()
{
  local deb=${BUILD_DIR:+$BUILD_DIR/deb}
  deb=${deb:-build-deb}
  local package root
  echo "== Debian packages in $deb"
  ./package.sh -DQUILLANE_WERROR=ON || { count_failure "the Debian packages could not be built"; return; }
  for package in "$deb"/*.deb "$deb"/*.ddeb; do
    # lintian's note that it runs as root is no finding.
    if lintian --fail-on error,warning "$package" 2> >(grep -v '^running with root privileges' >&2); then
      passed=$((passed + 1))
    else
      count_failure "lintian: $package"
    fi
  done
  if dpkg-deb --field "$deb"/quillane-demo_*.deb Depends | tr ',|' '\n\n' | grep -E -- '^ *[^ ]+-dev( |$)'; then
    count_failure "quillane-demo depends on the development packages above"
  else
    passed=$((passed + 1))
  fi
  root=$(mktemp -d)
  echo "== the examples against libquillane-dev unpacked in $root"
  if dpkg-deb --extract "$deb"/libquillane-dev_*.deb "$root"; then
    build_examples "$root/usr" "$deb/example"
  else
    count_failure "libquillane-dev could not be unpacked"
  fi
  rm -rf "$root"
}

# Sanitizers: a second build folder, -O1 and no benchmarks to keep it quick.
# Any report stops the test that makes it, and so fails it. Leaks that lie
# wholly inside Qt's or the system's libraries are suppressed by tools/lsan.supp.
# The options reach the tests and the tools the build runs (the resource compiler).
sanitizer_stage()
{
  local asan=${BUILD_DIR:+$BUILD_DIR/asan}
  asan=${asan:-build-asan}
  local -x ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1
  local -x LSAN_OPTIONS=suppressions="$PWD/tools/lsan.supp":print_suppressions=0
  local -x UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  echo "== sanitizer build in $asan"
  configure_and_build "$asan" -DQUILLANE_SANITIZE=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=TRUE || return
  run_tests "$asan"
}

# Fuzzing: each target briefly, from its seed inputs (skipped, with a message,
# when clang cannot be installed). fuzz.sh ends with its own count line.
fuzz_stage()
{
  local fuzz_log fuzz_status fuzz_counts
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
    count_failure "fuzz.sh stopped before counting"
  fi
  [ "$fuzz_status" -eq 0 ] || status_all=1
}

check_format
main_stage
example_stage
package_stage
if [ "${QUILLANE_SANITIZE:-1}" != "0" ]; then
  sanitizer_stage
  fuzz_stage
else
  echo "== sanitizer build and fuzz targets skipped (QUILLANE_SANITIZE=0)"
fi
finish
