#!/usr/bin/env bash
# Builds the text-reader fuzzer with clang (libFuzzer, ASan, UBSan) into
# build-fuzz/ and runs it from the seed corpus for the given number of
# seconds (default 60).  New inputs go to build-fuzz/corpus, never to the seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
mkdir -p build-fuzz/corpus
flags="-std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -I."
srcs=$(ls outside/varsell/*.cpp quellan/textform/BSread*.cpp quellan/textform/BSrd*.cpp \
          quellan/textform/BSpr*.cpp quellan/textform/BSallgeomsf.cpp quellan/textform/internal.cpp)
clang++ $flags -DVARSELL_BUILDING -DQUELLAN_BUILDING $srcs fuzz/textform_readers_fuzzer.cpp \
        -o build-fuzz/textform_readers_fuzzer -lm
build-fuzz/textform_readers_fuzzer -max_total_time="$seconds" -max_len=4096 \
        build-fuzz/corpus tests/quellan/textform/corpus
