// Coons patch of four boundary pieces in exact B-spline form (linear blends
// at the Greville abscissae) and, on sides with a support surface, the
// cross-boundary legs turned into the support's tangent planes.
#include <cmath>
#include <cstring>

#include "common/bs_math.hpp"
#include "common/bs_records.hpp"
#include "outside/gostrin/gs_patches.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_interp.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_sfpoints.h"

namespace {

// Builds a surface from two pairs of opposite boundary curves and can bend its inner rows and
// columns towards neighbouring surfaces. Control runs from checks of the pairs and their corners,
// through blend parameters and the pole grid, to the optional tangent step on each side, and ends
// with the planarity test. Poles are held premultiplied by their weights, so blending works on
// four coordinates and distances are taken only after division by the weight. The surface is
// handed out at the very end; a failure before that frees it.
bool curve_ok(const bspline_curve *c) {
    return bs::curve_record_ok(c, bs::kNoOrderLimit, bs::KnotCheck::range) && c->order >= 2;
}

// Clamped ends put the first and last poles on the curve's end points, which the corner test and
// the boundary rows rely on. For order 4 and 7 poles, knots 0 to 3 must be equal and so must knots
// 7 to 10; the comparison is exact.
bool clamped(const bspline_curve *c) {
    const double *t = c->knots;
    for (bs_long i = 1; i < c->order; ++i)
        if (t[i] != t[0] || t[c->num_poles + i] != t[c->num_poles]) return false;
    return true;
}

// Order and pole count are compared before the knots, so the knot loop runs over two vectors of
// the same length.
bool compatible(const bspline_curve *a, const bspline_curve *b) {
    if (!curve_ok(a) || !curve_ok(b) || a->order != b->order || a->num_poles != b->num_poles ||
        !clamped(a) || !clamped(b))
        return false;
    const double tol = BSparameters[BSTOLPAR_knot_tol];
    for (bs_long i = 0; i < a->num_knots; ++i)
        if (std::fabs(a->knots[i] - b->knots[i]) > tol) return false;
    return true;
}

// Homogeneous pole i of a curve (x w, y w, z w, w).
void hpole(const bspline_curve *c, bs_long i, double *h) {
    const double w = c->rational ? c->weights[i] : 1.0;
    for (int k = 0; k < 3; ++k) h[k] = c->poles[3 * i + k];
    h[3] = w;
}

// Greville abscissae of the curve's knots mapped onto [0, 1].
void blend_params(const bspline_curve *c, double *out, bs_long *rc) {
    bs_long n = 0;
    BSnodevals(c->order, c->num_knots, c->knots, 0, &n, out, rc);
    if (*rc != RC_OK) return;
    const double a = out[0], b = out[c->num_poles - 1];
    // The linear map makes the first value exactly 0 and the last 1. Order 3 with knots 0 0 0 1 2
    // 2 2 has abscissae 0, 0.5, 1.5, 2, which become 0, 0.25, 0.75, 1.
    for (bs_long i = 0; i < c->num_poles; ++i) out[i] = (out[i] - a) / (b - a);
}

// Turns the legs of one side into the support's tangent planes.  The side
// runs along `count` poles at index base + k * step (k = 1 .. count-2, the
// corners stay), its second row at offset `inward`; the boundary's node
// points are evaluated on `side` at its Greville abscissae.
void tangent_side(const bspline_surface *support, const bspline_curve *side, double *poles,
                  double *weights, bs_long base, bs_long step, bs_long inward, double *normals,
                  bs_long *rc) {
    const bs_long n = side->num_poles;
    bs_long cnt = 0;
    double *nodes = static_cast<double *>(BSdbgsalloc(sizeof(double) * (size_t)n));
    if (!nodes) {
        *rc = RC_NO_SCRATCH;
        return;
    }
    BSnodevals(side->order, side->num_knots, side->knots, 0, &cnt, nodes, rc);
    for (bs_long k = 1; k + 1 < n && *rc == RC_OK; ++k) {
        double x[3], u = 0, v = 0, foot[3], d = 0, pt[3];
        if (!BScveval(side, nodes[k], 0, x, rc)) break;
        if (!BSmdistptsf(rc, support, x, &u, &v, foot, &d)) break;
        if (!BSsfevaln(support, u, v, 0, nullptr, pt, &normals[3 * k], rc)) break;
        // Rows use step 1 and columns step nu. In the last column of a patch with nu = 5, base is
        // 4 and inward is -1, so k = 2 gives boundary pole 14 and its neighbour 13, both in row 2.
        const bs_long b = base + k * step, i = b + inward;
        const double wb = weights ? weights[b] : 1.0, wi = weights ? weights[i] : 1.0;
        double leg[3];
        // The leg is measured between Cartesian points; the difference of premultiplied poles
        // would point elsewhere when the two weights differ.
        for (int c = 0; c < 3; ++c) leg[c] = poles[3 * i + c] / wi - poles[3 * b + c] / wb;
        const double *nv = &normals[3 * k];
        const double along = bs::dot3(leg, nv);
        // Only the part along the normal goes: leg (1, 2, 3) with normal (0, 0, 1) becomes (1, 2,
        // 0). The boundary pole stays, and the new position is multiplied by the neighbour's own
        // weight again.
        for (int c = 0; c < 3; ++c)
            poles[3 * i + c] = (poles[3 * b + c] / wb + leg[c] - along * nv[c]) * wi;
    }
    BSdbgsfree(nodes);
}

} // namespace

extern "C" void BSsfb4cvtan(bspline_curve *const *u_pair, bspline_curve *const *v_pair,
                            const bspline_surface *const *u_support,
                            const bspline_surface *const *v_support, bs_short *row_flags,
                            bs_short *patch_flags, double *const *u_work, double *const *v_work,
                            bspline_surface **patch, bs_long *rc) {
    if (patch) *patch = nullptr;
    if (!patch || !u_pair || !v_pair || !u_support || !v_support || !row_flags || !patch_flags ||
        !u_work || !v_work || !compatible(u_pair[0], u_pair[1]) ||
        !compatible(v_pair[0], v_pair[1])) {
        *rc = RC_INVALID;
        return;
    }
    const bspline_curve *U0 = u_pair[0], *U1 = u_pair[1], *V0 = v_pair[0], *V1 = v_pair[1];
    const bs_long nu = U0->num_poles, nv = V0->num_poles;
    const bool us[2] = {u_support[0] != nullptr, u_support[1] != nullptr};
    const bool vs[2] = {v_support[0] != nullptr, v_support[1] != nullptr};
    // With 2 poles across, the row next to one boundary is the opposite boundary and must not
    // move. With 3, two supported sides would both turn the single middle row, hence the minimum
    // of 4.
    if (((us[0] || us[1]) && nv < (us[0] && us[1] ? 4 : 3)) ||
        ((vs[0] || vs[1]) && nu < (vs[0] && vs[1] ? 4 : 3)) || (us[0] && !u_work[0]) ||
        (us[1] && !u_work[1]) || (vs[0] && !v_work[0]) || (vs[1] && !v_work[1])) {
        *rc = RC_INVALID;
        return;
    }
    // corners: U0 from V0 to V1, U1 likewise; V0 from U0 to U1
    double c[4][2][4];
    // Each corner is held twice, from the u piece in slot 0 and from the v piece in slot 1. The
    // two copies are compared below, and the blend then uses slot 0.
    hpole(U0, 0, c[0][0]), hpole(V0, 0, c[0][1]);
    hpole(U0, nu - 1, c[1][0]), hpole(V1, 0, c[1][1]);
    hpole(U1, 0, c[2][0]), hpole(V0, nv - 1, c[2][1]);
    hpole(U1, nu - 1, c[3][0]), hpole(V1, nv - 1, c[3][1]);
    for (auto &k : c) {
        double p[3], q[3];
        for (int i = 0; i < 3; ++i) p[i] = k[0][i] / k[0][3], q[i] = k[1][i] / k[1][3];
        bs_long local = RC_OK;
        // The negated comparison also rejects a distance that is not a number.
        if (!(BSdistptpt(&local, p, q) <= BSparameters[BSTOLPAR_dist_tol])) {
            *rc = RC_NOT_CONNECTED;
            return;
        }
    }
    const bs_short rational = (U0->rational || V0->rational) ? 1 : 0;
    // One scratch block serves both directions: nu values for the columns, then nv for the rows.
    double *lam = static_cast<double *>(BSdbgsalloc(sizeof(double) * (size_t)(nu + nv)));
    if (!lam) {
        *rc = RC_NO_SCRATCH;
        return;
    }
    double *mu = lam + nu;
    blend_params(U0, lam, rc);
    if (*rc == RC_OK) blend_params(V0, mu, rc);
    bspline_surface *s = nullptr;
    if (*rc == RC_OK) BSallocsf(U0->order, V0->order, nu, nv, rational, 0, &s, rc);
    if (*rc != RC_OK) {
        BSdbgsfree(lam);
        return;
    }
    // homogeneous corner values of the bilinear term (from the u pieces)
    for (bs_long r = 0; r < nv; ++r)
        for (bs_long q = 0; q < nu; ++q) {
            double a0[4], a1[4], b0[4], b1[4], h[4];
            hpole(U0, q, a0), hpole(U1, q, a1), hpole(V0, r, b0), hpole(V1, r, b1);
            const double l = lam[q], m = mu[r];
            for (int k = 0; k < 4; ++k)
                h[k] = r == 0        ? a0[k]
                       : r == nv - 1 ? a1[k]
                       : q == 0      ? b0[k]
                       : q == nu - 1
                           ? b1[k]
                           : (1 - m) * a0[k] + m * a1[k] + (1 - l) * b0[k] + l * b1[k] -
                                 ((1 - l) * (1 - m) * c[0][0][k] + l * (1 - m) * c[1][0][k] +
                                  (1 - l) * m * c[2][0][k] + l * m * c[3][0][k]);
            const bs_long at = r * nu + q;
            for (int k = 0; k < 3; ++k) s->poles[3 * at + k] = rational ? h[k] : h[k] / h[3];
            if (rational) s->weights[at] = h[3];
        }
    BSdbgsfree(lam);
    // The knots of the first curve of each pair serve the whole patch, as its partner agrees
    // within knot_tol.
    std::memcpy(s->u_knots, U0->knots, sizeof(double) * (size_t)U0->num_knots);
    std::memcpy(s->v_knots, V0->knots, sizeof(double) * (size_t)V0->num_knots);
    s->u_periodic = s->v_periodic = 0;
    s->u_non_uniform = s->v_non_uniform = 1;
    s->pos_orient = 1;
    s->on_off = 1;
    // supports: rows 0 / last (inward +-nu), columns 0 / last (inward +-1)
    double *W = rational ? s->weights : nullptr;
    for (int k = 0; k < 2 && *rc == RC_OK; ++k)
        if (us[k]) {
            // For k = 1 the side is the last row, starting at pole (nv - 1) * nu, and its inner
            // neighbour lies nu poles back.
            tangent_side(u_support[k], u_pair[k], s->poles, W, k ? (nv - 1) * nu : 0, 1,
                         k ? -nu : nu, u_work[k], rc);
            if (*rc == RC_OK) row_flags[k] = 1;
        }
    for (int k = 0; k < 2 && *rc == RC_OK; ++k)
        if (vs[k]) {
            tangent_side(v_support[k], v_pair[k], s->poles, W, k ? nu - 1 : 0, nu, k ? -1 : 1,
                         v_work[k], rc);
            if (*rc == RC_OK) patch_flags[k] = 1;
        }
    double normal[3];
    // Planarity is tested after the tangent step, because that step moves poles.
    if (*rc == RC_OK) BStst_plan(nu * nv, s->poles, W, &s->planar, normal, rc);
    if (*rc != RC_OK) {
        bs_long local = RC_OK;
        BSfreesf(&local, s);
        return;
    }
    *patch = s;
}
