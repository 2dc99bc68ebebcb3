// The scope guards: the local-or-scratch array allocates only above its
// local size and reports a refused block; the record owners free on every
// return and hand the record on when released.
#include <gtest/gtest.h>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_testing.h"

namespace {

// Tests the scope guards through the counters of the allocation test hooks. Each test notes the
// live count first, lets guards go out of scope in an inner block and expects the same count
// afterwards, so blocks that were alive before the test do not matter.
TEST(LocalOrScratch, LocalUpToItsSizeScratchAboveAndRefusalReported) {
    const bs_long before = VStest_live_scratch();
    VStest_reset_alloc_count();
    {
        bs_long rc = RC_OK;
        bs::LocalOrScratch<double, 8> small(8, &rc);
        ASSERT_EQ(rc, RC_OK);
        small[7] = 1.0;
        EXPECT_EQ(VStest_alloc_count(), 0);
        // Nine elements against a local size of 8, so one scratch block is live until the brace
        // closes.
        bs::LocalOrScratch<double, 8> big(9, &rc);
        ASSERT_EQ(rc, RC_OK);
        big[8] = 2.0;
        EXPECT_EQ(VStest_live_scratch(), before + 1);
    }
    EXPECT_EQ(VStest_live_scratch(), before);
    bs_long rc = RC_OK;
    // Five elements do not fit the local 4, so the guard has to allocate and meets the forced
    // failure.
    VStest_fail_nth_alloc(1);
    bs::LocalOrScratch<int, 4> refused(5, &rc);
    VStest_fail_nth_alloc(0);
    EXPECT_EQ(rc, RC_NO_SCRATCH);
    EXPECT_EQ(refused.data(), nullptr);
}

TEST(RecordOwners, FreeOnReturnAndReleaseHandsOn) {
    const bs_long before = VStest_live_owned();
    bspline_curve *kept = nullptr;
    {
        bs_long rc = RC_OK;
        bs::CurveOwner owner(nullptr, &rc);
        BSalloccv(3, 4, 0, 0, owner.out(), &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_GT(VStest_live_owned(), before);
        bs::CurveOwner second;
        BSalloccv(2, 2, 1, 0, second.out(), &rc);
        ASSERT_EQ(rc, RC_OK);
        // Takes the curve away from its owner: the closing brace frees the other curve and the
        // surface, and this one is freed by hand below.
        kept = second.release();
        bs::SurfaceOwner surface;
        BSallocsf(2, 2, 2, 2, 0, 0, surface.out(), &rc);
        ASSERT_EQ(rc, RC_OK);
    }
    ASSERT_NE(kept, nullptr);
    bs_long rc = RC_OK;
    BSfreecv(&rc, kept);
    EXPECT_EQ(VStest_live_owned(), before);
}

} // namespace
