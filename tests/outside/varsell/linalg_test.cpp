// Dense solves against systems with known solutions.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "outside/varsell/vs_linalg.h"
#include "outside/varsell/vs_testing.h"

namespace {

// A is stored by rows, n x n. The right-hand side is computed from A and X in the test, so a case
// needs no separately worked answer.
struct GaussCase {
    const char *name;
    bs_long n, nrhs;
    std::vector<double> A, X; // X row-major n x nrhs: the known solution
};

TEST(VarsellGauss, SolvesKnownSystems) {
    std::vector<GaussCase> cases = {
        {"one by one", 1, 1, {4}, {0.25}},
        {"zero first pivot", 3, 1, {0, 2, 1, 1, 1, 1, 3, -1, 2}, {1, -2, 3}},
        {"two right-hand sides", 2, 2, {2, 1, 1, 3}, {1, 0, -1, 2}},
        {"no right-hand side", 2, 0, {1, 2, 3, 4}, {}},
    };
    // A well-conditioned but dense 40 x 40 system (diagonally dominant).
    GaussCase big{"dense 40", 40, 1, {}, {}};
    // The 39 other entries of a row are at most 1 in size, so their sum stays below the diagonal
    // 50 and the matrix cannot be singular.
    for (int i = 0; i < 40; ++i) {
        for (int j = 0; j < 40; ++j) big.A.push_back(i == j ? 50.0 : std::sin(i + 2.0 * j));
        big.X.push_back(std::cos(0.3 * i));
    }
    cases.push_back(big);
    for (const GaussCase &c : cases) {
        SCOPED_TRACE(c.name);
        // With no right-hand side this vector is empty and its data() may be null; the call must
        // still succeed.
        std::vector<double> B(c.n * c.nrhs, 0.0);
        for (bs_long i = 0; i < c.n; ++i)
            for (bs_long r = 0; r < c.nrhs; ++r)
                for (bs_long j = 0; j < c.n; ++j)
                    B[i * c.nrhs + r] += c.A[i * c.n + j] * c.X[j * c.nrhs + r];
        // The solver gets a copy so that the final comparison with c.A can show that the matrix is
        // left unchanged. B is overwritten with the solution.
        std::vector<double> A = c.A;
        bs_long rc = RC_OK;
        EXPECT_EQ(BSgauss(&rc, &c.n, &c.nrhs, A.data(), B.data()), TRUE);
        EXPECT_EQ(rc, RC_OK);
        for (size_t k = 0; k < B.size(); ++k) EXPECT_NEAR(B[k], c.X[k], 1e2 * DBL_EPSILON * c.n);
        EXPECT_EQ(A, c.A);
    }
    EXPECT_EQ(VStest_live_scratch(), 0);
}

// The second row is twice the first, so elimination leaves an exact zero pivot. On this failure B
// must keep its input values 1 and 2. rc is set back to RC_OK before each later call, so every
// code checked comes from that call alone.
TEST(VarsellGauss, SingularAndBadInput) {
    const bs_long n2 = 2, n0 = 0, one = 1, neg = -1;
    double A[4] = {1, 2, 2, 4}, B[2] = {1, 2};
    bs_long rc = RC_OK;
    EXPECT_EQ(BSgauss(&rc, &n2, &one, A, B), FALSE);
    EXPECT_EQ(rc, RC_SINGULAR);
    EXPECT_EQ(B[0], 1.0);
    EXPECT_EQ(B[1], 2.0);
    double An[4] = {1, NAN, 0, 1};
    rc = RC_OK;
    EXPECT_EQ(BSgauss(&rc, &n2, &one, An, B), FALSE);
    EXPECT_EQ(rc, RC_INVALID);
    rc = RC_OK;
    EXPECT_EQ(BSgauss(&rc, &n0, &one, A, B), FALSE);
    EXPECT_EQ(rc, RC_INVALID);
    rc = RC_OK;
    EXPECT_EQ(BSgauss(&rc, &n2, &neg, A, B), FALSE);
    EXPECT_EQ(rc, RC_INVALID);
    rc = RC_OK;
    EXPECT_EQ(BSgauss(&rc, &n2, &one, A, nullptr), FALSE);
    EXPECT_EQ(rc, RC_INVALID);
}

} // namespace
