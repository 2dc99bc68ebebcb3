// The other half of the allocation-failure coverage: exports that work on
// caller-supplied arrays and closed forms allocate nothing, so they cannot
// fail for memory.  expect_no_allocation() runs each call with every
// allocation armed to fail (the next varsell allocation and every operator
// new) and checks that it still succeeds without asking for memory.
#ifndef TESTS_QUELLAN_TEXTFORM_NO_ALLOCATION_HPP
#define TESTS_QUELLAN_TEXTFORM_NO_ALLOCATION_HPP

#include <gtest/gtest.h>

#include <vector>

#include "outside/varsell/vs_testing.h"
#include "tests/support/alloc_failure.hpp"

namespace nofail {

// Each call's run() must return RC_OK with all allocations failing, and
// neither source may have been asked for a block (Call::ok is not used).
inline void expect_no_allocation(const std::vector<allocfail::Call> &calls) {
    for (const allocfail::Call &c : calls) {
        VStest_reset_alloc_count();
        allocfail::reset_new_count();
        VStest_fail_nth_alloc(1);
        allocfail::fail_all_new(true);
        bs_long rc = RC_OK;
        const bool returned = allocfail::detail::guarded(c, &rc);
        const long varsell = VStest_alloc_count(), news = allocfail::new_count();
        allocfail::fail_all_new(false);
        VStest_fail_nth_alloc(0);
        EXPECT_TRUE(returned) << c.name << ": an exception left the call";
        EXPECT_EQ(rc, RC_OK) << c.name;
        EXPECT_EQ(varsell, 0) << c.name << " asked varsell for memory";
        EXPECT_EQ(news, 0) << c.name << " called operator new";
    }
}

} // namespace nofail

#endif
