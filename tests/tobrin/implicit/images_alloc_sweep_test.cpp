// Allocation failures in the space images of uv branches on a patch (the
// silhouette and plane-cut images) and in the silhouette's equation
// tolerance, each run with every varsell allocation and every operator new
// it makes failed in turn (tests/support/alloc_failure.hpp).
#include <gtest/gtest.h>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_testing.h"
#include "tests/support/alloc_failure.hpp"
#include "tobrin/implicit/patch_silhouettes.h"
#include "tobrin/implicit/plane_intersection.h"

namespace {

// x = u, y = v, z = u^2 + v^2 on [-1, 1]^2: its Bezier net and its power
// form (u index fastest).
const double kBowlNet[27] = {-1, 0,  1,  -1, 0,  1, -1, 0, 1,  // x
                             -1, -1, -1, 0,  0,  0, 1,  1, 1,  // y
                             2,  0,  2,  0,  -2, 0, 2,  0, 2}; // z
const double kBowlPower[27] = {0, 1, 0, 0, 0, 0, 0, 0, 0,      // x = u
                               0, 0, 0, 1, 0, 0, 0, 0, 0,      // y = v
                               0, 0, 1, 0, 0, 0, 1, 0, 0};     // z = u^2 + v^2
// A rational trough x = u, y = u^2 / w, z = v of weight w = 1 + 0.2 u in
// power form (degrees 2, 1; coordinate rows weighted, the weight row last).
const double kTroughPower[24] = {0, 1,   0.2, 0, 0,   0,  // w x
                                 0, 0,   1,   0, 0,   0,  // w y
                                 0, 0,   0,   1, 0.2, 0,  // w z
                                 1, 0.2, 0,   0, 0,   0}; // w

TEST(ImagesAllocSweep, EveryAllocationFailureIsReportedAndFreed) {
    // Legendre rows of branches: a curved one u = 0.5 t, v = 0.3 P2(t), a
    // straight one u = 0.3, v = t, and the cut u = v = t of the trough by
    // the plane x = z (its image curved by the weight).
    const double curved[6] = {0, 0.5, 0, 0, 0, 0.3};
    const double straight[4] = {0.3, 0, 0, 1};
    const double cut[4] = {0, 1, 0, 1};
    const double point[3] = {0, 0, 0}, normal[3] = {1, 0, -1};
    // The silhouette image of a polynomial branch of degree k on the bowl.
    auto image_call = [](const char *name, bs_long k, const double *branch) {
        return allocfail::Call{name, [=] {
                                   bs_long count = 0, flag = 0, rc = RC_OK;
                                   double *poles = nullptr;
                                   BScv2d3d(k, 0, branch, 3, 2, 2, 0, kBowlPower, 1e-9, 4, &count,
                                            &poles, &flag, &rc);
                                   BSdbgfree(poles);
                                   return rc;
                               }};
    };
    allocfail::sweep_all({
        {"BScntapptol",
         [&] {
             double eq = 0;
             bs_long rc = RC_OK;
             BScntapptol(2, 2, 0, kBowlNet, 1e-6, &eq, &rc);
             return rc;
         }},
        image_call("BScv2d3d fitted", 2, curved),
        image_call("BScv2d3d straight", 1, straight),
        {"BSintplcarz",
         [&] {
             bs_long count = 0, flag = 0, rc = RC_OK;
             double *poles = nullptr;
             BSintplcarz(1, 0, cut, 3, 2, 1, 1, kTroughPower, 1e-10, point, normal, 4, &count,
                         &flag, &poles, &rc);
             BSdbgfree(poles);
             return rc;
         }},
    });
}

} // namespace
