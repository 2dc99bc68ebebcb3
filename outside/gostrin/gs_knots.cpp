// Surface knot operations: every change of a knot vector is one call of
// the blossom refinement kernel on the pole rows of that direction (rows of
// u poles for a u change, columns for a v change; weights as one more
// coordinate), so the surface over its range is kept exactly.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "outside/gostrin/gs_knots.h"
#include "common/bs_vec.hpp"
#include "common/bs_records.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_knots.h"

namespace {

// Homogeneous grid of a surface: (x, y, z[, w]) of pole (i, j) at
// dim * (j * nu + i) + c.
struct Grid {
    // dim is 4 just when the surface is rational; its value alone later decides whether store_grid
    // writes weights. Poles run fastest in u, so the address of a pole depends on nu, and any
    // change of nu calls for the whole array to be laid out again.
    bs_long nu = 0, nv = 0, dim = 3;
    bs::Vec<double> p;
};

// Copies the poles as stored, without multiplying by the weight: the poles of a rational record
// already hold weight times point, as the division in BStstsfcusp shows. Refinement is therefore
// linear in all four coordinates. The copy also lets callers overwrite the surface's own arrays
// later.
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
    // The kernel sees scalar rows: each coordinate of each pole row becomes its own row of n
    // values. A plain grid of 5 by 4 poles refined in u gives other = 4, rows = 4 * 3 = 12 and 60
    // input values; in v it gives other = 5 and 15 rows of 4.
    const bs_long n = dir == 0 ? g.nu : g.nv, other = dir == 0 ? g.nv : g.nu;
    const bs_long rows = other * g.dim;
    bs::Vec<double> in((size_t)rows * n), out((size_t)rows * n2);
    for (bs_long o = 0; o < other; ++o)
        for (bs_long i = 0; i < n; ++i) {
            // o counts the rows across the change and i the poles along it, so the two directions
            // differ just in how q is formed; the buffer layout is the same for both.
            const bs_long q = dir == 0 ? o * g.nu + i : i * g.nu + o;
            for (bs_long c = 0; c < g.dim; ++c)
                in[(size_t)(o * g.dim + c) * n + i] = g.p[g.dim * q + c];
        }
    BSrefine_rows(order, n, knots, rows, in.data(), n2, knots2, out.data(), rc);
    // Success is read from *rc, which nothing here resets, so it must be RC_OK on entry. On
    // failure g still holds its old counts and poles.
    if (*rc != RC_OK) return false;
    if (dir == 0)
        g.nu = n2;
    else
        g.nv = n2;
    // The counts are updated before this resize and before q is formed below, because a u change
    // alters the stride nu as well as the number of poles.
    g.p.assign((size_t)g.nu * g.nv * g.dim, 0.0);
    for (bs_long o = 0; o < other; ++o)
        for (bs_long i = 0; i < n2; ++i) {
            const bs_long q = dir == 0 ? o * g.nu + i : i * g.nu + o;
            for (bs_long c = 0; c < g.dim; ++c)
                g.p[g.dim * q + c] = out[(size_t)(o * g.dim + c) * n2 + i];
        }
    return true;
}

// Writes poles, weights and pole counts, but neither knots nor knot counts; each caller has to
// bring those in line itself. The arrays of sf must have room for g.nu * g.nv poles, which is not
// checked here.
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
    // Works on a copy of the poles and a new knot vector, and touches the surface only once the
    // kernel has succeeded, so a failure leaves it unchanged. A true result covers the cases where
    // there was nothing to insert.
    const bs_long k = dir == 0 ? sf->u_order : sf->v_order;
    const bs_long n = dir == 0 ? sf->u_num_poles : sf->v_num_poles;
    double *t = dir == 0 ? sf->u_knots : sf->v_knots;
    double tol = 0.0;
    BSsfkttol2(sf->u_order, sf->v_order, sf->u_knots, sf->v_knots, sf->u_num_poles, sf->v_num_poles,
               sf->poles, sf->weights, &tol, rc);
    if (*rc != RC_OK) return false;
    if (!(x > t[k - 1] && x < t[n])) return true;
    bs_long have = 0;
    double value = x;
    // Counts the copies already there and takes over the stored value of the first match.
    // Inserting x itself would put a second knot a tiny distance from the old one instead of
    // raising its multiplicity.
    for (bs_long i = 0; i < n + k; ++i)
        if (std::fabs(t[i] - x) < tol) {
            if (have == 0) value = t[i];
            ++have;
        }
    // Tested again because the match may have replaced x, inside the range, by the end knot
    // itself; the ends are not raised here.
    if (value <= t[k - 1] || value >= t[n]) return true;
    // The request is capped at the order. For order 4 with one copy present, a request of 6 gives
    // min(6, 4) - 1 = 3 new knots, and three more poles in each row.
    const bs_long add = std::min<bs_long>(mult, k) - have;
    if (add <= 0) return true;
    bs::Vec<double> kv;
    kv.reserve((size_t)(n + k + add));
    bool done = false;
    for (bs_long i = 0; i < n + k; ++i) {
        // The new copies go in front of the first knot greater than value, behind the existing
        // copies, which keeps the vector non-decreasing. Such a knot exists, since value < t[n]
        // was checked above.
        if (!done && t[i] > value) {
            for (bs_long j = 0; j < add; ++j) kv.push_back(value);
            done = true;
        }
        kv.push_back(t[i]);
    }
    Grid g = grid_of(sf);
    if (!refine_grid(g, dir, (bs_short)k, t, n + add, kv.data(), rc)) return false;
    store_grid(g, sf);
    // The old knots in t are input to the refinement, so they may be overwritten only after it.
    // The pole count was set by store_grid; the knot count follows below, keeping knots = poles +
    // order.
    std::memcpy(t, kv.data(), sizeof(double) * kv.size());
    if (dir == 0)
        sf->u_num_knots = (bs_long)kv.size();
    else
        sf->v_num_knots = (bs_long)kv.size();
    return true;
}

// Replaces one knot outside the range and lets the kernel recompute the poles for the same number
// of poles n. As in raise_multiplicity, the surface is written only after the kernel has
// succeeded.
bool move_outer_knot(bspline_surface *sf, int dir, double x, bs_long idx, bs_long *rc) {
    const bs_long k = dir == 0 ? sf->u_order : sf->v_order;
    const bs_long n = dir == 0 ? sf->u_num_poles : sf->v_num_poles;
    double *t = dir == 0 ? sf->u_knots : sf->v_knots;
    // The range is bounded by t[k - 1] and t[n], and neither may move. With order 4 and 6 poles
    // there are 10 knots: indices 0 to 2 and 7 to 9 are accepted, 3 to 6 are refused.
    const bool outer = (idx >= 0 && idx <= k - 2) || (idx >= n + 1 && idx <= n + k - 1);
    // The first and the last knot have a neighbour on one side only, hence the index guards.
    // Equality with a neighbour is allowed, so knots may be stacked onto the range ends.
    if (!outer || !std::isfinite(x) || (idx > 0 && x < t[idx - 1]) ||
        (idx + 1 < n + k && x > t[idx + 1])) {
        *rc = RC_INVALID;
        return false;
    }
    if (t[idx] == x) return true;
    bs::Vec<double> kv(t, t + n + k);
    kv[idx] = x;
    Grid g = grid_of(sf);
    if (!refine_grid(g, dir, (bs_short)k, t, n, kv.data(), rc)) return false;
    store_grid(g, sf);
    t[idx] = x;
    return true;
}

} // namespace

extern "C" {

// Refines a private grid, first in u, then in v on the result of the u step, and fills out only
// after both have succeeded. A failed call thus leaves out as it was.
void BSsadd_kts(const bspline_surface *surface, bs_long direction, bs_long u_num_poles2,
                const double *u_knots2, bs_long v_num_poles2, const double *v_knots2,
                bspline_surface *out, bs_long *rc) {
    try {
        const bool du = direction == 0 || direction == 2, dv = direction == 1 || direction == 2;
        if (!bs::surface_record_ok(surface, bs::kNoOrderLimit, bs::KnotCheck::none) || !out ||
            !out->poles || !out->u_knots || !out->v_knots || (surface->rational && !out->weights) ||
            (!du && !dv) || (du && !u_knots2) || (dv && !v_knots2)) {
            *rc = RC_INVALID;
            return;
        }
        Grid g = grid_of(surface);
        if (du &&
            !refine_grid(g, 0, surface->u_order, surface->u_knots, u_num_poles2, u_knots2, rc))
            return;
        if (dv &&
            !refine_grid(g, 1, surface->v_order, surface->v_knots, v_num_poles2, v_knots2, rc))
            return;
        const bs_long nku = g.nu + surface->u_order, nkv = g.nv + surface->v_order;
        // Both knot vectors are copied before anything is written to out, so the sources may lie
        // in the arrays that out points to. A direction that is not refined keeps the surface's
        // knots, and g still has its old count there.
        bs::Vec<double> uk(du ? u_knots2 : surface->u_knots,
                           (du ? u_knots2 : surface->u_knots) + nku);
        bs::Vec<double> vk(dv ? v_knots2 : surface->v_knots,
                           (dv ? v_knots2 : surface->v_knots) + nkv);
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

// Walks both lists at once and always takes the smaller value next. Values {1, 2} with
// multiplicities {1, 3} against {2, 3} with {2, 1} give merged values {1, 2, 3}, multiplicities
// {1, 3, 1}, add1 {0, 0, 1} and add2 {1, 1, 0}.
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
        // The end-of-list tests come first so that neither list is read past its count; when one
        // list is used up, the rest of the other is taken over entry by entry.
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
            // Neither value is smaller by more than the tolerance, so they count as one knot and
            // both lists advance. At least one of the two add counts is zero here.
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
    // Scratch arrays are allocated further down; exceptions are turned into a status here because
    // they must not leave a function with C linkage.
    try {
        if (!bs::surface_record_ok(surface, bs::kNoOrderLimit, bs::KnotCheck::none) || !knot ||
            !multiplicity || !std::isfinite(*knot)) {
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
        if (!bs::surface_record_ok(surface, bs::kNoOrderLimit, bs::KnotCheck::none) || !knot ||
            !multiplicity || !std::isfinite(*knot)) {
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
        if (!bs::surface_record_ok(surface, bs::kNoOrderLimit, bs::KnotCheck::none) || !knot ||
            !index) {
            *rc = RC_INVALID;
            return FALSE;
        }
        // The index and the finiteness of the knot are checked by move_outer_knot, which knows the
        // order and the pole count of the direction.
        return move_outer_knot(surface, 0, *knot, *index, rc) ? TRUE : FALSE;
    } catch (...) {
        *rc = RC_NO_SCRATCH;
        return FALSE;
    }
}

bs_short BSadd_vekt(bs_long *rc, bspline_surface *surface, const double *knot,
                    const bs_long *index) {
    try {
        if (!bs::surface_record_ok(surface, bs::kNoOrderLimit, bs::KnotCheck::none) || !knot ||
            !index) {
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

// ---- splitting at a parameter ----------------------------------------------
// The direction's knot vector is refined to clamped ends and the split value
// at full multiplicity; the pole grid then falls apart into the two parts.
namespace {

struct SplitGrid {
    Grid g;
    bs::Vec<double> knots;   // refined knot vector of the split direction
    bs_long first_upper = 0; // index of the first pole (and knot) of the upper part
};

// Builds the refined knot vector and grid without changing sf. Order 4 with knots 0 0 0 0 1 2 2 2
// 2 split at 0.5 gives 0 four times, 0.5 four times, 1, and 2 four times: 13 knots, 9 poles,
// first_upper = 4, so 4 poles lie below and 5 above.
bool split_grid(const bspline_surface *sf, int dir, double a, SplitGrid *out, bs_long *rc) {
    const bs_long k = dir == 0 ? sf->u_order : sf->v_order;
    const bs_long n = dir == 0 ? sf->u_num_poles : sf->v_num_poles;
    const double *t = dir == 0 ? sf->u_knots : sf->v_knots;
    double tol = 0.0;
    BSsfkttol2(sf->u_order, sf->v_order, sf->u_knots, sf->v_knots, sf->u_num_poles, sf->v_num_poles,
               sf->poles, sf->weights, &tol, rc);
    if (*rc != RC_OK) return false;
    const double t0 = t[k - 1], t1 = t[n];
    // The distance from both ends must exceed the tolerance, so that neither part gets a range
    // shorter than the knot tolerance.
    if (!std::isfinite(a) || !(a > t0 + tol) || !(a < t1 - tol)) {
        *rc = RC_INVALID;
        return false;
    }
    // Snapping a to the stored knot matters for the exact comparisons below: copies equal to a are
    // dropped by both loops and replaced by k fresh ones. A near miss would survive as an extra
    // knot beside the split.
    for (bs_long i = k; i < n; ++i)
        if (std::fabs(t[i] - a) <= tol) {
            a = t[i];
            break;
        }
    bs::Vec<double> &kv = out->knots;
    // Knots of sf outside the range are not taken over; k copies of t0 here and of t1 at the end
    // replace them. Interior knots equal to an end are skipped too, which keeps each end at
    // multiplicity k.
    kv.assign((size_t)k, t0);
    for (bs_long i = k; i < n; ++i)
        if (t[i] > t0 && t[i] < a) kv.push_back(t[i]);
    out->first_upper = (bs_long)kv.size();
    for (bs_long i = 0; i < k; ++i) kv.push_back(a);
    for (bs_long i = k; i < n; ++i)
        if (t[i] > a && t[i] < t1) kv.push_back(t[i]);
    for (bs_long i = 0; i < k; ++i) kv.push_back(t1);
    out->g = grid_of(sf);
    return refine_grid(out->g, dir, (bs_short)k, t, (bs_long)kv.size() - k, kv.data(), rc);
}

// Writes columns [first, first + count) of the split direction of g (with
// the knots knots[0 .. count + order - 1]) into out; the other direction
// and the flags come from sf.
void write_part(const bspline_surface *sf, int dir, const Grid &g, bs_long first, bs_long count,
                const double *knots, bspline_surface *out) {
    const bs_long k = dir == 0 ? sf->u_order : sf->v_order;
    const bs_long nu = dir == 0 ? count : g.nu, nv = dir == 0 ? g.nv : count;
    // The other direction's knots are saved before out is written, since out may be sf itself. The
    // poles come from g for the same reason.
    bs::Vec<double> other(dir == 0 ? sf->v_knots : sf->u_knots,
                          (dir == 0 ? sf->v_knots : sf->u_knots) +
                              (dir == 0 ? sf->v_num_knots : sf->u_num_knots));
    for (bs_long j = 0; j < nv; ++j)
        for (bs_long i = 0; i < nu; ++i) {
            // Source and target have different strides when u is split. With g.nu = 9, first = 4
            // and count = 5, pole (0, 1) of the part is read from 1 * 9 + 4 = 13 and written to 5.
            const bs_long src = dir == 0 ? j * g.nu + first + i : (first + j) * g.nu + i;
            const bs_long dst = j * nu + i;
            for (int c = 0; c < 3; ++c) out->poles[3 * dst + c] = g.p[g.dim * src + c];
            if (g.dim == 4) out->weights[dst] = g.p[g.dim * src + 3];
        }
    out->u_order = sf->u_order;
    out->v_order = sf->v_order;
    out->u_num_poles = nu;
    out->v_num_poles = nv;
    out->u_num_knots = nu + sf->u_order;
    out->v_num_knots = nv + sf->v_order;
    double *kd = dir == 0 ? out->u_knots : out->v_knots;
    double *ko = dir == 0 ? out->v_knots : out->u_knots;
    std::memmove(kd, knots, sizeof(double) * (size_t)(count + k));
    std::memcpy(ko, other.data(), sizeof(double) * other.size());
    // A part is neither periodic nor closed in the split direction, whatever sf was; in the other
    // direction both flags carry over. split_sf sets the closed flag again after moving a seam.
    out->u_periodic = dir == 0 ? 0 : sf->u_periodic;
    out->v_periodic = dir == 1 ? 0 : sf->v_periodic;
    out->u_non_uniform = sf->u_non_uniform;
    out->v_non_uniform = sf->v_non_uniform;
    out->rational = sf->rational ? 1 : 0;
    if (!sf->rational) out->weights = nullptr;
    out->planar = sf->planar;
    out->u_phy_closed = dir == 0 ? 0 : sf->u_phy_closed;
    out->v_phy_closed = dir == 1 ? 0 : sf->v_phy_closed;
    out->pos_orient = sf->pos_orient;
    out->on_off = sf->on_off;
    out->num_boundaries = 0;
    out->boundaries = nullptr;
}

bool outputs_ok(const bspline_surface *sf, const bspline_surface *o) {
    return o && o->poles && o->u_knots && o->v_knots && (!sf->rational || o->weights);
}

// lower and upper must be different records, as the second write would replace the first. Both are
// written only after the split has succeeded.
bs_short split_pch(bs_long *rc, int dir, const double *value, const bspline_surface *sf,
                   bspline_surface *lower, bspline_surface *upper) {
    try {
        if (!value || !bs::surface_record_ok(sf, bs::kNoOrderLimit, bs::KnotCheck::none) ||
            !outputs_ok(sf, lower) || !outputs_ok(sf, upper) || lower == upper) {
            *rc = RC_INVALID;
            return FALSE;
        }
        SplitGrid s;
        if (!split_grid(sf, dir, *value, &s, rc)) return FALSE;
        const bs_long k = dir == 0 ? sf->u_order : sf->v_order;
        const bs_long n2 = (bs_long)s.knots.size() - k;
        write_part(sf, dir, s.g, 0, s.first_upper, s.knots.data(), lower);
        // The two parts share the k copies of the split value: they end the knots of lower and
        // begin those of upper. With 13 knots, order 4 and first_upper = 4, lower takes knots 0 to
        // 7 and upper 4 to 12.
        write_part(sf, dir, s.g, s.first_upper, n2 - s.first_upper, s.knots.data() + s.first_upper,
                   upper);
        return TRUE;
    } catch (...) {
        *rc = RC_NO_SCRATCH;
        return FALSE;
    }
}

void split_sf(const bspline_surface *sf, int dir, double a, bspline_surface *out, bs_short side,
              bs_long *rc) {
    try {
        if (!bs::surface_record_ok(sf, bs::kNoOrderLimit, bs::KnotCheck::none) ||
            !outputs_ok(sf, out)) {
            *rc = RC_INVALID;
            return;
        }
        const bool closed = (dir == 0 ? sf->u_phy_closed : sf->v_phy_closed) != 0;
        if (side == 0 && closed) {
            // A seam moved to the seam itself leaves the surface as it is.
            const bs_long kk = dir == 0 ? sf->u_order : sf->v_order;
            const bs_long nn = dir == 0 ? sf->u_num_poles : sf->v_num_poles;
            const double *t = dir == 0 ? sf->u_knots : sf->v_knots;
            double tol = 0.0;
            BSsfkttol2(sf->u_order, sf->v_order, sf->u_knots, sf->v_knots, sf->u_num_poles,
                       sf->v_num_poles, sf->poles, sf->weights, &tol, rc);
            if (*rc != RC_OK) return;
            // This test has to come before split_grid, which refuses a value this close to an end.
            if (std::fabs(a - t[kk - 1]) <= tol || std::fabs(a - t[nn]) <= tol) {
                BSsf_copy(rc, sf, out);
                return;
            }
        }
        SplitGrid s;
        if (!split_grid(sf, dir, a, &s, rc)) return;
        const bs_long k = dir == 0 ? sf->u_order : sf->v_order;
        const bs_long n2 = (bs_long)s.knots.size() - k, f = s.first_upper;
        if (side == 1) {
            write_part(sf, dir, s.g, 0, f, s.knots.data(), out);
            return;
        }
        // Reached for any side other than 1: a side other than 0 on any surface, or side 0 on a
        // surface that is not closed in this direction.
        if (side != 0 || !closed) {
            write_part(sf, dir, s.g, f, n2 - f, s.knots.data() + f, out);
            return;
        }
        // Upper part, then the lower part without its first column (it is
        // the upper part's last one), parameters shifted by the range.
        const double *kv = s.knots.data();
        const double len = kv[n2] - kv[0];
        // Order 4 on the range 0 to 4 with an interior knot 2, split at 1, gives n2 = 9 and f = 4,
        // so n_up = 5, n_lo = 4 and n3 = 8. The new knots are 1 four times, 2, 4 three times and 5
        // four times: 12 = n3 + k.
        const bs_long n_up = n2 - f, n_lo = f, n3 = n_up + n_lo - 1;
        bs::Vec<double> knots3;
        knots3.reserve((size_t)(n3 + k));
        for (bs_long i = f; i < n2 + k - 1; ++i)
            knots3.push_back(kv[i]); // up to k - 1 copies of t1
        for (bs_long i = k; i < f + k; ++i) knots3.push_back(kv[i] + len);
        Grid g3;
        g3.dim = s.g.dim;
        g3.nu = dir == 0 ? n3 : s.g.nu;
        g3.nv = dir == 0 ? s.g.nv : n3;
        g3.p.resize((size_t)g3.nu * g3.nv * g3.dim);
        const bs_long other = dir == 0 ? s.g.nv : s.g.nu;
        for (bs_long o = 0; o < other; ++o)
            for (bs_long i = 0; i < n3; ++i) {
                // Maps a new column to its old one. In that example i = 0 to 4 reads columns 4 to
                // 8 and i = 5 to 7 reads 1 to 3; column 0 is left out because it repeats column 8
                // on a closed surface.
                const bs_long si = i < n_up ? f + i : i - n_up + 1;
                const bs_long src = dir == 0 ? o * s.g.nu + si : si * s.g.nu + o;
                const bs_long dst = dir == 0 ? o * g3.nu + i : i * g3.nu + o;
                for (bs_long c = 0; c < g3.dim; ++c)
                    g3.p[g3.dim * dst + c] = s.g.p[g3.dim * src + c];
            }
        write_part(sf, dir, g3, 0, n3, knots3.data(), out);
        if (dir == 0)
            out->u_phy_closed = 1;
        else
            out->v_phy_closed = 1;
    } catch (...) {
        *rc = RC_NO_SCRATCH;
    }
}

} // namespace

extern "C" {

bs_short BSu_spl_pch(bs_long *rc, const double *value, const bspline_surface *surface,
                     bspline_surface *lower, bspline_surface *upper) {
    return split_pch(rc, 0, value, surface, lower, upper);
}

bs_short BSv_spl_pch(bs_long *rc, const double *value, const bspline_surface *surface,
                     bspline_surface *lower, bspline_surface *upper) {
    return split_pch(rc, 1, value, surface, lower, upper);
}

void BSu_spl_sf(const bspline_surface *surface, double a, bspline_surface *out, bs_short side,
                bs_long *rc) {
    split_sf(surface, 0, a, out, side, rc);
}

void BSv_spl_sf(const bspline_surface *surface, double a, bspline_surface *out, bs_short side,
                bs_long *rc) {
    split_sf(surface, 1, a, out, side, rc);
}

} // extern "C"
