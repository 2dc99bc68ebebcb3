// libFuzzer entry: print-read-print stability of BSrdgeomcv records (the
// properties are those of fuzz/geom_roundtrip.hpp).
#include <cstdio>
#include <cstdlib>

#include "fuzz/geom_roundtrip.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    roundtrip::step<geom_curve>(data, size, [](const char *what) {
        std::fprintf(stderr, "BSrdgeomcv round trip: %s\n", what);
        std::abort();
    });
    return 0;
}
