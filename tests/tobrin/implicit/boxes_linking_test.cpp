// Box decomposition and linking of the box pieces into chains, on curves
// whose crossings with the square and extrema are known in closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_testing.h"
#include "resolution_testing.hpp"

namespace {

using rt::Vec;

// The square with its side root lists (as the resolution driver passes it).
struct Square {
    // box.roots points into these vectors, so they must outlive every use of box. A copied Square
    // would still point into the source's lists, which is why the tests hold it as a local and
    // pass it by reference.
    Vec lists[4];
    cell_box box{};
    explicit Square(std::vector<Vec> l) {
        box.u0 = box.v0 = -1, box.u1 = box.v1 = 1;
        for (int s = 0; s < 4; ++s) {
            lists[s] = l[s];
            // The padding goes in before data() is taken, since push_back may move the buffer. The
            // count on the next line comes from the unpadded l, so the extra 0.0 is not counted as
            // a root.
            lists[s].push_back(0.0); // keep data() valid for empty lists
            box.root_count[s] = (bs_long)l[s].size();
            box.roots[s] = lists[s].data();
        }
    }
};

// Owns what BScvbox returns: one block with the cells, starting at boxes[0], and the array of
// pointers to them. The destructor also runs when an ASSERT leaves the test early. A copy would
// free both blocks twice, so pass it by reference.
struct BoxRun {
    bs_long count = 0;
    cell_box **boxes = nullptr;
    bs_long rc = RC_OK;
    ~BoxRun() {
        // boxes[0] has to be read and freed before the pointer array that holds it.
        if (boxes) BSdbgfree(boxes[0]), BSdbgfree(boxes);
    }
};

// Runs BScvbox on a curve given by power coefficients. ext, p1 and p2 are flat u, v pairs; in
// these tests p1 holds curve points where the u derivative of F vanishes and p2 those where the v
// derivative does. They are taken by value because they are padded here.
void decompose(bs_long du, bs_long dv, const Vec &can, Square &sq, Vec ext, Vec p1, Vec p2,
               BoxRun &r, rt::Table *keep = nullptr) {
    rt::Table tab(du, dv, can);
    ext.push_back(0), p1.push_back(0), p2.push_back(0);
    // The pad value disappears in the integer division: two points are 4 values, 5 with the pad,
    // and 5 / 2 = 2. An empty list gives 1 / 2 = 0 but still has a valid pointer.
    uv_point_list e{(bs_long)(ext.size() / 2), ext.data()};
    crossing_lists cl{(bs_long)(p1.size() / 2), (bs_long)(p2.size() / 2), p1.data(), p2.data()};
    BScvbox(256, du, dv, &tab.t, &sq.box, &e, &cl, 1e-12, &r.count, &r.boxes, &r.rc);
    if (keep) *keep = tab;
}

// Output buffers for BSlnkcvbox, sized from the number of pieces, which must be at least 1 because
// the constructor writes rects[0].
struct Chains {
    bs_long n = 0, rc = RC_OK;
    std::vector<bs_long> len;
    // Twice the piece count, because a ring of several pieces lists its first rectangle again at
    // the end: 8 pieces in two rings of four take 2 * 5 = 10 entries, more than 8 but within 16.
    std::vector<uv_rect> rect_block;
    std::vector<uv_rect *> rects;
    std::vector<bs_short> closed;
    Vec su, sv, eu, ev;
    explicit Chains(bs_long pieces)
        : len(pieces), rect_block(2 * pieces), rects(pieces), closed(pieces), su(pieces),
          sv(pieces), eu(pieces), ev(pieces) {
        // Only the first chain's pointer is set here; the tests read rects[1] after link, so the
        // linker has to fill in the later ones.
        rects[0] = rect_block.data();
    }
    void link(bs_long pieces, cell_box **boxes) {
        BSlnkcvbox(pieces, boxes, &n, len.data(), rects.data(), closed.data(), su.data(), sv.data(),
                   eu.data(), ev.data(), &rc);
    }
};

TEST(BoxDecomposition, LoopInsideTheSquareIsOneClosedChain) {
    // circle radius 0.5: no side roots, extremum (0, 0), pts1 (0, +-0.5), pts2 (+-0.5, 0)
    Square sq({{}, {}, {}, {}});
    BoxRun r;
    decompose(2, 2, rt::circle_can(0, 0, 0.5), sq, {0, 0}, {0, -0.5, 0, 0.5}, {-0.5, 0, 0.5, 0}, r);
    ASSERT_EQ(r.rc, RC_OK);
    ASSERT_EQ(r.count, 1);
    const cell_box *b = r.boxes[0];
    // The single box must enclose the entire circle, because no side crossing exists from which a
    // cut-off part could be picked up.
    EXPECT_TRUE(b->u0 <= -0.5 && b->u1 >= 0.5 && b->v0 <= -0.5 && b->v1 >= 0.5);
    Chains c(1);
    c.link(1, r.boxes);
    ASSERT_EQ(c.rc, RC_OK);
    ASSERT_EQ(c.n, 1);
    EXPECT_EQ(c.closed[0], 1);
    // A loop held by one box has length 1: its rectangle is not repeated, unlike in a ring of
    // several pieces.
    EXPECT_EQ(c.len[0], 1);
    EXPECT_EQ(c.su[0], 0.0);
}

TEST(BoxDecomposition, TwoLoopBoxesGiveTwoClosedChains) {
    // loops around (0.5, 0.5) and (-0.5, -0.5), each alone in a quadrant
    // without crossings: two loop boxes, each its own closed chain
    const Vec a = rt::circle_can(0.5, 0.5, 0.2), b = rt::circle_can(-0.5, -0.5, 0.2);
    // The product vanishes where either factor does, so its zero set is both circles together.
    const Vec f = rt::mul_can(2, 2, a, 2, 2, b);
    Square sq({{}, {}, {}, {}});
    BoxRun r;
    decompose(4, 4, f, sq, {-0.5, -0.5, 0.5, 0.5}, {-0.5, -0.7, -0.5, -0.3, 0.5, 0.3, 0.5, 0.7},
              {-0.7, -0.5, -0.3, -0.5, 0.3, 0.5, 0.7, 0.5}, r);
    ASSERT_EQ(r.rc, RC_OK);
    ASSERT_EQ(r.count, 2);
    Chains c(2);
    c.link(2, r.boxes);
    ASSERT_EQ(c.rc, RC_OK);
    ASSERT_EQ(c.n, 2);
    int left = 0, right = 0;
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(c.closed[k], 1);
        EXPECT_EQ(c.len[k], 1);
        const uv_rect &q = c.rects[k][0];
        // The order of the chains is left open: each rectangle is tested against both loops, and
        // each loop must be matched exactly once. The limits are centre plus or minus radius, such
        // as 0.5 - 0.2 = 0.3 and 0.5 + 0.2 = 0.7.
        left += q.u0 <= -0.7 && q.u1 >= -0.3 && q.v0 <= -0.7 && q.v1 >= -0.3;
        right += q.u0 <= 0.3 && q.u1 >= 0.7 && q.v0 <= 0.3 && q.v1 >= 0.7;
    }
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 1);
}

TEST(BoxDecomposition, LoopsCutByMidlinesLinkIntoClosedRings) {
    // loops around (+-0.5, 0) are cut by the midline v = 0 and quartered;
    // their pieces link back into one closed chain per loop
    const Vec a = rt::circle_can(0.5, 0, 0.2), b = rt::circle_can(-0.5, 0, 0.2);
    const Vec f = rt::mul_can(2, 2, a, 2, 2, b);
    Square sq({{}, {}, {}, {}});
    BoxRun r;
    decompose(4, 4, f, sq, {-0.5, 0, 0.5, 0}, {-0.5, -0.2, -0.5, 0.2, 0.5, -0.2, 0.5, 0.2},
              {-0.7, 0, -0.3, 0, 0.3, 0, 0.7, 0}, r);
    ASSERT_EQ(r.rc, RC_OK);
    // Two loops with four pieces each.
    ASSERT_EQ(r.count, 8);
    Chains c(8);
    c.link(8, r.boxes);
    ASSERT_EQ(c.rc, RC_OK);
    ASSERT_EQ(c.n, 2);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(c.closed[k], 1);
        EXPECT_EQ(c.len[k], 5); // four pieces, the first repeated
        EXPECT_EQ(c.rects[k][0].u0, c.rects[k][4].u0);
    }
}

TEST(BoxDecomposition, CircleThroughAllSidesGivesFourArcs) {
    // u^2 + v^2 = 1.44 crosses every side at +-s, s = sqrt(0.44)
    const double s = std::sqrt(0.44);
    // On a side one coordinate is 1 or -1, so the other satisfies x^2 = 1.44 - 1 = 0.44. That
    // gives 8 crossings, and with two ends per arc, 4 arcs, one around each corner of the square.
    Square sq({{-s, s}, {-s, s}, {-s, s}, {-s, s}});
    BoxRun r;
    decompose(2, 2, rt::circle_can(0, 0, 1.2), sq, {0, 0}, {}, {}, r);
    ASSERT_EQ(r.rc, RC_OK);
    ASSERT_EQ(r.count, 4);
    // roots of the returned boxes are square coordinates
    for (bs_long k = 0; k < r.count; ++k)
        for (int side = 0; side < 4; ++side)
            for (bs_long j = 0; j < r.boxes[k]->root_count[side]; ++j)
                EXPECT_NEAR(std::fabs(r.boxes[k]->roots[side][j]), s, 1e-12);
    Chains c(4);
    c.link(4, r.boxes);
    ASSERT_EQ(c.rc, RC_OK);
    ASSERT_EQ(c.n, 4);
    for (bs_long k = 0; k < 4; ++k) {
        EXPECT_EQ(c.closed[k], 0);
        for (double f :
             {c.su[k] * c.su[k] + c.sv[k] * c.sv[k], c.eu[k] * c.eu[k] + c.ev[k] * c.ev[k]})
            EXPECT_NEAR(f, 1.44, 1e-12);
    }
}

TEST(BoxDecomposition, LineAcrossTheSquareIsKeptWhole) {
    // v - 0.3 u = 0 meets u = -1 at v = -0.3 and u = 1 at v = 0.3
    Square sq({{-0.3}, {0.3}, {}, {}});
    BoxRun r;
    // Coefficients are ordered 1, u, v, uv, with the u index running fastest, so this is -0.3 u +
    // v.
    Vec can = {0, -0.3, 1, 0};
    rt::Vec f = rt::lgd(1, 1, can);
    // Only the values of F are supplied, no derivatives; the line has to be found from its two
    // side crossings.
    derivative_table t{f.data(), nullptr, nullptr, nullptr, nullptr, nullptr};
    uv_point_list e{0, nullptr};
    double dummy[2] = {0, 0};
    e.points = dummy;
    crossing_lists cl{0, 0, dummy, dummy};
    BScvbox(256, 1, 1, &t, &sq.box, &e, &cl, 1e-12, &r.count, &r.boxes, &r.rc);
    ASSERT_EQ(r.rc, RC_OK);
    ASSERT_EQ(r.count, 1);
    Chains c(1);
    c.link(1, r.boxes);
    ASSERT_EQ(c.rc, RC_OK);
    EXPECT_EQ(c.closed[0], 0);
    // Compared exactly because u is the side itself, while v is a root and gets a tolerance.
    EXPECT_EQ(c.su[0], -1.0);
    EXPECT_NEAR(c.sv[0], -0.3, 1e-15);
    EXPECT_EQ(c.eu[0], 1.0);
    EXPECT_NEAR(c.ev[0], 0.3, 1e-15);
}

TEST(BoxDecomposition, NoCrossingNoExtremumKeepsNothing) {
    Square sq({{}, {}, {}, {}});
    BoxRun r;
    r.boxes = nullptr;
    // The circle does lie in the square, but with empty root, extremum and crossing lists nothing
    // points to it, so no box is kept. The decomposition relies on complete lists from its caller.
    decompose(2, 2, rt::circle_can(0, 0, 0.5), sq, {}, {}, {}, r);
    EXPECT_EQ(r.rc, RC_OK);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.boxes, nullptr);
}

TEST(BoxDecomposition, ScratchIsFreedOnEveryFailure) {
    const double s = std::sqrt(0.44);
    // Fails the first allocation, then the second, and so on. Once n exceeds the number of
    // allocations made, the call succeeds, so both outcomes are handled below.
    for (bs_long n = 1; n <= 6; ++n) {
        Square sq({{-s, s}, {-s, s}, {-s, s}, {-s, s}});
        rt::Table tab(2, 2, rt::circle_can(0, 0, 1.2));
        double ext[2] = {0, 0}, dummy[2] = {0, 0};
        uv_point_list e{1, ext};
        crossing_lists cl{0, 0, dummy, dummy};
        // Taken after the setup, so that whatever the table and lists hold is part of the
        // baseline.
        const bs_long owned = VStest_live_owned(), scratch = VStest_live_scratch();
        bs_long count = 0, rc = RC_OK;
        cell_box **boxes = nullptr;
        VStest_fail_nth_alloc(n);
        BScvbox(256, 2, 2, &tab.t, &sq.box, &e, &cl, 1e-12, &count, &boxes, &rc);
        // Disarmed straight after the call so that the injected failure cannot hit later
        // allocations.
        VStest_fail_nth_alloc(0);
        if (rc == RC_OK) {
            // On success the caller owns these two blocks; they must go before the live counts are
            // compared.
            BSdbgfree(boxes[0]), BSdbgfree(boxes);
        } else {
            EXPECT_EQ(rc, RC_NO_SCRATCH);
            EXPECT_EQ(count, 0);
        }
        EXPECT_EQ(VStest_live_owned(), owned);
        EXPECT_EQ(VStest_live_scratch(), scratch);
    }
}

TEST(Midlines, RestrictionsMatchTheEquation) {
    const Vec can = rt::circle_can(0.2, -0.1, 0.7);
    const Vec f = rt::lgd(2, 2, can);
    double mv[3], mu[3];
    bs_long rc = RC_OK;
    // Fixing u = 0.3 leaves a quadratic in v, and fixing v = -0.4 leaves one in u, hence three
    // coefficients each.
    BSeq2extua(2, 2, f.data(), 0.3, mv);
    BSeq2extva(2, 2, f.data(), -0.4, mu, &rc);
    ASSERT_EQ(rc, RC_OK);
    // Three distinct abscissae determine a quadratic, so agreement at these points means agreement
    // everywhere.
    for (double x : {-1.0, -0.2, 0.6}) {
        double a = 0, b = 0;
        BShornlgd(2, mv, x, &a);
        BShornlgd(2, mu, x, &b);
        EXPECT_NEAR(a, rt::horn(2, 2, can, 0.3, x), 1e-14);
        EXPECT_NEAR(b, rt::horn(2, 2, can, x, -0.4), 1e-14);
    }
}

// ---- linking of pieces given by their end points -----------------------

TEST(Linking, EndsAndStartsLinkIntoOrderedChains) {
    struct Case {
        const char *name;
        Vec starts, ends;
        bs_long chains;
        std::vector<bs_long> order;
        std::vector<bs_short> reversed;
        std::vector<bs_long> lengths;
    };
    // In the first case piece 0 runs from (-1, 0) to (0, 0.5) and piece 1 from (1, 0.5) to the
    // same point, so piece 1 must be walked backwards. In the second both start at (0, 0), so
    // piece 0 is reversed and the chain runs (-1, 0.2), (0, 0), (1, 0.3).
    const Case cases[] = {
        {"end meets end", {-1, 0, 1, 0.5}, {0, 0.5, 0, 0.5}, 1, {0, 1}, {0, 1}, {2}},
        {"start meets start", {0, 0, 0, 0}, {-1, 0.2, 1, 0.3}, 1, {0, 1}, {1, 0}, {2}},
        {"ring of three",
         {0, 0, 1, 0, 0, 1},
         {1, 0, 0, 1, 0, 0},
         1,
         {0, 1, 2, 0},
         {0, 0, 0, 0},
         {4}},
        {"two separate", {-1, 0, 0.5, -1}, {1, 0, 0.5, 1}, 2, {0, 1}, {0, 0}, {1, 1}},
    };
    for (const Case &c : cases) {
        const bs_long n = (bs_long)c.starts.size() / 2;
        // order and rev get 2 * n entries because a ring names its first piece twice: three pieces
        // give 0, 1, 2, 0.
        std::vector<bs_long> ls(n), le(n), ss(n), se(n), len(n), order(2 * n);
        std::vector<bs_short> rev(2 * n);
        bs_long rc = RC_OK, nch = 0;
        BSlnkcvgrph(2, n, c.starts.data(), c.ends.data(), 1e-12, ls.data(), le.data(), ss.data(),
                    se.data(), &rc);
        ASSERT_EQ(rc, RC_OK) << c.name;
        // Works on the link arrays filled by BSlnkcvgrph, so the status of that call is checked
        // first.
        BSgraphsort(n, ls.data(), le.data(), ss.data(), se.data(), &nch, len.data(), order.data(),
                    rev.data(), &rc);
        ASSERT_EQ(rc, RC_OK) << c.name;
        ASSERT_EQ(nch, c.chains) << c.name;
        for (size_t k = 0; k < c.lengths.size(); ++k) EXPECT_EQ(len[k], c.lengths[k]) << c.name;
        // The entries of all chains lie one after another in order and rev; len tells where each
        // chain stops.
        for (size_t k = 0; k < c.order.size(); ++k) {
            EXPECT_EQ(order[k], c.order[k]) << c.name << " entry " << k;
            EXPECT_EQ(rev[k], c.reversed[k]) << c.name << " entry " << k;
        }
    }
}

TEST(Linking, ThreeCoincidentStartsAreBranchEnds) {
    // All three pieces start at (0, 0), so each start has two possible partners and no unique link
    // exists.
    const Vec st = {0, 0, 0, 0, 0, 0}, en = {1, 0, -1, 0, 0, 1};
    bs_long ls[3], le[3], ss[3], se[3], rc = RC_OK;
    // Cleared so that the single trace entry expected below can only come from this call.
    VStest_trace_clear();
    BSlnkcvgrph(2, 3, st.data(), en.data(), 1e-12, ls, le, ss, se, &rc);
    EXPECT_EQ(rc, RC_AMBIGUOUS_LINK);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(ls[k], LINK_BRANCH);
    ASSERT_EQ(VStest_trace_count(), 1);
    EXPECT_STREQ(VStest_trace_name(0), "BSlnkcvgrph");
}

TEST(Linking, FreeEndOffTheBorderFails) {
    const Vec st = {-1, 0}, en = {0.2, 0.3};
    // Both ends are marked as unlinked, which is allowed only on the border: the start has u = -1,
    // but (0.2, 0.3) is inside.
    const bs_long ls[1] = {LINK_FREE}, le[1] = {LINK_FREE};
    const double range[2] = {-1, 1};
    bs_long rc = RC_OK;
    BSchkconti(1, ls, le, st.data(), en.data(), range, range, &rc);
    EXPECT_EQ(rc, RC_END_OFF_SIDE);
    const Vec en2 = {0.2, 1.0};
    // rc still holds the failure from the first call, so RC_OK here also shows that the call sets
    // the status itself. The end now has v = 1, which is on the border.
    BSchkconti(1, ls, le, st.data(), en2.data(), range, range, &rc);
    EXPECT_EQ(rc, RC_OK);
}

TEST(Linking, PieceEndingInsideTheSquareIsRejectedByTheBoxLinker) {
    // a box whose one crossing and flagged corner leave an end inside
    double r0[1] = {0.1};
    // Zeroed, so every root count and corner flag not set below means no crossing there.
    cell_box b{};
    b.u0 = -0.5, b.u1 = 0.0, b.v0 = -0.5, b.v1 = 0.0;
    b.root_count[0] = 1, b.roots[0] = r0;
    b.corner_flag[3] = 1; // (0, 0): inside the square
    // The box lives on the stack, so it is passed directly and not through BoxRun, whose
    // destructor would free it.
    cell_box *boxes[1] = {&b};
    Chains c(1);
    c.link(1, boxes);
    EXPECT_EQ(c.rc, RC_FAILED);
}

} // namespace
