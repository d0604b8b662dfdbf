#!/usr/bin/env bash
# Installs Doxygen when it is missing and writes the API reference, made from
# the guide (docs/guide.md) and the comments of the public headers, into
# build/docs/api/html (open index.html).
set -u
cd "$(dirname "$0")"
tools/setup.sh doxygen || exit 1
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
cmake --build build --target docs || exit 1
echo "docs: $PWD/build/docs/api/html/index.html"
