// Pieces of surfaces between multiple knots, and one side of a parameter
// (or a part of a closed surface).
#include "quellan/operations/surface_splitting.hpp"

#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/gostrin/gs_knots.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_isocurve.h"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_pieces.h"
#include "quellan/operations/internal.hpp"

namespace bs {

namespace {

// Cuts a B-spline surface in one parameter direction, where dir 0 means u and any other value v.
// break_surface peels pieces off the low end at each interior multiple knot, then flags each piece
// as planar or not. split_between cuts an open surface once, while a closed one is first re-seamed
// at a and then cut where b has moved to. Both work to the tolerance tk obtained from BSsfkttol2,
// and both null the weights pointer of a non-rational input.
bool split_pch(bs_long *rc, int dir, const double *value, const bspline_surface *sf,
               bspline_surface *lower, bspline_surface *upper) {
    return (dir == 0 ? BSu_spl_pch(rc, value, sf, lower, upper)
                     : BSv_spl_pch(rc, value, sf, lower, upper)) != FALSE;
}

void split_sf(const bspline_surface *sf, int dir, double a, bspline_surface *out, bs_short side,
              bs_long *rc) {
    if (dir == 0)
        BSu_spl_sf(sf, a, out, side, rc);
    else
        BSv_spl_sf(sf, a, out, side, rc);
}

} // namespace

bs_short break_surface(bs_long *rc, bspline_surface *sf, bs_long *count, bspline_surface ***pieces,
                       int dir) {
    const char *name = dir == 0 ? "BSbreaksfu" : "BSbreaksfv";
    *rc = RC_OK;
    if (!count || !pieces || !surface_ok(sf)) {
        *rc = RC_INVALID;
        trace(rc, name);
        return FALSE;
    }
    *count = 0;
    *pieces = nullptr;
    if (!sf->rational) sf->weights = nullptr;
    double tk = 0.0;
    BSsfkttol2(sf->u_order, sf->v_order, sf->u_knots, sf->v_knots, sf->u_num_poles, sf->v_num_poles,
               sf->poles, sf->weights, &tk, rc);
    if (*rc != RC_OK) return trace(rc, name), FALSE;
    const bs_short order = dir == 0 ? sf->u_order : sf->v_order;
    const bs_long n = dir == 0 ? sf->u_num_poles : sf->v_num_poles;
    const bs_long nk = dir == 0 ? sf->u_num_knots : sf->v_num_knots;
    ScratchArray<double> values((size_t)nk, rc);
    ScratchArray<bs_long> mults((size_t)nk, rc);
    if (*rc != RC_OK) return trace(rc, name), FALSE;
    bs_long c = 0;
    // With order equal to n the knot vector has no interior knots, so the search is skipped and c
    // stays 0.
    if (order < n && !BSfindmkts(rc, &order, &n, dir == 0 ? sf->u_knots : sf->v_knots, &tk, &c,
                                 values.data(), mults.data()))
        return trace(rc, name), FALSE;
    auto **arr =
        static_cast<bspline_surface **>(BSdbgalloc(sizeof(bspline_surface *) * (size_t)(c + 1)));
    if (!arr) {
        *rc = RC_NO_MEMORY;
        return trace(rc, name), FALSE;
    }
    // The array and its count go to the caller before the splitting starts, so the entries are
    // nulled first: after a failure in the splitting loop, those not yet filled are null.
    for (bs_long i = 0; i <= c; ++i) arr[i] = nullptr;
    *pieces = arr;
    *count = c + 1;
    if (c == 0) {
        // The input itself is handed back, not a copy, and its planar flag is left as it was.
        arr[0] = sf;
        return TRUE;
    }
    bspline_surface *rest = sf;
    // Each pass cuts rest at one value; lo becomes a finished piece and up the new rest, so the
    // values must ascend. With values 0.3 and 0.7 on [0, 1], the passes yield [0, 0.3] and [0.3,
    // 0.7], and [0.7, 1] is left for arr[c].
    for (bs_long i = 0; i < c; ++i) {
        bspline_surface *lo = nullptr, *up = nullptr;
        bs_long frc = RC_OK;
        BSallocsf(rest->u_order, rest->v_order, rest->u_num_poles, rest->v_num_poles, sf->rational,
                  0, &lo, rc);
        if (*rc == RC_OK)
            BSallocsf(rest->u_order, rest->v_order, rest->u_num_poles, rest->v_num_poles,
                      sf->rational, 0, &up, rc);
        if (*rc == RC_OK) split_pch(rc, dir, &values[(size_t)i], rest, lo, up);
        if (*rc != RC_OK) {
            BSfreesf(&frc, lo);
            BSfreesf(&frc, up);
            // From the second pass on, rest is an intermediate surface owned here; on the first it
            // is the caller's input, which must not be freed.
            if (rest != sf) BSfreesf(&frc, rest);
            return trace(rc, name), FALSE;
        }
        arr[i] = lo;
        if (rest != sf) BSfreesf(&frc, rest);
        rest = up;
    }
    arr[c] = rest;
    for (bs_long i = 0; i <= c; ++i) {
        bspline_surface *p = arr[i];
        bs_long code = 0;
        double plane[3];
        BSptlnplan(p->u_num_poles * p->v_num_poles, sf->rational, p->poles, p->weights, &code,
                   plane, rc);
        if (*rc != RC_OK) return trace(rc, name), FALSE;
        p->planar = code == PTS_PLANAR ? 1 : 0;
    }
    return TRUE;
}

void split_between(bspline_surface *sf, double a, double b, bspline_surface *out, bs_short side,
                   int dir, bs_long *rc) {
    const char *name = dir == 0 ? "BSu_spl_sf2" : "BSv_spl_sf2";
    *rc = RC_OK;
    if (!surface_ok(sf) || !out || !std::isfinite(a) || !std::isfinite(b)) {
        *rc = RC_INVALID;
        return trace(rc, name);
    }
    if (!sf->rational) sf->weights = nullptr;
    double tk = 0.0;
    BSsfkttol2(sf->u_order, sf->v_order, sf->u_knots, sf->v_knots, sf->u_num_poles, sf->v_num_poles,
               sf->poles, sf->weights, &tk, rc);
    if (*rc != RC_OK) return trace(rc, name);
    const bool closed = (dir == 0 ? sf->u_phy_closed : sf->v_phy_closed) != 0;
    if (!closed) {
        split_sf(sf, dir, a, out, side, rc);
        return trace(rc, name);
    }
    const bs_short k = dir == 0 ? sf->u_order : sf->v_order;
    const bs_long n = dir == 0 ? sf->u_num_poles : sf->v_num_poles;
    const double *t = dir == 0 ? sf->u_knots : sf->v_knots;
    // t[k - 1] and t[n] bound the parameter range. Equal a and b leave no part to keep, and a at
    // the start with b at the end would ask for the whole surface; both are refused.
    if (std::fabs(a - b) < tk || (std::fabs(a - t[k - 1]) < tk && std::fabs(b - t[n]) < tk)) {
        *rc = RC_INVALID;
        return trace(rc, name);
    }
    // The iso-parameter curve across the middle of the other direction (an
    // edge of the other direction may be collapsed to a point, where every
    // parameter would project alike).
    const bs_short ko = dir == 0 ? sf->v_order : sf->u_order;
    const bs_long no = dir == 0 ? sf->v_num_poles : sf->u_num_poles;
    const double *to = dir == 0 ? sf->v_knots : sf->u_knots;
    const double mid = 0.5 * (to[ko - 1] + to[no]);
    const bs_long n2 = n + k - 1; // room of the re-seamed direction
    ScratchArray<double> cpoles(3 * (size_t)n2, rc), cknots((size_t)(n2 + k), rc);
    ScratchArray<double> cweights(sf->rational ? (size_t)n2 : 0, rc);
    if (*rc != RC_OK) return trace(rc, name);
    bspline_curve iso{};
    iso.poles = cpoles.data();
    iso.knots = cknots.data();
    iso.weights = cweights.data();
    const bs_short iso_dir = dir == 0 ? 2 : 1;
    double B[3];
    // Re-seaming may change the parameter that belongs to b, so b is remembered as the point B on
    // the iso curve and looked up again afterwards.
    if (!BSconstprcv(rc, sf, iso_dir, &mid, 0, &iso) || !BScveval(&iso, b, 0, B, rc))
        return trace(rc, name);
    bspline_surface scr{};
    if (dir == 0)
        BSstallsffl(n2, sf->v_num_poles, sf->rational, n2 + k, sf->v_num_knots, &scr, rc);
    else
        BSstallsffl(sf->u_num_poles, n2, sf->rational, sf->u_num_knots, n2 + k, &scr, rc);
    if (*rc != RC_OK) return trace(rc, name);
    // Frees scr on every return from here on; the local status word keeps a release from
    // overwriting *rc.
    struct Release {
        bspline_surface *s;
        ~Release() {
            bs_long r = RC_OK;
            BSstfresffl(&r, s);
        }
    } release{&scr};
    split_sf(sf, dir, a, &scr, 0, rc);
    if (*rc != RC_OK) return trace(rc, name);
    iso.weights = cweights.data();
    double tb = 0.0;
    bs_short on = 0;
    // The same iso line is taken from the re-seamed surface, and projecting B onto it gives tb,
    // the parameter of b there. If a = 0.7 and b = 0.2 on [0, 1] and the new range ran from 0.7 to
    // 1.7, tb would be 1.2.
    if (!BSconstprcv(rc, &scr, iso_dir, &mid, 0, &iso) || !BSprptoncv(rc, &iso, B, &tb, &on))
        return trace(rc, name);
    if (!on) {
        *rc = RC_FAILED;
        return trace(rc, name);
    }
    const double *ts = dir == 0 ? scr.u_knots : scr.v_knots;
    const bs_long ns = dir == 0 ? scr.u_num_poles : scr.v_num_poles;
    // A cut at an end would leave one side empty, so within tk of either end the whole re-seamed
    // surface is copied, whatever side says.
    if (std::fabs(tb - ts[k - 1]) > tk && std::fabs(tb - ts[ns]) > tk)
        split_sf(&scr, dir, tb, out, side, rc);
    else
        BSsf_copy(rc, &scr, out);
    trace(rc, name);
}

} // namespace bs
