// A test fixture that fails a test which leaves owned or scratch blocks
// behind, switches allocation-failure injection off after each test and
// clears the trace log before it.
#ifndef TESTS_SUPPORT_LEAK_CHECK_HPP
#define TESTS_SUPPORT_LEAK_CHECK_HPP

#include <gtest/gtest.h>

#include "outside/varsell/vs_testing.h"

namespace testsupport {

class LeakCheck : public ::testing::Test {
protected:
    void SetUp() override {
        VStest_trace_clear();
        owned_ = VStest_live_owned();
        scratch_ = VStest_live_scratch();
    }
    void TearDown() override {
        VStest_fail_nth_alloc(0);
        EXPECT_EQ(VStest_live_owned(), owned_);
        EXPECT_EQ(VStest_live_scratch(), scratch_);
    }

private:
    bs_long owned_ = 0, scratch_ = 0;
};

} // namespace testsupport

#endif
