// The small point-set, arc, hit and chain helpers of the line-and-arc fits
// and the composite offset, each against its contract: fitted lines and
// planes, sorting, turning sides, circles through points and their conic
// properties, line hits of a curve, merged chains, gaps, and loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_extend.h"
#include "outside/varsell/vs_intersect.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_offset.h"
#include "outside/varsell/vs_testing.h"

namespace {

struct Owned {
    bspline_curve *cv = nullptr;
    Owned() = default;
    Owned(bs_short order, bs_long n, bs_short rational) {
        bs_long rc = RC_OK;
        BSalloccv(order, n, rational, 0, &cv, &rc);
    }
    ~Owned() {
        bs_long rc = RC_OK;
        BSfreecv(&rc, cv);
    }
};

std::vector<double> eval(const bspline_curve *c, double t) {
    std::vector<double> x(3);
    bs_long rc = RC_OK;
    BScveval(c, t, 0, x.data(), &rc);
    return x;
}

double dist(const double *a, const double *b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

TEST(ChainHelpers, LeastSquaresLineOrPlane) {
    struct Case {
        std::vector<double> pts;
        bs_long dim, code;
        std::vector<double> point, direction; // direction up to sign for planes
    } cases[] = {
        {{1, 1, 1, 1, 1, 1}, 3, PTS_COINCIDENT, {1, 1, 1}, {0, 0, 0}},
        // Points on a line, out of order: the segment covers every foot and
        // runs from the first point towards the last.
        {{2, 2, 0, 0, 0, 0, 5, 5, 0, 3, 3, 0}, 3, PTS_COLLINEAR, {0, 0, 0}, {5, 5, 0}},
        {{0, 0, 1, 0, 2, 0, 3, 0}, 2, PTS_COLLINEAR, {0, 0, 0}, {3, 0, 0}},
        {{0, 0, 2, 1, 0, 2, 0, 1, 2, 1, 1, 2}, 3, PTS_PLANAR, {0.5, 0.5, 2}, {0, 0, 1}},
    };
    for (const Case &c : cases) {
        bs_long code = 0, rc = RC_OK;
        double p[3], d[3];
        BSlsqptlnpl((bs_long)c.pts.size() / c.dim, c.pts.data(), nullptr, c.dim, &code, p, d, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_EQ(code, c.code);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], c.point[k], 1e-12);
        const double s = c.code == PTS_PLANAR && d[2] < 0 ? -1 : 1;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(s * d[k], c.direction[k], 1e-12);
    }
    // Weights divide the points first; a zero weight is refused.
    const double wp[] = {0, 0, 0, 2, 0, 0, 6, 0, 0}, w[] = {1, 2, 3};
    bs_long code = 0, rc = RC_OK;
    double p[3], d[3];
    BSlsqptlnpl(3, wp, w, 3, &code, p, d, &rc);
    EXPECT_EQ(code, PTS_COLLINEAR);
    EXPECT_NEAR(d[0], 2.0, 1e-12);
    const double w0[] = {1, 0, 1};
    BSlsqptlnpl(3, wp, w0, 3, &code, p, d, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

TEST(ChainHelpers, SortLineTurnAndCircle) {
    double v[] = {9, 5, 3, 8, 1, 0};
    BSquicksort(1, 4, v);
    const double want[] = {9, 1, 3, 5, 8, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(v[i], want[i]);

    Owned ln(2, 2, 0);
    bs_long rc = RC_OK;
    const double a[3] = {1, 2, 3}, b[3] = {4, 6, 3};
    ASSERT_TRUE(BSptlngen(&rc, a, b, ln.cv));
    EXPECT_LT(dist(eval(ln.cv, 0.0).data(), a), 1e-15);
    EXPECT_LT(dist(eval(ln.cv, 1.0).data(), b), 1e-15);

    const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1}, mz[3] = {0, 0, -1};
    bs_short side = 9;
    BSlforrttvc(&rc, x, y, z, &side);
    EXPECT_EQ(side, 1);
    BSlforrttvc(&rc, x, y, mz, &side);
    EXPECT_EQ(side, 0);
    BSlforrttvc(&rc, x, x, z, &side);
    EXPECT_EQ(side, 0);

    // Circle through three points of the circle of radius 2 about (1, 1, 0),
    // starting at the first and running through the second.
    const double p0[3] = {3, 1, 0}, p1[3] = {1, 3, 0}, p2[3] = {-1, 1, 0};
    Owned c(3, 7, 1);
    ASSERT_TRUE(BScirc3pts(&rc, p0, p1, p2, c.cv));
    EXPECT_EQ(c.cv->phy_closed, 1);
    EXPECT_LT(dist(eval(c.cv, c.cv->knots[2]).data(), p0), 1e-12);
    const double centre[3] = {1, 1, 0};
    for (int k = 0; k <= 20; ++k)
        EXPECT_NEAR(dist(eval(c.cv, k / 20.0).data(), centre), 2.0, 1e-12);
    EXPECT_GT(eval(c.cv, 0.05)[1], 1.0); // counterclockwise from p0
    double cc[3], r = 0, n[3];
    bs_long kind = 0;
    ASSERT_TRUE(BSconicprp(&rc, c.cv, cc, &r, &kind, n));
    EXPECT_EQ(kind, CONIC_CIRCLE);
    EXPECT_NEAR(r, 2.0, 1e-12);
    EXPECT_LT(dist(cc, centre), 1e-12);
    EXPECT_NEAR(n[2], 1.0, 1e-12);
    bs_long rc2 = RC_OK;
    EXPECT_FALSE(BScirc3pts(&rc2, p0, p0, p2, c.cv));
    EXPECT_EQ(rc2, RC_NO_PLANE);
}

TEST(ChainHelpers, LineHitsOfACurve) {
    // Circle of radius 2 about the origin: the line y = 1 meets it at
    // x = -sqrt(3) and sqrt(3), the line y = 3 not at all.
    Owned c(3, 7, 1);
    bs_long rc = RC_OK;
    const double p0[3] = {2, 0, 0}, p1[3] = {0, 2, 0}, p2[3] = {-2, 0, 0};
    ASSERT_TRUE(BScirc3pts(&rc, p0, p1, p2, c.cv));
    const double at[3] = {5, 1, 0}, dir[3] = {-3, 0, 0}, far[3] = {0, 3, 0};
    bs_long n = 0;
    double *pts = nullptr, *par = nullptr;
    ASSERT_TRUE(BSpj_pt_cv(&rc, c.cv, at, dir, &n, &pts, &par));
    ASSERT_EQ(n, 2);
    std::vector<double> xs = {pts[0], pts[3]};
    std::sort(xs.begin(), xs.end());
    EXPECT_NEAR(xs[0], -std::sqrt(3.0), 1e-8);
    EXPECT_NEAR(xs[1], std::sqrt(3.0), 1e-8);
    EXPECT_LE(par[0], par[1]);
    for (int h = 0; h < 2; ++h) EXPECT_LT(dist(eval(c.cv, par[h]).data(), pts + 3 * h), 1e-8);
    BSdbgfree(pts);
    BSdbgfree(par);
    ASSERT_TRUE(BSpj_pt_cv(&rc, c.cv, far, dir, &n, &pts, &par));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(pts, nullptr);
    const double zero[3] = {0, 0, 0};
    EXPECT_FALSE(BSpj_pt_cv(&rc, c.cv, at, zero, &n, &pts, &par));
    EXPECT_EQ(rc, RC_ZERO_LENGTH);
}

TEST(ChainHelpers, MergedChainGapsAndLoops) {
    const bs_long owned = VStest_live_owned();
    {
        // A line (order 2) followed by a quarter circle (rational order 3).
        Owned ln(2, 2, 0), arc(3, 7, 1);
        bs_long rc = RC_OK;
        const double b[3] = {1, 0, 0}, c[3] = {0, 1, 0}, m[3] = {std::sqrt(0.5), std::sqrt(0.5), 0};
        const double a0[3] = {1, -1, 0};
        BSptlngen(&rc, a0, b, ln.cv);
        ASSERT_TRUE(BSarc3pts(&rc, b, m, c, arc.cv));
        bspline_curve *chain[2] = {ln.cv, arc.cv}, *merged = nullptr;
        BSmergarrcv(2, chain, &merged, &rc);
        ASSERT_EQ(rc, RC_OK);
        Owned keep;
        keep.cv = merged;
        EXPECT_EQ(merged->order, 3);
        EXPECT_EQ(merged->rational, 1);
        EXPECT_EQ(merged->knots[0], 0.0);
        EXPECT_EQ(merged->knots[merged->num_knots - 1], 1.0);
        // The first half is the line, the second the arc, mapped linearly.
        for (int k = 0; k <= 10; ++k) {
            auto p = eval(merged, 0.05 * k);
            EXPECT_NEAR(p[0], 1.0, 1e-12);
            EXPECT_NEAR(p[1], -1.0 + 0.1 * k, 1e-12);
            auto q = eval(merged, 0.5 + 0.05 * k);
            EXPECT_NEAR(std::hypot(q[0], q[1]), 1.0, 1e-12);
        }
        EXPECT_LT(dist(eval(merged, 1.0).data(), c), 1e-12);

        // Gaps: none along the chain; closing it leaves one.
        bs_long wl[6], gaps = -1;
        double wd[6];
        BStstcvcnct(2, chain, 0, wl, &gaps, wd, &rc);
        EXPECT_EQ(gaps, 0);
        BStstcvcnct(2, chain, 1, wl, &gaps, wd, &rc);
        EXPECT_EQ(gaps, 1);
        EXPECT_EQ(wl[3], 1);
        EXPECT_EQ(wl[0], 0);

        // Loops: nested and overlapping pairs become one loop each.
        const double pa[] = {0.1, 0.15, 0.6, 0.5}, pb[] = {0.3, 0.2, 0.9, 0.65};
        bs_long cnt = 4, oc = 0, q = 0, nl = 0;
        double *cuts = nullptr, *lp = nullptr;
        bs_long *kinds = nullptr;
        BSpreploop(&rc, merged, &cnt, pa, pb, &oc, nullptr, nullptr, nullptr, nullptr, &q, &cuts,
                   &nl, &kinds, &lp);
        ASSERT_EQ(rc, RC_OK);
        ASSERT_EQ(q, 2);
        ASSERT_EQ(nl, 2);
        const double want[] = {0.1, 0.3, 0.5, 0.9};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(cuts[k], want[k]);
            EXPECT_EQ(lp[k], want[k]);
        }
        EXPECT_EQ(kinds[0], 2);
        EXPECT_EQ(kinds[1], 2);
        BSdbgfree(cuts);
        BSdbgfree(lp);
        BSdbgfree(kinds);
        const double bad[] = {0.4};
        cnt = 1;
        BSpreploop(&rc, merged, &cnt, bad, bad, &oc, nullptr, nullptr, nullptr, nullptr, &q, &cuts,
                   &nl, &kinds, &lp);
        EXPECT_EQ(rc, RC_INVALID);
    }
    EXPECT_EQ(VStest_live_owned(), owned);
}

} // namespace
