// The allocation-failure loops of alloc_failure.hpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "outside/varsell/vs_testing.h"
#include "tests/support/alloc_failure.hpp"

namespace allocfail {

namespace {

// Counts the varsell allocations and operator new calls of one clean run, then repeats the call
// with one of them failing each time, and reports through GoogleTest an escaped exception, a
// status outside the allowed set or a changed live block count. The clean run has to come first,
// because its two counts bound the loops that follow. The table form passes its calls through the
// same sweep one by one.
enum class Source { Varsell, OperatorNew };

// Runs the call; false when an exception left it.
bool guarded(const Call &call, bs_long *rc) {
    try {
        *rc = call.run();
        return true;
    } catch (...) {
        return false;
    }
}

void arm(Source s, long n) {
    if (s == Source::Varsell)
        VStest_fail_nth_alloc((bs_long)n);
    else
        fail_nth_new(n);
}

void disarm() {
    VStest_fail_nth_alloc(0);
    fail_nth_new(0);
}

} // namespace

Sweep sweep(const Call &call, long max_runs) {
    Sweep seen;
    const bs_long owned = VStest_live_owned(), scratch = VStest_live_scratch();
    disarm();
    VStest_reset_alloc_count();
    reset_new_count();
    bs_long rc = RC_OK;
    const bool clean = guarded(call, &rc);
    seen.varsell_allocations = VStest_alloc_count();
    seen.new_allocations = new_count();
    if (!clean || rc != RC_OK) {
        ADD_FAILURE() << call.name << ": the clean run gives " << (clean ? rc : -999)
                      << (clean ? "" : " (an exception left the call)");
        return seen;
    }
    for (Source s : {Source::Varsell, Source::OperatorNew}) {
        const long total = s == Source::Varsell ? seen.varsell_allocations : seen.new_allocations;
        // Rounding the division up keeps the runs per source within max_runs: 4000 allocations
        // with max_runs 1500 give step 5499 / 1500 = 3, so n takes 1, 4, ..., 4000 in 1334 runs. A
        // total of 0 gives step 1 and the loop body never runs.
        const long step = std::max(1L, (total + max_runs - 1) / std::max(1L, max_runs));
        const char *what = s == Source::Varsell ? "varsell allocation" : "operator new";
        for (long n = 1; n <= total; n += step) {
            arm(s, n);
            rc = RC_OK;
            const bool returned = guarded(call, &rc);
            // Must precede the checks: a run that made fewer than n allocations leaves its
            // countdown pending, and the failure would then hit the messages built below.
            disarm();
            ++seen.failed_runs;
            const bool allowed = rc == RC_OK || rc == RC_NO_MEMORY || rc == RC_NO_SCRATCH ||
                                 std::find(call.ok.begin(), call.ok.end(), rc) != call.ok.end();
            EXPECT_TRUE(returned) << call.name << ": an exception left the call when " << what
                                  << " " << n << " failed";
            EXPECT_TRUE(!returned || allowed)
                << call.name << ": status " << rc << " when " << what << " " << n << " failed";
            EXPECT_EQ(VStest_live_owned(), owned) << call.name << ", " << what << " " << n;
            EXPECT_EQ(VStest_live_scratch(), scratch) << call.name << ", " << what << " " << n;
            // The baselines are taken once, so a leaked block would fail the comparison again in
            // every later run.
            if (VStest_live_owned() != owned || VStest_live_scratch() != scratch || !returned)
                return seen; // one report per call is enough
        }
    }
    return seen;
}

void sweep_all(const std::vector<Call> &calls, long max_runs) {
    for (const Call &c : calls) {
        const Sweep s = sweep(c, max_runs);
        if (std::getenv("ALLOCFAIL_VERBOSE"))
            std::fprintf(stderr, "%s: %ld varsell allocations, %ld operator new, %ld failed runs\n",
                         c.name, s.varsell_allocations, s.new_allocations, s.failed_runs);
        EXPECT_GT(s.varsell_allocations + s.new_allocations, 0) << c.name << " allocates nothing";
    }
}

} // namespace allocfail
