// Surface edits checked against geometry: mirror images reflect every
// surface point, re-orientation brings the chosen corner to (u start,
// v start), moved poles move the surface by the vector where they act, and
// boundary arrays are released exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"
#include "surface_fixtures.hpp"

namespace {

void reflect(const double *p, const double *q, const double *n, double *out) {
    const double nn = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    const double s = 2 * ((p[0] - q[0]) * n[0] + (p[1] - q[1]) * n[1] + (p[2] - q[2]) * n[2]) / nn;
    for (int c = 0; c < 3; ++c) out[c] = p[c] - s * n[c];
}

TEST(MirrorSurface, ReflectsEverySurfacePoint) {
    const double planes[][6] = {
        {0, 0, 0, 0, 0, 1}, {1, 2, 3, 1, 1, 0}, {-0.5, 0.25, 2, 0.3, -2, 0.7}};
    for (bool rational : {false, true}) {
        for (const auto &pl : planes) {
            bspline_surface *s = fx::wavy(5, 4, rational);
            bspline_surface *m = fx::wavy(5, 4, rational);
            bs_long rc = 7;
            ASSERT_EQ(BSmirsf(&rc, s, pl, pl + 3, m), TRUE);
            EXPECT_EQ(rc, RC_OK);
            for (double u : {0.0, 0.3, 0.77, 1.0})
                for (double v : {0.0, 0.5, 0.9}) {
                    double a[3], b[3], r[3];
                    fx::eval(s, u, v, a);
                    fx::eval(m, u, v, b);
                    reflect(a, pl, pl + 3, r);
                    EXPECT_LT(fx::dist(b, r), 1e-12) << rational << " " << u << " " << v;
                }
            fx::free_surface(s);
            fx::free_surface(m);
        }
    }
}

TEST(MirrorSurface, OrientationFlagAndFailures) {
    const struct { bs_short in, out; } cases[] = {{0, 1}, {1, 0}, {5, 1}, {-1, 1}};
    const double q[3] = {0, 0, 0}, n[3] = {1, 0, 0}, zero[3] = {0, 0, 0};
    for (const auto &c : cases) {
        bspline_surface *s = fx::wavy(), *m = fx::wavy();
        s->pos_orient = c.in;
        bs_long rc = RC_OK;
        ASSERT_EQ(BSmirsf(&rc, s, q, n, m), TRUE);
        EXPECT_EQ(m->pos_orient, c.out) << c.in;
        fx::free_surface(s);
        fx::free_surface(m);
    }
    // A zero mirror normal fails with the point mirror's code; a refused
    // scratch array of a rational surface fails with 33 and frees all.
    bspline_surface *s = fx::wavy(5, 4, true), *m = fx::wavy(5, 4, true);
    bs_long rc = RC_OK;
    VStest_trace_clear();
    EXPECT_EQ(BSmirsf(&rc, s, q, zero, m), FALSE);
    EXPECT_EQ(rc, RC_ZERO_LENGTH);
    ASSERT_GE(VStest_trace_count(), 1);
    EXPECT_STREQ(VStest_trace_name(VStest_trace_count() - 1), "BSmirsf");
    const bs_long live = VStest_live_scratch();
    VStest_fail_nth_alloc(1);
    EXPECT_EQ(BSmirsf(&rc, s, q, n, m), FALSE);
    EXPECT_EQ(rc, RC_NO_SCRATCH);
    VStest_fail_nth_alloc(0);
    EXPECT_EQ(VStest_live_scratch(), live);
    fx::free_surface(s);
    fx::free_surface(m);
}

TEST(DirectSurface, NearestCornerBecomesStart) {
    // Point near each corner: afterwards S(u start, v start) is that corner.
    const struct { double u, v; } corners[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const auto &c : corners) {
        bspline_surface *s = fx::wavy();
        double corner[3], near[3], after[3];
        fx::eval(s, c.u, c.v, corner);
        fx::eval(s, 0.9 * c.u + 0.05, 0.9 * c.v + 0.05, near);
        const bs_short orient = s->pos_orient;
        bs_long rc = 7;
        ASSERT_EQ(BSdirectsf(&rc, s, near), TRUE);
        EXPECT_EQ(rc, RC_OK);
        fx::eval(s, fx::u_lo(s), fx::v_lo(s), after);
        EXPECT_LT(fx::dist(after, corner), 1e-12) << c.u << " " << c.v;
        // One reversal flips the normal, none or two keep it.
        const bool flipped = (c.u > 0.5) != (c.v > 0.5);
        EXPECT_EQ(s->pos_orient, flipped ? (orient ? 0 : 1) : orient);
        fx::free_surface(s);
    }
    // The exact middle changes nothing.
    bspline_surface *s = fx::wavy(), *ref = fx::wavy();
    double mid[3];
    fx::eval(s, 0.5, 0.5, mid);
    bs_long rc = RC_OK;
    ASSERT_EQ(BSdirectsf(&rc, s, mid), TRUE);
    for (bs_long k = 0; k < 3 * 20; ++k) EXPECT_EQ(s->poles[k], ref->poles[k]);
    fx::free_surface(s);
    fx::free_surface(ref);
}

// Indices of the poles that changed.
std::set<bs_long> moved(const bspline_surface *a, const bspline_surface *b) {
    std::set<bs_long> out;
    for (bs_long k = 0; k < a->u_num_poles * a->v_num_poles; ++k)
        for (int c = 0; c < 3; ++c)
            if (a->poles[3 * k + c] != b->poles[3 * k + c]) out.insert(k);
    return out;
}

TEST(MovePoles, ModesAndCodesSelectThePoles) {
    // 4 x 3 net: pole (i, j) is index 4 j + i.
    const struct {
        bs_short mode;
        bs_long code;
        std::set<bs_long> poles;
    } cases[] = {
        {0, 0, {5, 6}},  {0, 99, {5, 6}}, {1, 20, {4}},  {1, 19, {7}},
        {1, 22, {1, 2}}, {1, 0, {9, 10}}, {2, 27, {0}},  {2, 28, {3}},
        {2, 25, {8}},    {2, 0, {11}},    {-1, 27, {0}},
    };
    const double t[3] = {0.5, -1, 2};
    for (bool rational : {false, true}) {
        for (const auto &c : cases) {
            bspline_surface *s = fx::wavy(4, 3, rational), *ref = fx::wavy(4, 3, rational);
            bs_long rc = 7;
            BSmovsfpol(c.mode, s, t, c.code, &rc);
            EXPECT_EQ(rc, RC_OK);
            EXPECT_EQ(moved(s, ref), c.poles) << c.mode << " " << c.code;
            for (bs_long k : c.poles) {
                const double w = rational ? s->weights[k] : 1.0;
                for (int q = 0; q < 3; ++q)
                    EXPECT_NEAR(s->poles[3 * k + q] / w - ref->poles[3 * k + q] / w, t[q], 1e-12);
            }
            fx::free_surface(s);
            fx::free_surface(ref);
        }
    }
}

TEST(MovePoles, SurfaceMovesWhereThePolesAct) {
    const double t[3] = {0, 0, 1};
    // Corner mode: the corner point moves by t, the opposite corner stays.
    bspline_surface *s = fx::wavy(), *ref = fx::wavy();
    bs_long rc = RC_OK;
    BSmovsfpol(2, s, t, 27, &rc);
    double a[3], b[3];
    fx::eval(s, 0, 0, a);
    fx::eval(ref, 0, 0, b);
    EXPECT_NEAR(a[2] - b[2], 1.0, 1e-12);
    fx::eval(s, 1, 1, a);
    fx::eval(ref, 1, 1, b);
    EXPECT_LT(fx::dist(a, b), 1e-15);
    fx::free_surface(s);
    fx::free_surface(ref);
    // Interior mode: the boundary curves stay, the middle moves along t by
    // the weight of the interior basis functions (between 0 and 1).
    s = fx::wavy(), ref = fx::wavy();
    BSmovsfpol(0, s, t, 0, &rc);
    for (double w : {0.0, 0.4, 1.0}) {
        for (auto uv : {std::pair<double, double>{0, w}, {1, w}, {w, 0}, {w, 1}}) {
            fx::eval(s, uv.first, uv.second, a);
            fx::eval(ref, uv.first, uv.second, b);
            EXPECT_LT(fx::dist(a, b), 1e-14);
        }
    }
    fx::eval(s, 0.5, 0.5, a);
    fx::eval(ref, 0.5, 0.5, b);
    EXPECT_NEAR(a[0], b[0], 1e-15);
    EXPECT_NEAR(a[1], b[1], 1e-15);
    EXPECT_GT(a[2] - b[2], 0.5);
    EXPECT_LE(a[2] - b[2], 1.0 + 1e-12);
    fx::free_surface(s);
    fx::free_surface(ref);
}

TEST(MovePoles, CoincidingCornersMoveTogetherAndThinNetsStay) {
    // Closed in u: column 0 equals column nu - 1.
    bspline_surface *s = fx::make_surface(3, 3, 5, 3, [](int i, int j, double *p) {
        const double a = 2 * 3.141592653589793 * (i % 4) / 4.0;
        p[0] = std::cos(a), p[1] = std::sin(a), p[2] = j;
    });
    bspline_surface *ref = fx::make_surface(3, 3, 5, 3, [](int i, int j, double *p) {
        const double a = 2 * 3.141592653589793 * (i % 4) / 4.0;
        p[0] = std::cos(a), p[1] = std::sin(a), p[2] = j;
    });
    const double t[3] = {0.1, 0.2, 0.3};
    bs_long rc = RC_OK;
    BSmovsfpol(2, s, t, 27, &rc);
    EXPECT_EQ(moved(s, ref), (std::set<bs_long>{0, 4}));
    fx::free_surface(s);
    fx::free_surface(ref);
    // Two poles in a direction: no interior pole.
    s = fx::wavy(2, 3), ref = fx::wavy(2, 3);
    BSmovsfpol(0, s, t, 0, &rc);
    EXPECT_TRUE(moved(s, ref).empty());
    BSmovsfpol(0, nullptr, t, 0, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    fx::free_surface(s);
    fx::free_surface(ref);
}

TEST(BoundaryArrays, AllocateFillRelease) {
    bspline_surface s{};
    const bs_long sizes[3] = {4, 10, 2};
    const bs_long live = VStest_live_scratch();
    bs_long rc = 7;
    ASSERT_EQ(BSstallsfbd(3, sizes, &s, &rc), TRUE);
    EXPECT_EQ(rc, RC_OK);
    ASSERT_NE(s.boundaries, nullptr);
    EXPECT_EQ(s.num_boundaries, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.boundaries[i].num_points, 0);
        // Every pair of the buffer is writable (the sanitizer checks).
        for (bs_long k = 0; k < 2 * sizes[i]; ++k) s.boundaries[i].points[k] = k;
    }
    // A second attach would lose the first array.
    EXPECT_EQ(BSstallsfbd(1, sizes, &s, &rc), FALSE);
    EXPECT_EQ(rc, RC_INVALID);
    // The release frees every allocated buffer even when the count set by
    // the caller disagrees with the allocation.
    s.num_boundaries = 7;
    EXPECT_EQ(BSstfresfbd(&rc, &s), TRUE);
    EXPECT_EQ(s.boundaries, nullptr);
    EXPECT_EQ(s.num_boundaries, 7);
    EXPECT_EQ(VStest_live_scratch(), live);
    EXPECT_EQ(BSstfresfbd(&rc, &s), TRUE); // nothing left: no effect
    EXPECT_EQ(rc, RC_OK);
    EXPECT_EQ(BSstfresfbd(&rc, nullptr), FALSE);
    EXPECT_EQ(rc, RC_NULL_SURFACE);
}

TEST(BoundaryArrays, RefusedBuffersAndBadArguments) {
    const bs_long sizes[3] = {4, 10, 2};
    const bs_long live = VStest_live_scratch();
    for (bs_long fail = 1; fail <= 4; ++fail) {
        bspline_surface s{};
        bs_long rc = RC_OK;
        VStest_fail_nth_alloc(fail);
        EXPECT_EQ(BSstallsfbd(3, sizes, &s, &rc), FALSE) << fail;
        VStest_fail_nth_alloc(0);
        EXPECT_EQ(rc, RC_NO_SCRATCH);
        if (fail > 1) {
            // The entries served keep their buffers, the rest are null.
            for (int i = 0; i < 3; ++i) EXPECT_EQ(s.boundaries[i].points != nullptr, i < fail - 2);
            s.num_boundaries = 3;
            EXPECT_EQ(BSstfresfbd(&rc, &s), TRUE);
        }
        EXPECT_EQ(VStest_live_scratch(), live);
    }
    const bs_long bad[2] = {3, -1};
    const struct {
        bs_short count;
        const bs_long *sizes;
    } cases[] = {{-1, sizes}, {2, bad}, {2, nullptr}};
    for (const auto &c : cases) {
        bspline_surface s{};
        bs_long rc = RC_OK;
        EXPECT_EQ(BSstallsfbd(c.count, c.sizes, &s, &rc), FALSE);
        EXPECT_EQ(rc, RC_INVALID);
        EXPECT_EQ(s.boundaries, nullptr);
    }
    bs_long rc = RC_OK;
    EXPECT_EQ(BSstallsfbd(1, sizes, nullptr, &rc), FALSE);
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_EQ(VStest_live_scratch(), live);
}

} // namespace

namespace {

// Plane patch through o spanned by a and b (bilinear, 2 x 2 poles).
bspline_surface *plane_patch(const double *o, const double *a, const double *b) {
    return fx::make_surface(2, 2, 2, 2, [&](int i, int j, double *p) {
        for (int c = 0; c < 3; ++c) p[c] = o[c] + i * a[c] + j * b[c];
    });
}

TEST(FilletSurfaces, CylinderTangentToBothPlanesOnTheReferenceSide) {
    // Floor z = 0 and a wall x = 0 (normal -x: the wall's pole order makes
    // a x b point that way), reference point in the first octant.
    const double o[3] = {0, 0, 0}, ex[3] = {3, 0, 0}, ey[3] = {0, 4, 0}, ez[3] = {0, 0, 3};
    bspline_surface *floor = plane_patch(o, ex, ey);
    bspline_surface *wall = plane_patch(o, ez, ey);
    const struct {
        double ref[3];
        double radius;
    } cases[] = {{{1, 1, 1}, 0.5}, {{0.3, 2, 2}, 0.25}, {{2, 0.5, 0.2}, 1.0}};
    for (const auto &c : cases) {
        bspline_surface *f = nullptr;
        bs_long rc = 7;
        BSfilletsf(floor, wall, c.radius, c.ref, &f, &rc);
        ASSERT_EQ(rc, RC_OK);
        ASSERT_NE(f, nullptr);
        for (int i = 0; i <= 8; ++i)
            for (int j = 0; j <= 2; ++j) {
                double x[3];
                fx::eval(f, i / 8.0, j / 2.0, x);
                // On the cylinder about the axis x = z = r, y free.
                EXPECT_NEAR(std::hypot(x[0] - c.radius, x[2] - c.radius), c.radius, 1e-12);
                EXPECT_GE(x[0], -1e-12);
                EXPECT_GE(x[2], -1e-12);
                EXPECT_LE(x[0], c.radius + 1e-12);
                EXPECT_LE(x[2], c.radius + 1e-12);
                EXPECT_GE(x[1], -1e-12);
                EXPECT_LE(x[1], 4 + 1e-12);
            }
        double s0[3], s1[3];
        fx::eval(f, 0, 0.5, s0);
        fx::eval(f, 1, 0.5, s1);
        EXPECT_NEAR(s0[2], 0.0, 1e-12); // starts on the first surface
        EXPECT_NEAR(s1[0], 0.0, 1e-12); // ends on the second
        fx::free_surface(f);
    }
    // Reference point on the first surface: -2 before the second is read.
    const double on[3] = {1, 1, 0};
    bspline_surface *f = nullptr;
    bs_long rc = RC_OK;
    BSfilletsf(floor, nullptr, 0.5, on, &f, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSfilletsf(floor, wall, 0.5, on, &f, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_EQ(f, nullptr);
    // A curved surface is not supported by the plane fillet.
    bspline_surface *wavy = fx::wavy();
    const double above[3] = {1, 1, 2};
    BSfilletsf(floor, wavy, 0.5, above, &f, &rc);
    EXPECT_EQ(rc, RC_UNSUPPORTED);
    fx::free_surface(wavy);
    fx::free_surface(floor);
    fx::free_surface(wall);
}

} // namespace
