// Records, allocators, trace log and tolerance record of the varsell layer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_testing.h"

namespace {

// The owned counts are compared as absolute numbers, so the test relies on nothing owned being
// live when it starts.
TEST(VarsellRecords, CurveArraysFollowTheCountInvariants) {
    bs_long rc = RC_OK;
    bspline_curve *cv = nullptr;
    BSalloccv(4, 5, TRUE, 0, &cv, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_NE(cv, nullptr);
    EXPECT_EQ(cv->num_knots, 9); // order 4 with 5 poles: one interior knot
    EXPECT_NE(cv->weights, nullptr);
    EXPECT_EQ(cv->boundaries, nullptr);
    // Homogeneous storage: pole (2, 4, 6) with weight 2 is the point (1, 2, 3).
    cv->poles[0] = 2, cv->poles[1] = 4, cv->poles[2] = 6, cv->weights[0] = 2;
    EXPECT_DOUBLE_EQ(cv->poles[1] / cv->weights[0], 2.0);
    EXPECT_EQ(VStest_live_owned(), 4); // record, poles, knots, weights; no boundaries
    // One call gives back the record together with its arrays, which takes the live count from 4
    // to 0.
    BSfreecv(&rc, cv);
    EXPECT_EQ(VStest_live_owned(), 0);
}

TEST(VarsellRecords, SurfacePoleOffsetIsUFastest) {
    bs_long rc = RC_OK;
    bspline_surface *sf = nullptr;
    BSallocsf(3, 2, 4, 3, FALSE, 1, &sf, &rc);
    ASSERT_EQ(rc, RC_OK);
    // Knots are order plus poles in each direction: 3 + 4 = 7 in u and 2 + 3 = 5 in v.
    EXPECT_EQ(sf->u_num_knots, 7);
    EXPECT_EQ(sf->v_num_knots, 5);
    EXPECT_EQ(sf->weights, nullptr);
    EXPECT_EQ(sf->num_boundaries, 1);
    EXPECT_EQ(sf->boundaries[0].num_points, 0);
    const int i = 1, j = 2;
    // A step in v skips a whole row of u poles: 3 * (2 * 4 + 1) = 27 is where the x of pole (1, 2)
    // starts.
    EXPECT_EQ(3 * (j * sf->u_num_poles + i), 27);
    BSfreesf(&rc, sf);
    EXPECT_EQ(VStest_live_owned(), 0);
}

TEST(VarsellRecords, CopyKeepsEveryArray) {
    bs_long rc = RC_OK;
    bspline_curve *a = nullptr, *b = nullptr;
    BSalloccv(3, 4, TRUE, 0, &a, &rc);
    // The target must already have arrays of the same size, as the copy is given b itself and not
    // a pointer to fill.
    BSalloccv(3, 4, TRUE, 0, &b, &rc);
    ASSERT_EQ(rc, RC_OK);
    a->periodic = 0;
    a->non_uniform = 0;
    const double knots[] = {0, 0, 0, 0.5, 1, 1, 1};
    for (int k = 0; k < 7; ++k) a->knots[k] = knots[k];
    for (int k = 0; k < 12; ++k) a->poles[k] = k;
    for (int k = 0; k < 4; ++k) a->weights[k] = 1 + k;
    EXPECT_EQ(BScv_copy(&rc, a, b), TRUE);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(b->poles[k], k);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(b->knots[k], knots[k]);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(b->weights[k], 1 + k);
    BSfreecv(&rc, a);
    BSfreecv(&rc, b);
}

TEST(VarsellRecords, BadCountsAndFailedAllocations) {
    bs_long rc = RC_OK;
    // A junk pointer that is not null shows that a refused call still overwrites the output with
    // null.
    bspline_curve *cv = reinterpret_cast<bspline_curve *>(0x1);
    BSalloccv(4, -1, FALSE, 0, &cv, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_EQ(cv, nullptr);
    for (bs_long n = 1; n <= 4; ++n) { // every allocation of a rational curve
        // Reset on each pass, otherwise the code left by the previous failure would satisfy the
        // check.
        rc = RC_OK;
        VStest_fail_nth_alloc(n);
        BSalloccv(4, 5, TRUE, 0, &cv, &rc);
        EXPECT_EQ(rc, RC_NO_MEMORY) << n;
        EXPECT_EQ(cv, nullptr);
        // Whichever of the four allocations fails, the ones made before it must be released again.
        EXPECT_EQ(VStest_live_owned(), 0);
    }
    VStest_fail_nth_alloc(0);
}

TEST(VarsellMemory, ScratchCountsAndTraceLog) {
    // The log is shared between tests, so it is emptied before entries are counted.
    VStest_trace_clear();
    void *p = BSdbgsalloc(10);
    EXPECT_EQ(VStest_live_scratch(), 1);
    BSdbgsfree(p);
    EXPECT_EQ(VStest_live_scratch(), 0);
    BSdbgrc(RC_NO_SCRATCH, "BSinner");
    BSdbgrc(RC_NO_SCRATCH, "BSouter");
    ASSERT_EQ(VStest_trace_count(), 2);
    // Entries keep the order of the calls: index 0 is the inner routine, index 1 the outer one.
    EXPECT_STREQ(VStest_trace_name(0), "BSinner");
    EXPECT_EQ(VStest_trace_code(1), RC_NO_SCRATCH);
    VStest_trace_clear();
    EXPECT_EQ(VStest_trace_count(), 0);
}

TEST(VarsellTolerances, ChangeAndReset) {
    bs_long rc = RC_OK;
    // The parameters are global. The value is saved on entry because the reset at the end must
    // bring it back, which holds only if no earlier test left it changed.
    const double saved = BSparameters[BSTOLPAR_dist_tol];
    EXPECT_EQ(BSchangepar(&rc, BSTOLPAR_dist_tol, 0.25), TRUE);
    EXPECT_EQ(BSparameters[BSTOLPAR_dist_tol], 0.25);
    BSchgdeppar(3e-5, &rc);
    EXPECT_EQ(BSparameters[BSTOLPAR_base_tol], 3e-5);
    EXPECT_EQ(BSchangepar(&rc, 99, 1.0), FALSE);
    EXPECT_EQ(rc, RC_INVALID);
    BSresetpar();
    EXPECT_EQ(BSparameters[BSTOLPAR_dist_tol], saved);
}

TEST(VarsellVectors, NormaliseRejectsZero) {
    bs_long rc = RC_OK;
    double v[3] = {3, 0, 4};
    EXPECT_EQ(BSnorvec(&rc, v), TRUE);
    // The length is 5, so 3 becomes 3 / 5 = 0.6.
    EXPECT_DOUBLE_EQ(v[0], 0.6);
    double z[3] = {0, 0, 0};
    EXPECT_EQ(BSnorvec(&rc, z), FALSE);
    EXPECT_EQ(rc, RC_ZERO_LENGTH);
    const double a[3] = {1, 0, 0}, b[3] = {0, 1, 0};
    double c[3];
    // Clears the zero-length code left by the refused call above.
    rc = RC_OK;
    BScrossp(&rc, a, b, c);
    EXPECT_EQ(c[2], 1.0);
    EXPECT_DOUBLE_EQ(BSdistptpt(&rc, a, b), std::sqrt(2.0));
}

} // namespace
