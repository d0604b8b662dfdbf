#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need, when any is missing.
# Usage: tools/setup.sh [--fuzz] [extra packages...]
#   extra packages: what one script needs beyond these (docs.sh asks for doxygen)
#   --fuzz: also clang and its libFuzzer runtime, for the fuzz targets (fuzz.sh)
set -u
fuzz=()
if [ "${1:-}" = "--fuzz" ]; then
  shift
  fuzz=(clang-14 libclang-rt-14-dev)
fi
# dpkg-dev, file and binutils (with g++) are what CPack's Debian packages are
# made with: dependencies found by dpkg-shlibdeps, debug symbols split off by
# objcopy; lintian checks the packages, and man reads the manual pages.
packaging=(dpkg-dev file lintian man-db)
# The screen reader's stack, for the test that reads the demo as a screen reader
# does: a virtual display, a session bus, the accessibility bus and its Python client.
screenreader=(xvfb dbus-daemon at-spi2-core python3-pyatspi)
packages=(cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev fonts-dejavu-core fonts-dejavu-extra
  clang-format "${packaging[@]}" "${screenreader[@]}" "${fuzz[@]}" "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "setup: these packages are missing and installing them needs root: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq || { echo "setup: apt-get update failed" >&2; exit 1; }
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || { echo "setup: apt-get install failed" >&2; exit 1; }
