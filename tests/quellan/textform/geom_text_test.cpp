// Geometry records in the plain-text layout: the exact lines the printers
// write, round trips of every record kind, readers on malformed texts, the
// console printer and the empty surface record.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "outside/varsell/vs_textform.h"
#include "tests/quellan/textform/text_fixtures.hpp"

namespace {

using textfix::InStream;
using textfix::OutStream;

// Values with an exact six-decimal form, so the "%lf" layout keeps them.
double slot_value(int k, int c) { return 0.125 * (k + 1) - 0.5 * c + (k % 3 == 0 ? 100.0 : 0.0); }

// Fills all ten vector slots and four scalars whatever the type is, so a slot the type does not
// carry holds stale numbers that would show up if it were printed. For example slot 0 becomes
// (100.125, 99.625, 99.125) and slot 1 becomes (0.25, -0.25, -0.75). The B-spline and the points
// stay null; callers attach them when they need them.
geom_curve analytic_curve(bs_short type) {
    geom_curve cv{};
    cv.has_analytic = 1;
    cv.type = type;
    for (int k = 0; k < 10; ++k)
        for (int c = 0; c < 3; ++c) cv.vectors[k][c] = slot_value(k, c);
    for (int k = 0; k < 4; ++k) cv.scalars[k] = -0.25 * (k + 1);
    return cv;
}

// Prints into a fresh stream and returns the text. The code is checked with EXPECT because ASSERT
// needs a function that returns void.
std::string print_curve(const geom_curve &cv) {
    OutStream out;
    bs_long rc = RC_OK;
    BSprgeomcv(out.get(), &cv, &rc);
    EXPECT_EQ(rc, RC_OK);
    return out.text();
}

TEST(GeomCurvePrinter, WritesTheDocumentedLines) {
    bs_long rc = RC_OK;
    geom_curve seg{};
    seg.has_analytic = 1;
    seg.has_bspline = 1;
    seg.type = GEOM_CV_LINESEG;
    // A line segment writes vector slots 0, 1 and 5 and scalar 0. Slot 0 stays zero, so the three
    // vector lines expected below are the origin and two unit x vectors.
    seg.vectors[1][0] = 1;
    seg.vectors[5][0] = 1;
    seg.scalars[0] = 1;
    seg.bspline = textfix::make_curve(2, 2, false);
    const std::string text = print_curve(seg);
    // The first three lines are the analytic flag, the B-spline flag and the type. The comparison
    // stops after the order line, so the rest of the B-spline block is left to the round trips.
    const std::string head = "1 \n1 \n1 \n"
                             "0.000000   0.000000   0.000000   \n"
                             "1.000000   0.000000   0.000000   \n"
                             "1.000000   0.000000   0.000000   \n"
                             "1.000000  \nQJ3dlineseg\norder 2\n";
    EXPECT_EQ(text.substr(0, head.size()), head);

    geom_curve bare{};
    // With both flags 0 the record is just its three leading lines, although type 3 has slots of
    // its own when the analytic flag is set.
    bare.type = 3;
    EXPECT_EQ(print_curve(bare), "0 \n0 \n3 \n");

    geom_curve t4 = analytic_curve(GEOM_CV_TYPE4);
    // Borrows the curve owned by seg, which is freed once at the end of the test. Do not free it
    // through t4 as well.
    t4.bspline = seg.bspline;
    const std::string t4_text = print_curve(t4);
    size_t line = 0, pos = 0;
    // After nine rounds pos is the offset just past the ninth newline. This type writes no scalar
    // line, so the class-name line follows the vectors directly.
    for (; line < 9; ++line) pos = t4_text.find('\n', pos) + 1; // 3 flags, 6 vectors
    EXPECT_EQ(t4_text.substr(pos, 9), "\norder 2\n");           // empty class-name line

    // A point count without points is written as 0, so no numbers of the
    // following text are mistaken for points.
    geom_curve ls = analytic_curve(GEOM_CV_LINESTR);
    // The points pointer stays null while the count says 3; this is the mismatch under test. The
    // type has no vector slots, so the count comes right after the three leading lines.
    ls.num_points = 3;
    EXPECT_EQ(print_curve(ls), "1 \n0 \n10 \n0   \n");
    BSfreecv(&rc, seg.bspline);
}

// Here a is the expected record and b the one read back. The order matters, because the B-spline
// flag of b is checked against the pointer of a.
void expect_geom_curve_eq(const geom_curve &a, const geom_curve &b) {
    EXPECT_EQ(a.has_analytic, b.has_analytic);
    // The flag of a is not compared, since a caller may have left it out of step with its pointer.
    // What the reader must deliver is a flag that matches the attached curve.
    EXPECT_EQ(a.bspline != nullptr, b.has_bspline != 0);
    EXPECT_EQ(a.type, b.type);
    for (int k = 0; k < 10; ++k)
        textfix::expect_array_eq(a.vectors[k], b.vectors[k], 3, 0.0, "vector slot");
    textfix::expect_array_eq(a.scalars, b.scalars, 4, 0.0, "scalars");
    // Must stop on a difference: the count of a sets how many numbers are read from both point
    // arrays below.
    ASSERT_EQ(a.num_points, b.num_points);
    textfix::expect_array_eq(a.points, b.points, 3 * (size_t)a.num_points, 0.0, "points");
    // Stops here if just one side has a curve, so the next line never dereferences a null pointer.
    // ASSERT leaves this helper only; the calling test carries on.
    ASSERT_EQ(a.bspline == nullptr, b.bspline == nullptr);
    if (a.bspline) textfix::expect_curve_eq(*a.bspline, *b.bspline);
}

// Clears the slots a type does not carry: what the reader gives back for them.
geom_curve only_written_slots(geom_curve cv) {
    // Indexed by type; bit k set means that slot k is written. For type 1, 0x23 is binary 100011,
    // so slots 0, 1 and 5 survive. Types 10 and 11 have no vector slots at all in this table
    // except for what their row says, which is 0.
    static const uint16_t vec[] = {0x1, 0x23, 0x63, 0x1ef, 0xe7, 0x3ef, 0xe7, 0x3ff, 0, 0x21, 0, 0};
    // The same scheme for the four scalars: type 3 has 7, so scalars 0 to 2 are kept and scalar 3
    // is cleared.
    static const uint8_t sca[] = {0, 1, 1, 7, 0, 0, 3, 15, 0, 0, 0, 0};
    // Types such as 42 and -7 lie outside both tables. The test for known comes before the table
    // access in the conditions below, so those types never index out of range.
    const bool known = cv.type >= 0 && cv.type <= 11;
    for (int k = 0; k < 10; ++k)
        if (!cv.has_analytic || !known || !(vec[cv.type] & (1u << k)))
            cv.vectors[k][0] = cv.vectors[k][1] = cv.vectors[k][2] = 0;
    for (int k = 0; k < 4; ++k)
        if (!cv.has_analytic || !known || !(sca[cv.type] & (1u << k))) cv.scalars[k] = 0;
    // cv is a copy, so the caller's slots are untouched, but its points and B-spline pointers are
    // still shared with the caller.
    return cv;
}

TEST(GeomRoundTrip, EveryCurveTypeComesBack) {
    const double pts[] = {0.5, 1.5, 2.5, -3.25, 4, 5, 6.125, -7, 8};
    bs_long rc = RC_OK;
    // 42 and -7 are types without a row in the slot tables. They must come back with their type
    // number and any B-spline, but with every analytic slot zero.
    for (bs_short type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 42, -7}) {
        for (int variant = 0; variant < 3; ++variant) { // analytic, both, B-spline only
            SCOPED_TRACE(testing::Message() << "type " << type << " variant " << variant);
            geom_curve cv = analytic_curve(type);
            // Variant 0 has analytic data alone, variant 1 has both parts, and variant 2 has a
            // B-spline alone.
            cv.has_analytic = variant != 2;
            if (variant > 0) cv.bspline = textfix::make_curve(4, 6, variant == 1, 1);
            // Keeps the flag in step with the pointer, because the expected record is compared
            // flag by pointer.
            cv.has_bspline = cv.bspline ? 1 : 0;
            if (type == GEOM_CV_LINESTR || type == GEOM_CV_TYPE11) {
                cv.num_points = 3;
                // The array is borrowed and constant; the cast only satisfies the field's type.
                // This is why cv is never passed to the freeing helper, while the record read back
                // is.
                cv.points = const_cast<double *>(pts);
            }
            const std::string text = print_curve(cv) + "7 \n"; // a following item
            InStream in(text);
            geom_curve *back = nullptr;
            BSrdgeomcv(in.get(), &back, &rc);
            ASSERT_EQ(rc, RC_OK) << text;
            geom_curve expect = only_written_slots(cv);
            // Points belong to the analytic part. In variant 2 they are not written even though cv
            // has three of them, so the expected record must not have them either.
            if (!cv.has_analytic) expect.num_points = 0, expect.points = nullptr;
            expect_geom_curve_eq(expect, *back);
            int next = 0;
            // A reader that consumed too much would swallow the 7, and one that consumed too
            // little would leave some other number or word here.
            EXPECT_EQ(std::fscanf(in.get(), "%d", &next), 1);
            EXPECT_EQ(next, 7); // the reader stopped exactly at the record's end
            textfix::free_geom_curve(back);
            BSfreecv(&rc, cv.bspline);
        }
    }
}

// Slots of every magnitude up to the largest double read back from the
// "%lf" layout (their fixed-point words are up to 317 characters long).
TEST(GeomRoundTrip, HugeSlotValuesComeBack) {
    bs_long rc = RC_OK;
    for (double big : {1e56, -3e100, 1.7976931348623157e308}) {
        SCOPED_TRACE(big);
        geom_curve cv = analytic_curve(GEOM_CV_LINESEG);
        // Slot 0 and scalar 0 are both written for a line segment, so each value passes through
        // the text once with either sign. The largest double takes 309 digits, a point and six
        // decimals, 316 characters, and a minus sign makes 317.
        cv.vectors[0][1] = big;
        cv.scalars[0] = -big;
        const std::string text = print_curve(cv);
        InStream in(text);
        geom_curve *back = nullptr;
        BSrdgeomcv(in.get(), &back, &rc);
        ASSERT_EQ(rc, RC_OK);
        // Compared exactly: the fixed-point layout prints all the digits before the point, so
        // nothing may be lost on the way back.
        EXPECT_EQ(back->vectors[0][1], big);
        EXPECT_EQ(back->scalars[0], -big);
        textfix::free_geom_curve(back);
    }
}

// The flag the printer writes follows the attached curve, so a record whose
// flag was left 0 still reads back with its B-spline curve.
TEST(GeomRoundTrip, CurveFlagFollowsTheAttachedBspline) {
    bs_long rc = RC_OK;
    geom_curve cv = analytic_curve(GEOM_CV_CIRARC);
    // Deliberately contradicts the curve attached on the next line.
    cv.has_bspline = 0;
    cv.bspline = textfix::make_curve(3, 7, true);
    InStream in(print_curve(cv));
    geom_curve *back = nullptr;
    BSrdgeomcv(in.get(), &back, &rc);
    ASSERT_EQ(rc, RC_OK);
    // The flag comes back as 1 although the source record holds 0, which shows that the printer
    // looked at the pointer.
    EXPECT_EQ(back->has_bspline, 1);
    ASSERT_NE(back->bspline, nullptr);
    textfix::expect_curve_eq(*cv.bspline, *back->bspline);
    textfix::free_geom_curve(back);
    BSfreecv(&rc, cv.bspline);
}

// Like the curve builder, this fills everything regardless of type, here twelve vectors, six
// scalars, the ranges, both auxiliary flags and the cone flag. The B-spline surface and the
// generator stay null until a test attaches them.
geom_surface analytic_surface(bs_short type) {
    geom_surface sf{};
    sf.has_analytic = 1;
    sf.type = type;
    sf.has_ranges = 1;
    sf.ranges[0] = 0, sf.ranges[1] = 1, sf.ranges[2] = -0.5, sf.ranges[3] = 2.75;
    sf.aux_flags[0] = 3, sf.aux_flags[1] = -1;
    for (int k = 0; k < 12; ++k)
        for (int c = 0; c < 3; ++c) sf.vectors[k][c] = slot_value(k, c);
    for (int k = 0; k < 6; ++k) sf.scalars[k] = 0.5 * (k + 1);
    sf.cone_flag = 1;
    return sf;
}

// Describes what one surface type writes: bit k of each mask stands for vector slot k or scalar k,
// and cone tells whether the cone flag is written too.
struct SurfaceSlots {
    bs_short type;
    uint16_t vectors;
    uint8_t scalars;
    bool cone;
};
// For type 3, 0x19f selects slots 0 to 4, 7 and 8, and 31 selects scalars 0 to 4. Type 50 stands
// for a type without analytic slots. Other tests pick rows 1 and 3 by index for the plane and the
// cylinder, so a row inserted before them would break those tests.
const SurfaceSlots kSurfaceSlots[] = {
    {-1, 0x81, 0, false},  {0, 0x38f, 3, false}, {1, 0x38f, 1, false}, {2, 0x187, 3, false},
    {3, 0x19f, 31, true},  {4, 0x38f, 7, false}, {5, 0x3ff, 63, true}, {6, 0x787, 3, false},
    {7, 0xf8f, 15, false}, {8, 0xfbf, 7, false}, {97, 0x81, 1, false}, {98, 0x81, 1, false},
    {99, 0, 0, false},     {50, 0, 0, false},
};

// Turns a fully filled record into what the reader should return. The record is passed by value,
// so clearing a pointer here releases nothing; the caller still owns and frees the original curves
// and surfaces.
geom_surface only_written_slots(geom_surface sf, const SurfaceSlots &slots) {
    for (int k = 0; k < 12; ++k)
        if (!sf.has_analytic || !(slots.vectors & (1u << k)))
            sf.vectors[k][0] = sf.vectors[k][1] = sf.vectors[k][2] = 0;
    for (int k = 0; k < 6; ++k)
        if (!sf.has_analytic || !(slots.scalars & (1u << k))) sf.scalars[k] = 0;
    if (!sf.has_analytic || !slots.cone) sf.cone_flag = 0;
    // The auxiliary flags go with the analytic part, and the type without a surface leaves them
    // out even then.
    if (!sf.has_analytic || sf.type == GEOM_SF_NONE) sf.aux_flags[0] = sf.aux_flags[1] = 0;
    if (!sf.has_ranges) sf.ranges[0] = sf.ranges[1] = sf.ranges[2] = sf.ranges[3] = 0;
    // A generator is written for types 97 and 98 alone, and there only with the analytic part; any
    // other record drops the one attached to it.
    if (!sf.has_analytic || (sf.type != 97 && sf.type != 98)) sf.generator = nullptr;
    // This type writes no B-spline surface, whatever is attached.
    if (sf.type == GEOM_SF_NONE) sf.bspline = nullptr;
    return sf;
}

void expect_geom_surface_eq(const geom_surface &a, const geom_surface &b) {
    EXPECT_EQ(a.has_analytic, b.has_analytic);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.has_ranges, b.has_ranges);
    textfix::expect_array_eq(a.ranges, b.ranges, 4, 0.0, "ranges");
    EXPECT_EQ(a.aux_flags[0], b.aux_flags[0]);
    EXPECT_EQ(a.aux_flags[1], b.aux_flags[1]);
    for (int k = 0; k < 12; ++k)
        textfix::expect_array_eq(a.vectors[k], b.vectors[k], 3, 0.0, "vector slot");
    textfix::expect_array_eq(a.scalars, b.scalars, 6, 0.0, "scalars");
    EXPECT_EQ(a.cone_flag, b.cone_flag);
    // Both pointer checks must stop the helper on a mismatch, since the lines after them
    // dereference both sides.
    ASSERT_EQ(a.bspline == nullptr, b.bspline == nullptr);
    if (a.bspline) textfix::expect_surface_eq(*a.bspline, *b.bspline);
    ASSERT_EQ(a.generator == nullptr, b.generator == nullptr);
    if (a.generator) textfix::expect_curve_eq(*a.generator, *b.generator);
}

// Every type, with and without analytic slots, ranges, B-spline surface and
// generator; each record is followed by a second one in the same stream, so
// a reader that takes too much or too little shows at once.
TEST(GeomRoundTrip, EverySurfaceTypeComesBack) {
    bs_long rc = RC_OK;
    for (const SurfaceSlots &slots : kSurfaceSlots) {
        for (int variant = 0; variant < 4; ++variant) {
            SCOPED_TRACE(testing::Message() << "type " << slots.type << " variant " << variant);
            geom_surface sf = analytic_surface(slots.type);
            sf.has_analytic = variant != 3;
            // Variant 0 lacks the generator, variant 1 the ranges, variant 2 the B-spline surface
            // and variant 3 the analytic part. Each optional piece is thus missing once while the
            // others are present, which makes the reader tell an absent block from the start of
            // the next record.
            sf.has_ranges = variant != 1;
            if (variant != 2) sf.bspline = textfix::make_surface(3, 2, 4, 3, variant == 1, 1);
            if (variant != 0) sf.generator = textfix::make_curve(3, 4, variant == 2);
            geom_surface second = analytic_surface(GEOM_SF_PLANE);
            OutStream out;
            BSprgeomsf(out.get(), &sf, &rc);
            ASSERT_EQ(rc, RC_OK);
            BSprgeomsf(out.get(), &second, &rc);
            const std::string text = out.text();
            InStream in(text);
            geom_surface *back = nullptr, *back2 = nullptr;
            BSrdgeomsf(in.get(), &back, &rc);
            ASSERT_EQ(rc, RC_OK) << text;
            // The source record is reduced by the row of its own type first, because it was filled
            // with slots that the type does not write.
            expect_geom_surface_eq(only_written_slots(sf, slots), *back);
            BSrdgeomsf(in.get(), &back2, &rc);
            ASSERT_EQ(rc, RC_OK) << text;
            // Row 1 is the plane's row. The second record has neither a B-spline surface nor a
            // generator.
            expect_geom_surface_eq(only_written_slots(second, kSurfaceSlots[1]), *back2);
            textfix::free_geom_surface(back);
            textfix::free_geom_surface(back2);
            BSfreesf(&rc, sf.bspline);
            BSfreecv(&rc, sf.generator);
        }
    }
}

TEST(GeomSurfacePrinter, TypeNoneNeverWritesABsplineSurface) {
    bs_long rc = RC_OK;
    geom_surface sf{};
    sf.type = GEOM_SF_NONE;
    sf.has_analytic = 1;
    // Slots 0 and 7 are the two this type writes, so this 1 must appear as the last number of the
    // second vector line.
    sf.vectors[7][2] = 1;
    sf.bspline = textfix::make_surface(2, 2, 2, 2, false);
    OutStream out;
    BSprgeomsf(out.get(), &sf, &rc);
    // The lines are the analytic flag, the type, the ranges flag and the two vectors. No auxiliary
    // flags and no surface block may follow.
    EXPECT_EQ(out.text(), "1 \n-1 \n0 \n0.000000   0.000000   0.000000   \n"
                          "0.000000   0.000000   1.000000   \n");
    BSfreesf(&rc, sf.bspline);
}

// The link points into store and codes and owns neither, so both vectors must outlive it and must
// not be resized while it is in use. Calling this again with the same vectors overwrites the
// arrays of the earlier link.
isect_link make_link(bs_short kind, bs_short sets, bs_long n, std::vector<double> &store,
                     std::vector<bs_short> &codes) {
    isect_link l{};
    l.kind = kind;
    l.num_uv_sets = sets;
    l.num_segments = n;
    // Each segment needs 14 numbers: 6 in model space and 4 for each of the two uv sets. With n =
    // 2 the model-space part takes 0 to 11, the first uv set 12 to 19 and the second 20 to 27.
    store.assign(14 * (size_t)n, 0);
    codes.assign(2 * (size_t)n, 0);
    for (size_t i = 0; i < store.size(); ++i) store[i] = 0.25 * (double)i - 3;
    // The codes run through -2, -1, 0, 1, 2 and repeat. The subtraction is unsigned and wraps for
    // the first two; the narrowing cast brings back the negative value.
    for (size_t i = 0; i < codes.size(); ++i) codes[i] = (bs_short)(i % 5 - 2);
    // An empty link keeps null arrays, which is also how the reader is expected to return it.
    if (n > 0) {
        l.xyz_segments = store.data();
        l.uv_segments_1 = store.data() + 6 * n;
        l.uv_segments_2 = store.data() + 10 * n;
        l.end_codes = codes.data();
    }
    l.uv_value_1 = 0.5, l.uv_value_2 = 1.5, l.xyz_value = 2.5;
    for (int k = 0; k < 4; ++k) l.uv_limits_1[k] = k, l.uv_limits_2[k] = -k;
    return l;
}

TEST(GeomLinkPrinter, WritesTheDocumentedLines) {
    std::vector<double> store;
    std::vector<bs_short> codes;
    isect_link l = make_link(LINK_XYZ, 0, 1, store, codes);
    const double seg[] = {0, 0, 0, 1, 0, 0};
    l.xyz_segments = const_cast<double *>(seg);
    codes = {1, 2};
    // Assigning a new list to codes may move its storage, so the pointer is taken again.
    l.end_codes = codes.data();
    l.xyz_value = 0.5;
    OutStream out;
    bs_long rc = RC_OK;
    BSprinlnk(out.get(), &l, &rc);
    EXPECT_EQ(rc, RC_OK);
    // In order: kind 0, one segment, its two end points, uv set count 0, end codes 1 and 2, and
    // the model-space value. The uv parts this kind lacks leave blank lines.
    EXPECT_EQ(out.text(), "0\n1\n\n0.000000   0.000000   0.000000\n1.000000   0.000000   0.000000\n"
                          "\n\n0\n\n\n1\n2\n\n\n0.500000\n\n\n");
}

TEST(GeomRoundTrip, EveryLinkKindComesBack) {
    struct Case {
        // The last three cases are the odd ones: an empty link, a uv link with no uv set, and kind
        // 5, which carries neither sort of segment but still keeps its count and end codes.
        bs_short kind, sets;
        bs_long n;
    } cases[] = {{0, 0, 1}, {0, 2, 3}, {1, 1, 2}, {1, 2, 3}, {2, 1, 1},
                 {2, 2, 4}, {2, 2, 0}, {1, 0, 2}, {5, 1, 2}};
    bs_long rc = RC_OK;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " sets " << c.sets << " n " << c.n);
        std::vector<double> store;
        std::vector<bs_short> codes;
        isect_link l = make_link(c.kind, c.sets, c.n, store, codes);
        OutStream out;
        BSprinlnk(out.get(), &l, &rc);
        ASSERT_EQ(rc, RC_OK);
        InStream in(out.text() + "9\n");
        isect_link *b = nullptr;
        BSrdinlnk(in.get(), &b, &rc);
        ASSERT_EQ(rc, RC_OK) << out.text();
        const bool xyz = c.kind == 0 || c.kind == 2, uv = c.kind == 1 || c.kind == 2;
        // The set count decides which uv arrays exist, but the first uv value and limits depend on
        // the kind alone. The case {1, 0, 2} therefore has no uv segments yet still returns 0.5 in
        // uv_value_1.
        const bool uv1 = uv && (c.sets == 1 || c.sets == 2), uv2 = uv && c.sets == 2;
        const size_t n = (size_t)c.n;
        EXPECT_EQ(b->kind, c.kind);
        EXPECT_EQ(b->num_segments, c.n);
        EXPECT_EQ(b->num_uv_sets, c.sets);
        // Arrays the kind does not carry, and empty ones, come back null.
        EXPECT_EQ(b->xyz_segments != nullptr, xyz && n > 0);
        EXPECT_EQ(b->uv_segments_1 != nullptr, uv1 && n > 0);
        EXPECT_EQ(b->uv_segments_2 != nullptr, uv2 && n > 0);
        if (xyz) textfix::expect_array_eq(b->xyz_segments, l.xyz_segments, 6 * n, 0, "xyz");
        if (uv1) textfix::expect_array_eq(b->uv_segments_1, l.uv_segments_1, 4 * n, 0, "uv1");
        if (uv2) textfix::expect_array_eq(b->uv_segments_2, l.uv_segments_2, 4 * n, 0, "uv2");
        // End codes come back for each kind, two per segment, even for the unknown kind 5.
        for (size_t i = 0; i < 2 * n; ++i) EXPECT_EQ(b->end_codes[i], codes[i]);
        EXPECT_EQ(b->uv_value_1, uv ? 0.5 : 0.0);
        EXPECT_EQ(b->uv_value_2, uv2 ? 1.5 : 0.0);
        EXPECT_EQ(b->xyz_value, xyz ? 2.5 : 0.0);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(b->uv_limits_1[k], uv ? k : 0.0);
            EXPECT_EQ(b->uv_limits_2[k], uv2 ? -k : 0.0);
        }
        int next = 0;
        EXPECT_EQ(std::fscanf(in.get(), "%d", &next), 1);
        EXPECT_EQ(next, 9);
        textfix::free_link(b);
    }
}

TEST(GeomLinkPrinter, LinksThatCannotBeReadBackAreRefused) {
    std::vector<double> store;
    std::vector<bs_short> codes;
    struct Case {
        const char *name;
        // Damages one thing in an otherwise complete link. The lambdas capture nothing, so they
        // convert to a plain function pointer.
        void (*spoil)(isect_link *);
    } cases[] = {
        {"negative count", [](isect_link *l) { l->num_segments = -1; }},
        {"no end codes", [](isect_link *l) { l->end_codes = nullptr; }},
        {"no model-space segments", [](isect_link *l) { l->xyz_segments = nullptr; }},
        {"no second uv set", [](isect_link *l) { l->uv_segments_2 = nullptr; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Kind and set count are chosen so that all four arrays are required. The link is rebuilt
        // for each case, which keeps one case's damage out of the next.
        isect_link l = make_link(LINK_BOTH, 2, 2, store, codes);
        c.spoil(&l);
        OutStream out;
        bs_long rc = RC_OK;
        VStest_trace_clear();
        BSprinlnk(out.get(), &l, &rc);
        EXPECT_EQ(rc, RC_INVALID);
        // Nothing at all may have been written: the link has to be checked before the first line
        // goes out, or a partial record would spoil the stream.
        EXPECT_EQ(out.text(), "");
        EXPECT_EQ(VStest_trace_count(), 1);
    }
}

// ---- readers on malformed texts ----------------------------------------------------

enum Reader { CURVE, SURFACE, LINK };

// One bad text with the code its reader must return. When inner is set, two trace entries are
// expected, the B-spline reader's and then the record reader's, with the record reader passing the
// code on.
struct Malformed {
    const char *name;
    Reader reader;
    std::string text;
    bs_long code;
    const char *inner; // trace of the B-spline reader before the record reader's, or null
};

// Lets one loop drive three readers with different record types. The record comes back as an
// untyped pointer, so it must be released by free_record with the same Reader value.
void run_reader(Reader r, FILE *in, bs_long *rc, void **rec) {
    switch (r) {
    case CURVE: BSrdgeomcv(in, reinterpret_cast<geom_curve **>(rec), rc); break;
    case SURFACE: BSrdgeomsf(in, reinterpret_cast<geom_surface **>(rec), rc); break;
    case LINK: BSrdinlnk(in, reinterpret_cast<isect_link **>(rec), rc); break;
    }
}

void free_record(Reader r, void *rec) {
    switch (r) {
    case CURVE: textfix::free_geom_curve(static_cast<geom_curve *>(rec)); break;
    case SURFACE: textfix::free_geom_surface(static_cast<geom_surface *>(rec)); break;
    case LINK: textfix::free_link(static_cast<isect_link *>(rec)); break;
    }
}

TEST(GeomReaders, MalformedTextsGiveTheirCodeAndLeakNothing) {
    // Placed straight after the three leading lines without a class-name line. The case that uses
    // it adds two poles and the weights 1 and 0.0001.
    const std::string bspline_head = "order 2\nperiodic 0\nnon_uniform 0\nnum_poles 2\n";
    // The sign of an oversized count decides the code: 99999999999 is too many, while
    // -99999999999999 is a plain failure like -1. For the B-spline surface it is the product that
    // is too large, 1000 x 1001 = 1001000 poles.
    const Malformed cases[] = {
        {"curve: empty", CURVE, "", RC_FAILED, nullptr},
        {"curve: letters for a flag", CURVE, "yes\n0\n1\n", RC_FAILED, nullptr},
        {"curve: flag beyond 16 bits", CURVE, "1\n0\n99999\n", RC_FAILED, nullptr},
        {"curve: ends mid-slot", CURVE, "1\n0\n1\n1 2 3\n4 5\n", RC_FAILED, nullptr},
        {"curve: letters in a slot", CURVE, "1\n0\n0\n1 two 3\n", RC_FAILED, nullptr},
        {"curve: negative point count", CURVE, "1\n0\n10\n-4\n", RC_FAILED, nullptr},
        {"curve: huge point count", CURVE, "1\n0\n10\n2000000000\n", RC_TOO_MANY_POLES, nullptr},
        {"curve: point count beyond 32 bits", CURVE, "1\n0\n10\n99999999999\n", RC_TOO_MANY_POLES,
         nullptr},
        {"curve: points cut short", CURVE, "1\n0\n11\n2\n1 2 3\n4 5\n", RC_FAILED, nullptr},
        {"curve: B-spline missing", CURVE, "0\n1\n8\n", RC_FAILED, "BSreadcv"},
        {"curve: B-spline order 40", CURVE, "0\n1\n8\nQJ3bcsubbc\norder 40\n", RC_BAD_ORDER,
         "BSreadcv"},
        {"curve: B-spline weight 0.0001", CURVE,
         "0\n1\n8\n" + bspline_head + "0 0 0 1 1 1\nrational 1\n1 0.0001\n", RC_WEIGHT_TOO_SMALL,
         "BSreadcv"},
        {"surface: empty", SURFACE, "", RC_FAILED, nullptr},
        {"surface: ranges cut short", SURFACE, "0\n99\n1\n0 1 0\n", RC_FAILED, nullptr},
        {"surface: letters for aux flag", SURFACE, "1\n99\n0\nx\n0\n", RC_FAILED, nullptr},
        {"surface: cone flag missing", SURFACE,
         [] {
             std::string t = "1\n3\n0\n0\n0\n"; // analytic cone: aux flags, 7 vectors, 5 scalars
             // Seven vectors of three numbers make 21, so after the five scalars the text ends
             // exactly where the cone flag should stand.
             for (int i = 0; i < 21; ++i) t += "1 ";
             return t + "2 2 2 2 2\n";
         }(),
         RC_FAILED, nullptr},
        {"surface: generator broken", SURFACE, "1\n97\n0\n0\n0\n1 1 1\n2 2 2\n0.5\norder 1\n",
         RC_BAD_ORDER, "BSreadcv"},
        {"surface: B-spline u_order 17", SURFACE, "0\n99\n0\nOKVgenbs\nu_order 17\n", RC_BAD_ORDER,
         "BSreadsf"},
        {"surface: B-spline 1000 x 1001", SURFACE,
         "0\n99\n0\nu_order 2\nv_order 2\nu_periodic 0\nv_periodic 0\nu_non_uniform 0\n"
         "v_non_uniform 0\nu_num_poles 1000\nv_num_poles 1001\n",
         RC_TOO_MANY_POLES, "BSreadsf"},
        {"surface: class name then nothing", SURFACE, "0\n99\n0\nOKVgenbs\n", RC_FAILED,
         "BSreadsf"},
        {"link: empty", LINK, "", RC_FAILED, nullptr},
        {"link: negative count", LINK, "0\n-1\n", RC_FAILED, nullptr},
        {"link: huge count", LINK, "2\n1000001\n", RC_TOO_MANY_POLES, nullptr},
        {"link: count beyond 32 bits", LINK, "2\n-99999999999999\n", RC_FAILED, nullptr},
        {"link: count in letters", LINK, "2\nten\n", RC_FAILED, nullptr},
        {"link: segments cut short", LINK, "0\n1\n0 0 0 1 1\n", RC_FAILED, nullptr},
        {"link: end codes cut short", LINK, "1\n1\n1\n0 0 1 1\n7\n", RC_FAILED, nullptr},
        {"link: end code beyond 16 bits", LINK, "0\n1\n0 0 0 1 1 1\n0\n1 40000\n", RC_FAILED,
         nullptr},
        {"link: limits cut short", LINK, "1\n0\n1\n0.5\n0 0 1\n", RC_FAILED, nullptr},
    };
    for (const Malformed &c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the read, so the check at the end compares against this case's own start
        // and not against zero.
        const bs_long owned = VStest_live_owned();
        InStream in(c.text);
        VStest_trace_clear();
        bs_long rc = RC_OK;
        void *rec = nullptr;
        run_reader(c.reader, in.get(), &rc, &rec);
        EXPECT_EQ(rc, c.code);
        ASSERT_NE(rec, nullptr); // handed to the caller, also on failure
        const char *own = c.reader == CURVE     ? "BSrdgeomcv"
                          : c.reader == SURFACE ? "BSrdgeomsf"
                                                : "BSrdinlnk";
        // Must stop on a wrong count, because the entries are then read by index.
        ASSERT_EQ(VStest_trace_count(), c.inner ? 2 : 1);
        if (c.inner) {
            EXPECT_STREQ(VStest_trace_name(0), c.inner);
        }
        EXPECT_STREQ(VStest_trace_name(VStest_trace_count() - 1), own);
        EXPECT_EQ(VStest_trace_code(VStest_trace_count() - 1), c.code);
        free_record(c.reader, rec);
        // Releasing the partly filled record has to bring the count back, so whatever was read
        // before the error must be reachable from the record.
        EXPECT_EQ(VStest_live_owned(), owned);
    }
}

// A record whose type expects a surface but has none attached is written
// without one; the reader sees the next record's number (or the end) and
// leaves the surface null instead of reading into what follows.
TEST(GeomReaders, SurfaceWithoutBsplineReadsBack) {
    bs_long rc = RC_OK;
    geom_surface a = analytic_surface(GEOM_SF_TORUS);
    geom_surface b = analytic_surface(GEOM_SF_GENBS);
    b.bspline = textfix::make_surface(2, 2, 2, 3, false);
    OutStream out;
    BSprgeomsf(out.get(), &a, &rc);
    BSprgeomsf(out.get(), &b, &rc);
    // Printing the first record again at the end covers both situations: record one is followed by
    // another record's number, record three by the end of the text.
    BSprgeomsf(out.get(), &a, &rc);
    InStream in(out.text());
    for (int i = 0; i < 3; ++i) {
        geom_surface *back = nullptr;
        BSrdgeomsf(in.get(), &back, &rc);
        ASSERT_EQ(rc, RC_OK) << i;
        EXPECT_EQ(back->type, i == 1 ? GEOM_SF_GENBS : GEOM_SF_TORUS);
        EXPECT_EQ(back->bspline != nullptr, i == 1);
        textfix::free_geom_surface(back);
    }
    BSfreesf(&rc, b.bspline);
}

TEST(GeomReaders, EveryAllocationFailureIsReportedWithoutLeak) {
    bs_long rc = RC_OK;
    geom_curve cv = analytic_curve(GEOM_CV_LINESTR);
    const double pts[] = {1, 2, 3};
    cv.num_points = 1;
    cv.points = const_cast<double *>(pts);
    cv.bspline = textfix::make_curve(2, 3, false);
    const std::string text = print_curve(cv);
    // record, points, then the B-spline reader's record, poles, knots
    for (bs_long n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        const bs_long owned = VStest_live_owned();
        InStream in(text);
        geom_curve *back = nullptr;
        // Makes the nth allocation from here on fail. It is switched off again with 0 right after
        // the reader returns, so that the checks and the freeing run normally.
        VStest_fail_nth_alloc(n);
        BSrdgeomcv(in.get(), &back, &rc);
        VStest_fail_nth_alloc(0);
        EXPECT_EQ(rc, RC_NO_MEMORY);
        // Only a failure of the first allocation leaves no record. Later failures hand back a
        // partial one that the caller has to free.
        EXPECT_EQ(back == nullptr, n == 1);
        textfix::free_geom_curve(back);
        EXPECT_EQ(VStest_live_owned(), owned);
    }
    BSfreecv(&rc, cv.bspline);

    std::vector<double> store;
    std::vector<bs_short> codes;
    // Both kinds of segments and two uv sets, so that each of the five allocations counted below
    // really takes place.
    isect_link l = make_link(LINK_BOTH, 2, 2, store, codes);
    OutStream out;
    BSprinlnk(out.get(), &l, &rc);
    for (bs_long n = 1; n <= 5; ++n) { // record, xyz, uv 1, uv 2, end codes
        SCOPED_TRACE(n);
        const bs_long owned = VStest_live_owned();
        InStream in(out.text());
        isect_link *back = nullptr;
        VStest_fail_nth_alloc(n);
        BSrdinlnk(in.get(), &back, &rc);
        VStest_fail_nth_alloc(0);
        EXPECT_EQ(rc, RC_NO_MEMORY);
        textfix::free_link(back);
        EXPECT_EQ(VStest_live_owned(), owned);
    }
}

// ---- console printer and empty record ----------------------------------------------

class ConsolePrinter : public testing::Test {
protected:
    // Each test works in its own new directory, so the relative names used for console and output
    // files cannot collide. mkdtemp overwrites the X characters in place, which is why the
    // template is a writable array and not a string literal.
    void SetUp() override {
        char tmpl[] = "/tmp/prtgeosfXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        ASSERT_EQ(chdir(dir_.c_str()), 0);
    }
    void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }
    // Makes the console input read the given text.
    void console_input(const std::string &text) {
        // The file is closed before it is reopened, so the text is on disk by then. Reopening
        // replaces stdin for the whole process, and each call starts again at the beginning of the
        // new text.
        FILE *f = std::fopen("console.txt", "w");
        std::fputs(text.c_str(), f);
        std::fclose(f);
        ASSERT_NE(std::freopen("console.txt", "r", stdin), nullptr);
    }
    std::string dir_;
};

TEST_F(ConsolePrinter, UnopenablePathIsReportedAndTheProcessContinues) {
    geom_surface sf = analytic_surface(GEOM_SF_PLANE);
    // The first input names a directory that does not exist; the other two contain no name at all,
    // being empty or blank. All three must end in the same code and a single trace entry.
    for (const char *input : {"no_such_dir/out.txt\n", "", "   \n"}) {
        SCOPED_TRACE(input);
        console_input(input);
        VStest_trace_clear();
        EXPECT_EQ(BSprtgeosf(&sf), RC_FAILED);
        ASSERT_EQ(VStest_trace_count(), 1);
        EXPECT_STREQ(VStest_trace_name(0), "BSprtgeosf");
        EXPECT_EQ(VStest_trace_code(0), RC_FAILED);
    }
}

TEST_F(ConsolePrinter, LongNameIsCutAfterNineteenCharactersAndTheFileReadsBack) {
    bs_long rc = RC_OK;
    geom_surface sf = analytic_surface(GEOM_SF_CYLINDER);
    sf.bspline = textfix::make_surface(2, 3, 2, 4, true);
    console_input("abcdefghijklmnopqrstuvwxyz0123456789\n");
    EXPECT_EQ(BSprtgeosf(&sf), RC_OK);
    // The name has 36 characters; the first 19 end at s, so the next one waiting in the input is
    // t.
    EXPECT_EQ(std::getc(stdin), 't'); // the rest of the word stays unread
    FILE *f = std::fopen("abcdefghijklmnopqrs", "r");
    ASSERT_NE(f, nullptr);
    geom_surface *back = nullptr;
    BSrdgeomsf(f, &back, &rc);
    std::fclose(f);
    ASSERT_EQ(rc, RC_OK);
    // Row 3 describes type 2, the cylinder.
    expect_geom_surface_eq(only_written_slots(sf, kSurfaceSlots[3]), *back);
    textfix::free_geom_surface(back);
    BSfreesf(&rc, sf.bspline);
}

TEST(EmptySurfaceRecord, IsZeroFilledOrReportsNoMemory) {
    bs_long rc = RC_OK;
    geom_surface *sf = nullptr;
    BSallgeomsf(&sf, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_NE(sf, nullptr);
    const geom_surface zero{};
    // Also checks that the B-spline surface and generator pointers are null, since the zero record
    // has none.
    expect_geom_surface_eq(zero, *sf);
    textfix::free_geom_surface(sf);

    const bs_long owned = VStest_live_owned();
    VStest_trace_clear();
    VStest_fail_nth_alloc(1);
    // sf still holds the address freed above, so the null expected below shows that the call
    // itself clears the pointer when it fails.
    BSallgeomsf(&sf, &rc);
    VStest_fail_nth_alloc(0);
    EXPECT_EQ(rc, RC_NO_MEMORY);
    EXPECT_EQ(sf, nullptr);
    EXPECT_EQ(VStest_trace_count(), 1);
    EXPECT_STREQ(VStest_trace_name(0), "BSallgeomsf");
    EXPECT_EQ(VStest_live_owned(), owned);
}

} // namespace
