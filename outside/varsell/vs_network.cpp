// Ruled and network surfaces from curves.  A network cell is the Coons
// patch L_u + L_v - T of its boundary pieces; in Bezier form of degree
// (p, q) its pole (a, b) is (1 - b/q) U0[a] + (b/q) U1[a] + (1 - a/p) V0[b]
// + (a/p) V1[b] minus the bilinear interpolant of the corners at
// (a/p, b/q), which reproduces the four boundaries.
#include "common/bs_records.hpp"
#include "outside/varsell/vs_network.h"

#include <cmath>

#include "outside/varsell/vs_core.h"

namespace {

// The tolerance is an absolute difference per knot, so curves over differently scaled parameter
// ranges do not match even when their shapes agree.
bool same_knots(const bspline_curve *a, const bspline_curve *b, double tol) {
    if (a->order != b->order || a->num_poles != b->num_poles) return false;
    for (bs_long i = 0; i < a->num_knots; ++i)
        if (std::fabs(a->knots[i] - b->knots[i]) > tol) return false;
    return true;
}

// True when the curve is a clamped chain of `pieces` Bezier pieces.
bool bezier_chain(const bspline_curve *cv, bs_long pieces) {
    const bs_long k = cv->order;
    // Neighbouring pieces share an end pole, hence k - 1 new poles per piece plus one: two cubic
    // pieces (k = 4) need 7. This test comes first because the knot indices below rely on the
    // count.
    if (k < 2 || cv->num_poles != pieces * (k - 1) + 1) return false;
    const double *t = cv->knots;
    // Both ends need k equal knots. These comparisons are exact, unlike the tolerance in
    // same_knots.
    for (bs_long i = 1; i < k; ++i)
        if (t[i] != t[0] || t[cv->num_poles + i] != t[cv->num_poles]) return false;
    for (bs_long m = 1; m < pieces; ++m) {
        // Interior knots come in groups of k - 1, the first at index k. For two cubic pieces on 0
        // 0 0 0 1 1 1 2 2 2 2 the only group starts at index 4. Each group must also lie strictly
        // above the one before, so that no piece is empty.
        const bs_long at = k + (m - 1) * (k - 1);
        for (bs_long i = 1; i < k - 1; ++i)
            if (t[at + i] != t[at]) return false;
        if (!(t[at] > t[at - 1])) return false;
    }
    return t[cv->num_poles] > t[cv->num_poles - 1];
}

} // namespace

extern "C" {

bs_short BSavgpts(bs_long *rc, bs_long n, const double *points, const double *weights,
                  double *average) {
    if (n < 1 || !points || !average) {
        *rc = RC_INVALID;
        return FALSE;
    }
    double s[3] = {0.0, 0.0, 0.0};
    for (bs_long i = 0; i < n; ++i) {
        const double w = weights ? weights[i] : 1.0;
        // The weight is a divisor only: it turns a homogeneous point into a Cartesian one, and all
        // points then count equally. (2,0,0) with weight 2 and (3,0,0) with weight 1 average to
        // (2,0,0).
        if (w == 0.0) {
            *rc = RC_INVALID;
            return FALSE;
        }
        for (int c = 0; c < 3; ++c) s[c] += points[3 * i + c] / w;
    }
    for (int c = 0; c < 3; ++c) average[c] = s[c] / (double)n;
    return TRUE;
}

bs_short BSruled_sf1(bs_long *rc, const bspline_curve *curve1, const bspline_curve *curve2,
                     bspline_surface *surface) {
    // The caller provides the surface with its arrays; nothing is allocated here. There must be
    // room for 2 n poles, the knots of curve1 and 4 v knots, and for 2 n weights when the curves
    // are rational.
    if (!bs::curve_record_ok(curve1, bs::kNoOrderLimit, bs::KnotCheck::none) ||
        !bs::curve_record_ok(curve2, bs::kNoOrderLimit, bs::KnotCheck::none) || !surface ||
        !surface->poles || !surface->u_knots || !surface->v_knots ||
        (curve1->rational && !surface->weights)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    // Row i of both curves is joined pole by pole, which gives a ruled surface only if both share
    // one basis. No degree raising or knot insertion is done to make them agree.
    if (curve1->rational != curve2->rational ||
        !same_knots(curve1, curve2, BSparameters[BSTOLPAR_knot_tol])) {
        *rc = RC_INCOMPATIBLE;
        return FALSE;
    }
    const bs_long n = curve1->num_poles;
    const bspline_curve *rows[2] = {curve1, curve2};
    // Poles are stored with u running fastest: curve1 fills the row at v = 0 and curve2 the row at
    // v = 1.
    for (int r = 0; r < 2; ++r)
        for (bs_long i = 0; i < n; ++i) {
            for (int c = 0; c < 3; ++c)
                surface->poles[3 * (r * n + i) + c] = rows[r]->poles[3 * i + c];
            if (curve1->rational) surface->weights[r * n + i] = rows[r]->weights[i];
        }
    // The u knots come from curve1 alone; those of curve2 may differ from them by up to the knot
    // tolerance.
    for (bs_long i = 0; i < curve1->num_knots; ++i) surface->u_knots[i] = curve1->knots[i];
    surface->v_knots[0] = surface->v_knots[1] = 0.0;
    surface->v_knots[2] = surface->v_knots[3] = 1.0;
    surface->u_order = curve1->order;
    surface->v_order = 2;
    surface->u_num_poles = n;
    surface->v_num_poles = 2;
    surface->u_num_knots = curve1->num_knots;
    surface->v_num_knots = 4;
    surface->u_periodic = surface->v_periodic = 0;
    surface->u_non_uniform = curve1->non_uniform;
    surface->v_non_uniform = 0;
    surface->rational = curve1->rational ? 1 : 0;
    if (!curve1->rational) surface->weights = nullptr;
    surface->planar = 0;
    surface->u_phy_closed = curve1->phy_closed && curve2->phy_closed;
    surface->v_phy_closed = 0;
    return TRUE;
}

void BSsfnetcvs(bs_long num_u, bspline_curve *const *u_curves, bs_long num_v,
                bspline_curve *const *v_curves, bspline_surface **surface, bs_long *rc) {
    if (!surface || !u_curves || !v_curves || num_u < 2 || num_v < 2) {
        *rc = RC_INVALID;
        return;
    }
    *surface = nullptr;
    const double tol = BSparameters[BSTOLPAR_knot_tol];
    // The blend below adds and subtracts plain poles without weights, so rational curves are
    // refused.
    for (bs_long i = 0; i < num_u; ++i)
        if (!bs::curve_record_ok(u_curves[i], bs::kNoOrderLimit, bs::KnotCheck::none) ||
            u_curves[i]->rational) {
            *rc = RC_INVALID;
            return;
        }
    for (bs_long j = 0; j < num_v; ++j)
        if (!bs::curve_record_ok(v_curves[j], bs::kNoOrderLimit, bs::KnotCheck::none) ||
            v_curves[j]->rational) {
            *rc = RC_INVALID;
            return;
        }
    const bspline_curve *u0 = u_curves[0], *v0 = v_curves[0];
    // Each u curve has one Bezier piece per gap between v curves, so num_v - 1 pieces, and the v
    // curves likewise num_u - 1. Piece boundaries therefore fall on the grid crossings, and the
    // curves must be passed in the order in which they are crossed.
    for (bs_long i = 0; i < num_u; ++i)
        if (!same_knots(u_curves[i], u0, tol) || !bezier_chain(u_curves[i], num_v - 1)) {
            *rc = RC_INCOMPATIBLE;
            return;
        }
    for (bs_long j = 0; j < num_v; ++j)
        if (!same_knots(v_curves[j], v0, tol) || !bezier_chain(v_curves[j], num_u - 1)) {
            *rc = RC_INCOMPATIBLE;
            return;
        }
    const bs_long p = u0->order - 1, q = v0->order - 1;
    const bs_long NU = u0->num_poles, NV = v0->num_poles;
    bspline_surface *sf = nullptr;
    // The surface takes its sizes and knots from the first curve of each family, which the checks
    // above have shown to stand for the rest.
    BSallocsf(u0->order, v0->order, NU, NV, 0, 0, &sf, rc);
    if (*rc != RC_OK) return;
    for (bs_long i = 0; i < u0->num_knots; ++i) sf->u_knots[i] = u0->knots[i];
    for (bs_long i = 0; i < v0->num_knots; ++i) sf->v_knots[i] = v0->knots[i];
    // Cell (cu, cv) lies between v curves cu, cu + 1 and u curves cv, cv + 1.
    for (bs_long cv = 0; cv + 1 < num_u; ++cv)
        for (bs_long cu = 0; cu + 1 < num_v; ++cu) {
            // A piece starts p poles after the previous one because the end pole is shared; the v
            // curves step by q in the same way.
            const double *U0 = u_curves[cv]->poles + 3 * (cu * p),
                         *U1 = u_curves[cv + 1]->poles + 3 * (cu * p);
            const double *V0 = v_curves[cu]->poles + 3 * (cv * q),
                         *V1 = v_curves[cu + 1]->poles + 3 * (cv * q);
            // The corners are read from the u curves, so the v curves must pass through the same
            // points for the patch to follow them.
            const double *C00 = U0, *C10 = U0 + 3 * p, *C01 = U1, *C11 = U1 + 3 * p;
            for (bs_long b = 0; b <= q; ++b)
                for (bs_long a = 0; a <= p; ++a) {
                    const double s = (double)a / (double)p, t = (double)b / (double)q;
                    // Row cv * q + b, column cu * p + a, in rows of NU poles. With p = q = 3 and
                    // three v curves NU is 7, and cell cu = 1, cv = 0 puts a = 1, b = 2 at pole 2
                    // * 7 + 4 = 18. Neighbouring cells write their common edge twice, with the
                    // same values from the same curve.
                    double *out = sf->poles + 3 * ((cv * q + b) * NU + cu * p + a);
                    for (int c = 0; c < 3; ++c) {
                        double v;
                        // Edge poles are copied instead of blended, so they carry no rounding and
                        // adjoining cells agree exactly. Only inner poles use the Coons sum: for p
                        // = q = 2 with corners at 0 and the four edge poles at 1, the middle one
                        // is 4 * 0.5 - 0 = 2.
                        if (b == 0)
                            v = U0[3 * a + c];
                        else if (b == q)
                            v = U1[3 * a + c];
                        else if (a == 0)
                            v = V0[3 * b + c];
                        else if (a == p)
                            v = V1[3 * b + c];
                        else
                            v = (1 - t) * U0[3 * a + c] + t * U1[3 * a + c] +
                                (1 - s) * V0[3 * b + c] + s * V1[3 * b + c] -
                                ((1 - s) * (1 - t) * C00[c] + s * (1 - t) * C10[c] +
                                 (1 - s) * t * C01[c] + s * t * C11[c]);
                        out[c] = v;
                    }
                }
        }
    // A single Bezier piece has as many poles as its order and no interior knots; anything longer
    // is flagged as non-uniform.
    sf->u_non_uniform = NU != u0->order;
    sf->v_non_uniform = NV != v0->order;
    *surface = sf;
}

} // extern "C"
