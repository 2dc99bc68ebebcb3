// Structured text form: the exact text of a record, round trips entry ->
// text -> entry for every kind, record counts and family checks, and
// truncated or crafted input, which must fail cleanly with nothing leaked.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "outside/varsell/vs_testing.h"
#include "tobrin/tobrin.h"
#include "tests/support/leak_check.hpp"

namespace {

// Returns the whole content from the start, wherever the stream stood. The rewind is also what C
// requires between writing and reading the same stream. Afterwards the position is at the end, so
// a caller that wants to parse the file must rewind it again.
std::string file_text(FILE *f) {
    std::rewind(f);
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    return s;
}

// Gives a temporary stream positioned at its first byte, ready for a reader. The caller closes it,
// which also deletes the file.
FILE *text_file(const std::string &s) {
    FILE *f = std::tmpfile();
    std::fwrite(s.data(), 1, s.size(), f);
    std::rewind(f);
    return f;
}

// TEST_F needs a fixture class named after the suite. The body is empty because all set-up and
// checking around a test is inherited from LeakCheck.
class StructuredText : public testsupport::LeakCheck {};

// A curve set holding one entry of each curve form used below.
work_curve_set *poly_curves() {
    work_curve_set *s = nullptr;
    bs_long rc = RC_OK, idx;
    entry_head *e;
    BSiniwrkcv1(2, KIND_POLY_CURVE, 3, 4, 4, &s, &rc);
    // Two rows of three coefficients, chosen to be hard to print: a fraction that does not end in
    // binary, a very small and a very large magnitude, and a negative zero, whose sign the
    // bytewise comparison in expect_same_curve would miss if it were lost.
    const double a[6] = {1.0 / 3.0, -2.5e-300, 7.0, 1e17, -0.0, 3.14159};
    BSwriwrkcv2(&s, LEGEND, 2, 2, RAT0, a, &idx, &e, &rc);
    const double b[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    BSwriwrkcv2(&s, CANONI, 3, 1, RAT13, b, &idx, &e, &rc); // 5 rows, degree 1
    EXPECT_EQ(rc, RC_OK);
    // The caller owns the set and must hand it to BSendwrkcv1.
    return s;
}

TEST_F(StructuredText, ExactTextOfAPolynomialCurve) {
    work_curve_set *s = nullptr;
    bs_long rc = RC_OK, idx;
    entry_head *e;
    BSiniwrkcv1(1, KIND_POLY_CURVE, 2, 2, 2, &s, &rc);
    const double c[4] = {1, 2, 3, 4};
    BSwriwrkcv2(&s, LEGEND, 2, 1, RAT0, c, &idx, &e, &rc);
    FILE *f = std::tmpfile();
    BSprinstrcv(f, e, &rc);
    ASSERT_EQ(rc, RC_OK);
    // The array holds one component after the other, (1, 2) and (3, 4), but the text has one line
    // per coefficient with all components side by side: 1 3, then 2 4. The blank before each
    // newline belongs to the format; a record that lacks it after "type LEGEND" is among the
    // crafted inputs that must be refused below.
    EXPECT_EQ(file_text(f), "type LEGEND \nndim 2 \ndegree 1 \nrational RAT0 \n"
                            " 1.0000000000000000e+00  3.0000000000000000e+00 \n"
                            " 2.0000000000000000e+00  4.0000000000000000e+00 \n\n");
    std::fclose(f);
    BSendwrkcv1(s, &rc);
}

TEST_F(StructuredText, ExactTextOfABsplineSurfaceHeader) {
    const bs_long order[2] = {2, 2}, np[2] = {2, 2};
    // Only the u direction stores knots. That is why kv is never filled here and the expected text
    // ends after a single knot block of order + num_poles = 2 + 2 = 4 values.
    const bs_short uniform[2] = {0, 1};
    entry_head *e;
    double *p, *ku, *kv;
    bs_long rc = RC_OK;
    BSallstrsf5(BSPLIN, 1, order, np, RAT0, uniform, 0, &e, &p, &ku, &kv, &rc);
    const double vals[4] = {0.5, 1, 2, 4}, knots[4] = {0, 0, 1, 1};
    std::memcpy(p, vals, sizeof vals);
    std::memcpy(ku, knots, sizeof knots);
    FILE *f = std::tmpfile();
    BSprinstrsf(f, e, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(file_text(f),
              "type BSPLIN \nndim 1 \norder u 2 \norder v 2 \nnum_poles u 2 \nnum_poles v 2 \n"
              "rational RAT0 \nuniform u 0 \nuniform v 1 \n"
              " 5.0000000000000000e-01  1.0000000000000000e+00 \n"
              " 2.0000000000000000e+00  4.0000000000000000e+00 \n\n"
              " 0.0000000000000000e+00 \n 0.0000000000000000e+00 \n 1.0000000000000000e+00 \n"
              " 1.0000000000000000e+00 \n\n");
    std::fclose(f);
    // This entry was allocated on its own and not inside a work set, so it is released by itself.
    BSdeastrsf1(e, &rc);
}

// Compares every stored array by bytes, so a value that is off in its last bit, or a zero of the
// wrong sign, counts as a difference.
void expect_same_curve(const entry_head *a, const entry_head *b) {
    // Fatal, because the kind decides which reader may be applied to both entries. The assertion
    // leaves only this helper; the calling test goes on and still frees its sets.
    ASSERT_EQ(a->kind, b->kind);
    bs_long rc = RC_OK;
    if (a->kind == KIND_POLY_CURVE) {
        bs_long t1, n1, d1, r1, t2, n2, d2, r2;
        double *c1, *c2;
        BSredstrcv1(a, &t1, &n1, &d1, &r1, &c1, &rc);
        BSredstrcv1(b, &t2, &n2, &d2, &r2, &c2, &rc);
        EXPECT_EQ(t1, t2);
        EXPECT_EQ(n1, n2);
        EXPECT_EQ(d1, d2);
        EXPECT_EQ(r1, r2);
        // Rows times coefficients per row, where the rows are the coordinates plus the weight rows
        // of the rational form. The RAT13 curve of poly_curves has (3 + 2) * (1 + 1) = 10 values.
        const size_t n = (size_t)(n1 + BStypcvdim1(r1)) * (size_t)(d1 + 1);
        EXPECT_EQ(0, std::memcmp(c1, c2, n * sizeof(double))); // bit for bit
    } else {
        bs_long t1, n1, k1, p1, r1, t2, n2, k2, p2, r2;
        bs_short u1, u2;
        double *q1, *q2, *kn1, *kn2;
        BSredstrcv5(a, &t1, &n1, &k1, &p1, &r1, &u1, &q1, &kn1, &rc);
        BSredstrcv5(b, &t2, &n2, &k2, &p2, &r2, &u2, &q2, &kn2, &rc);
        EXPECT_EQ(k1, k2);
        EXPECT_EQ(p1, p2);
        EXPECT_EQ(r1, r2);
        EXPECT_EQ(u1, u2);
        const size_t n = (size_t)(n1 + BStypcvdim1(r1)) * (size_t)p1;
        EXPECT_EQ(0, std::memcmp(q1, q2, n * sizeof(double)));
        // Only a curve that is not uniform has knots to compare, one for each pole plus the order:
        // 5 + 4 = 9 for the curve in CurvesRoundTrip.
        if (!u1) {
            EXPECT_EQ(0, std::memcmp(kn1, kn2, (size_t)(p1 + k1) * sizeof(double)));
        }
    }
}

TEST_F(StructuredText, CurvesRoundTrip) {
    work_curve_set *src = poly_curves();
    work_curve_set *bsp = nullptr;
    bs_long rc = RC_OK, idx;
    entry_head *e;
    BSiniwrkcv1(2, KIND_BSPLINE_CURVE, 3, 4, 5, &bsp, &rc);
    // Three coordinate rows of five poles, then the row of weights 1, 1, .5, 1, 1 that RATALL
    // uses. The second curve is RAT0 and takes just the first 15 values.
    const double poles[20] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 1, 1, .5, 1, 1};
    const double knots[9] = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    BSwriwrkcv6(&bsp, BSPLIN, 3, 4, 5, RATALL, 0, poles, knots, &idx, &e, &rc);
    BSwriwrkcv6(&bsp, BSPLIN, 3, 4, 5, RAT0, 1, poles, nullptr, &idx, &e, &rc);
    ASSERT_EQ(rc, RC_OK);
    for (work_curve_set *set : {src, bsp})
        for (bs_long k = 0; k < set->count; ++k) {
            BSredwrkcv1(set, k, &e, &rc);
            FILE *f = std::tmpfile();
            BSprinstrcv(f, e, &rc);
            ASSERT_EQ(rc, RC_OK);
            if (k == 1 && set == src) {
                EXPECT_NE(file_text(f).find("rational RAT13 \n"), std::string::npos);
            }
            if (k == 1 && set == bsp) {
                EXPECT_EQ(file_text(f).find("1.0000000000000000e+00 \n\n 0.0"), std::string::npos);
            }
            // Printing, and file_text where it ran, left the position at the end of the file.
            std::rewind(f);
            work_curve_set *back = nullptr;
            entry_head *heads[1];
            bs_long count = -1;
            // The kind 0 lets one call read both curve families. With a maximum of 1 the text
            // starts directly with the record and has no count in front.
            BSreadstrcv(f, nullptr, 0, 1, heads, &count, &back, &rc);
            ASSERT_EQ(rc, RC_OK);
            EXPECT_EQ(count, 1);
            // heads[0] points into the set back, so the comparison has to come before that set is
            // ended.
            expect_same_curve(e, heads[0]);
            BSendwrkcv1(back, &rc);
            std::fclose(f);
        }
    BSendwrkcv1(src, &rc);
    BSendwrkcv1(bsp, &rc);
}

TEST_F(StructuredText, SurfacesRoundTrip) {
    work_surface_set *set = nullptr;
    bs_long rc = RC_OK, idx;
    entry_head *e;
    BSiniwrksf1(1, KIND_POLY_SURFACE, 3, 12, 12, &set, &rc);
    // Four rows, three coordinates and the weight, of (3 + 1) * (2 + 1) = 12 coefficients each.
    std::vector<double> c(4 * 12);
    for (size_t i = 0; i < c.size(); ++i) c[i] = std::sin((double)i) * 1e3;
    BSwriwrksf2(&set, BEZIER, 3, 3, 2, RATALL, c.data(), &idx, &e, &rc);
    ASSERT_EQ(rc, RC_OK);
    FILE *f = std::tmpfile();
    BSprinstrsf(f, e, &rc);
    // Two more copies with the count 3 in front.
    std::string one = file_text(f);
    std::fclose(f);
    // With a maximum above 1 the reader expects the number of records first. The same record three
    // times shows that each one is read up to exactly where the next begins.
    f = text_file("3\n" + one + one + one);
    work_surface_set *back = nullptr;
    entry_head *heads[5];
    bs_long count = 0;
    BSreadstrsf(f, nullptr, KIND_POLY_SURFACE, 5, heads, &count, &back, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(back->count, 3);
    for (int k = 0; k < 3; ++k) {
        bs_long t, nd, du, dv, r;
        double *cc;
        BSredstrsf1(heads[k], &t, &nd, &du, &dv, &r, &cc, &rc);
        EXPECT_EQ(t, BEZIER);
        EXPECT_EQ(du, 3);
        EXPECT_EQ(dv, 2);
        EXPECT_EQ(r, RATALL);
        EXPECT_EQ(0, std::memcmp(cc, c.data(), c.size() * sizeof(double)));
    }
    std::fclose(f);
    BSendwrksf1(back, &rc);
    BSendwrksf1(set, &rc);

    // B-spline surfaces with each combination of stored knot vectors.
    const bs_long order[2] = {3, 2}, np[2] = {4, 3};
    const bs_short uniforms[3][2] = {{0, 0}, {0, 1}, {1, 0}};
    for (auto &u : uniforms) {
        double *p, *ku, *kv;
        BSallstrsf5(BSPLIN, 2, order, np, RATALL, u, 0, &e, &p, &ku, &kv, &rc);
        for (int i = 0; i < 36; ++i) p[i] = 1.0 / (i + 1.0);
        for (int i = 0; i < 7; ++i) ku[i] = i / 6.0;
        for (int i = 0; i < 5; ++i) kv[i] = i / 4.0;
        f = std::tmpfile();
        BSprinstrsf(f, e, &rc);
        ASSERT_EQ(rc, RC_OK);
        std::rewind(f);
        BSreadstrsf(f, nullptr, 0, 1, heads, &count, &back, &rc);
        ASSERT_EQ(rc, RC_OK);
        auto *d = static_cast<bspline_surface_desc *>(heads[0]->desc);
        EXPECT_EQ(d->uniform_u, u[0]);
        EXPECT_EQ(d->uniform_v, u[1]);
        EXPECT_EQ(0, std::memcmp(d->poles, p, 36 * sizeof(double)));
        // The knots of a uniform direction are not in the text, so only stored vectors can be
        // compared.
        if (!u[0]) {
            EXPECT_EQ(0, std::memcmp(d->knots_u, ku, 7 * sizeof(double)));
        }
        if (!u[1]) {
            EXPECT_EQ(0, std::memcmp(d->knots_v, kv, 5 * sizeof(double)));
        }
        std::fclose(f);
        BSendwrksf1(back, &rc);
        BSdeastrsf1(e, &rc);
    }
}

TEST_F(StructuredText, CountsFamiliesAndSkippedWords) {
    // Uniform, so the record ends after its two poles and has no knot block.
    const std::string rec = "type BSPLIN \nndim 1 \norder 2 \nnum_poles 2 \nrational RAT0 \n"
                            "uniform 1 \n 1.0 \n 2.0 \n\n";
    bs_long rc = RC_OK, count = 0;
    entry_head *heads[5];
    work_curve_set *set = nullptr;
    // Three records announced, two allowed.
    FILE *f = text_file("3\n" + rec + rec + rec);
    FILE *msg = std::tmpfile();
    BSreadstrcv(f, msg, 0, 2, heads, &count, &set, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_EQ(file_text(msg), "*** data not allowed *** \n");
    // A refused count must not leave a set behind; there is nothing to free on this path.
    EXPECT_EQ(set, nullptr);
    std::fclose(f);
    std::fclose(msg);
    // Allowed: three entries and a set of capacity max_count.
    f = text_file("3\n" + rec + rec + rec);
    // rc still holds RC_INVALID from the call before, so the RC_OK expected here also shows that
    // the reader sets the code itself.
    BSreadstrcv(f, nullptr, KIND_BSPLINE_CURVE, 5, heads, &count, &set, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(set->capacity, 5);
    // The heads point at the entries inside the set and become invalid once BSendwrkcv1 has run.
    EXPECT_EQ(heads[2], &set->entries[2]);
    BSendwrkcv1(set, &rc);
    std::fclose(f);
    // A B-spline record read as a polynomial curve.
    set = nullptr;
    f = text_file(rec);
    msg = std::tmpfile();
    BSreadstrcv(f, msg, KIND_POLY_CURVE, 1, heads, &count, &set, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_EQ(file_text(msg), "*** data not allowed *** \n");
    std::fclose(f);
    std::fclose(msg);
    // Words before "type" are skipped (a title, a count when max_count is 1).
    f = text_file("My curve file 1 2 3\n" + rec);
    // Because the maximum is 1, the 1 2 3 in the title is skipped like any other word and not
    // taken for a record count.
    BSreadstrcv(f, nullptr, 0, 1, heads, &count, &set, &rc);
    EXPECT_EQ(rc, RC_OK);
    BSendwrkcv1(set, &rc);
    std::fclose(f);
    // A surface file whose count is 0 creates no set.
    work_surface_set *ss = nullptr;
    f = text_file("0\n");
    BSreadstrsf(f, nullptr, 0, 4, heads, &count, &ss, &rc);
    EXPECT_EQ(rc, RC_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ss, nullptr);
    // A kind that is no surface kind is refused before anything is read.
    BSreadstrsf(f, nullptr, 700, 4, heads, &count, &ss, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    std::fclose(f);
}

TEST_F(StructuredText, NumbersBeyondThirtyTwoBitsDoNotWrap) {
    // 2^32 + 1 would wrap to 1 in a 32-bit conversion: as a record count
    // and as a pole count it must be refused, not read as 1.
    const std::string rec = "type BSPLIN \nndim 1 \norder 2 \nnum_poles 2 \nrational RAT0 \n"
                            "uniform 1 \n 1.0 \n 2.0 \n\n";
    // 4294967298 is 2^32 + 2. Wrapped to 32 bits it would be 2, exactly the number of poles that
    // follow, so a reader that wraps would accept this record without notice.
    const std::string wide = "type BSPLIN \nndim 1 \norder 2 \nnum_poles 4294967298 \n"
                             "rational RAT0 \nuniform 1 \n 1.0 \n 2.0 \n\n";
    // The expected code depends on the place: a bad record count gives RC_INVALID, a bad pole
    // count inside a record RC_FAILED. -4294967295 also wraps to 1. The last case is the control,
    // showing that the same record is read when its count is right.
    struct Case {
        std::string text;
        bs_long max_count, rc;
    } cases[] = {{"4294967297\n" + rec, 5, RC_INVALID},
                 {"-4294967295\n" + rec, 5, RC_INVALID},
                 {wide, 1, RC_FAILED},
                 {"1\n" + rec, 5, RC_OK}};
    for (const Case &c : cases) {
        bs_long rc = RC_OK, count = 0;
        entry_head *heads[5];
        work_curve_set *set = nullptr;
        FILE *f = text_file(c.text);
        BSreadstrcv(f, nullptr, 0, c.max_count, heads, &count, &set, &rc);
        EXPECT_EQ(rc, c.rc) << c.text;
        if (c.rc == RC_OK) {
            EXPECT_EQ(count, 1);
        }
        // The clean-up gets a code of its own, apart from the one under test.
        bs_long ignored = RC_OK;
        if (set) BSendwrkcv1(set, &ignored);
        std::fclose(f);
    }
}

TEST_F(StructuredText, PrintersRefuseWhatCannotBeReadBack) {
    work_curve_set *s = nullptr;
    bs_long rc = RC_OK, idx;
    entry_head *e;
    BSiniwrkcv1(1, KIND_POLY_CURVE, 2, 2, 2, &s, &rc);
    const double c[4] = {1, 2, 3, 4};
    BSwriwrkcv2(&s, LEGEND, 2, 1, RAT0, c, &idx, &e, &rc);
    // One stream takes all three refused prints, so the empty text expected at the end proves that
    // each check runs before the first byte is written.
    FILE *f = std::tmpfile();
    static_cast<poly_curve_desc *>(e->desc)->rational = 9;
    BSprinstrcv(f, e, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    // Restored first, so that the wrong type is the only fault in the next call.
    static_cast<poly_curve_desc *>(e->desc)->rational = RAT0;
    static_cast<poly_curve_desc *>(e->desc)->type = BSPLIN;
    BSprinstrcv(f, e, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSprinstrsf(f, e, &rc); // a curve given to the surface printer
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_EQ(file_text(f), "");
    std::fclose(f);
    BSendwrkcv1(s, &rc);
}

// Every prefix of a valid file, and crafted headers, fail with a code and
// leave nothing behind.
TEST_F(StructuredText, TruncatedAndCraftedInputFailCleanly) {
    work_curve_set *src = poly_curves();
    bs_long rc = RC_OK;
    entry_head *e;
    FILE *f = std::tmpfile();
    // Two records follow and the reader is called with a maximum of 2, so the count line is
    // needed.
    std::fputs("2\n", f);
    for (int k = 0; k < 2; ++k) {
        BSredwrkcv1(src, k, &e, &rc);
        BSprinstrcv(f, e, &rc);
    }
    const std::string full = file_text(f);
    std::fclose(f);
    BSendwrkcv1(src, &rc);
    // A cut inside the last number still leaves a number; every cut before
    // it must fail.
    const size_t last_number = full.find_last_of(' ', full.find_last_not_of(" \n"));
    for (size_t len = 0; len < full.size(); ++len) {
        FILE *g = text_file(full.substr(0, len));
        work_curve_set *set = nullptr;
        entry_head *heads[2];
        bs_long count = 0;
        BSreadstrcv(g, nullptr, 0, 2, heads, &count, &set, &rc);
        if (len <= last_number) {
            EXPECT_NE(rc, RC_OK) << len;
        }
        // The longest prefixes can be read successfully, so a set may exist and has to be ended.
        if (set) BSendwrkcv1(set, &rc);
        std::fclose(g);
    }
    // Each header breaks one expectation: far more coefficients announced than given (2 * 65536
    // against one), a negative dimension, a value that is not a number, a missing or unreadable
    // degree, or fewer poles than the order. With 2147483647 poles, both the knot count and the
    // four rows of poles exceed a 32-bit integer.
    const char *crafted[] = {
        "type LEGEND \nndim 2 \ndegree 65535 \nrational RAT0 \n 1 \n",
        "type LEGEND \nndim -1 \ndegree 1 \nrational RAT0 \n",
        "type LEGEND \nndim 2 \ndegree 1 \nrational RAT0 \n 1 2 \n nan 4 \n\n",
        "type LEGEND \nndim 2 \ndegree x \nrational RAT0 \n",
        "type LEGEND \nndim 2 \nrational RAT0 \n",
        "type BSPLIN \nndim 3 \norder 4 \nnum_poles 2 \nrational RAT0 \nuniform 1 \n",
        "type BSPLIN \nndim 3 \norder 4 \nnum_poles 2147483647 \nrational RATALL \nuniform 0 \n",
        "type BSPLIN \nndim 3 \norder 100 \nnum_poles 200 \nrational RAT0 \nuniform 1 \n",
        "type LEGEND\nndim 2 \ndegree 1 \nrational RAT0 \n", // keyword not at a line start
        "type WRONG \n",
    };
    for (const char *text : crafted) {
        FILE *g = text_file(text);
        work_curve_set *set = nullptr;
        entry_head *heads[1];
        bs_long count = 0;
        BSreadstrcv(g, nullptr, 0, 1, heads, &count, &set, &rc);
        // Either code will do; the test only demands that the input is refused with one of the
        // two.
        EXPECT_TRUE(rc == RC_INVALID || rc == RC_FAILED) << text;
        if (set) BSendwrkcv1(set, &rc);
        std::fclose(g);
    }
    // In the first two, 65536 * 65536 is 2^32, which becomes 0 in 32-bit arithmetic and would make
    // the size look harmless. The last needs (1 + 1) * (0 + 1) = 2 coefficients and supplies one.
    const char *crafted_sf[] = {
        "type LEGEND \nndim 1 \ndegree u 65535 \ndegree v 65535 \nrational RAT0 \n",
        "type BSPLIN \nndim 1 \norder u 2 \norder v 2 \nnum_poles u 65536 \nnum_poles v 65536 \n"
        "rational RAT0 \nuniform u 1 \nuniform v 1 \n",
        "type BEZIER \nndim 1 \ndegree u 1 \ndegree v 0 \nrational RAT0 \n 1 \n",
    };
    for (const char *text : crafted_sf) {
        FILE *g = text_file(text);
        work_surface_set *set = nullptr;
        entry_head *heads[1];
        bs_long count = 0;
        BSreadstrsf(g, nullptr, 0, 1, heads, &count, &set, &rc);
        EXPECT_TRUE(rc == RC_INVALID || rc == RC_FAILED) << text;
        if (set) BSendwrksf1(set, &rc);
        std::fclose(g);
    }
}

} // namespace
