// The varsell failure sequence also holds the libraries' own C++
// allocations: a loop over VStest_fail_nth_alloc fails the operator new
// calls of a least-squares Legendre fit in turn, and the fit reports each as
// a status with nothing left behind, never as an exception.
#include <gtest/gtest.h>

#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_legendre.h"
#include "outside/varsell/vs_testing.h"

namespace {

// A degree-12 Legendre curve of three rows: order 4 needs the span fit.
std::vector<double> rows() {
    std::vector<double> lgd(3 * 13);
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i <= 12; ++i) lgd[r * 13 + i] = 1.0 / (1.0 + i + r);
    return lgd;
}

bs_long allocations(const std::vector<double> &lgd, bool shared) {
    const bs_short was = VStest_share_new(shared ? 1 : 0);
    bs_long n = 0, rc = RC_OK;
    double *poles = nullptr;
    VStest_reset_alloc_count();
    BSlgdbspl(12, 3, lgd.data(), 4, 1e-6, &n, &poles, &rc);
    const bs_long count = VStest_alloc_count();
    VStest_share_new(was);
    EXPECT_EQ(rc, RC_OK);
    BSdbgfree(poles);
    return count;
}

TEST(AllocationSequence, LibraryOperatorNewJoinsTheVarsellLoop) {
    const std::vector<double> lgd = rows();
    const bs_long varsell_only = allocations(lgd, false), both = allocations(lgd, true);
    ASSERT_GT(both, varsell_only); // the fit's work arrays are counted too
    const bs_long owned = VStest_live_owned(), scratch = VStest_live_scratch();
    for (bs_long nth = 1; nth <= both; ++nth) {
        bs_long n = 0, rc = RC_OK;
        double *poles = nullptr;
        VStest_fail_nth_alloc(nth);
        BSlgdbspl(12, 3, lgd.data(), 4, 1e-6, &n, &poles, &rc);
        VStest_fail_nth_alloc(0);
        EXPECT_TRUE(rc == RC_NO_MEMORY || rc == RC_NO_SCRATCH) << nth << ": " << rc;
        EXPECT_EQ(poles, nullptr) << nth;
        EXPECT_EQ(VStest_live_owned(), owned) << nth;
        EXPECT_EQ(VStest_live_scratch(), scratch) << nth;
    }
}

} // namespace
