// Polylines, their exact higher-order interpolants and approximations on
// node-multiplicity knot vectors, for the point-string reductions.
#include "quellan/fitting/data_reduction.hpp"

#include <cmath>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_approx.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_knots.h"
#include "quellan/fitting/internal.hpp"

namespace bs {
namespace fit {

void polyline(bs_long n, const double *points, bspline_curve **out, bs_long *rc) {
    BSalloccv(2, n, 0, 0, out, rc);
    if (*rc != RC_OK) return;
    bs_short aux = 0;
    BSlininter(rc, &n, points, *out, &aux);
}

// A failure after the allocation leaves the record in *out, so the caller must free it then too.
void interpolant(const bspline_curve *poly, bs_short order, bspline_curve **out, bs_long *rc) {
    BSalloccv(2, poly->num_poles, 0, 0, out, rc);
    if (*rc != RC_OK) return;
    BScv_copy(rc, poly, *out);
    const bs_short degree = (bs_short)(order - 1);
    if (*rc == RC_OK) BSupthe_deg(rc, *out, &degree);
    if (*rc != RC_OK) return;
    double tol = 0.0;
    // The knot tolerance is derived from the raised curve itself and held by the guard during the
    // insertions below.
    BScvkttol2((*out)->order, (*out)->knots, (*out)->num_poles, (*out)->poles, nullptr, &tol, rc);
    if (*rc != RC_OK) return;
    ToleranceOverride knot(BSTOLPAR_knot_tol, tol, rc);
    const bs_long one = 1;
    for (bs_long j = 1; j < poly->num_poles && *rc == RC_OK; ++j) {
        // Midpoints come from poly, whose knots stay put, because each insertion shifts the
        // indices in *out. Three points give spans j = 1 and 2, hence two midpoints.
        const double m = 0.5 * (poly->knots[j] + poly->knots[j + 1]);
        BSadd_kt2(rc, *out, &m, &one);
    }
}

void approximation(const bspline_curve *poly, const bspline_curve *interp, bs_long k,
                   bs_short start_flag, bs_short end_flag, const double *start_vec,
                   const double *end_vec, bspline_curve **out, double *dev, bs_long *rc) {
    const bs_long n = poly->num_poles, order = interp->order;
    // Skips the first copy of the doubled start knot of the order-2 curve.
    const double *t = poly->knots + 1; // nodes t0 .. t(n-1)
    // Both ends take order knots, each of the n - 2 inner nodes k, and each of the n - 1 spans one
    // midpoint: n = 4, k = 2, order = 4 gives 4 + 8 + 3 = 15 knots and 11 poles.
    const bs_long nk = (n - 2) * k + 2 * order + n - 1, np = nk - order;
    ScratchArray<double> knots((size_t)nk, rc);
    if (*rc != RC_OK) return;
    bs_long w = 0;
    for (bs_long i = 0; i < order; ++i) knots[w++] = t[0];
    for (bs_long j = 1; j < n; ++j) {
        knots[w++] = 0.5 * (t[j - 1] + t[j]);
        const bs_long mult = j < n - 1 ? k : order;
        for (bs_long i = 0; i < mult; ++i) knots[w++] = t[j];
    }
    // the interpolant with its tangent poles preset
    bspline_curve *pre = nullptr;
    // The tangents are preset on a copy, since interp must stay unchanged as the reference for the
    // deviation.
    BSalloccv((bs_short)order, interp->num_poles, 0, 0, &pre, rc);
    if (*rc != RC_OK) return;
    BScv_copy(rc, interp, pre);
    const bs_long m = pre->num_poles;
    // Turns the leg at one end without changing its length. The sign is -1 at the far end because
    // the neighbouring pole lies behind the end pole, so end_vec points in the direction of
    // travel.
    auto preset = [&](bs_long end, bs_long next, const double *vec, double sign) {
        double u[3] = {vec[0], vec[1], vec[2]};
        if (!BSnorvec(rc, u)) return;
        double leg[3];
        for (int c = 0; c < 3; ++c) leg[c] = pre->poles[3 * next + c] - pre->poles[3 * end + c];
        const double len = std::sqrt(leg[0] * leg[0] + leg[1] * leg[1] + leg[2] * leg[2]);
        for (int c = 0; c < 3; ++c)
            pre->poles[3 * next + c] = pre->poles[3 * end + c] + sign * len * u[c];
    };
    // With only two poles the neighbour would be the opposite end pole, and presetting it would
    // move the curve's end.
    if (*rc == RC_OK && start_flag && m >= 3) preset(0, 1, start_vec, 1.0);
    if (*rc == RC_OK && end_flag && m >= 3) preset(m - 1, m - 2, end_vec, -1.0);
    if (*rc == RC_OK) BSalloccv((bs_short)order, np, 0, 0, out, rc);
    if (*rc == RC_OK) BSbrapproxs(1, &pre, np, knots.data(), start_flag, end_flag, out, rc);
    if (*rc == RC_OK) {
        // Puts the result on exactly the knots built above before its distance is measured.
        std::memcpy((*out)->knots, knots.data(), sizeof(double) * (size_t)nk);
        (*out)->num_poles = np;
        (*out)->num_knots = nk;
        BSnrm_2_cvs(interp, *out, dev, nullptr, nullptr, nullptr, nullptr, nullptr, rc);
    }
    // Reached after failures as well, since the steps above test *rc instead of returning; *out is
    // left to the caller.
    free_curve(pre, rc);
}

} // namespace fit
} // namespace bs
