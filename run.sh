#!/usr/bin/env bash
# Installs what is missing, builds QuillaneDemo and starts it on the desktop.
set -u
cd "$(dirname "$0")"
tools/setup.sh || exit 1
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
cmake --build build -j"$(nproc)" || exit 1
if [ ! -x build/QuillaneDemo ]; then
  echo "run: QuillaneDemo is not built yet; ./test.sh runs what exists." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: there is no display to open the demo on. Run it under xvfb-run, or use the headless tour: build/quillane_tour OUT_DIR" >&2
  exit 1
fi
exec build/QuillaneDemo
