// The chord-height sampler of surfaces: an empty parameter range is bad
// input, never a read past the parameters.
#include <gtest/gtest.h>

#include <vector>

#include "outside/gostrin/gs_sample.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_testing.h"
#include "tests/support/test_surfaces.hpp"

namespace {

// A 5 x 4 bicubic; flat_u makes all nine u knots 0.
testsurf::Surface bicubic(bool flat_u) {
    std::vector<double> poles;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 5; ++i) poles.insert(poles.end(), {double(i), double(j), 0.1 * i * j});
    std::vector<double> ku = {0, 0, 0, 0, 0.5, 1, 1, 1, 1}, kv = {0, 0, 0, 0, 1, 1, 1, 1};
    if (flat_u) ku.assign(9, 0.0);
    return testsurf::make(4, 4, 5, 4, poles, {}, ku, kv);
}

TEST(GostrinSampling, EmptyRangeIsRefused) {
    testsurf::Surface s = bicubic(true), good = bicubic(false);
    const bs_long owned = VStest_live_owned();
    bs_long nu = -1, nv = -1, rc = RC_OK;
    double *u = nullptr, *v = nullptr, *pts = nullptr;
    BSchtptsfsz(s.s, nullptr, 0, 0, &nu, &u, &nv, &v, &pts, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_EQ(u, nullptr);
    EXPECT_EQ(VStest_live_owned(), owned);
    // The same surface with a proper range samples.
    rc = RC_OK;
    BSchtptsfsz(good.s, nullptr, 0, 0, &nu, &u, &nv, &v, &pts, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_GE(nu, 5);
    EXPECT_EQ(u[0], 0.0);
    EXPECT_EQ(u[nu - 1], 1.0);
    BSdbgfree(u), BSdbgfree(v), BSdbgfree(pts);
    EXPECT_EQ(VStest_live_owned(), owned);
}

} // namespace
