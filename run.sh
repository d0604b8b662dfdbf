#!/usr/bin/env bash
# Installs what is missing, builds QuillaneDemo and starts it on the desktop.
set -u
cd "$(dirname "$0")"
tools/setup.sh || exit 1
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
# Only the program and what it links: the tests and benchmarks wait for ./test.sh.
cmake --build build -j"$(nproc)" --target QuillaneDemo || exit 1
if [ ! -x build/QuillaneDemo ]; then
  echo "run: build/QuillaneDemo was not built." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: there is no display to open the demo on. Run it under xvfb-run, or use the headless tour: cmake --build build --target quillane_tour && build/quillane_tour OUT_DIR" >&2
  exit 1
fi
exec build/QuillaneDemo
