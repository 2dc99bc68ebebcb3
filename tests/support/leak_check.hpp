// The one leak-checked test fixture: a test fails when it leaves owned or
// scratch blocks behind or changes a tolerance of BSparameters without
// restoring it; allocation-failure injection is switched off and the trace
// log cleared around every test.  Also a caller's surface record whose
// arrays the routine under test allocated.
#ifndef TESTS_SUPPORT_LEAK_CHECK_HPP
#define TESTS_SUPPORT_LEAK_CHECK_HPP

#include <gtest/gtest.h>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_testing.h"

namespace testsupport {

class LeakCheck : public ::testing::Test {
protected:
    void SetUp() override {
        VStest_fail_nth_alloc(0);
        VStest_trace_clear();
        owned_ = VStest_live_owned();
        scratch_ = VStest_live_scratch();
        for (int i = 0; i < BSTOLPAR_COUNT; ++i) tolerances_[i] = BSparameters[i];
    }
    void TearDown() override {
        VStest_fail_nth_alloc(0);
        for (int i = 0; i < BSTOLPAR_COUNT; ++i)
            EXPECT_EQ(BSparameters[i], tolerances_[i]) << "tolerance " << i << " not restored";
        EXPECT_EQ(VStest_live_owned(), owned_) << "owned blocks leaked";
        EXPECT_EQ(VStest_live_scratch(), scratch_) << "scratch blocks leaked";
    }
    bs_long owned_ = 0, scratch_ = 0;

private:
    double tolerances_[BSTOLPAR_COUNT] = {};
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
