// Allocation-failure loops for the test programs.  Every test program links
// tests/support/alloc_failure.cpp, which replaces the global operator new
// with a counting one that can fail the n-th call; with varsell's
// VStest_fail_nth_alloc this reaches every allocation the libraries make.
// sweep() runs one call of an export with each allocation failed in turn,
// from both sources, and checks that no exception leaves the export and no
// owned or scratch block is left behind.
#ifndef TESTS_SUPPORT_ALLOC_FAILURE_HPP
#define TESTS_SUPPORT_ALLOC_FAILURE_HPP

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "common/bs_types.h"
#include "outside/varsell/vs_testing.h"

namespace allocfail {

// Makes the n-th operator new from now fail (1 = the next one; the
// throwing forms throw std::bad_alloc, the nothrow forms return null);
// 0 switches injection off.  Only one failure is injected.
void fail_nth_new(long n);
// While on, every operator new fails.
void fail_all_new(bool on);
// operator new calls since the last reset_new_count.
long new_count();
void reset_new_count();

// One call of an export: run() makes the call on inputs prepared before
// the sweep (it must not use operator new itself, so that every counted
// allocation is the libraries'), frees whatever the call handed back and
// returns the status word.  ok lists the statuses a failed allocation may
// end in besides RC_OK (RC_NO_MEMORY and RC_NO_SCRATCH are always allowed).
struct Call {
    const char *name;
    std::function<bs_long()> run;
    std::vector<bs_long> ok = {};
};

// What one sweep saw: allocations of the clean run by source, and the runs
// made with a failure injected.
struct Sweep {
    long varsell_allocations = 0;
    long new_allocations = 0;
    long failed_runs = 0;
};

// Runs call once clean (it must return RC_OK), then once with each
// varsell allocation and each operator new of the clean run failed in turn
// (at most max_runs runs per source, spread evenly over the allocations
// when there are more).  Reports through GoogleTest: an exception out of
// the call, a block left live, or a status outside RC_OK, RC_NO_MEMORY,
// RC_NO_SCRATCH and call.ok.
inline Sweep sweep(const Call &call, long max_runs = 1500);

// sweep() over a table of calls; every call must allocate at least once
// from some source (else its row belongs in no such table).
inline void sweep_all(const std::vector<Call> &calls, long max_runs = 1500);

// ---- the loops ---------------------------------------------------------

namespace detail {

enum class Source { Varsell, OperatorNew };

// Runs the call; false when an exception left it.
inline bool guarded(const Call &call, bs_long *rc) {
    try {
        *rc = call.run();
        return true;
    } catch (...) {
        return false;
    }
}

inline void arm(Source s, long n) {
    if (s == detail::Source::Varsell)
        VStest_fail_nth_alloc((bs_long)n);
    else
        fail_nth_new(n);
}

inline void disarm() {
    VStest_fail_nth_alloc(0);
    fail_nth_new(0);
}

} // namespace detail

inline Sweep sweep(const Call &call, long max_runs) {
    // The two sources are swept apart here, so operator new leaves the
    // varsell sequence for the sweep's length.
    struct SeparateSources {
        bs_short was = VStest_share_new(0);
        ~SeparateSources() { VStest_share_new(was); }
    } separate;
    Sweep seen;
    const bs_long owned = VStest_live_owned(), scratch = VStest_live_scratch();
    detail::disarm();
    VStest_reset_alloc_count();
    reset_new_count();
    bs_long rc = RC_OK;
    const bool clean = detail::guarded(call, &rc);
    seen.varsell_allocations = VStest_alloc_count();
    seen.new_allocations = new_count();
    if (!clean || rc != RC_OK) {
        ADD_FAILURE() << call.name << ": the clean run gives " << (clean ? rc : -999)
                      << (clean ? "" : " (an exception left the call)");
        return seen;
    }
    for (detail::Source s : {detail::Source::Varsell, detail::Source::OperatorNew}) {
        const long total =
            s == detail::Source::Varsell ? seen.varsell_allocations : seen.new_allocations;
        const long step = std::max(1L, (total + max_runs - 1) / std::max(1L, max_runs));
        const char *what = s == detail::Source::Varsell ? "varsell allocation" : "operator new";
        for (long n = 1; n <= total; n += step) {
            detail::arm(s, n);
            rc = RC_OK;
            const bool returned = detail::guarded(call, &rc);
            detail::disarm();
            ++seen.failed_runs;
            const bool allowed = rc == RC_OK || rc == RC_NO_MEMORY || rc == RC_NO_SCRATCH ||
                                 std::find(call.ok.begin(), call.ok.end(), rc) != call.ok.end();
            EXPECT_TRUE(returned) << call.name << ": an exception left the call when " << what
                                  << " " << n << " failed";
            EXPECT_TRUE(!returned || allowed)
                << call.name << ": status " << rc << " when " << what << " " << n << " failed";
            EXPECT_EQ(VStest_live_owned(), owned) << call.name << ", " << what << " " << n;
            EXPECT_EQ(VStest_live_scratch(), scratch) << call.name << ", " << what << " " << n;
            if (VStest_live_owned() != owned || VStest_live_scratch() != scratch || !returned)
                return seen; // one report per call is enough
        }
    }
    return seen;
}

inline void sweep_all(const std::vector<Call> &calls, long max_runs) {
    for (const Call &c : calls) {
        const Sweep s = sweep(c, max_runs);
        if (std::getenv("ALLOCFAIL_VERBOSE"))
            std::fprintf(stderr, "%s: %ld varsell allocations, %ld operator new, %ld failed runs\n",
                         c.name, s.varsell_allocations, s.new_allocations, s.failed_runs);
        EXPECT_GT(s.varsell_allocations + s.new_allocations, 0) << c.name << " allocates nothing";
    }
}

} // namespace allocfail

#endif
