// Calls that cannot fail for memory: each runs on a valid input with every
// allocation armed to fail (the next varsell allocation and every operator
// new), and must still succeed without having asked for any memory.
#ifndef TESTS_SUPPORT_NO_ALLOCATION_HPP
#define TESTS_SUPPORT_NO_ALLOCATION_HPP

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "outside/varsell/vs_testing.h"
#include "tests/support/alloc_failure.hpp"

namespace allocfail {

// One call: run() makes it on inputs prepared before (without operator new
// of its own) and returns whether it succeeded.
struct Quiet {
    const char *name;
    std::function<bool()> run;
};

inline void expect_no_allocation(const std::vector<Quiet> &calls) {
    for (const Quiet &c : calls) {
        const bs_long owned = VStest_live_owned(), scratch = VStest_live_scratch();
        VStest_reset_alloc_count();
        reset_new_count();
        VStest_fail_nth_alloc(1);
        fail_all_new(true);
        bool ok = false, returned = true;
        try {
            ok = c.run();
        } catch (...) {
            returned = false;
        }
        fail_all_new(false);
        VStest_fail_nth_alloc(0);
        EXPECT_TRUE(returned) << c.name << ": an exception left the call";
        EXPECT_TRUE(ok) << c.name << " fails with every allocation armed";
        EXPECT_EQ(VStest_alloc_count(), 0) << c.name << " asks varsell for memory";
        EXPECT_EQ(new_count(), 0) << c.name << " calls operator new";
        EXPECT_EQ(VStest_live_owned(), owned) << c.name;
        EXPECT_EQ(VStest_live_scratch(), scratch) << c.name;
    }
}

} // namespace allocfail

#endif
