// Allocation failure and the least-squares curve fits: each call is run
// with every varsell allocation and every operator new it makes failed in
// turn (tests/support/alloc_failure.hpp); the common parameters of point
// sequences work in the caller's array and ask for no memory.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "quellan/fitting/curve_fits.h"
#include "tests/quellan/fitting/arc_fixtures.hpp"
#include "tests/support/alloc_failure.hpp"
#include "tests/support/alloc_free.hpp"

namespace {

using arcfix::arc_points;

TEST(CurveFitsAllocation, EveryAllocationFailureIsReportedAndFreed) {
    // an open fit with end tangents and a periodic fit of a full circle
    const std::vector<double> quarter = arc_points(30, 1.0, M_PI / 2);
    const std::vector<double> full = arc_points(60, 1.0, 2 * M_PI);
    const double ts[3] = {0, 1, 0}, te[3] = {-1, 0, 0};
    std::vector<double> poles(3 * 16), knots(32);
    // three sequences on arcs of radii 1, 1 and 2 with different counts
    std::vector<double> seqs = arc_points(20, 1.0, 1.5);
    {
        const std::vector<double> a = seqs, b = arc_points(31, 2.0, 1.5, 1.0);
        seqs.insert(seqs.end(), a.begin(), a.end());
        seqs.insert(seqs.end(), b.begin(), b.end());
    }
    const bs_long counts[3] = {20, 20, 31};
    auto fit = [&](const std::vector<double> &pts, bs_short tangents, bs_short periodic,
                   bs_long spans) {
        bspline_curve c{};
        c.poles = poles.data(), c.knots = knots.data();
        bs_long rc = RC_OK;
        BSlsqfitcvh((bs_long)pts.size() / 3, pts.data(), 4, tangents, tangents, periodic,
                    tangents ? ts : nullptr, tangents ? te : nullptr, spans, &c, &rc);
        return rc;
    };
    allocfail::sweep_all({
        {"BSlsqfitcvh", [&] { return fit(quarter, 1, 0, 4); }},
        {"BSlsqfitcvh periodic", [&] { return fit(full, 0, 1, 8); }},
        {"BSlsqfitset",
         [&] {
             bspline_curve *cv[3] = {nullptr, nullptr, nullptr};
             double mean = 0, worst = 0, at_pt[3];
             bs_long at[2], rc = RC_OK;
             BSlsqfitset(3, counts, seqs.data(), 4, 3, 0, cv, &mean, &worst, at, at_pt, &rc);
             for (bspline_curve *c : cv) {
                 bs_long frc = RC_OK;
                 BSfreecv(&frc, c);
             }
             return rc;
         }},
    });
}

TEST(CurveFitsAllocation, CommonParametersAskForNoMemory) {
    // three sequences of four points on the lines x = 0, 1 and 3
    const double xs[3] = {0, 1, 3};
    std::vector<double> lines[3];
    const double *seqs[3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) lines[i].insert(lines[i].end(), {xs[i], (double)j, 0.0});
        seqs[i] = lines[i].data();
    }
    double params[3];
    allocfree::expect_no_allocation({
        {"BSfndavgprs",
         [&] {
             bs_long rc = RC_OK;
             BSfndavgprs(3, 4, seqs, nullptr, 3, 3, params, &rc);
             return rc;
         }},
    });
}

} // namespace
