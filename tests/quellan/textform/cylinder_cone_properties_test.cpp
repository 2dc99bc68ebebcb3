// Measures of cylinders and cones built with known dimensions: radius,
// semi-axes, height, sweep, area and volume against their formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"
#include "tests/quellan/textform/surface_samples.hpp"

namespace {

using testgeom::Vec3;
constexpr double kPi = 3.141592653589793;

// A surface of revolution segment about the z axis: the circular direction
// is `spans` rational quadratic arcs of equal sweep from angle `start`,
// scaled by (ax, ay) in x and y (an ellipse when they differ); the straight
// direction has two rows, row k at height z[k] with scale r[k].  The
// circular knots run over [0, crange], the straight ones over
// [s0, s0 + 1].  transpose puts the circular direction in v.
struct Revolved {
    std::vector<double> poles, weights, ck, sk;
    bspline_surface sf{};
    Revolved(double r0, double r1, double z0, double z1, double start, double sweep, int spans,
             double ax = 1, double ay = 1, double crange = 1, double s0 = 0, bool transpose = false,
             bool rational = true) {
        const int m = 2 * spans + 1;
        const double d = sweep / spans, wm = std::cos(d / 2);
        ck = {0, 0, 0};
        for (int k = 1; k < spans; ++k)
            ck.insert(ck.end(), {crange * k / spans, crange * k / spans});
        ck.insert(ck.end(), {crange, crange, crange});
        sk = {s0, s0, s0 + 1, s0 + 1};
        const double r[2] = {r0, r1}, z[2] = {z0, z1};
        poles.assign(3 * 2 * m, 0);
        weights.assign(2 * m, 1);
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < m; ++i) {
                const double a = start + d * i / 2.0;
                const double len = (i % 2) ? 1 / wm : 1.0, w = (i % 2 && rational) ? wm : 1.0;
                const int idx = transpose ? (i * 2 + row) : (row * m + i);
                poles[3 * idx] = w * r[row] * ax * len * std::cos(a);
                poles[3 * idx + 1] = w * r[row] * ay * len * std::sin(a);
                poles[3 * idx + 2] = w * z[row];
                weights[idx] = w;
            }
        sf.rational = rational ? 1 : 0;
        sf.poles = poles.data();
        sf.weights = rational ? weights.data() : nullptr;
        if (!transpose) {
            sf.u_order = 3, sf.v_order = 2, sf.u_num_poles = m, sf.v_num_poles = 2;
            sf.u_num_knots = m + 3, sf.v_num_knots = 4, sf.u_knots = ck.data(),
            sf.v_knots = sk.data();
        } else {
            sf.u_order = 2, sf.v_order = 3, sf.u_num_poles = 2, sf.v_num_poles = m;
            sf.u_num_knots = 4, sf.v_num_knots = m + 3, sf.u_knots = sk.data(),
            sf.v_knots = ck.data();
        }
    }
};

// Perimeter of the ellipse with semi-axes a, b: the periodic trapezoid rule
// on the speed converges geometrically.
double ellipse_perimeter(double a, double b) {
    const int n = 400;
    double s = 0;
    for (int k = 0; k < n; ++k) {
        const double t = 2 * kPi * k / n;
        s += std::hypot(a * std::sin(t), b * std::cos(t));
    }
    return s * 2 * kPi / n;
}

struct SectionResult {
    testgeom::CurveRoom axis{2, 4};
    double height = 0, area = 0, volume = 0, semi1 = 0, semi2 = 0;
    double pts[6][3] = {}, start[3] = {}, end[3] = {};
    bs_long rc = 77;
};

SectionResult run_pecyl(const bspline_surface &sf) {
    SectionResult r;
    BSpecylprop(&sf, &r.axis.cv, &r.height, &r.area, r.pts[0], r.pts[1], r.pts[2], r.pts[3],
                r.pts[4], r.pts[5], &r.semi1, &r.semi2, r.start, r.end, &r.rc);
    return r;
}

SectionResult run_ecyl(const bspline_surface &sf) {
    SectionResult r;
    BSecylprop(&sf, &r.axis.cv, &r.height, &r.area, &r.volume, r.pts[0], r.pts[1], r.pts[2],
               r.pts[3], r.pts[4], r.pts[5], &r.semi1, &r.semi2, &r.rc);
    return r;
}

TEST(CylinderSectionMeasures, FullCircularCylinder) {
    const double R = 2.5, H = 4;
    struct Case {
        const char *name;
        Revolved s;
    };
    const Case cases[] = {
        {"three spans", Revolved(R, R, 0, H, 0, 2 * kPi, 3)},
        {"circle in v", Revolved(R, R, 0, H, 0, 2 * kPi, 3, 1, 1, 1, 0, true)},
        {"straight range [2, 3]", Revolved(R, R, 0, H, 0.3, 2 * kPi, 3, 1, 1, 1, 2.0)},
    };
    for (const Case &c : cases) {
        for (int routine = 0; routine < 2; ++routine) {
            const SectionResult r = routine == 0 ? run_pecyl(c.s.sf) : run_ecyl(c.s.sf);
            ASSERT_EQ(r.rc, RC_OK) << c.name << routine;
            EXPECT_NEAR(r.height, H, 1e-9 * H) << c.name;
            EXPECT_NEAR(r.semi1, R, 1e-9 * R) << c.name;
            EXPECT_NEAR(r.semi2, R, 1e-9 * R) << c.name;
            EXPECT_NEAR(r.area, 2 * kPi * R * H, 1e-9 * R * H) << c.name << routine;
            if (routine == 1) {
                EXPECT_NEAR(r.volume, kPi * R * R * H, 1e-9 * R * R * H);
            }
            for (int k = 0; k < 2; ++k)
                for (int i = 0; i < 3; ++i) EXPECT_EQ(r.pts[k][i], 0.0);
            // the other four points lie on the circle, opposite in pairs
            for (int k = 2; k < 6; ++k) {
                EXPECT_NEAR(std::hypot(r.pts[k][0], r.pts[k][1], r.pts[k][2]), R, 1e-9 * R);
                for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.pts[k][i], -r.pts[k ^ 1][i], 1e-12);
            }
            // axis from the base centre up the height
            const double expected_axis[6] = {0, 0, 0, 0, 0, H};
            for (int k = 0; k < 6; ++k) EXPECT_NEAR(r.axis.poles[k], expected_axis[k], 1e-9);
        }
    }
}

TEST(CylinderSectionMeasures, EllipticCylinderPointsAndArea) {
    const double a = 3, b = 1.25, H = 2;
    const Revolved s(1, 1, 0, H, 0, 2 * kPi, 3, a, b);
    const double f = std::sqrt(a * a - b * b);
    for (int routine = 0; routine < 2; ++routine) {
        const SectionResult r = routine == 0 ? run_pecyl(s.sf) : run_ecyl(s.sf);
        ASSERT_EQ(r.rc, RC_OK);
        EXPECT_NEAR(r.semi1, a, 1e-9 * a);
        EXPECT_NEAR(r.semi2, b, 1e-9 * a);
        EXPECT_NEAR(r.area, H * ellipse_perimeter(a, b), 1e-9 * a * H);
        if (routine == 1) {
            EXPECT_NEAR(r.volume, kPi * a * b * H, 1e-9 * a * b * H);
        }
        // foci, then the ends of the major and of the minor axis, about 0
        const double expected[6][2] = {{f, 0}, {-f, 0}, {a, 0}, {-a, 0}, {0, b}, {0, -b}};
        for (int k = 0; k < 6; k += 2) {
            // each pair in either order
            const bool same =
                std::fabs(r.pts[k][0] - expected[k][0]) + std::fabs(r.pts[k][1] - expected[k][1]) <
                1e-6;
            const int first = same ? k : k + 1, second = same ? k + 1 : k;
            EXPECT_NEAR(r.pts[k][0], expected[first][0], 1e-9 * a) << k;
            EXPECT_NEAR(r.pts[k][1], expected[first][1], 1e-9 * a) << k;
            EXPECT_NEAR(r.pts[k + 1][0], expected[second][0], 1e-9 * a) << k;
            EXPECT_NEAR(r.pts[k + 1][1], expected[second][1], 1e-9 * a) << k;
        }
    }
}

TEST(CylinderSectionMeasures, PartialCylinderRadiusVectorsTurnPositively) {
    const double R = 1.5, H = 3;
    struct Case {
        double start, sweep;
        int spans;
        bool reversed; // the surface runs clockwise about +z
    };
    const Case cases[] = {{0, kPi / 2, 1, false},
                          {0.4, kPi, 2, false},
                          {1.0, 1.5 * kPi, 3, false},
                          {0.2, kPi / 2, 1, true}};
    for (const Case &c : cases) {
        const double st = c.reversed ? c.start + c.sweep : c.start;
        const Revolved s(R, R, 0, H, st, c.reversed ? -c.sweep : c.sweep, c.spans);
        const SectionResult r = run_pecyl(s.sf);
        ASSERT_EQ(r.rc, RC_OK);
        EXPECT_NEAR(r.area, R * c.sweep * H, 1e-9 * R * H);
        // start at angle c.start, end at c.start + sweep, whatever the run
        const double ends[2] = {c.start, c.start + c.sweep};
        const double *vec[2] = {r.start, r.end};
        for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(vec[k][0], R * std::cos(ends[k]), 1e-9 * R) << c.sweep;
            EXPECT_NEAR(vec[k][1], R * std::sin(ends[k]), 1e-9 * R) << c.sweep;
        }
    }
}

TEST(CylinderSectionMeasures, RefusedInputs) {
    struct Case {
        const char *name;
        Revolved s;
        bool both; // refused by both routines (else only by the volume routine)
    };
    Revolved nonrational(1, 1, 0, 1, 0, kPi / 2, 1, 1, 1, 1, 0, false, false);
    Revolved no_order3(1, 1, 0, 1, 0, kPi / 2, 1);
    no_order3.sf.u_order = 2, no_order3.sf.u_num_poles = 2, no_order3.sf.u_num_knots = 4;
    no_order3.ck = {0, 0, 1, 1};
    no_order3.sf.u_knots = no_order3.ck.data();
    const Case cases[] = {
        {"non-rational", nonrational, true},
        {"no direction of order 3", no_order3, true},
        {"eight spans", Revolved(1, 1, 0, 1, 0, 2 * kPi, 8), false},
    };
    for (const Case &c : cases) {
        SectionResult r = run_ecyl(c.s.sf);
        EXPECT_EQ(r.rc, RC_INVALID) << c.name;
        r = run_pecyl(c.s.sf);
        EXPECT_EQ(r.rc, c.both ? RC_INVALID : RC_OK) << c.name;
    }
    // More than 12 poles around take the section from scratch memory, freed
    // on every exit.
    const Revolved big(2, 2, 0, 1, 0, 2 * kPi, 8);
    SectionResult r = run_pecyl(big.sf);
    ASSERT_EQ(r.rc, RC_OK);
    EXPECT_NEAR(r.area, 2 * kPi * 2, 1e-9 * 2);
    VStest_fail_nth_alloc(2);
    r = run_pecyl(big.sf);
    VStest_fail_nth_alloc(0);
    EXPECT_EQ(r.rc, RC_NO_SCRATCH);
    EXPECT_EQ(VStest_live_scratch(), 0);
}

struct EvalResult {
    testgeom::CurveRoom axis{2, 4};
    double height = 0, small = 0, large = 0, area = 0, slant = 0, radius = 0;
    double start[3] = {}, end[3] = {};
    bs_long rc = 77;
};

EvalResult run_pcon(const bspline_surface &sf) {
    EvalResult r;
    BSpconprop(&sf, &r.axis.cv, &r.height, &r.small, &r.large, &r.area, &r.slant, r.start, r.end,
               &r.rc);
    return r;
}

EvalResult run_pcyl(const bspline_surface &sf) {
    EvalResult r;
    BSpcylprop(&sf, &r.axis.cv, &r.height, &r.radius, &r.area, r.start, r.end, &r.rc);
    return r;
}

TEST(PartialCylinderMeasures, SweepAndAreaForEverySweep) {
    const double R = 2, H = 5;
    struct Case {
        double sweep;
        int spans;
        double crange;
        bool transpose;
    };
    const Case cases[] = {
        {kPi / 2, 1, 1, false}, {kPi, 2, 1, false},     {1.5 * kPi, 3, 1, false},
        {2 * kPi, 4, 1, false}, {kPi / 2, 1, 4, false}, {1.2 * kPi, 3, 0.5, true},
    };
    for (const Case &c : cases) {
        const Revolved s(R, R, -1, H - 1, 0.3, c.sweep, c.spans, 1, 1, c.crange, 0, c.transpose);
        const EvalResult r = run_pcyl(s.sf);
        ASSERT_EQ(r.rc, RC_OK) << c.sweep;
        EXPECT_NEAR(r.radius, R, 1e-9 * R);
        EXPECT_NEAR(r.height, H, 1e-9 * H);
        EXPECT_NEAR(r.area, R * H * c.sweep, 1e-9 * R * H) << c.sweep << " " << c.crange;
        EXPECT_NEAR(r.axis.poles[2], -1, 1e-9);
        EXPECT_NEAR(r.axis.poles[5], H - 1, 1e-9);
    }
}

TEST(PartialConeMeasures, FrustumAndApex) {
    const double H = 3;
    struct Case {
        double r0, r1, sweep;
        int spans;
    };
    const Case cases[] = {
        {2, 1, kPi / 2, 1},     {1, 2, kPi, 2}, {2.5, 0.5, 1.5 * kPi, 3},
        {1, 3, 2 * kPi, 4},     {2, 0, kPi, 2}, // apex at the top
        {0, 2, kPi / 2, 1},                     // apex at the bottom
        {1.5, 1.5, kPi / 3, 1},                 // a cylinder
    };
    for (const Case &c : cases) {
        const Revolved s(c.r0, c.r1, 0, H, 0.1, c.sweep, c.spans);
        const EvalResult r = run_pcon(s.sf);
        ASSERT_EQ(r.rc, RC_OK) << c.r0 << " " << c.r1;
        const double small = std::fmin(c.r0, c.r1), large = std::fmax(c.r0, c.r1);
        const double slant = std::hypot(large - small, H);
        EXPECT_NEAR(r.small, small, 1e-9 * large);
        EXPECT_NEAR(r.large, large, 1e-9 * large);
        EXPECT_NEAR(r.height, H, 1e-9 * H);
        EXPECT_NEAR(r.slant, slant, 1e-9 * slant);
        EXPECT_NEAR(r.area, (large + small) * c.sweep / 2 * slant, 1e-9 * large * slant)
            << c.r0 << " " << c.r1 << " " << c.sweep;
        // The axis starts at the centre of the larger end (end 0 on a tie).
        const double z_from = c.r0 >= c.r1 ? 0 : H;
        EXPECT_NEAR(r.axis.poles[2], z_from, 1e-9 * H);
        EXPECT_NEAR(r.axis.poles[5], H - z_from, 1e-9 * H);
        // Radius vectors at the larger end, start turning positively about the axis.
        EXPECT_NEAR(std::hypot(r.start[0], r.start[1]), large, 1e-9 * large);
        EXPECT_NEAR(r.start[2], 0, 1e-9);
    }
    // Both ends collapsed: no cone.
    const Revolved s(0, 0, 0, H, 0, kPi, 2);
    EXPECT_EQ(run_pcon(s.sf).rc, RC_INVALID);
}

} // namespace
