// Two curves extended to their meeting point seen along a view direction.
// In the frame whose z axis is the view each curve is lengthened at its
// chosen end: a straight curve by ten times its chord, a curve of several
// spans by the polynomial of its end span continued, a single span by its
// own continuation.  The flattened extensions are intersected; the crossing
// nearest both chosen ends (or, for extensions that overlap, the projection
// of the second end onto the first) gives the meeting parameters, where both
// world curves are trimmed and their meeting poles set to their midpoint.
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_bezierform.h"
#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_extend.h"
#include "outside/varsell/vs_frames.h"
#include "outside/varsell/vs_intersect.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_pieces.h"
#include "outside/varsell/vs_spans.h"
#include "outside/varsell/vs_weights.h"
#include "quellan/operations/curve_extension.h"
#include "quellan/operations/internal.hpp"

namespace {

// Builds view-frame copies C, extends them into E, intersects E with its depths set to zero, and
// maps the restored E back to world curves W, from which the outputs are trimmed. Meeting
// parameters found in the view frame are used directly on W, so both frames must share one
// parametrization. The scratch piece L serves both curves in turn. Outputs are written only after
// a meeting has been found, and their end poles are joined last.
constexpr double kAxisTol = 1e-15;
constexpr double kStraightReach = 10.0;
constexpr bs_long kOverlapRoom = 20;

// A working curve whose arrays come from the scratch allocator.
// Callees clear the weight pointer of a non-rational result, so the arrays
// are put back before each use and before the release.
struct Work {
    bspline_curve cv{};
    bool attached = false;
    double *poles = nullptr, *knots = nullptr, *weights = nullptr;
    // The original pointers must be back in cv before the release, or an array whose pointer was
    // cleared would not be handed back.
    ~Work() {
        bs_long r = RC_OK;
        if (!attached) return;
        reset();
        BSstfrecvfl(&r, &cv);
    }
    // The pointers are recorded right after allocation, while cv still holds all the arrays; reset
    // relies on them.
    bool attach(bs_long n, bs_short rational, bs_long nk, bs_long *rc) {
        BSstallcvfl(n, rational, nk, &cv, rc);
        attached = *rc == RC_OK;
        poles = cv.poles, knots = cv.knots, weights = cv.weights;
        return attached;
    }
    void reset() { cv.poles = poles, cv.knots = knots, cv.weights = weights; }
};

// Extends C at its chosen end into E (L the scratch piece).
bool extend(const bspline_curve *C, bool at_end, Work &L, bspline_curve *E, bs_long *rc) {
    const bs_long k = C->order, n = C->num_poles;
    // L may come from the previous curve with its weight pointer cleared by the straight case.
    L.reset();
    bs_long code = 0;
    double plane[3];
    BSptlnplan(n, C->rational, C->poles, C->weights, &code, plane, rc);
    if (*rc != RC_OK) return false;
    const double k0 = C->knots[k - 1], k1 = C->knots[n];
    if (code == PTS_COLLINEAR) {
        const bs::P3 A = bs::curve_pole(C, 0), B = bs::curve_pole(C, n - 1);
        // A piece of order k has k - 1 steps between poles, so each step is 10 / (k - 1) chords.
        // For order 4 that is 10/3 of a chord, and the last pole lies ten chords beyond B. Order 1
        // would divide by zero, which the entry check prevents.
        const bs::P3 D = (kStraightReach / (k - 1)) * (B - A);
        // The parameter range grows by the same factor as the length, so the added line runs at
        // the average speed of the original curve.
        const double dk = kStraightReach * (k1 - k0);
        bspline_curve &l = L.cv;
        // One Bezier span: k poles, and 2k knots with k equal values at each end.
        l.order = (bs_short)k, l.num_poles = k, l.num_knots = 2 * k;
        l.periodic = l.non_uniform = l.planar = l.phy_closed = 0;
        l.num_boundaries = 0;
        l.rational = 0;
        l.weights = nullptr;
        for (bs_long i = 0; i < k; ++i) {
            // At the start the poles run from the farthest point (i = 0) up to A (i = k - 1), so
            // the piece keeps the direction of the curve.
            const bs::P3 p = at_end ? B + double(i) * D : A - double(k - 1 - i) * D;
            bs::put3(p, l.poles + 3 * i);
            l.knots[i] = at_end ? k1 : k0 - dk;
            l.knots[k + i] = at_end ? k1 + dk : k0;
        }
        // The part with the lower parameters goes first, hence the swapped arguments at the start.
        if (!(at_end ? BScomb2cvs(C, &l, E, rc) : BScomb2cvs(&l, C, E, rc))) return false;
    } else if (k < n) {
        // Index of the knot where the end span begins. With order 4 and 7 poles, 3 selects the
        // first span and 6 the last.
        const bs_long span = at_end ? n - 1 : k - 1;
        const bs_short o0 = 0, o1 = 1, end = at_end ? 1 : 0;
        // The straight case sets this flag to 0 on the shared piece, so it is set again from the
        // curve.
        L.cv.rational = C->rational;
        if (!BSextrcvspn(rc, &span, C, &L.cv, &o0, &o1) || !BScnvtomkt(rc, &L.cv) ||
            !BSpoly_ext(rc, &L.cv, &end, E))
            return false;
        // E now holds the end span with its continuation. Only the part between the old end and
        // the new far end is cut out, since the original curve already supplies the rest. At the
        // start the far end has the lower parameter, so the bounds are sorted.
        const double te = at_end ? k1 : k0;
        const double far = at_end ? E->knots[E->num_poles] : E->knots[E->order - 1];
        const double lo = te < far ? te : far, hi = te < far ? far : te;
        const bs_short opt = 0;
        L.reset();
        if (!BSactivsplt(rc, E, &lo, &hi, &L.cv, &opt)) return false;
        if (!(at_end ? BScomb2cvs(C, &L.cv, E, rc) : BScomb2cvs(&L.cv, C, E, rc))) return false;
    } else {
        const bs_short end = at_end ? 1 : 0;
        if (!BSpoly_ext(rc, C, &end, E)) return false;
    }
    if (E->rational) {
        BSchgcvewts(E, E, rc);
        if (*rc != RC_OK) return false;
    }
    return true;
}

} // namespace

extern "C" void BSplyx2cv3d(const bspline_curve *curve1, const bspline_curve *curve2,
                            const double *view, const bs_long *ends, bspline_curve *out1,
                            bspline_curve *out2, bs_long *rc) {
    *rc = RC_OK;
    if (!bs::curve_ok(curve1) || !bs::curve_ok(curve2) || curve1->order < 2 || curve2->order < 2 ||
        !view || !bs::finite3(view) || !ends || !out1 || !out2) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSplyx2cv3d");
    }
    if (curve1->phy_closed || curve2->phy_closed) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSplyx2cv3d");
    }
    const double dist_tol = BSparameters[BSTOLPAR_dist_tol];
    const bspline_curve *in[2] = {curve1, curve2};
    // Only the low 16 bits of each word count: 1 selects the end, while 65536 has them all zero
    // and selects the start.
    const bool at_end[2] = {(ends[0] & 0xffff) != 0, (ends[1] & 0xffff) != 0};
    Work C[2], E[2], W[2], L;
    bs::ScratchArray<double> depth0(2 * (size_t)curve1->order + (size_t)curve1->num_poles, rc);
    bs::ScratchArray<double> depth1(2 * (size_t)curve2->order + (size_t)curve2->num_poles, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSplyx2cv3d");
    double *depth[2] = {depth0.data(), depth1.data()};
    // One piece serves both curves, so it takes the larger order and has weights if either curve
    // is rational.
    bs_short lrat = curve1->rational || curve2->rational;
    const bs_long lk = curve1->order > curve2->order ? curve1->order : curve2->order;
    if (!L.attach(lk, lrat, 2 * lk, rc)) return bs::trace(rc, "BSplyx2cv3d");
    for (int i = 0; i < 2; ++i) {
        const bspline_curve *c = in[i];
        // Room for the extended curve: order 4 with 7 poles gives 13 poles and 17 knots.
        const bs_long ne = 2 * c->order + c->num_poles - 2;
        if (!C[i].attach(c->num_poles, c->rational, c->num_knots, rc) ||
            !E[i].attach(ne, c->rational, ne + c->order, rc) ||
            !W[i].attach(ne, c->rational, ne + c->order, rc))
            return bs::trace(rc, "BSplyx2cv3d");
    }
    // View frame.
    const bool plain = std::fabs(view[0]) < kAxisTol && std::fabs(view[1]) < kAxisTol &&
                       std::fabs(view[2] - 1.0) < kAxisTol;
    double matrix[9];
    const double origin[3] = {0, 0, 0}, scale = 1.0;
    // The matrix is filled only here; when the view is already the z axis both mappings become
    // plain copies and it is never read.
    if (!plain && !BStrans2(view, 1, matrix, rc)) return bs::trace(rc, "BSplyx2cv3d");
    for (int i = 0; i < 2; ++i) {
        const bool ok = plain ? BScv_copy(rc, in[i], &C[i].cv)
                              : BScvoton(rc, origin, matrix, &scale, in[i], &C[i].cv);
        if (!ok) return bs::trace(rc, "BSplyx2cv3d");
    }
    // End points in the view frame, then the extensions.
    bs::P3 P[2];
    for (int i = 0; i < 2; ++i) {
        // Taken before the extension, after which the chosen end is no longer the first or last
        // pole.
        P[i] = bs::curve_pole(&C[i].cv, at_end[i] ? C[i].cv.num_poles - 1 : 0);
        const bool ok = extend(&C[i].cv, at_end[i], L, &E[i].cv, rc);
        if (!ok) return bs::trace(rc, "BSplyx2cv3d");
    }
    // Intersection in the view plane.
    for (int i = 0; i < 2; ++i)
        for (bs_long j = 0; j < E[i].cv.num_poles; ++j) {
            // Zero depth stays correct for weighted poles, since w * 0 is 0. The depths are kept
            // because the world curves need them.
            depth[i][j] = E[i].cv.poles[3 * j + 2];
            E[i].cv.poles[3 * j + 2] = 0.0;
        }
    // Local room for one crossing and 20 overlaps; the alloc flags tell whether the crossings or
    // overlaps are in allocated arrays instead.
    double hit_pt[3], hit1[1], hit2[1], ovl_pts[6 * kOverlapRoom], ovl1[2 * kOverlapRoom],
        ovl2[2 * kOverlapRoom];
    bs_long n = 0, m = 0;
    bs_short pts_alloc = 0, ovl_alloc = 0;
    double *a_pts = nullptr, *a1 = nullptr, *a2 = nullptr, *ao = nullptr, *ao1 = nullptr,
           *ao2 = nullptr;
    // Holds the addresses of the pointers, because the intersection sets them later; every return
    // from here on frees them.
    struct Release {
        double **p[6];
        ~Release() {
            for (double **q : p) BSdbgfree(*q);
        }
    } release{{&a_pts, &a1, &a2, &ao, &ao1, &ao2}};
    BScvcvint(&E[0].cv, &E[1].cv, 1, 1, kOverlapRoom, hit_pt, hit1, hit2, ovl_pts, ovl1, ovl2, &n,
              &m, &pts_alloc, &ovl_alloc, &a_pts, &a1, &a2, &ao, &ao1, &ao2, rc);
    // The depths go back before the world copies are made, which would otherwise be flat.
    for (int i = 0; i < 2; ++i)
        for (bs_long j = 0; j < E[i].cv.num_poles; ++j) E[i].cv.poles[3 * j + 2] = depth[i][j];
    if (*rc != RC_OK) return bs::trace(rc, "BSplyx2cv3d");
    if (n == 0 && m == 0) {
        *rc = RC_NO_SOLUTION;
        return bs::trace(rc, "BSplyx2cv3d");
    }
    // World copies.
    for (int i = 0; i < 2; ++i) {
        const bool ok = plain ? BScv_copy(rc, &E[i].cv, &W[i].cv)
                              : BScvntoo(rc, origin, matrix, &scale, &E[i].cv, &W[i].cv);
        if (!ok) return bs::trace(rc, "BSplyx2cv3d");
    }
    double te[2], tf[2];
    for (int i = 0; i < 2; ++i) {
        const bspline_curve *c = in[i];
        // te is the parameter of the chosen end and tf that of the opposite end, which the trim
        // keeps.
        te[i] = at_end[i] ? c->knots[c->num_poles] : c->knots[c->order - 1];
        tf[i] = at_end[i] ? c->knots[c->order - 1] : c->knots[c->num_poles];
    }
    double t1 = 0.0, t2 = 0.0;
    if (n > 0) {
        const double *pts = pts_alloc ? a_pts : hit_pt;
        const double *p1 = pts_alloc ? a1 : hit1, *p2 = pts_alloc ? a2 : hit2;
        bs_long best = 0;
        double sum = 0.0;
        for (bs_long j = 0; j < n; ++j) {
            const double s =
                BSdistptpt(rc, pts + 3 * j, P[0].data()) + BSdistptpt(rc, pts + 3 * j, P[1].data());
            // The strict comparison keeps the earlier of equal sums: with 5, 3, 3 the second
            // crossing wins.
            if (j == 0 || s < sum) sum = s, best = j;
        }
        t1 = p1[best], t2 = p2[best];
    } else {
        double end2[3], foot[3], t = 0.0, d = 0.0;
        if (!BScveval(curve2, te[1], 0, end2, rc) || !BSmdstptcv(&W[0].cv, end2, &t, foot, &d, rc))
            return bs::trace(rc, "BSplyx2cv3d");
        // Overlap was found in the flattened view only. Here the distance is measured in space, so
        // curves that cover each other at different depths are refused.
        if (d > 10.0 * dist_tol) {
            *rc = RC_FAILED;
            return bs::trace(rc, "BSplyx2cv3d");
        }
        // The meeting is placed halfway in parameter between the first curve's end and the foot:
        // te = 1.0 and t = 1.4 give 1.2.
        t1 = 0.5 * (t + te[0]);
        double R1[3];
        if (!BScveval(&W[0].cv, t1, 0, R1, rc) || !BSmdstptcv(&W[1].cv, R1, &t2, foot, &d, rc))
            return bs::trace(rc, "BSplyx2cv3d");
        if (d > 10.0 * dist_tol) {
            *rc = RC_FAILED;
            return bs::trace(rc, "BSplyx2cv3d");
        }
    }
    // Trim from the far end to the meeting point, keeping each direction.
    bspline_curve *out[2] = {out1, out2};
    const double tm[2] = {t1, t2};
    const bs_short opt = 1;
    for (int i = 0; i < 2; ++i) {
        // With domain 0 to 1, a meeting at 1.4 past the end keeps 0 to 1.4, and one at -0.4 before
        // the start keeps -0.4 to 1. A meeting inside the original domain shortens the curve.
        const double lo = tm[i] < tf[i] ? tm[i] : tf[i], hi = tm[i] < tf[i] ? tf[i] : tm[i];
        if (!BSactivsplt(rc, &W[i].cv, &lo, &hi, out[i], &opt)) return bs::trace(rc, "BSplyx2cv3d");
    }
    // One common meeting point.
    bs_long idx[2];
    bs::P3 q[2];
    for (int i = 0; i < 2; ++i) {
        idx[i] = at_end[i] ? out[i]->num_poles - 1 : 0;
        q[i] = bs::curve_pole(out[i], idx[i]);
    }
    // The curves may cross in the view yet lie at different depths: ends at depth 4 and 6 both
    // move to 5.
    const bs::P3 mid = 0.5 * (q[0] + q[1]);
    for (int i = 0; i < 2; ++i) {
        // Rational poles are stored weighted: a midpoint coordinate of 3 with weight 2 is written
        // as 6.
        const double w = out[i]->rational ? out[i]->weights[idx[i]] : 1.0;
        bs::put3(w * mid, out[i]->poles + 3 * idx[i]);
    }
}
