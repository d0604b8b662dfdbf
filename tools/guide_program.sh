#!/usr/bin/env bash
# Writes the smallest program of docs/guide.md into OUT_DIR, file by file:
# every fenced block whose opening line names a file after its language
# ("```cpp MyProgram.cpp") becomes that file. The page is the program's only
# source, so that what builds is what a reader copies from it.
# Usage: tools/guide_program.sh OUT_DIR
set -eu
out=${1:?usage: tools/guide_program.sh OUT_DIR}
guide="$(cd "$(dirname "$0")/.." && pwd)/docs/guide.md"
mkdir -p "$out"
awk -v out="$out" '
  /^```[A-Za-z0-9+-]+ [A-Za-z0-9_.-]+$/ { file = out "/" $2; written++; next }
  /^```/ { if (file != "") close(file); file = ""; next }
  file != "" { print > file }
  END { if (!written) { print "guide_program: no file blocks in the guide" > "/dev/stderr"; exit 1 } }
' "$guide"
