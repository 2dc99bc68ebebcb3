// Boundary scans of squares, a triangle and an L-shaped polygon along
// iso-lines, against their known crossings, including lines through
// vertices and along edges.
#include <gtest/gtest.h>

#include <vector>

#include "quellan/quellan.h"

namespace {

using Pts = std::vector<double>;

// Points are (u, v) pairs and the first is repeated at the end, so a square has 5 points and its
// closing edge is an ordinary pair of neighbours.
const Pts kSquareCcw = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0};
const Pts kSquareCw = {0, 0, 0, 1, 1, 1, 1, 0, 0, 0};
// An L: the unit square [0,2]x[0,1] with [0,1]x[1,2] on top of it.
const Pts kLCcw = {0, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2, 0, 0};
const Pts kLCw = {0, 0, 0, 2, 1, 2, 1, 1, 2, 1, 2, 0, 0, 0};

bs_short orientation_of(const Pts &p) {
    bs_long rc = 0;
    const bs_short n = static_cast<bs_short>(p.size() / 2);
    bs_short o = 0;
    EXPECT_TRUE(MAbbudirection(&rc, &n, p.data(), &o));
    return o;
}

// Scans the polygons one after the other into one list.
std::vector<double> scan(const std::vector<Pts> &loops, bs_short direction, double c) {
    // One list and one count run through the whole loop, so the crossings of a later polygon meet
    // those of the earlier ones. The filler -99 past count is cut off by the resize.
    std::vector<double> list(64, -99.0);
    bs_long count = 0;
    for (const Pts &p : loops) {
        const bs_long n = static_cast<bs_long>(p.size() / 2);
        const bs_short o = orientation_of(p);
        bs_long rc = 0;
        EXPECT_TRUE(MAbbubldintersects(&rc, &n, p.data(), &o, &direction, &c, &count, list.data()));
        EXPECT_EQ(rc, MA_SUCCESS);
    }
    list.resize(count);
    return list;
}

// Counter-clockwise polygons give -1 and clockwise ones 1; a zero sum falls to 1.
TEST(MAbbudirection, SignOfTheTrapezoidSum) {
    EXPECT_EQ(orientation_of(kSquareCcw), -1);
    EXPECT_EQ(orientation_of(kSquareCw), 1);
    EXPECT_EQ(orientation_of(kLCcw), -1);
    EXPECT_EQ(orientation_of(kLCw), 1);
    EXPECT_EQ(orientation_of({0, 0, 1, 1, 0, 0}), 1); // degenerate: no area
}

TEST(MAbbuintersect, CrossingsAtEdgesAndVertices) {
    struct Case {
        double p[2], q[2];
        bs_short direction;
        double c;
        bs_short kind, at_vertex;
        double hit[2];
    };
    // Direction 0 means the line u = c, 1 the line v = c. Kind 0 is a miss, 1 a single crossing
    // and 2 an edge lying on the line, where the hit is its first point p. From (0, 0) to (2, 4)
    // on v = 1 the hit is (0.5, 1). The flag at_vertex is set for a hit on either end.
    const Case cases[] = {
        {{0, 0}, {2, 2}, 0, 2, 1, 1, {2, 2}},   {{0, 0}, {2, 2}, 0, 0.5, 1, 0, {0.5, 0.5}},
        {{0, 0}, {2, 4}, 1, 1, 1, 0, {0.5, 1}}, {{1, 0}, {1, 3}, 0, 1, 2, 1, {1, 0}},
        {{1, 0}, {1, 3}, 0, 2, 0, 0, {0, 0}},   {{0, 3}, {5, 3}, 1, 3, 2, 1, {0, 3}},
        {{0, 0}, {2, 2}, 0, 2.5, 0, 0, {0, 0}}, {{2, 2}, {0, 0}, 0, 2, 1, 1, {2, 2}},
    };
    for (const Case &c : cases) {
        bs_long rc = 0;
        bs_short kind = -1, at_vertex = -1;
        double hit[2] = {0, 0};
        EXPECT_TRUE(MAbbuintersect(&rc, c.p, c.q, &c.direction, &c.c, &kind, hit, &at_vertex));
        EXPECT_EQ(kind, c.kind) << c.p[0] << " " << c.c;
        EXPECT_EQ(at_vertex, c.at_vertex) << c.p[0] << " " << c.c;
        if (kind) {
            EXPECT_DOUBLE_EQ(hit[0], c.hit[0]);
            EXPECT_DOUBLE_EQ(hit[1], c.hit[1]);
        }
    }
}

TEST(MAbbubldintersects, KnownCrossingsOfASquareAndAnLShape) {
    struct Case {
        const char *what;
        Pts polygon;
        bs_short direction;
        double c;
        std::vector<double> expected;
    };
    // The expected numbers are coordinates along the line. An outer edge on the line counts as
    // inside: the square at u = 1 gives {0, 1}. A vertex counts if the boundary passes through the
    // line there: the triangle's tip (2, 1) on v = 1 gives 2, while the tip (1, 1) merely touches
    // u = 1 and gives nothing.
    const std::vector<Case> cases = {
        {"square through the middle", kSquareCcw, 0, 0.5, {0, 1}},
        {"clockwise square through the middle", kSquareCw, 0, 0.5, {0, 1}},
        {"square along v", kSquareCcw, 1, 0.25, {0, 1}},
        {"square along its right edge", kSquareCcw, 0, 1, {0, 1}},
        {"clockwise square along its right edge", kSquareCw, 0, 1, {0, 1}},
        {"square along its left edge", kSquareCcw, 0, 0, {0, 1}},
        {"square along its top edge", kSquareCcw, 1, 1, {0, 1}},
        {"square missed", kSquareCcw, 0, 1.5, {}},
        {"L through the tall part", kLCcw, 0, 0.5, {0, 2}},
        {"L through the short part", kLCcw, 0, 1.5, {0, 1}},
        {"L along its inner vertical edge", kLCcw, 0, 1, {0, 2}},
        {"L along its inner horizontal edge", kLCcw, 1, 1, {0, 2}},
        {"L across the tall part", kLCcw, 1, 1.5, {0, 1}},
        {"L across the wide part", kLCcw, 1, 0.5, {0, 2}},
        {"clockwise L along its inner vertical edge", kLCw, 0, 1, {0, 2}},
        {"clockwise L along its inner horizontal edge", kLCw, 1, 1, {0, 2}},
        {"clockwise L through the short part", kLCw, 0, 1.5, {0, 1}},
        {"triangle touched at a vertex", {0, 0, 1, 1, 0, 2, 0, 0}, 0, 1, {}},
        {"triangle through a vertex", {0, 0, 2, 1, 0, 2, 0, 0}, 1, 1, {0, 2}},
        {"diamond through two vertices", {1, 0, 2, 1, 1, 2, 0, 1, 1, 0}, 0, 1, {0, 2}},
        {"diamond starting on the line", {1, 0, 2, 1, 1, 2, 0, 1, 1, 0}, 1, 0, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(scan({c.polygon}, c.direction, c.c), c.expected) << c.what;
}

TEST(MAbbubldintersects, LoopsScanIntoOneToggledList) {
    // scanning the same square twice cancels every crossing
    EXPECT_TRUE(scan({kSquareCcw, kSquareCcw}, 0, 0.5).empty());
    // an outer square with a square hole
    const Pts outer = {0, 0, 4, 0, 4, 4, 0, 4, 0, 0};
    // On u = 2 the line enters the hole at 1 and leaves it at 3, hence {0, 1, 3, 4}; v = 0.5
    // passes below the hole and meets the outer square alone.
    const Pts hole = {1, 1, 1, 3, 3, 3, 3, 1, 1, 1};
    EXPECT_EQ(scan({outer, hole}, 0, 2), (std::vector<double>{0, 1, 3, 4}));
    EXPECT_EQ(scan({outer, hole}, 1, 0.5), (std::vector<double>{0, 4}));
    // crossings already in a caller's list are kept in order
    std::vector<double> list = {-1, 0.5, 7, 0, 0, 0, 0};
    // Three entries are in use and the four zeros behind them are spare room. At v = 0.5 the
    // square adds 0 and 1, which go to their sorted places and bring the count to 5.
    bs_long count = 3, rc = 0;
    const bs_long n = 5;
    const bs_short o = -1, dir = 1;
    const double c = 0.5;
    ASSERT_TRUE(MAbbubldintersects(&rc, &n, kSquareCcw.data(), &o, &dir, &c, &count, list.data()));
    list.resize(count);
    EXPECT_EQ(list, (std::vector<double>{-1, 0, 0.5, 1, 7}));
}

} // namespace
