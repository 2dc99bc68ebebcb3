// MA arcs as rational B-splines: every point lies on the ellipse of the
// record, the ends are the points at the start and end angles.
#include <gtest/gtest.h>

#include <cmath>

#include "outside/hulvane/hv_arcs.h"
#include "quellan/ma/ma_types.h"

namespace {

// Converts elliptical arc records with MAartobc and evaluates the result with a small evaluator of
// its own, point_at, so the curve is judged by geometry alone. The points are carried back into
// the arc's frame, where the ellipse equation, the plane and the two end angles are checked. The
// curve record points to arrays that the test supplies.
constexpr double kPi = 3.141592653589793;

// Curve point at parameter t of a curve of rational quadratic Bezier spans.
void point_at(const bspline_curve &c, double t, double *x) {
    // Neighbouring spans share a pole, so 7 poles make 3 spans. The knots are not read: spans
    // count as equal parts of [0, 1], so t = 0.5 gives s = 1 and lt = 0.5.
    const int spans = (c.num_poles - 1) / 2;
    int s = (int)std::floor(t * spans);
    // At t = 1 the floor gives one span too many; stepping back makes lt = 1, the last pole.
    if (s >= spans) s = spans - 1;
    const double lt = t * spans - s;
    const double b[3] = {(1 - lt) * (1 - lt), 2 * lt * (1 - lt), lt * lt};
    double w = 0;
    x[0] = x[1] = x[2] = 0;
    for (int j = 0; j < 3; ++j) {
        w += b[j] * c.weights[2 * s + j];
        // Poles are stored already multiplied by their weights, so one division by w at the end
        // suffices.
        for (int k = 0; k < 3; ++k) x[k] += b[j] * c.poles[3 * (2 * s + j) + k];
    }
    for (int k = 0; k < 3; ++k) x[k] /= w;
}

TEST(HulvaneArcs, ArcPointsSatisfyTheEllipseInItsFrame) {
    // Local x along (0, 0.6, 0.8), local y along (1, 0, 0), normal (0, 0.8, -0.6).
    ma_arc arc{};
    arc.a = 4;
    arc.b = 1.5;
    arc.origin[0] = 1, arc.origin[1] = -2, arc.origin[2] = 3;
    const double fr[16] = {0, 1, 0, 0, 0.6, 0, 0.8, 0, 0.8, 0, -0.6, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) arc.frame[i] = fr[i];
    const struct {
        double start, sweep;
    } cases[] = {{0.0, 2 * kPi}, {0.5, 1.0}, {-1.0, 4.0}, {2.0, -3.0}};
    for (auto cs : cases) {
        arc.start = cs.start;
        arc.sweep = cs.sweep;
        double poles[21], weights[7], knots[10];
        bspline_curve cv{};
        cv.poles = poles, cv.weights = weights, cv.knots = knots;
        bs_long msg = 0;
        ASSERT_EQ(MAartobc(&msg, &arc, &cv), TRUE);
        EXPECT_EQ(msg, MA_SUCCESS);
        EXPECT_EQ(cv.order, 3);
        EXPECT_EQ(cv.num_knots, cv.num_poles + 3);
        for (int i = 0; i <= 40; ++i) {
            double x[3];
            point_at(cv, i / 40.0, x);
            const double d[3] = {x[0] - 1, x[1] + 2, x[2] - 3};
            const double lx = d[0] * fr[0] + d[1] * fr[4] + d[2] * fr[8];
            const double ly = d[0] * fr[1] + d[1] * fr[5] + d[2] * fr[9];
            const double lz = d[0] * fr[2] + d[1] * fr[6] + d[2] * fr[10];
            EXPECT_NEAR(lx * lx / 16 + ly * ly / 2.25, 1.0, 1e-12);
            EXPECT_NEAR(lz, 0.0, 1e-12);
            if (i == 0 || i == 40) {
                // The angle is the ellipse parameter, not the polar angle, hence the separate
                // factors 4 and 1.5.
                const double ang = cs.start + (i == 40 ? cs.sweep : 0.0);
                EXPECT_NEAR(lx, 4 * std::cos(ang), 1e-12);
                EXPECT_NEAR(ly, 1.5 * std::sin(ang), 1e-12);
            }
        }
    }
    arc.sweep = 0;
    double poles[21], weights[7], knots[10];
    bspline_curve cv{};
    cv.poles = poles, cv.weights = weights, cv.knots = knots;
    bs_long msg = 0;
    EXPECT_EQ(MAartobc(&msg, &arc, &cv), FALSE);
    EXPECT_EQ(msg, MA_FAILURE);
    // More than a full turn, about 6.283, is refused like the zero sweep.
    arc.sweep = 7.0;
    EXPECT_EQ(MAartobc(&msg, &arc, &cv), FALSE);
}

} // namespace
