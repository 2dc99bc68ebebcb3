// Piecewise refit of a surface to a data grid: the surface is cut at the
// given parameters of one direction, each piece (extracted exactly by knot
// insertion) is fitted by the chord-height fit to the part of the grid that
// falls inside it (neighbouring pieces share the data row at their cut), and
// the fitted pieces are joined in order, the joint rows averaged.
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_sfcomb.h"
#include "quellan/fitting/internal.hpp"
#include "quellan/fitting/surface_refit.h"

namespace {

constexpr bs_long kMaxCuts = 1001;

// A record whose arrays BSchtfittsf allocated (owned blocks, no weights or
// boundaries), released on scope exit.
struct Fitted {
    bspline_surface r{};
    ~Fitted() { release(); }
    void release() {
        BSdbgfree(r.poles);
        BSdbgfree(r.u_knots);
        BSdbgfree(r.v_knots);
        BSdbgfree(r.weights);
        std::memset(&r, 0, sizeof r);
    }
};

// First index of params[from .. n-1] within knot_tol of value, or -1.
bs_long find_param(const double *params, bs_long from, bs_long n, double value) {
    const double tol = BSparameters[BSTOLPAR_knot_tol];
    for (bs_long i = from; i < n; ++i)
        if (std::fabs(params[i] - value) <= tol) return i;
    return -1;
}

// Allocates the arrays of out (owned) for the join of a and b in the given
// direction (1: in u, 0: in v).
void allocate_join(const bspline_surface *a, const bspline_surface *b, bs_long dir,
                   bspline_surface *out, bs_long *rc) {
    const bs_long nu = dir == 1 ? a->u_num_poles + b->u_num_poles - 1 : a->u_num_poles;
    const bs_long nv = dir == 1 ? a->v_num_poles : a->v_num_poles + b->v_num_poles - 1;
    out->poles = static_cast<double *>(BSdbgalloc(sizeof(double) * 3 * (size_t)nu * nv));
    out->u_knots = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)(nu + a->u_order)));
    out->v_knots = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)(nv + a->v_order)));
    if (!out->poles || !out->u_knots || !out->v_knots) *rc = RC_NO_MEMORY;
}

} // namespace

extern "C" void BSnrsffit(const bspline_surface *surface, bs_long direction, bs_long u_order,
                          bs_long v_order, bs_long num_cuts, const double cuts[], double start,
                          double end, bs_long n_u, const double u_params[], bs_long n_v,
                          const double v_params[], const double points[], bspline_surface *dst,
                          bs_long *rc) {
    *rc = RC_OK;
    if (dst) std::memset(dst, 0, sizeof *dst);
    if (!bs::surface_record_ok(surface, 64, bs::KnotCheck::range) || !dst ||
        (direction != 0 && direction != 1) || num_cuts < 1 || num_cuts > kMaxCuts || !cuts ||
        n_u < 2 || n_v < 2 || !u_params || !v_params || !points || u_order < 2 || u_order > 16 ||
        v_order < 2 || v_order > 16) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSnrsffit");
    }
    const bspline_surface *s = surface;
    const bool in_u = direction == 0;
    const double lo = in_u ? s->u_knots[s->u_order - 1] : s->v_knots[s->v_order - 1];
    const double hi = in_u ? s->u_knots[s->u_num_poles] : s->v_knots[s->v_num_poles];
    const double olo = in_u ? s->v_knots[s->v_order - 1] : s->u_knots[s->u_order - 1];
    const double ohi = in_u ? s->v_knots[s->v_num_poles] : s->u_knots[s->u_num_poles];
    // Cuts rising strictly inside the range, the other range inside the
    // surface's, and every piece bound present in the data parameters.
    const double *cut_params = in_u ? u_params : v_params,
                 *other_params = in_u ? v_params : u_params;
    const bs_long n_cut = in_u ? n_u : n_v, n_other = in_u ? n_v : n_u;
    bool ok =
        std::isfinite(start) && std::isfinite(end) && start < end && start >= olo && end <= ohi;
    for (bs_long k = 0; k < num_cuts && ok; ++k)
        ok = std::isfinite(cuts[k]) && cuts[k] > (k == 0 ? lo : cuts[k - 1]) && cuts[k] < hi;
    const bs_long o0 = ok ? find_param(other_params, 0, n_other, start) : -1;
    const bs_long o1 = o0 >= 0 ? find_param(other_params, o0 + 1, n_other, end) : -1;
    if (!ok || o1 < 0) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSnrsffit");
    }
    // One piece record with room for the whole surface serves every piece.
    bspline_surface *piece = nullptr;
    BSallocsf(s->u_order, s->v_order, s->u_num_poles, s->v_num_poles, s->rational, 0, &piece, rc);
    struct PieceRelease {
        bspline_surface *&p;
        bs_long *rc;
        ~PieceRelease() { bs::fit::free_surface(p, rc); }
    } piece_release{piece, rc};
    if (*rc != RC_OK) return bs::trace(rc, "BSnrsffit");

    const bs_long join_dir = in_u ? 1 : 0;
    Fitted first, current;
    bspline_surface *acc = nullptr, *inter = nullptr; // accumulated join, owned intermediate
    struct InterRelease {
        bspline_surface *&p;
        bs_long *rc;
        ~InterRelease() { bs::fit::free_surface(p, rc); }
    } inter_release{inter, rc};
    struct DstRelease { // dst keeps its arrays only on success
        bspline_surface *d;
        bs_long *rc;
        ~DstRelease() {
            if (*rc == RC_OK) return;
            BSdbgfree(d->poles), BSdbgfree(d->u_knots), BSdbgfree(d->v_knots);
            std::memset(d, 0, sizeof *d);
        }
    } dst_release{dst, rc};
    bs_long c0 = find_param(cut_params, 0, n_cut, lo);
    for (bs_long k = 0; k <= num_cuts; ++k) {
        const double a = k == 0 ? lo : cuts[k - 1], b = k == num_cuts ? hi : cuts[k];
        const bs_long c1 = c0 < 0 ? -1 : find_param(cut_params, c0 + 1, n_cut, b);
        if (c1 < 0) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSnrsffit");
        }
        const double st[2] = {in_u ? a : start, in_u ? start : a};
        const double en[2] = {in_u ? b : end, in_u ? end : b};
        const double mid[2] = {0.5 * (st[0] + en[0]), 0.5 * (st[1] + en[1])};
        BSpartofsf(s, st, mid, en, (bs_short)direction, piece, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSnrsffit");
        // the sub-grid: indices c0 .. c1 in the cut direction, o0 .. o1 in the other
        const bs_long su = in_u ? c1 - c0 + 1 : o1 - o0 + 1, sv = in_u ? o1 - o0 + 1 : c1 - c0 + 1;
        const bs_long u0 = in_u ? c0 : o0, v0 = in_u ? o0 : c0;
        struct SubGrid {
            double *u = nullptr, *v = nullptr, *p = nullptr;
            ~SubGrid() { BSdbgfree(u), BSdbgfree(v), BSdbgfree(p); }
        } grid;
        grid.u = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)su));
        grid.v = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)sv));
        grid.p = static_cast<double *>(BSdbgalloc(sizeof(double) * 3 * (size_t)su * sv));
        if (!grid.u || !grid.v || !grid.p) {
            *rc = RC_NO_MEMORY;
            return bs::trace(rc, "BSnrsffit");
        }
        std::memcpy(grid.u, u_params + u0, sizeof(double) * (size_t)su);
        std::memcpy(grid.v, v_params + v0, sizeof(double) * (size_t)sv);
        for (bs_long j = 0; j < sv; ++j)
            std::memcpy(grid.p + 3 * j * su, points + 3 * ((v0 + j) * n_u + u0),
                        sizeof(double) * 3 * (size_t)su);
        Fitted &fit = k == 0 ? first : current;
        BSchtfittsf(piece, (bs_short)u_order, (bs_short)v_order, su, grid.u, sv, grid.v, grid.p,
                    &fit.r, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSnrsffit");
        c0 = c1;
        if (k == 0) {
            acc = &first.r;
            continue;
        }
        // Join the pieces so far with this one: into dst after the last
        // piece, else into a new intermediate that replaces the previous.
        bspline_surface *target = nullptr;
        if (k == num_cuts) {
            target = dst;
            allocate_join(acc, &fit.r, join_dir, dst, rc);
        } else {
            const bs_long nu =
                join_dir == 1 ? acc->u_num_poles + fit.r.u_num_poles - 1 : acc->u_num_poles;
            const bs_long nv =
                join_dir == 1 ? acc->v_num_poles : acc->v_num_poles + fit.r.v_num_poles - 1;
            BSallocsf(acc->u_order, acc->v_order, nu, nv, 0, 0, &target, rc);
        }
        if (*rc == RC_OK) BS2sfsto1(join_dir, s->planar, acc, &fit.r, target, rc);
        if (target != dst) {
            bs::fit::free_surface(inter, rc);
            inter = target;
        }
        if (*rc != RC_OK) return bs::trace(rc, "BSnrsffit");
        first.release();
        current.release();
        acc = target;
    }
}
