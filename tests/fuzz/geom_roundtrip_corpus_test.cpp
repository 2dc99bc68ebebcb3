// Print-read-print stability of the geometry record readers over the seed
// corpora of their fuzz targets.
#include <gtest/gtest.h>

#include "fuzz/geom_roundtrip.hpp"
#include "tests/fuzz/corpus_dir.hpp"

namespace {

template <class R> int run(const char *name) {
    return corpus::run_all(name, [](const uint8_t *d, size_t s) {
        roundtrip::step<R>(d, s, [](const char *what) { ADD_FAILURE() << what; });
    });
}

TEST(GeomRoundTripCorpus, CurvesSurfacesAndLinksAreStable) {
    EXPECT_GT(run<geom_curve>("rdgeomcv"), 0);
    EXPECT_GT(run<geom_surface>("rdgeomsf"), 0);
    EXPECT_GT(run<isect_link>("rdinlnk"), 0);
}

} // namespace
