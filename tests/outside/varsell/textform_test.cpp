// Number reader of the keyword text form in its three modes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "outside/varsell/vs_textform.h"

namespace {

struct Case {
    bs_short mode;
    std::string text;
    bool ok;
    double value;
    const char *rest; // what the reader leaves unread
};

TEST(VarsellReadhexd, ModesReadWholeWordsOnly) {
    const double tiny = std::ldexp(1.0, -1074);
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
        {1, "7ff0000000000000", false, 0, ""}, // infinity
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
        std::string text = c.text;
        FILE *f = text.empty() ? std::fopen("/dev/null", "r")
                               : fmemopen(const_cast<char *>(text.data()), text.size(), "r");
        ASSERT_NE(f, nullptr);
        double v = -99;
        EXPECT_EQ(BSreadhexd(f, c.mode, 1, &v) != 0, c.ok);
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
        EXPECT_EQ(back, std::strtod(buf, nullptr));
        std::fclose(f);
    }
}

TEST(VarsellReadhexd, CountsWhatWasReadBeforeAFailure) {
    std::string text = "1 2 x 4";
    FILE *f = fmemopen(text.data(), text.size(), "r");
    double v[4] = {};
    EXPECT_EQ(BSreadhexd(f, 0, 4, v), 2);
    EXPECT_EQ(v[1], 2.0);
    std::fclose(f);
    EXPECT_EQ(BSreadhexd(nullptr, 0, 1, v), 0);
}

} // namespace
