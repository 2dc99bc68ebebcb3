// Offsets of plane curves against geometry: concentric circles, translated
// lines, points at the law's distance along the normal, corner arcs; loop
// removal and seam moves.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_offset.h"
#include "outside/varsell/vs_testing.h"

namespace {

// Checks curves produced by the offset, loop-removal and seam-move routines against positions
// worked out from plane geometry. Input curves come from the circle builder or from literal poles
// and knots, and results are sampled through eval across the range given by lo() and hi(). Owned
// frees its curve on leaving scope, so each raw curve handed back by a routine goes into exactly
// one Owned, while the raw pointer stays usable as long as that Owned lives. The shared normal kZ
// makes "left" mean counterclockwise from the direction of travel, selected by side 1, with -1 for
// the right.
struct Owned {
    bspline_curve *cv = nullptr;
    Owned() = default;
    explicit Owned(bspline_curve *c) : cv(c) {}
    // Builds a non-rational curve from flat x, y, z triples, so six poles take 18 numbers. The
    // knots must number poles plus order, 6 + 4 = 10 for a cubic of six poles, since the loops
    // copy whatever they are given into arrays sized by BSalloccv.
    Owned(bs_short order, const std::vector<double> &poles, const std::vector<double> &knots) {
        bs_long rc = RC_OK;
        BSalloccv(order, (bs_long)poles.size() / 3, 0, 0, &cv, &rc);
        for (size_t i = 0; i < poles.size(); ++i) cv->poles[i] = poles[i];
        for (size_t i = 0; i < knots.size(); ++i) cv->knots[i] = knots[i];
    }
    ~Owned() {
        bs_long rc = RC_OK;
        BSfreecv(&rc, cv);
    }
    // The usable range runs from knot order - 1 to knot num_poles, not from the first knot to the
    // last. With order 4 and six poles these are knots 3 and 6.
    double lo() const { return cv->knots[cv->order - 1]; }
    double hi() const { return cv->knots[cv->num_poles]; }
};

const double kZ[3] = {0, 0, 1};

// Returns the point in entries 0 to 2 and, for nd = 1, the first derivative in entries 3 to 5. The
// return code is dropped, so a failed evaluation shows up only through the values compared by the
// caller.
std::vector<double> eval(const bspline_curve *c, double t, int nd = 0) {
    std::vector<double> x(3 * (nd + 1));
    bs_long rc = RC_OK;
    BScveval(c, t, nd, x.data(), &rc);
    return x;
}

// With flag 0 the distance is d throughout; with flag 1 it runs from d to d1 by the law k2
// selects. The caller owns the returned curve.
bspline_curve *offset(const bspline_curve *c, double d, bs_long side, bs_short flag = 0,
                      double d1 = 0, bs_long k2 = 0) {
    bspline_curve *o = nullptr;
    bs_long rc = RC_OK;
    BSxycvoffwl(c, d, d1, 0, k2, 0, 0, flag, kZ, side, &o, &rc);
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning void.
    // After a failure the pointer is still returned, which is why some callers test it for null.
    EXPECT_EQ(rc, RC_OK);
    return o;
}

TEST(VarsellOffset, CircleOffsetIsConcentric) {
    bs_long rc = RC_OK;
    bspline_curve *c = nullptr;
    BSalloccv(3, 7, 1, 0, &c, &rc);
    const double centre[3] = {1, -2, 0}, start[3] = {3, -2, 0};
    BSprepcircp(&rc, centre, start, kZ, c, nullptr, nullptr);
    Owned circle(c);
    // Counterclockwise about +z: the left normal points to the centre.
    const struct {
        bs_long side;
        double d, radius;
    } cases[] = {{1, 0.5, 1.5}, {-1, 0.5, 2.5}, {-1, 3.0, 5.0}};
    // The source radius is 2, from (1, -2) to (3, -2). Going left by 0.5 leaves 1.5, going right
    // by 0.5 gives 2.5, and going right by 3 gives 5.
    for (auto k : cases) {
        Owned o(offset(c, k.d, k.side));
        for (int i = 0; i <= 40; ++i) {
            const auto x = eval(o.cv, o.lo() + (o.hi() - o.lo()) * i / 40);
            EXPECT_NEAR(std::hypot(x[0] - 1, x[1] + 2), k.radius, 1e-9);
            EXPECT_NEAR(x[2], 0, 1e-12);
        }
    }
}

TEST(VarsellOffset, GeneralCurvePointsLieAlongTheNormalAtTheLawDistance) {
    Owned c(4, {0, 0, 0, 1, 2, 0, 3, 2, 0, 4, 0, 0, 6, -1, 0, 7, 1, 0},
            {0, 0, 0, 0, 0.4, 0.7, 1, 1, 1, 1});
    const struct {
        bs_short flag;
        double d0, d1;
        bs_long k2, side;
    } cases[] = {{0, 0.3, 0, 0, 1}, {0, 0.2, 0, 0, -1}, {1, 0.1, 0.4, 0, 1}, {1, 0.1, 0.4, 1, -1}};
    for (auto k : cases) {
        Owned o(offset(c.cv, k.d0, k.side, k.flag, k.d1, k.k2));
        ASSERT_NE(o.cv, nullptr);
        EXPECT_EQ(o.lo(), 0.0);
        EXPECT_EQ(o.hi(), 1.0);
        // Source and offset are evaluated at the same t, so the offset has to keep the
        // parametrization as well as the shape.
        for (int i = 0; i <= 50; ++i) {
            const double t = i / 50.0;
            const auto x = eval(c.cv, t, 1), y = eval(o.cv, t);
            double law = k.d0;
            if (k.flag) {
                // For k2 = 1 the blend is the cubic with zero slope at both ends, otherwise it is
                // linear. At t = 0.25 the cubic gives 0.15625, so the distance from 0.1 to 0.4 is
                // 0.146875 there, against 0.175 for the linear law.
                const double g = k.k2 == 1 ? t * t * (3 - 2 * t) : t;
                law = k.d0 + (k.d1 - k.d0) * g;
            }
            const double tl = std::hypot(x[3], x[4]);
            // Turning the tangent (tx, ty) by 90 degrees counterclockwise gives (-ty, tx), the
            // left normal; side = -1 flips it.
            const double nx = -x[4] / tl * k.side, ny = x[3] / tl * k.side;
            // The offset of a general polynomial curve is not itself a spline, so only agreement
            // within an approximation tolerance can be asked for.
            EXPECT_NEAR(y[0], x[0] + law * nx, 2e-6) << t;
            EXPECT_NEAR(y[1], x[1] + law * ny, 2e-6) << t;
        }
    }
}

TEST(VarsellOffset, LinesTranslateAndCornersGetArcs) {
    Owned l(2, {0, 0, 0, 4, 0, 0}, {0, 0, 1, 1});
    Owned o(offset(l.cv, 1.0, 1));
    EXPECT_EQ(o.cv->order, 2);
    // Entries 1 and 4 are the y values of the two poles; left of a line running along +x is +y.
    EXPECT_NEAR(o.cv->poles[1], 1.0, 1e-15);
    EXPECT_NEAR(o.cv->poles[4], 1.0, 1e-15);
    // An L-shaped polyline offset to its convex (right) side: the two legs
    // moved out and an arc of radius 1 about the corner (4, 0).
    Owned p(2, {0, 0, 0, 4, 0, 0, 4, 3, 0}, {0, 0, 1, 2, 2});
    Owned q(offset(p.cv, 1.0, -1));
    ASSERT_NE(q.cv, nullptr);
    EXPECT_EQ(q.lo(), 0.0);
    EXPECT_EQ(q.hi(), 2.0);
    const auto a = eval(q.cv, q.lo()), b = eval(q.cv, q.hi());
    EXPECT_NEAR(a[1], -1, 1e-12);
    EXPECT_NEAR(b[0], 5, 1e-12);
    EXPECT_NEAR(b[1], 3, 1e-12);
    for (int i = 0; i <= 200; ++i) {
        const auto x = eval(q.cv, 2.0 * i / 200);
        double t, foot[3], d;
        bs_long rc = RC_OK;
        // Measures from the offset back to the polyline. The distance must be 1 on the moved legs
        // and on the arc alike, so the check needs no knowledge of where in [0, 2] the arc begins.
        BSmdstptcv(p.cv, x.data(), &t, foot, &d, &rc);
        EXPECT_NEAR(d, 1.0, 1e-6) << i;
    }
}

TEST(VarsellOffset, LoopRemovalCutsTheClosedInterval) {
    // (0,0) (2,2) (2,0) (0,2): the legs cross at (1, 1) at parameters 1/6 and
    // 5/6 of [0, 1]; the loop between is cut out.
    Owned z(2, {0, 0, 0, 2, 2, 0, 2, 0, 0, 0, 2, 0}, {0, 0, 1.0 / 3, 2.0 / 3, 1, 1});
    bspline_curve *parts[4] = {nullptr, nullptr, nullptr, nullptr};
    bs_long count = 0, rc = RC_OK;
    BSofrmlp3(z.cv, 1, &count, 4, parts, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_EQ(count, 2);
    // Ownership is taken only after the count is known to be 2, so both entries have been filled.
    Owned p0(parts[0]), p1(parts[1]);
    EXPECT_NEAR(p0.hi(), 1.0 / 6, 1e-9);
    EXPECT_NEAR(p1.lo(), 5.0 / 6, 1e-9);
    const auto e = eval(p0.cv, p0.hi()), s = eval(p1.cv, p1.lo());
    EXPECT_NEAR(e[0], 1, 1e-9);
    EXPECT_NEAR(s[1], 1, 1e-9);
    // Too little room: the first part is written and the shortage reported.
    bspline_curve *one[1] = {nullptr};
    BSofrmlp3(z.cv, 1, &count, 1, one, &rc);
    EXPECT_EQ(rc, RC_NO_MEMORY);
    EXPECT_EQ(count, 1);
    // The part written before the shortage was reported still belongs to the caller and has to be
    // freed.
    Owned keep(one[0]);
}

TEST(VarsellOffset, SeamMoveKeepsTheCircle) {
    bs_long rc = RC_OK;
    bspline_curve *c = nullptr, *out = nullptr;
    BSalloccv(3, 7, 1, 0, &c, &rc);
    BSalloccv(3, 13, 1, 0, &out, &rc);
    const double centre[3] = {0, 0, 0}, start[3] = {1, 0, 0};
    BSprepcircp(&rc, centre, start, kZ, c, nullptr, nullptr);
    Owned circle(c), moved(out);
    const double u = 0.45;
    const bs_short flag = 1;
    ASSERT_EQ(BSclcvshffl(&rc, c, &u, &flag, out), TRUE);
    EXPECT_NEAR(moved.lo(), 0.45, 1e-12);
    EXPECT_NEAR(moved.hi(), 1.45, 1e-12);
    for (int i = 0; i <= 20; ++i) {
        const double t = 0.45 + i / 20.0;
        // The moved curve runs over [0.45, 1.45] while the source ends at 1, so t = 1.25 is
        // compared with the source at 0.25.
        const auto a = eval(out, t), b = eval(c, t > 1 ? t - 1 : t);
        EXPECT_NEAR(std::hypot(a[0] - b[0], a[1] - b[1]), 0, 1e-12) << t;
    }
}

TEST(VarsellOffset, VariableDistanceFromATable) {
    Owned l(2, {0, 0, 0, 10, 0, 0}, {0, 0, 1, 1});
    const bs_long m = 3, side = -1;
    const double params[3] = {0, 0.5, 1}, dists[3] = {1, 2, 1};
    bspline_curve *o = nullptr;
    double worst = -1;
    bs_long pieces = 0, rc = RC_OK;
    BSvrcvofwtp(l.cv, &m, params, dists, kZ, &side, nullptr, nullptr, nullptr, nullptr, nullptr,
                nullptr, nullptr, nullptr, nullptr, 0.0, 1.0, &o, &worst, &pieces, &rc);
    ASSERT_EQ(rc, RC_OK);
    Owned off(o);
    EXPECT_LE(worst, 1e-6);
    for (int i = 0; i <= 20; ++i) {
        const double t = i / 20.0;
        const auto x = eval(o, t);
        EXPECT_NEAR(x[0], 10 * t, 1e-9);
        // Linear interpolation of the table, negated because the right of a line along +x is -y: t
        // = 0.25 and t = 0.75 both give -1.5.
        EXPECT_NEAR(x[1], -(t < 0.5 ? 1 + 2 * t : 3 - 2 * t), 1e-6) << t;
    }
    // The result curve is still held by off here, so the count covers the routine's working
    // storage and not its output.
    EXPECT_EQ(VStest_live_scratch(), 0);
}

} // namespace
