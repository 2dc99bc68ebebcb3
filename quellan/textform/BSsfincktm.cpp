// Bezier-patch knot structure: every distinct interior knot of the chosen
// direction(s) raised to multiplicity order - 1 (runs already that long
// are kept), then the surface refined onto the new vectors (BSsadd_kts).
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/gostrin/gs_knots.h"
#include "outside/varsell/vs_knots.h"
#include "quellan/textform/knot_lists.h"

namespace {

constexpr size_t kLocalKnots = 120;

// Writes (when out is not null) the raised vector; returns the new pole
// count.  The same pass sizes the vector and fills it.
bs_long raise_runs(bs_long k, bs_long n, const double *t, double tol, double *out) {
    bs_long c = 0;
    for (bs_long q = 0; q < k; ++q) {
        if (out) out[c] = t[q];
        ++c;
    }
    for (bs_long i = k; i < n; ++i) {
        bs_long run = 1;
        if (out) out[c] = t[i];
        ++c;
        while (i + 1 < n && t[i + 1] - t[i] < tol) {
            if (out) out[c] = out[c - 1];
            ++c;
            ++run;
            ++i;
        }
        for (; run < k - 1; ++run) {
            if (out) out[c] = t[i];
            ++c;
        }
    }
    const bs_long np = c;
    for (bs_long q = n; q < n + k; ++q) {
        if (out) out[c] = t[q];
        ++c;
    }
    return np;
}

} // namespace

extern "C" {

void BSsfincktm(const bspline_surface *surface, bs_long type, bspline_surface *out, bs_long *rc) {
    *rc = RC_OK;
    if (!surface || !out || !surface->u_knots || !surface->v_knots || type < 0 || type > 2) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSsfincktm");
    }
    double tol = 0.0;
    BSsfkttol2(surface->u_order, surface->v_order, surface->u_knots, surface->v_knots,
               surface->u_num_poles, surface->v_num_poles, surface->poles, surface->weights, &tol,
               rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSsfincktm");
    const bool du = type == 0 || type == 2, dv = type == 1 || type == 2;
    const bs_long ku = surface->u_order, kv = surface->v_order;
    const bs_long nu = surface->u_num_poles, nv = surface->v_num_poles;
    const bs_long nu2 = du ? raise_runs(ku, nu, surface->u_knots, tol, nullptr) : nu;
    const bs_long nv2 = dv ? raise_runs(kv, nv, surface->v_knots, tol, nullptr) : nv;
    double local_u[kLocalKnots], local_v[kLocalKnots];
    const size_t lu = (size_t)(nu2 + ku), lv = (size_t)(nv2 + kv);
    bs::ScratchArray<double> su(du && lu > kLocalKnots ? lu : 0, rc);
    bs::ScratchArray<double> sv(dv && lv > kLocalKnots ? lv : 0, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSsfincktm");
    double *wu = lu > kLocalKnots ? su.data() : local_u;
    double *wv = lv > kLocalKnots ? sv.data() : local_v;
    if (du) raise_runs(ku, nu, surface->u_knots, tol, wu);
    if (dv) raise_runs(kv, nv, surface->v_knots, tol, wv);
    const bool gu = du && nu2 > nu, gv = dv && nv2 > nv;
    if (!gu && !gv) {
        BSsf_copy(rc, surface, out);
    } else {
        const bs_long code = gu && gv ? 2 : (gu ? 0 : 1);
        BSsadd_kts(surface, code, gu ? nu2 : 0, gu ? wu : nullptr, gv ? nv2 : 0, gv ? wv : nullptr,
                   out, rc);
    }
    bs::trace(rc, "BSsfincktm");
}

} // extern "C"
