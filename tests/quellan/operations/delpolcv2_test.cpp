// Pole deletion: which poles, weights and knots remain, and the refusals.
#include <gtest/gtest.h>

#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"

namespace {

// Checks pole deletion on a small order-4 curve by reading the survivors back from the arrays the
// call edits in place. Every pole, knot and weight value encodes its original index, so a
// comparison shows which entries stayed and in what order. The curve record points into the
// fixture's own arrays, so each case builds a fresh one. The arrays hold six poles and ten knots,
// which caps n at 6.
struct Fixture {
    double poles[18], knots[10], weights[6];
    bspline_curve cv{};
    explicit Fixture(bool rational, bs_long n = 6) {
        for (int i = 0; i < 18; ++i)
            poles[i] = 10.0 * (i / 3) + i % 3; // pole i = (10 i, 1, 2) + ...
        for (int i = 0; i < 10; ++i) knots[i] = 100.0 + i;
        for (int i = 0; i < 6; ++i) weights[i] = 1.0 + i;
        cv.order = 4, cv.num_poles = n, cv.num_knots = n + 4;
        cv.poles = poles, cv.knots = knots;
        cv.rational = rational ? 1 : 0;
        cv.weights = rational ? weights : nullptr;
    }
};

// Index v is 1-based for poles: {2, 3} removes poles 1 and 2 and knots 2 and 3. That leaves 4
// poles and 8 knots, so knots still equal poles plus order.
TEST(Delpolcv2, RemovesKnotVAndPoleVMinusOne) {
    const struct {
        std::vector<bs_long> indexes;
        std::vector<int> poles_left; // original pole numbers
        std::vector<int> knots_left;
    } cases[] = {
        {{3}, {0, 1, 3, 4, 5}, {0, 1, 2, 4, 5, 6, 7, 8, 9}},
        {{2, 3}, {0, 3, 4, 5}, {0, 1, 4, 5, 6, 7, 8, 9}},
        {{1, 6}, {1, 2, 3, 4}, {0, 2, 3, 4, 5, 7, 8, 9}},
        {{}, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (bool rational : {false, true})
        for (const auto &k : cases) {
            Fixture f(rational);
            // A code no case expects, so a call that never sets rc fails the check.
            bs_long rc = -99;
            BSdelpolcv2((bs_long)k.indexes.size(), const_cast<bs_long *>(k.indexes.data()), &f.cv,
                        &rc);
            ASSERT_EQ(rc, RC_OK);
            ASSERT_EQ(f.cv.num_poles, (bs_long)k.poles_left.size());
            ASSERT_EQ(f.cv.num_knots, (bs_long)k.knots_left.size());
            for (size_t i = 0; i < k.poles_left.size(); ++i) {
                EXPECT_EQ(f.poles[3 * i], 10.0 * k.poles_left[i]);
                EXPECT_EQ(f.poles[3 * i + 2], 10.0 * k.poles_left[i] + 2);
                if (rational) {
                    EXPECT_EQ(f.weights[i], 1.0 + k.poles_left[i]);
                }
            }
            for (size_t i = 0; i < k.knots_left.size(); ++i)
                EXPECT_EQ(f.knots[i], 100.0 + k.knots_left[i]);
        }
}

TEST(Delpolcv2, RefusesListsThatWouldCorruptTheCurve) {
    const struct {
        std::vector<bs_long> indexes;
        bs_long n;
        bs_long code;
    } cases[] = {
        {{0}, 6, RC_INVALID},       // pole -1
        {{7}, 6, RC_INVALID},       // beyond the last pole
        {{4, 2}, 6, RC_INVALID},    // not ascending
        {{3, 3}, 6, RC_INVALID},    // repeated
        {{1, 2, 3}, 6, RC_INVALID}, // fewer poles than the order
        {{1}, 2, RC_FAILED},        // a 2-pole curve
    };
    for (const auto &k : cases) {
        Fixture f(true, k.n);
        // Two poles cannot carry order 4, so this case drops to order 2 with 4 knots.
        f.cv.order = k.n == 2 ? 2 : 4;
        f.cv.num_knots = k.n + f.cv.order;
        VStest_trace_clear();
        bs_long rc = RC_OK;
        BSdelpolcv2((bs_long)k.indexes.size(), const_cast<bs_long *>(k.indexes.data()), &f.cv, &rc);
        EXPECT_EQ(rc, k.code);
        EXPECT_EQ(f.cv.num_poles, k.n);
        // Pole 1 still holds x = 10; deleting pole 0 would have moved 20 here.
        EXPECT_EQ(f.poles[3], 10.0);
        ASSERT_EQ(VStest_trace_count(), 1);
        EXPECT_STREQ(VStest_trace_name(0), "BSdelpolcv2");
    }
    bs_long rc = RC_OK;
    BSdelpolcv2(-1, nullptr, nullptr, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

} // namespace
