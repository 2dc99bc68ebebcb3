// Composite curve offsets checked by sampling: every returned piece lies at
// the offset distance from the chain, in the chain's plane, in the caller's
// frame; pieces follow each other; loops of a self-crossing offset are cut
// out and returned on request.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_testing.h"
#include "tests/support/leak_check.hpp"
#include "quellan/operations/curve_offsets.h"
#include "tests/support/op_fixtures.hpp"

namespace {

using opfix::at;
using opfix::Curve;

using CompositeOffset = testsupport::LeakCheck;

// A polyline chain in the plane through origin spanned by the unit vectors
// u and v: component i is the line from 2-D point i to point i + 1.
struct Chain {
    std::vector<Curve> comps;
    std::vector<bspline_curve *> ptrs;
    double normal[3];
    Chain(const std::vector<std::vector<double>> &xy, const double *origin, const double *u,
          const double *v) {
        normal[0] = u[1] * v[2] - u[2] * v[1];
        normal[1] = u[2] * v[0] - u[0] * v[2];
        normal[2] = u[0] * v[1] - u[1] * v[0];
        for (size_t i = 0; i + 1 < xy.size(); ++i) {
            std::vector<double> a(3), b(3);
            for (int k = 0; k < 3; ++k) {
                a[k] = origin[k] + xy[i][0] * u[k] + xy[i][1] * v[k];
                b[k] = origin[k] + xy[i + 1][0] * u[k] + xy[i + 1][1] * v[k];
            }
            comps.push_back(opfix::line(a, b));
        }
        for (auto &c : comps) ptrs.push_back(c.cv);
    }
};

struct Result {
    static constexpr int kRoom = 64;
    bspline_curve *pieces[kRoom] = {}, *loops[kRoom] = {};
    bs_long index[kRoom] = {}, loop_index[kRoom] = {}, loop_counts[kRoom] = {};
    bs_long count = -1, nloops = -1, rc = RC_OK;
    Result(Chain &ch, bs_short side_flag, bs_short mode, bs_short closed, double d) {
        BScmpcvofl((bs_long)ch.ptrs.size(), ch.ptrs.data(), side_flag, ch.normal, 0, mode, closed,
                   d, 0, 0, 0, 0, 0, &count, pieces, index, &nloops, loop_counts, loops, loop_index,
                   &rc);
    }
    ~Result() {
        bs_long r = RC_OK;
        for (auto *c : pieces) BSfreecv(&r, c);
        for (auto *c : loops) BSfreecv(&r, c);
    }
};

double lo(const bspline_curve *c) { return c->knots[c->order - 1]; }
double hi(const bspline_curve *c) { return c->knots[c->num_poles]; }

// Every sample of the curves at distance d from the chain and in its plane
// (through plane_pt); consecutive curves meet (and the last the first when
// closed).
void check_at_distance(bspline_curve *const *c, bs_long n, const Chain &ch, const double *plane_pt,
                       double d, bool closed) {
    const double nl = std::hypot(ch.normal[0], ch.normal[1], ch.normal[2]);
    for (bs_long i = 0; i < n; ++i) {
        SCOPED_TRACE("curve " + std::to_string(i));
        for (int j = 0; j <= 60; ++j) {
            const auto x = at(c[i], lo(c[i]) + (hi(c[i]) - lo(c[i])) * j / 60);
            EXPECT_NEAR(opfix::nearest_distance(ch.comps, x), d, 1e-6) << j;
            double h = 0;
            for (int k = 0; k < 3; ++k) h += (x[k] - plane_pt[k]) * ch.normal[k] / nl;
            EXPECT_NEAR(h, 0.0, 1e-9) << j;
        }
        if (i + 1 < n || closed) {
            const bspline_curve *next = c[(i + 1) % n];
            EXPECT_LT(opfix::dist(at(c[i], hi(c[i])), at(next, lo(next))), 1e-6);
        }
    }
}

const double kO[3] = {0, 0, 0}, kX[3] = {1, 0, 0}, kY[3] = {0, 1, 0};

TEST_F(CompositeOffset, LShapeAndSquareFlatAndTilted) {
    const double s = std::sqrt(0.5);
    const double tu[3] = {s, 0, -s}, tv[3] = {0, 1, 0}, to[3] = {1, 2, 3};
    // A vertical plane: the second leg of the L projects onto a point of XY.
    const double vu[3] = {0, 1, 0}, vv[3] = {0, 0, 1}, vo[3] = {2, 0, 0};
    struct Frame {
        const char *name;
        const double *o, *u, *v;
    } frames[] = {{"flat", kO, kX, kY}, {"tilted", to, tu, tv}, {"vertical", vo, vu, vv}};
    for (const Frame &f : frames) {
        SCOPED_TRACE(f.name);
        for (bs_short mode : {2, 3}) {
            for (bs_short side : {0, 1}) {
                Chain L({{0, 0}, {4, 0}, {4, 3}}, f.o, f.u, f.v);
                Result r(L, side, mode, 0, 0.5);
                ASSERT_EQ(r.rc, RC_OK) << mode << " " << side;
                ASSERT_GE(r.count, 2);
                EXPECT_EQ(r.nloops, 0);
                check_at_distance(r.pieces, r.count, L, f.o, 0.5, false);
                EXPECT_EQ(r.index[0], 0);
                EXPECT_EQ(r.index[r.count - 1], 1);
            }
            // A closed square, offset out of it and into it.
            for (bs_short side : {0, 1}) {
                Chain sq({{0, 0}, {3, 0}, {3, 3}, {0, 3}, {0, 0}}, f.o, f.u, f.v);
                Result r(sq, side, mode, 1, 0.4);
                ASSERT_EQ(r.rc, RC_OK) << mode << " " << side;
                check_at_distance(r.pieces, r.count, sq, f.o, 0.4, true);
                EXPECT_EQ(r.nloops, 0);
            }
        }
    }
}

// A narrow notch: its two flanks lie 0.4 apart at the top, so the offset
// above the chain (to the left, 0.5) crosses itself where the arcs about the
// two top corners meet, at (4.2, sqrt(0.21)), and runs down into the notch
// and back between.
Chain notch() { return Chain({{0, 0}, {4, 0}, {4.2, -3}, {4.4, 0}, {8, 0}}, kO, kX, kY); }

TEST_F(CompositeOffset, SelfCrossingOffsetLosesItsLoop) {
    Chain ch = notch();
    const double cross_y = std::sqrt(0.21);
    for (bs_short mode : {1, 2}) {
        SCOPED_TRACE(mode);
        Result r(ch, 1, mode, 0, 0.5);
        ASSERT_EQ(r.rc, RC_OK);
        // Without its loop the offset is the true one: at distance 0.5.
        check_at_distance(r.pieces, r.count, ch, kO, 0.5, false);
        for (bs_long i = 0; i < r.count; ++i)
            for (int j = 0; j <= 40; ++j) {
                auto x =
                    at(r.pieces[i], lo(r.pieces[i]) + (hi(r.pieces[i]) - lo(r.pieces[i])) * j / 40);
                EXPECT_GT(x[1], cross_y - 1e-6) << i << " " << j;
            }
        const double p0[3] = {0, 0.5, 0}, p1[3] = {8, 0.5, 0};
        EXPECT_LT(opfix::dist(at(r.pieces[0], lo(r.pieces[0])), p0), 1e-6);
        const bspline_curve *e = r.pieces[r.count - 1];
        EXPECT_LT(opfix::dist(at(e, hi(e)), p1), 1e-6);
        EXPECT_EQ(r.index[0], 0);
        EXPECT_EQ(r.index[r.count - 1], 3);
        if (mode == 2) {
            EXPECT_EQ(r.nloops, 0);
            continue;
        }
        // The loop: a closed run of curves from the crossing down into the
        // notch and back.
        ASSERT_EQ(r.nloops, 1);
        const bs_long m = r.loop_counts[0];
        ASSERT_GE(m, 3);
        double lowest = 1e300;
        for (bs_long i = 0; i < m; ++i) {
            const bspline_curve *c = r.loops[i], *next = r.loops[(i + 1) % m];
            EXPECT_LT(opfix::dist(at(c, hi(c)), at(next, lo(next))), 1e-6) << i;
            for (int j = 0; j <= 20; ++j)
                lowest = std::min(lowest, at(c, lo(c) + (hi(c) - lo(c)) * j / 20)[1]);
            EXPECT_GE(r.loop_index[i], 0);
            EXPECT_LE(r.loop_index[i], 3);
        }
        EXPECT_LT(lowest, -2.5);
        const double x[3] = {4.2, cross_y, 0};
        EXPECT_LT(opfix::dist(at(r.loops[0], lo(r.loops[0])), x), 1e-6);
    }
}

TEST_F(CompositeOffset, CollapsedComponentIsSkipped) {
    Chain ch({{0, 0}, {4, 0}, {4, 0}, {4, 3}}, kO, kX, kY);
    Result r(ch, 1, 3, 0, 0.5);
    ASSERT_EQ(r.rc, RC_OK);
    for (bs_long i = 0; i < r.count; ++i) EXPECT_NE(r.index[i], 1) << i;
    EXPECT_EQ(r.index[0], 0);
    EXPECT_EQ(r.index[r.count - 1], 2);
    check_at_distance(r.pieces, r.count, ch, kO, 0.5, false);
}

TEST_F(CompositeOffset, BadInput) {
    Chain one({{0, 0}, {1, 0}}, kO, kX, kY);
    VStest_trace_clear();
    Result r(one, 1, 2, 0, 0.5);
    EXPECT_EQ(r.rc, RC_INVALID);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.nloops, 0);
    ASSERT_EQ(VStest_trace_count(), 1);
    EXPECT_STREQ(VStest_trace_name(0), "BScmpcvofl");
    // Every component collapsed.
    Chain points({{1, 1}, {1, 1}, {1, 1}}, kO, kX, kY);
    Result rp(points, 1, 2, 0, 0.5);
    EXPECT_EQ(rp.rc, RC_INVALID);
}

TEST_F(CompositeOffset, AllocationFailuresLeakNothing) {
    Chain hook = notch();
    bool done = false;
    for (bs_long k = 1; k < 3000 && !done; ++k) {
        VStest_fail_nth_alloc(k);
        Result r(hook, 1, 1, 0, 0.5);
        VStest_fail_nth_alloc(0);
        done = r.rc == RC_OK;
    }
    EXPECT_TRUE(done);
}

} // namespace
