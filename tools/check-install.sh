#!/usr/bin/env bash
# Installs the release build into an empty prefix and builds a small host
# program against it with find_package(bsgeom), as a host project would.
# The prefix must hold no test interface headers.
# Usage: tools/check-install.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
leaked=$(find "$tmp/prefix" \( -name '*_testing.h' -o -name 'bs_layout_check.h' -o -path '*/win32/*' \) -print)
if [ -n "$leaked" ]; then
  echo "check-install: headers that are not for host programs were installed:" >&2
  echo "$leaked" >&2
  exit 1
fi
cmake -S tools/host-project -B "$tmp/host" -G Ninja -DCMAKE_PREFIX_PATH="$tmp/prefix" >/dev/null
cmake --build "$tmp/host" >/dev/null
LD_LIBRARY_PATH="$tmp/prefix/lib:${LD_LIBRARY_PATH:-}" "$tmp/host/host"
echo "check-install: a host program builds and runs against the installed package"
