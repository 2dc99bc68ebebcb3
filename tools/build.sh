#!/usr/bin/env bash
# Builds every deliverable and the benchmarks (release, into build/; the
# tests and their hooks are built by tools/test.sh),
# installing missing packages (those of the comparison programs included).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh --bench
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBS_BUILD_TESTS=OFF
cmake --build build -j"$(nproc)"
