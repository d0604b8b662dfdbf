#!/usr/bin/env bash
# Reads a program as a screen reader does: starts a private virtual display
# (Xvfb, which picks a free display itself) and a session bus of its own
# (dbus-run-session, which starts the accessibility bus when it is asked for)
# and runs SCRIPT, a Python program that uses Debian's pyatspi and the
# helpers of reader.py beside it, with PROGRAM and its arguments. The script
# starts the program, reads it and drives it by keyboard through the
# accessibility bus; its exit status is this script's.
#   run.sh SCRIPT PROGRAM [ARGS...]
# Fails at once, naming what is missing, when a part of the stack is not
# installed (tools/setup.sh installs them all), and gives up after
# SCREENREADER_SECONDS (90) rather than hang.
set -u
if [ $# -lt 2 ]; then
  echo "usage: run.sh SCRIPT PROGRAM [ARGS...]" >&2
  exit 2
fi
script=$1
shift
# Debian's Python, which has pyatspi (a python3 earlier on PATH may not).
python=/usr/bin/python3
seconds=${SCREENREADER_SECONDS:-90}

missing=()
command -v Xvfb >/dev/null || missing+=("Xvfb (package xvfb)")
command -v dbus-run-session >/dev/null || missing+=("dbus-run-session (package dbus-daemon)")
[ -e /usr/share/dbus-1/services/org.a11y.Bus.service ] || missing+=("the accessibility bus (package at-spi2-core)")
"$python" -c 'import pyatspi' 2>/dev/null || missing+=("pyatspi for $python (package python3-pyatspi)")
if [ ${#missing[@]} -gt 0 ]; then
  printf 'screen reader test: missing %s\n' "${missing[@]}" >&2
  echo "screen reader test: tools/setup.sh installs what is missing" >&2
  exit 1
fi

work=$(mktemp -d)
xvfb=""
cleanup()
{
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
display=$(head -n 1 "$work/display" 2>/dev/null)
if [ -z "$display" ]; then
  echo "screen reader test: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi

mkdir -m 700 "$work/runtime"
DISPLAY=":$display" XDG_RUNTIME_DIR="$work/runtime" \
  timeout --kill-after=5 "$seconds" dbus-run-session -- "$python" "$script" "$@"
status=$?
[ "$status" -eq 124 ] && echo "screen reader test: gave up after $seconds seconds" >&2
exit "$status"
