// libFuzzer entry: print-read-print stability of BSrdgeomsf records (the
// properties are those of fuzz/geom_roundtrip.hpp).
#include <cstdio>
#include <cstdlib>

#include "fuzz/geom_roundtrip.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    roundtrip::step<geom_surface>(data, size, [](const char *what) {
        std::fprintf(stderr, "BSrdgeomsf round trip: %s\n", what);
        std::abort();
    });
    return 0;
}
