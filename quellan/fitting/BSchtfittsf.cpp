// Non-rational surface of requested orders fitted to a grid of surface
// points, direction by direction: rows of points (or of iso-curve poles,
// where a direction keeps its order and knots) are fitted by least squares
// on averaged knots, with the surface's unit derivatives as end tangents
// on every open (non-periodic) row; a row whose tangent vanishes is
// fitted without end tangents, the others keep theirs.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/bs_records.hpp"
#include "outside/varsell/vs_bezierform.h"
#include "outside/varsell/vs_chords.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_interp.h"
#include "outside/varsell/vs_isocurve.h"
#include "outside/varsell/vs_lsqfit.h"
#include "outside/varsell/vs_sfjoin.h"
#include "quellan/fitting/internal.hpp"
#include "quellan/fitting/surface_refit.h"

namespace {

using bs::ScratchArray;

// Applied to the chord height tolerance in BSchtfittsf before the grid is sampled and the lines
// are fitted; a tolerance of 0.01 becomes 0.03 there.
constexpr double kChordFactor = 3.0;
constexpr bs_long kKnotStyle = 4;

// End knots of full multiplicity.
bool clamped(const double *knots, bs_long order, bs_long np) {
    // The comparison is exact, with no tolerance. For order 4 and 6 poles, knots 0 to 3 must be
    // equal and knots 6 to 9 must be equal.
    for (bs_long i = 1; i < order; ++i)
        if (knots[i] != knots[0] || knots[np + i] != knots[np]) return false;
    return true;
}

// Unit first derivative of the surface at (u, v) in u (du) or v; false for
// a vanishing derivative.
bool unit_derivative(const bspline_surface *s, double u, double v, bool du, double *t,
                     bs_long *rc) {
    // With derivatives up to first order asked for, the u derivative is read from offset 3 and the
    // v derivative from offset 6, after the point itself.
    double out[12];
    if (!BSsfeval(s, u, v, 1, out, rc)) return false;
    std::memcpy(t, out + (du ? 3 : 6), 3 * sizeof(double));
    // Normalising reports into a status of its own, so a vanishing derivative costs the line its
    // end tangents but does not fail the whole fit through rc.
    bs_long local = RC_OK;
    return BSnorvec(&local, t) != FALSE;
}

// The knot vector of a direction and the fits of `lines` lines of n points
// each (line l, point i at pts[3 (l n + i)]) into poles[3 (l np + p)].
// tangent(l, start, vec) gives the line's end tangent or false for none.
template <class Tangent>
void fit_lines(bs_long lines, bs_long n, const double *pts, const double *params, bs_short order,
               bs_short periodic, Tangent tangent, bs_long *np, double **knots, double **poles,
               bs_long *rc) {
    // knot ratio from the shortest line
    double L = -1.0;
    // One knot vector has to serve every line, because the fitted lines become rows or columns of
    // a single surface. The negative start value of L marks that no line has been measured yet.
    for (bs_long l = 0; l < lines && *rc == RC_OK; ++l) {
        double len = 0.0;
        BScumdist(rc, n, pts + 3 * l * n, nullptr, &len);
        L = L < 0.0 ? len : std::min(L, len);
    }
    const double ktol = BSparameters[BSTOLPAR_knot_tol];
    // The ratio never exceeds the knot tolerance: a shortest line of length 50 gives ktol / 50,
    // one of length 0.2 gives ktol. A line collapsed to a point has length 0 and so causes no
    // division by zero.
    const double ratio = L >= 1.0 ? ktol / L : ktol;
    *knots = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)(2 * order + n - 1)));
    if (!*knots) {
        *rc = RC_NO_MEMORY;
        return;
    }
    bs_long nk = 0;
    // The count passed is n - 1 for even orders and n for odd ones: 10 points give 9 at order 4
    // and 10 at order 3. The buffer holds 2 * order + n - 1 knots, which is 17 at order 4 with 10
    // points.
    BSkts_f_fit(order, periodic, kKnotStyle, ratio, n + (order % 2) - 1, n, params, &nk, *knots,
                nullptr, rc);
    // On this return *knots is already allocated while *np and *poles keep the caller's values, so
    // the caller must take over the knots even when rc reports an error.
    if (*rc != RC_OK) return;
    *np = nk - order;
    *poles = static_cast<double *>(BSdbgalloc(sizeof(double) * 3 * (size_t)lines * *np));
    if (!*poles) {
        *rc = RC_NO_MEMORY;
        return;
    }
    for (bs_long l = 0; l < lines && *rc == RC_OK; ++l) {
        double ts[3], te[3];
        // End tangents are used at both ends or at neither: one failing end clears both flags, and
        // ts and te may then be unset.
        const bool with = !periodic && tangent(l, true, ts) && tangent(l, false, te);
        BSfitratpts(n, pts + 3 * l * n, params, nullptr, order, *np, *knots, 3, 0, with, with, ts,
                    te, *poles + 3 * l * *np, rc);
    }
}

} // namespace

// Points are ordered u fastest, n_v rows of n_u points. Passing both counts as 0 asks for sampling
// here, and a count of 1 gets past the first check but is rejected once the grid is settled.
extern "C" void BSchtfittsf(bspline_surface *surface, bs_short u_order, bs_short v_order,
                            bs_long n_u, double *u_params, bs_long n_v, double *v_params,
                            double *points, bspline_surface *dst, bs_long *rc) {
    *rc = RC_OK;
    if (!bs::surface_record_ok(surface, 64, bs::KnotCheck::none) || !dst || u_order < 2 ||
        v_order < 2 || u_order > 16 || v_order > 16 || n_u < 0 || n_v < 0 ||
        ((n_u == 0) != (n_v == 0)) || (n_u > 0 && (!u_params || !v_params || !points))) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSchtfittsf");
    }
    bs::ToleranceOverride chord(BSTOLPAR_chord_height_tol,
                                kChordFactor * BSparameters[BSTOLPAR_chord_height_tol], rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSchtfittsf");
    const double ktol = BSparameters[BSTOLPAR_knot_tol];
    // The conversion works on the caller's own surface record, not on a copy. It has to come
    // before the pole counts and knots are read further down, since they are taken from the
    // converted surface.
    if (!clamped(surface->u_knots, surface->u_order, surface->u_num_poles) ||
        !clamped(surface->v_knots, surface->v_order, surface->v_num_poles))
        if (!BSscnvtomkt(rc, surface)) return bs::trace(rc, "BSchtfittsf");
    // the grid: the caller's or sampled here
    double *gu = u_params, *gv = v_params, *gp = points;
    // Owns just the arrays sampled here and frees them on every return; when the caller supplies
    // the grid these pointers stay null and the caller's arrays are left alone.
    struct Grid {
        double *u = nullptr, *v = nullptr, *p = nullptr;
        ~Grid() { BSdbgfree(u), BSdbgfree(v), BSdbgfree(p); }
    } own;
    if (n_u == 0) {
        BSchtptstsf(surface, &n_u, &own.u, &n_v, &own.v, &own.p, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSchtfittsf");
        gu = own.u, gv = own.v, gp = own.p;
    }
    if (n_u < 2 || n_v < 2) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSchtfittsf");
    }
    ScratchArray<double> un((size_t)n_u, rc), vn((size_t)n_v, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSchtfittsf");
    // Two sets of parameters are needed from here on. The scaled copies un and vn drive the knots
    // and fits, while gu and gv keep the surface's own parameters for evaluation, iso-curves and
    // the closure test.
    std::copy(gu, gu + n_u, un.data());
    std::copy(gv, gv + n_v, vn.data());
    BSscale_par(n_u, un.data(), rc);
    if (*rc == RC_OK) BSscale_par(n_v, vn.data(), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSchtfittsf");

    const bspline_surface *s = surface;
    // A direction is kept only on a non-rational surface, because the result carries no weights; a
    // rational surface takes the two-way fit even when both orders match. A non-rational surface
    // of orders 4 and 3 refitted to 4 and 4 keeps u and refits v.
    const bool keep_u = !s->rational && u_order == s->u_order;
    const bool keep_v = !s->rational && v_order == s->v_order;
    // Arrays that dst still points to are not released here, and dst must be a different record
    // from surface, which is read until the end.
    std::memset(dst, 0, sizeof *dst);
    // With nothing to refit the grid goes unused and the surface is copied. The arrays are
    // allocated first, without weights, as a kept direction implies a non-rational surface.
    if (keep_u && keep_v) {
        dst->poles = static_cast<double *>(
            BSdbgalloc(sizeof(double) * 3 * (size_t)s->u_num_poles * s->v_num_poles));
        dst->u_knots = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)s->u_num_knots));
        dst->v_knots = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)s->v_num_knots));
        if (!dst->poles || !dst->u_knots || !dst->v_knots) {
            *rc = RC_NO_MEMORY;
            return bs::trace(rc, "BSchtfittsf");
        }
        BSsf_copy(rc, s, dst);
        return bs::trace(rc, "BSchtfittsf");
    }
    const bs_long nu = s->u_num_poles, nv = s->v_num_poles;
    bs_long np_u = nu, np_v = nv;
    if (keep_u || keep_v) {
        // one-direction refit: lines of iso-curve poles
        const bool refit_v = keep_u;
        // At a fixed v the surface is a curve in u with nu poles, and each of those poles moves
        // along its own curve as v changes. Refitting v therefore means fitting nu lines of n_v
        // poles each, which leaves the u knots valid; refitting u is the mirror case.
        const bs_long lines = refit_v ? nu : nv, n = refit_v ? n_v : n_u;
        ScratchArray<double> rows((size_t)3 * lines * n, rc);
        bspline_curve iso;
        const bs_long icp = refit_v ? nu : nv, ick = refit_v ? s->u_num_knots : s->v_num_knots;
        BSstallcvfl(icp, s->rational, ick, &iso, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSchtfittsf");
        for (bs_long j = 0; j < n && *rc == RC_OK; ++j) {
            const double val = refit_v ? gv[j] : gu[j];
            BSconstprcv(rc, s, refit_v ? 2 : 1, &val, 0, &iso);
            // Turns samples into lines: with n = 10, pole 2 of sample 3 lands at index 23.
            for (bs_long k = 0; k < lines && *rc == RC_OK; ++k)
                std::memcpy(&rows[3 * (k * n + j)], iso.poles + 3 * k, 3 * sizeof(double));
        }
        // The release uses its own status so that an error from the loop is still in rc for the
        // check that follows.
        bs_long local = RC_OK;
        BSstfrecvfl(&local, &iso);
        if (*rc != RC_OK) return bs::trace(rc, "BSchtfittsf");
        ScratchArray<double> nodes((size_t)nv, rc);
        bs_long cnt = 0;
        if (*rc == RC_OK)
            BSnodevals(s->v_order, s->v_num_knots, s->v_knots, 0, &cnt, nodes.data(), rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSchtfittsf");
        double *knots = nullptr, *poles = nullptr;
        bs_long np = 0;
        if (refit_v) {
            auto tan = [&](bs_long l, bool start, double *t) {
                // With clamped u knots the first and last lines run along the surface's edges,
                // where a surface derivative applies. Inner lines run through poles that generally
                // lie off the surface, so they get no tangents.
                if (l != 0 && l != lines - 1) return false;
                return unit_derivative(s, l == 0 ? gu[0] : gu[n_u - 1], start ? gv[0] : gv[n_v - 1],
                                       false, t, rc);
            };
            fit_lines(lines, n, rows.data(), vn.data(), v_order, s->v_periodic, tan, &np, &knots,
                      &poles, rc);
        } else {
            auto tan = [&](bs_long l, bool start, double *t) {
                // Line l is a row of poles without a v parameter of its own, so the node value of
                // v pole l stands in for it.
                return unit_derivative(s, start ? gu[0] : gu[n_u - 1], nodes[l], true, t, rc);
            };
            fit_lines(lines, n, rows.data(), un.data(), u_order, s->u_periodic, tan, &np, &knots,
                      &poles, rc);
        }
        // The arrays go into dst before rc is checked, so after a failure they are still reachable
        // through dst, whose counts are then still zero.
        dst->poles = poles;
        if (refit_v) {
            dst->v_knots = knots;
            dst->u_knots =
                static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)s->u_num_knots));
        } else {
            dst->u_knots = knots;
            dst->v_knots =
                static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)s->v_num_knots));
        }
        if (*rc != RC_OK) return bs::trace(rc, "BSchtfittsf");
        if (!dst->u_knots || !dst->v_knots) {
            *rc = RC_NO_MEMORY;
            return bs::trace(rc, "BSchtfittsf");
        }
        if (refit_v) {
            np_v = np;
            std::memcpy(dst->u_knots, s->u_knots, sizeof(double) * (size_t)s->u_num_knots);
            // line k holds the v poles of u pole k: transpose to u fastest
            ScratchArray<double> t((size_t)3 * nu * np_v, rc);
            if (*rc != RC_OK) return bs::trace(rc, "BSchtfittsf");
            for (bs_long k = 0; k < nu; ++k)
                for (bs_long j = 0; j < np_v; ++j)
                    std::memcpy(&t[3 * (j * nu + k)], poles + 3 * (k * np_v + j),
                                3 * sizeof(double));
            std::memcpy(poles, t.data(), sizeof(double) * 3 * (size_t)nu * np_v);
        } else {
            // No transpose here: each of the nv lines already holds np_u consecutive poles, which
            // is the u fastest order.
            np_u = np;
            std::memcpy(dst->v_knots, s->v_knots, sizeof(double) * (size_t)s->v_num_knots);
        }
    } else {
        // two-way fit: sample rows in u, then columns of their poles in v
        double *uk = nullptr, *up = nullptr;
        // Each line is a real grid row at v = gv[l], so unlike the pole lines above every row can
        // take surface derivatives at its ends.
        auto tan_u = [&](bs_long l, bool start, double *t) {
            return unit_derivative(s, start ? gu[0] : gu[n_u - 1], gv[l], true, t, rc);
        };
        fit_lines(n_v, n_u, gp, un.data(), u_order, s->u_periodic, tan_u, &np_u, &uk, &up, rc);
        dst->u_knots = uk;
        // The row poles are an intermediate result that never reaches dst; the reference makes the
        // destructor free whatever fit_lines stored in up.
        struct Free {
            double *&p;
            ~Free() { BSdbgfree(p); }
        } free_up{up};
        if (*rc != RC_OK) return bs::trace(rc, "BSchtfittsf");
        ScratchArray<double> cols((size_t)3 * np_u * n_v, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSchtfittsf");
        // Regroups the row fits by pole, so that column i holds pole i of all n_v rows. This works
        // because the rows share one knot vector and hence one pole count.
        for (bs_long i = 0; i < np_u; ++i)
            for (bs_long j = 0; j < n_v; ++j)
                std::memcpy(&cols[3 * (i * n_v + j)], up + 3 * (j * np_u + i), 3 * sizeof(double));
        double *vk = nullptr, *vp = nullptr;
        auto tan_v = [&](bs_long l, bool start, double *t) {
            if (l != 0 && l != np_u - 1) return false;
            return unit_derivative(s, l == 0 ? gu[0] : gu[n_u - 1], start ? gv[0] : gv[n_v - 1],
                                   false, t, rc);
        };
        fit_lines(np_u, n_v, cols.data(), vn.data(), v_order, s->v_periodic, tan_v, &np_v, &vk, &vp,
                  rc);
        dst->v_knots = vk;
        dst->poles = vp;
        if (*rc != RC_OK) return bs::trace(rc, "BSchtfittsf");
        ScratchArray<double> t((size_t)3 * np_u * np_v, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSchtfittsf");
        // The column fits come out v fastest, so they are transposed: with np_u = 5 and np_v = 6,
        // pole i = 1, j = 2 moves from index 8 to index 11.
        for (bs_long i = 0; i < np_u; ++i)
            for (bs_long j = 0; j < np_v; ++j)
                std::memcpy(&t[3 * (j * np_u + i)], vp + 3 * (i * np_v + j), 3 * sizeof(double));
        std::memcpy(vp, t.data(), sizeof(double) * 3 * (size_t)np_u * np_v);
    }
    dst->u_order = u_order;
    dst->v_order = v_order;
    dst->u_num_poles = np_u;
    dst->v_num_poles = np_v;
    // Matches the fitted knot arrays because fit_lines derived the pole count as knots minus
    // order.
    dst->u_num_knots = np_u + u_order;
    dst->v_num_knots = np_v + v_order;
    dst->u_periodic = s->u_periodic;
    dst->v_periodic = s->v_periodic;
    dst->planar = s->planar;
    dst->pos_orient = s->pos_orient;
    dst->on_off = s->on_off;
    // Cleared when the order equals the pole count, a single span: order 4 with 4 poles gives 0,
    // with 6 poles gives 1.
    dst->u_non_uniform = u_order != np_u;
    dst->v_non_uniform = v_order != np_v;
    dst->rational = 0;
    dst->weights = nullptr;
    dst->num_boundaries = 0;
    dst->boundaries = nullptr;
    // The domain runs from knot order - 1 to knot num_poles. A closed flag carries over only if
    // the grid reaches both ends within the knot tolerance: on a domain of 0 to 1, a grid ending
    // at 0.5 gives an open result.
    const bool u_full = std::fabs(gu[n_u - 1] - s->u_knots[s->u_num_poles]) <= ktol &&
                        std::fabs(gu[0] - s->u_knots[s->u_order - 1]) <= ktol;
    const bool v_full = std::fabs(gv[n_v - 1] - s->v_knots[s->v_num_poles]) <= ktol &&
                        std::fabs(gv[0] - s->v_knots[s->v_order - 1]) <= ktol;
    dst->u_phy_closed = u_full ? s->u_phy_closed : 0;
    dst->v_phy_closed = v_full ? s->v_phy_closed : 0;
    bs::trace(rc, "BSchtfittsf");
}
