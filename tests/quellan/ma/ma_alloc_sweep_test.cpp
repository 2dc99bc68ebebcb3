// Allocation failure and the MA routines.  They work in the caller's arrays
// and records, so none may ask for memory: each is called on a valid input
// with every allocation armed to fail and must still succeed (the MA status
// word with its low bit set, the routine's return TRUE).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "quellan/quellan.h"
#include "tests/support/alloc_failure.hpp"
#include "tests/support/alloc_free.hpp"

namespace {

// The returned flag and the MA status word (low bit set on success) as a
// status code: RC_OK for a successful call.  The word is read by
// reference, after the call that sets it.
bs_long succeeded(bs_short ret, const bs_long &rc) {
    // A call passes only when both signals agree, so TRUE with a clear low bit fails just as FALSE
    // does. The reference matters because the order in which a call's arguments are evaluated is
    // unspecified: a copy of the word could be taken before the MA call has run and would then
    // hold the status of the previous one.
    return ret && MA_STATUS_OK(rc) ? RC_OK : RC_FAILED;
}

// The multiples of 5 below 16 are 0, 5, 10 and 15, the diagonal of a 4x4 matrix, so the result is
// the same whether the frame is read by rows or by columns.
void identity(double *f) {
    for (int i = 0; i < 16; ++i) f[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

// Equal a and b make the ellipse a circle; it lies at z = 0 with an unrotated frame. The caller
// may change a or b afterwards to get a true ellipse.
ma_ellipse circle(double r, double x, double y) {
    ma_ellipse e;
    e.a = e.b = r;
    e.origin[0] = x, e.origin[1] = y, e.origin[2] = 0;
    identity(e.frame);
    return e;
}

// n points on a helix of radius 5, 0.4 rad apart.
std::vector<double> helix(int n) {
    std::vector<double> p;
    for (int i = 0; i < n; ++i) {
        const double w = 0.4 * i;
        // Three doubles go in per point, so point i starts at index 3 * i. Point 4, for example,
        // has w = 1.6 and occupies entries 12 to 14.
        p.insert(p.end(), {5 * std::cos(w), 5 * std::sin(w), 0.3 * w});
    }
    return p;
}

// A curve record over caller-owned arrays with room for inserted knots.
struct Curve {
    // These vectors own the storage and cv only points into them. Resizing one later, or copying a
    // Curve, would leave a cv whose pointers do not refer to its own arrays, so each Curve is
    // built in place and kept at its final size.
    std::vector<double> poles, knots, weights;
    bspline_curve cv{};
    Curve(bs_short order, const std::vector<double> &p, const std::vector<double> &k,
          const std::vector<double> &w, size_t room)
        : poles(p), knots(k), weights(w) {
        // All growth has to happen before data() is taken below, since a resize may move the
        // array. A pole takes three doubles, a knot or a weight one: four poles with room for 2
        // give 18 doubles, and eight knots give 10.
        poles.resize(p.size() + 3 * room, 0.0);
        knots.resize(k.size() + room, 0.0);
        if (!w.empty()) weights.resize(w.size() + room, 0.0);
        cv.order = order;
        // The counts come from the arguments and not from the enlarged vectors, so the spare zeros
        // at the end are capacity and no part of the curve.
        cv.num_poles = (bs_long)(p.size() / 3);
        cv.num_knots = (bs_long)k.size();
        cv.poles = poles.data();
        cv.knots = knots.data();
        // An empty weight list means a nonrational curve, marked by both the zero flag and the
        // null pointer.
        cv.rational = w.empty() ? 0 : 1;
        cv.weights = w.empty() ? nullptr : weights.data();
    }
};

// Everything that needs memory, such as the vectors and the two allocated curves, is set up before
// the table is run. The lambdas take it by reference and declare only scalars and small arrays, so
// an allocation seen during a call does not come from the test's own locals. Only success is
// checked, which lets the entries overwrite the same outputs.
TEST(MaAllocation, NoRoutineAsksForMemory) {
    bs_long rc = 0;
    const double tol = 1e-6;
    // lines, arcs, ellipses and a cone about the z axis
    double a0[3] = {-5, 0.5, 0}, a1[3] = {5, 0.5, 0};
    double b0[3] = {0.5, -5, 0}, b1[3] = {0.5, 5, 0};
    double v0[3] = {0.2, 0.1, -5}, v1[3] = {0.2, 0.1, 5};
    double s0[3] = {-0.5, 0, 0}, s1[3] = {3, 0.2, 0};
    // The horizontal line at y = 0.5 cuts the unit circle at x = +-0.866 and meets the vertical
    // one at (0.5, 0.5, 0). The axial line pierces the circle's plane at (0.2, 0.1, 0), about 0.22
    // from the centre. The segment starts inside the circle and ends outside it.
    const ma_line horizontal = {a0, a1}, vertical = {b0, b1}, axial = {v0, v1}, segment = {s0, s1};
    // The centres are 4 apart and the radii add up to 1.5, so the two circles are disjoint and
    // have common tangents for MAltto2cr to find.
    const ma_ellipse unit = circle(1, 0, 0), other = circle(0.5, 4, 0);
    ma_ellipse ellipse = unit;
    ellipse.a = 2;
    ma_arc arc;
    arc.a = arc.b = 1;
    for (int k = 0; k < 3; ++k) arc.origin[k] = 0;
    identity(arc.frame);
    arc.start = 0, arc.sweep = MA_PI;
    ma_cone cone;
    cone.r0 = 1, cone.r1 = 0.5;
    // Both centres are zeroed together, so the z of centre1 must be set after this loop. The
    // radius then falls from 1 at z = 0 to 0.5 at z = 2.
    for (int k = 0; k < 3; ++k) cone.centre0[k] = cone.centre1[k] = 0;
    cone.centre1[2] = 2;
    identity(cone.frame);
    // Halfway up the cone the radius is 0.75, and this point is about 0.22 from the axis, well
    // clear of the wall and of both ends.
    const double normal[3] = {0, 0, 1}, inside[3] = {0.2, 0.1, 1};
    // polylines, a cubic span and a spline through points of a helix
    std::vector<double> zig = {0, 0, 0, 1, 2, 0, 2, 0, 0, 3, 2, 0};
    // The record holds a count and a pointer into the vector, which must therefore stay alive and
    // unresized. The y values run 0, 2, 0, 2, so the line at y = 0.5 crosses all three segments,
    // at x = 0.25, 1.75 and 2.25.
    const ma_polyline zigzag = {4, zig.data()};
    std::vector<double> square = {0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0, 0, 0, 0};
    // Five points describe four corners: the first is repeated at the end to close the outline.
    const ma_polyline polygon = {5, square.data()};
    std::vector<double> ends = {0, 0, 0, 1, 0, 0, 2, 1, 0, 3, 3, 0, 4, 6, 0, 6, 6, 0};
    const ma_polyline end_list = {6, ends.data()};
    std::vector<double> spline_pts = helix(10);
    const ma_polyline spline = {10, spline_pts.data()};
    // This point is pushed out from radius 5 to 5.2 at 1.7 rad, between the helix points at 1.6
    // and 2.0, so its projection falls inside a span and not on a given point.
    const double near_helix[3] = {5.2 * std::cos(1.7), 5.2 * std::sin(1.7), 0.3 * 1.7};
    // Copied from point 4 of the list, so it equals a spline point bit for bit and needs no
    // tolerance to be recognised.
    const double on_helix[3] = {spline_pts[12], spline_pts[13], spline_pts[14]};
    const ma_cubic_segment cubic = {{{0.5, -1, 2, 1}, {-0.25, 0.75, 0, -2}, {1, 0, -1, 3}}};
    const ma_cubic_segment straight = {{{0, 0, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}};
    // boundary scans over the unit square's outline (x y per point)
    const std::vector<double> ccw = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0};
    // curves for the arc lengths and the knot insertion
    const double w = std::sqrt(0.5);
    // The middle pole is the corner (1, 1, 0) already multiplied by its weight sqrt(0.5). With the
    // weights 1, w, 1 the quadratic is an exact quarter of the unit circle.
    const Curve quarter(3, {1, 0, 0, w, w, 0, 0, 1, 0}, {0, 0, 0, 1, 1, 1}, {1, w, 1}, 0);
    // The end points differ by (6, 8, 0), so the line is 10 long and the requested length 0.7 lies
    // well within it.
    const Curve line(2, {1, 2, 3, 7, 10, 3}, {0, 0, 1, 1}, {}, 0);
    // Two unit legs meet at knot 0.5, for a total length of 2; a length of 0.7 measured from the
    // start ends in the first leg.
    Curve chain(2, {0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 0.5, 1, 1}, {}, 0);
    // Room for 2 matches the two insertions at u = 0.5 that MAbcukinsert is asked for: each adds
    // one knot and one pole.
    Curve bezier(4, {0, 0, 0, 1, 2, 0, 3, 2, 0, 4, 0, 0}, {0, 0, 0, 0, 1, 1, 1, 1}, {}, 2);
    const bs_long bound = 100;
    const double arc_tol = 1e-7, half = 0.5, length = 0.7, u = 0.5;
    const bs_short two = 2;
    // outputs, large enough for every call
    double pts[64], prm[16], more[64], d2 = 0, vec[3];
    bs_short count = 0, rim = 0, on = 0, caps = 1, kind = 0, at_vertex = 0;
    bs_long lcount = 0, segs[8], span = 0;
    std::vector<double> out_pts(3 * 64);
    ma_polyline out = {0, out_pts.data()};
    double lp[4][3];
    // The line records have no storage of their own; their end points are the rows of lp, two for
    // each line.
    ma_line l1 = {lp[0], lp[1]}, l2 = {lp[2], lp[3]};
    ma_arc arcs[4];
    std::vector<bspline_curve *> owned(2, nullptr);
    // BSalloccv needs memory, so it has to run here, ahead of the calls made under failing
    // allocation.
    for (bspline_curve *&c : owned) BSalloccv(3, 7, TRUE, 0, &c, &rc);
    // These are shallow copies of the records: their array pointers are the ones in owned. The
    // arrays are released once, through owned at the end, and must not be freed through two_arcs
    // as well.
    bspline_curve two_arcs[2] = {*owned[0], *owned[1]};
    // The vectors of bezier are already padded, so no further room is requested. The constructor
    // therefore counts the padding too and arrives at 6 poles and 10 knots, which the next
    // statement sets back to 4 and 8.
    Curve inserted(4, bezier.poles, bezier.knots, {}, 0);
    inserted.cv.num_poles = 4, inserted.cv.num_knots = 8;

    allocfree::expect_no_allocation({
        {"MAlnarisect",
         [&] {
             return succeeded(MAlnarisect(&rc, &horizontal, &arc, &tol, pts, prm, &count), rc);
         }},
        {"MAlnelisect",
         [&] {
             return succeeded(MAlnelisect(&rc, &horizontal, &ellipse, &tol, pts, prm, &count), rc);
         }},
        {"MAlnesisect",
         [&] {
             return succeeded(MAlnesisect(&rc, &axial, &unit, &tol, pts, prm, &count, &rim), rc);
         }},
        {"MAlncnaisect",
         [&] {
             return succeeded(MAlncnaisect(&rc, &horizontal, &cone, &tol, &caps, pts, prm, &count),
                              rc);
         }},
        {"MAlsarisect",
         [&] { return succeeded(MAlsarisect(&rc, &segment, &arc, &tol, pts, prm, &count), rc); }},
        {"MAlselisect",
         [&] {
             return succeeded(MAlselisect(&rc, &segment, &ellipse, &tol, pts, prm, &count), rc);
         }},
        {"MAlsarproj",
         [&] { return succeeded(MAlsarproj(&rc, &segment, &arc, pts, more, prm, &count), rc); }},
        {"MAptar2dis", [&] { return succeeded(MAptar2dis(&rc, a0, &arc, &d2), rc); }},
        {"MAptel2dis", [&] { return succeeded(MAptel2dis(&rc, a0, &ellipse, &d2), rc); }},
        {"MAptinel", [&] { return succeeded(MAptinel(&rc, s0, &unit, &tol, &on), rc); }},
        {"MAptincn", [&] { return succeeded(MAptincn(&rc, inside, &cone, &tol, &caps, &on), rc); }},
        {"MAvcnrel", [&] { return succeeded(MAvcnrel(&rc, &ellipse, vec), rc); }},
        {"MAlnlsisect",
         [&] {
             return succeeded(MAlnlsisect(&rc, &horizontal, &vertical, &tol, pts, prm, prm + 1),
                              rc);
         }},
        {"MAlnpyaisect",
         [&] {
             return succeeded(
                 MAlnpyaisect(&rc, &horizontal, &zigzag, &tol, pts, prm, more, segs, &lcount), rc);
         }},
        {"MAlnpyisect",
         [&] {
             return succeeded(MAlnpyisect(&rc, &horizontal, &zigzag, &tol, pts, prm, prm + 1, segs),
                              rc);
         }},
        {"MAlspyisect",
         [&] {
             return succeeded(MAlspyisect(&rc, &horizontal, &zigzag, &tol, pts, prm, prm + 1, segs),
                              rc);
         }},
        {"MApyoffset",
         [&] { return succeeded(MApyoffset(&rc, &zigzag, &half, normal, &out), rc); }},
        {"MApgoffset",
         [&] { return succeeded(MApgoffset(&rc, &polygon, &half, normal, &out), rc); }},
        {"MApyarclen",
         [&] {
             const bs_long seg = 2;
             return succeeded(MApyarclen(&rc, &zigzag, &half, &seg, prm), rc);
         }},
        {"MApyparatlen",
         [&] { return succeeded(MApyparatlen(&rc, &zigzag, &length, prm, segs), rc); }},
        {"MAptalpy",
         [&] {
             const bs_short dir = 1;
             return succeeded(MAptalpy(&rc, &zigzag, s1, &dir, &half, pts), rc);
         }},
        {"MApyfrel",
         [&] {
             const bs_long n = 17;
             return succeeded(MApyfrel(&rc, &ellipse, &n, &out), rc);
         }},
        {"MAarc2ptconstr",
         [&] {
             // Both points are at distance 1 from the centre, so a circle about it passes through
             // both.
             const double c[3] = {0, 0, 0}, two_pts[6] = {1, 0, 0, 0, 1, 0};
             return succeeded(MAarc2ptconstr(&rc, c, two_pts, two_arcs), rc);
         }},
        {"MAartlnlr",
         [&] {
             const double r = 1, s = MA_PI / 2;
             return succeeded(MAartlnlr(&rc, a0, &horizontal, &s, &r, normal, &count, arcs), rc);
         }},
        {"MAcct2ln",
         [&] {
             // The two lines are perpendicular, so circles of radius 0.25 touching both have their
             // centres at (0.5 +- 0.25, 0.5 +- 0.25), four at most.
             const double r = 0.25;
             return succeeded(MAcct2ln(&rc, &horizontal, &vertical, &r, &tol, &count, pts), rc);
         }},
        {"MAltto2cr",
         [&] { return succeeded(MAltto2cr(&rc, &unit, &other, &l1, &l2, &count), rc); }},
        {"MAbezarclen",
         [&] {
             return succeeded(MAbezarclen(&rc, &quarter.cv, &arc_tol, &bound, &half, prm), rc);
         }},
        {"MAbezparatlen",
         [&] {
             return succeeded(MAbezparatlen(&rc, &line.cv, &arc_tol, &bound, &length, prm), rc);
         }},
        {"MAbcparatlen",
         [&] {
             return succeeded(MAbcparatlen(&rc, &chain.cv, &arc_tol, &bound, &length, prm), rc);
         }},
        {"MAbcukinsert",
         [&] {
             // The call is handed this record as its output, so the counts are put back first and
             // the entry does not depend on what an earlier run left there.
             inserted.cv.num_poles = 4, inserted.cv.num_knots = 8;
             return succeeded(MAbcukinsert(&rc, &bezier.cv, &u, &two, &inserted.cv), rc);
         }},
        {"MAbbudirection",
         [&] {
             const bs_short n = 5;
             return succeeded(MAbbudirection(&rc, &n, ccw.data(), &on), rc);
         }},
        {"MAbbuintersect",
         [&] {
             // The segment from (0, 0) to (2, 2) passes through (1, 1), so it reaches the value 1
             // in either coordinate halfway along.
             const double p[2] = {0, 0}, q[2] = {2, 2}, c = 1;
             const bs_short dir = 0;
             return succeeded(MAbbuintersect(&rc, p, q, &dir, &c, &kind, pts, &at_vertex), rc);
         }},
        {"MAbbubldintersects",
         [&] {
             const bs_long n = 5;
             const bs_short o = 1, dir = 0;
             const double c = 0.5;
             // The count is shared with MAlnpyaisect above; it is cleared so that this scan starts
             // from an empty list.
             lcount = 0;
             return succeeded(MAbbubldintersects(&rc, &n, ccw.data(), &o, &dir, &c, &lcount, pts),
                              rc);
         }},
        {"MAcs1derivative",
         [&] { return succeeded(MAcs1derivative(&rc, &cubic, &half, vec), rc); }},
        {"MAcsdeval", [&] { return succeeded(MAcsdeval(&rc, &cubic, &half, vec), rc); }},
        {"MAcsdfind",
         [&] {
             const double t_max = 1, target[3] = {0.4, 0, 0}, t_start = 0.5;
             return succeeded(
                 MAcsdfind(&rc, &t_max, &straight, target, &arc_tol, &t_start, prm, pts), rc);
         }},
        {"MAcspyeval",
         [&] {
             const double t0 = 0, t1 = 1;
             const bs_long n = 9;
             return succeeded(MAcspyeval(&rc, &cubic, &t0, &t1, &out, &n), rc);
         }},
        {"MAcsendpts",
         [&] {
             const bs_short which = 0;
             return succeeded(MAcsendpts(&rc, &end_list, &which, pts), rc);
         }},
        {"MApyfrcs",
         [&] {
             const bs_long n = 4;
             return succeeded(MApyfrcs(&rc, &spline, &n, &out), rc);
         }},
        {"MAptcsroots",
         [&] {
             const double p[3] = {0.3, 1, 0}, tols[2] = {1e-10, 1e-12};
             const bs_short use = 0;
             return succeeded(MAptcsroots(&rc, p, &straight, tols, &use, prm, &count), rc);
         }},
        {"MAptcsproj",
         [&] {
             return succeeded(MAptcsproj(&rc, near_helix, &spline, &tol, pts, prm, &span), rc);
         }},
        {"MAptcs2dis",
         [&] { return succeeded(MAptcs2dis(&rc, near_helix, &spline, &tol, &d2), rc); }},
        {"MAuvctncs", [&] { return succeeded(MAuvctncs(&rc, &spline, on_helix, vec), rc); }},
        {"MAltfrcs", [&] { return succeeded(MAltfrcs(&rc, &spline, on_helix, &l1), rc); }},
    });
    for (bspline_curve *c : owned) {
        // Freeing gets a status word of its own, apart from the one the table entries share.
        bs_long frc = 0;
        BSfreecv(&frc, c);
    }
}

} // namespace
