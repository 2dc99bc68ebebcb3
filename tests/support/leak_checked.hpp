// A test fixture that checks every test leaves the owned and scratch block
// counts and chord_height_tol as it found them (and no injected allocation
// failure behind), and a surface record whose arrays a routine allocated.
#ifndef TESTS_SUPPORT_LEAK_CHECKED_HPP
#define TESTS_SUPPORT_LEAK_CHECKED_HPP

#include <gtest/gtest.h>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_testing.h"

namespace testsupport {

class LeakChecked : public ::testing::Test {
protected:
    void SetUp() override {
        VStest_trace_clear();
        owned_ = VStest_live_owned();
        scratch_ = VStest_live_scratch();
        chord_ = BSparameters[BSTOLPAR_chord_height_tol];
    }
    void TearDown() override {
        VStest_fail_nth_alloc(0);
        EXPECT_EQ(BSparameters[BSTOLPAR_chord_height_tol], chord_);
        EXPECT_EQ(VStest_live_owned(), owned_);
        EXPECT_EQ(VStest_live_scratch(), scratch_);
    }
    bs_long owned_ = 0, scratch_ = 0;
    double chord_ = 0;
};

// A caller's surface record whose pole and knot arrays the routine under
// test allocated (BSdbgalloc); they are freed at scope exit.
struct OwnedArrays {
    bspline_surface r{};
    ~OwnedArrays() {
        BSdbgfree(r.poles);
        BSdbgfree(r.u_knots);
        BSdbgfree(r.v_knots);
        BSdbgfree(r.weights);
    }
};

} // namespace testsupport

#endif
