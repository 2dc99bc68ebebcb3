// Kind-800 entry to a new B-spline surface record: coordinate rows back to
// poles (plane coordinates through the frame origin + a axis1 + b axis2,
// scaled by the weight when rational), the weight row to the weights, and
// the clamped uniform vector on [0, 1] for a direction without knots.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/work_sets.hpp"
#include "tobrin/bases/structured_entries.h"

// Rebuilds a surface record from an entry, the reverse of BSstrstrsf1. The entry is read and
// checked against the caller's ndim before the surface is allocated, so a refused entry leaves no
// new surface behind. Then the header fields, poles, weights and knots are filled in. The frame
// holds origin, axis1 and axis2, three values each, and may be null only when ndim is 3.
extern "C" void BSstrstrsf5(const entry_head *entry, bs_long ndim, const double frame[9],
                            bspline_surface **surface_out, bs_long *rc) {
    *rc = RC_OK;
    if (!entry || entry->kind != KIND_BSPLINE_SURFACE || !surface_out) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSstrstrsf5");
    }
    bs_long type = 0, endim = 0, ku = 0, kv = 0, nu = 0, nv = 0, code = 0;
    bs_short uu = 0, uv = 0;
    double *rows = nullptr, *knu = nullptr, *knv = nullptr;
    BSredstrsf5(entry, &type, &endim, &ku, &kv, &nu, &nv, &code, &uu, &uv, &rows, &knu, &knv, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSstrstrsf5");
    // A direction without knots is accepted only if it is flagged uniform, which protects the copy
    // loops at the end.
    if (type != BSPLIN || endim != ndim || ndim < 1 || (ndim != 3 && !frame) || (!uu && !knu) ||
        (!uv && !knv)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSstrstrsf5");
    }
    if (code != RAT0 && code != RATALL) {
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BSstrstrsf5");
    }
    const bool rational = code == RATALL;
    // The orders are narrowed to bs_short below, so values above 32767 are refused before the
    // cast.
    if (ku > 0x7fff || kv > 0x7fff) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSstrstrsf5");
    }
    BSallocsf((bs_short)ku, (bs_short)kv, nu, nv, rational ? 1 : 0, 0, surface_out, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSstrstrsf5");
    bspline_surface *sf = *surface_out;
    sf->u_order = (bs_short)ku;
    sf->v_order = (bs_short)kv;
    sf->u_num_poles = nu;
    sf->v_num_poles = nv;
    sf->u_num_knots = ku + nu;
    sf->v_num_knots = kv + nv;
    sf->u_periodic = sf->v_periodic = 0;
    sf->u_non_uniform = uu ? 0 : 1;
    sf->v_non_uniform = uv ? 0 : 1;
    sf->rational = rational ? 1 : 0;
    sf->planar = ndim == 2 ? 1 : 0;
    sf->u_phy_closed = sf->v_phy_closed = 0;
    const bs_long n = nu * nv;
    // This is also the index of the weight row, which follows the coordinates.
    const bs_long coords = ndim == 3 ? 3 : ndim == 2 ? 2 : 1;
    for (bs_long p = 0; p < n; ++p) {
        double *pole = sf->poles + 3 * p;
        // The weight is fetched before the coordinates because the frame origin must be scaled by
        // it.
        const double w = rational ? rows[coords * n + p] : 1.0;
        if (ndim == 3) {
            for (int a = 0; a < 3; ++a) pole[a] = rows[a * n + p];
        } else {
            const double a1 = rows[p], a2 = coords == 2 ? rows[n + p] : 0.0;
            // The stored coordinates already carry the weight, so only the origin is multiplied.
            // Origin (1, 0, 0), weight 2, a1 = 4 and axis1 along x give 2 + 4 = 6, the weighted
            // pole that BSstrstrsf1 started from.
            for (int a = 0; a < 3; ++a)
                pole[a] =
                    frame[a] * w + frame[3 + a] * a1 + (coords == 2 ? frame[6 + a] * a2 : 0.0);
        }
        if (rational) sf->weights[p] = w;
    }
    if (uu)
        bs::uniform_knots(ku, nu, sf->u_knots);
    else
        for (bs_long i = 0; i < ku + nu; ++i) sf->u_knots[i] = knu[i];
    if (uv)
        bs::uniform_knots(kv, nv, sf->v_knots);
    else
        for (bs_long i = 0; i < kv + nv; ++i) sf->v_knots[i] = knv[i];
}
