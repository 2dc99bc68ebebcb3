#!/usr/bin/env bash
# Cross-builds the Windows deliverables (32-bit DLLs and the program) with
# MinGW-w64, installing the cross compiler when missing, and checks that each
# DLL exports exactly the symbols its Linux library exports.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v i686-w64-mingw32-g++ >/dev/null 2>&1; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq g++-mingw-w64-i686 binutils-mingw-w64-i686
fi

cmake -S . -B build-win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
      -DCMAKE_BUILD_TYPE=Release -DBS_WERROR=ON >/dev/null
cmake --build build-win32 -j"$(nproc)"

# The plain Linux build the export lists are compared with.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBS_BUILD_TESTS=OFF \
      -DBS_BUILD_BENCH=OFF -DBS_WERROR=ON >/dev/null
cmake --build build -j"$(nproc)"

status=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for so in build/lib*.so; do
  lib=$(basename "$so" .so); lib=${lib#lib}
  dll=build-win32/$lib.dll
  if [ ! -f "$dll" ]; then
    echo "check-windows: $dll missing" >&2; status=1; continue
  fi
  nm -D --defined-only "$so" | awk '$2 ~ /^[TDBRVW]$/ && $3 !~ /^_(init|fini)$/ {print $3}' \
    | sort -u > "$tmp/$lib.linux"
  i686-w64-mingw32-objdump -p "$dll" \
    | awk '/\[Ordinal\/Name Pointer\] Table/ {on=1; next} on && /^\t\[/ {print $NF; next} on && !/^\t/ {on=0}' \
    | sort -u > "$tmp/$lib.win"
  if ! diff -u "$tmp/$lib.linux" "$tmp/$lib.win" > "$tmp/$lib.diff"; then
    echo "check-windows: export lists of $lib differ (- Linux, + Windows):" >&2
    cat "$tmp/$lib.diff" >&2
    status=1
  else
    echo "check-windows: $lib.dll exports the same $(wc -l < "$tmp/$lib.win") symbols as lib$lib.so"
  fi
done
exit $status
