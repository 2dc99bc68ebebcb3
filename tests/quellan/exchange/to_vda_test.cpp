// B-splines to the VDA-FS form: every segment (patch) is the span's
// polynomial on [0, 1], and the chain (grid) converted back is the same
// curve (surface).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_knots.h"
#include "tests/support/knot_fixtures.hpp"
#include "tests/quellan/exchange/exchange_fixtures.hpp"

namespace {

// c holds ascending powers, so the loop starts at the highest and works down to the constant: {0,
// 0, 0, 1} at 0.5 gives 0.125. With n = 0 the result is 0.
double horner(const double *c, int n, double t) {
    double v = 0;
    for (int m = n; m-- > 0;) v = v * t + c[m];
    return v;
}

// Caller's records for up to `count` segments of the given order.
struct SegmentRoom {
    xf::Chain chain;
    SegmentRoom(int count, int order, bool rational) {
        // -99 marks coefficients the conversion has not written. A segment without weights gets an
        // empty weight array.
        const std::vector<double> z(order, -99.0);
        for (int i = 0; i < count; ++i) chain.add(z, z, z, rational ? z : std::vector<double>{});
    }
};

void expect_same_curve(const bspline_curve *a, const bspline_curve *b, double tol) {
    // The range is taken from a alone and b is evaluated at the same t, so b must keep the
    // parametrisation as well as the shape.
    const double t0 = a->knots[a->order - 1], t1 = a->knots[a->num_poles];
    for (int q = 0; q <= 200; ++q) {
        const double t = t0 + (t1 - t0) * q / 200.0;
        double pa[3], pb[3];
        bs_long rc = RC_OK;
        BScveval(a, t, 0, pa, &rc);
        BScveval(b, t, 0, pb, &rc);
        ASSERT_EQ(rc, RC_OK);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(pa[c], pb[c], tol) << "t = " << t;
    }
}

TEST(ToVda, SegmentsAreTheSpanPolynomialsAndConvertBackToTheCurve) {
    struct Case {
        int order;
        std::vector<double> knots;
        std::vector<double> weights;
        bs_long segments;
    };
    const Case cases[] = {
        // distinct interior knots
        {4, {0, 0, 0, 0, 1, 2.5, 3, 3, 3, 3}, {}, 3},
        // a double knot and a full-multiplicity knot (zero-length spans)
        {3, {-1, -1, -1, 0, 0, 1, 1, 2, 2, 2}, {}, 3},
        // rational, unclamped start
        {3, {-2, -1, 0, 1, 2, 3, 3, 3}, {1, 0.5, 2, 1, 0.75}, 3},
        // one span of order 16
        {16, std::vector<double>(16, 0.0), {}, 1},
    };
    for (const Case &cs : cases) {
        std::vector<double> knots = cs.knots;
        // The table holds only the 16 zeros; 16 ones complete the knots of a single Bezier span
        // with 32 - 16 = 16 poles.
        if (cs.order == 16) knots.insert(knots.end(), 16, 1.0);
        const int n = (int)knots.size() - cs.order;
        std::vector<double> pts;
        for (int i = 0; i < n; ++i)
            pts.insert(pts.end(), {std::cos(1.3 * i), std::sin(0.7 * i) + i, 0.1 * i * i});
        bspline_curve *cv = fx::curve(cs.order, knots, pts, cs.weights);
        const bool rational = !cs.weights.empty();
        // n - order + 1 counts the knot spans of the domain, empty ones included, and is the upper
        // limit for the segments; T needs one value more. The case with double knots has 7 poles
        // and 5 spans, of which 3 have length.
        SegmentRoom room(n - cs.order + 1, cs.order, rational);
        std::vector<double> T(n - cs.order + 2, -99.0);
        bs_long ns = -1, rc = -1;
        BSbspcvtvda(cv, &ns, T.data(), room.chain.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        ASSERT_EQ(ns, cs.segments);
        for (bs_long s = 0; s < ns; ++s) {
            ASSERT_LT(T[s], T[s + 1]);
            const poly_segment &seg = *room.chain.data()[s];
            EXPECT_EQ(seg.order, cs.order);
            EXPECT_EQ(seg.rational, rational ? 1 : 0);
            for (int q = 0; q <= 20; ++q) {
                // t is local to the segment and g the matching curve parameter: for the span from
                // 1 to 2.5, t = 0.5 is g = 1.75.
                const double t = q / 20.0, g = T[s] + (T[s + 1] - T[s]) * t;
                double p[3];
                BScveval(cv, g, 0, p, &rc);
                // In a rational segment coef_x, coef_y and coef_z are already multiplied by the
                // weight, so they are divided by the polynomial of coef_w at the same t.
                const double w = rational ? horner(seg.coef_w, seg.order, t) : 1.0;
                // Power coefficients of order 16 carry binomials up to 6435.
                const double tol = cs.order > 8 ? 1e-7 : 1e-10;
                EXPECT_NEAR(horner(seg.coef_x, seg.order, t) / w, p[0], tol);
                EXPECT_NEAR(horner(seg.coef_y, seg.order, t) / w, p[1], tol);
                EXPECT_NEAR(horner(seg.coef_z, seg.order, t) / w, p[2], tol);
            }
        }
        // Back to B-splines: one curve, the same shape.
        bs_long nc = 0;
        bspline_curve **back = nullptr;
        BSvdacvtbs2(ns, T.data(), 1, room.chain.data(), &nc, &back, &rc);
        ASSERT_EQ(rc, RC_OK);
        ASSERT_EQ(nc, 1);
        // The pole count only returns to n if the joints get back their original multiplicity and
        // are not left as full breaks between the segments.
        EXPECT_EQ(back[0]->num_poles, n) << cs.order;
        expect_same_curve(cv, back[0], cs.order > 8 ? 1e-7 : 1e-9);
        xf::free_curves(nc, back);
        BSfreecv(&rc, cv);
    }
}

TEST(ToVda, CubicBezierGivesItsPowerCoefficients) {
    bspline_curve *cv =
        fx::curve(4, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0});
    SegmentRoom room(1, 4, false);
    double T[2];
    bs_long ns = 0, rc = -1;
    BSbspcvtvda(cv, &ns, T, room.chain.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_EQ(ns, 1);
    // The only pole away from 0 is the last, at x = 1, and its basis function is t^3.
    const double want[] = {0, 0, 0, 1};
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(room.chain.data()[0]->coef_x[j], want[j], 1e-15);
    EXPECT_EQ(T[0], 0.0);
    EXPECT_EQ(T[1], 1.0);
    BSfreecv(&rc, cv);
}

TEST(ToVda, SpanShorterThanTheKnotToleranceIsDropped) {
    const double tiny = 0.1 * BSparameters[BSTOLPAR_knot_tol];
    // The two middle poles coincide, so leaving out the short span between them opens no gap.
    bspline_curve *cv =
        fx::curve(2, {0, 0, 1, 1 + tiny, 2, 2}, {0, 0, 0, 1, 1, 0, 1, 1, 0, 2, 0, 0});
    SegmentRoom room(3, 2, false);
    double T[4];
    bs_long ns = 0, rc = -1;
    BSbspcvtvda(cv, &ns, T, room.chain.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_EQ(ns, 2);
    // Three spans become two: T[1] is the start of the dropped span, and 1 + tiny does not appear
    // in T.
    EXPECT_EQ(T[1], 1.0);
    EXPECT_EQ(T[2], 2.0);
    // The second segment is the span from 1 + tiny to 2 on [0, 1].
    EXPECT_NEAR(room.chain.data()[1]->coef_x[0], 1.0, 1e-12);
    EXPECT_NEAR(room.chain.data()[1]->coef_x[1], 1.0, 1e-12);
    BSfreecv(&rc, cv);
}

bspline_surface *sample_surface(int ku, int kv, const std::vector<double> &uk,
                                const std::vector<double> &vk, bool rational) {
    const int nu = (int)uk.size() - ku, nv = (int)vk.size() - kv;
    std::vector<double> pts, w;
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            pts.insert(pts.end(),
                       {1.0 * i + 0.1 * j * j, 1.0 * j - 0.2 * i, std::sin(i + 2.0 * j)});
            // The weights stay between 0.7 and 1.3, so the denominator cannot reach zero.
            if (rational) w.push_back(1.0 + 0.3 * std::cos(i * j + 1.0));
        }
    return fx::surface(ku, kv, uk, vk, pts, w);
}

TEST(ToVda, PatchesAreTheSpanPolynomialsInGridOrder) {
    for (bool rational : {false, true}) {
        // 10 knots of order 4 and 7 of order 3 give 6 x 4 poles and 3 x 2 non-empty spans, hence 6
        // patches of 4 * 3 = 12 coefficients.
        bspline_surface *sf =
            sample_surface(4, 3, {0, 0, 0, 0, 1, 2, 3, 3, 3, 3}, {0, 0, 0, 0.5, 2, 2, 2}, rational);
        xf::Grid room;
        const std::vector<double> z(12, -99.0);
        for (int p = 0; p < 6; ++p) room.add(4, 3, z, z, z, rational ? z : std::vector<double>{});
        double U[4], V[3];
        bs_long nu = -1, nv = -1, rc = -1;
        BSbspsftvda(sf, &nu, &nv, U, V, room.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        ASSERT_EQ(nu, 3);
        ASSERT_EQ(nv, 2);
        EXPECT_EQ(std::vector<double>(U, U + 4), (std::vector<double>{0, 1, 2, 3}));
        EXPECT_EQ(std::vector<double>(V, V + 3), (std::vector<double>{0, 0.5, 2}));
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i) {
                // Patches are stored with u fastest, so the factor 3 is the number of u spans.
                const poly_patch &p = *room.data()[3 * j + i];
                for (int q = 0; q <= 4; ++q)
                    for (int r = 0; r <= 4; ++r) {
                        const double s = q / 4.0, t = r / 4.0;
                        double pt[3];
                        BSsfeval(sf, U[i] + s * (U[i + 1] - U[i]), V[j] + t * (V[j + 1] - V[j]), 0,
                                 pt, &rc);
                        auto val = [&](const double *c) {
                            double v = 0;
                            // Coefficient 4 * b + a belongs to s^a t^b. The inner sum runs over
                            // the four powers of s in row b and the outer one over the rows, from
                            // t^2 down.
                            for (int b = 2; b >= 0; --b) v = v * t + horner(c + 4 * b, 4, s);
                            return v;
                        };
                        const double w = rational ? val(p.coef_w) : 1.0;
                        EXPECT_NEAR(val(p.coef_x) / w, pt[0], 1e-9);
                        EXPECT_NEAR(val(p.coef_y) / w, pt[1], 1e-9);
                        EXPECT_NEAR(val(p.coef_z) / w, pt[2], 1e-9);
                    }
            }
        BSfreesf(&rc, sf);
    }
}

TEST(ToVda, OrderAboveSixteenOrBadRecordsAreRefusedBeforeWriting) {
    std::vector<double> k17(34, 0.0);
    for (int i = 17; i < 34; ++i) k17[i] = 1.0;
    bspline_curve *cv = fx::curve(17, k17, std::vector<double>(51, 1.0));
    SegmentRoom room(1, 16, false);
    double T[2] = {-5, -5};
    bs_long ns = -1, rc = RC_OK;
    VStest_trace_clear();
    BSbspcvtvda(cv, &ns, T, room.chain.data(), &rc);
    EXPECT_EQ(rc, RC_BAD_ORDER);
    // A refusal for the order sets ns to 0 and leaves T as it was.
    EXPECT_EQ(ns, 0);
    EXPECT_EQ(T[0], -5);
    EXPECT_STREQ(VStest_trace_name(VStest_trace_count() - 1), "BSbspcvtvda");
    BSbspcvtvda(nullptr, &ns, T, room.chain.data(), &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSfreecv(&rc, cv);
    // A missing record is found before it is written.
    bspline_curve *c2 = fx::curve(2, {0, 0, 1, 2, 2}, {0, 0, 0, 1, 0, 0, 2, 1, 0});
    poly_segment *one[2] = {room.chain.data()[0], nullptr};
    room.chain.data()[0]->order = 2;
    BSbspcvtvda(c2, &ns, T, one, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    // There are two spans but only one record: the first segment is finished, then the null
    // pointer stops the call, and ns tells how many are done.
    EXPECT_EQ(ns, 1);
    BSfreecv(&rc, c2);

    bspline_surface *sf = sample_surface(2, 2, {0, 0, 1, 1}, {0, 0, 1, 1}, false);
    // Only the field is changed while the poles and knots still fit order 2, so either of two
    // codes is accepted. The order is put back before BSfreesf gets the surface.
    sf->u_order = 17;
    bs_long nu = -1, nv = -1;
    double U[2], V[2];
    xf::Grid g;
    BSbspsftvda(sf, &nu, &nv, U, V, g.data(), &rc);
    EXPECT_TRUE(rc == RC_BAD_ORDER || rc == RC_INVALID);
    EXPECT_EQ(nu, 0);
    sf->u_order = 2;
    BSfreesf(&rc, sf);
}

} // namespace
