// Calls that must make no allocation at all: each one is run with the next
// varsell allocation and every operator new armed to fail, and must still
// succeed without touching either allocator.  This documents that an
// export working in caller-supplied arrays (or in closed form) cannot fail
// for memory.
#ifndef TESTS_SUPPORT_ALLOC_FREE_HPP
#define TESTS_SUPPORT_ALLOC_FREE_HPP

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/alloc_failure.hpp"

namespace allocfree {

// Runs every call (status RC_OK expected) with all allocations armed to
// fail; reports any call that allocated or failed.
inline void expect_no_allocation(const std::vector<allocfail::Call> &calls) {
    for (const allocfail::Call &c : calls) {
        struct Disarm {
            ~Disarm() {
                VStest_fail_nth_alloc(0);
                allocfail::fail_all_new(false);
            }
        } disarm;
        const bs_long owned = VStest_live_owned(), scratch = VStest_live_scratch();
        VStest_reset_alloc_count();
        allocfail::reset_new_count();
        VStest_fail_nth_alloc(1);
        allocfail::fail_all_new(true);
        bs_long rc = -999;
        bool returned = true;
        try {
            rc = c.run();
        } catch (...) {
            returned = false;
        }
        const long varsell = VStest_alloc_count(), news = allocfail::new_count();
        // Injection off before the checks: a failing check needs memory for its message.
        VStest_fail_nth_alloc(0);
        allocfail::fail_all_new(false);
        EXPECT_TRUE(returned) << c.name << ": an exception left the call";
        EXPECT_EQ(rc, RC_OK) << c.name;
        EXPECT_EQ(varsell, 0) << c.name << " made varsell allocations";
        EXPECT_EQ(news, 0) << c.name << " called operator new";
        EXPECT_EQ(VStest_live_owned(), owned) << c.name;
        EXPECT_EQ(VStest_live_scratch(), scratch) << c.name;
    }
}

} // namespace allocfree

#endif
