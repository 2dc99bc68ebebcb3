// Allocation failures in the exact surface constructors (cylinders,
// parallelepipeds, ellipsoids, the corner blend) and the sphere helpers:
// they write into the caller's records and are shown to allocate nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "quellan/quellan.h"
#include "tests/support/alloc_free.hpp"
#include "tests/quellan/textform/surface_samples.hpp"

namespace {

// Runs eight constructor and helper calls under one allocation check. Each entry pairs a label
// with a lambda that builds its own input, calls one routine and hands the return code back to the
// check. The output records are set up before the check starts and captured by reference, so their
// storage is not part of what is measured. Some records serve two entries, and the later call
// simply writes over the earlier result.
TEST(CylindersEllipsoidsAllocation, ConstructorsAllocateNothing) {
    // The three sizes fit the pole count, the u knots and the v knots. The box takes 5 by 2 poles,
    // the ellipsoid 5 by 9. A routine that needs more poles or knots than this must get a larger
    // room here.
    testgeom::SurfaceRoom cylinder(14, 10, 4), box(10, 7, 4), ellipsoid(45, 8, 12), patch(16, 7, 7);
    testgeom::CurveRoom curves[4] = {{4, 7}, {4, 7}, {4, 7}, {4, 7}};
    allocfree::expect_no_allocation({
        {"BScylaxptrm",
         [&] {
             const double p0[3] = {1, 2, 3}, p1[3] = {4, -2, 3}, q[3] = {1, 2, 8};
             bs_long rc = RC_OK;
             BScylaxptrm(&rc, p0, p1, q, 1, &cylinder.sf);
             return rc;
         }},
        {"BSparallpip",
         [&] {
             const double p0[3] = {1, 0, 0}, p1[3] = {0, 0, 0}, p2[3] = {1, 1, 1},
                          p3[3] = {2, 3, 4};
             bs_long rc = RC_OK;
             BSparallpip(p0, p1, p2, p3, &box.sf, &rc);
             return rc;
         }},
        {"BSgenellpsd",
         [&] {
             const double t = 0.6, c[3] = {1, 2, -3}, a[3] = {2, 0.5, 3};
             const double u[3][3] = {
                 {std::cos(t), std::sin(t), 0}, {-std::sin(t), std::cos(t), 0}, {0, 0, 1}};
             // The routine takes axis end points, not axis vectors, so each is the centre plus
             // semi-axis times unit axis, packed as three consecutive triples.
             double ends[9];
             for (int j = 0; j < 3; ++j)
                 for (int i = 0; i < 3; ++i) ends[3 * j + i] = c[i] + a[j] * u[j][i];
             bs_long rc = RC_OK;
             BSgenellpsd(c, ends, &ellipsoid.sf, &rc);
             return rc;
         }},
        {"BSellpsd3",
         [&] {
             const double f1[3] = {-2, 1, 1}, f2[3] = {4, 1, 1};
             // Not const, because BSellpsd3 normalises the direction in place. Declaring it inside
             // the lambda gives each run the unnormalised length 2 again.
             double dir[3] = {0, 0, 2};
             bs_long rc = RC_OK;
             BSellpsd3(f1, f2, 10.0, dir, &ellipsoid.sf, &rc);
             return rc;
         }},
        {"BSsphrinfo",
         [&] {
             const double p0[3] = {1, 0, 0}, p1[3] = {0, 1, 0}, p2[3] = {-1, 0, 0},
                          p3[3] = {0, 0, 1};
             double c[3], r = 0;
             bs_long rc = RC_OK;
             BSsphrinfo(p0, p1, p2, p3, c, &r, &rc);
             return rc;
         }},
        {"BSsphtcart",
         [&] {
             const double sph[3] = {2, 45, 60};
             double x[3];
             bs_long rc = RC_OK;
             BSsphtcart(&rc, sph, x);
             return rc;
         }},
        {"BSrndlincrn",
         [&] {
             const double p[3] = {0, 0, 0}, q[3] = {5, 0, 0}, r[3] = {0, 5, 0}, s[3] = {0, 0, 5};
             bs_long rc = RC_OK;
             BSrndlincrn(p, q, r, s, 1, 2, 3, 3, &patch.sf, &curves[0].cv, &curves[1].cv,
                         &curves[2].cv, &curves[3].cv, &rc);
             return rc;
         }},
        {"BSrndlincrn three-sided",
         [&] {
             // The three edges leaving p are neither perpendicular nor equal here, unlike the
             // entry before, and the last number passed is 1 instead of 3.
             const double p[3] = {0, 0, 0}, q[3] = {1, 0.2, 0.1}, r[3] = {0.3, 1, 0.2},
                          s[3] = {0.1, 0.4, 1};
             bs_long rc = RC_OK;
             BSrndlincrn(p, q, r, s, 0.2, 0.3, 0.25, 1, &patch.sf, &curves[0].cv, &curves[1].cv,
                         &curves[2].cv, &curves[3].cv, &rc);
             return rc;
         }},
    });
}

} // namespace
