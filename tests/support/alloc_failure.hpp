// Allocation-failure loops for the test programs.  Every test program links
// tests/support/alloc_failure.cpp, which replaces the global operator new
// with a counting one that can fail the n-th call; with varsell's
// VStest_fail_nth_alloc this reaches every allocation the libraries make.
// sweep() runs one call of an export with each allocation failed in turn,
// from both sources, and checks that no exception leaves the export and no
// owned or scratch block is left behind.
#ifndef TESTS_SUPPORT_ALLOC_FAILURE_HPP
#define TESTS_SUPPORT_ALLOC_FAILURE_HPP

#include <functional>
#include <vector>

#include "common/bs_types.h"

namespace allocfail {

// Makes the n-th operator new from now fail (1 = the next one; the
// throwing forms throw std::bad_alloc, the nothrow forms return null);
// 0 switches injection off.  Only one failure is injected.
void fail_nth_new(long n);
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
Sweep sweep(const Call &call, long max_runs = 1500);

// sweep() over a table of calls; every call must allocate at least once
// from some source (else its row belongs in no such table).
void sweep_all(const std::vector<Call> &calls, long max_runs = 1500);

} // namespace allocfail

#endif
