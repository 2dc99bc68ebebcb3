// The MA status convention: success-class codes have the low bit set, and
// every failing routine traces once per level with its table string.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>

#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"

namespace {

// The class is read from the code alone. Success does not mean MA_SUCCESS only: MA_LIMITED and
// MA_COINCIDENT pass as well, so a caller that compares with MA_SUCCESS is stricter than one that
// uses MA_STATUS_OK.
TEST(MaStatus, ClassesFollowTheLowBit) {
    struct Case {
        bs_long code;
        bool success;
    };
    const Case cases[] = {
        {MA_SUCCESS, true},        {MA_COINCIDENT, true},         {MA_LIMITED, true},
        {MA_ONE_CENTRE, true},     {MA_FAILURE, false},           {MA_OUT_OF_RANGE, false},
        {MA_ROOT_REPEATED, false}, {MA_NOT_REACHED, false},       {MA_COLLINEAR, false},
        {MA_NOT_COPLANAR, false},  {MA_NO_SOLUTION, false},       {MA_DEGENERATE, false},
        {MA_NO_MEMORY, false},     {MA_PROJECTION_FAILED, false},
    };
    // The code goes into the message in hexadecimal, where the last digit shows the class: an odd
    // digit is a success, an even one a failure.
    for (const Case &c : cases) EXPECT_EQ(MA_STATUS_OK(c.code), c.success) << std::hex << c.code;
}

TEST(MaStatus, CodesHaveTheirValues) {
    // The numbers are fixed here, so that renumbering the constants fails even if the low bits
    // stay right. 0x8008009 ends in 9, which is odd; 0x8008012 ends in 2, which is even.
    EXPECT_EQ(MA_SUCCESS, 0x8008009);
    EXPECT_EQ(MA_FAILURE, 0x8008012);
    EXPECT_EQ(MA_OUT_OF_RANGE, 0x800801a);
    EXPECT_EQ(MA_PROJECTION_FAILED, 0x801839a);
    // Three coordinates with four coefficients each, and no padding between them.
    EXPECT_EQ(sizeof(ma_cubic_segment), 12 * sizeof(double));
    // An arc begins with the fields of an ellipse.
    EXPECT_EQ(offsetof(ma_arc, frame), offsetof(ma_ellipse, frame));
    // The arc's start follows exactly where an ellipse ends. Adding a field to one of the two
    // structures without the other, or reordering them, would break this shared beginning.
    EXPECT_EQ(sizeof(ma_ellipse), offsetof(ma_arc, start));
}

} // namespace

namespace {

// Every tracing routine of the family, failing on a missing argument: it
// traces once per level with its table string, the innermost level first.
TEST(MaStatus, EveryFailureTracesOncePerLevelWithItsTableName) {
    // One row per routine: the string expected in the outermost trace, the number of traces the
    // failure leaves, and the call itself. The levels exceed 1 where the failure arises in an
    // inner routine and is traced again on the way out, as with MApgoffset, which fails through
    // MApyoffset.
    struct Case {
        const char *name;
        bs_long levels;
        // Wraps argument lists of different shapes behind one signature, so that the loop below
        // can run them alike. The lambdas hold references to the locals declared next, which
        // outlive the calls.
        std::function<bs_short(bs_long *)> call;
    };
    // Valid values for the scalar arguments, leaving the null pointers as what is missing. Both
    // integer widths are needed because the routines take their integers by pointer, and a
    // bs_short cannot stand in for a bs_long there.
    const bs_short two = 2;
    const bs_long one = 1;
    const double x = 1.0;
    const double pt[3] = {0.0, 0.0, 0.0};
    // The strings follow no single rule: MArootpoly is cut to nine characters, while MAintegration
    // appears in full. A new row needs the string the routine really records, not one derived from
    // its name.
    const Case cases[] = {
        {"MArootpol", 1,
         [&](bs_long *rc) {
             return MArootpoly(rc, &two, nullptr, nullptr, &two, &two, nullptr, &two, nullptr);
         }},
        {"MAintegration", 1,
         [&](bs_long *rc) { return MAintegration(rc, &x, &x, &one, nullptr, nullptr, nullptr); }},
        {"MAinvintegration", 1,
         [&](bs_long *rc) {
             return MAinvintegration(rc, &x, &x, &one, nullptr, nullptr, &x, nullptr);
         }},
        {"MAlnlsise", 1,
         [&](bs_long *rc) {
             return MAlnlsisect(rc, nullptr, nullptr, &x, nullptr, nullptr, nullptr);
         }},
        {"MAlnpyais", 1,
         [&](bs_long *rc) {
             return MAlnpyaisect(rc, nullptr, nullptr, &x, nullptr, nullptr, nullptr, nullptr,
                                 nullptr);
         }},
        {"MAlnpyise", 1,
         [&](bs_long *rc) {
             return MAlnpyisect(rc, nullptr, nullptr, &x, nullptr, nullptr, nullptr, nullptr);
         }},
        {"MAlspyise", 1,
         [&](bs_long *rc) {
             return MAlspyisect(rc, nullptr, nullptr, &x, nullptr, nullptr, nullptr, nullptr);
         }},
        {"MApyoffse", 1,
         [&](bs_long *rc) { return MApyoffset(rc, nullptr, &x, nullptr, nullptr); }},
        {"MApgoffse", 2,
         [&](bs_long *rc) { return MApgoffset(rc, nullptr, &x, nullptr, nullptr); }},
        {"MApyarcle", 1, [&](bs_long *rc) { return MApyarclen(rc, nullptr, &x, &one, nullptr); }},
        {"MApyparat", 1,
         [&](bs_long *rc) { return MApyparatlen(rc, nullptr, &x, nullptr, nullptr); }},
        {"MAptalpy", 1,
         [&](bs_long *rc) { return MAptalpy(rc, nullptr, nullptr, &two, &x, nullptr); }},
        {"MApyfrel", 1, [&](bs_long *rc) { return MApyfrel(rc, nullptr, nullptr, nullptr); }},
        {"MAarc2ptc", 1,
         [&](bs_long *rc) { return MAarc2ptconstr(rc, nullptr, nullptr, nullptr); }},
        {"MAartlnlr", 1,
         [&](bs_long *rc) {
             return MAartlnlr(rc, nullptr, nullptr, &x, &x, nullptr, nullptr, nullptr);
         }},
        {"MAcct2ln", 1,
         [&](bs_long *rc) { return MAcct2ln(rc, nullptr, nullptr, &x, &x, nullptr, nullptr); }},
        {"MAltto2cr", 1,
         [&](bs_long *rc) { return MAltto2cr(rc, nullptr, nullptr, nullptr, nullptr, nullptr); }},
        {"MAcsdfind", 1,
         [&](bs_long *rc) {
             return MAcsdfind(rc, &x, nullptr, nullptr, &x, &x, nullptr, nullptr);
         }},
        {"MAcspyeva", 1,
         [&](bs_long *rc) { return MAcspyeval(rc, nullptr, &x, &x, nullptr, &one); }},
        {"MAcsendpt", 1, [&](bs_long *rc) { return MAcsendpts(rc, nullptr, &two, nullptr); }},
        {"MAlnarise", 1,
         [&](bs_long *rc) {
             return MAlnarisect(rc, nullptr, nullptr, &x, nullptr, nullptr, nullptr);
         }},
        {"MAlnelise", 1,
         [&](bs_long *rc) {
             return MAlnelisect(rc, nullptr, nullptr, &x, nullptr, nullptr, nullptr);
         }},
        {"MAlnesise", 1,
         [&](bs_long *rc) {
             return MAlnesisect(rc, nullptr, nullptr, &x, nullptr, nullptr, nullptr, nullptr);
         }},
        {"MAlncnais", 1,
         [&](bs_long *rc) {
             return MAlncnaisect(rc, nullptr, nullptr, &x, &two, nullptr, nullptr, nullptr);
         }},
        {"MAlsarise", 1,
         [&](bs_long *rc) {
             return MAlsarisect(rc, nullptr, nullptr, &x, nullptr, nullptr, nullptr);
         }},
        {"MAlselise", 1,
         [&](bs_long *rc) {
             return MAlselisect(rc, nullptr, nullptr, &x, nullptr, nullptr, nullptr);
         }},
        {"MAlsarproj", 1,
         [&](bs_long *rc) {
             return MAlsarproj(rc, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
         }},
        {"MAptincn", 1,
         [&](bs_long *rc) { return MAptincn(rc, nullptr, nullptr, &x, &two, nullptr); }},
        {"MAptinel", 1, [&](bs_long *rc) { return MAptinel(rc, nullptr, nullptr, &x, nullptr); }},
        {"MAptar2di", 1, [&](bs_long *rc) { return MAptar2dis(rc, nullptr, nullptr, nullptr); }},
        {"MAptel2di", 1, [&](bs_long *rc) { return MAptel2dis(rc, nullptr, nullptr, nullptr); }},
        {"MAvcnrel", 1, [&](bs_long *rc) { return MAvcnrel(rc, nullptr, nullptr); }},
        {"MAbezarclen", 1,
         [&](bs_long *rc) { return MAbezarclen(rc, nullptr, &x, &one, &x, nullptr); }},
        {"MAbezparatlen", 1,
         [&](bs_long *rc) { return MAbezparatlen(rc, nullptr, &x, &one, &x, nullptr); }},
        {"MAbcparatlen", 1,
         [&](bs_long *rc) { return MAbcparatlen(rc, nullptr, &x, &one, &x, nullptr); }},
        {"MAbcukinsert", 1,
         [&](bs_long *rc) { return MAbcukinsert(rc, nullptr, &x, &two, nullptr); }},
        {"MAbbudirection", 1,
         [&](bs_long *rc) { return MAbbudirection(rc, &two, nullptr, nullptr); }},
        {"MAbbuintersect", 1,
         [&](bs_long *rc) {
             return MAbbuintersect(rc, nullptr, nullptr, &two, &x, nullptr, nullptr, nullptr);
         }},
        {"MAbbubldintersects", 1,
         [&](bs_long *rc) {
             return MAbbubldintersects(rc, &one, nullptr, &two, &two, &x, nullptr, nullptr);
         }},
        {"MApyfrcs", 1, [&](bs_long *rc) { return MApyfrcs(rc, nullptr, &one, nullptr); }},
        {"MAptcsroo", 1,
         [&](bs_long *rc) {
             return MAptcsroots(rc, nullptr, nullptr, nullptr, &two, nullptr, nullptr);
         }},
        {"MAptcspro", 1,
         [&](bs_long *rc) {
             return MAptcsproj(rc, nullptr, nullptr, &x, nullptr, nullptr, nullptr);
         }},
        {"MAptcs2di", 2,
         [&](bs_long *rc) {
             // A real output, with only the point and the spline missing. The two levels expected
             // show that the failure is traced further in first and then by MAptcs2dis itself.
             double d2;
             return MAptcs2dis(rc, nullptr, nullptr, &x, &d2);
         }},
        {"MAuvctncs", 2,
         [&](bs_long *rc) {
             // The point and the output are real and only the spline is missing, so the projection
             // inside fails first. The MAltfrcs row lacks its output line too and expects a single
             // trace, though the same routine leaves three when only the projection fails.
             double t[3];
             return MAuvctncs(rc, nullptr, pt, t);
         }},
        {"MAltfrcs", 1, [&](bs_long *rc) { return MAltfrcs(rc, nullptr, pt, nullptr); }},
    };
    for (const Case &c : cases) {
        // The record must start empty for each row, or the count and the indices below would
        // include traces of the rows before.
        VStest_trace_clear();
        // Starting from a success code exposes a routine that returns FALSE without setting rc,
        // since the second check would then fail.
        bs_long rc = MA_SUCCESS;
        EXPECT_FALSE(c.call(&rc)) << c.name;
        EXPECT_FALSE(MA_STATUS_OK(rc)) << c.name;
        // Fatal, because the next checks read entry levels - 1, which must exist. A mismatch
        // therefore ends the whole test, and the rows after it are not run.
        ASSERT_EQ(VStest_trace_count(), c.levels) << c.name;
        // Inner routines trace first, so the routine called directly is the last entry: index 1
        // when there are two levels, index 0 when there is one.
        EXPECT_STREQ(VStest_trace_name(c.levels - 1), c.name);
        // The outermost trace must carry the same code that the caller receives in rc.
        EXPECT_EQ(VStest_trace_code(c.levels - 1), rc) << c.name;
    }
    // the four that never trace
    VStest_trace_clear();
    bs_long rc = 0;
    EXPECT_FALSE(MAcs1derivative(&rc, nullptr, &x, nullptr));
    EXPECT_FALSE(MAcsdeval(&rc, nullptr, &x, nullptr));
    // The second row is twice the first, so the determinant is 1 * 4 - 2 * 2 = 0 and no ordinary
    // inverse exists.
    const double singular[4] = {1, 2, 2, 4},
                 id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Sized for the 4 x 4 result of MAscamx; the 2 x 2 inverse needs only four of the places.
    double out[16];
    const bs_short m = 2;
    EXPECT_TRUE(MAginvmx(&rc, &m, &m, singular, out)); // rank 1: a generalised inverse
    EXPECT_FALSE(MAginvmx(&rc, &m, &m, nullptr, out));
    EXPECT_TRUE(MAscamx(&rc, id, id, out));
    // Covers all five calls since the clear, three of which returned FALSE. A caller of these
    // routines has to report a failure itself if it is to show up in the trace.
    EXPECT_EQ(VStest_trace_count(), 0);
}

} // namespace
