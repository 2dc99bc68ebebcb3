// Allocation failure and the curve and surface operations: the calls that
// allocate are run with each varsell allocation and each operator new
// failed in turn (tests/support/alloc_failure.hpp); the calls that work in
// the caller's arrays are shown to ask for no memory at all.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "geometry_fixtures.hpp"
#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"
#include "tests/support/alloc_failure.hpp"
#include "tests/support/alloc_free.hpp"

namespace {

using opgeo::Curve;
using opgeo::Surf;
using opgeo::V3;

// Frees with a status of its own, so that cleaning up cannot overwrite the status a swept call is
// about to return.
void free_curve(bspline_curve *c) {
    bs_long rc = RC_OK;
    BSfreecv(&rc, c);
}

// A bicubic wave z = 0.3 sin(2x) cos(y) over [0, 3] x [0, 2], 4 x 3 spans.
Surf wave() {
    // Order 4 with 4 and 3 spans gives 7 x 6 poles, hence the divisors 6 and 5 that spread them
    // over [0, 3] and [0, 2]. The formula places the poles, so the surface follows the wave only
    // approximately, but it stays within |z| <= 0.3 because it lies in the hull of its poles.
    return Surf(4, 4, opgeo::clamped(4, opgeo::uniform_interior(4)),
                opgeo::clamped(4, opgeo::uniform_interior(3)), [](int i, int j) {
                    const double x = 3.0 * i / 6.0, y = 2.0 * j / 5.0;
                    return V3{x, y, 0.3 * std::sin(2 * x) * std::cos(y)};
                });
}

// The plane x = x0 over y, z in [-5, 5].
Surf plane_x(double x0) {
    // Bilinear, with u running along y and v along z; x0 is captured by value.
    return Surf(2, 2, opgeo::clamped(2, {}), opgeo::clamped(2, {}), [x0](int i, int j) {
        return V3{x0, i == 0 ? -5.0 : 5.0, j == 0 ? -5.0 : 5.0};
    });
}

Curve segment(V3 a, V3 b) { return Curve(2, {0, 0, 1, 1}, {a, b}); }

Curve quarter() {
    // The middle weight cos 45 degrees = sqrt(0.5) makes this an exact quarter of the unit circle
    // from (1, 0, 0) to (0, 1, 0).
    const double s = std::sqrt(0.5);
    return Curve(3, {0, 0, 0, 1, 1, 1}, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {1, s, 1});
}

// An output record with room for 200 poles; a call may repoint its arrays
// (a non-rational result clears the weights), so reset() restores them.
struct Room {
    // Order 4 and 200 poles need 204 knots. Passing weights, all 1, makes the curve rational so
    // that a weights array exists to write into.
    Curve c;
    double *poles, *knots, *weights;
    Room()
        : c(4, std::vector<double>(204, 0.0), std::vector<V3>(200, V3{0, 0, 0}),
            std::vector<double>(200, 1.0)) {
        poles = c.cv->poles, knots = c.cv->knots, weights = c.cv->weights;
    }
    // The destructor body runs before the member c is destroyed, so the curve is freed with its
    // own arrays even if the last call repointed them.
    ~Room() { reset(); }
    bspline_curve *reset() {
        // Restores the pointers and the rational mark only; order, counts and array contents stay
        // as the last call left them. Returning the record lets reset() stand directly in an
        // argument list, where it runs again on each repetition.
        c.cv->poles = poles, c.cv->knots = knots, c.cv->weights = weights;
        c.cv->rational = 1;
        return c.cv;
    }
};

TEST(OperationsAllocation, EveryAllocationFailureIsReportedAndFreed) {
    Surf s = wave();
    const double s3 = 1 / std::sqrt(3.0), tilt[3] = {s3, s3, s3}, centre[3] = {1, 2, 3};
    // a circle in a tilted plane, and an arc-like cubic
    bspline_curve *circle = nullptr;
    bs_long rc = RC_OK;
    BSalloccv(3, 7, 1, 0, &circle, &rc);
    {
        // The offset from the centre is 2 / sqrt(3) * sqrt(1.5) = sqrt(2) in y and minus that in
        // z. Its length is 2, the radius, and it is perpendicular to tilt because the two parts
        // cancel.
        const double start[3] = {centre[0], centre[1] + 2 * s3 * std::sqrt(1.5),
                                 centre[2] - 2 * s3 * std::sqrt(1.5)};
        BSprepcircp(&rc, centre, start, tilt, circle, nullptr, nullptr);
        circle->planar = 1, circle->phy_closed = 1;
    }
    // The inputs are built before the sweep starts, so the injected failures hit only the calls
    // under test.
    ASSERT_EQ(rc, RC_OK);
    Curve bow(4, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}});
    // a chain of two lines and a quarter arc for the composite offset
    Curve l1 = segment({0, 0, 0}, {2, 0, 0}), l2 = segment({2, 0, 0}, {2, 2, 0});
    // The two lines meet at right angles in (2, 0, 0), which gives the composite offset a corner
    // to deal with.
    bspline_curve *chain[2] = {l1.cv, l2.cv};
    bs_long chain_index[2] = {10, 11};
    double joint_params[3] = {0, 0.5, 1}, joint_law[3] = {0, 0, 0};
    const bs_long m = 2, side1 = 1;
    const double dists[2] = {0.2, 0.6};

    // the variable-distance offsets with the result in a word of their own
    using VariableFn = void (*)(
        bspline_curve *, const void *, const void *, const void *, const void *, const void *,
        const void *, const void *, const void *, const void *, const void *, const void *,
        const void *, const void *, const void *, bspline_curve **, bs_long *);
    // Runs one variable-distance offset on bow and frees whatever came back. The local rc hides
    // the outer one, so each run starts from RC_OK. An export converts to VariableFn without a
    // cast only if its signature matches exactly.
    auto variable_offset = [&](VariableFn fn) {
        bspline_curve *o = nullptr;
        bs_long rc = RC_OK;
        fn(bow.cv, &m, nullptr, dists, nullptr, &side1, nullptr, nullptr, nullptr, nullptr, nullptr,
           nullptr, nullptr, nullptr, nullptr, &o, &rc);
        free_curve(o);
        return rc;
    };

    // Each entry holds a name, a call returning its status and, where needed, the status that
    // failures are turned into. A call is repeated for one failing allocation after another, so
    // every lambda sets up its outputs afresh, frees them and leaves the shared inputs fit for the
    // next run.
    allocfail::sweep_all({
        {"BScvoff3dwl",
         [&] {
             double normal[3], frame[9];
             bs_long side = 0, count = -1, rc = RC_OK;
             bspline_curve *r[8] = {};
             BScvoff3dwl(circle, 0.5, 0, 0, 0, 0, 0, 0, 1, 1, 0, normal, 0, &side, frame, r, &count,
                         8, &rc);
             // Frees all eight slots whatever the status, so that memory still held after a failed
             // run is the operation's own and not this lambda's.
             for (bspline_curve *c : r) free_curve(c);
             return rc;
         }},
        {"BScvoffdwl",
         [&] {
             double normal[3] = {s3, s3, s3};
             bs_short side_flag = 1;
             bs_long count = -1, rc = RC_OK;
             bspline_curve *r[8] = {};
             BScvoffdwl(circle, 0.5, 0, 0, 0, 0, 0, 0, 1, 0, 1, &side_flag, normal, 1, r, &count, 8,
                        &rc);
             for (bspline_curve *c : r) free_curve(c);
             return rc;
         }},
        {"BScmpcvofl1",
         [&] {
             double normal[3] = {0, 0, 1};
             // Slots start null, so the loop below can pass all 16 to free_curve without knowing
             // how many the call filled.
             bspline_curve *p[16] = {};
             bs_long index[16] = {}, count = 0, rc = RC_OK;
             BScmpcvofl1(2, chain, chain_index, 1, normal, 1, 0, 0.5, 1.5, 0, 0, joint_law, 0, 0,
                         joint_params, &count, p, index, &rc);
             for (bspline_curve *c : p) free_curve(c);
             return rc;
         }},
        {"BSvrcvoffnt", [&] { return variable_offset(BSvrcvoffnt); }},
        {"BSvarcvoff", [&] { return variable_offset(BSvarcvoff); }, {RC_FAILED}}, // any failure
        {"BSvrcvoffwt",
         [&] {
             // This export takes two more pointers between the result and the status, so it does
             // not fit VariableFn and needs its own lambda.
             bspline_curve *o = nullptr;
             bs_long rc = RC_OK;
             BSvrcvoffwt(bow.cv, &m, nullptr, dists, nullptr, &side1, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &o, nullptr, nullptr,
                         &rc);
             free_curve(o);
             return rc;
         },
         {RC_FAILED}}, // any failure is RC_FAILED
        {"BSpj_pt_sf1",
         [&] {
             // The start lies at z = 2, above the wave, which stays below 0.3. The direction falls
             // 1 per unit while drifting by (0.2, -0.1), so the line meets the surface near x =
             // 1.7, y = 0.5, well inside its range.
             const double P[3] = {1.3, 0.7, 2.0};
             double D[3] = {0.2, -0.1, -1};
             bs_long n = -1, rc = RC_OK;
             // The call hands back three arrays that the caller releases with BSdbgfree. Starting
             // from null keeps that release from seeing an uninitialised pointer when a run fails
             // early.
             double *pts = nullptr, *u = nullptr, *v = nullptr;
             BSpj_pt_sf1(s.sf, P, D, &n, &pts, &u, &v, &rc);
             BSdbgfree(pts), BSdbgfree(u), BSdbgfree(v);
             return rc;
         }},
    });
    // circle is a raw record without an owning fixture, and the sweep uses it to the end, so it is
    // freed only here.
    free_curve(circle);
}

TEST(OperationsAllocation, ExtensionsProjectionsAndTheCallsInTheCallersArrays) {
    Surf s = wave(), far_plane = plane_x(3.0), wall = plane_x(-0.5), near_plane = plane_x(4.0);
    // One bicubic span whose poles are linear in i and in j, so the surface is exactly z = 0.2xy
    // over [0, 3] x [0, 3]. Under the test point (1.5, 1.5, 2) it lies at z = 0.45.
    Surf patch(4, 4, opgeo::clamped(4, {}), opgeo::clamped(4, {}), [](int i, int j) {
        return V3{double(i), double(j), 0.2 * i * j};
    });
    // floor and diagonal cross along x = y, z = 0, the line that the BSxcvsfbx2 entry follows.
    Surf floor(2, 2, opgeo::clamped(2, {}, 0, 4), opgeo::clamped(2, {}, 0, 4), [](int i, int j) {
        return V3{4.0 * i, 4.0 * j, 0.0};
    });
    Surf diagonal(2, 2, opgeo::clamped(2, {}, 0, 4), opgeo::clamped(2, {}, -1, 1),
                  [](int i, int j) {
                      return V3{4.0 * i, 4.0 * i, j == 0 ? -1.0 : 1.0};
                  });
    Curve seg = segment({0, 0, 0}, {1, 0, 0}), q = quarter();
    Curve target = segment({-0.5, -2, 3}, {-0.5, 2, 3});
    Curve cubic(4, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}});
    Curve a_line = segment({0, 0, 0}, {1, 0, 0}), b_line = segment({3, -2, 0}, {3, -1, 0});
    Curve line4 = segment({0, 0, 0}, {4, 0, 0});
    Curve para2(3, {0, 0, 0, 1, 1, 1}, {{0, 5, 2}, {2, -3, 2}, {4, 5, 2}});
    Curve box_cv(3, {0, 0, 0, 0.5, 1, 1, 1}, {{0, 0, 0}, {1, 2, 0}, {2, 2, 0}, {3, 0, 0}});
    // These records are allocated before the sweep, so their arrays exist whatever allocation is
    // made to fail.
    Room out, out2;
    // the two curves BSaligncv moves, restored before each call
    Curve left(4, {0, 0, 0, 0, 1, 1, 1, 1}, {{-3, 2, 0}, {-2, 1, 0}, {-1, 0.2, 0}, {0, 0, 0}});
    Curve right(4, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {1, 0.3, 0}, {2, 1.5, 0}, {3, 3, 0}});
    double left0[12], right0[12];
    // Four poles of three coordinates fill the 12 doubles; sizeof works because left0 and right0
    // are true arrays.
    std::memcpy(left0, left.cv->poles, sizeof left0);
    std::memcpy(right0, right.cv->poles, sizeof right0);
    // a cubic over caller arrays for the pole deletion
    double poles[18], knots[10], dpoles[18], dknots[10];
    // Each value names its origin: pole 2 is (20, 21, 22) and knot 3 is 103, so a shifted entry is
    // easy to recognise. 6 poles of order 4 need the 10 knots.
    for (int i = 0; i < 18; ++i) poles[i] = 10.0 * (i / 3) + i % 3;
    for (int i = 0; i < 10; ++i) knots[i] = 100.0 + i;
    // A record over stack arrays; it owns nothing and must not go to BSfreecv.
    bspline_curve del{};
    // planes, quadrilaterals, boxes
    const double o[3] = {0, 0, 0}, nz[3] = {0, 0, 1}, nx[3] = {1, 0, 0}, ny[3] = {0, 1, 0};
    const double S[6] = {0, 0, 0, 1, 1, 1}, T[6] = {4, 4, 0, 5, 5, 1}, Q[6] = {2, 2, 0, 3, 3, 1};
    double U[6], E[18];
    {
        bs_long rc = RC_OK;
        // U is filled here because the BSprange entry reads it as input, and that entry should not
        // depend on the BSrange entry having run first.
        BSrange(S, T, U, E, &rc);
    }
    // outputs
    double pt[3], p1[3], p2[3], p3[3], p4[3], p5[3], u = 0, v = 0, t = 0, d = 0;
    // Shared by several entries and sized for the largest use: uv and feet hold three points, dd
    // the 4 x 3 values of BSsfspndst.
    double uv[6], feet[9], dd[12], mn[3], mx[3];
    bs_long found = 0, type = 0, relation = 0;
    bs_short inside = 0, sfound = 0;

    // the normal foot on one patch and on the whole surface
    using FootFn = bs_short (*)(bs_long *, bspline_surface *, const double *, bs_long *, double *,
                                double *, double *, double *);
    const double above_patch[3] = {1.5, 1.5, 2.0}, above_wave[3] = {1.3, 0.7, 0.8};
    // The two foot functions share one signature. What they return is ignored; the status decides.
    auto normal_foot = [&](FootFn fn, bspline_surface *sf, const double *P) {
        bs_long rc = RC_OK;
        fn(&rc, sf, P, &found, &u, &v, pt, &d);
        return rc;
    };
    allocfail::sweep_all({
        {"BScvxttcv",
         [&] {
             // The pick is near the arc's end (0, 1, 0). The target lies at z = 3, so the two
             // curves can meet only as seen along the view direction z.
             const double pick[3] = {0.1, 0.99, 0}, pick2[3] = {-0.5, 0.9, 3}, view[3] = {0, 0, 1};
             bs_long rc = RC_OK;
             BScvxttcv(q.cv, pick, target.cv, pick2, view, out.reset(), &rc);
             return rc;
         }},
        {"BScvxttsf",
         [&] {
             // The end point is where the arc's unit circle, continued past (0, 1, 0), reaches the
             // wall x = -0.5: y = sqrt(1 - 0.25) = sqrt(0.75).
             const double pick[3] = {0.1, 0.99, 0}, end[3] = {-0.5, std::sqrt(0.75), 0};
             bs_long rc = RC_OK;
             BScvxttsf(q.cv, pick, wall.sf, end, out.reset(), &rc);
             return rc;
         }},
        {"BSlnxttsf",
         [&] {
             // The pick lies next to the end (1, 0, 0), from which the line has to run on to the
             // plane x = 3.
             const double pick[3] = {0.9, 0.2, 0}, ref[3] = {0, 0, 0};
             bs_long rc = RC_OK;
             BSlnxttsf(seg.cv, pick, far_plane.sf, ref, out.reset(), &rc);
             return rc;
         }},
        {"BSpolyxttsf",
         [&] {
             // The pick is near the end (3, 0, 0), where the last leg points along (1, -1); the
             // plane to reach is x = 4.
             const double pick[3] = {2.9, 0.1, 0}, aim[3] = {6, -1, 0};
             bs_long rc = RC_OK;
             BSpolyxttsf(cubic.cv, pick, near_plane.sf, aim, out.reset(), &rc);
             return rc;
         }},
        {"BSplyx2cv3d",
         [&] {
             // Prolonged, the lines y = 0 and x = 3 meet in (3, 0, 0): the first has to grow by 2,
             // the second by 1. Both change, hence the two output records.
             const double view[3] = {0, 0, 1};
             const bs_long ends[2] = {1, 1};
             bs_long rc = RC_OK;
             BSplyx2cv3d(a_line.cv, b_line.cv, view, ends, out.reset(), out2.reset(), &rc);
             return rc;
         }},
        {"BSln_pchint",
         [&] {
             const double P[3] = {1.3, 0.7, 2.0}, D[3] = {0, 0, -1};
             bs_long rc = RC_OK;
             BSln_pchint(s.sf, P, D, 0, 0, &found, pt, &u, &v, &d, &rc);
             return rc;
         }},
        {"BSptperppch", [&] { return normal_foot(BSptperppch, patch.sf, above_patch); }},
        {"BSptperpsf", [&] { return normal_foot(BSptperpsf, s.sf, above_wave); }},
        {"BSsfspndst",
         [&] {
             // Indices of the non-empty knot spans. With order 4 they start at 3, so 4 spans in u
             // give 3 to 6 and 3 spans in v give 3 to 5, making 12 pairs for dd.
             const bs_long ul[4] = {3, 4, 5, 6}, vl[3] = {3, 4, 5};
             const double P[3] = {1.0, 1.0, 3.0};
             bs_long rc = RC_OK;
             BSsfspndst(s.sf, P, 4, 3, ul, vl, dd, &rc);
             return rc;
         }},
        {"BSvcmds2cvs",
         [&] {
             // The parabola is lowest at its middle, (2, 1, 2), where y = 0.25 * 5 - 0.5 * 3 +
             // 0.25 * 5 = 1. The nearest point of the line is (2, 0, 0), so the connection runs
             // exactly along (0, 1, 2) and has length sqrt(5).
             const double along[3] = {0, 1, 2};
             bs_long rc = RC_OK;
             BSvcmds2cvs(line4.cv, para2.cv, along, &found, &t, &u, p1, p2, &d, &rc);
             return rc;
         }},
    });

    // These lambdas must not allocate themselves, so they use only stack arrays and the fixtures
    // built above.
    allocfree::expect_no_allocation({
        {"BSaligncv",
         [&] {
             // The call moves the poles in place; without the copies a repeated run would start
             // from curves already aligned.
             std::memcpy(left.cv->poles, left0, sizeof left0);
             std::memcpy(right.cv->poles, right0, sizeof right0);
             double pick1[3] = {0, 0, 0}, pick2[3] = {5, 5, 5};
             bs_long rc = RC_OK, option = 0;
             // A FALSE result is turned into RC_FAILED, so a refusal that leaves rc at RC_OK does
             // not pass as success.
             return BSaligncv(&rc, left.cv, right.cv, pick1, pick2, &option) == TRUE ? rc
                                                                                     : RC_FAILED;
         }},
        {"BSdelpolcv2",
         [&] {
             // The deletion edits poles, knots and the record itself, so all three are set back
             // before each run.
             std::memcpy(dpoles, poles, sizeof poles);
             std::memcpy(dknots, knots, sizeof knots);
             del.order = 4, del.num_poles = 6, del.num_knots = 10;
             del.poles = dpoles, del.knots = dknots, del.rational = 0, del.weights = nullptr;
             bs_long idx[2] = {2, 3}, rc = RC_OK;
             BSdelpolcv2(2, idx, &del, &rc);
             return rc;
         }},
        {"BSplplort",
         [&] {
             bs_long rc = RC_OK;
             // Planes through the same point with normals z and x, so they cross along the y axis.
             BSplplort(o, o, nz, nx, &relation, &rc);
             return rc;
         }},
        {"BSpl_pl_pl",
         [&] {
             bs_long rc = RC_OK;
             // The three coordinate planes, which share only the origin.
             BSpl_pl_pl(o, nz, o, nx, o, ny, &type, pt, p1, p2, p3, p4, &rc);
             return rc;
         }},
        {"BSprptsosf",
         [&] {
             // Three points, one above, one below and one within the height range of the wave,
             // filling uv, feet and the first three entries of dd.
             const double pts[9] = {0.5, 0.5, 1.0, 2.5, 1.5, -1.0, 1.5, 1.0, 0.0};
             const bs_long count = 3;
             bs_long rc = RC_OK;
             BSprptsosf(s.sf, &count, pts, uv, feet, dd, &rc);
             return rc;
         }},
        {"BSptinquad",
         [&] {
             // The corners go row by row: q0 to q1 is the side y = 0, q2 to q3 the side y = 1. At
             // y = 0.5 the trapezoid spans x from 0.5 to 3.5, so X lies in its middle and inside
             // must be 1.
             const double X[3] = {2, 0.5, 0}, q0[3] = {0, 0, 0}, q1[3] = {4, 0, 0},
                          q2[3] = {1, 1, 0}, q3[3] = {3, 1, 0};
             bs_long rc = RC_OK;
             BSptinquad(X, q0, q1, q2, q3, &inside, &u, &v, &rc);
             return inside == 1 ? rc : RC_FAILED;
         }},
        {"BSptintrqd",
         [&] {
             // A lies off the plane of B, C and D; only the status is checked here, not inside.
             const double A[3] = {2, 1.5, 0.5}, B[3] = {1, 1, 0}, C[3] = {3, 1, 0},
                          D[3] = {1, 4, 2};
             bs_long rc = RC_OK;
             BSptintrqd(A, B, C, D, &inside, &u, &v, &rc);
             return rc;
         }},
        {"BSxcvsfbx2",
         [&] {
             const double P[3] = {2, 2, 0};
             bs_long rc = RC_OK;
             // Starts in the middle of the box, and t and d merely serve as room for the second
             // surface's parameters. Returning RC_FAILED when no exit is found keeps an early way
             // out from counting as a run without allocations.
             BSxcvsfbx2(floor.sf, diagonal.sf, 1, 3, 1, 3, 1, 3, -0.5, 0.5, 1e-9, 1e-9, P, 2, 2, 2,
                        0, &sfound, pt, &u, &v, &t, &d, &rc);
             return sfound == 1 ? rc : RC_FAILED;
         }},
        {"BScvmnmxbx",
         [&] {
             bs_long rc = RC_OK;
             BScvmnmxbx(box_cv.cv, mn, mx, &rc);
             return rc;
         }},
        {"BSrange",
         [&] {
             bs_long rc = RC_OK;
             BSrange(S, T, U, E, &rc);
             return rc;
         }},
        {"BSprange",
         [&] {
             bs_long rc = RC_OK;
             // Q lies between the boxes S and T from which U and E were made, and the call has to
             // answer TRUE for it.
             return BSprange(U, S, Q, E, &rc) == TRUE ? rc : RC_FAILED;
         }},
    });
    (void)p5;
}

// The four exports that forward to outside operations without a
// description of their own: the stand-ins record the call and answer
// RC_UNSUPPORTED, and nothing on the way asks for memory.
TEST(OperationsAllocation, ForwardingExportsAskForNoMemory) {
    // Gives every argument a distinct non-null address. The calls start at w[1], so the index
    // equals the argument's position; the longest one needs w[30], hence 31 entries.
    char slot[32];
    void *w[31];
    for (int i = 0; i < 31; ++i) w[i] = &slot[i % 32];
    // the stand-ins' own answer counts as the success of the call
    auto unsupported = [](bs_long rc) -> bs_long {
        return rc == RC_UNSUPPORTED ? RC_OK : RC_FAILED;
    };
    allocfree::expect_no_allocation({
        {"BSmvcrsnrsf",
         [&] {
             bs_long rc = RC_OK;
             BSmvcrsnrsf(w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], &rc);
             return unsupported(rc);
         }},
        {"BSortcvonsf",
         [&] {
             bs_long rc = RC_OK;
             BSortcvonsf(w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], &rc);
             return unsupported(rc);
         }},
        {"BSpch_int",
         [&] {
             bs_long rc = RC_OK;
             BSpch_int(w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], w[11], w[12],
                       w[13], w[14], w[15], w[16], w[17], w[18], w[19], w[20], w[21], w[22], w[23],
                       w[24], w[25], w[26], &rc);
             return unsupported(rc);
         }},
        {"BSxcvsfbx",
         [&] {
             bs_long rc = RC_OK;
             BSxcvsfbx(w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], w[11], w[12],
                       w[13], w[14], w[15], w[16], w[17], w[18], w[19], w[20], w[21], w[22], w[23],
                       w[24], w[25], w[26], w[27], w[28], w[29], w[30], &rc);
             return unsupported(rc);
         }},
    });
}

} // namespace
