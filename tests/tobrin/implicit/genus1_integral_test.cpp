// u along a genus-1 interval as a rational series: the series reproduces
// its own samples at the nodes, and the samples stay in the interval.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_gauss.h"
#include "outside/varsell/vs_series.h"
#include "outside/varsell/vs_testing.h"
#include "tobrin/bases/evaluation.h"
#include "tobrin/implicit/conic_genus_branches.h"

namespace {

// The same 80 must be used for the sample count passed to BSlugenus1, the size of u and the rule
// fetched from BSextrtlgd, because u[j] is compared with the series evaluated at node x[j].
// Numerator and denominator have their own degrees, nd and dd.
TEST(Genus1Interval, RationalUReproducesItsSamples) {
    struct Case {
        const char *name;
        double quartic[5];
        double t0, t1;
    } cases[] = {
        // (0.25 - x^2)(x^2 + 1): complex pair, restricted quadratic of one sign.
        {"two real roots", {0.25, 0, -0.75, 0, -1}, -0.5, 0.5},
        // (x^2 - 0.25)(x^2 - 4): four real roots, interval between the inner two.
        {"four real roots", {1, 0, -4.25, 0, 1}, -0.5, 0.5},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        double quartic[5], quad[3];
        // The record takes a pointer to mutable coefficients while the cases are const, so each
        // case works on a local copy.
        for (int i = 0; i < 5; ++i) quartic[i] = k.quartic[i];
        // The period starts at 0.0 and quad is unset storage; the check that rec.period is
        // positive below shows that the call fills the record in as well as reading it.
        genus1_record rec{4, quartic, 0.0, quad, k.t0, k.t1};
        double u[80];
        double *num = nullptr, *den = nullptr;
        bs_long nd = -1, dd = -1, rc = 1;
        BSlugenus1(&rec, 1e-13, 80, &nd, &num, &dd, &den, u, &rc);
        ASSERT_EQ(rc, RC_OK);
        ASSERT_NE(num, nullptr);
        ASSERT_NE(den, nullptr);
        EXPECT_GT(rec.period, 0.0);
        const double *x = nullptr;
        // The nodes are borrowed: x is not freed here, and the live counts at the end still have
        // to be zero.
        BSextrtlgd(80, &x, &rc);
        for (int j = 0; j < 80; ++j) {
            EXPECT_GE(u[j], k.t0 - 1e-12);
            EXPECT_LE(u[j], k.t1 + 1e-12);
            double p, q;
            BShornlgd(nd, num, x[j], &p);
            BShornlgd(dd, den, x[j], &q);
            EXPECT_NEAR(p / q, u[j], 1e-9) << j;
        }
        BSdbgfree(num);
        BSdbgfree(den);
    }
    EXPECT_EQ(VStest_live_scratch(), 0);
    EXPECT_EQ(VStest_live_owned(), 0);
}

} // namespace

namespace {

TEST(Genus1Interval, ClosedBranchLiesOnTheCurve) {
    // u^2 v^2 + u^2 + v^2 = 0.25 over [-0.5, 0.5], closing within v in
    // [-0.5, 0.5].
    const double F[9] = {-0.25, 0, 1, 0, 0, 0, 1, 0, 1};
    // This is B^2 - 4AC with A = u^2 - 0.25, B = 0 and C = u^2 + 1, giving 1 - 3u^2 - 4u^4. It
    // vanishes at u = -0.5 and 0.5, the interval's ends, where the two v values of the loop meet
    // at v = 0.
    double quartic[5] = {1, 0, -3, 0, -4}, quad[3];
    genus1_record rec{4, quartic, 0.0, quad, -0.5, 0.5};
    bs_long rc = 1, n = -1;
    double *blk = nullptr;
    BSlpgenus1(F, &rec, -0.5, 0.5, 1e-13, &n, &blk, &rc);
    ASSERT_EQ(rc, RC_OK);
    for (int i = 0; i <= 20; ++i) {
        // The block holds four rows of n + 1 Legendre coefficients: the numerators of u and v,
        // then their denominators in the same order.
        double r[4], f;
        for (int j = 0; j < 4; ++j) BShornlgd(n, blk + j * (n + 1), -1.0 + i / 10.0, &r[j]);
        const double u = r[0] / r[2], v = r[1] / r[3];
        BShorn2(2, 2, F, u, v, &f);
        EXPECT_NEAR(f, 0.0, 1e-7) << "s = " << -1.0 + i / 10.0;
    }
    BSdbgfree(blk);
    EXPECT_EQ(VStest_live_owned(), 0);
}

} // namespace

namespace {

// D = B^2 - 4AC of a (2, 2) power-basis curve and its transpose.
void discriminant(const double *F, double *D) {
    // F[3 j + i] multiplies u^i v^j, so A, B and C start at 0, 3 and 6. The bounds on j keep both
    // j and i - j within 0..2. For the loop curve, i = 2 gives -4 (-0.25 * 1 + 1 * 1) = -3.
    for (int i = 0; i <= 4; ++i) {
        double s = 0.0;
        for (int j = std::max(0, i - 2); j <= std::min(i, 2); ++j)
            s += F[3 + j] * F[3 + i - j] - 4.0 * F[j] * F[6 + i - j];
        D[i] = s;
    }
}

// Exchanges the roles of u and v, so T at (v, u) equals F at (u, v). T must not overlap F, since
// entries are read after others have been written.
void transpose(const double *F, double *T) {
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) T[i * 3 + j] = F[j * 3 + i];
}

TEST(Genus1Interval, BoxCrossingsThroughTheEllipticIntegral) {
    // The loop u^2 v^2 + u^2 + v^2 = 0.25 (bounded in v: BSlpgenus1), and
    // A + B v + C v^2 with A = u^2 - 0.25, B = 0.2, C = u^2 - 0.09, whose
    // discriminant in u has no real root, so its branch over
    // [0.205, 0.546] runs to infinity in v at u = 0.3 (BSinfgenus1).
    const double loop[9] = {-0.25, 0, 1, 0, 0, 0, 1, 0, 1};
    const double inf[9] = {-0.25, 0, 1, 0.2, 0, 0, -0.09, 0, 1};
    double inf_t[9];
    transpose(inf, inf_t);
    // On the loop v^2 = (0.25 - u^2) / (1 + u^2), so u = 0.3 gives w of about 0.383. The curve is
    // symmetric in u and v, so w also serves as the abscissa at v = 0.3.
    const double w = std::sqrt((0.25 - 0.09) / 1.09);
    // The discriminant of inf is -4u^4 + 1.36u^2 - 0.05; its larger root in u^2 is about 0.298,
    // hence rh is about 0.546.
    const double rh = std::sqrt((1.36 + std::sqrt(1.36 * 1.36 - 0.8)) / 8); // vertex of inf
    // At a root of the discriminant the two v values coincide at -B / (2C), here about -0.481.
    const double vh = -0.2 / (2 * (rh * rh - 0.09));
    // The + root at u = 0.4, where C = 0.16 - 0.09 = 0.07; v4 is about 0.395, just inside the
    // box's upper v bound of 0.4.
    const double v4 = (-0.2 + std::sqrt(-4 * 0.0256 + 1.36 * 0.16 - 0.05)) / (2 * 0.07);
    struct Case {
        const char *name;
        const double *F;
        double u0, u1, v0, v1, us, vs, ue, ve;
    } cases[] = {
        {"upper half, vertex to vertex", loop, -0.5, 0.5, 0, 0.5, -0.5, 0, 0.5, 0},
        {"lower half, vertex to vertex", loop, -0.5, 0.5, -0.5, 0, -0.5, 0, 0.5, 0},
        {"lower half, from the right vertex", loop, -0.5, 0.5, -0.5, 0, 0.5, 0, -0.5, 0},
        {"arc about the right vertex", loop, 0.3, 0.5, -0.45, 0.45, 0.3, w, 0.3, -w},
        {"arc about the left vertex", loop, -0.5, -0.3, -0.45, 0.45, -0.3, w, -0.3, -w},
        {"arc about the top", loop, -0.45, 0.45, 0.3, 0.5, -w, 0.3, w, 0.3},
        {"unbounded branch, from its vertex", inf, 0.4, rh, -0.5, 0.4, rh, vh, 0.4, v4},
        // no real root of the first discriminant: the exchanged pass
        {"unbounded branch, exchanged", inf_t, -0.5, 0.4, 0.4, rh, vh, rh, v4, 0.4},
    };
    for (const Case &c : cases) {
        double D[5];
        discriminant(c.F, D);
        bs_long rc = 1, n = -1;
        double *blk = nullptr;
        // The end points come before the box here, the reverse of the order in Case; D must belong
        // to the same F, so it is recomputed for each case.
        BScrsgenus1(c.F, D, c.us, c.vs, c.ue, c.ve, c.u0, c.u1, c.v0, c.v1, 1e-12, &n, &blk, &rc);
        ASSERT_EQ(rc, RC_OK) << c.name;
        EXPECT_GE(n, 6) << c.name;
        for (int i = 0; i <= 40; ++i) {
            const double s = -1.0 + i / 20.0;
            double r[4], f;
            for (int k = 0; k < 4; ++k) BShornlgd(n, blk + k * (n + 1), s, &r[k]);
            const double u = r[0] / r[2], v = r[1] / r[3];
            BShorn2(2, 2, c.F, u, v, &f);
            EXPECT_NEAR(f, 0.0, 1e-9) << c.name << " s " << s;
            EXPECT_TRUE(u >= c.u0 - 1e-9 && u <= c.u1 + 1e-9 && v >= c.v0 - 1e-9 &&
                        v <= c.v1 + 1e-9)
                << c.name << " leaves the box at s " << s << ": " << u << ", " << v;
            // Orientation matters: s = -1 must give the start point and s = 1 the end point, which
            // the case starting from the right vertex tests by swapping the ends.
            if (i == 0) {
                EXPECT_NEAR(std::hypot(u - c.us, v - c.vs), 0.0, 1e-8) << c.name;
            }
            if (i == 40) {
                EXPECT_NEAR(std::hypot(u - c.ue, v - c.ve), 0.0, 1e-8) << c.name;
            }
        }
        BSdbgfree(blk);
    }
    // no real point at all: neither pass covers it
    const double empty[9] = {0.25, 0, 1, 0, 0, 0, 1, 0, 1};
    double D[5];
    // D is -1 - 5u^2 - 4u^4, negative for real u, and the curve is symmetric, so exchanging u and
    // v gives the same result.
    discriminant(empty, D);
    bs_long rc = 0, n = 0;
    double *blk = nullptr;
    BScrsgenus1(empty, D, -0.5, 0, 0.5, 0, -0.5, 0.5, 0, 0.5, 1e-12, &n, &blk, &rc);
    EXPECT_EQ(rc, RC_UNSUPPORTED);
    EXPECT_EQ(blk, nullptr);
    EXPECT_EQ(VStest_live_owned(), 0);
    EXPECT_EQ(VStest_live_scratch(), 0);
}

// Makes the k-th allocation fail, for k from 1 to 40, on the unbounded branch from its vertex.
// Success is accepted too, since k may exceed the number of allocations made.
TEST(Genus1Interval, AllocationFailuresAreReported) {
    const double inf[9] = {-0.25, 0, 1, 0.2, 0, 0, -0.09, 0, 1};
    double D[5];
    discriminant(inf, D);
    const double rh = std::sqrt((1.36 + std::sqrt(1.36 * 1.36 - 0.8)) / 8);
    const double vh = -0.2 / (2 * (rh * rh - 0.09));
    const double v4 = (-0.2 + std::sqrt(-4 * 0.0256 + 1.36 * 0.16 - 0.05)) / (2 * 0.07);
    for (bs_long k = 1; k <= 40; ++k) {
        bs_long rc = 0, n = 0;
        double *blk = nullptr;
        VStest_fail_nth_alloc(k);
        BScrsgenus1(inf, D, rh, vh, 0.4, v4, 0.4, rh, -0.5, 0.4, 1e-12, &n, &blk, &rc);
        // Disarms the injected failure before the checks, so that it cannot hit a later
        // allocation.
        VStest_fail_nth_alloc(0);
        if (rc == RC_OK) {
            EXPECT_NE(blk, nullptr);
            BSdbgfree(blk);
        } else {
            EXPECT_TRUE(rc == RC_NO_MEMORY || rc == RC_NO_SCRATCH) << k << " " << rc;
            EXPECT_EQ(blk, nullptr) << k;
        }
        // Checked inside the loop, so a leak is reported with the k that caused it.
        EXPECT_EQ(VStest_live_owned(), 0) << k;
        EXPECT_EQ(VStest_live_scratch(), 0) << k;
    }
}

} // namespace
