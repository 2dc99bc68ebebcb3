// libFuzzer entry point for the text readers (the properties are those of
// fuzz/textform_readers.hpp); its corpus is fuzz/corpus/textform_readers.
#include <cstdio>
#include <cstdlib>

#include "fuzz/textform_readers.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    textfuzz::run_readers(data, size, [](const char *what) {
        std::fprintf(stderr, "textform fuzz: %s\n", what);
        std::abort();
    });
    return 0;
}
