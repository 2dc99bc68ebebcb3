// The downstream fuzz step (records read by BSreadcv / BSreadsf fed into
// the curve and surface operations) over its seed corpus.
#include <gtest/gtest.h>

#include "fuzz/downstream_ops.hpp"
#include "tests/fuzz/corpus_dir.hpp"

namespace {

TEST(DownstreamCorpus, EverySeedRunsClean) {
    const int n = corpus::run_all("downstream", [](const uint8_t *d, size_t s) {
        downstream::step(d, s, [](const char *what) { ADD_FAILURE() << what; });
    });
    EXPECT_GT(n, 0);
}

} // namespace
