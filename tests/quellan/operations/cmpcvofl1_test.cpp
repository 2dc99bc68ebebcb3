// Offsets of chains of components and their joints against geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"
#include "tests/support/op_fixtures.hpp"

namespace {

using opfix::at;
using opfix::Curve;

// Owns the component curves and the parallel arrays for BScmpcvofl1. Indices start at 10, so a
// returned index cannot be mistaken for a component's position.
struct Chain {
    std::vector<Curve> comps;
    std::vector<bspline_curve *> ptrs;
    std::vector<bs_long> index;
    std::vector<double> jp, jl;
    void add(Curve c) {
        comps.push_back(std::move(c));
        ptrs.push_back(comps.back().cv);
        index.push_back(10 + (bs_long)index.size());
    }
    void finish() {
        // The pointers are taken afresh because the elements of comps may have moved in memory as
        // it grew. jp and jl are appended to instead: a repeated call leaves their first n + 1
        // entries as they were, provided no component was added in between.
        ptrs.clear();
        for (auto &c : comps) ptrs.push_back(c.cv);
        const size_t n = comps.size();
        for (size_t i = 0; i <= n; ++i) jp.push_back(double(i) / double(n)), jl.push_back(0);
    }
};

// Owns the returned curves. The destructor hands all 16 slots to BSfreecv whatever count says, so
// the array has to start out null, and each offset needs its own Pieces or the earlier pointers
// are overwritten.
struct Pieces {
    bspline_curve *p[16] = {};
    bs_long index[16] = {};
    bs_long count = 0, rc = RC_OK;
    ~Pieces() {
        bs_long r = RC_OK;
        for (auto *c : p) BSfreecv(&r, c);
    }
};

// With the normal along +z, side 1 is to the left of the direction of travel and -1 to the right,
// so side 1 takes a counter-clockwise chain inward.
void offset(Chain &ch, bs_long side, bs_short closed, double d, Pieces &out, bs_short law_flag = 0,
            double d1 = 0) {
    ch.finish();
    double normal[3] = {0, 0, 1};
    BScmpcvofl1((bs_long)ch.comps.size(), ch.ptrs.data(), ch.index.data(), side, normal, law_flag,
                closed, d, d1, 0, 0, ch.jl.data(), 0, 0, ch.jp.data(), &out.count, out.p, out.index,
                &out.rc);
}

double lo(const bspline_curve *c) { return c->knots[c->order - 1]; }
double hi(const bspline_curve *c) { return c->knots[c->num_poles]; }

// Largest deviation of the pieces' points from distance d to the chain, and
// the total length; consecutive pieces must meet.
void check_chain(const Pieces &out, const Chain &ch, double d, double &length, bool closed) {
    length = 0;
    for (bs_long i = 0; i < out.count; ++i) {
        const bspline_curve *c = out.p[i];
        auto prev = at(c, lo(c));
        for (int j = 0; j <= 100; ++j) {
            const auto x = at(c, lo(c) + (hi(c) - lo(c)) * j / 100);
            // The distance is taken to the whole chain, so a leg left untrimmed at an inside
            // corner fails: it would come closer than d to the neighbouring component.
            EXPECT_NEAR(opfix::nearest_distance(ch.comps, x), d, 1e-6) << i << " " << j;
            // The chord sum falls slightly short on arcs: a quarter circle of radius 1 cut into
            // 100 equal chords loses about 1.6e-5, well within the 1e-3 allowed where arcs occur.
            length += opfix::dist(x, prev);
            prev = x;
        }
        if (i + 1 < out.count || closed) {
            const bspline_curve *next = out.p[(i + 1) % out.count];
            EXPECT_LT(opfix::dist(at(c, hi(c)), at(next, lo(next))), 1e-6) << i;
        }
    }
}

TEST(Cmpcvofl1, CornerOfTwoLinesIntersectsInsideAndGetsAnArcOutside) {
    // Inside, the offset legs meet at (3, 1), leaving lengths 3 and 2. Outside, they keep 4 and 3,
    // and a quarter circle about the corner adds pi/2 and a third piece.
    const struct {
        bs_long side;
        bs_long pieces;
        double length;
    } cases[] = {{1, 2, 3 + 2}, {-1, 3, 4 + 3 + M_PI / 2}};
    for (auto k : cases) {
        Chain ch;
        ch.add(opfix::line({0, 0, 0}, {4, 0, 0}));
        ch.add(opfix::line({4, 0, 0}, {4, 3, 0}));
        Pieces out;
        offset(ch, k.side, 0, 1.0, out);
        ASSERT_EQ(out.rc, RC_OK);
        ASSERT_EQ(out.count, k.pieces) << k.side;
        double length = 0;
        check_chain(out, ch, 1.0, length, false);
        EXPECT_NEAR(length, k.length, 1e-3) << k.side;
        EXPECT_EQ(out.index[0], 10);
        EXPECT_EQ(out.index[out.count - 1], 11);
    }
}

TEST(Cmpcvofl1, SingleComponentAndSmoothJointsKeepTheirRanges) {
    { // One arc: its concentric offset is the only piece.
        Chain ch;
        const double h = std::sqrt(0.5);
        // The middle weight, cos 45 degrees, makes this an exact quarter circle of radius 1. Its
        // right side is outward, so the offset radius is 1 + 0.5.
        ch.add(Curve(3, {1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 0, 0, 1, 1, 1}, {1, h, 1}));
        Pieces out;
        offset(ch, -1, 0, 0.5, out);
        ASSERT_EQ(out.rc, RC_OK);
        ASSERT_EQ(out.count, 1);
        for (int j = 0; j <= 10; ++j) {
            const auto x = at(out.p[0], 0.1 * j);
            EXPECT_NEAR(std::hypot(x[0], x[1]), 1.5, 1e-9);
        }
    }
    { // A line going on as a tangent arc: merged, each piece over its
        // component's own range whatever the joint parameters.
        Chain ch;
        const double h = std::sqrt(0.5);
        // The knot ranges, 3 to 5 here and 0 to 1 on the arc, differ from the joint parameters 0,
        // 0.5 and 1, so a piece reparametrised to the chain would show.
        ch.add(Curve(2, {-2, -1, 0, 0, -1, 0}, {3, 3, 5, 5}));
        ch.add(Curve(3, {0, -1, 0, 1, -1, 0, 1, 0, 0}, {0, 0, 0, 1, 1, 1}, {1, h, 1}));
        Pieces out;
        offset(ch, 1, 0, 0.25, out);
        ASSERT_EQ(out.rc, RC_OK);
        ASSERT_EQ(out.count, 2);
        EXPECT_EQ(lo(out.p[0]), 3.0);
        EXPECT_EQ(hi(out.p[0]), 5.0);
        EXPECT_EQ(lo(out.p[1]), 0.0);
        EXPECT_EQ(hi(out.p[1]), 1.0);
        double length = 0;
        check_chain(out, ch, 0.25, length, false);
    }
}

TEST(Cmpcvofl1, ClosedSquareOffsetInwardIsTheInnerSquare) {
    Chain ch;
    ch.add(opfix::line({0, 0, 0}, {4, 0, 0}));
    ch.add(opfix::line({4, 0, 0}, {4, 4, 0}));
    ch.add(opfix::line({4, 4, 0}, {0, 4, 0}));
    ch.add(opfix::line({0, 4, 0}, {0, 0, 0}));
    Pieces out;
    offset(ch, 1, 1, 1.0, out);
    ASSERT_EQ(out.rc, RC_OK);
    ASSERT_EQ(out.count, 4);
    double length = 0;
    check_chain(out, ch, 1.0, length, true);
    // The inner square runs from 1 to 3 on both axes. Its first piece starting at (1, 1) shows
    // that the closing joint is trimmed too.
    EXPECT_NEAR(length, 8.0, 1e-6);
    EXPECT_NEAR(at(out.p[0], lo(out.p[0]))[0], 1.0, 1e-9);
    EXPECT_NEAR(at(out.p[0], lo(out.p[0]))[1], 1.0, 1e-9);
    // Outward: four legs and four arcs.
    Pieces outer;
    offset(ch, -1, 1, 1.0, outer);
    ASSERT_EQ(outer.rc, RC_OK);
    EXPECT_EQ(outer.count, 8);
    check_chain(outer, ch, 1.0, length, true);
    EXPECT_NEAR(length, 16 + 2 * M_PI, 1e-3);
}

TEST(Cmpcvofl1, LawIsReadAtTheChainParameter) {
    Chain ch;
    ch.add(opfix::line({0, 0, 0}, {1, 0, 0}));
    ch.add(opfix::line({1, 0, 0}, {2, 0, 0}));
    Pieces out;
    offset(ch, 1, 0, 0.5, out, 1, 1.5);
    ASSERT_EQ(out.rc, RC_OK);
    ASSERT_EQ(out.count, 2);
    // The distance goes from 0.5 to 1.5 over the whole chain. The joint sits at chain parameter
    // 0.5, giving 1.0 there; a law restarted on each component would end the first piece at 1.5.
    EXPECT_NEAR(at(out.p[0], 0.0)[1], 0.5, 1e-9);
    EXPECT_NEAR(at(out.p[0], 1.0)[1], 1.0, 1e-9);
    EXPECT_NEAR(at(out.p[1], 0.0)[1], 1.0, 1e-9);
    EXPECT_NEAR(at(out.p[1], 1.0)[1], 1.5, 1e-9);
    EXPECT_EQ(VStest_live_scratch(), 0);
}

TEST(Cmpcvofl1, BadInput) {
    Pieces out;
    double normal[3] = {0, 0, 1}, jp[2] = {0, 1}, jl[2] = {0, 0};
    bs_long idx[1] = {0};
    // Clearing first makes trace entry 0 belong to this call.
    VStest_trace_clear();
    BScmpcvofl1(0, nullptr, idx, 1, normal, 0, 0, 1, 0, 0, 0, jl, 0, 0, jp, &out.count, out.p,
                out.index, &out.rc);
    EXPECT_EQ(out.rc, RC_INVALID);
    EXPECT_STREQ(VStest_trace_name(0), "BScmpcvofl1");
}

} // namespace
