// Number reader of the keyword text form in its three modes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "outside/varsell/vs_textform.h"

namespace {

// Feeds number words to BSreadhexd in modes 0, 1 and 2 and checks the returned count, the exact
// value and where the stream is left. The text goes through in-memory streams, or through a
// temporary file when the size of the stream's buffer matters. The print tests go the other way:
// they hand curve and surface records to BSprintbspc and BSprintbsps and look at the code and the
// number of bytes written. Both printers report through rc, while the reader reports by its count
// alone.
struct Case {
    bs_short mode;
    std::string text;
    bool ok;
    double value;
    const char *rest; // what the reader leaves unread
};

TEST(VarsellReadhexd, ModesReadWholeWordsOnly) {
    // 2^-1074 is the smallest positive double. Comparing against it exactly catches a reader that
    // flushes such values to zero.
    const double tiny = std::ldexp(1.0, -1074);
    // Mode 1 takes the bits of the double in hex: 3ff is the exponent field of 2^0 and the 8 after
    // it adds one half, giving 1.5. Shorter words are right-aligned, so "1" sets just the lowest
    // bit and is tiny. In mode 2, 0X.Ap4 is 10/16 * 2^4 = 10. Mode 7 is refused even for a plain
    // number.
    const Case cases[] = {
        {0, "1.5\nnext", true, 1.5, "\nnext"},
        {0, "  -2.5e-3 ", true, -2.5e-3, " "},
        {0, "0.1000000000000000055511151231257827", true, 0.1, ""},
        {0, "5e-324", true, tiny, ""},
        {0, "+.5", true, 0.5, ""},
        {0, "+-5", false, 0, ""},
        {0, "1.5x", false, 0, ""},
        {0, "abc", false, 0, ""},
        {0, "nan", false, 0, ""},
        {0, "inf", false, 0, ""},
        {0, "1e400", false, 0, ""},
        {0, "0x1p0", false, 0, ""},
        {0, "", false, 0, ""},
        {1, "3ff8000000000000", true, 1.5, ""},
        {1, "c000000000000000 1", true, -2.0, " 1"},
        {1, "1", true, tiny, ""},
        {1, "7ff0000000000000", false, 0, ""},  // infinity
        {1, "3ff80000000000000", false, 0, ""}, // 17 digits
        {1, "3ffg", false, 0, ""},
        {2, "0x1.8p+0", true, 1.5, ""},
        {2, "-0x1p-3", true, -0.125, ""},
        {2, "0X.Ap4", true, 10.0, ""},
        {2, "0x1.fffffffffffff8p0", true, 2.0, ""}, // rounds up past 53 bits
        {2, "0x1p-1074", true, tiny, ""},
        {2, "0x1p99999999", false, 0, ""},
        {2, "1.5", false, 0, ""},
        {2, "0xp1", false, 0, ""},
        {2, "0x1p", false, 0, ""},
        {7, "1.0", false, 0, ""},
        {0, std::string(512, '1'), false, 0, ""}, // longer than any number word
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " '" << c.text << "'");
        // The stream reads straight from this buffer, so the copy has to live until fclose. An
        // empty text goes through /dev/null because fmemopen may refuse a size of zero.
        std::string text = c.text;
        FILE *f = text.empty() ? std::fopen("/dev/null", "r")
                               : fmemopen(const_cast<char *>(text.data()), text.size(), "r");
        ASSERT_NE(f, nullptr);
        // No row expects -99, so a reader that reports success without storing a value fails the
        // comparison below.
        double v = -99;
        EXPECT_EQ(BSreadhexd(f, c.mode, 1, &v) != 0, c.ok);
        // Where the stream stands after a refused word is deliberately not pinned down; the rest
        // is compared for accepted words only.
        if (c.ok) {
            EXPECT_EQ(v, c.value);
            std::string rest;
            int ch;
            while ((ch = std::getc(f)) != EOF) rest.push_back((char)ch);
            EXPECT_EQ(rest, c.rest);
        }
        std::fclose(f);
    }
}

// The widest fixed-point words ("%lf" of the largest doubles, 317
// characters) read back to the value printed.
TEST(VarsellReadhexd, FixedPointFormOfEveryMagnitudeReadsBack) {
    for (double v : {1e56, -1e56, 1.5e200, -1.7976931348623157e308, 4.9e-324}) {
        SCOPED_TRACE(v);
        char buf[400];
        const int n = std::snprintf(buf, sizeof buf, "%lf  \n", v);
        ASSERT_GT(n, 0);
        FILE *f = fmemopen(buf, (size_t)n, "r");
        double back = 0;
        EXPECT_EQ(BSreadhexd(f, 0, 1, &back), 1);
        // The expected value comes from the printed text, not from v: 4.9e-324 prints as 0.000000
        // and has to read back as 0.
        EXPECT_EQ(back, std::strtod(buf, nullptr));
        std::fclose(f);
    }
}

// Numbers are read whole wherever the stream's buffer ends: tiny buffers
// split words at every position, a pushed-back character comes first.
TEST(VarsellReadhexd, WordsAcrossBufferEndsReadWhole) {
    std::string text;
    std::vector<double> want;
    for (int i = 0; i < 200; ++i) {
        // The exponents run from -20 to 19 and every third value is negative, so the words differ
        // in length. Seventeen significant digits are enough to tell any two doubles apart.
        const double v = std::ldexp(1.0 + i / 7.0, i % 40 - 20) * (i % 3 ? 1 : -1);
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g%s", v, i % 5 ? " " : " \n\t ");
        text += buf;
        want.push_back(std::strtod(buf, nullptr));
    }
    char path[] = "/tmp/readhexd_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE *w = fdopen(fd, "w");
    std::fputs(text.c_str(), w);
    std::fclose(w);
    for (size_t size : {1, 2, 3, 7, 16, 4096}) {
        SCOPED_TRACE(size);
        FILE *f = std::fopen(path, "r");
        ASSERT_NE(f, nullptr);
        // The stream uses this memory until it is closed, so fclose has to come before the end of
        // the loop body, where the vector is destroyed.
        std::vector<char> buffer(size);
        setvbuf(f, buffer.data(), _IOFBF, size); // before any reading
        // Reading one character fills the buffer, and ungetc then leaves a pushed-back character
        // in front of it. The first value is -2^-20, so losing that character would drop the minus
        // sign.
        const int first = std::getc(f);
        std::ungetc(first, f);
        std::vector<double> got(want.size());
        EXPECT_EQ(BSreadhexd(f, 0, (bs_long)got.size(), got.data()), (bs_long)got.size());
        EXPECT_EQ(got, want);
        double extra;
        // The text ends in a space after the last number, so this also shows that trailing blanks
        // do not count as a value.
        EXPECT_EQ(BSreadhexd(f, 0, 1, &extra), 0); // the end
        std::fclose(f);
    }
    std::remove(path);
}

TEST(VarsellReadhexd, CountsWhatWasReadBeforeAFailure) {
    std::string text = "1 2 x 4";
    FILE *f = fmemopen(text.data(), text.size(), "r");
    double v[4] = {};
    // Reading stops at x: the two numbers before it stay stored and the 4 behind it is not
    // reached.
    EXPECT_EQ(BSreadhexd(f, 0, 4, v), 2);
    EXPECT_EQ(v[1], 2.0);
    std::fclose(f);
    EXPECT_EQ(BSreadhexd(nullptr, 0, 1, v), 0);
}

} // namespace

namespace {

// Records that break the invariants the keyword form keeps are refused
// before anything is written, and the knot array is never read past the
// count the orders and poles give.
TEST(VarsellPrint, RecordsBreakingTheInvariantsAreRefused) {
    std::vector<double> poles(3 * 4 * 2, 1.0), knots = {0, 0, 0, 0.5, 1, 1, 1};
    std::vector<double> v_knots = {0, 0, 1, 1};
    // Each row breaks one rule. Orders 1 and 17 are refused although order + poles equals the knot
    // count, order 5 has only 4 poles, and the last three rows miss the 3 + 4 = 7 knots required.
    // The array holds 7 knots, so trusting a count of 100 would read far past it.
    struct Case {
        bs_short order;
        bs_long num_poles, num_knots;
    } cases[] = {{1, 4, 5}, {17, 4, 21}, {5, 4, 9}, {3, 4, 8}, {3, 4, 6}, {3, 4, 100}};
    for (const Case &c : cases) {
        bspline_curve cv{};
        cv.order = c.order, cv.num_poles = c.num_poles, cv.num_knots = c.num_knots;
        cv.poles = poles.data(), cv.knots = knots.data();
        char *buf = nullptr;
        size_t len = 0;
        FILE *out = open_memstream(&buf, &len);
        bs_long rc = RC_OK;
        BSprintbspc(out, &rc, &cv, 0);
        // An open_memstream buffer and its length are valid only after a flush or close, so the
        // stream is closed before len is looked at. The buffer has to be freed even when nothing
        // was written.
        std::fclose(out);
        EXPECT_EQ(rc, RC_INVALID) << c.order << " " << c.num_knots;
        EXPECT_EQ(len, 0u);
        std::free(buf);

        bspline_surface sf{};
        sf.u_order = c.order, sf.u_num_poles = c.num_poles, sf.u_num_knots = c.num_knots;
        // The v direction is valid, 2 + 2 = 4 knots, so a refusal can only come from the u
        // direction.
        sf.v_order = 2, sf.v_num_poles = 2, sf.v_num_knots = 4;
        sf.poles = poles.data(), sf.u_knots = knots.data(), sf.v_knots = v_knots.data();
        out = open_memstream(&buf, &len);
        rc = RC_OK;
        BSprintbsps(out, &rc, &sf, 0);
        std::fclose(out);
        EXPECT_EQ(rc, RC_INVALID);
        EXPECT_EQ(len, 0u);
        std::free(buf);
    }
    // Decreasing knots would not read back: refused too.
    std::vector<double> down = {0, 0, 0, 1, 0.5, 1, 1};
    // The counts agree here, 3 + 4 = 7, which leaves the step down from 1 to 0.5 as the only
    // reason to refuse.
    bspline_curve cv{};
    cv.order = 3, cv.num_poles = 4, cv.num_knots = 7, cv.poles = poles.data(),
    cv.knots = down.data();
    bs_long rc = RC_OK;
    FILE *null = std::fopen("/dev/null", "w");
    BSprintbspc(null, &rc, &cv, 0);
    EXPECT_EQ(rc, RC_INVALID);
    // The same record passes once its knots are in order. Resetting rc keeps the earlier refusal
    // out of this result.
    rc = RC_OK;
    cv.knots = knots.data();
    BSprintbspc(null, &rc, &cv, 0);
    EXPECT_EQ(rc, RC_OK);
    std::fclose(null);
}

} // namespace
