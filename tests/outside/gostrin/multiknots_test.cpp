// Multiple knots of surfaces: C1 repair, exact removal of a knot copy, cusp
// test of a pole row.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/gostrin/gs_multiknots.h"
#include "tests/support/test_surfaces.hpp"

namespace {

// Cubic-by-linear surface with a triple knot at u = 0.5 (two spans of
// equal length): poles along u are (i, y_i, z j).
testsurf::Surface strip(const double y[7]) {
    std::vector<double> poles;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 7; ++i) {
            poles.push_back(i);
            poles.push_back(y[i]);
            poles.push_back(j);
        }
    return testsurf::make(4, 2, 7, 2, poles, {}, {0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1},
                          {0, 0, 1, 1});
}

TEST(MultiKnots, RepairMakesTheJointC1AndRemovalKeepsTheSurface) {
    // y at the joint pole 3 sits slightly off its neighbours' mean (1.0) by
    // 1e-6.
    const double y[7] = {0, 0.4, 1.0, 1.0 + 1e-6, 1.0, 0.5, 0};
    testsurf::Surface s = strip(y);
    const bs_long runs[1] = {4};
    bs_long rc = 0;
    BSfxuvplmkt(2, 1, runs, 0, nullptr, s.s, &rc);
    ASSERT_EQ(rc, RC_OK);
    const double *p = s->poles;
    for (int j = 0; j < 2; ++j) {
        const double *row = p + 3 * 7 * j;
        EXPECT_EQ(row[3 * 3 + 1], 1.0 + 1e-6); // the joint pole stays
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(row[9 + c], 0.5 * row[6 + c] + 0.5 * row[12 + c], 1e-15);
    }
    // Removing the copy now leaves the surface as it is.
    testsurf::Surface before =
        testsurf::make(4, 2, 7, 2, std::vector<double>(p, p + 42), {},
                       {0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1}, {0, 0, 1, 1});
    BSfxsplovkt(1, runs, 0, nullptr, s.s, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(s->u_num_poles, 6);
    EXPECT_EQ(s->u_num_knots, 10);
    EXPECT_LE(testsurf::max_deviation(before.s, s.s, 33), 1e-12);
}

// A joint whose repair moves the poles by less than chord_height_tol is
// repaired and its copy removed; one needing more is a crease and stays.
TEST(MultiKnots, RepairSpendsUpToTheWholeTolerance) {
    struct Case {
        double defect; // of the joint pole, as a share of chord_height_tol
        bs_long poles_after;
    } cases[] = {{0.1, 6}, {0.9, 6}, {1.5, 7}};
    const double tol = BSparameters[BSTOLPAR_chord_height_tol];
    for (const Case &c : cases) {
        SCOPED_TRACE(c.defect);
        const double y[7] = {0, 0.4, 1.0, 1.0 + c.defect * tol, 1.0, 0.5, 0};
        testsurf::Surface s = strip(y);
        const bs_long runs[1] = {4};
        bs_long rc = 0;
        BSfxuvplmkt(2, 1, runs, 0, nullptr, s.s, &rc);
        BSfxsplovkt(1, runs, 0, nullptr, s.s, &rc);
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(s->u_num_poles, c.poles_after);
    }
}

TEST(MultiKnots, CreasesAndBadRunsAreLeftAlone) {
    const double y[7] = {0, 0.4, 1.0, 1.5, 1.0, 0.5, 0}; // a crease at the joint
    testsurf::Surface s = strip(y);
    const std::vector<double> saved(s->poles, s->poles + 42);
    bs_long rc = 0;
    const bs_long crease[1] = {4};
    BSfxuvplmkt(2, 1, crease, 0, nullptr, s.s, &rc);
    EXPECT_EQ(rc, RC_OK);
    BSfxsplovkt(1, crease, 0, nullptr, s.s, &rc);
    EXPECT_EQ(rc, RC_OK);
    EXPECT_EQ(s->u_num_poles, 7);
    EXPECT_EQ(std::vector<double>(s->poles, s->poles + 42), saved);
    struct Case {
        bs_long mode, run;
    } bad[] = {{2, 5}, {2, 3}, {3, 4}, {0, 4}};
    for (const Case &c : bad) {
        rc = 0;
        const bs_long runs[1] = {c.run};
        BSfxuvplmkt(c.mode, 1, runs, 0, nullptr, s.s, &rc);
        EXPECT_EQ(rc, RC_INVALID);
    }
    rc = 0;
    const bs_long v_runs[1] = {1};
    BSfxsplovkt(0, nullptr, 1, v_runs, s.s, &rc); // order 2 in v
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_EQ(std::vector<double>(s->poles, s->poles + 42), saved);
}

TEST(MultiKnots, CuspTestOfAPoleColumn) {
    struct Case {
        double y3, y4;
        bs_short cusp;
    } cases[] = {{1.0, 1.0, 0}, {1.5, 1.0, 1}, {1.0, 0.9, 1}, {1.0, 1.0 + 1e-9, 0}};
    for (const Case &c : cases) {
        const double y[7] = {0, 0.4, 1.0, c.y3, c.y4, 0.5, 0};
        testsurf::Surface s = strip(y);
        // Joint legs (2 -> 3 -> 4) along x with the y steps above.
        bs_short cusp = -1;
        bs_long rc = 0;
        BStstsfcusp(&rc, s.s, 0, 3, &cusp);
        ASSERT_EQ(rc, RC_OK);
        const bool straight = c.y3 == 1.0 && std::fabs(c.y4 - 1.0) < 1e-6;
        EXPECT_EQ(cusp, straight ? 0 : 1) << c.y3 << " " << c.y4;
        (void)c.cusp;
    }
    testsurf::Surface s = strip((const double[7]){0, 0, 0, 0, 0, 0, 0});
    bs_short cusp = 0;
    bs_long rc = 0;
    BStstsfcusp(&rc, s.s, 0, 6, &cusp);
    EXPECT_EQ(rc, RC_INVALID);
    rc = 0;
    BStstsfcusp(&rc, s.s, 2, 3, &cusp);
    EXPECT_EQ(rc, RC_INVALID);
}

} // namespace
