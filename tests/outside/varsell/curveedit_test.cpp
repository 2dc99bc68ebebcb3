// Curve editing helpers: sort tags, nearest points, splits, break knots,
// one-sided derivatives, polylines, knot insertion and reparametrisation.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_testing.h"

namespace {

// Builds an owned curve from ordinary points, which the caller must release. Storage is
// homogeneous, so each coordinate is multiplied by the weight of its pole, i / 3: point (1, 1, 0)
// with weight h is stored as (h, h, 0). The knot list must hold exactly order plus pole count
// values, because the loop writes as many as it is given.
bspline_curve *make(bs_short order, const std::vector<double> &poles,
                    const std::vector<double> &knots, const std::vector<double> &w = {}) {
    bs_long rc = RC_OK;
    bspline_curve *cv = nullptr;
    BSalloccv(order, (bs_long)poles.size() / 3, w.empty() ? 0 : 1, 0, &cv, &rc);
    for (size_t i = 0; i < poles.size(); ++i) cv->poles[i] = poles[i] * (w.empty() ? 1 : w[i / 3]);
    for (size_t i = 0; i < knots.size(); ++i) cv->knots[i] = knots[i];
    for (size_t i = 0; i < w.size(); ++i) cv->weights[i] = w[i];
    return cv;
}

void release(bspline_curve *c) {
    bs_long rc = RC_OK;
    BSfreecv(&rc, c);
}

// Compares points at the same parameter, so two curves with equal shape but different
// parametrisation show a gap.
double gap_at(const bspline_curve *a, const bspline_curve *b, double t) {
    bs_long rc = RC_OK;
    double x[3], y[3];
    BScveval(a, t, 0, x, &rc);
    BScveval(b, t, 0, y, &rc);
    return std::hypot(x[0] - y[0], x[1] - y[1], x[2] - y[2]);
}

// Tag i is the index of the i-th smallest key. The two keys of -1.0 at indices 1 and 3 keep that
// order, then come 0.5, 2.0 and 3.0 at indices 4, 2 and 0.
TEST(VarsellCurveEdit, TagSortIsStableAndKeepsKeys) {
    const double keys[] = {3.0, -1.0, 2.0, -1.0, 0.5};
    bs_long tags[5], n = 5, rc = RC_OK;
    ASSERT_EQ(BStagsort(&rc, &n, keys, tags), TRUE);
    const bs_long want[] = {1, 3, 4, 2, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(tags[i], want[i]);
    EXPECT_EQ(keys[0], 3.0);
    n = -1;
    EXPECT_EQ(BStagsort(&rc, &n, keys, tags), FALSE);
    EXPECT_EQ(rc, RC_INVALID);
}

TEST(VarsellCurveEdit, SplitPartsEvaluateAsTheCurve) {
    bspline_curve *c = make(4, {0, 0, 0, 1, 2, 0, 3, 3, 1, 4, 0, 0, 6, 1, 0, 7, 3, 2},
                            {0, 0, 0, 0, 1, 2, 3, 3, 3, 3}, {1, 2, 0.5, 1, 3, 1});
    const struct {
        double t;
        bool first_point, second_point;
    } cases[] = {{1.3, false, false}, {2.0, false, false}, {0.0, true, false}, {3.0, false, true}};
    for (auto k : cases) {
        bspline_curve *a = nullptr, *b = nullptr;
        bs_long rc = RC_OK;
        // Six poles are enough for either part, since a split at an end leaves the whole six-pole
        // curve on one side.
        BSalloccv(4, 6, 1, 0, &a, &rc);
        BSalloccv(4, 6, 1, 0, &b, &rc);
        const bs_short flag = 1;
        ASSERT_EQ(BScvsplit(&rc, c, &k.t, a, b, &flag), TRUE) << k.t;
        double x[3], y[3];
        BScveval(c, k.t, 0, x, &rc);
        for (int i = 0; i <= 10; ++i) {
            if (!k.first_point) {
                // The parts keep the parameters of the curve: the first runs over [0, t], the
                // second over [t, 3]. A part that is a point has no such interval and is skipped.
                EXPECT_LT(gap_at(a, c, k.t * i / 10), 1e-12);
            }
            if (!k.second_point) {
                EXPECT_LT(gap_at(b, c, k.t + (3 - k.t) * i / 10), 1e-12);
            }
        }
        // Both parts meet at the split point, a point part sits there.
        BScveval(a, a->knots[a->num_poles], 0, y, &rc);
        EXPECT_LT(std::hypot(x[0] - y[0], x[1] - y[1], x[2] - y[2]), 1e-12);
        BScveval(b, b->knots[b->order - 1], 0, y, &rc);
        EXPECT_LT(std::hypot(x[0] - y[0], x[1] - y[1], x[2] - y[2]), 1e-12);
        // Entries 0 and 9 are the x values of the first and fourth poles. Comparing with the flag
        // checks both ways: a point part at t = 0, and no point part for the other splits.
        EXPECT_EQ(a->num_poles == 4 && a->poles[0] == a->poles[9], k.first_point);
        release(a), release(b);
    }
    release(c);
    EXPECT_EQ(VStest_live_scratch(), 0);
}

// At multiplicity order - 1 a curve may have a corner. In the order 4 case the triple knot 2
// counts and the simple knot 1 does not, and the end knots are never listed.
TEST(VarsellCurveEdit, BreakKnotsHaveMultiplicityOrderMinusOne) {
    const struct {
        bs_short order;
        std::vector<double> knots;
        std::vector<double> breaks;
    } cases[] = {
        {2, {0, 0, 1, 2, 3, 3}, {1, 2}},
        {4, {0, 0, 0, 0, 1, 2, 2, 2, 3, 3, 3, 3}, {2}},
        {3, {0, 0, 0, 1, 1, 2, 3, 3, 3}, {1}},
        {3, {0, 0, 0, 1, 2, 3, 3, 3}, {}},
    };
    for (const auto &k : cases) {
        // Pole count from the knot count: 12 knots of order 4 give 8 poles.
        const bs_long n = (bs_long)k.knots.size() - k.order;
        double values[16];
        bs_long mults[16], count = -1, rc = RC_OK;
        const double tol = 1e-9;
        ASSERT_EQ(BSfindmkts(&rc, &k.order, &n, k.knots.data(), &tol, &count, values, mults), TRUE);
        ASSERT_EQ(count, (bs_long)k.breaks.size());
        for (bs_long i = 0; i < count; ++i) EXPECT_EQ(values[i], k.breaks[i]);
    }
}

TEST(VarsellCurveEdit, OneSidedTangentsAtACorner) {
    // The corner is at (2, 0, 0) for t = 1. The raw derivatives there are (2, 0, 0) before and (0,
    // 3, 0) after, and the unit flag scales both to length 1.
    bspline_curve *l = make(2, {0, 0, 0, 2, 0, 0, 2, 3, 0}, {0, 0, 1, 2, 2});
    bs_long rc = RC_OK, nder = 1;
    const bs_short unit = 1;
    double left[6], right[6];
    const double t = 1.0;
    ASSERT_EQ(BScveval_b(&rc, l, &t, &nder, &unit, left, right), TRUE);
    EXPECT_NEAR(left[3], 1, 1e-14);
    EXPECT_NEAR(left[4], 0, 1e-14);
    EXPECT_NEAR(right[3], 0, 1e-14);
    EXPECT_NEAR(right[4], 1, 1e-14);
    EXPECT_NEAR(left[0], 2, 1e-14);
    EXPECT_NEAR(right[0], 2, 1e-14);
    release(l);
    // A rational quarter circle: the tangent at its start is (0, 1, 0).
    const double h = std::sqrt(0.5);
    bspline_curve *q = make(3, {1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 0, 0, 1, 1, 1}, {1, h, 1});
    const double t0 = 0;
    // The raw derivative at the start is 2 * h * (0, 1, 0), about 1.414 long, so the weight
    // affects only the length that the unit flag removes.
    ASSERT_EQ(BScveval_b(&rc, q, &t0, &nder, &unit, left, right), TRUE);
    EXPECT_NEAR(right[3], 0, 1e-14);
    EXPECT_NEAR(right[4], 1, 1e-14);
    release(q);
}

TEST(VarsellCurveEdit, KnotInsertionToAMultiplicityKeepsTheShape) {
    bspline_curve *c =
        make(4, {0, 0, 0, 1, 2, 0, 3, 3, 1, 4, 0, 0, 6, 1, 0}, {0, 0, 0, 0, 1, 2, 2, 2, 2});
    // A second, separate curve is needed as reference because the insertion changes c in place.
    bspline_curve *ref =
        make(4, {0, 0, 0, 1, 2, 0, 3, 3, 1, 4, 0, 0, 6, 1, 0}, {0, 0, 0, 0, 1, 2, 2, 2, 2});
    // The multiplicity to reach, not the number of knots to add. Knot 1 is already there once, so
    // two are inserted: poles go from 5 to 7 and knots from 9 to 11.
    bs_long rc = RC_OK, mult = 3;
    const double knot = 1.0;
    ASSERT_EQ(BSadd_kt(&rc, c, &knot, &mult), TRUE);
    EXPECT_EQ(c->num_poles, 7);
    EXPECT_EQ(c->num_knots, 11);
    for (int i = 0; i <= 20; ++i) EXPECT_LT(gap_at(c, ref, 0.1 * i), 1e-12);
    ASSERT_EQ(BSadd_kt(&rc, c, &knot, &mult), TRUE); // already there
    EXPECT_EQ(c->num_poles, 7);
    // Reparametrised onto [5, 9]: the point at 7 is the old point at 1.
    BSofrparcv(c, 5.0, 9.0, &rc);
    ASSERT_EQ(rc, RC_OK);
    double x[3], y[3];
    // The old interval [0, 2] maps linearly to [5, 9], so 1 goes to 5 + 4 * 1 / 2 = 7.
    BScveval(c, 7.0, 0, x, &rc);
    BScveval(ref, 1.0, 0, y, &rc);
    EXPECT_LT(std::hypot(x[0] - y[0], x[1] - y[1], x[2] - y[2]), 1e-12);
    EXPECT_EQ(c->knots[0], 5.0);
    EXPECT_EQ(c->knots[c->num_knots - 1], 9.0);
    release(c), release(ref);
}

TEST(VarsellCurveEdit, NearestPointAndPolyline) {
    const double pts[] = {0, 0, 0, 4, 0, 0, 4, 2, 0};
    bspline_curve *p = nullptr;
    bs_long rc = RC_OK, n = 3;
    BSalloccv(2, 3, 0, 0, &p, &rc);
    ASSERT_EQ(BSlininter(&rc, &n, pts, p, nullptr), TRUE);
    // The interpolation sets the shape flags too: all points have z = 0, and the last differs from
    // the first.
    EXPECT_EQ(p->planar, 1);
    EXPECT_EQ(p->phy_closed, 0);
    const double q[3] = {5, 1, 0};
    double t, foot[3], d;
    ASSERT_EQ(BSmdstptcv(p, q, &t, foot, &d, &rc), TRUE);
    EXPECT_NEAR(d, 1.0, 1e-12);
    EXPECT_NEAR(foot[0], 4, 1e-12);
    EXPECT_NEAR(foot[1], 1, 1e-12);
    // The segments take equal shares of [0, 1] whatever their length. The foot is halfway along
    // the second, giving 0.5 + 0.5 * 0.5 = 0.75, where arc length would give 5 / 6.
    EXPECT_NEAR(t, 0.75, 1e-12);
    release(p);
}

} // namespace
