// libFuzzer entry point for the text readers (the properties are those of
// tests/quellan/textform/fuzz_readers.hpp).  Built and run by
// tools/fuzz-textform.sh with clang; the corpus test runs the same step over
// the seed corpus in every test run.
#include <cstdio>
#include <cstdlib>

#include "tests/quellan/textform/fuzz_readers.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    textfuzz::run_readers(data, size, [](const char *what) {
        std::fprintf(stderr, "textform fuzz: %s\n", what);
        std::abort();
    });
    return 0;
}
