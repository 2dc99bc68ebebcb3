// The hulvane layer against exact mathematics: roots of polynomials with known
// roots, inverses and ranks, frames, line intersections lying on both lines,
// offsets at the distance, Newton's iteration and the cubic window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "outside/hulvane/hv_cubic.h"
#include "outside/hulvane/hv_ellipses.h"
#include "outside/hulvane/hv_lines.h"
#include "outside/hulvane/hv_matrices.h"
#include "outside/hulvane/hv_roots.h"
#include "outside/hulvane/hv_vectors.h"
#include "outside/varsell/vs_testing.h"

namespace {

// Runs the numeric routines on inputs whose answers are known in closed form and compares both the
// values and the reported status. The routines take scalars by address and write a status through
// their first argument, so a test passes one rc from call to call and reads it right after the
// call it belongs to. Small helpers here measure distances independently of the library. The
// matrix tests also watch the scratch count, and the cubic test carries history arrays from span
// to span, which makes its order of calls matter.
double dist(const double *p, const double *q) {
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                     (p[2] - q[2]) * (p[2] - q[2]));
}

// Distance of p from the infinite line through a and b.
double dist_to_line(const double *p, const double *a, const double *b) {
    // The cross product of u and w has the length |u| times the distance, so dividing by |u|
    // leaves the distance. a and b must differ, or the result is 0 / 0.
    double u[3], w[3];
    for (int k = 0; k < 3; ++k) {
        u[k] = b[k] - a[k];
        w[k] = p[k] - a[k];
    }
    const double c[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                         u[0] * w[1] - u[1] * w[0]};
    return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) /
           std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
}

// Roots are expected in ascending order, a multiple root once. The first coefficients may be zero:
// {0, 0, 2, -3} is passed as degree 3 and still gives the single root 1.5.
TEST(HulvaneRoots, RealRootsOfKnownPolynomials) {
    struct Case {
        const char *what;
        std::vector<double> coef; // highest first
        std::vector<double> roots;
    };
    const Case cases[] = {
        {"x^2 - 1", {1, 0, -1}, {-1, 1}},
        {"double root (x - 1)^2", {1, -2, 1}, {1}},
        {"(x-1)(x-2)(x-3)", {1, -6, 11, -6}, {1, 2, 3}},
        {"(x+2)(x-0.5)^2", {1, 1, -1.75, 0.5}, {-2, 0.5}},
        {"leading zeros: 2x - 3", {0, 0, 2, -3}, {1.5}},
        {"x^3 - x", {1, 0, -1, 0}, {-1, 0, 1}},
        {"x^4 - 5x^2 + 4", {1, 0, -5, 0, 4}, {-2, -1, 1, 2}},
        {"x^2 + 1 has none", {1, 0, 1}, {}},
        {"triple root x^3", {1, 0, 0, 0}, {0}},
        {"scaled 1e6 (x-1e-3)(x-2e3)", {1e6, -1e6 * 2000.001, 1e6 * 2.0}, {1e-3, 2e3}},
    };
    for (const Case &c : cases) {
        bs_long rc = 0;
        const bs_short degree = static_cast<bs_short>(c.coef.size() - 1);
        double roots[32];
        // Starts at a count no polynomial has, so a call that leaves n unset fails the check
        // below.
        bs_short n = -1;
        const bs_short ok = MArpoly(&rc, &degree, c.coef.data(), &n, roots);
        // Must be an assertion: the loop below indexes the expected roots up to n.
        ASSERT_EQ(n, static_cast<bs_short>(c.roots.size())) << c.what;
        EXPECT_EQ(ok, c.roots.empty() ? FALSE : TRUE) << c.what;
        // A valid polynomial without real roots returns FALSE with its own status, distinct from
        // the statuses for bad input.
        EXPECT_EQ(rc, c.roots.empty() ? MA_NO_SOLUTION : MA_SUCCESS) << c.what;
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(roots[i], c.roots[i], 1e-7 * (1 + std::fabs(c.roots[i]))) << c.what;
    }
}

// Polynomials with exactly representable coefficients from known roots:
// each root to a few units of rounding, a double root once, two roots
// 2^-16 apart both (closer ones count as touching), the roots +-1 .. +-10
// of a degree-20 polynomial.
TEST(HulvaneRoots, RootsToFullPrecision) {
    // Multiplies the polynomial by (x - r) for one root after another. The inner loop runs from
    // the back because c[i] needs the old c[i - 1]. For the roots 2 and 5, {1} becomes {1, -2},
    // then {1, -7, 10}.
    auto from_roots = [](const std::vector<double> &r) {
        std::vector<double> c = {1.0}; // leading coefficient first
        for (double x : r) {
            c.push_back(0.0);
            for (size_t i = c.size() - 1; i > 0; --i) c[i] -= x * c[i - 1];
        }
        return c;
    };
    std::vector<double> twenty;
    for (int k = 1; k <= 10; ++k) twenty.push_back(-k), twenty.push_back(k);
    struct Case {
        std::vector<double> roots, expect;
        // Allowed error relative to the root. With 0 only the 1e-300 in the check remains, so the
        // double root 1.5 has to come out exactly.
        double rel;
    } cases[] = {
        {{-3, -1.5, 0.25, 2, 5}, {-3, -1.5, 0.25, 2, 5}, 4e-16},
        {{1.5, 1.5}, {1.5}, 0},
        {{1, 1 + std::ldexp(1.0, -16)}, {1, 1 + std::ldexp(1.0, -16)}, 1e-15},
        {{-1024, 0.0078125, 3}, {-1024, 0.0078125, 3}, 4e-16},
        {twenty, twenty, 1e-12},
        // Clusters among separated roots at degrees where the roots come
        // from eigenvalue estimates: a double root once, a triple root
        // once, two roots 2^-8 apart both.
        {{-2, -2, -0.5, 0.75, 1.25, 3, 4, 5.5}, {-2, -0.5, 0.75, 1.25, 3, 4, 5.5}, 1e-12},
        {{1, 1, 1, -2, -1.5, 0.5, 2, 2 + std::ldexp(1.0, -8), 3, 4, 6, -7},
         {-7, -2, -1.5, 0.5, 1, 2, 2 + std::ldexp(1.0, -8), 3, 4, 6},
         1e-5},
    };
    for (Case &c : cases) {
        std::vector<double> coef = from_roots(c.roots);
        // MArpoly's roots are compared in ascending order, while the list for degree 20 is built
        // as -1, 1, -2, 2 and so on.
        std::sort(c.expect.begin(), c.expect.end());
        bs_long rc = 0;
        const bs_short degree = (bs_short)(coef.size() - 1);
        double roots[32];
        bs_short n = -1;
        MArpoly(&rc, &degree, coef.data(), &n, roots);
        ASSERT_EQ(n, (bs_short)c.expect.size()) << c.roots.size();
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(roots[i], c.expect[i], c.rel * std::fabs(c.expect[i]) + 1e-300)
                << c.roots.size() << " " << i;
    }
}

// Three inputs without a usable root list are told apart by status: the zero polynomial, which
// every number solves, a coefficient that is not a number, and the constant 5, which nothing
// solves. The count starts at 9 to show that it is reset to 0.
TEST(HulvaneRoots, DegenerateAndBadPolynomials) {
    bs_long rc = 0;
    double roots[4];
    bs_short n = 9;
    const double zero[3] = {0, 0, 0};
    const bs_short two = 2;
    EXPECT_FALSE(MArpoly(&rc, &two, zero, &n, roots));
    EXPECT_EQ(rc, MA_DEGENERATE);
    EXPECT_EQ(n, 0);
    const double bad[3] = {1, NAN, 0};
    EXPECT_FALSE(MArpoly(&rc, &two, bad, &n, roots));
    EXPECT_EQ(rc, MA_OUT_OF_RANGE);
    const double konst[3] = {0, 0, 5};
    EXPECT_FALSE(MArpoly(&rc, &two, konst, &n, roots));
    EXPECT_EQ(rc, MA_NO_SOLUTION);
}

// Context handed through MAnewraphson's user pointer; it counts the evaluations.
struct SqrtTwo {
    int calls = 0;
};
// Callback contract: read the parameter, store the value and the derivative, and return TRUE if
// both are usable. Here f = t^2 - 2, so f' = 2t.
bs_short sqrt_two_fn(void *user, double *t, double *f, double *df) {
    static_cast<SqrtTwo *>(user)->calls++;
    *f = *t * *t - 2.0;
    *df = 2.0 * *t;
    return TRUE;
}
// Leaves f and df unset and ignores the user pointer, so the test can pass null with it.
bs_short failing_fn(void *, double *, double *, double *) { return FALSE; }

TEST(HulvaneRoots, NewtonFindsRootAndReportsFailures) {
    bs_long rc = 0;
    SqrtTwo ctx;
    const double start = 1.0, tol = 1e-12;
    const bs_long it = 30;
    double t = 0;
    EXPECT_TRUE(MAnewraphson(&rc, &start, &tol, &it, &ctx, sqrt_two_fn, &t));
    EXPECT_EQ(rc, MA_SUCCESS);
    EXPECT_NEAR(t, std::sqrt(2.0), 1e-14);
    // From 1 the iterates are 1.5, 1.41667, 1.414216 and so on, the correct digits roughly
    // doubling, so ten calls are ample. This check has to come before the later runs, which share
    // ctx and would add to its count.
    EXPECT_LT(ctx.calls, 10);
    const double zero = 0.0; // f' = 0 at the start
    EXPECT_FALSE(MAnewraphson(&rc, &zero, &tol, &it, &ctx, sqrt_two_fn, &t));
    EXPECT_EQ(rc, MA_NOT_REACHED);
    // FALSE from the callback ends the iteration and is reported as a failure, separate from not
    // converging.
    EXPECT_FALSE(MAnewraphson(&rc, &start, &tol, &it, nullptr, failing_fn, &t));
    EXPECT_EQ(rc, MA_FAILURE);
    // An iteration limit of zero is bad input, not a search that ran out of steps.
    const bs_long none = 0;
    EXPECT_FALSE(MAnewraphson(&rc, &start, &tol, &none, &ctx, sqrt_two_fn, &t));
    EXPECT_EQ(rc, MA_OUT_OF_RANGE);
}

// Multiplying the matrix by its inverse checks the result without needing a known inverse.
// Repeating the call with one array as input and output covers in-place use.
TEST(HulvaneMatrices, InverseTimesMatrixIsIdentity) {
    for (int d : {1, 2, 3, 4, 9, 12}) {
        std::vector<double> a(d * d), inv(d * d), prod(d * d);
        // The sine part has rank 2 at most, because sin(a + b) splits into two products, so it
        // would be singular for d above 2. The 3 on the diagonal gives the matrix its full rank.
        for (int i = 0; i < d; ++i)
            for (int j = 0; j < d; ++j)
                a[i * d + j] = std::sin(1.0 + i * 7 + j * 3) + (i == j ? 3 : 0);
        bs_long rc = 0;
        const bs_short n = static_cast<bs_short>(d);
        ASSERT_TRUE(MAinvmx(&rc, &n, a.data(), inv.data())) << d;
        MAmulmx(&rc, &n, &n, &n, a.data(), inv.data(), prod.data());
        // Row-major diagonal entries lie d + 1 apart: 0, 4 and 8 for d = 3.
        for (int i = 0; i < d * d; ++i)
            EXPECT_NEAR(prod[i], (i % (d + 1) == 0) ? 1 : 0, 1e-12) << d;
        // in place gives the same
        std::vector<double> b = a;
        ASSERT_TRUE(MAinvmx(&rc, &n, b.data(), b.data()));
        for (int i = 0; i < d * d; ++i) EXPECT_NEAR(b[i], inv[i], 1e-13);
    }
    // Each inversion has to hand back its work space, in place or not.
    EXPECT_EQ(VStest_live_scratch(), 0);
}

TEST(HulvaneMatrices, SingularInverseFailsAndScratchFailureIsReported) {
    bs_long rc = 0;
    // The second row is twice the first, so the determinant 1 * 4 - 2 * 2 is 0. The 7s in out show
    // that a failed inversion leaves the output alone.
    const double s[4] = {1, 2, 2, 4};
    double out[4] = {7, 7, 7, 7};
    const bs_short two = 2;
    EXPECT_FALSE(MAinvmx(&rc, &two, s, out));
    EXPECT_EQ(rc, MA_FAILURE);
    EXPECT_EQ(out[0], 7);
    const bs_short nine = 9;
    std::vector<double> a(81, 0.0), b(81);
    // Twice the identity is plainly invertible, so the failure below can come only from the
    // refused allocation.
    for (int i = 0; i < 9; ++i) a[i * 10] = 2.0;
    VStest_fail_nth_alloc(1);
    EXPECT_FALSE(MAinvmx(&rc, &nine, a.data(), b.data()));
    EXPECT_EQ(rc, MA_NO_MEMORY);
    // The injected failure is global state; it is switched off here so that it cannot reach later
    // tests.
    VStest_fail_nth_alloc(0);
    EXPECT_EQ(VStest_live_scratch(), 0);
}

// Rank and orthonormal rows are checked together. Dependent rows are skipped and the rows kept are
// packed at the front of q: in {1, 2, 3, 2, 4, 6, 1, 0, 1} the second row repeats the first, so
// the second row of q has to come from the third input row. A zero matrix succeeds with rank 0.
TEST(HulvaneMatrices, GramSchmidtRankAndOrthonormalRows) {
    struct Case {
        bs_short m, n;
        std::vector<double> a;
        bs_short rank;
    };
    const Case cases[] = {
        {2, 2, {1, 2, 3, 4}, 2},
        {3, 3, {1, 2, 3, 2, 4, 6, 1, 0, 1}, 2},
        {3, 2, {1, 0, 0, 1, 0, 0}, 2},
        {2, 3, {0, 0, 0, 0, 0, 0}, 0},
        {1, 2, {1, 1}, 1},
    };
    for (const Case &c : cases) {
        bs_long rc = 0;
        bs_short rank = -1;
        std::vector<double> q(c.m * c.n);
        ASSERT_TRUE(MAgrmscht(&rc, &c.m, &c.n, c.a.data(), q.data(), &rank));
        EXPECT_EQ(rank, c.rank);
        for (int i = 0; i < rank; ++i)
            for (int j = 0; j < rank; ++j) {
                double s = 0;
                // Dot product of two result rows: 1 for a row with itself, 0 for two different
                // rows.
                for (int k = 0; k < c.n; ++k) s += q[i * c.n + k] * q[j * c.n + k];
                EXPECT_NEAR(s, i == j ? 1 : 0, 1e-14);
            }
    }
}

// Builds a frame from three points, moves them into it and back, then checks frames built from one
// direction. Collinear points and a zero direction fix no frame and are refused.
TEST(HulvaneFrames, ThreePointFrameAndBackAndForth) {
    const double p0[3] = {1, 2, 3}, p1[3] = {4, 2, 3}, p2[3] = {2, 5, 7};
    double m[16];
    bs_long rc = 0;
    ASSERT_TRUE(MA3protmx(&rc, p0, p1, p2, m));
    // rows orthonormal, right-handed, x towards p1, p2 at positive y, z = 0
    double frame[16];
    const bs_short four = 4;
    // m has the axes as rows, while the two transform builders take them as columns, so it is
    // transposed first.
    MAtrnmx(&rc, &four, m, frame);
    double w2l[16], l2w[16];
    MAwclsmx(&rc, p0, frame, w2l);
    MAlswcmx(&rc, p0, frame, l2w);
    double pts[9] = {p0[0], p0[1], p0[2], p1[0], p1[1], p1[2], p2[0], p2[1], p2[2]};
    const bs_long three = 3;
    // Input and output are the same array, here and on the way back. p1 is 3 away from p0 along x,
    // so it lands on (3, 0, 0).
    MAptsxform(&rc, &three, w2l, pts, pts);
    EXPECT_NEAR(pts[0], 0, 1e-14);
    EXPECT_NEAR(pts[3], 3, 1e-14);
    EXPECT_NEAR(pts[4], 0, 1e-14);
    EXPECT_GT(pts[7], 0);
    EXPECT_NEAR(pts[8], 0, 1e-14);
    MAptsxform(&rc, &three, l2w, pts, pts);
    EXPECT_NEAR(dist(pts + 6, p2), 0, 1e-13);
    // p0 + 2 * (p1 - p0), a point on the line through the first two.
    const double q[3] = {7, 2, 3};
    EXPECT_FALSE(MA3protmx(&rc, p0, p1, q, m));
    EXPECT_EQ(rc, MA_COLLINEAR);

    // Two directions along axes and two oblique ones; the last two are not of unit length, so the
    // first row has to be normalised.
    const double dirs[][3] = {{0, 0, 1}, {1, 0, 0}, {1, 1, 1}, {-3, 0.5, 2}};
    for (const auto &d : dirs) {
        ASSERT_TRUE(MAxrotmx(&rc, d, m));
        double mt[16], prod[16];
        MAtrnmx(&rc, &four, m, mt);
        MAmulmx(&rc, &four, &four, &four, m, mt, prod);
        // In a 4 x 4 matrix the diagonal indices are multiples of 5. A matrix times its transpose
        // is the identity exactly when its rows are orthonormal.
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(prod[i], i % 5 == 0 ? 1 : 0, 1e-14);
        const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(m[k], d[k] / len, 1e-15);
        // right-handed: row0 x row1 = row2
        EXPECT_NEAR(m[1] * m[6] - m[2] * m[5], m[8], 1e-14);
    }
    const double zero[3] = {0, 0, 0};
    EXPECT_FALSE(MAxrotmx(&rc, zero, m));
    EXPECT_EQ(rc, MA_DEGENERATE);
}

// The lines are infinite, not segments: in the last case they meet at (1.5, 1.5, 0), beyond the
// second point of both. The other cases cover skew, identical and parallel lines, each with its
// own status.
TEST(HulvaneLines, LineIntersectionsLieOnBothLines) {
    struct Case {
        double a0[3], a1[3], b0[3], b1[3];
        double tol;
        bs_long status;
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {2, -1, 0}, {2, 5, 0}, 1e-9, MA_SUCCESS},
        {{1, 1, 1}, {2, 3, 4}, {0, 5, 2}, {3, 4, 6}, 1e-9, MA_NOT_REACHED},
        {{0, 0, 0}, {1, 0, 0}, {5, 0, 0}, {7, 0, 0}, 1e-9, MA_COINCIDENT},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, 1e-9, MA_NO_SOLUTION},
        {{0, 0, 0}, {1, 1, 0}, {3, 0, 0}, {2, 1, 0}, 1e-9, MA_SUCCESS},
    };
    for (const Case &c : cases) {
        // A line record points to its end points and does not hold them, so the constant case data
        // is copied into writable arrays first.
        double a0[3], a1[3], b0[3], b1[3];
        for (int k = 0; k < 3; ++k) {
            a0[k] = c.a0[k];
            a1[k] = c.a1[k];
            b0[k] = c.b0[k];
            b1[k] = c.b1[k];
        }
        ma_line l1 = {a0, a1}, l2 = {b0, b1};
        double p[3], t1, t2;
        bs_long rc = 0;
        const bs_short ok = MA2lnisect(&rc, &l1, &l2, &c.tol, p, &t1, &t2);
        EXPECT_EQ(rc, c.status);
        EXPECT_EQ(ok, MA_STATUS_OK(rc) ? TRUE : FALSE);
        if (ok) {
            EXPECT_NEAR(dist_to_line(p, a0, a1), 0, 1e-12);
            EXPECT_NEAR(dist_to_line(p, b0, b1), 0, 1e-12);
        }
    }
}

// The line runs from (1, 1) to (4, 5), so its length is 5, its direction (0.6, 0.8) and its left
// normal (-0.8, 0.6). A negative distance puts the first offset on the right.
TEST(HulvaneLines, OffsetsLieAtTheDistanceOnTheLeft) {
    const double ds[] = {1.0, 0.25, -2.0};
    double p0[3] = {1, 1, 0}, p1[3] = {4, 5, 0};
    const double nz[3] = {0, 0, 1};
    ma_line line = {p0, p1};
    for (double d : ds) {
        double a0[3], a1[3], b0[3], b1[3];
        ma_line o1 = {a0, a1}, o2 = {b0, b1};
        bs_long rc = 0;
        ASSERT_TRUE(MAlnoffset(&rc, &line, &d, nz, &o1, &o2));
        EXPECT_NEAR(dist_to_line(a0, p0, p1), std::fabs(d), 1e-14);
        EXPECT_NEAR(dist_to_line(a1, p0, p1), std::fabs(d), 1e-14);
        EXPECT_NEAR(dist_to_line(b0, p0, p1), std::fabs(d), 1e-14);
        // out1 lies on the left (positive cross product) for d > 0
        const double cr = (p1[0] - p0[0]) * (a0[1] - p0[1]) - (p1[1] - p0[1]) * (a0[0] - p0[0]);
        // The cross product is the length times the signed distance: 5 for d = 1 and -10 for d =
        // -2.
        EXPECT_EQ(cr > 0, d > 0);
    }
    double q[3] = {1, 1, 0};
    ma_line zero = {p0, q};
    double a0[3], a1[3];
    ma_line o1 = {a0, a1};
    bs_long rc = 0;
    const double d = 1;
    // Both ends are (1, 1, 0), so there is no direction to offset from.
    EXPECT_FALSE(MAlnoffset(&rc, &zero, &d, nz, &o1, &o1));
    EXPECT_EQ(rc, MA_DEGENERATE);
}

// Contrasts infinite lines, whose parameter may leave [0, 1], with segments, where it is clamped.
// The point (3, 1, 0) projects to t = 1.5 on the line but to the end t = 1 on the segment.
TEST(HulvaneLines, ProjectionsAndSegmentIntersections) {
    double p0[3] = {0, 0, 0}, p1[3] = {2, 0, 0};
    ma_line seg = {p0, p1};
    const double pt[3] = {3, 1, 0};
    double foot[3], t;
    bs_long rc = 0;
    MAptlnproj(&rc, pt, &seg, foot, &t);
    EXPECT_DOUBLE_EQ(t, 1.5);
    MAptlsproj(&rc, pt, &seg, foot, &t);
    EXPECT_DOUBLE_EQ(t, 1.0);
    EXPECT_DOUBLE_EQ(foot[0], 2.0);

    // line y = x against a segment crossing it, then one lying on it
    double l0[3] = {0, 0, 0}, l1[3] = {1, 1, 0};
    ma_line line = {l0, l1};
    double s0[3] = {2, 0, 0}, s1[3] = {0, 2, 0};
    ma_line cross_seg = {s0, s1};
    double pl[3], ps[3], tl, ts;
    ASSERT_TRUE(MAlnlsproj(&rc, &line, &cross_seg, pl, ps, &tl, &ts));
    EXPECT_EQ(rc, MA_SUCCESS);
    EXPECT_NEAR(dist(pl, ps), 0, 1e-15);
    // The segment crosses y = x at (1, 1, 0), halfway along.
    EXPECT_NEAR(ts, 0.5, 1e-15);
    double o0[3] = {3, 3, 0}, o1[3] = {5, 5, 0};
    ma_line on = {o0, o1};
    MAlnlsproj(&rc, &line, &on, pl, ps, &tl, &ts);
    EXPECT_EQ(rc, MA_COINCIDENT);
    // segments that miss: clamped closest points
    double m0[3] = {3, -1, 0}, m1[3] = {3, 1, 0};
    ma_line miss = {m0, m1};
    const double tol = 1e-9;
    double p[3], t1, t2;
    // The closest points are (2, 0, 0) and (3, 0, 0), 1 apart and so beyond the tolerance. The
    // call fails but still delivers both parameters.
    EXPECT_FALSE(MA2lsisect(&rc, &seg, &miss, &tol, p, &t1, &t2));
    EXPECT_EQ(rc, MA_NOT_REACHED);
    EXPECT_DOUBLE_EQ(t1, 1.0);
    EXPECT_DOUBLE_EQ(t2, 0.5);
    double h0[3] = {1, -1, 0}, h1[3] = {1, 3, 0};
    ma_line hit = {h0, h1};
    EXPECT_TRUE(MA2lsisect(&rc, &seg, &hit, &tol, p, &t1, &t2));
    EXPECT_NEAR(p[0], 1, 1e-15);
    // From y = -1 to 3 the segment reaches y = 0 after 1 of 4 units.
    EXPECT_NEAR(t2, 0.25, 1e-15);

    double pts[9] = {0, 0, 0, 2, 0, 0, 2, 2, 0};
    ma_polyline py = {3, pts};
    const double q[3] = {3, 1.5, 0};
    bs_long k = 0;
    double f;
    ASSERT_TRUE(MAptpyproj(&rc, q, &py, foot, &f, &k));
    // The foot is (2, 1.5, 0) on the second piece, so pieces are counted from 1, and 1.5 / 2 =
    // 0.75 is the fraction along it.
    EXPECT_EQ(k, 2);
    EXPECT_NEAR(f, 0.75, 1e-15);
    ma_polyline one = {1, pts};
    // A single point has no piece to project onto.
    EXPECT_FALSE(MAptpyproj(&rc, q, &one, foot, &f, &k));
}

// The normal (1, 2, 2) has length 3, so this also shows that it is normalised. Sampled points must
// lie on the circle and in its plane, and their angles must come back from MAptwcangel.
TEST(HulvaneArcs, CircleConstructionAndSampling) {
    const double r = 2.5, c[3] = {1, -2, 3}, n[3] = {1, 2, 2};
    ma_arc arc;
    bs_long rc = 0;
    ASSERT_TRUE(MAcrrcsconstr(&rc, &r, c, n, &arc));
    EXPECT_NEAR(arc.frame[2] * 3, 1, 1e-15); // z column = unit normal
    const bs_long count = 13;
    double pts[3 * 13];
    // The count is an output: it starts at 0 and is set by the sampling.
    ma_polyline py = {0, pts};
    arc.start = 0.5;
    arc.sweep = 1.0;
    ASSERT_TRUE(MApyfrar(&rc, &arc, &count, &py));
    ASSERT_EQ(py.count, 13);
    for (int i = 0; i < 13; ++i) {
        const double *p = pts + 3 * i;
        EXPECT_NEAR(dist(p, c), r, 1e-13);
        const double w[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
        EXPECT_NEAR(w[0] * n[0] + w[1] * n[1] + w[2] * n[2], 0, 1e-13);
        double ang;
        ASSERT_TRUE(MAptwcangel(&rc, p, &arc, &ang));
        // 13 points over a sweep of 1 make 12 equal steps, both ends included.
        EXPECT_NEAR(ang, 0.5 + i / 12.0, 1e-13);
    }
    const double neg = -1;
    EXPECT_FALSE(MAcrrcsconstr(&rc, &neg, c, n, &arc));
    EXPECT_EQ(rc, MA_OUT_OF_RANGE);
}

// The history is set up once from the start of the points and then moved on by one point per span;
// the segment is built after that. Calling MAcspoly before the update would pair a new start point
// with the old span's history.
TEST(HulvaneCubic, WindowReproducesLinesAndFollowsCircles) {
    // collinear, unevenly spaced points: straight spans of unit speed
    double line[24];
    const double xs[8] = {0, 1, 1.5, 3, 4, 6, 6.5, 8};
    for (int i = 0; i < 8; ++i) {
        line[3 * i] = xs[i];
        line[3 * i + 1] = 2 * xs[i];
        line[3 * i + 2] = -xs[i];
    }
    double s0[5], s1[9], s2[18];
    ma_cubic_segment seg;
    bs_long rc = 0;
    ASSERT_TRUE(MAcsgenhist(&rc, line, s0, s1, s2));
    for (int span = 0; span < 3; ++span) {
        if (span > 0) {
            ASSERT_TRUE(MAcsupdhist(&rc, line + 3 * (span + 4), s0, s1, s2));
        }
        MAcspoly(&rc, line + 3 * (span + 2), s0, s1, &seg);
        // The middle entry of s0 is the length of the current span. In the first pass it runs from
        // x = 1.5 to 3 along (1, 2, -1), so it is 1.5 * sqrt(6), about 3.674.
        EXPECT_NEAR(s0[2], dist(line + 3 * (span + 2), line + 3 * (span + 3)), 1e-14);
        for (int k = 0; k < 3; ++k) {
            // Without cubic and quadratic terms the span is a straight line.
            EXPECT_NEAR(seg.coef[k][0], 0, 1e-14);
            EXPECT_NEAR(seg.coef[k][1], 0, 1e-14);
        }
    }
    // points on a circle: the spans pass through the points, stay close to
    // the circle and join with equal tangents
    const int N = 12;
    double circ[3 * N];
    for (int i = 0; i < N; ++i) {
        circ[3 * i] = std::cos(0.3 * i);
        circ[3 * i + 1] = std::sin(0.3 * i);
        circ[3 * i + 2] = 0;
    }
    ASSERT_TRUE(MAcsgenhist(&rc, circ, s0, s1, s2));
    double prev_end_tangent[3] = {0, 0, 0};
    // Spans count from 1 here, so the offsets are one less than above. The first span starts at
    // point 2 and the last, span 7, ends at point 9, which leaves two points on either side.
    for (int span = 1; span <= N - 5; ++span) {
        if (span > 1) MAcsupdhist(&rc, circ + 3 * (span + 3), s0, s1, s2);
        MAcspoly(&rc, circ + 3 * (span + 1), s0, s1, &seg);
        // The parameter runs from 0 to the chord length, here 2 * sin(0.15), about 0.299, and not
        // from 0 to 1.
        const double L = s0[2];
        for (int j = 0; j <= 10; ++j) {
            const double t = L * j / 10;
            double p[3];
            // Horner's rule; the coefficients are stored from the cubic term down to the constant.
            for (int k = 0; k < 3; ++k)
                p[k] = ((seg.coef[k][0] * t + seg.coef[k][1]) * t + seg.coef[k][2]) * t +
                       seg.coef[k][3];
            EXPECT_NEAR(std::hypot(p[0], p[1]), 1.0, 2e-4);
            if (j == 10) {
                EXPECT_NEAR(dist(p, circ + 3 * (span + 2)), 0, 1e-14);
            }
        }
        if (span > 1) {
            // At t = 0 the derivative is the linear coefficient, so it is compared with the end
            // derivative saved from the span before. The first span has no predecessor.
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(seg.coef[k][2], prev_end_tangent[k], 1e-14);
        }
        for (int k = 0; k < 3; ++k)
            prev_end_tangent[k] =
                (3 * seg.coef[k][0] * L + 2 * seg.coef[k][1]) * L + seg.coef[k][2];
    }
}

} // namespace
