// Intersection curves of cones and cylinders with second quadrics: every
// returned curve sampled densely lies on both surfaces by their own
// equations and runs from the start through the middle to the end guide
// point; the poles of the elliptic parametrisation are checked against the
// parametrisation itself; codes, allocation failures and leaks.
#include <gtest/gtest.h>

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <vector>

#include "outside/varsell/vs_complex.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_testing.h"
#include "tests/support/quadric_pairs.hpp"
#include "tobrin/tobrin.h"

namespace {

using qpairs::Case;

// Owns the curve for one scope, so a continue or a fatal assertion in the middle of a loop still
// releases it. Tests that compare the live memory counters call BSfreecv themselves instead,
// because the release must come before the counters are read.
struct Curve {
    bspline_curve *cv = nullptr;
    ~Curve() {
        bs_long rc = RC_OK;
        BSfreecv(&rc, cv);
    }
};

double dist3(const double *a, const double *b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// on_first and on_second are the worst values over all samples, while start, end and mid are
// single distances to the guide points.
struct Fit {
    double on_first = 0, on_second = 0, start = 0, end = 0, mid = 0;
};

// Largest distances of 2001 curve points to the two surfaces, the end
// distances and the distance of the middle guide point to the curve (the
// nearest sample refined by golden sections).
Fit measure(const Case &c, const bspline_curve *cv) {
    Fit f;
    // A B-spline with p poles is defined from knots[order - 1] to knots[p]. With order 5 and 5
    // poles that is knots[4] to knots[5], the whole clamped interval.
    const double u0 = cv->knots[cv->order - 1], u1 = cv->knots[cv->num_poles];
    double best = 1e300, ubest = u0, x[3];
    const int N = 2000;
    for (int i = 0; i <= N; ++i) {
        const double u = u0 + (u1 - u0) * i / N;
        qpairs::eval(cv, u, x);
        f.on_first = std::fmax(f.on_first, qpairs::distance(c.first, x));
        f.on_second = std::fmax(f.on_second, qpairs::distance(c.second, x));
        const double d = dist3(x, c.mid);
        if (d < best) best = d, ubest = u;
    }
    // The true nearest point lies within one step of the nearest sample. The bracket is clamped
    // because that sample may be an end of the curve, and evaluating outside the knot range would
    // measure a point that is not on it.
    double a = std::fmax(u0, ubest - (u1 - u0) / N), b = std::fmin(u1, ubest + (u1 - u0) / N);
    // Each pass keeps 0.618 of the bracket, so after 100 passes it has shrunk by about 1e-21 and
    // its midpoint is limited by rounding alone. This relies on the distance having a single
    // minimum inside the bracket.
    for (int it = 0; it < 100; ++it) {
        const double p = a + 0.382 * (b - a), q = a + 0.618 * (b - a);
        double xp[3], xq[3];
        qpairs::eval(cv, p, xp);
        qpairs::eval(cv, q, xq);
        // If p is nearer than q the minimum cannot lie beyond q, so the right end moves in;
        // otherwise it cannot lie before p.
        if (dist3(xp, c.mid) < dist3(xq, c.mid))
            b = q;
        else
            a = p;
    }
    qpairs::eval(cv, (a + b) / 2, x);
    f.mid = dist3(x, c.mid);
    // The first parameter is compared with the start guide point and the last with the end one, so
    // a curve that runs backwards fails even though it lies on both surfaces.
    qpairs::eval(cv, u0, x);
    f.start = dist3(x, c.start);
    qpairs::eval(cv, u1, x);
    f.end = dist3(x, c.end);
    return f;
}

TEST(QuadricPairs, CurvesLieOnBothSurfacesFromStartThroughMiddleToEnd) {
    for (const Case &c : qpairs::known_cases()) {
        ASSERT_TRUE(c.valid) << c.name;
        for (double tol : {1e-6, 1e-9}) {
            Curve cv;
            // A code that no call is expected to return, so a call that leaves rc unwritten is
            // noticed.
            bs_long rc = 99;
            qpairs::intersect(c, tol, 6, &cv.cv, &rc);
            EXPECT_EQ(rc, RC_OK) << c.name << " tol " << tol;
            // measure reads the knots straight away, so it must not be reached without a curve.
            if (rc != RC_OK || !cv.cv) continue;
            EXPECT_EQ(cv.cv->rational, 1);
            const Fit f = measure(c, cv.cv);
            // The bounds are the tolerance that was asked for, so the 1e-9 run demands a closer
            // fit than the 1e-6 run on the same case.
            EXPECT_LE(f.on_first, tol) << c.name << " tol " << tol;
            EXPECT_LE(f.on_second, tol) << c.name << " tol " << tol;
            EXPECT_LE(f.start, tol) << c.name << " tol " << tol;
            EXPECT_LE(f.end, tol) << c.name << " tol " << tol;
            EXPECT_LE(f.mid, tol) << c.name << " tol " << tol;
        }
    }
}

TEST(QuadricPairs, CurvesWithADoublePointAreExactQuarticPieces) {
    for (const Case &c : qpairs::two_conic_cases()) {
        ASSERT_TRUE(c.valid) << c.name;
        for (double tol : {1e-6, 1e-9}) {
            Curve cv;
            bs_long rc = 99;
            qpairs::intersect(c, tol, 5, &cv.cv, &rc);
            EXPECT_EQ(rc, RC_OK) << c.name << " tol " << tol;
            if (rc != RC_OK || !cv.cv) continue;
            // Order 5 is degree 4, the quartic itself, so no approximation is involved.
            EXPECT_EQ(cv.cv->order, 5);
            const Fit f = measure(c, cv.cv);
            // An exact curve has only rounding error, so this bound stays fixed whatever tol is. A
            // fitted curve could pass at tol and would still fail here.
            constexpr double kExact = 1e-12;
            EXPECT_LE(f.on_first, kExact) << c.name;
            EXPECT_LE(f.on_second, kExact) << c.name;
            EXPECT_LE(f.start, kExact) << c.name;
            EXPECT_LE(f.end, kExact) << c.name;
            EXPECT_LE(f.mid, 1e-10) << c.name;
        }
    }
}

// ---- codes, allocation failures, record layout --------------------------------

Case first_case(const char *name) {
    // The case is returned by value, so callers can change its guide points or axes without
    // touching the shared tables.
    for (const Case &c : qpairs::known_cases())
        if (c.name == name) return c;
    for (const Case &c : qpairs::two_conic_cases())
        if (c.name == name) return c;
    // This failure is not fatal: a misspelt name marks the test as failed, and the caller carries
    // on with a default case.
    ADD_FAILURE() << name;
    return Case{};
}

TEST(QuadricPairs, CodesOfTheIntersections) {
    bspline_curve stale_record{};
    // The output pointer starts at a real but unrelated record, so finding null afterwards proves
    // that the call cleared it rather than left it alone.
    bspline_curve *const kStale = &stale_record;
    // Baselines for the leak checks below, which compare with these counts instead of with zero
    // and so tolerate blocks that were live beforehand.
    const bs_long owned = VStest_live_owned(), scratch = VStest_live_scratch();
    struct Row {
        const char *what;
        Case c;
        bs_long order, expect;
    };
    std::vector<Row> rows;
    const Case cone = first_case("cone-sphere beside the axis"),
               cyl = first_case("cylinder-sphere off axis");
    rows.push_back({"cone order 4", cone, 4, RC_UNSUPPORTED});
    rows.push_back({"cylinder order 4", cyl, 4, RC_UNSUPPORTED});
    // c is a working copy. Assigning it again from cone, cyl or a named case drops the earlier
    // edits, so each row differs from a good case only by the change made just before it.
    Case c = cone;
    c.curve_case = CURVE_TWO_CONICS;
    rows.push_back({"cone with two conics", c, 5, RC_UNSUPPORTED});
    // The same unknown case number gives different codes: unsupported for a cone, invalid for a
    // cylinder.
    c.curve_case = 2;
    rows.push_back({"cone with case 2", c, 5, RC_UNSUPPORTED});
    c = cyl;
    c.curve_case = 2;
    rows.push_back({"cylinder with case 2", c, 5, RC_INVALID});
    c = cone;
    c.second.n[0] = c.second.n[1] = c.second.n[2] = 0;
    c.second.kind = qpairs::CYLINDER; // zero axis of the second surface's projector
    rows.push_back({"zero second axis", c, 5, RC_ZERO_LENGTH});
    c = cyl;
    c.first.n[0] = c.first.n[1] = c.first.n[2] = 0;
    rows.push_back({"zero first axis", c, 5, RC_ZERO_LENGTH});
    // The middle point at the node of Viviani's curve, both ends at it.
    c = first_case("Viviani lobe");
    for (int i = 0; i < 3; ++i) c.mid[i] = c.dbl[i];
    rows.push_back({"middle at the node", c, 5, RC_INVALID});
    c = first_case("Viviani lobe");
    for (int i = 0; i < 3; ++i) c.start[i] = c.end[i] = c.dbl[i];
    rows.push_back({"both ends at the node", c, 5, RC_UNSUPPORTED});
    // Two crossing cylinders as one branch: D = 16 t^2 has no quartic term.
    c = first_case("Steinmetz ellipse");
    c.curve_case = CURVE_ONE_BRANCH;
    rows.push_back({"discriminant below degree 4", c, 5, RC_INVALID});
    c = cyl;
    c.mid[2] = NAN;
    rows.push_back({"non-finite guide point", c, 5, RC_INVALID});
    for (const Row &r : rows) {
        bspline_curve *cv = kStale;
        bs_long rc = 99;
        // The counter is cleared for each row, so the check on orders below 5 sees only this
        // call's allocations.
        VStest_reset_alloc_count();
        qpairs::intersect(r.c, 1e-6, r.order, &cv, &rc);
        EXPECT_EQ(rc, r.expect) << r.what;
        EXPECT_EQ(cv, nullptr) << r.what;
        // An order too low for a quartic must be refused before any memory is taken.
        if (r.order < 5) {
            EXPECT_EQ(VStest_alloc_count(), 0) << r.what;
        }
        EXPECT_EQ(VStest_live_owned(), owned) << r.what;
        EXPECT_EQ(VStest_live_scratch(), scratch) << r.what;
    }
    // Null pointers.
    const double p[3] = {0, 0, 0}, a[3] = {0, 0, 1};
    bspline_curve *cv = kStale;
    bs_long rc = 0;
    BScylsphint(1.0, p, a, 1.0, nullptr, CURVE_ONE_BRANCH, p, p, p, p, 1e-6, 5, &cv, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_EQ(cv, nullptr);
    BSconsphint(p, a, 0.5, 1.0, p, CURVE_ONE_BRANCH, nullptr, p, p, p, 1e-6, 5, &cv, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    // The output pointer is null here as well, so the call has to report through rc without
    // writing a result.
    BSintcylqua(1.0, p, a, nullptr, CURVE_ONE_BRANCH, p, p, p, p, 1e-6, 5, nullptr, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    // The same stale pointer check as for the curves, here for a raw block of rows.
    double stale_block = 0, *block = &stale_block;
    bs_long deg = 0;
    BSintconqs1(0.5, nullptr, 0, 1, 0, 1, 0, 1, 1e-6, &deg, &block, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_EQ(block, nullptr);
}

TEST(QuadricPairs, EveryAllocationCanFailWithoutLeaks) {
    for (const char *name : {"cone-ellipsoid around the turning point moved", "cylinders skew",
                             "Viviani closed moved", "Steinmetz ellipse"}) {
        const Case c = first_case(name);
        const bs_long owned = VStest_live_owned(), scratch = VStest_live_scratch();
        bspline_curve *cv = nullptr;
        bs_long rc = 99;
        // This run only shows that the case succeeds. The count is taken from the second run, so
        // anything allocated once on a first call does not enter it.
        qpairs::intersect(c, 1e-6, 5, &cv, &rc);
        ASSERT_EQ(rc, RC_OK) << name;
        BSfreecv(&rc, cv);
        VStest_reset_alloc_count();
        qpairs::intersect(c, 1e-6, 5, &cv, &rc);
        ASSERT_EQ(rc, RC_OK) << name;
        BSfreecv(&rc, cv);
        const bs_long count = VStest_alloc_count();
        EXPECT_GT(count, 0);
        // n counts from 1, and each pass fails one allocation of an otherwise identical call, so
        // every error path behind an allocation is taken once.
        for (bs_long n = 1; n <= count; ++n) {
            VStest_fail_nth_alloc(n);
            cv = nullptr;
            rc = 99;
            qpairs::intersect(c, 1e-6, 5, &cv, &rc);
            // Disarmed before anything else is called, so a failure that was not used up cannot
            // hit the clean-up or the next pass.
            VStest_fail_nth_alloc(0);
            // Either code is accepted because the failed allocation may be of owned or of scratch
            // memory.
            EXPECT_TRUE(rc == RC_NO_MEMORY || rc == RC_NO_SCRATCH) << name << " " << n << " " << rc;
            EXPECT_EQ(cv, nullptr) << name << " " << n;
            // If the check above fails, the curve is still released, so one fault does not show up
            // as a leak in the counters too.
            if (cv) BSfreecv(&rc, cv);
            EXPECT_EQ(VStest_live_owned(), owned) << name << " " << n;
            EXPECT_EQ(VStest_live_scratch(), scratch) << name << " " << n;
        }
    }
}

TEST(QuadricPairs, OrderAndKnotsOfTheConvertedCurve) {
    const Case c = first_case("cone-cone");
    for (bs_long order : {5, 7, 64}) {
        Curve cv;
        bs_long rc = 99;
        qpairs::intersect(c, 1e-6, order, &cv.cv, &rc);
        ASSERT_EQ(rc, RC_OK);
        const bspline_curve *k = cv.cv;
        const bs_long np = k->num_poles, o = k->order;
        // A B-spline needs at least as many poles as its order, so a large request is cut down:
        // with 21 poles, order 64 would come back as 21.
        EXPECT_EQ(o, std::min(order, np));
        EXPECT_EQ(k->non_uniform, 1);
        EXPECT_EQ(k->num_knots, np + o);
        EXPECT_EQ(k->phy_closed, 0);
        // Clamped ends: the first o knots are 0 and the last o are 1, which makes the curve start
        // and end on its outer poles.
        for (bs_long i = 0; i < o; ++i) {
            EXPECT_EQ(k->knots[i], 0.0);
            EXPECT_EQ(k->knots[np + i], 1.0);
        }
        // The inner knots are evenly spaced. With 8 poles and order 5 they are knots[5] = 1/4,
        // knots[6] = 2/4 and knots[7] = 3/4; with as many poles as the order there are none.
        for (bs_long i = o; i < np; ++i)
            EXPECT_NEAR(k->knots[i], double(i - o + 1) / double(np - o + 1), 1e-15);
    }
    // A closed loop: the whole intersection loop from one guide point back to it.
    Case loop = first_case("cylinders skew");
    for (int i = 0; i < 3; ++i) loop.end[i] = loop.start[i];
    Curve cv;
    bs_long rc = 99;
    qpairs::intersect(loop, 1e-6, 5, &cv.cv, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(cv.cv->phy_closed, 1);
    const Fit f = measure(loop, cv.cv);
    EXPECT_LE(f.on_first, 1e-6);
    EXPECT_LE(f.on_second, 1e-6);
    // A curve shrunk to the shared start and end point would also lie on both surfaces; passing
    // the middle point shows that the loop is really travelled.
    EXPECT_LE(f.mid, 1e-6);
}

// ---- poles of the elliptic parametrisation ----------------------------------

double poly(int n, const double *c, double t) {
    // Horner's rule with the coefficients in ascending order, c[0] the constant. For c = {1, 2, 3}
    // and t = 2, s goes 3, 8, 17.
    double s = 0;
    for (int i = n; i >= 0; --i) s = s * t + c[i];
    return s;
}

// The same rule at a complex z, given as real and imaginary part, for real coefficients.
void cpoly(int n, const double *c, const double *z, double *out) {
    double re = 0, im = 0;
    for (int i = n; i >= 0; --i) {
        // Both parts are formed from the old re and im before either is overwritten; the real
        // coefficient enters the real part only.
        const double r = re * z[0] - im * z[1] + c[i], m = re * z[1] + im * z[0];
        re = r, im = m;
    }
    out[0] = re, out[1] = im;
}

// The first surface is fixed in its own frame, a cylinder of radius 1 or a cone with tangent T,
// and second is given in that frame. The angles are those of the three guide points and become
// parameters by t = tan(angle / 2).
struct PoleCase {
    const char *name;
    bool cone;
    qpairs::Surface second;
    double angles[3];
    int last_sign; // of the end point's root
};

TEST(QuadricPoles, ListedPolesAreInfinitePointsOfTheParametrisation) {
    const double pi = 3.14159265358979323846, T = std::tan(pi / 6);
    const double O[3] = {0, 0, 0}, X[3] = {1, 0, 0};
    const double c08[3] = {0.8, 0, 0}, c01[3] = {0.1, 0, 0}, y05[3] = {0, 0.5, 0};
    const double c02[3] = {0, 0, 2}, side[3] = {1.2, 0, 2}, ea[3] = {2, 1.2, 0.9},
                 ec[3] = {0.2, 0.1, 0};
    const double eb[3] = {0.7, 0.5, 0.4}, eo[3] = {1.2, 0.3, 2};
    const PoleCase cases[] = {
        {"cylinder, two real roots",
         false,
         qpairs::make(qpairs::SPHERE, c08, nullptr, 1.5),
         {-1, 0, 1},
         1},
        {"cylinder, no real root",
         false,
         qpairs::make(qpairs::SPHERE, c01, nullptr, 1.5),
         {-2, 0.5, 2.5},
         1},
        {"cylinder, four real roots",
         false,
         qpairs::make(qpairs::CYLINDER, y05, X, 0.4),
         {0.3, 0.7, 1.0},
         1},
        {"cone, two real roots",
         true,
         qpairs::make(qpairs::SPHERE, side, nullptr, 0.6),
         {-0.2, 0, 0.2},
         1},
        // Poles of the two conjugate pairs of A on opposite sheets.
        {"cone, two real roots, ellipsoid",
         true,
         qpairs::ellipsoid(eb, 0.7, 0.5, eo),
         {-0.1, 0.21, 0.52},
         -1},
        {"cone, four real roots",
         true,
         qpairs::make(qpairs::CYLINDER, c02, X, 0.5),
         {-0.3, 0, 0.3},
         1},
        {"cone, no real root", true, qpairs::ellipsoid(ea, 0.4, 0.3, ec), {-1.5, 0.5, 2.5}, 1},
    };
    (void)O;
    for (const PoleCase &c : cases) {
        double Q[16];
        if (c.second.kind == qpairs::SPHERE)
            BSsphproj(c.second.size, c.second.P, Q);
        else if (c.second.kind == qpairs::CYLINDER) {
            bs_long rc = 0;
            BScylproj(c.second.size, c.second.P, c.second.n, Q, &rc);
        } else {
            for (int i = 0; i < 16; ++i) Q[i] = c.second.Q[i];
        }
        // The two reductions share only D. For a cone A is a quartic, B a quadratic and the last
        // coefficient a scalar; for a cylinder the leading coefficient is the scalar Ac, so A
        // stays zero and is not used in the checks.
        double A[5] = {0}, B[3], C[5], D[5], Ac = 0, Cc = 0;
        if (c.cone)
            BSintcoplyn(T, Q, A, B, &Cc, D);
        else
            BSintcyplyn(1.0, Q, &Ac, B, C, D);
        double s[3], w[3];
        for (int i = 0; i < 3; ++i) {
            s[i] = std::tan(c.angles[i] / 2);
            // A guide point is a parameter and a signed root of D there. At angle 0, s is 0 and w
            // is the root of D[0]; last_sign = -1 puts the end point on the other root.
            w[i] = std::sqrt(poly(4, D, s[i])) * (i == 2 ? c.last_sign : 1);
            ASSERT_TRUE(w[i] != 0) << c.name;
        }
        const bs_long n = 20;
        double t[n], r[n], re[QUADRIC_MAX_POLES], im[QUADRIC_MAX_POLES];
        bs_long k = -1, rc = 99;
        if (c.cone)
            BSquadcon(A, B, D, s[0], w[0], s[1], w[1], s[2], w[2], n, t, r, &k, re, im, &rc);
        else
            BSquadlgd(D, s[0], w[0], s[1], w[1], s[2], w[2], n, t, r, &k, re, im, &rc);
        ASSERT_EQ(rc, RC_OK) << c.name;
        ASSERT_GT(k, 0) << c.name;
        ASSERT_LE(k, QUADRIC_MAX_POLES);
        double dmax = 0;
        for (double v : D) dmax = std::fmax(dmax, std::fabs(v));
        // Squaring leaves the sign of the root open. The tolerance grows like the quartic: at t =
        // 3 the factor is (1 + 9)^2 = 100, where a fixed bound would be too strict.
        for (bs_long j = 0; j < n; ++j)
            EXPECT_NEAR(r[j] * r[j], poly(4, D, t[j]), 1e-10 * dmax * std::pow(1 + t[j] * t[j], 2))
                << c.name;
        // The normal form, from the kernel with the same arguments.
        double E[4], m, S, Y, Z, tt[n], rr[n];
        bs_long kind = 0;
        // The pole routines return poles but not the normal form. The same D, guide points and n
        // give the matching E, m, S, kind and range Y to Z, which are needed to carry a pole back
        // to t.
        BSukelltab(D, s[0], w[0], s[1], w[1], s[2], w[2], n, E, &m, &S, &kind, &Y, &Z, tt, rr, &rc);
        ASSERT_EQ(rc, RC_OK);
        double amax = 0;
        for (double v : A) amax = std::fmax(amax, std::fabs(v));
        // tau is an infinite point of the parametrisation: a root of A (on
        // the sheet where the root is -B for a cone), t = +-i for a cylinder.
        auto check_pole = [&](const double tau[2], bs_long i, const double *re, const double *im) {
            // Takes tau to an elliptic argument u, then to x, then to the complex parameter z,
            // where the polynomials can be tested. An ASSERT in here leaves only this lambda, so
            // the loops that call it go on.
            double cn[2], sn[2], dn[2], x[2], u[2];
            // The two kinds differ in their substitution, x = sn(u) here and x = sn(u) / cn(u) in
            // the other branch. Here tau = 1/2 gives u = 0, there tau = 0 does. The arguments m
            // and 1 - m of the two calls are swapped between the branches and must change
            // together.
            if (kind != 0) {
                double P = 0;
                BSpi1km(1 - m, &P, &rc);
                u[0] = P * tau[0] - P / 2, u[1] = P * tau[1];
                BSjacobikmc(m, u, cn, sn, dn, &rc);
                x[0] = sn[0], x[1] = sn[1];
            } else {
                double P = 0;
                BSpi1km(m, &P, &rc);
                u[0] = P / 2 * tau[0], u[1] = P / 2 * tau[1];
                BSjacobikmc(1 - m, u, cn, sn, dn, &rc);
                BSdivc(sn[0], sn[1], cn[0], cn[1], &x[0], &x[1]);
            }
            ASSERT_EQ(rc, RC_OK);
            // t = E^-1(x) = (E3 x - E1) / (E0 - E2 x).
            double z[2];
            // The inverse of x = (E0 t + E1) / (E2 t + E3). With E = {1, 0, 0, 1} it returns x
            // unchanged.
            BSdivc(E[3] * x[0] - E[1], E[3] * x[1], E[0] - E[2] * x[0], -E[2] * x[1], &z[0], &z[1]);
            const double zz = 1 + std::hypot(z[0], z[1]);
            if (!c.cone) {
                // The rational circle has denominator 1 + t^2, whose real and imaginary parts are
                // tested here; at z = i they are 1 - 1 = 0 and 0.
                EXPECT_LT(std::hypot(1 + z[0] * z[0] - z[1] * z[1], 2 * z[0] * z[1]),
                          1e-8 * zz * zz)
                    << c.name << " pole " << i;
                return;
            }
            double a[2], b[2];
            cpoly(4, A, z, a);
            cpoly(2, B, z, b);
            // A has degree 4, so its rounding error grows with the fourth power of the size of z.
            EXPECT_LT(std::hypot(a[0], a[1]), 1e-8 * amax * std::pow(zz, 4))
                << c.name << " pole " << i;
            // On the infinite sheet the root is -B(z).
            double g[2], val[2];
            // Rebuilds the root of D at z as S (E2 z + E3)^2 dx/du. The derivative is cn dn for x
            // = sn and dn / cn^2 for x = sn / cn, which is why the two branches below differ.
            BSmultc(E[2] * z[0] + E[3], E[2] * z[1], E[2] * z[0] + E[3], E[2] * z[1], &g[0], &g[1]);
            if (kind != 0) {
                BSmultc(g[0], g[1], cn[0], cn[1], &val[0], &val[1]);
            } else {
                double c2[2];
                BSmultc(cn[0], cn[1], cn[0], cn[1], &c2[0], &c2[1]);
                BSdivc(g[0], g[1], c2[0], c2[1], &val[0], &val[1]);
            }
            BSmultc(val[0], val[1], dn[0], dn[1], &val[0], &val[1]);
            val[0] *= S, val[1] *= S;
            // A root of A alone does not tell the sheets apart, since the root of D there may be B
            // or -B. A pole on the wrong sheet misses by 2 |B|.
            EXPECT_LT(std::hypot(val[0] + b[0], val[1] + b[1]), 1e-7 * (1 + std::hypot(b[0], b[1])))
                << c.name << " pole " << i << " (" << re[i] << ", " << im[i] << ")";
        };
        for (bs_long i = 0; i < k; ++i) {
            // Poles come as neighbouring conjugate pairs, 0 with 1 and 2 with 3, and must match
            // exactly, not just within rounding.
            if (i % 2 == 1) {
                EXPECT_EQ(re[i], re[i - 1]) << c.name;
                EXPECT_EQ(im[i], -im[i - 1]) << c.name;
            }
            // Listed poles are relative to [-1, 1], which maps to [Y, Z]; the imaginary part is
            // scaled but not shifted. With Y = 0.2 and Z = 0.8, the pole 3 + 2i becomes 1.4 +
            // 0.6i.
            const double tau[2] = {(Y + Z) / 2 + re[i] * (Z - Y) / 2, im[i] * (Z - Y) / 2};
            check_pole(tau, i, re, im);
        }
        // The four poles of a cone's curve from the normal form directly, as
        // normalised elliptic arguments.
        if (c.cone) {
            double P4[4], R4[4];
            BSdenconqs1(A, B, m, E, S, kind, P4, R4, &rc);
            ASSERT_EQ(rc, RC_OK) << c.name;
            for (bs_long i = 0; i < 4; ++i) {
                if (i % 2 == 1) {
                    EXPECT_EQ(P4[i], P4[i - 1]) << c.name;
                    EXPECT_EQ(R4[i], -R4[i - 1]) << c.name;
                }
                // These values are already tau, so they are used without the mapping from [-1, 1]
                // to [Y, Z].
                const double tau[2] = {P4[i], R4[i]};
                check_pole(tau, i, P4, R4);
            }
        }
    }
}

} // namespace
