#!/usr/bin/env bash
# Builds everything under AddressSanitizer and UndefinedBehaviorSanitizer
# (into build-asan/) and runs every test; any sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DBS_SANITIZE=ON -DBS_BUILD_BENCH=OFF
cmake --build build-asan -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir build-asan --output-on-failure -j"$(nproc)" --timeout 600
# tobrin and quellan call only the outside functions their interfaces name,
# so that they load against the real outside libraries: none of the
# stand-in's own VS* helpers may be imported.
for lib in tobrin quellan; do
  if nm -D --undefined-only "build-asan/lib$lib.so" | grep -E ' VS[A-Za-z0-9_]*$'; then
    echo "lib$lib.so imports functions that only the varsell stand-in has" >&2
    exit 1
  fi
done
for extra in tools/check-*.sh; do
  [ -x "$extra" ] && "$extra"
done
exit 0
