// Extension of a curve by the circular arc continuing its curvature up to a
// second curve as both are seen along a view direction: the circle and the
// second curve are projected along the view onto the plane through the end
// point normal to it and intersected there; the chosen hit (the one whose
// second-curve parameter is nearest the foot of the second pick point when
// several) ends the arc on the unprojected circle.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_extend.h"
#include "outside/varsell/vs_frames.h"
#include "outside/varsell/vs_intersect.h"
#include "outside/varsell/vs_pieces.h"
#include "quellan/operations/curve_extension.h"
#include "quellan/operations/curve_extensions.hpp"
#include "quellan/operations/internal.hpp"

namespace {

// A circle-sized curve in local storage (7 poles, 10 knots, 7 weights).
struct CircleRoom {
    double poles[21], knots[10], weights[7];
    bspline_curve cv{};
    CircleRoom() { cv.poles = poles, cv.knots = knots, cv.weights = weights; }
};

} // namespace

extern "C" void BScvxttcv(const bspline_curve *curve, const double *pick,
                          const bspline_curve *curve2, const double *pick2, const double *view,
                          bspline_curve *out, bs_long *rc) {
    *rc = RC_OK;
    if (!bs::curve_ok(curve) || !bs::curve_ok(curve2) || !pick || !pick2 || !view || !out ||
        !bs::finite3(pick) || !bs::finite3(pick2) || !bs::finite3(view)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScvxttcv");
    }
    if (curve->order == 2) {
        *rc = RC_BAD_ORDER;
        return bs::trace(rc, "BScvxttcv");
    }
    if (curve->phy_closed) {
        *rc = RC_CURVE_CLOSED;
        return bs::trace(rc, "BScvxttcv");
    }
    bool at_start = false;
    double te = 0.0;
    if (!bs::extension_end(curve, pick, &at_start, &te, rc)) return bs::trace(rc, "BScvxttcv");
    CircleRoom circle, projected, arc;
    double P[3];
    if (!bs::curvature_circle(curve, at_start, te, &circle.cv, P, rc))
        return bs::trace(rc, "BScvxttcv");
    // The projected second curve: arrays of the second curve's sizes.
    bspline_curve proj2{};
    double *hits = nullptr, *h1 = nullptr, *h2 = nullptr, *o0 = nullptr, *o1 = nullptr,
           *o2 = nullptr;
    struct Release {
        bspline_curve *c;
        double **a[6];
        ~Release() {
            BSdbgfree(c->poles), BSdbgfree(c->knots), BSdbgfree(c->weights);
            for (double **p : a) BSdbgfree(*p);
        }
    } release{&proj2, {&hits, &h1, &h2, &o0, &o1, &o2}};
    proj2.poles = static_cast<double *>(BSdbgalloc(3 * sizeof(double) * (size_t)curve2->num_poles));
    proj2.knots = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)curve2->num_knots));
    if (curve2->rational)
        proj2.weights =
            static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)curve2->num_poles));
    if (!proj2.poles || !proj2.knots || (curve2->rational && !proj2.weights)) {
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BScvxttcv");
    }
    double *w2 = proj2.weights;
    if (!BSprj_cv_pl(rc, &circle.cv, P, view, view, &projected.cv) ||
        !BSprj_cv_pl(rc, curve2, P, view, view, &proj2))
        return bs::trace(rc, "BScvxttcv");
    if (!proj2.weights) proj2.weights = w2; // kept for the release
    bs_long n = 0, n_ovl = 0;
    if (!BScvcv_int(rc, &projected.cv, &proj2, &n, &hits, &h1, &h2, &n_ovl, &o0, &o1, &o2))
        return bs::trace(rc, "BScvxttcv");
    if (n < 1) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BScvxttcv");
    }
    bs_long k = 0;
    if (n > 1) {
        bs_short count = 0;
        double t2 = 0.0, aux = 0.0;
        if (!BSperpa(rc, curve2, pick2, pick2, &count, &t2, &aux))
            return bs::trace(rc, "BScvxttcv");
        if (count < 1) {
            *rc = RC_NO_PERPENDICULAR;
            return bs::trace(rc, "BScvxttcv");
        }
        double best = std::fabs(h2[0] - t2);
        for (bs_long i = 1; i < n; ++i)
            if (std::fabs(h2[i] - t2) < best) best = std::fabs(h2[i] - t2), k = i;
    }
    const bs_short opt = 0;
    if (!BSactivsplt(rc, &circle.cv, &circle.cv.knots[circle.cv.order - 1], &h1[k], &arc.cv, &opt))
        return bs::trace(rc, "BScvxttcv");
    arc.cv.planar = 1;
    bs::join_extension(&arc.cv, curve, at_start, out, rc);
    bs::trace(rc, "BScvxttcv");
}
