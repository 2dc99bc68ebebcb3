// libFuzzer entry for the operations downstream of the B-spline text
// readers (the properties are those of fuzz/downstream_ops.hpp).
#include <cstdio>
#include <cstdlib>

#include "fuzz/downstream_ops.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    downstream::step(data, size, [](const char *what) {
        std::fprintf(stderr, "downstream fuzz: %s\n", what);
        std::abort();
    });
    return 0;
}
