// Allocation failures in the arc, circle and conic constructors: the ones
// that take scratch memory are swept over every allocation
// (tests/support/alloc_failure.hpp); the closed forms writing into the
// caller's records are shown to allocate nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_core.h"
#include "quellan/quellan.h"
#include "tests/support/alloc_free.hpp"
#include "tests/support/alloc_failure.hpp"

namespace {

// Room for an arc or conic: 7 poles and weights, 10 knots.
struct Room {
    // Seven poles take 21 doubles at three coordinates each, and ten knots fit seven poles of
    // order 3.
    double poles[21], weights[7], knots[10];
    bspline_curve cv{};
    // The record refers to arrays inside the same object, so a Room has to stay where it is and be
    // captured by reference; a copy would write into the storage of the original.
    Room() { cv.poles = poles, cv.weights = weights, cv.knots = knots; }
};

// Room for a line: 2 poles, 4 knots.
struct Line {
    double poles[6], knots[4];
    bspline_curve cv{};
    // No weights are attached; the pointer stays null from the initialiser of cv.
    Line() { cv.poles = poles, cv.knots = knots; }
};

// The oblique ellipse 4x^2 + 2xy + 9y^2 - 4x + 6y - 30 = 0 (centre (0.6,
// -0.4)) as the coefficients of A x^2 + 2B xy + C y^2 + 2D x + 2E y + F.
struct Conic {
    // B, D and E hold half of the xy, x and y coefficients, so the 2xy, -4x and 6y of the ellipse
    // become 1, -2 and 3.
    double A, B, C, D, E, F;
};
constexpr Conic kEllipse = {4, 1, 9, -2, 3, -30};

TEST(ArcsConicsAllocation, EveryAllocationFailureIsReportedAndFreed) {
    constexpr double kPi = 3.141592653589793;
    // An elliptic arc over both ends of the major axis and a parabolic arc
    // through its vertex.
    Room ellarc, parabola;
    {
        // Centre (1, 1) with half axes 3 and 2. The range from -0.2 to pi + 0.4 contains the
        // angles 0 and pi, so the arc passes both major axis ends, (4, 1) and (-2, 1).
        const double c[3] = {1, 1, 0}, u[3] = {3, 0, 0}, v[3] = {0, 2, 0};
        bs_long rc = RC_OK;
        // The inputs are built ahead of the sweep, and a failed ASSERT ends the test before the
        // sweep could read an unfilled record.
        ASSERT_TRUE(VSellarc(&rc, c, u, v, -0.2, kPi + 0.4, &ellarc.cv));
        // A rho of 0.5 gives a parabola. These three points describe y = x^2 / 4 from x = -2 to x
        // = 4, with the vertex at the origin inside the arc.
        const double P0[3] = {-2, 1, 0}, A[3] = {1, -2, 0}, P2[3] = {4, 4, 0}, rho = 0.5;
        double normal[3];
        bs_long code = 0;
        ASSERT_TRUE(BSconicrho(&rc, P0, A, P2, &rho, &parabola.cv, normal, &code));
    }
    // Both calls write their axes into the same two lines. No result is read afterwards, so
    // overwriting them between runs does no harm.
    Line l1, l2;
    allocfail::sweep_all({
        {"BSaxes",
         [&] {
             const bs_short any = 0;
             bs_long n = 0, rc = RC_OK;
             BSaxes(&rc, &any, &ellarc.cv, &l1.cv, &l2.cv, &n);
             return rc;
         }},
        {"BSaxes parabola",
         [&] {
             const bs_short kind = CONIC_PARABOLA;
             bs_long n = 0, rc = RC_OK;
             BSaxes(&rc, &kind, &parabola.cv, &l1.cv, &l2.cv, &n);
             return rc;
         }},
    });
}

TEST(ArcsConicsAllocation, ClosedFormsAllocateNothing) {
    const Conic k = kEllipse;
    // arc and conic are output storage reused by several calls. ref_arc is filled beforehand and
    // is only read, so BSarcprop doesn't depend on what an earlier call left in arc.
    Room arc, conic, ref_arc;
    {
        const double c[3] = {1, 1, 1}, r = 3, a0 = 20, a1 = 250;
        bs_long rc = RC_OK;
        ASSERT_TRUE(BSaccrrdang(&rc, c, &a0, &a1, &r, &ref_arc.cv));
    }
    allocfree::expect_no_allocation({
        {"BS4_quad",
         [&] {
             const double x = -1, y = 1;
             double a = 0;
             bs_long rc = RC_OK;
             BS4_quad(&rc, &x, &y, &a);
             return rc;
         }},
        {"BScircle4",
         [&] {
             // Centre distance 5 with radii 3 and 4, so the circles cross and both points have to
             // be computed.
             const double c1[3] = {1, 2, 0}, r1 = 3, c2[3] = {4, 6, 0}, r2 = 4;
             double p1[3], p2[3];
             bs_short code = 0;
             bs_long rc = RC_OK;
             BScircle4(&rc, c1, &r1, c2, &r2, &code, p1, p2);
             return rc;
         }},
        {"BSac2ptsdia",
         [&] {
             const double s[3] = {0, 0, 1}, e[3] = {2, 0, 1}, p[3] = {1, 0, 5};
             bs_long rc = RC_OK;
             BSac2ptsdia(&rc, s, e, p, &arc.cv);
             return rc;
         }},
        {"BSac2ptsrd",
         [&] {
             const double s[3] = {-3, 0, 0}, e[3] = {3, 0, 0}, ref[3] = {0, -10, 0}, r = 5;
             // Asks for the larger of the two arcs over the chord.
             const bs_short major = 1;
             bs_long rc = RC_OK;
             BSac2ptsrd(&rc, s, e, &r, ref, &major, &arc.cv);
             return rc;
         }},
        {"BScir2ptsrd",
         [&] {
             const double p0[3] = {0, 0, 4}, p1[3] = {6, 0, 4}, ref[3] = {3, 10, 4}, r = 5;
             bs_long rc = RC_OK;
             BScir2ptsrd(&rc, p0, p1, ref, &r, &arc.cv);
             return rc;
         }},
        {"BSaccrrdang",
         [&] {
             // Spans 540 degrees, so the whole turn has to be taken out first.
             const double c[3] = {1, 2, 3}, r = 2, a0 = -90, a1 = 450;
             bs_long rc = RC_OK;
             BSaccrrdang(&rc, c, &a0, &a1, &r, &arc.cv);
             return rc;
         }},
        {"BSarcprop",
         [&] {
             double c[3], r = 0, s[3], e[3];
             bs_long rc = RC_OK;
             BSarcprop(&rc, &ref_arc.cv, c, &r, s, e);
             return rc;
         }},
        {"BStan3ptarc",
         [&] {
             const double p0[3] = {1, 0, 0}, p1[3] = {0, 1, 0}, p2[3] = {-1, 0, 0};
             double t[3];
             bs_long rc = RC_OK;
             BStan3ptarc(p0, p1, p2, 2, t, &rc);
             return rc;
         }},
        {"BSconicrho2",
         [&] {
             // The end tangents meet at (4, 0, 0), and rho 0.3 lies below 0.5, which makes the
             // conic an ellipse. T0 has length 2, so the tangents passed here aren't all unit
             // vectors.
             const double P0[3] = {0, 0, 0}, T0[3] = {2, 0, 0}, P2[3] = {4, 4, 0},
                          T2[3] = {0, 1, 0};
             double n[3];
             bs_long code = 0, rc = RC_OK;
             BSconicrho2(P0, T0, P2, T2, 0.3, &conic.cv, n, &code, &rc);
             return rc;
         }},
        {"BSarcb3pols",
         [&] {
             // The three points form an equilateral triangle of side 2 sqrt(3) in the plane x = 1.
             // The arc touching its two legs at P0 and P2 has centre (1, 1, 1) and radius 2 and
             // sweeps 120 degrees.
             const double P0[3] = {1, 3, 1}, P1[3] = {1, 3, 1 + 2 * std::sqrt(3.0)},
                          P2[3] = {1, 0, 1 + std::sqrt(3.0)};
             bs_long rc = RC_OK;
             BSarcb3pols(P0, P1, P2, &arc.cv, &rc);
             return rc;
         }},
        {"BSxellaxs",
         [&] {
             const double c[3] = {1, 2, 0}, e1[3] = {4, 2, 0}, e2[3] = {1, 4, 0};
             // A rotation about the y axis: the rows are orthonormal, since 0.6^2 + 0.8^2 = 1.
             const double view[9] = {0.6, 0, 0.8, 0, 1, 0, -0.8, 0, 0.6};
             double s1[3], t1[3], s2[3], t2[3], len1 = 0, len2 = 0;
             bs_long rc = RC_OK;
             BSxellaxs(&rc, c, e1, e2, view, s1, t1, s2, t2, &len1, &len2);
             return rc;
         }},
        {"BSpjptimcnc",
         [&] {
             // The conic's expression is 15 at this point, so it lies outside the ellipse and must
             // really be moved.
             const double p[3] = {3, 1, 0};
             double f[3];
             bs_long rc = RC_OK;
             BSpjptimcnc(k.A, k.B, k.C, k.D, k.E, k.F, p, f, &rc);
             return rc;
         }},
        {"BSxcncln",
         [&] {
             // The line y = -0.4 runs through the centre (0.6, -0.4) and cuts the ellipse at about
             // x = -2.25 and x = 3.45, both between P and Q.
             const double P[3] = {-5, -0.4, 0}, Q[3] = {6, -0.4, 0};
             double x1[3], x2[3];
             bs_long n = 0, rc = RC_OK;
             bs_short tangency = 0;
             BSxcncln(k.A, k.B, k.C, k.D, k.E, k.F, P, Q, 1e-10, &n, &tangency, x1, x2, &rc);
             return rc;
         }},
        {"BSimptprcnc",
         [&] {
             // Neither point is on the ellipse: the expression is 50 at P1, outside, and -13 at
             // P2, inside.
             const double P1[3] = {5, 0, 0}, P2[3] = {1, 1, 0};
             double d1 = 0, d2 = 0;
             bs_long kind = 0, rc = RC_OK;
             BSimptprcnc(k.A, k.B, k.C, k.D, k.E, k.F, P1, P2, &conic.cv, &kind, &d1, &d2, &rc);
             return rc;
         }},
        {"BSimptprcnc whole ellipse",
         [&] {
             // The same point is passed as start and end, which is how the whole ellipse is
             // requested.
             const double P[3] = {5, 1, 0};
             double d1 = 0, d2 = 0;
             bs_long kind = 0, rc = RC_OK;
             BSimptprcnc(k.A, k.B, k.C, k.D, k.E, k.F, P, P, &conic.cv, &kind, &d1, &d2, &rc);
             return rc;
         }},
    });
}

} // namespace
