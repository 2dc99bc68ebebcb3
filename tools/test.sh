#!/usr/bin/env bash
# Builds everything under AddressSanitizer and UndefinedBehaviorSanitizer
# (into build-asan/) and runs every test; any sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DBS_SANITIZE=ON -DBS_BUILD_BENCH=OFF -DBS_WERROR=ON
cmake --build build-asan -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir build-asan --output-on-failure -j"$(nproc)" --timeout 600
# The checks after the tests, each named here (the README lists them too).
tools/check-imports.sh   # tobrin and quellan import no function only the varsell stand-in has
tools/check-windows.sh   # Windows DLLs export exactly what the Linux libraries export
tools/check-install.sh   # the installed package serves a host program, holds no test headers
tools/check-readme.sh    # the README's list of routines not built matches the libraries
