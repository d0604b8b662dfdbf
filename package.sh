#!/usr/bin/env bash
# Builds the Debian packages in build-deb (or $BUILD_DIR/deb) as Debian builds
# its own: configured to install under /usr, so that the libraries go to the
# multiarch folder, compiled with Debian's build flags and hardening, and
# without the tests and benchmarks. CPack then makes libquillane-dev and
# quillane-demo, and a -dbgsym package (.ddeb) of debug symbols for each
# (cmake/QuillanePackage.cmake). Further arguments go to cmake's configure
# step; test.sh adds -DQUILLANE_WERROR=ON. Ends by listing the packages.
set -u
cd "$(dirname "$0")"
tools/setup.sh || exit 1
build=${BUILD_DIR:+$BUILD_DIR/deb}
build=${build:-build-deb}
flags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh) || exit 1
eval "$flags"
mkdir -p "$build"
rm -f "$build"/*.deb "$build"/*.ddeb
if ! cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr -DQUILLANE_BUILD_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" "$@" >"$build/configure.log" 2>&1; then
  cat "$build/configure.log"
  echo "package: configure of $build failed" >&2
  exit 1
fi
cmake --build "$build" -j"$(nproc)" || { echo "package: build of $build failed" >&2; exit 1; }
if ! (cd "$build" && cpack -G DEB >cpack.log 2>&1); then
  cat "$build/cpack.log"
  echo "package: cpack in $build failed" >&2
  exit 1
fi
(cd "$build" && ls -1 "$PWD"/*.deb "$PWD"/*.ddeb)
