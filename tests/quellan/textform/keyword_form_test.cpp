// Keyword text form of B-spline curves and surfaces: the readers against
// hand-written texts, round trips through the printers, and the codes of
// malformed, truncated and hostile texts with every block accounted for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "outside/varsell/vs_textform.h"
#include "tests/quellan/textform/text_fixtures.hpp"

namespace {

using textfix::InStream;
using textfix::OutStream;

// The valid text from which most curve cases are made by swapping one piece. It must stay
// consistent: 3 poles plus order 3 give the 6 knots. Its wording matters as well, because the
// cases look up substrings such as "rational 0" or "0 0 0 1 1 1", and changing the text can leave
// such a lookup without a match.
const char kSmallCurve[] = "order 3\nperiodic 0\nnon_uniform 0\nnum_poles 3\n"
                           "0 0 0 1 1 0 2 0 0\nrational 0\nnum_knots 6\n0 0 0 1 1 1\n"
                           "planar 1\nphy_closed 0\nnum_boundaries 0\n";

// Replaces the first occurrence only, working on its own copy. When the pattern is absent the text
// comes back unchanged without any complaint, so a mistyped pattern would silently test the valid
// text. Nested calls run from the inside out, and later patterns are searched in text that has
// already been altered.
std::string replace(std::string s, const std::string &from, const std::string &to) {
    const size_t at = s.find(from);
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

// The pair is needed because a failed read can still hand back a record, which has to be freed
// like a complete one. Only a failure to allocate the record itself is expected to leave cv null.
struct ReadResult {
    bs_long rc;
    bspline_curve *cv;
};

// Reads a curve, checks the one-trace rule and returns the record (caller frees).
ReadResult read_curve_text(const std::string &text) {
    InStream in(text);
    // Cleared right before the call, so the counts below belong to this one read and not to an
    // earlier case.
    VStest_trace_clear();
    bs_long rc = RC_OK;
    bspline_curve *cv = nullptr;
    BSreadcv(in.get(), &cv, &rc);
    if (rc == RC_OK) {
        EXPECT_EQ(VStest_trace_count(), 0);
    } else {
        // A failure must be recorded once, under the name of the public reader and with the code
        // it returned. An inner step that added its own entry would raise the count to 2.
        EXPECT_EQ(VStest_trace_count(), 1);
        EXPECT_STREQ(VStest_trace_name(0), "BSreadcv");
        EXPECT_EQ(VStest_trace_code(0), rc);
    }
    return {rc, cv};
}

TEST(KeywordCurveReader, SmallestTextGivesTheQuadratic) {
    // The baseline is taken before the read, so the final comparison covers the record and its
    // arrays whatever else is alive.
    const bs_long owned = VStest_live_owned();
    auto r = read_curve_text(kSmallCurve);
    ASSERT_EQ(r.rc, RC_OK);
    // This refers to the record itself, so it must not be used after the free below.
    const bspline_curve &cv = *r.cv;
    EXPECT_EQ(cv.order, 3);
    EXPECT_EQ(cv.num_poles, 3);
    EXPECT_EQ(cv.num_knots, 6);
    EXPECT_EQ(cv.rational, 0);
    EXPECT_EQ(cv.weights, nullptr);
    EXPECT_EQ(cv.planar, 1);
    EXPECT_EQ(cv.num_boundaries, 0);
    EXPECT_EQ(cv.boundaries, nullptr);
    const double poles[] = {0, 0, 0, 1, 1, 0, 2, 0, 0}, knots[] = {0, 0, 0, 1, 1, 1};
    // A tolerance of 0.0 asks for exact equality, which these small whole numbers allow.
    textfix::expect_array_eq(cv.poles, poles, 9, 0.0, "poles");
    textfix::expect_array_eq(cv.knots, knots, 6, 0.0, "knots");
    bs_long rc = RC_OK;
    BSfreecv(&rc, r.cv);
    EXPECT_EQ(VStest_live_owned(), owned);
}

// Number modes and the weighted/unweighted forms, each against the stored
// middle pole of the quadratic (1, 1, 0) with weights 1 2 1.
TEST(KeywordCurveReader, WeightsMultiplyPolesUnlessAlreadyWeighted) {
    // Gives the bit pattern of a double as 16 hexadecimal digits, highest digit first: 1.0 becomes
    // 3ff0000000000000 and 2.0 becomes 4000000000000000. The copy through memcpy reads the bits
    // without breaking the aliasing rules.
    auto bits = [](double v) {
        uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%016llx", (unsigned long long)b);
        return std::string(buf);
    };
    const std::string hex_poles = bits(0) + " " + bits(0) + " " + bits(0) + " " + bits(1) + " " +
                                  bits(1) + " " + bits(0) + " " + bits(2) + " " + bits(0) + " " +
                                  bits(0);
    // The weights are separated by line ends and the poles by blanks, so the reader has to take
    // both between numbers.
    const std::string hex_weights = bits(1) + "\n" + bits(2) + "\n" + bits(1);
    std::string hex_knots;
    for (double k : {0., 0., 0., 1., 1., 1.}) hex_knots += bits(k) + " ";
    // Setting the flag to 1 means that one weight per pole must follow before the knots.
    const std::string rational = replace(kSmallCurve, "rational 0", "rational 1\n1 2 1");
    // The middle pole tells the forms apart. Where the reader multiplies, (1, 1, 0) times weight 2
    // is stored as (2, 2, 0); where the poles count as weighted already, (1, 1, 0) is kept. The
    // extra block of 9s, 8s and 7s must be read past and discarded. In the hexadecimal float case
    // 0x.8p1 and 0x.1p4 are both just 1.
    struct Case {
        const char *name;
        std::string text;
        double middle[3];
    } cases[] = {
        {"decimal multiplies", rational, {2, 2, 0}},
        {"unweighted copy keeps the first poles",
         replace(kSmallCurve, "rational 0",
                 "unweighted poles follow\n9 9 9 8 8 8 7 7 7\nrational 1\n1 2 1"),
         {1, 1, 0}},
        {"word on the last pole line",
         replace(kSmallCurve, "2 0 0\nrational 0", "2 0 0 rational 1\n1 2 1"),
         {2, 2, 0}},
        {"HEX nt reads bit patterns, already weighted",
         replace(replace(replace(std::string("header HEX nt ") + kSmallCurve, "0 0 0 1 1 0 2 0 0",
                                 hex_poles),
                         "rational 0", "rational 1\n" + hex_weights),
                 "0 0 0 1 1 1", hex_knots),
         {1, 1, 0}},
        {"HEX other reads hexadecimal floats and multiplies",
         replace(replace(replace(std::string("HEX fl ") + kSmallCurve, "0 0 0 1 1 0 2 0 0",
                                 "0x0p0 0x0p+0 -0x0p0 0x1p0 0x1.0p0 0x0p0 0x2p0 0x0.0 0x0p0"),
                         "rational 0", "rational 1\n0x1p0 0x1p1 0x.8p1"),
                 "0 0 0 1 1 1", "0x0p0 0x0 0x0 0x1p0 0x.1p4 0x1p0"),
         {2, 2, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto r = read_curve_text(c.text);
        ASSERT_EQ(r.rc, RC_OK);
        // This has to stop the test on failure, as the next line indexes the array.
        ASSERT_NE(r.cv->weights, nullptr);
        EXPECT_EQ(r.cv->weights[1], 2.0);
        textfix::expect_array_eq(r.cv->poles + 3, c.middle, 3, 0.0, "middle pole");
        EXPECT_EQ(r.cv->knots[5], 1.0);
        bs_long rc = RC_OK;
        BSfreecv(&rc, r.cv);
    }
}

TEST(KeywordCurveReader, MalformedTextsGiveTheirCodeAndLeakNothing) {
    const std::string base = kSmallCurve;
    // Only the announced count changes and three poles still follow, so the limit must be checked
    // before the poles are read; otherwise running out of numbers would give RC_FAILED.
    std::string p10000 = replace(base, "num_poles 3", "num_poles 10001");
    // Several cases sit on a boundary. Orders 1 and 17 lie just outside the accepted 2 to 16. The
    // count 4294967299 is 2^32 + 3 and would look like a valid 3 if cut to 32 bits. The flag 70000
    // does not fit 16 bits. Knot count 7 is well formed but differs from 3 + 3. Numbers too large
    // for any integer type still get the range code, not the syntax code. The last case is valid
    // and shows that a very long leading word is skipped.
    struct Case {
        const char *name;
        std::string text;
        bs_long code;
    } cases[] = {
        {"empty input", "", RC_FAILED},
        {"no keyword", "nothing here but words 1 2 3\n", RC_FAILED},
        {"order as a word inside another", "reorder 3\n", RC_FAILED},
        {"order missing number", replace(base, "order 3", "order x"), RC_FAILED},
        {"order 1", replace(base, "order 3", "order 1"), RC_BAD_ORDER},
        {"order 17", replace(base, "order 3", "order 17"), RC_BAD_ORDER},
        {"order huge", replace(base, "order 3", "order 99999999999999999999"), RC_BAD_ORDER},
        {"keyword line starts with a blank", replace(base, "periodic 0", " periodic 0"), RC_FAILED},
        {"missing keyword", replace(base, "non_uniform 0\n", ""), RC_FAILED},
        {"misspelt keyword", replace(base, "num_poles", "num_pole"), RC_FAILED},
        {"flag beyond 16 bits", replace(base, "periodic 0", "periodic 70000"), RC_FAILED},
        {"letters for the pole count", replace(base, "num_poles 3", "num_poles three"), RC_FAILED},
        {"fewer poles than the order", replace(base, "num_poles 3", "num_poles 2"), RC_FAILED},
        {"negative pole count", replace(base, "num_poles 3", "num_poles -5"), RC_FAILED},
        {"10001 poles", p10000, RC_TOO_MANY_POLES},
        {"pole count beyond 32 bits", replace(base, "num_poles 3", "num_poles 4294967299"),
         RC_TOO_MANY_POLES},
        {"letters for a pole", replace(base, "1 1 0 2", "1 one 0 2"), RC_FAILED},
        {"non-finite pole", replace(base, "1 1 0 2", "1 nan 0 2"), RC_FAILED},
        {"overflowing pole", replace(base, "1 1 0 2", "1 1e999 0 2"), RC_FAILED},
        {"neither rational nor unweighted", replace(base, "rational 0", "weights 0"), RC_FAILED},
        {"weight 0.0001", replace(base, "rational 0", "rational 1\n1 0.0001 1"),
         RC_WEIGHT_TOO_SMALL},
        {"weight 0.000999", replace(base, "rational 0", "rational 1\n1 0.000999 1"),
         RC_WEIGHT_TOO_SMALL},
        {"negative weight", replace(base, "rational 0", "rational 1\n1 -2 1"), RC_WEIGHT_TOO_SMALL},
        {"missing weight", replace(base, "rational 0", "rational 1\n1 2\n"), RC_FAILED},
        {"knot count 7", replace(base, "num_knots 6", "num_knots 7"), RC_FAILED},
        {"decreasing knots", replace(base, "0 0 0 1 1 1", "0 0 1 0 1 1"), RC_FAILED},
        {"too few knots", replace(base, "0 0 0 1 1 1", "0 0 0 1 1"), RC_FAILED},
        {"unweighted copy cut short", replace(base, "rational 0", "unweighted\n1 2 3\nrational 0"),
         RC_FAILED},
        {"boundaries cut short", replace(base, "num_boundaries 0", "num_boundaries 2\n0.1 0.2"),
         RC_FAILED},
        {"ends after the poles", base.substr(0, base.find("rational")), RC_FAILED},
        {"ends after the knot count", base.substr(0, base.find("0 0 0 1 1 1")), RC_FAILED},
        {"ends before the last flag", base.substr(0, base.find("num_boundaries")), RC_FAILED},
        {"a 600-character word before the keyword", std::string(600, 'x') + " " + base, RC_OK},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both counters are sampled for each case, so a leak is reported under the case that
        // caused it. Scratch blocks are counted apart from those owned by the caller.
        const bs_long owned = VStest_live_owned(), scratch = VStest_live_scratch();
        auto r = read_curve_text(c.text);
        EXPECT_EQ(r.rc, c.code);
        ASSERT_NE(r.cv, nullptr); // the record belongs to the caller, also on failure
        // The count and the pointer must agree even after a failed read: either there are
        // boundaries and an array, or neither. A record with a count but no array would mislead
        // code that trusts the count.
        EXPECT_EQ(r.cv->num_boundaries == 0, r.cv->boundaries == nullptr);
        bs_long rc = RC_OK;
        // After most of these cases the record is only partly filled, so the free has to cope with
        // arrays that were not reached.
        BSfreecv(&rc, r.cv);
        EXPECT_EQ(VStest_live_owned(), owned);
        EXPECT_EQ(VStest_live_scratch(), scratch);
    }
}

// Complements the case with 10001 poles: exactly 10000 must be read in full.
TEST(KeywordCurveReader, PoleLimitIsInclusive) {
    std::string text = "order 2\nperiodic 0\nnon_uniform 0\nnum_poles 10000\n";
    // Pole i lies at x = i, so the last pole shows whether the whole list was read in step.
    for (int i = 0; i < 10000; ++i) text += std::to_string(i) + " 0 0\n";
    // Order 2 needs 10000 + 2 knots: one extra 0, then 0 to 9999, then one extra 9999, which
    // doubles both ends.
    text += "rational 0\nnum_knots 10002\n0\n";
    for (int i = 0; i < 10000; ++i) text += std::to_string(i) + "\n";
    text += "9999\nplanar 1\nphy_closed 0\nnum_boundaries 0\n";
    auto r = read_curve_text(text);
    EXPECT_EQ(r.rc, RC_OK);
    EXPECT_EQ(r.cv->num_poles, 10000);
    EXPECT_EQ(r.cv->poles[3 * 9999], 9999.0);
    bs_long rc = RC_OK;
    BSfreecv(&rc, r.cv);
}

TEST(KeywordCurveReader, BoundaryPairsAndTrailingTextAreConsumed) {
    const std::string text =
        replace(kSmallCurve, "num_boundaries 0", "num_boundaries 2\n0.1 0.2\n0.3 0.4 extra") +
        "next record\n";
    // The stream is opened here instead of through the helper because the test needs to see what
    // remains in it after the read.
    InStream in(text);
    bs_long rc = RC_OK;
    bspline_curve *cv = nullptr;
    BSreadcv(in.get(), &cv, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_EQ(cv->num_boundaries, 2);
    const double pairs[] = {0.1, 0.2, 0.3, 0.4};
    textfix::expect_array_eq(cv->boundaries, pairs, 4, 0.0, "boundaries");
    // The rest of the last boundary line, " extra", is dropped, but the following line stays
    // unread, so several records can stand one after another in a stream.
    EXPECT_EQ(in.rest(), "next record\n");
    BSfreecv(&rc, cv);
}

TEST(KeywordCurveReader, EveryAllocationFailureIsReportedWithoutLeak) {
    // Weights and one boundary pair are added so that the read makes all five allocations; without
    // them the higher values of n would meet no failure.
    const std::string text = replace(replace(kSmallCurve, "rational 0", "rational 1\n1 2 1"),
                                     "num_boundaries 0", "num_boundaries 1\n0.25 0.5");
    for (bs_long n = 1; n <= 5; ++n) { // record, poles, weights, knots, boundaries
        SCOPED_TRACE(n);
        const bs_long owned = VStest_live_owned();
        VStest_fail_nth_alloc(n);
        auto r = read_curve_text(text);
        // Switched off again before anything else runs, so that a pending failure cannot strike
        // outside the read.
        VStest_fail_nth_alloc(0);
        EXPECT_EQ(r.rc, RC_NO_MEMORY);
        // With n = 1 the record itself could not be made. From n = 2 on it exists and must come
        // back to the caller.
        EXPECT_EQ(r.cv == nullptr, n == 1);
        bs_long rc = RC_OK;
        // For n = 1 this passes null, so the free must accept it.
        BSfreecv(&rc, r.cv);
        EXPECT_EQ(VStest_live_owned(), owned);
    }
}

TEST(KeywordCurveReader, NullArgumentsAreRejected) {
    bs_long rc = RC_OK;
    // A non-null value that must not be dereferenced. It shows that the reader sets the output to
    // null even when it rejects the stream.
    bspline_curve *cv = reinterpret_cast<bspline_curve *>(0x1);
    BSreadcv(nullptr, &cv, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_EQ(cv, nullptr);
    InStream in(kSmallCurve);
    // Without this reset the code left by the first rejection would satisfy the second check.
    rc = RC_OK;
    BSreadcv(in.get(), nullptr, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

// ---- round trips ---------------------------------------------------------------

TEST(KeywordRoundTrip, CurvesComeBackBitForBit) {
    // The rows cover the lowest order with the fewest poles it allows, the highest order 16 with
    // 16 poles, a long list of 400 poles, and curves with and without weights and boundaries.
    struct Case {
        bs_short order;
        bs_long poles;
        bool rational;
        bs_short periodic;
        bs_short boundaries;
    } cases[] = {
        {2, 2, false, 0, 0}, {3, 5, true, 0, 0},   {4, 7, false, 1, 0},
        {4, 9, true, 1, 3},  {16, 16, true, 0, 0}, {5, 400, false, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "order " << c.order << " poles " << c.poles);
        bspline_curve *cv = textfix::make_curve(c.order, c.poles, c.rational, c.boundaries);
        ASSERT_NE(cv, nullptr);
        // These flags are set on the record without touching poles or knots. They need not
        // describe the shape, as the test asks only that they come back unchanged.
        cv->periodic = c.periodic;
        cv->planar = 1;
        cv->phy_closed = c.periodic;
        OutStream out;
        bs_long rc = RC_OK;
        BSprintbspc(out.get(), &rc, cv, 0);
        ASSERT_EQ(rc, RC_OK);
        const std::string text = out.text();
        // The helper also checks that reading printed text leaves no trace entry.
        auto r = read_curve_text(text);
        ASSERT_EQ(r.rc, RC_OK) << text;
        textfix::expect_curve_eq(*cv, *r.cv);
        BSfreecv(&rc, r.cv);
        BSfreecv(&rc, cv);
    }
}

TEST(KeywordRoundTrip, ExtremeDoublesComeBackBitForBit) {
    bspline_curve *cv = textfix::make_curve(2, 4, false);
    // Twelve values fill the four poles. Among them are the largest finite double, the smallest
    // normal one (negated), the smallest subnormal and negative zero, next to fractions such as
    // 0.1 and 1/3 that have no exact binary form. A printer with too few digits would lose the
    // last bits of these.
    const double extremes[] = {1.7976931348623157e308,
                               -2.2250738585072014e-308,
                               4.9406564584124654e-324,
                               -0.0,
                               0.1,
                               1.0 / 3.0,
                               123456789012345678.0,
                               -9.87654321e-200,
                               2.5e-10,
                               1e22,
                               7.0,
                               -1e-5};
    for (int k = 0; k < 12; ++k) cv->poles[k] = extremes[k];
    OutStream out;
    bs_long rc = RC_OK;
    BSprintbspc(out.get(), &rc, cv, 0);
    auto r = read_curve_text(out.text());
    ASSERT_EQ(r.rc, RC_OK) << out.text();
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(r.cv->poles[k], extremes[k]) << k;
        // Negative zero compares equal to zero, so the equality above would not notice a lost
        // sign.
        EXPECT_EQ(std::signbit(r.cv->poles[k]), std::signbit(extremes[k])) << k;
    }
    BSfreecv(&rc, r.cv);
    BSfreecv(&rc, cv);
}

TEST(KeywordRoundTrip, SurfacesComeBackBitForBit) {
    // Most rows use different orders and pole counts in u and v, for example order 4 by 3 with 6
    // by 5 poles, so mixing up the two directions changes the result. The last row takes one
    // direction to order 16 and leaves the other at 2.
    struct Case {
        bs_short uo, vo;
        bs_long nu, nv;
        bool rational;
        bs_short boundaries;
    } cases[] = {
        {2, 2, 2, 2, false, 0},
        {4, 3, 6, 5, true, 2},
        {3, 4, 3, 4, false, 1},
        {16, 2, 16, 3, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.uo << "x" << c.vo << " " << c.nu << "x" << c.nv);
        bspline_surface *sf =
            textfix::make_surface(c.uo, c.vo, c.nu, c.nv, c.rational, c.boundaries);
        ASSERT_NE(sf, nullptr);
        sf->u_periodic = 1;
        sf->v_non_uniform = 1;
        sf->pos_orient = 1;
        sf->on_off = c.boundaries > 0;
        OutStream out;
        bs_long rc = RC_OK;
        BSprintbsps(out.get(), &rc, sf, 0);
        ASSERT_EQ(rc, RC_OK);
        // The reader gets exactly what the printer wrote, with nothing added between the two.
        InStream in(out.text());
        bspline_surface *back = nullptr;
        BSreadsf(in.get(), &back, &rc);
        ASSERT_EQ(rc, RC_OK) << out.text();
        textfix::expect_surface_eq(*sf, *back);
        BSfreesf(&rc, back);
        BSfreesf(&rc, sf);
    }
}

TEST(KeywordPrinters, RecordsThatCannotBeReadBackAreRefused) {
    using CurveSpoil = void (*)(bspline_curve *);
    using SurfaceSpoil = void (*)(bspline_surface *);
    // Each spoiler is a lambda without captures, which converts to a plain function pointer. It
    // damages one field or value of an otherwise good record, so the refusal can be put down to
    // that one change.
    struct CurveCase {
        const char *name;
        CurveSpoil spoil;
    } curve_cases[] = {
        {"pole is NaN", [](bspline_curve *c) { c->poles[4] = NAN; }},
        {"weights missing", [](bspline_curve *c) { c->weights = nullptr; }},
        {"pole count 0", [](bspline_curve *c) { c->num_poles = 0; }},
        {"boundaries claimed but missing", [](bspline_curve *c) { c->num_boundaries = 2; }},
    };
    struct SurfaceCase {
        const char *name;
        SurfaceSpoil spoil;
    } surface_cases[] = {
        {"knot infinite", [](bspline_surface *s) { s->v_knots[2] = INFINITY; }},
        {"boundaries claimed but missing", [](bspline_surface *s) { s->num_boundaries = 1; }},
        {"negative v order", [](bspline_surface *s) { s->v_order = -2; }},
    };
    bs_long rc = RC_OK;
    for (const CurveCase &c : curve_cases) {
        SCOPED_TRACE(c.name);
        // The curve is made rational so that dropping the weights pointer contradicts the rational
        // flag.
        bspline_curve *cv = textfix::make_curve(3, 4, true);
        bspline_curve spoilt = *cv; // shares the arrays; only the header or values change
        c.spoil(&spoilt);
        OutStream out;
        bs_long prc = RC_OK;
        BSprintbspc(out.get(), &prc, &spoilt, 0);
        EXPECT_EQ(prc, RC_INVALID);
        // Nothing at all may be written, so the whole record has to be checked before the first
        // keyword goes out. A check made while printing would leave half a record in the stream.
        EXPECT_EQ(out.text(), "");
        // The original is freed, not the spoilt copy: it still holds the weights pointer and the
        // true counts, and freeing both would release the shared arrays twice.
        BSfreecv(&rc, cv);
    }
    for (const SurfaceCase &c : surface_cases) {
        SCOPED_TRACE(c.name);
        bspline_surface *sf = textfix::make_surface(2, 2, 3, 3, false);
        // A shallow copy again. The infinite knot is written into the shared array, while the
        // changed order and boundary count stay in the copy.
        bspline_surface spoilt = *sf;
        c.spoil(&spoilt);
        OutStream out;
        bs_long prc = RC_OK;
        BSprintbsps(out.get(), &prc, &spoilt, 0);
        EXPECT_EQ(prc, RC_INVALID);
        EXPECT_EQ(out.text(), "");
        BSfreesf(&rc, sf);
    }
}

// ---- surface reader -----------------------------------------------------------

std::string small_surface() {
    // Each direction has order 2 and 2 poles, hence 2 + 2 = 4 knots. The fourth pole is lifted to
    // z = 1, out of the plane of the other three, which fits the planar flag of 0.
    return "u_order 2\nv_order 2\nu_periodic 0\nv_periodic 0\nu_non_uniform 0\n"
           "v_non_uniform 0\nu_num_poles 2\nv_num_poles 2\n"
           "0 0 0\n1 0 0\n0 1 0\n1 1 1\nrational 0\nu_num_knots 4\n0 0 1 1\n"
           "v_num_knots 4\n0 0 1 1\nplanar 0\nu_phy_closed 0\nv_phy_closed 0\n"
           "pos_orient 1\non_off 0\nnum_boundaries 0\n";
}

TEST(KeywordSurfaceReader, MalformedTextsGiveTheirCodeAndLeakNothing) {
    const std::string base = small_surface();
    // Boundaries are numbered from 0 and each states its own number of points, with two
    // coordinates per point: two numbers follow boundary 0 and four follow boundary 1.
    const std::string bnd = replace(base, "num_boundaries 0",
                                    "num_boundaries 2\nboundary 0 num_points 1\n0.5 0.5\n"
                                    "boundary 1 num_points 2\n0 0 1 1");
    // The pole limit applies to the product: 1000 x 1001 = 1001000 is just over a million, and
    // 65536 x 65536 = 2^32 would wrap to 0 in 32 bits and seem small. Having fewer poles than the
    // order gives RC_BAD_ORDER here, while the curve reader answers RC_FAILED. Cutting four
    // characters from the boundary text removes its last point, "1 1" and the line end, so
    // boundary 1 has one point instead of two.
    struct Case {
        const char *name;
        std::string text;
        bs_long code;
    } cases[] = {
        {"valid", base, RC_OK},
        {"valid with boundaries", bnd, RC_OK},
        {"empty input", "", RC_FAILED},
        {"curve text instead", kSmallCurve, RC_FAILED},
        {"u_order 17", replace(base, "u_order 2", "u_order 17"), RC_BAD_ORDER},
        {"v_order 1", replace(base, "v_order 2", "v_order 1"), RC_BAD_ORDER},
        {"fewer u poles than the order", replace(base, "u_num_poles 2", "u_num_poles 1"),
         RC_BAD_ORDER},
        {"negative v pole count", replace(base, "v_num_poles 2", "v_num_poles -3"), RC_BAD_ORDER},
        {"1000 x 1001 poles",
         replace(replace(base, "u_num_poles 2", "u_num_poles 1000"), "v_num_poles 2",
                 "v_num_poles 1001"),
         RC_TOO_MANY_POLES},
        {"product overflowing 32 bits",
         replace(replace(base, "u_num_poles 2", "u_num_poles 65536"), "v_num_poles 2",
                 "v_num_poles 65536"),
         RC_TOO_MANY_POLES},
        {"huge counts",
         replace(replace(base, "u_num_poles 2", "u_num_poles 99999999999999"), "v_num_poles 2",
                 "v_num_poles 99999999999999"),
         RC_TOO_MANY_POLES},
        {"missing flag line", replace(base, "v_periodic 0\n", ""), RC_FAILED},
        {"letters for a pole", replace(base, "1 1 1", "1 x 1"), RC_FAILED},
        {"weight 0.0001", replace(base, "rational 0", "rational 1\n1 1 0.0001 1"),
         RC_WEIGHT_TOO_SMALL},
        {"u knot count wrong", replace(base, "u_num_knots 4", "u_num_knots 5"), RC_FAILED},
        {"v knot count wrong", replace(base, "v_num_knots 4", "v_num_knots 3"), RC_FAILED},
        {"boundary out of sequence", replace(bnd, "boundary 1", "boundary 2"), RC_FAILED},
        {"boundary line without count", replace(bnd, "boundary 0 num_points 1", "boundary 0"),
         RC_FAILED},
        {"boundary with too many points", replace(bnd, "num_points 1", "num_points 1000001"),
         RC_TOO_MANY_POLES},
        {"boundary points cut short", bnd.substr(0, bnd.size() - 4), RC_FAILED},
        {"ends mid-record", base.substr(0, base.find("pos_orient")), RC_FAILED},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const bs_long owned = VStest_live_owned();
        InStream in(c.text);
        VStest_trace_clear();
        bs_long rc = RC_OK;
        bspline_surface *sf = nullptr;
        BSreadsf(in.get(), &sf, &rc);
        EXPECT_EQ(rc, c.code);
        // The same rule as for curves: one trace entry for a failure and none for a success.
        EXPECT_EQ(VStest_trace_count(), c.code == RC_OK ? 0 : 1);
        // As with curves, a malformed text still leaves a record that the caller has to free.
        ASSERT_NE(sf, nullptr);
        BSfreesf(&rc, sf);
        EXPECT_EQ(VStest_live_owned(), owned);
    }
}

// Exactly a million poles, the largest product allowed, as the partner of the rejected 1000 x 1001
// case.
TEST(KeywordSurfaceReader, ThousandByThousandIsAccepted) {
    std::string text = "u_order 2\nv_order 2\nu_periodic 0\nv_periodic 0\nu_non_uniform 0\n"
                       "v_non_uniform 0\nu_num_poles 1000\nv_num_poles 1000\n";
    // A pole line has 6 characters, so the poles take 6000000; the reserve leaves room for the
    // knots and avoids repeated regrowth.
    text.reserve(7000000);
    for (int i = 0; i < 1000000; ++i) text += "0 0 1\n";
    // Builds 1 + 1000 + 1 = 1002 knots with both end values doubled, as order 2 with 1000 poles
    // requires. The same list serves for u and v.
    std::string knots = "0\n";
    for (int i = 0; i < 1000; ++i) knots += std::to_string(i) + "\n";
    knots += "999\n";
    text += "rational 0\nu_num_knots 1002\n" + knots + "v_num_knots 1002\n" + knots +
            "planar 1\nu_phy_closed 0\nv_phy_closed 0\npos_orient 0\non_off 0\nnum_boundaries 0\n";
    InStream in(text);
    bs_long rc = RC_OK;
    bspline_surface *sf = nullptr;
    BSreadsf(in.get(), &sf, &rc);
    EXPECT_EQ(rc, RC_OK);
    ASSERT_NE(sf, nullptr);
    // This is the z coordinate of the last pole, the one nonzero number in its line, so a reader
    // that fell out of step would miss it.
    EXPECT_EQ(sf->poles[3 * 999999 + 2], 1.0);
    BSfreesf(&rc, sf);
}

TEST(KeywordSurfaceReader, EveryAllocationFailureIsReportedWithoutLeak) {
    // Weights and a boundary with one point are included so that each of the seven allocations is
    // reached. Boundaries take two of them, the array and then the points of its single entry.
    const std::string text =
        replace(replace(small_surface(), "rational 0", "rational 1\n1 2 1 1"), "num_boundaries 0",
                "num_boundaries 1\nboundary 0 num_points 1\n0.5 0.5");
    // record, poles, weights, u knots, v knots, boundary array, boundary points
    for (bs_long n = 1; n <= 7; ++n) {
        SCOPED_TRACE(n);
        const bs_long owned = VStest_live_owned();
        InStream in(text);
        VStest_fail_nth_alloc(n);
        bs_long rc = RC_OK;
        bspline_surface *sf = nullptr;
        BSreadsf(in.get(), &sf, &rc);
        // Disarmed right after the read, so the checks and the free run with normal allocation.
        VStest_fail_nth_alloc(0);
        EXPECT_EQ(rc, RC_NO_MEMORY);
        // Whatever the failed read left behind is handed to the free, from no record at all to one
        // whose boundary array exists but whose points do not.
        BSfreesf(&rc, sf);
        EXPECT_EQ(VStest_live_owned(), owned);
    }
}

} // namespace
