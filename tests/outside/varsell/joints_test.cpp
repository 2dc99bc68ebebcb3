// Joint kinds of chained offsets.
#include <gtest/gtest.h>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_joints.h"

namespace {

TEST(VarsellJoints, ZigzagKindsByTurnAndSide) {
    const double B[3] = {0, 0, 0}, A[3] = {-1, 0, 0}, n[3] = {0, 0, 1};
    const struct {
        double C[3];
        bs_long side, kind;
    } cases[] = {
        {{1, 0, 0}, 1, 1},     // straight on: merge
        {{1, 1e-7, 0}, -1, 1}, // within sin_tol
        {{1, 1, 0}, 1, 2},     // left turn, offset to the left: overlap
        {{1, 1, 0}, -1, 3},    // left turn, offset to the right: gap
        {{1, -1, 0}, -1, 2},   {{1, -1, 0}, 1, 3},
        {{-1, 0.1, 0}, 1, 2}, // nearly reversing to the left
    };
    for (const auto &k : cases) {
        bs_long rc = RC_OK, kind = 0;
        BSzigzag(&rc, A, B, k.C, n, &k.side, &kind);
        EXPECT_EQ(rc, RC_OK);
        EXPECT_EQ(kind, k.kind) << k.C[0] << " " << k.C[1] << " " << k.side;
    }
}

} // namespace
