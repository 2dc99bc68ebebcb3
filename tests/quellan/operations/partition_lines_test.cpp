// Partition lines checked against geometry: every traced point lies on the
// surface at its (u, v) and has its normal perpendicular to the view
// direction (or to the line of sight from the origin); cell cases store
// the lines their flags call for; the store grows past its first slots.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/gostrin/gs_partition.h"
#include "outside/varsell/vs_sfpoints.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"
#include "surface_fixtures.hpp"

namespace {

// A wall over [0, 1] x [0, 1]: x = 3u, the (y, z) section a parabola
// y = 1 - z^2 + y_shift (quadratic in v) whose middle bends with u.  The
// normal lies in the section plane up to the bend, so along z the
// silhouette is the ridge near v = 1/2.
bspline_surface *wall(double y_shift = 0.0) {
    return fx::make_surface(4, 3, 5, 3, [y_shift](int i, int j, double *p) {
        p[0] = 0.75 * i;
        p[1] = (j == 1 ? 2.0 : 0.0) + y_shift;
        p[2] = (j - 1.0) + (j == 1 ? 0.15 * std::sin(1.7 * i) : 0.0);
    });
}

struct Table {
    partition_table table = nullptr;
    bs_long block = 0, entry = 0, slots = 0;
    ~Table() {
        if (!table) return;
        for (bs_long b = 0; b < slots; ++b) {
            if (!table[b]) continue;
            const bs_long n = b < block ? PARTITION_BLOCK_SIZE : (b == block ? entry : 0);
            for (bs_long e = 0; e < n; ++e) {
                BSdbgfree(table[b][e].points);
                BSdbgfree(table[b][e].uv_points);
            }
            BSdbgfree(table[b]);
        }
        BSdbgfree(table);
    }
    std::vector<const partition_line *> lines() const {
        std::vector<const partition_line *> out;
        for (bs_long b = 0; b <= block && table; ++b) {
            const bs_long n = b < block ? PARTITION_BLOCK_SIZE : entry;
            for (bs_long e = 0; e < n; ++e) out.push_back(&table[b][e]);
        }
        return out;
    }
};

// Nodes of the grid: points, normals, Su, Sv.
struct Grid {
    std::vector<double> u, v, pts, nrm, su, sv;
    Grid(const bspline_surface *s, std::vector<double> us, std::vector<double> vs) : u(us), v(vs) {
        const size_t n = u.size() * v.size();
        pts.resize(3 * n), nrm.resize(3 * n), su.resize(3 * n), sv.resize(3 * n);
        bs_long rc = RC_OK;
        BSsfarrevn(&rc, s, (bs_long)u.size(), u.data(), (bs_long)v.size(), v.data(), pts.data(),
                   nrm.data());
        for (size_t j = 0; j < v.size(); ++j)
            for (size_t i = 0; i < u.size(); ++i) {
                double d[12];
                BSsfeval(s, u[i], v[j], 1, d, &rc);
                const size_t k = 3 * (j * u.size() + i);
                for (int c = 0; c < 3; ++c) su[k + c] = d[3 + c], sv[k + c] = d[6 + c];
            }
    }
};

// Residual of the partition condition at (u, v), normal unit.
double residual(const bspline_surface *s, double u, double v, const double *view, bs_long mode) {
    double p[3], n[3];
    bs_long rc = RC_OK;
    BSsfevaln(s, u, v, 0, nullptr, p, n, &rc);
    if (mode == 3) return (p[0] * n[0] + p[1] * n[1] + p[2] * n[2]) / std::hypot(p[0], p[1], p[2]);
    return n[0] * view[0] + n[1] * view[1] + n[2] * view[2];
}

void check_lines_on_silhouette(const bspline_surface *s, const Table &t, const double *view,
                               bs_long mode, double tol) {
    for (const partition_line *ln : t.lines()) {
        ASSERT_GE(ln->num_points, 2);
        EXPECT_EQ(ln->line_tag, 0);
        EXPECT_EQ(ln->line_flag, 0);
        for (bs_long k = 0; k < ln->num_points; ++k) {
            const double u = ln->uv_points[2 * k], v = ln->uv_points[2 * k + 1];
            double x[3];
            fx::eval(s, u, v, x);
            EXPECT_LT(fx::dist(x, ln->points + 3 * k), 1e-9) << k;
            EXPECT_LT(std::fabs(residual(s, u, v, view, mode)), tol) << u << " " << v;
        }
    }
}

TEST(PartitionLines, ParallelViewTracesTheRidgeAcrossEveryCell) {
    bspline_surface *s = wall();
    const double view[3] = {0, 0, 1};
    Grid g(s, {0, 0.2, 0.4, 0.6, 0.8, 1.0}, {0, 0.13, 0.37, 0.61, 0.85, 1.0});
    Table t;
    bs_long rc = 7;
    BSbxpartlns(s, view, 6, g.u.data(), 6, g.v.data(), 0, 0, g.pts.data(), g.nrm.data(),
                g.su.data(), g.sv.data(), &t.block, &t.entry, &t.slots, &t.table, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(t.slots, PARTITION_TABLE_SLOTS);
    const auto lines = t.lines();
    ASSERT_EQ(lines.size(), 5u); // one piece per cell along the ridge
    check_lines_on_silhouette(s, t, view, 0, 1e-7);
    // The pieces run from u = 0 to u = 1 and meet at the cell edges.
    for (size_t k = 0; k < lines.size(); ++k) {
        const partition_line *ln = lines[k];
        const double u0 = ln->uv_points[0], u1 = ln->uv_points[2 * (ln->num_points - 1)];
        EXPECT_NEAR(std::fmin(u0, u1), 0.2 * k, 1e-12);
        EXPECT_NEAR(std::fmax(u0, u1), 0.2 * (k + 1), 1e-12);
        EXPECT_GT(ln->num_points, 2); // the bend gives interior samples
    }
    fx::free_surface(s);
}

TEST(PartitionLines, CentralViewFindsBothTangentLines) {
    // Shifted so that the origin sees the section from outside: the lines
    // of sight touch it twice (near z = +-0.7).
    bspline_surface *s = wall(-1.5);
    const double view[3] = {0, 0, 1};
    Grid g(s, {0, 0.25, 0.5, 0.75, 1.0}, {0, 0.1, 0.3, 0.5, 0.7, 0.9, 1.0});
    Table t;
    bs_long rc = 7;
    BSbxpartlns(s, view, 5, g.u.data(), 7, g.v.data(), 0, 3, g.pts.data(), g.nrm.data(),
                g.su.data(), g.sv.data(), &t.block, &t.entry, &t.slots, &t.table, &rc);
    ASSERT_EQ(rc, RC_OK);
    // Two chains of pieces from u = 0 to u = 1 (a piece per cell they cross).
    double covered = 0;
    for (const partition_line *ln : t.lines())
        covered += std::fabs(ln->uv_points[2 * (ln->num_points - 1)] - ln->uv_points[0]);
    EXPECT_NEAR(covered, 2.0, 1e-12);
    EXPECT_GE(t.lines().size(), 8u);
    check_lines_on_silhouette(s, t, view, 3, 1e-7);
    fx::free_surface(s);
}

TEST(PartitionLines, EmptyGridsAndBadArguments) {
    bspline_surface *s = wall();
    const double view[3] = {0, 0, 1}, one = 0;
    for (bs_long n : {0, 1}) {
        Table t;
        bs_long rc = 7;
        BSbxpartlns(s, view, n, &one, 3, &one, 0, 0, nullptr, nullptr, nullptr, nullptr, &t.block,
                    &t.entry, &t.slots, &t.table, &rc);
        EXPECT_EQ(rc, RC_OK);
        ASSERT_NE(t.table, nullptr); // the empty table is still created
        EXPECT_NE(t.table[0], nullptr);
        EXPECT_EQ(t.table[1], nullptr);
        EXPECT_EQ(t.entry, 0);
    }
    Table t;
    bs_long rc = RC_OK;
    BSbxpartlns(s, view, 3, &one, 3, &one, 0, 0, nullptr, nullptr, nullptr, nullptr, &t.block,
                &t.entry, &t.slots, &t.table, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSbxpartlns(s, view, 1, &one, 1, &one, 1, 0, nullptr, nullptr, nullptr, nullptr, &t.block,
                &t.entry, &t.slots, &t.table, &rc);
    EXPECT_EQ(rc, RC_INVALID); // appending to no table
    // Refused table or block: -13, nothing left allocated.
    const bs_long live = VStest_live_owned();
    for (bs_long fail : {1, 2}) {
        Table f;
        VStest_fail_nth_alloc(fail);
        BSbxpartlns(s, view, 1, &one, 1, &one, 0, 0, nullptr, nullptr, nullptr, nullptr, &f.block,
                    &f.entry, &f.slots, &f.table, &rc);
        VStest_fail_nth_alloc(0);
        EXPECT_EQ(rc, RC_NO_MEMORY);
        EXPECT_EQ(VStest_live_owned(), live);
    }
    fx::free_surface(s);
}

// A cell [0.2, 0.4] x [0.37, 0.61] of the wall that the ridge crosses
// from left to right, with its corner data.
struct Cell {
    bspline_surface *s = wall();
    double view[3] = {0, 0, 1};
    double uf[2] = {0.5, 0.5}, vf[2] = {0.5, 0.5};
    double ur[2] = {0.2, 0.4}, vr[2] = {0.37, 0.61};
    double corners[12];
    bs_long counts[2] = {2, 2};
    Table t;
    Cell() {
        bs_long rc = RC_OK;
        BSbxpartlns(s, view, 0, nullptr, 0, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr,
                    &t.block, &t.entry, &t.slots, &t.table, &rc);
        const double us[4] = {0.2, 0.4, 0.2, 0.4}, vs[4] = {0.37, 0.37, 0.61, 0.61};
        for (int k = 0; k < 4; ++k) fx::eval(s, us[k], vs[k], corners + 3 * k);
    }
    ~Cell() { fx::free_surface(s); }
    bs_short run(int which, bs_short l, bs_short r, bs_short b, bs_short tp, const bs_short *z,
                 bs_long *rc) {
        bs_short done = 7;
        if (which == 1)
            BSbxpartmd1(s, view, uf, vf, l, r, b, tp, ur, vr, counts, 0, &done, &t.block, &t.entry,
                        &t.slots, &t.table, rc);
        auto f = which == 2   ? BSbxpartmd2
                 : which == 3 ? BSbxpartmd3
                 : which == 4 ? BSbxpartmd4
                              : BSbxpartmd5;
        if (which > 1)
            f(s, view, uf, vf, l, r, b, tp, z, ur, vr, corners, counts, 0, &done, &t.block,
              &t.entry, &t.slots, &t.table, rc);
        return done;
    }
    // End points of stored line k as corner numbers 0 .. 3 (or -1).
    int corner_of(const double *p) const {
        for (int k = 0; k < 4; ++k)
            if (fx::dist(p, corners + 3 * k) < 1e-12) return k;
        return -1;
    }
};

TEST(PartitionCells, CornerCasesStoreTheirEdgeLines) {
    // Zero flags -> expected lines as corner pairs (c1 = 0 .. c4 = 3).
    const struct {
        int which;
        bs_short zero[4];
        bs_short l, r, b, t;
        std::vector<std::pair<int, int>> lines;
    } cases[] = {
        {2, {1, 0, 1, 1}, 0, 0, 0, 0, {{0, 2}, {2, 3}}},
        {2, {1, 1, 0, 1}, 0, 0, 0, 0, {{1, 3}, {0, 1}}},
        {2, {1, 1, 1, 0}, 0, 0, 0, 0, {{0, 2}, {0, 1}}},
        {2, {0, 1, 1, 1}, 0, 0, 0, 0, {{1, 3}, {2, 3}}},
        {2, {1, 1, 1, 1}, 0, 0, 0, 0, {{0, 1}}}, // all zero: the bottom edge alone
        {2, {0, 0, 1, 1}, 0, 0, 0, 0, {{2, 3}}},
        {2, {1, 0, 1, 0}, 0, 0, 0, 0, {{0, 2}}},
        {2, {0, 1, 0, 1}, 0, 0, 0, 0, {{1, 3}}},
        {3, {1, 0, 0, 1}, 0, 0, 0, 0, {{0, 3}}},
        {3, {0, 1, 1, 0}, 0, 0, 0, 0, {{2, 1}}},
    };
    for (const auto &c : cases) {
        Cell cell;
        bs_long rc = 7;
        EXPECT_EQ(cell.run(c.which, c.l, c.r, c.b, c.t, c.zero, &rc), 1);
        ASSERT_EQ(rc, RC_OK);
        const auto lines = cell.t.lines();
        ASSERT_EQ(lines.size(), c.lines.size()) << c.which;
        for (size_t k = 0; k < lines.size(); ++k) {
            const partition_line *ln = lines[k];
            EXPECT_EQ(cell.corner_of(ln->points), c.lines[k].first);
            EXPECT_EQ(cell.corner_of(ln->points + 3 * (ln->num_points - 1)), c.lines[k].second);
        }
    }
}

TEST(PartitionCells, CasesThatDoNotMatchLeaveTheCell) {
    const struct {
        int which;
        bs_short zero[4];
        bs_short l, r, b, t;
    } cases[] =
        {
            {1, {0, 0, 0, 0}, 1, 1, 1, 0},
            {2, {1, 1, 0, 0}, 0, 0, 0, 1}, // the top crosses: not an edge line
            {3, {1, 1, 0, 0}, 0, 0, 0, 0},
            {4, {0, 0, 0, 0}, 1, 1, 1, 1},
            {5, {0, 0, 0, 0}, 0, 0, 0, 0},
        };
    for (const auto &c : cases) {
        Cell cell;
        bs_long rc = 7;
        EXPECT_EQ(cell.run(c.which, c.l, c.r, c.b, c.t, c.zero, &rc), 0) << c.which;
        EXPECT_EQ(rc, RC_OK);
        EXPECT_TRUE(cell.t.lines().empty());
    }
}

TEST(PartitionCells, CrossingEdgesAreSearchedAndJoined) {
    const bs_short none[4] = {0, 0, 0, 0};
    // Left and right cross: the ridge piece, on the silhouette.
    Cell cell;
    bs_long rc = 7;
    EXPECT_EQ(cell.run(5, 1, 1, 0, 0, none, &rc), 1);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_EQ(cell.t.lines().size(), 1u);
    check_lines_on_silhouette(cell.s, cell.t, cell.view, 0, 1e-7);
    // The same line again is recognised as stored and not added.
    EXPECT_EQ(cell.run(5, 1, 1, 0, 0, none, &rc), 1);
    EXPECT_EQ(cell.t.lines().size(), 1u);
    // Four crossing edges whose searches all fail (the bottom and top carry
    // no silhouette point): taken, no line.
    Cell other;
    EXPECT_EQ(other.run(1, 1, 1, 1, 1, none, &rc), 1);
    EXPECT_EQ(rc, RC_OK);
    EXPECT_EQ(other.t.lines().size(), 1u); // left to right only
    Cell empty;
    empty.vr[0] = 0.0, empty.vr[1] = 0.13; // no silhouette in this cell
    EXPECT_EQ(empty.run(1, 1, 1, 1, 1, none, &rc), 1);
    EXPECT_EQ(rc, RC_OK);
    EXPECT_TRUE(empty.t.lines().empty());
}

TEST(PartitionCells, ZeroEdgeWithACrossingOppositeEdge) {
    // md3 case 4 (c1, c3 zero, right crosses): the right edge point joins
    // the nearer of c1 and c3, then the left edge c3 to c1 is a line.
    Cell cell;
    const bs_short zero[4] = {1, 0, 1, 0};
    bs_short found = 0;
    double x[3], t = 0;
    bs_long rc = 7;
    BSsfnrpervc(cell.s, cell.view, 1, 0.4, 0.49, 0.37, 0.61, 1, &found, x, &t, &rc);
    ASSERT_EQ(found, 1);
    const int nearer = std::fabs(t - 0.37) <= std::fabs(t - 0.61) ? 0 : 2;
    EXPECT_EQ(cell.run(3, 0, 1, 0, 0, zero, &rc), 1);
    ASSERT_EQ(rc, RC_OK);
    auto lines = cell.t.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_LT(fx::dist(lines[0]->points, x), 1e-6);
    EXPECT_EQ(cell.corner_of(lines[0]->points + 3 * (lines[0]->num_points - 1)), nearer);
    EXPECT_EQ(cell.corner_of(lines[1]->points), 2);
    EXPECT_EQ(cell.corner_of(lines[1]->points + 3 * (lines[1]->num_points - 1)), 0);
    // md3 case 3 on the top edge, which carries no silhouette point: only
    // the zero edge c1 to c2 is stored.
    Cell top;
    const bs_short zero12[4] = {1, 1, 0, 0};
    EXPECT_EQ(top.run(3, 0, 0, 0, 1, zero12, &rc), 1);
    ASSERT_EQ(rc, RC_OK);
    lines = top.t.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(top.corner_of(lines[0]->points), 0);
    EXPECT_EQ(top.corner_of(lines[0]->points + 3 * (lines[0]->num_points - 1)), 1);
}

TEST(PartitionTrace, SampleCountsAndEnds) {
    bspline_surface *s = wall();
    const double view[3] = {0, 0, 1};
    // Ends on the ridge at u = 0.2 and 0.4 (from the perpendicular search).
    double a[3], b[3], ta = 0, tb = 0;
    bs_short fa = 0, fb = 0;
    bs_long rc = RC_OK;
    BSsfnrpervc(s, view, 1, 0.2, 0.5, 0.37, 0.61, 1, &fa, a, &ta, &rc);
    BSsfnrpervc(s, view, 1, 0.4, 0.5, 0.37, 0.61, 1, &fb, b, &tb, &rc);
    ASSERT_TRUE(fa && fb);
    const double us[2] = {0.2, 0.4}, vs[2] = {ta, tb};
    const double ends[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
    const struct {
        bs_long nu_sub, nv_sub;
        bs_long points;
    } cases[] = {{0, 0, 2}, {1, 1, 3}, {3, 0, 5}, {11, 11, 13}, {40, 0, 42}};
    for (const auto &c : cases) {
        partition_line ln{};
        bs_short stored = 0;
        BSpartlntrc(s, view, us, vs, ends, 0.2, 0.4, 0.37, 0.61, c.nu_sub, c.nv_sub, 0, &ln,
                    &stored, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_EQ(stored, 1);
        EXPECT_EQ(ln.num_points, c.points) << c.nu_sub;
        for (bs_long k = 0; k < ln.num_points; ++k)
            EXPECT_LT(std::fabs(residual(s, ln.uv_points[2 * k], ln.uv_points[2 * k + 1], view, 0)),
                      1e-7);
        BSdbgfree(ln.points);
        BSdbgfree(ln.uv_points);
    }
    // Coincident ends: no samples.
    partition_line ln{};
    bs_short stored = 0;
    const double same[6] = {a[0], a[1], a[2], a[0], a[1], a[2]};
    BSpartlntrc(s, view, us, vs, same, 0.2, 0.4, 0.37, 0.61, 50, 50, 0, &ln, &stored, &rc);
    EXPECT_EQ(ln.num_points, 2);
    BSdbgfree(ln.points);
    BSdbgfree(ln.uv_points);
    fx::free_surface(s);
}

TEST(PartitionTrace, FailedSamplesAreDroppedAndArraysNotLeaked) {
    bspline_surface *s = wall();
    const double view[3] = {0, 0, 1};
    // Mode 3 over a cell without a central silhouette: every sample search
    // fails (status -1), the line keeps its two ends.
    const double us[2] = {0.2, 0.4}, vs[2] = {0.4, 0.6};
    double ends[6];
    fx::eval(s, 0.2, 0.4, ends);
    fx::eval(s, 0.4, 0.6, ends + 3);
    partition_line ln{};
    bs_short stored = 0;
    bs_long rc = 7;
    BSpartlntrc(s, view, us, vs, ends, 0.2, 0.4, 0.4, 0.6, 5, 5, 3, &ln, &stored, &rc);
    EXPECT_EQ(rc, RC_OK);
    EXPECT_EQ(ln.num_points, 2);
    BSdbgfree(ln.points);
    BSdbgfree(ln.uv_points);
    // The second array refused: the first is released, -13.
    const bs_long live = VStest_live_owned();
    partition_line bad{};
    VStest_fail_nth_alloc(2);
    BSpartlntrc(s, view, us, vs, ends, 0.2, 0.4, 0.4, 0.6, 0, 0, 0, &bad, &stored, &rc);
    VStest_fail_nth_alloc(0);
    EXPECT_EQ(rc, RC_NO_MEMORY);
    EXPECT_EQ(VStest_live_owned(), live);
    // A cell of zero width is refused.
    BSpartlntrc(s, view, us, vs, ends, 0.2, 0.2, 0.4, 0.6, 0, 0, 0, &bad, &stored, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    fx::free_surface(s);
}

TEST(PerpendicularSearch, ParameterKeepsItsSignOnNegativeRanges) {
    // The wall over u in [-2, -1], v in [-3, -1]: the ridge parameter is
    // negative and is returned as it is.
    bspline_surface *s = fx::make_surface(
        4, 3, 5, 3,
        [](int i, int j, double *p) { p[0] = 0.75 * i, p[1] = j == 1 ? 2.0 : 0.0, p[2] = j - 1.0; },
        nullptr, -2, -1, -3, -1);
    const double view[3] = {0, 0, 2};
    bs_short found = 0;
    double p[3], t = 0;
    bs_long rc = 7;
    BSsfnrpervc(s, view, 1, -1.5, -2.2, -3, -1, 1, &found, p, &t, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_EQ(found, 1);
    EXPECT_NEAR(t, -2.0, 1e-9); // the parabola's apex, at the middle of v
    EXPECT_NEAR(p[2], 0.0, 1e-9);
    // Bounds that hold no root: not found, no error.
    found = 7;
    BSsfnrpervc(s, view, 1, -1.5, -2.9, -3, -2.5, 1, &found, p, &t, &rc);
    EXPECT_EQ(rc, RC_OK);
    EXPECT_EQ(found, 0);
    fx::free_surface(s);
}

TEST(CollinearSearch, NormalParallelToTheVector) {
    bspline_surface *s = wall();
    const struct {
        double vec[3];
        double near[3];
    } cases[] = {
        {{0, 3, 0}, {1.5, 1.2, 0.1}}, {{0, 1, 1}, {1.0, 0.8, 0.6}}, {{0, 1, -1}, {2.0, 0.8, -0.6}}};
    for (const auto &c : cases) {
        double vec[3] = {c.vec[0], c.vec[1], c.vec[2]}, x[3], u = 0, v = 0;
        bs_short found = 0;
        bs_long rc = 7;
        BSsfnrcolvc(s, c.near, vec, &found, &u, &v, x, &rc);
        ASSERT_EQ(rc, RC_OK);
        ASSERT_EQ(found, 1);
        EXPECT_NEAR(std::hypot(vec[0], vec[1], vec[2]), 1.0, 1e-15); // normalised in place
        double p[3], n[3];
        BSsfevaln(s, u, v, 0, nullptr, p, n, &rc);
        EXPECT_NEAR(std::fabs(n[0] * vec[0] + n[1] * vec[1] + n[2] * vec[2]), 1.0, 1e-8);
        EXPECT_LT(fx::dist(p, x), 1e-12);
    }
    double zero[3] = {0, 0, 0}, x[3], u, v;
    bs_short found = 7;
    bs_long rc = RC_OK;
    BSsfnrcolvc(s, cases[0].near, zero, &found, &u, &v, x, &rc);
    EXPECT_EQ(rc, RC_ZERO_LENGTH);
    EXPECT_EQ(found, 0);
    fx::free_surface(s);
}

TEST(PartitionStore, CursorAdvancesAndTheTableGrows) {
    Table t;
    bs_long rc = RC_OK;
    bspline_surface *s = wall();
    const double view[3] = {0, 0, 1};
    BSbxpartlns(s, view, 0, nullptr, 0, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr, &t.block,
                &t.entry, &t.slots, &t.table, &rc);
    fx::free_surface(s);
    // Fill more than the ten first slots with two-point lines.
    const bs_long total = PARTITION_TABLE_SLOTS * PARTITION_BLOCK_SIZE + 5;
    for (bs_long k = 0; k < total; ++k) {
        partition_line &ln = t.table[t.block][t.entry];
        ln.num_points = 2;
        ln.points = static_cast<double *>(BSdbgalloc(6 * sizeof(double)));
        ln.uv_points = static_cast<double *>(BSdbgalloc(4 * sizeof(double)));
        for (int c = 0; c < 6; ++c) ln.points[c] = k + 0.1 * c;
        BSbxptalloc(&t.block, &t.entry, &t.slots, &t.table, &rc);
        ASSERT_EQ(rc, RC_OK) << k;
    }
    EXPECT_EQ(t.slots, 2 * PARTITION_TABLE_SLOTS);
    EXPECT_EQ(t.block, PARTITION_TABLE_SLOTS);
    EXPECT_EQ(t.entry, 5);
    EXPECT_EQ(t.lines().size(), (size_t)total);
    // A stored line is found by its ends in either order.
    const double p1[3] = {3, 3.1, 3.2}, p2[3] = {3.3, 3.4, 3.5}, q[3] = {9, 9, 9};
    EXPECT_EQ(BSbxptredun(p2, p1, t.block, t.entry, &t.table, 1e-12, &rc), TRUE);
    EXPECT_EQ(BSbxptredun(p1, q, t.block, t.entry, &t.table, 1e-12, &rc), FALSE);
}

} // namespace
