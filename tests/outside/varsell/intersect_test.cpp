// Curve/curve and self intersections against known crossings, overlaps,
// end contacts and the fixed/allocated output protocol.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_intersect.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_testing.h"

namespace {

// Builds planar test curves, intersects them and compares the hits with crossings computed by hand
// or by sampling. This type owns a curve from BSalloccv and frees it on destruction, while the
// intersect helper copies the library's output arrays into vectors and releases them at once. The
// later tests call the library directly, to cover its choice between fixed and allocated output
// arrays, self-intersections and refused input.
struct Curve {
    bspline_curve *cv = nullptr;
    Curve(bs_short order, std::vector<double> poles, std::vector<double> knots) {
        bs_long rc = RC_OK;
        const bs_long n = (bs_long)poles.size() / 3;
        BSalloccv(order, n, 0, 0, &cv, &rc);
        for (size_t i = 0; i < poles.size(); ++i) cv->poles[i] = poles[i];
        for (size_t i = 0; i < knots.size(); ++i) cv->knots[i] = knots[i];
    }
    // Takes over a curve that is already allocated; the caller must not free it afterwards.
    explicit Curve(bspline_curve *c) : cv(c) {}
    // Copying a Curve would free the same record twice, so the helpers return a newly built one
    // and the tests pass on only the cv pointer.
    ~Curve() {
        bs_long rc = RC_OK;
        BSfreecv(&rc, cv);
    }
};

Curve line(double x0, double y0, double x1, double y1) {
    return Curve(2, {x0, y0, 0, x1, y1, 0}, {0, 0, 1, 1});
}

Curve circle(double r) {
    bs_long rc = RC_OK;
    bspline_curve *c = nullptr;
    // Seven poles of order 3 make a full circle of three arcs, and a circle needs weights.
    // BSprepcircp fills in the arrays allocated here, starting from (r, 0).
    BSalloccv(3, 7, 1, 0, &c, &rc);
    const double centre[3] = {0, 0, 0}, start[3] = {r, 0, 0}, normal[3] = {0, 0, 1};
    BSprepcircp(&rc, centre, start, normal, c, nullptr, nullptr);
    return Curve(c);
}

struct Result {
    bs_long n = 0, m = 0;
    // A hit has three coordinates and one parameter on either curve; an overlap has a start and an
    // end parameter on either curve.
    std::vector<double> pts, s, t, ovl_s, ovl_t;
};

Result intersect(const bspline_curve *a, const bspline_curve *b) {
    Result r;
    double *p = nullptr, *s = nullptr, *t = nullptr, *op = nullptr, *os = nullptr, *ot = nullptr;
    bs_long rc = RC_OK;
    EXPECT_EQ(BScvcv_int(&rc, a, b, &r.n, &p, &s, &t, &r.m, &op, &os, &ot), TRUE);
    EXPECT_EQ(rc, RC_OK);
    r.pts.assign(p, p + 3 * r.n);
    r.s.assign(s, s + r.n);
    r.t.assign(t, t + r.n);
    r.ovl_s.assign(os, os + 2 * r.m);
    r.ovl_t.assign(ot, ot + 2 * r.m);
    // The values have been copied by now. op is released too although its points are not kept.
    for (double *q : {p, s, t, op, os, ot}) BSdbgfree(q);
    return r;
}

// Evaluates both curves at their own parameter, so a small result shows that s and t name the same
// point, without relying on the reported coordinates.
double gap(const bspline_curve *a, double s, const bspline_curve *b, double t) {
    bs_long rc = RC_OK;
    double x[3], y[3];
    BScveval(a, s, 0, x, &rc);
    BScveval(b, t, 0, y, &rc);
    return std::hypot(x[0] - y[0], x[1] - y[1], x[2] - y[2]);
}

TEST(VarsellIntersect, LineThroughCircle) {
    Curve c = circle(2.0);
    // The line at 1.999 is nearly tangent: its two hits are only 2 * sqrt(4 - 1.999 * 1.999),
    // about 0.126, apart and must not be merged. The line at 2.5 misses the circle.
    const struct {
        double y;
        bs_long hits;
    } cases[] = {{0.5, 2}, {-1.5, 2}, {1.999, 2}, {2.5, 0}};
    for (auto k : cases) {
        Curve l = line(-3, k.y, 3, k.y);
        Result r = intersect(l.cv, c.cv);
        ASSERT_EQ(r.n, k.hits) << k.y;
        EXPECT_EQ(r.m, 0);
        for (bs_long i = 0; i < r.n; ++i) {
            // Hits are expected in ascending line parameter, the left one first. For y = 0.5 that
            // is x = -1.9365, and the line from -3 to 3 maps it to s = 0.1773.
            const double x = (i == 0 ? -1 : 1) * std::sqrt(4 - k.y * k.y);
            EXPECT_NEAR(r.pts[3 * i], x, 1e-9) << k.y;
            EXPECT_NEAR(r.s[i], (x + 3) / 6, 1e-9);
            EXPECT_LT(gap(l.cv, r.s[i], c.cv, r.t[i]), 1e-9);
        }
    }
}

TEST(VarsellIntersect, WavyQuadraticCrossesAxisAtEverySignChange) {
    Curve w(3, {0, 1, 0, 1, -1, 0, 2, 1, 0, 3, -1, 0, 4, 1, 0, 5, -1, 0},
            {0, 0, 0, 1, 2, 3, 4, 4, 4});
    Curve axis = line(-1, 0, 6, 0);
    // Count the sign changes of y on a dense sampling as the reference.
    int changes = 0;
    // The reference steps through the range [0, 4] in steps of 0.001, so it would miss two
    // crossings that fall within one step.
    bs_long rc = RC_OK;
    double prev[3];
    BScveval(w.cv, 0, 0, prev, &rc);
    for (int i = 1; i <= 4000; ++i) {
        double x[3];
        BScveval(w.cv, 4.0 * i / 4000, 0, x, &rc);
        if ((x[1] > 0) != (prev[1] > 0)) ++changes;
        prev[0] = x[0], prev[1] = x[1];
    }
    Result r = intersect(w.cv, axis.cv);
    EXPECT_EQ(r.n, changes);
    for (bs_long i = 0; i < r.n; ++i) {
        EXPECT_LT(gap(w.cv, r.s[i], axis.cv, r.t[i]), 1e-9);
        if (i > 0) {
            // Strict order also rules out the same crossing being reported twice, for example from
            // both sides of a knot.
            EXPECT_GT(r.s[i], r.s[i - 1]);
        }
    }
}

TEST(VarsellIntersect, OverlapsAndEndContacts) {
    { // Collinear segments sharing [1, 2]: one overlap, no single hit.
        Curve a = line(0, 0, 2, 0), b = line(1, 0, 3, 0);
        Result r = intersect(a.cv, b.cv);
        EXPECT_EQ(r.n, 0);
        ASSERT_EQ(r.m, 1);
        // Here x = 2 * s on a and x = 1 + 2 * t on b, so the shared piece from 1 to 2 is s from
        // 0.5 to 1 and t from 0 to 0.5.
        EXPECT_NEAR(r.ovl_s[0], 0.5, 1e-9);
        EXPECT_NEAR(r.ovl_s[1], 1.0, 1e-9);
        EXPECT_NEAR(r.ovl_t[0], 0.0, 1e-9);
        EXPECT_NEAR(r.ovl_t[1], 0.5, 1e-9);
    }
    { // A corner: the end of a is the start of b.
        Curve a = line(0, 0, 1, 0), b = line(1, 0, 1, 1);
        Result r = intersect(a.cv, b.cv);
        ASSERT_EQ(r.n, 1);
        EXPECT_EQ(r.m, 0);
        EXPECT_NEAR(r.s[0], 1.0, 1e-12);
        EXPECT_NEAR(r.t[0], 0.0, 1e-12);
    }
    { // Parallel, apart: nothing.
        Curve a = line(0, 0, 1, 0), b = line(0, 1, 1, 1);
        Result r = intersect(a.cv, b.cv);
        EXPECT_EQ(r.n + r.m, 0);
    }
}

TEST(VarsellIntersect, FixedArraysUntilTheyAreFull) {
    Curve c = circle(1.0);
    Curve l = line(-2, 0, 2, 0);
    // The two curves already own memory, so the check for leaks compares with this count and not
    // with zero.
    const bs_long base = VStest_live_owned();
    // There are two hits: room for 0 or 1 forces allocated arrays, while 2 just fits and must
    // still use the fixed ones.
    for (bs_long room : {0, 1, 2, 10}) {
        double pts[30], s[10], t[10], op[60], os[20], ot[20];
        double *ap, *as, *at, *aop, *aos, *aot;
        bs_long n = -1, m = -1, rc = RC_OK;
        // The flags start at 7 so that an unwritten flag is noticed.
        bs_short fa = 7, fo = 7;
        BScvcvint(l.cv, c.cv, 0, room, room, pts, s, t, op, os, ot, &n, &m, &fa, &fo, &ap, &as, &at,
                  &aop, &aos, &aot, &rc);
        ASSERT_EQ(rc, RC_OK);
        ASSERT_EQ(n, 2);
        EXPECT_EQ(m, 0);
        EXPECT_EQ(fa, room < 2 ? 1 : 0) << room;
        EXPECT_EQ(fo, 0);
        const double *px = fa ? ap : pts;
        EXPECT_NEAR(px[0], -1.0, 1e-9);
        EXPECT_NEAR(px[3], 1.0, 1e-9);
        // The six pointers are never initialised here, so the call has to set them even when the
        // fixed arrays were enough.
        for (double *q : {ap, as, at, aop, aos, aot}) BSdbgfree(q);
    }
    EXPECT_EQ(VStest_live_owned(), base);
    EXPECT_EQ(VStest_live_scratch(), 0);
}

TEST(VarsellIntersect, SelfCrossingsButNotTheSeam) {
    bs_long rc = RC_OK;
    // Polyline (0,0) (2,2) (2,0) (0,2): its first and third legs cross at
    // (1, 1), parameters 1/6 and 5/6.
    Curve z(2, {0, 0, 0, 2, 2, 0, 2, 0, 0, 0, 2, 0}, {0, 0, 1.0 / 3, 2.0 / 3, 1, 1});
    bs_long count = 0, oc = -1;
    double *a = nullptr, *b = nullptr, *o1 = nullptr, *o2 = nullptr, *o3 = nullptr, *o4 = nullptr;
    ASSERT_EQ(BScv_slfint(&rc, z.cv, &count, &a, &b, &oc, &o1, &o2, &o3, &o4), TRUE);
    // Neighbouring legs also share their joints (2, 2) and (2, 0); a count of one shows that these
    // contacts are not reported.
    ASSERT_EQ(count, 1);
    EXPECT_EQ(oc, 0);
    EXPECT_NEAR(a[0], 1.0 / 6, 1e-9);
    EXPECT_NEAR(b[0], 5.0 / 6, 1e-9);
    BSdbgfree(a), BSdbgfree(b);
    // A full circle meets itself only at its seam: no self-intersection.
    Curve c = circle(3.0);
    ASSERT_EQ(BScv_slfint(&rc, c.cv, &count, &a, &b, &oc, &o1, &o2, &o3, &o4), TRUE);
    EXPECT_EQ(count, 0);
    // a still held the array freed above, so a null pointer here means that the call reset it.
    EXPECT_EQ(a, nullptr);
}

TEST(VarsellIntersect, BadInput) {
    Curve l = line(0, 0, 1, 0);
    // This copies only the header. The arrays remain those of l, which frees them, and just the
    // knot count is changed, from 4 to 3.
    bspline_curve broken = *l.cv;
    broken.num_knots = 3;
    bs_long rc = RC_OK, n, m;
    double *p, *s, *t, *op, *os, *ot;
    EXPECT_EQ(BScvcv_int(&rc, &broken, l.cv, &n, &p, &s, &t, &m, &op, &os, &ot), FALSE);
    EXPECT_EQ(rc, RC_INVALID);
    rc = RC_OK;
    EXPECT_EQ(BScvcv_int(&rc, nullptr, l.cv, &n, &p, &s, &t, &m, &op, &os, &ot), FALSE);
    EXPECT_EQ(rc, RC_INVALID);
}

} // namespace
