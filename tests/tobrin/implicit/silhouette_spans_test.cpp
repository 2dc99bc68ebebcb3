// Candidate silhouette spans against the silhouette function det(Su, Sv, d)
// sampled on each span: a span on which it changes sign must be reported;
// derivative poles against difference quotients of evaluated curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_testing.h"
#include "tobrin/tobrin.h"

namespace {

// Owns the arrays that sf points into. The record is valid only while this object lives, and the
// sf of a copy would still point at the arrays of the source.
struct Surface {
    std::vector<double> poles, weights, uk, vk;
    bspline_surface sf{};
    Surface(int ku, int kv, std::vector<double> u, std::vector<double> v, bool rational,
            double (*height)(double, double), double (*weight)(int, int))
        : uk(std::move(u)), vk(std::move(v)) {
        // The pole count is the knot count less the order: 10 knots of order 3 give 7 poles. The
        // spacing below divides by nu - 1 and nv - 1, so each direction needs at least two poles.
        const int nu = (int)uk.size() - ku, nv = (int)vk.size() - kv;
        for (int j = 0; j < nv; ++j)
            for (int i = 0; i < nu; ++i) {
                const double x = -1 + 2.0 * i / (nu - 1), y = -1 + 2.0 * j / (nv - 1);
                const double w = rational ? weight(i, j) : 1.0;
                // Poles are stored already multiplied by their weight, with the u index running
                // fastest. The weights go into an array of their own in the same order, so both
                // must be filled together.
                poles.insert(poles.end(), {w * x, w * y, w * height(x, y)});
                weights.push_back(w);
            }
        sf.u_order = (bs_short)ku;
        sf.v_order = (bs_short)kv;
        sf.u_num_poles = nu;
        sf.v_num_poles = nv;
        sf.poles = poles.data();
        sf.u_num_knots = (bs_long)uk.size();
        sf.u_knots = uk.data();
        sf.v_num_knots = (bs_long)vk.size();
        sf.v_knots = vk.data();
        sf.rational = rational;
        // Weights are collected even when all are 1, but a polynomial surface passes a null
        // pointer.
        sf.weights = rational ? weights.data() : nullptr;
    }
};

double paraboloid(double x, double y) { return x * x + 0.5 * y * y; }
// The heights apply to the poles. As the surface is an affine combination of its poles, it lies in
// this plane too, with or without weights.
double flat(double x, double y) { return 0.3 * x - 0.2 * y; }
// Weights between 0.6 and 1.4, so positive everywhere.
double wavy(int i, int j) { return 1.0 + 0.4 * std::sin(1.3 * i + 0.7 * j); }
double unit(int, int) { return 1.0; }
// Weights within 0.02 of 1, for a nearly polynomial surface.
double mild(int i, int j) { return 1.0 + 0.02 * std::cos(0.9 * i - 0.4 * j); }

// Picks the rational or the polynomial routine from the surface's own flag. The count starts at
// -1, so a call that fails without setting it yields an empty list. The 64 slots exceed the 20
// spans of the largest surface used here.
std::vector<bs_long> candidates(const Surface &s, const double *d, double tol, bs_long *rc) {
    std::vector<bs_long> out(64, -7);
    bs_long count = -1;
    if (s.sf.rational)
        BScntbsbzcr(&s.sf, d, tol, &count, out.data(), rc);
    else
        BScntbsbzch(&s.sf, d, tol, &count, out.data(), rc);
    out.resize(count < 0 ? 0 : count);
    return out;
}

// Does det(Su, Sv, d) take both signs (or zero) on span (i, j)?
bool silhouette_crosses(const Surface &s, int i, int j, const double *d) {
    const int ku = s.sf.u_order, kv = s.sf.v_order;
    // Span i runs from knot ku - 1 + i to the next one; for order 3 and i = 0 in kU3 that is from
    // 0 to 0.2.
    const double u0 = s.uk[ku - 1 + i], u1 = s.uk[ku + i], v0 = s.vk[kv - 1 + j], v1 = s.vk[kv + j];
    bool pos = false, neg = false;
    const int N = 24;
    // A grid of 25 by 25 points, edges included. A sign change that falls between the samples goes
    // unseen, and the span is then merely not required in the list.
    for (int a = 0; a <= N; ++a)
        for (int b = 0; b <= N; ++b) {
            double out[12];
            bs_long rc = RC_OK;
            BSsfeval(&s.sf, u0 + (u1 - u0) * a / N, v0 + (v1 - v0) * b / N, 1, out, &rc);
            // With first derivatives requested, the point fills the first three values, then Su
            // and Sv follow with three each.
            const double *Su = out + 3, *Sv = out + 6;
            const double f = d[0] * (Su[1] * Sv[2] - Su[2] * Sv[1]) +
                             d[1] * (Su[2] * Sv[0] - Su[0] * Sv[2]) +
                             d[2] * (Su[0] * Sv[1] - Su[1] * Sv[0]);
            // A zero sets both flags, so a span that the silhouette only touches at a sample
            // counts as crossed.
            pos |= f >= 0;
            neg |= f <= 0;
        }
    return pos && neg;
}

const std::vector<double> kU3 = {0, 0, 0, 0.2, 0.4, 0.6, 0.8, 1, 1, 1};
const std::vector<double> kV3 = {0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1};
// Five poles of order 3 give three spans per direction, the middle one from 0.5 to 0.5 with no
// width.
const std::vector<double> kDouble = {0, 0, 0, 0.5, 0.5, 1, 1, 1};

TEST(SilhouetteSpans, EverySpanCrossedByTheSilhouetteIsReportedAndSomeAreDropped) {
    const double dirs[][3] = {{1, 0.2, 0.1}, {0.3, -1, 0.4}, {0.05, 0.02, 1}};
    for (bool rational : {false, true})
        for (const auto &d : dirs) {
            const Surface s(3, 3, kU3, kV3, rational, paraboloid, wavy);
            bs_long rc = 9;
            const auto c = candidates(s, d, 1e-12, &rc);
            ASSERT_EQ(rc, RC_OK);
            // Spans per direction are poles less order plus one: 7 - 3 + 1 = 5 and 6 - 3 + 1 = 4.
            const int su = 5, sv = 4; // 7 x 6 poles of order 3
            int crossed = 0;
            for (int j = 0; j < sv; ++j)
                for (int i = 0; i < su; ++i)
                    if (silhouette_crosses(s, i, j, d)) {
                        ++crossed;
                        // The check goes one way only: a crossed span must be listed, while a
                        // listed span need not be crossed. Indices run along u first, so span (2,
                        // 1) is 1 * 5 + 2 = 7.
                        EXPECT_NE(std::find(c.begin(), c.end(), j * su + i), c.end())
                            << "span " << i << "," << j << " rational " << rational;
                    }
            // The two side views cross the patch, the near top view does not.
            if (d[2] != 1.0) {
                EXPECT_GT(crossed, 0);
            }
            EXPECT_TRUE(std::is_sorted(c.begin(), c.end()));
        }
    // Seen from nearly above, the convex-hull bounds drop spans.
    const double top[3] = {0.05, 0.02, 1};
    for (bool rational : {false, true}) {
        const Surface s(3, 3, kU3, kV3, rational, paraboloid, mild);
        bs_long rc = 9;
        const auto c = candidates(s, top, 1e-12, &rc);
        EXPECT_EQ(rc, RC_OK);
        // All 5 * 4 = 20 spans would be listed if nothing were dropped, so at least one must be
        // missing.
        EXPECT_LT((int)c.size(), 20) << "rational " << rational;
    }
}

TEST(SilhouetteSpans, PlanesAlongTheirNormalAndInTheirPlane) {
    for (bool rational : {false, true}) {
        // Bilinear parallelogram net (orders 2, several spans): constant
        // derivatives; along the normal nothing is a candidate.
        const Surface s(2, 2, {0, 0, 0.5, 1, 1}, {0, 0, 1.0 / 3, 2.0 / 3, 1, 1}, rational, flat,
                        unit);
        // The dot product of the two directions is -0.3 + 0.3 = 0. Along inplane the determinant
        // therefore vanishes over the whole plane, and all 2 * 3 = 6 spans have to be reported
        // even with tolerance 0.
        const double normal[3] = {-0.3, 0.2, 1}, inplane[3] = {1, 0, 0.3};
        bs_long rc = 9;
        EXPECT_TRUE(candidates(s, normal, 1e-9, &rc).empty());
        EXPECT_EQ(rc, RC_OK);
        EXPECT_EQ(candidates(s, inplane, 0.0, &rc), (std::vector<bs_long>{0, 1, 2, 3, 4, 5}));
        // A double interior knot: the zero-width span is never reported,
        // the following spans keep their indices.
        const Surface t(3, 3, kDouble, kDouble, rational, flat, unit);
        // Of the nine indices 3j + i, those with i = 1 or j = 1 have no width; this removes 1, 3,
        // 4, 5 and 7.
        EXPECT_EQ(candidates(t, inplane, 0.0, &rc), (std::vector<bs_long>{0, 2, 6, 8}));
        EXPECT_EQ(rc, RC_OK);
    }
}

TEST(SilhouetteSpans, BadRecordsAreRejectedAndScratchIsFreed) {
    Surface s(3, 3, kU3, kV3, true, paraboloid, wavy);
    const double d[3] = {1, 0, 0}, bad[3] = {NAN, 0, 1};
    bs_long count = 0, spans[64], rc = 0;
    VStest_trace_clear();
    BScntbsbzch(nullptr, d, 0.0, &count, spans, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BScntbsbzcr(&s.sf, bad, 0.0, &count, spans, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    // Breaks the rule that the knot count equals poles plus order, here 10 = 7 + 3. It is restored
    // afterwards so that the next rejection is due to the missing weights alone.
    s.sf.u_num_knots -= 1;
    BScntbsbzch(&s.sf, d, 0.0, &count, spans, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    s.sf.u_num_knots += 1;
    s.sf.weights = nullptr;
    BScntbsbzcr(&s.sf, d, 0.0, &count, spans, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    // Each of the four rejected calls leaves exactly one trace entry, in call order.
    ASSERT_EQ(VStest_trace_count(), 4);
    EXPECT_STREQ(VStest_trace_name(0), "BScntbsbzch");
    EXPECT_STREQ(VStest_trace_name(1), "BScntbsbzcr");
    // The record has to be whole again, or the calls below would be rejected before they allocate
    // anything.
    s.sf.weights = s.weights.data();
    const bs_long owned = VStest_live_owned(), scratch = VStest_live_scratch();
    for (bs_long n = 1; n <= 12; ++n) {
        VStest_fail_nth_alloc(n);
        BScntbsbzcr(&s.sf, d, 0.0, &count, spans, &rc);
        VStest_fail_nth_alloc(0);
        // Late values of n may exceed the number of allocations, so success is accepted too; both
        // live counts must return to their starting values either way.
        EXPECT_TRUE(rc == RC_OK || rc == RC_NO_SCRATCH || rc == RC_NO_MEMORY) << rc;
        EXPECT_EQ(VStest_live_scratch(), scratch);
        EXPECT_EQ(VStest_live_owned(), owned);
    }
}

TEST(DerivativePoles, MatchDifferenceQuotientsOfTheCurve) {
    // Cubic with a double interior knot; the derivative curve of order 3 on
    // the inner knots is compared with central differences.
    const double knots[] = {0, 0, 0, 0, 0.3, 0.3, 0.7, 1, 1, 1, 1};
    const double poles[] = {0, 1, -1, 2, 0.5, 3, -2}; // one row of 7
    double dp[6];
    // Seven poles give six derivative poles, each 3 (p[i+1] - p[i]) / (knots[i+4] - knots[i+1]).
    // The first is 3 * (1 - 0) / 0.3 = 10.
    BSdercvbs(4, 7, 1, poles, knots, dp);
    auto eval = [](int k, int n, const double *kn, const double *p, double t) {
        // de Boor on a row of n poles
        int s = k - 1;
        while (s < n - 1 && t >= kn[s + 1]) ++s;
        // Only the k poles from s - k + 1 to s act on span s. The buffer limits the order to 8.
        double w[8];
        for (int i = 0; i < k; ++i) w[i] = p[s - k + 1 + i];
        // Within a round i runs downwards, so w[i - 1] still holds the value of the previous round
        // when it is used.
        for (int r = 1; r < k; ++r)
            for (int i = k - 1; i >= r; --i) {
                const int a = s - k + 1 + i;
                const double den = kn[a + k - r] - kn[a];
                // Repeated knots can make the interval empty; the factor is then 0 instead of a
                // division by zero.
                const double al = den != 0 ? (t - kn[a]) / den : 0;
                w[i] = (1 - al) * w[i - 1] + al * w[i];
            }
        return w[k - 1];
    };
    for (double t : {0.05, 0.2, 0.45, 0.65, 0.9}) {
        // The samples stay at least 0.05 from every knot, so both points of the difference lie on
        // the same polynomial piece.
        const double h = 1e-6;
        const double fd =
            (eval(4, 7, knots, poles, t + h) - eval(4, 7, knots, poles, t - h)) / (2 * h);
        // Order 3 with six poles needs nine knots: the eleven given ones without the first and the
        // last.
        EXPECT_NEAR(eval(3, 6, knots + 1, dp, t), fd, 1e-6) << t;
    }
    // Second direction of a 2 x 7 net with that column in both columns.
    double net[14], out[12];
    // The second column is twice the first. Derivatives are linear, so its result must be doubled
    // as well, and a mix-up of the columns would show.
    for (int j = 0; j < 7; ++j) net[2 * j] = poles[j], net[2 * j + 1] = 2 * poles[j];
    bs_long rc = 9;
    BSderpovbs(4, 2, 7, 1, net, knots, out, &rc);
    ASSERT_EQ(rc, RC_OK);
    for (int j = 0; j < 6; ++j) {
        EXPECT_DOUBLE_EQ(out[2 * j], dp[j]);
        EXPECT_DOUBLE_EQ(out[2 * j + 1], 2 * dp[j]);
    }
    // One pole in the differentiated direction is too few for order 4.
    BSderpovbs(4, 2, 1, 1, net, knots, out, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

} // namespace
