// Nearest normal foot from a point on a surface: the span pairs are sorted
// by the squared distance of their pole boxes; the patches are searched in
// that order until one gives a foot, then every patch whose box lies nearer
// than that foot is searched too and a nearer foot replaces it (a piece
// lies in its pole box, so no farther box can hold a nearer foot).
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_bezierform.h"
#include "outside/varsell/vs_boxes.h"
#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_patches.h"
#include "quellan/operations/internal.hpp"
#include "quellan/operations/surface_projection.h"

namespace {
constexpr bs_long kLocalSpans = 100;
}

extern "C" bs_short BSptperpsf(bs_long *rc, bspline_surface *surface, const double *point,
                               bs_long *found, double *u, double *v, double *foot,
                               double *distance) {
    *rc = RC_OK;
    if (!found || !u || !v || !foot || !distance || !point || !bs::finite3(point) ||
        !bs::surface_ok(surface)) {
        *rc = RC_INVALID;
        bs::trace(rc, "BSptperpsf");
        return FALSE;
    }
    *found = 0;
    if (!surface->rational) surface->weights = nullptr;
    const bs_long Nu = surface->u_num_poles - surface->u_order + 1;
    const bs_long Nv = surface->v_num_poles - surface->v_order + 1;
    const size_t N = (size_t)Nu * (size_t)Nv;
    bs_long ul_local[kLocalSpans], vl_local[kLocalSpans], ord_local[kLocalSpans];
    double dist_local[kLocalSpans];
    bs::ScratchArray<bs_long> ul_s(Nu > kLocalSpans ? (size_t)Nu : 0, rc);
    bs::ScratchArray<bs_long> vl_s(Nv > kLocalSpans ? (size_t)Nv : 0, rc);
    bs::ScratchArray<double> dist_s(N > (size_t)kLocalSpans ? N : 0, rc);
    bs::ScratchArray<bs_long> ord_s(N > (size_t)kLocalSpans ? N : 0, rc);
    // Patch of one span pair, sized by the orders.
    const size_t pc = (size_t)surface->u_order * (size_t)surface->v_order;
    bs::ScratchArray<double> ppoles(3 * pc, rc), pweights(surface->rational ? pc : 0, rc);
    bs::ScratchArray<double> puk(2 * (size_t)surface->u_order, rc),
        pvk(2 * (size_t)surface->v_order, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSptperpsf"), FALSE;
    bs_long *ul = Nu > kLocalSpans ? ul_s.data() : ul_local;
    bs_long *vl = Nv > kLocalSpans ? vl_s.data() : vl_local;
    double *dist = N > (size_t)kLocalSpans ? dist_s.data() : dist_local;
    bs_long *ord = N > (size_t)kLocalSpans ? ord_s.data() : ord_local;
    bs_long nu = 0, nv = 0;
    if (!BSsfndegspn(surface, &nu, &nv, ul, vl, rc)) return bs::trace(rc, "BSptperpsf"), FALSE;
    BSsfspndst(surface, point, nu, nv, ul, vl, dist, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSptperpsf"), FALSE;
    const bs_long n = nu * nv;
    if (n < 1) return TRUE;
    if (n > 1) {
        if (!BStagsort(rc, &n, dist, ord)) return bs::trace(rc, "BSptperpsf"), FALSE;
    } else {
        ord[0] = 0;
    }
    double tk = 0.0;
    BSsfkttol2(surface->u_order, surface->v_order, surface->u_knots, surface->v_knots,
               surface->u_num_poles, surface->v_num_poles, surface->poles, surface->weights, &tk,
               rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSptperpsf"), FALSE;
    bspline_surface patch{};
    const bs_short opt = 0;
    // Runs the patch of sorted entry k; false on failure.
    auto run = [&](bs_long k, bs_long *f, double *pu, double *pv, double *pf, double *pd,
                   bool *skipped) {
        const bs_long pos = ord[k];
        const bs_long ui = ul[pos % nu], vi = vl[pos / nu];
        *skipped = surface->u_knots[ui + 1] - surface->u_knots[ui] < tk ||
                   surface->v_knots[vi + 1] - surface->v_knots[vi] < tk;
        if (*skipped) return true;
        patch.poles = ppoles.data();
        patch.weights = pweights.data();
        patch.u_knots = puk.data();
        patch.v_knots = pvk.data();
        if (!BSextrsfpch(rc, &ui, &vi, surface, &patch, &opt, &opt)) return false;
        return BSptperppch(rc, &patch, point, f, pu, pv, pf, pd) != FALSE;
    };
    bs_long k = 0;
    for (; k < n && !*found; ++k) {
        bool skipped = false;
        if (!run(k, found, u, v, foot, distance, &skipped))
            return bs::trace(rc, "BSptperpsf"), FALSE;
    }
    if (!*found) return TRUE;
    const double bound = *distance * *distance;
    for (; k < n && dist[ord[k]] < bound; ++k) {
        bs_long f = 0;
        double lu = 0, lv = 0, lf[3], ld = 0;
        bool skipped = false;
        if (!run(k, &f, &lu, &lv, lf, &ld, &skipped)) return bs::trace(rc, "BSptperpsf"), FALSE;
        if (!skipped && f && ld < *distance) {
            *u = lu, *v = lv, *distance = ld;
            for (int c = 0; c < 3; ++c) foot[c] = lf[c];
        }
    }
    return TRUE;
}
