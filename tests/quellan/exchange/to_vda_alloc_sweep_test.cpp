// Allocation failure and the conversion of curves to VDA-FS segments: the
// segments are written into the caller's records, and the call must not
// ask for memory.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/quellan/exchange/exchange_fixtures.hpp"
#include "tests/support/knot_fixtures.hpp"
#include "tests/support/alloc_free.hpp"

namespace {

TEST(ToVdaAllocation, CurveSegmentsAskForNoMemory) {
    // a rational quadratic with an unclamped start: three segments
    const std::vector<double> knots = {-2, -1, 0, 1, 2, 3, 3, 3}, weights = {1, 0.5, 2, 1, 0.75};
    std::vector<double> pts;
    for (int i = 0; i < 5; ++i)
        pts.insert(pts.end(), {std::cos(1.3 * i), std::sin(0.7 * i) + i, 0.1 * i * i});
    bspline_curve *cv = fx::curve(3, knots, pts, weights);
    xf::Chain room;
    const std::vector<double> z(3, -99.0);
    for (int i = 0; i < 3; ++i) room.add(z, z, z, z);
    std::vector<double> T(4, -99.0);
    bs_long ns = 0;
    allocfree::expect_no_allocation({
        {"BSbspcvtvda",
         [&] {
             bs_long rc = RC_OK;
             BSbspcvtvda(cv, &ns, T.data(), room.data(), &rc);
             return ns == 3 ? rc : RC_FAILED;
         }},
    });
    bs_long rc = RC_OK;
    BSfreecv(&rc, cv);
}

} // namespace
