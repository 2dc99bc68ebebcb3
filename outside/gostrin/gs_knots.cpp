// Surface knot operations: every change of a knot vector is one call of
// the blossom refinement kernel on the pole rows of that direction (rows of
// u poles for a u change, columns for a v change; weights as one more
// coordinate), so the surface over its range is kept exactly.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "outside/gostrin/gs_knots.h"
#include "outside/varsell/vs_blossom.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_knots.h"

namespace {

bool valid_surface(const bspline_surface *sf) {
    return sf && sf->poles && sf->u_knots && sf->v_knots && (!sf->rational || sf->weights) &&
           sf->u_order >= 1 && sf->v_order >= 1 && sf->u_num_poles >= sf->u_order &&
           sf->v_num_poles >= sf->v_order && sf->u_num_knots == sf->u_num_poles + sf->u_order &&
           sf->v_num_knots == sf->v_num_poles + sf->v_order;
}

// Homogeneous grid of a surface: (x, y, z[, w]) of pole (i, j) at
// dim * (j * nu + i) + c.
struct Grid {
    bs_long nu = 0, nv = 0, dim = 3;
    vs::Vec<double> p;
};

Grid grid_of(const bspline_surface *sf) {
    Grid g;
    g.nu = sf->u_num_poles;
    g.nv = sf->v_num_poles;
    g.dim = sf->rational ? 4 : 3;
    g.p.resize((size_t)g.nu * g.nv * g.dim);
    for (bs_long q = 0; q < g.nu * g.nv; ++q) {
        for (int c = 0; c < 3; ++c) g.p[g.dim * q + c] = sf->poles[3 * q + c];
        if (sf->rational) g.p[g.dim * q + 3] = sf->weights[q];
    }
    return g;
}

// Refines the grid in one direction (0 u, 1 v) to knots2 with n2 poles.
bool refine_grid(Grid &g, int dir, bs_short order, const double *knots, bs_long n2,
                 const double *knots2, bs_long *rc) {
    const bs_long n = dir == 0 ? g.nu : g.nv, other = dir == 0 ? g.nv : g.nu;
    const bs_long rows = other * g.dim;
    vs::Vec<double> in((size_t)rows * n), out((size_t)rows * n2);
    for (bs_long o = 0; o < other; ++o)
        for (bs_long i = 0; i < n; ++i) {
            const bs_long q = dir == 0 ? o * g.nu + i : i * g.nu + o;
            for (bs_long c = 0; c < g.dim; ++c) in[(size_t)(o * g.dim + c) * n + i] = g.p[g.dim * q + c];
        }
    BSrefine_rows(order, n, knots, rows, in.data(), n2, knots2, out.data(), rc);
    if (*rc != RC_OK) return false;
    if (dir == 0)
        g.nu = n2;
    else
        g.nv = n2;
    g.p.assign((size_t)g.nu * g.nv * g.dim, 0.0);
    for (bs_long o = 0; o < other; ++o)
        for (bs_long i = 0; i < n2; ++i) {
            const bs_long q = dir == 0 ? o * g.nu + i : i * g.nu + o;
            for (bs_long c = 0; c < g.dim; ++c) g.p[g.dim * q + c] = out[(size_t)(o * g.dim + c) * n2 + i];
        }
    return true;
}

void store_grid(const Grid &g, bspline_surface *sf) {
    for (bs_long q = 0; q < g.nu * g.nv; ++q) {
        for (int c = 0; c < 3; ++c) sf->poles[3 * q + c] = g.p[g.dim * q + c];
        if (g.dim == 4) sf->weights[q] = g.p[g.dim * q + 3];
    }
    sf->u_num_poles = g.nu;
    sf->v_num_poles = g.nv;
}

// The new knot vector of one direction with *knot raised to multiplicity.
bool raise_multiplicity(bspline_surface *sf, int dir, double x, bs_long mult, bs_long *rc) {
    const bs_long k = dir == 0 ? sf->u_order : sf->v_order;
    const bs_long n = dir == 0 ? sf->u_num_poles : sf->v_num_poles;
    double *t = dir == 0 ? sf->u_knots : sf->v_knots;
    double tol = 0.0;
    BSsfkttol2(sf->u_order, sf->v_order, sf->u_knots, sf->v_knots, sf->u_num_poles,
               sf->v_num_poles, sf->poles, sf->weights, &tol, rc);
    if (*rc != RC_OK) return false;
    if (!(x > t[k - 1] && x < t[n])) return true;
    bs_long have = 0;
    double value = x;
    for (bs_long i = 0; i < n + k; ++i)
        if (std::fabs(t[i] - x) < tol) {
            if (have == 0) value = t[i];
            ++have;
        }
    if (value <= t[k - 1] || value >= t[n]) return true;
    const bs_long add = std::min<bs_long>(mult, k) - have;
    if (add <= 0) return true;
    vs::Vec<double> kv;
    kv.reserve((size_t)(n + k + add));
    bool done = false;
    for (bs_long i = 0; i < n + k; ++i) {
        if (!done && t[i] > value) {
            for (bs_long j = 0; j < add; ++j) kv.push_back(value);
            done = true;
        }
        kv.push_back(t[i]);
    }
    Grid g = grid_of(sf);
    if (!refine_grid(g, dir, (bs_short)k, t, n + add, kv.data(), rc)) return false;
    store_grid(g, sf);
    std::memcpy(t, kv.data(), sizeof(double) * kv.size());
    if (dir == 0)
        sf->u_num_knots = (bs_long)kv.size();
    else
        sf->v_num_knots = (bs_long)kv.size();
    return true;
}

bool move_outer_knot(bspline_surface *sf, int dir, double x, bs_long idx, bs_long *rc) {
    const bs_long k = dir == 0 ? sf->u_order : sf->v_order;
    const bs_long n = dir == 0 ? sf->u_num_poles : sf->v_num_poles;
    double *t = dir == 0 ? sf->u_knots : sf->v_knots;
    const bool outer = (idx >= 0 && idx <= k - 2) || (idx >= n + 1 && idx <= n + k - 1);
    if (!outer || !std::isfinite(x) || (idx > 0 && x < t[idx - 1]) ||
        (idx + 1 < n + k && x > t[idx + 1])) {
        *rc = RC_INVALID;
        return false;
    }
    if (t[idx] == x) return true;
    vs::Vec<double> kv(t, t + n + k);
    kv[idx] = x;
    Grid g = grid_of(sf);
    if (!refine_grid(g, dir, (bs_short)k, t, n, kv.data(), rc)) return false;
    store_grid(g, sf);
    t[idx] = x;
    return true;
}

} // namespace

extern "C" {

void BSsadd_kts(const bspline_surface *surface, bs_long direction, bs_long u_num_poles2,
                const double *u_knots2, bs_long v_num_poles2, const double *v_knots2,
                bspline_surface *out, bs_long *rc) {
    try {
        const bool du = direction == 0 || direction == 2, dv = direction == 1 || direction == 2;
        if (!valid_surface(surface) || !out || !out->poles || !out->u_knots || !out->v_knots ||
            (surface->rational && !out->weights) || (!du && !dv) || (du && !u_knots2) ||
            (dv && !v_knots2)) {
            *rc = RC_INVALID;
            return;
        }
        Grid g = grid_of(surface);
        if (du && !refine_grid(g, 0, surface->u_order, surface->u_knots, u_num_poles2, u_knots2, rc))
            return;
        if (dv && !refine_grid(g, 1, surface->v_order, surface->v_knots, v_num_poles2, v_knots2, rc))
            return;
        const bs_long nku = g.nu + surface->u_order, nkv = g.nv + surface->v_order;
        vs::Vec<double> uk(du ? u_knots2 : surface->u_knots, (du ? u_knots2 : surface->u_knots) + nku);
        vs::Vec<double> vk(dv ? v_knots2 : surface->v_knots, (dv ? v_knots2 : surface->v_knots) + nkv);
        out->u_order = surface->u_order;
        out->v_order = surface->v_order;
        out->u_periodic = surface->u_periodic;
        out->v_periodic = surface->v_periodic;
        out->u_non_uniform = surface->u_non_uniform;
        out->v_non_uniform = surface->v_non_uniform;
        out->rational = surface->rational;
        if (!surface->rational) out->weights = nullptr;
        out->planar = surface->planar;
        out->u_phy_closed = surface->u_phy_closed;
        out->v_phy_closed = surface->v_phy_closed;
        out->pos_orient = surface->pos_orient;
        out->on_off = surface->on_off;
        store_grid(g, out);
        std::memcpy(out->u_knots, uk.data(), sizeof(double) * uk.size());
        std::memcpy(out->v_knots, vk.data(), sizeof(double) * vk.size());
        out->u_num_knots = nku;
        out->v_num_knots = nkv;
    } catch (...) {
        *rc = RC_NO_SCRATCH;
        return;
    }
}

bs_short BSmut_rfnmt(bs_long *rc, const bs_long *count1, const double *values1,
                     const bs_long *mults1, const bs_long *count2, const double *values2,
                     const bs_long *mults2, bs_long *merged_count, double *merged_values,
                     bs_long *merged_mults, bs_long *add1, bs_long *add2) {
    if (!count1 || !count2 || !values1 || !values2 || !mults1 || !mults2 || !merged_count ||
        !merged_values || !merged_mults || !add1 || !add2 || *count1 < 0 || *count2 < 0) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const double tol = BSparameters[BSTOLPAR_knot_tol];
    bs_long i = 0, j = 0, m = 0;
    while (i < *count1 || j < *count2) {
        if (j >= *count2 || (i < *count1 && values1[i] < values2[j] - tol)) {
            merged_values[m] = values1[i];
            merged_mults[m] = mults1[i];
            add1[m] = 0;
            add2[m] = mults1[i];
            ++i;
        } else if (i >= *count1 || values2[j] < values1[i] - tol) {
            merged_values[m] = values2[j];
            merged_mults[m] = mults2[j];
            add1[m] = mults2[j];
            add2[m] = 0;
            ++j;
        } else {
            const bs_long mm = std::max(mults1[i], mults2[j]);
            merged_values[m] = values1[i];
            merged_mults[m] = mm;
            add1[m] = mm - mults1[i];
            add2[m] = mm - mults2[j];
            ++i;
            ++j;
        }
        ++m;
    }
    *merged_count = m;
    return TRUE;
}

bs_short BSadd_ukt(bs_long *rc, bspline_surface *surface, const double *knot,
                   const bs_long *multiplicity) {
    try {
        if (!valid_surface(surface) || !knot || !multiplicity || !std::isfinite(*knot)) {
            *rc = RC_INVALID;
            return FALSE;
        }
        return raise_multiplicity(surface, 0, *knot, *multiplicity, rc) ? TRUE : FALSE;
    } catch (...) {
        *rc = RC_NO_SCRATCH;
        return FALSE;
    }
}

bs_short BSadd_vkt(bs_long *rc, bspline_surface *surface, const double *knot,
                   const bs_long *multiplicity) {
    try {
        if (!valid_surface(surface) || !knot || !multiplicity || !std::isfinite(*knot)) {
            *rc = RC_INVALID;
            return FALSE;
        }
        return raise_multiplicity(surface, 1, *knot, *multiplicity, rc) ? TRUE : FALSE;
    } catch (...) {
        *rc = RC_NO_SCRATCH;
        return FALSE;
    }
}

bs_short BSadd_uekt(bs_long *rc, bspline_surface *surface, const double *knot,
                    const bs_long *index) {
    try {
        if (!valid_surface(surface) || !knot || !index) {
            *rc = RC_INVALID;
            return FALSE;
        }
        return move_outer_knot(surface, 0, *knot, *index, rc) ? TRUE : FALSE;
    } catch (...) {
        *rc = RC_NO_SCRATCH;
        return FALSE;
    }
}

bs_short BSadd_vekt(bs_long *rc, bspline_surface *surface, const double *knot,
                    const bs_long *index) {
    try {
        if (!valid_surface(surface) || !knot || !index) {
            *rc = RC_INVALID;
            return FALSE;
        }
        return move_outer_knot(surface, 1, *knot, *index, rc) ? TRUE : FALSE;
    } catch (...) {
        *rc = RC_NO_SCRATCH;
        return FALSE;
    }
}

} // extern "C"
