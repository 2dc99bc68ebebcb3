// The resolution and the factorisation of equations quadratic in v take
// all their memory from the outside allocators: they call operator new at
// most for the traces the outside log stores, and with every C++
// allocation of this program made to throw they still return normally,
// with their result or a memory code, and leave nothing behind.
// (The counting operator new of tests/support/alloc_failure.cpp counts the
// calls and, when armed, fails every form.)
#include <gtest/gtest.h>

#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_testing.h"
#include "resolution_testing.hpp"
#include "tests/support/alloc_failure.hpp"

namespace {

using rt::Vec;

// Runs f with every operator new failing; the number of calls it made.
template <class Fn>
long with_failing_new(Fn f) {
    struct Disarm {
        ~Disarm() { allocfail::fail_all_new(false); }
    } disarm;
    const long before = allocfail::new_count();
    allocfail::fail_all_new(true);
    f();
    return allocfail::new_count() - before;
}

void release(uv_branch_set *set) {
    if (!set) return;
    BSdbgfree(set->degrees), BSdbgfree(set->rationals), BSdbgfree(set->coef_pool);
    BSdbgfree(set->kinds), BSdbgfree(set->starts), BSdbgfree(set->ends), BSdbgfree(set);
}

// Throwing operator new calls of f beyond the ones the trace log may make
// (at most one per stored trace).
template <class Fn>
long news_beyond_traces(Fn f) {
    VStest_trace_clear();
    const long before = allocfail::new_count();
    f();
    return (allocfail::new_count() - before) - VStest_trace_count();
}

TEST(NoException, ResolutionUsesOnlyTheOutsideAllocators) {
    struct Case {
        const char *name;
        bs_long du, dv;
        Vec can;
        bs_long branches;
    };
    const Vec cross = {0, 0, -1, 0, 0, 0, 1, 0, 0};
    const Case cases[] = {
        {"circle loop", 2, 2, rt::circle_can(0.2, -0.1, 0.5), 1},
        {"factor and line pair", 3, 2, rt::mul_can(1, 0, {-2, 1}, 2, 2, cross), 2},
        {"genus-1 arcs", 2, 2, {0.25, 0, -1, 0, 0, 0, 1, 0, 1}, 2},
        {"conic-guided hyperbola", 2, 2, {-0.05, 0, -1.5, 0, 5, 0, -1.5, 0, 0}, 2},
        {"integration", 2, 3, {-1, 0, 1, 3, 0, 0, 0, 0, 0, 1, 0, 0}, 1},
        {"linear in v, exchanged", 1, 2, {0.1, 1, -0.2, 0, 1, 0}, 1},
    };
    for (const Case &c : cases) {
        {
            // A first run fills the outside library's caches (Gauss rules),
            // which allocate once per process; the counted run comes after.
            uv_branch_set *warm = nullptr;
            bs_long wrc = RC_FAILED;
            BSreseuv(c.du, c.dv, c.can.data(), 1e-10, &warm, &wrc);
            release(warm);
            uv_branch_set *set = nullptr;
            bs_long rc = RC_FAILED;
            EXPECT_LE(
                news_beyond_traces([&] { BSreseuv(c.du, c.dv, c.can.data(), 1e-10, &set, &rc); }),
                0)
                << c.name;
            EXPECT_EQ(rc, RC_OK) << c.name;
            ASSERT_NE(set, nullptr) << c.name;
            EXPECT_EQ(set->num_branches, c.branches) << c.name;
            release(set);
        }
        // every operator new throws (a trace that cannot be stored among
        // them): a normal return, with the branches or a memory code and no
        // record, and nothing left behind
        const bs_long owned = VStest_live_owned(), scratch = VStest_live_scratch();
        uv_branch_set *set = nullptr;
        bs_long rc = RC_FAILED;
        EXPECT_NO_THROW(with_failing_new([&] {
            BSreseuv(c.du, c.dv, c.can.data(), 1e-10, &set, &rc);
        })) << c.name;
        if (rc == RC_OK) {
            ASSERT_NE(set, nullptr) << c.name;
            EXPECT_EQ(set->num_branches, c.branches) << c.name;
        } else {
            EXPECT_EQ(rc, RC_NO_MEMORY) << c.name;
            EXPECT_EQ(set, nullptr) << c.name;
        }
        release(set);
        EXPECT_EQ(VStest_live_owned(), owned) << c.name;
        EXPECT_EQ(VStest_live_scratch(), scratch) << c.name;
    }
}

TEST(NoException, FactorisationUsesOnlyTheOutsideAllocators) {
    const Vec cross = {0, 0, -1, 0, 0, 0, 1, 0, 0};
    const struct {
        bs_long n;
        Vec can;
        bs_long kind;
    } cases[] = {
        {3, rt::mul_can(1, 0, {-2, 1}, 2, 2, cross), 2},
        {5, rt::mul_can(2, 0, {2, 0, 1}, 3, 2, {0.1, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0}), 1},
    };
    for (const auto &c : cases) {
        const Vec F = rt::lgd(c.n, 2, c.can);
        std::vector<double> out(6 * (c.n + 1));
        bs_long kind = -1, degs[2] = {0, 0}, rc = RC_FAILED;
        auto call = [&] { BSdeceuvl2(c.n, F.data(), 1e-10, &kind, degs, out.data(), &rc); };
        EXPECT_LE(news_beyond_traces(call), 0);
        EXPECT_EQ(rc, RC_OK);
        EXPECT_EQ(kind, c.kind);
        EXPECT_NO_THROW(with_failing_new(call));
        EXPECT_TRUE(rc == RC_OK || rc == RC_NO_SCRATCH) << rc;
    }
}

} // namespace
