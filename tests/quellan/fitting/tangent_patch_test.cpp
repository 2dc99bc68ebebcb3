// Patches from four boundary curves with cross-boundary derivative fields:
// a translational surface A(u) + B(v), whose fields are constant along each
// boundary, is rebuilt pole for pole (straight lines with zero-twist fields
// give the bilinear patch); shared multiple knots keep the junction poles
// on their neighbours' chords; bad input and refused memory.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_interp.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/fitting/patches.h"
#include "tests/support/leak_check.hpp"
#include "tests/support/test_networks.hpp"

namespace {

using TangentPatch = testsupport::LeakCheck;

// Takes ownership of the raw curve it is initialised with. It has no copy handling of its own, so
// copying a Cv would free the same curve twice.
struct Cv {
    bspline_curve *c;
    ~Cv() {
        bs_long rc = RC_OK;
        BSfreecv(&rc, c);
    }
};

// Copy of c moved by d.
bspline_curve *moved(const bspline_curve *c, const double *d) {
    // Adding d to the poles moves the whole curve by d because the basis functions sum to one;
    // this holds for the plain, non-rational curve allocated here. The caller owns the result.
    bspline_curve *out = nullptr;
    bs_long rc = RC_OK;
    BSalloccv(c->order, c->num_poles, 0, 0, &out, &rc);
    BScv_copy(&rc, c, out);
    for (bs_long i = 0; i < c->num_poles; ++i)
        for (int k = 0; k < 3; ++k) out->poles[3 * i + k] += d[k];
    return out;
}

std::vector<double> eval(const bspline_curve *c, double t, int nder = 0) {
    // The point comes first and the derivatives follow, three doubles apiece, so with nder = 1 the
    // first derivative starts at index 3.
    std::vector<double> x(3 * (nder + 1));
    bs_long rc = RC_OK;
    BScveval(c, t, nder, x.data(), &rc);
    return x;
}

// Inputs of the translational surface S(u, v) = A(u) + B(v) (A(0) = B(0)
// = 0): boundaries, fields at the node values of the knots.
struct Translational {
    // A, B, u1 and v1 own the four boundary curves.
    Cv A, B, u1, v1;
    // Samples at the nodes up and vp, three doubles per node: rp[k] and cp[k] are points of u[k]
    // and v[k], rt[k] and ct[k] the derivatives across them.
    std::vector<double> up, vp, rp[2], cp[2], rt[2], ct[2];
    // Borrowed pointers into the owners above: u[k] is the boundary at v = k, v[k] the one at u =
    // k.
    bspline_curve *u[2], *v[2];
    Translational(bspline_curve *a, bspline_curve *b) : A{a}, B{b}, u1{nullptr}, v1{nullptr} {
        // With A(0) = B(0) = 0 the side v = 1 is A(u) + B(1) and the side u = 1 is B(v) + A(1).
        // Moving the copies by these end points therefore makes the four corners meet.
        const auto a1 = eval(a, 1.0), b1 = eval(b, 1.0);
        u1.c = moved(a, b1.data());
        v1.c = moved(b, a1.data());
        u[0] = a, u[1] = u1.c, v[0] = b, v[1] = v1.c;
        bs_long rc = RC_OK, n = 0;
        // There is one node per pole, so the arrays must have their size before BSnodevals writes
        // into them.
        up.resize(a->num_poles), vp.resize(b->num_poles);
        BSnodevals(a->order, a->num_knots, a->knots, 0, &n, up.data(), &rc);
        BSnodevals(b->order, b->num_knots, b->knots, 0, &n, vp.data(), &rc);
        const auto da0 = eval(a, 0.0, 1), da1 = eval(a, 1.0, 1), db0 = eval(b, 0.0, 1),
                   db1 = eval(b, 1.0, 1);
        // The derivative of A(u) + B(v) by v is B'(v), whatever u is. Along v = 0 the field thus
        // repeats B'(0) at each node, and along v = 1 it repeats B'(1).
        for (double t : up) {
            const auto x = eval(a, t);
            for (int k = 0; k < 3; ++k) {
                rp[0].push_back(x[k]);
                rp[1].push_back(x[k] + b1[k]);
                rt[0].push_back(db0[3 + k]);
                rt[1].push_back(db1[3 + k]);
            }
        }
        for (double t : vp) {
            const auto x = eval(b, t);
            for (int k = 0; k < 3; ++k) {
                cp[0].push_back(x[k]);
                cp[1].push_back(x[k] + a1[k]);
                ct[0].push_back(da0[3 + k]);
                ct[1].push_back(da1[3 + k]);
            }
        }
    }
    // Hands over the curves and samples as they are at the time of the call, so a test may alter a
    // curve after construction and before build.
    void build(bspline_surface **out, bs_long *rc) const {
        const double *rpp[2] = {rp[0].data(), rp[1].data()}, *cpp[2] = {cp[0].data(), cp[1].data()};
        const double *rtp[2] = {rt[0].data(), rt[1].data()}, *ctp[2] = {ct[0].data(), ct[1].data()};
        BSft4cvtpch(u, v, rpp, cpp, rtp, ctp, up.data(), vp.data(), out, rc);
    }
};

struct Out {
    bspline_surface *s = nullptr;
    ~Out() {
        bs_long rc = RC_OK;
        BSfreesf(&rc, s);
    }
};

// The lists act as power coefficients, lowest first: {0, 0, 0.5} stands for 0.5 t^2. A leading
// zero in each list gives the curve the zero start point that Translational needs.
bspline_curve *poly(int order, std::vector<double> knots, std::vector<double> x,
                    std::vector<double> y, std::vector<double> z) {
    const std::vector<double> p[3] = {x, y, z};
    return testnet::poly_curve(order, knots, p);
}

TEST_F(TangentPatch, TranslationalSurfaceIsRebuiltPoleForPole) {
    struct Case {
        const char *what;
        bspline_curve *a, *b;
    } cases[] = {
        {"cubic by quadratic",
         poly(4, {0, 0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1, 1}, {0, 1}, {0, 0, 0.5},
              {0, -0.2, 0, 0.3}),
         poly(3, {0, 0, 0, 0.3, 0.6, 1, 1, 1}, {0, 0, 0.2}, {0, 1}, {0, 0.4, -0.3})},
        {"seven by six poles",
         poly(4, {0, 0, 0, 0, 0.2, 0.4, 0.6, 1, 1, 1, 1}, {0, 1}, {0, 0.3, -0.4}, {0, 0.1, 0, 0.5}),
         poly(3, {0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1}, {0, 0, 0.2}, {0, 1}, {0, 0.4, -0.3})},
        {"straight lines, zero twist",
         poly(2, {0, 0, 1.0 / 3, 2.0 / 3, 1, 1}, {0, 1}, {0, 0.2}, {0, 0.1}),
         poly(2, {0, 0, 1.0 / 3, 2.0 / 3, 1, 1}, {0, 0.3}, {0, 1}, {0, -0.2})},
    };
    for (const auto &cs : cases) {
        // From here t owns the two curves of the case, so they must not be freed or used for a
        // second Translational.
        Translational t(cs.a, cs.b);
        Out out;
        // A start value that is no expected code shows whether the call sets rc at all.
        bs_long rc = 99;
        t.build(&out.s, &rc);
        ASSERT_EQ(rc, RC_OK) << cs.what;
        const bs_long nu = cs.a->num_poles, nv = cs.b->num_poles;
        ASSERT_EQ(out.s->u_num_poles, nu);
        ASSERT_EQ(out.s->v_num_poles, nv);
        double worst = 0;
        // Poles lie row by row along u, so pole c of row r starts at 3 * (r * nu + c). Since both
        // bases sum to one, the exact pole is A's pole c plus B's pole r. With nu = 6, row 2 and
        // column 3 give pole 15, at offset 45.
        for (bs_long r = 0; r < nv; ++r)
            for (bs_long c = 0; c < nu; ++c)
                for (int k = 0; k < 3; ++k)
                    worst = std::fmax(worst,
                                      std::fabs(out.s->poles[3 * (r * nu + c) + k] -
                                                (cs.a->poles[3 * c + k] + cs.b->poles[3 * r + k])));
        EXPECT_LT(worst, 1e-12) << cs.what;
        // the boundary rows are the u-curves' poles exactly
        for (bs_long i = 0; i < 3 * nu; ++i) {
            EXPECT_EQ(out.s->poles[i], cs.a->poles[i]) << cs.what;
            // The last row starts at 3 * nu * (nv - 1), which is 72 for 6 by 5 poles. It is
            // compared without tolerance against the moved copy, so recomputed poles with rounding
            // differences would fail.
            EXPECT_EQ(out.s->poles[3 * nu * (nv - 1) + i], t.u1.c->poles[i]) << cs.what;
        }
        // cross-boundary derivatives along the first row equal the field
        for (double u : {0.1, 0.5, 0.8}) {
            // Room for four vectors; the derivative by v is the third, at offset 6.
            double x[12];
            BSsfeval(out.s, u, 0.0, 1, x, &rc);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(x[6 + k], t.rt[0][k], 1e-11) << cs.what;
        }
        EXPECT_EQ(VStest_trace_count(), 0);
    }
}

TEST_F(TangentPatch, SharedMultipleKnotsStayTangentContinuous) {
    // u-curves with a double knot at 0.5 (the curves are smooth there)
    bspline_curve *a =
        poly(3, {0, 0, 0, 0.25, 0.5, 0.5, 0.75, 1, 1, 1}, {0, 1}, {0, 0.4, -0.6}, {0, 0.3, 0.5});
    // The double knot 0.5 has multiplicity order - 1, so the knots alone guarantee just continuity
    // there. The curve passes through pole 3, and its tangent is continuous when poles 2, 3 and 4
    // lie on one line.
    bspline_curve *b = poly(3, {0, 0, 0, 0.3, 0.6, 1, 1, 1}, {0, 0, 0.2}, {0, 1}, {0, 0.4, -0.3});
    Translational t(a, b);
    // a bend in the second u-curve's junction leg: its pole leaves the chord
    t.u1.c->poles[3 * 3 + 2] += 0.05;
    Out out;
    bs_long rc = 99;
    t.build(&out.s, &rc);
    ASSERT_EQ(rc, RC_OK);
    const bs_long nu = a->num_poles, nv = b->num_poles, m = 4; // junction pole m - 1 = 3
    // Guards the hand-counted index: if the knot vector is edited, the junction pole moves and the
    // checks below would look at the wrong poles.
    ASSERT_EQ(a->knots[m], 0.5);
    // The outer rows are left out because they belong to the given u-curves, and the last of those
    // has the bend.
    for (bs_long r = 1; r + 1 < nv; ++r) {
        // A, B and C are poles 2, 3 and 4 of the row, with the junction pole in the middle.
        const double *A = out.s->poles + 3 * (r * nu + m - 2), *B = A + 3, *C = A + 6;
        double e[3], f[3];
        for (int k = 0; k < 3; ++k) e[k] = B[k] - A[k], f[k] = C[k] - B[k];
        // The length of the cross product of the two legs vanishes when they are parallel. Their
        // lengths may differ, so this tests the tangent direction and not equal derivatives.
        const double cr = std::hypot(e[1] * f[2] - e[2] * f[1], e[2] * f[0] - e[0] * f[2],
                                     e[0] * f[1] - e[1] * f[0]);
        EXPECT_LT(cr, 1e-12) << r;
    }
    for (bs_long i = 0; i < 3 * nu; ++i) EXPECT_EQ(out.s->poles[i], a->poles[i]);
    // The first column is S(0, v) = B(v), as A(0) = 0, so it must carry b's poles.
    for (bs_long r = 0; r < nv; ++r)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(out.s->poles[3 * r * nu + k], b->poles[3 * r + k], 1e-15);
}

TEST_F(TangentPatch, RationalUCurvesGiveARationalPatchThroughThem) {
    // rational u-curves (end weights 1), straight v-curves of order 2
    const std::vector<double> ku = {0, 0, 0, 0.5, 1, 1, 1}, w = {1, 2, 0.5, 1};
    const double P[4][3] = {{0, 0, 0}, {0.3, 0, 0.4}, {0.7, 0, -0.2}, {1, 0, 0}};
    bspline_curve *u[2] = {nullptr, nullptr};
    bs_long rc = RC_OK;
    for (int k = 0; k < 2; ++k) {
        BSalloccv(3, 4, 1, 0, &u[k], &rc);
        for (int i = 0; i < 4; ++i) {
            // Poles are stored multiplied by their weight, and the shift of the second curve by 1
            // in y has to come before that product. For k = 1, i = 1 the point (0.3, 1, 0.4) with
            // weight 2 is stored as (0.6, 2, 0.8).
            for (int c = 0; c < 3; ++c)
                u[k]->poles[3 * i + c] = (P[i][c] + (c == 1 ? k : 0)) * w[i];
            u[k]->weights[i] = w[i];
        }
        for (int i = 0; i < 7; ++i) u[k]->knots[i] = ku[i];
    }
    // Ownership passes to the guards here; the array u keeps borrowed pointers for the call.
    Cv u0{u[0]}, u1{u[1]};
    // The v-curves are the lines (0, t, 0) and (1, t, 0), which join the ends of the two u-curves.
    Cv v0{poly(2, {0, 0, 1.0 / 3, 2.0 / 3, 1, 1}, {0}, {0, 1}, {0})};
    Cv v1{poly(2, {0, 0, 1.0 / 3, 2.0 / 3, 1, 1}, {1}, {0, 1}, {0})};
    bspline_curve *v[2] = {v0.c, v1.c};
    double up[4], vp[4] = {0, 1.0 / 3, 2.0 / 3, 1};
    bs_long n = 0;
    BSnodevals(3, 7, ku.data(), 0, &n, up, &rc);
    std::vector<double> rp[2], cp[2], tan(12, 0.0);
    for (int k = 0; k < 2; ++k) {
        for (double t : up) {
            const auto x = eval(u[k], t);
            rp[k].insert(rp[k].end(), x.begin(), x.end());
        }
        for (double t : vp) {
            const auto x = eval(v[k], t);
            cp[k].insert(cp[k].end(), x.begin(), x.end());
        }
    }
    // The second u-curve is the first moved by 1 in y while v runs from 0 to 1, hence the unit
    // derivative. Both sides share this one array.
    for (int i = 0; i < 4; ++i) tan[3 * i + 1] = 1.0; // across the u-curves: along y
    const double *rpp[2] = {rp[0].data(), rp[1].data()}, *cpp[2] = {cp[0].data(), cp[1].data()};
    const double *tt[2] = {tan.data(), tan.data()};
    std::vector<double> xt(12, 0.0);
    for (int i = 0; i < 4; ++i) xt[3 * i] = 1.0; // across the v-curves: along x
    const double *ct[2] = {xt.data(), xt.data()};
    Out out;
    BSft4cvtpch(u, v, rpp, cpp, tt, ct, up, vp, &out.s, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_TRUE(out.s->rational);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out.s->weights[i], w[i]); // end weights from the v-curves: 1
    // k doubles as the v parameter, so the samples lie on the two boundaries v = 0 and v = 1.
    for (double t : {0.0, 0.2, 0.5, 0.85, 1.0})
        for (int k = 0; k < 2; ++k) {
            double x[3];
            BSsfeval(out.s, t, k, 0, x, &rc);
            const auto y = eval(u[k], t);
            EXPECT_NEAR(std::hypot(x[0] - y[0], x[1] - y[1], x[2] - y[2]), 0.0, 1e-13)
                << t << " " << k;
        }
}

TEST_F(TangentPatch, BadInputIsRefused) {
    bspline_curve *a = poly(4, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}, {0, 1}, {0, 0.5}, {0, 0.2});
    bspline_curve *b = poly(4, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}, {0, 0.3}, {0, 1}, {0, -0.2});
    Translational t(a, b);
    Out out;
    bs_long rc = 99;
    // The valid nodes in reverse order, so nothing but their direction is wrong.
    std::vector<double> back(t.up.rbegin(), t.up.rend());
    Cv three{poly(3, {0, 0, 0, 1, 1, 1}, {0, 1}, {0}, {0})};
    struct Case {
        const char *what;
        int spoil;
    } cases[] = {
        {"null field", 0}, {"parameters falling", 1}, {"incompatible pair", 2}, {"three poles", 3}};
    // Each case swaps pointers in local arrays and leaves t intact, so one Translational serves
    // all four. Case 2 pairs a five-pole cubic with a three-pole quadratic; case 3 uses the
    // quadratic for both v-curves, so that pair agrees and the pole count is what differs.
    for (const auto &cs : cases) {
        Translational &x = t;
        const double *rpp[2] = {x.rp[0].data(), cs.spoil == 0 ? nullptr : x.rp[1].data()};
        const double *cpp[2] = {x.cp[0].data(), x.cp[1].data()};
        const double *rtp[2] = {x.rt[0].data(), x.rt[1].data()},
                     *ctp[2] = {x.ct[0].data(), x.ct[1].data()};
        bspline_curve *u[2] = {x.u[0], cs.spoil == 2 ? three.c : x.u[1]};
        bspline_curve *v[2] = {cs.spoil == 3 ? three.c : x.v[0], cs.spoil == 3 ? three.c : x.v[1]};
        BSft4cvtpch(u, v, rpp, cpp, rtp, ctp, cs.spoil == 1 ? back.data() : x.up.data(),
                    x.vp.data(), &out.s, &rc);
        EXPECT_EQ(rc, RC_INVALID) << cs.what;
        EXPECT_EQ(out.s, nullptr) << cs.what;
        // The last trace entry must name the export itself, not a routine it called.
        EXPECT_STREQ(VStest_trace_name(VStest_trace_count() - 1), "BSft4cvtpch");
    }
}

TEST_F(TangentPatch, RefusedMemoryLeavesOnlyThePatch) {
    bspline_curve *a =
        poly(4, {0, 0, 0, 0, 0.2, 0.4, 0.6, 1, 1, 1, 1}, {0, 1}, {0, 0.3}, {0, 0.1, 0, 0.5});
    bspline_curve *b =
        poly(3, {0, 0, 0, 0.25, 0.5, 0.5, 0.75, 1, 1, 1}, {0, 0, 0.2}, {0, 1}, {0, 0.4});
    Translational t(a, b);
    // Reset after t is built, so that the total covers the allocations of build alone.
    VStest_reset_alloc_count();
    {
        Out out;
        bs_long rc = 99;
        t.build(&out.s, &rc);
        ASSERT_EQ(rc, RC_OK);
    }
    const bs_long total = VStest_alloc_count();
    // The same input repeats the same sequence of allocations, so n from 1 to total refuses each
    // one of the good run in turn.
    for (bs_long n = 1; n <= total; ++n) {
        Out out;
        bs_long rc = 99;
        VStest_fail_nth_alloc(n);
        t.build(&out.s, &rc);
        // Switched off before the checks and destructors run, so the refusal cannot hit an
        // allocation outside build.
        VStest_fail_nth_alloc(0);
        EXPECT_TRUE(rc == RC_NO_MEMORY || rc == RC_NO_SCRATCH) << n << " " << rc;
    }
}

// ---- outside services: interpolation with prescribed ends, nearest points --

TEST_F(TangentPatch, PrescribedEndInterpolationAndNearestPoints) {
    // the quadratic row (t, t^2, 1 - t, 2t, 0, t^2) on five poles is
    // reproduced at its nodes with its own end poles
    const double knots[8] = {0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1};
    double nodes[5];
    bs_long rc = RC_OK, n = 0, spans[5];
    BSnodevals(3, 8, knots, 0, &n, nodes, &rc);
    std::vector<double> data(30), out(30, 0.0);
    auto row = [](double t, double *r) {
        r[0] = t, r[1] = t * t, r[2] = 1 - t, r[3] = 2 * t, r[4] = 0, r[5] = t * t;
    };
    for (int i = 0; i < 5; ++i) row(nodes[i], &data[6 * i]);
    // The solver takes the first and last pole from out, so both must be filled before the call.
    // On these clamped knots they equal the curve's end points, and the last of five rows of six
    // starts at 24.
    row(0, &out[0]);
    // end pole of t^2 on these knots is 1 (the curve's end), of 2t also 2
    row(1, &out[24]);
    BSfndspnarr(3, 5, 5, nodes, knots, spans, &rc);
    // Work space for the three unknown inner poles: three rows of 3 values and three rows of 6.
    double mat[9], vec[18];
    BSnpftwcns2(5, data.data(), nodes, spans, 3, 5, knots, 6, 6, 1, mat, vec, out.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    for (int i = 1; i < 4; ++i) {
        double N[3];
        BSbasisvals(3, knots, spans[i], nodes[i], N);
        for (int c = 0; c < 6; ++c) {
            double v = 0;
            // The three basis values at a node belong to poles spans[i] - 2 to spans[i]; in span
            // 3, from 1/3 to 2/3, these are poles 1 to 3.
            for (int k = 0; k < 3; ++k) v += N[k] * out[6 * (spans[i] - 2 + k) + c];
            EXPECT_NEAR(v, data[6 * i + c], 1e-13);
        }
    }
    // The same request with the flag before mat set to 0 must be refused.
    BSnpftwcns2(5, data.data(), nodes, spans, 3, 5, knots, 6, 6, 0, mat, vec, out.data(), &rc);
    EXPECT_EQ(rc, RC_INVALID);
    // skew lines x-axis and the line through (0, 1, 1) along y: nearest
    // points (0, 0, 0) and (0, 0, 1)
    const double l1[6] = {-1, 0, 0, 2, 0, 0}, l2[6] = {0, 1, 1, 0, 3, 1};
    double near[6], t1, t2, d;
    // Clears the code left by the refused call above.
    rc = RC_OK;
    ASSERT_TRUE(BSdistll(&rc, l1, l2, &t1, &t2, near, &d));
    // Parameters count from the first to the second given point: -1 + 3 * t1 = 0 gives 1/3, and 1
    // + 2 * t2 = 0 gives -0.5. The negative value shows that the lines are unbounded, not
    // segments.
    EXPECT_NEAR(t1, 1.0 / 3, 1e-15);
    EXPECT_NEAR(t2, -0.5, 1e-15);
    EXPECT_NEAR(d, 1.0, 1e-15);
    // near holds the point on the first line and then the one on the second, so index 5 is the z
    // of the latter.
    EXPECT_NEAR(near[5], 1.0, 1e-15);
    // This line runs parallel to the x-axis, so no single pair of points is nearest.
    const double par[6] = {0, 1, 0, 5, 1, 0};
    EXPECT_FALSE(BSdistll(&rc, l1, par, &t1, &t2, near, &d));
    EXPECT_EQ(rc, RC_NO_SOLUTION);
}

} // namespace
