// Surface reversal by reflecting the knot vector and reversing the pole
// rows; order raising of one direction through varsell's BSsfincord;
// reflection of points in a plane.
#include <cmath>
#include <initializer_list>
#include <cstring>
#include <utility>

#include "common/bs_records.hpp"
#include "outside/gostrin/gs_sfedit.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_sfjoin.h"

namespace {

// Swapping alone would leave the values descending; a + b - k turns them ascending again with the
// same ends. For example 0 0 1 3 3 is swapped to 3 3 1 0 0 and mapped to 0 0 2 3 3.
void reflect_knots(double *k, bs_long n) {
    // Both ends are read first because the second loop overwrites them.
    const double a = k[0], b = k[n - 1];
    for (bs_long i = 0, j = n - 1; i < j; ++i, --j) std::swap(k[i], k[j]);
    for (bs_long i = 0; i < n; ++i) k[i] = a + b - k[i];
}

// Reverses one direction in place: poles, weights, knots and boundary points all have to change
// together, or the surface changes shape. The orientation flag is left to the callers.
void reverse(bspline_surface *s, bool in_u) {
    const bs_long nu = s->u_num_poles, nv = s->v_num_poles;
    auto swap_poles = [&](bs_long p, bs_long q) {
        for (int c = 0; c < 3; ++c) std::swap(s->poles[3 * p + c], s->poles[3 * q + c]);
        // A weight belongs to its pole and must travel with it.
        if (s->rational) std::swap(s->weights[p], s->weights[q]);
    };
    // Poles are stored with u fastest, so pole (i, j) is at j * nu + i. Each row or column is
    // swapped from both ends inwards, and a middle pole stays where it is.
    if (in_u) {
        for (bs_long j = 0; j < nv; ++j)
            for (bs_long i = 0, k = nu - 1; i < k; ++i, --k) swap_poles(j * nu + i, j * nu + k);
    } else {
        for (bs_long i = 0; i < nu; ++i)
            for (bs_long j = 0, k = nv - 1; j < k; ++j, --k) swap_poles(j * nu + i, k * nu + i);
    }
    double *knots = in_u ? s->u_knots : s->v_knots;
    const bs_long nk = in_u ? s->u_num_knots : s->v_num_knots;
    const double a = knots[0], b = knots[nk - 1];
    reflect_knots(knots, nk);
    if (s->boundaries)
        for (bs_short e = 0; e < s->num_boundaries; ++e) {
            surface_boundary &bd = s->boundaries[e];
            if (!bd.points) continue;
            for (bs_long p = 0; p < bd.num_points; ++p) {
                // Boundary points are (u, v) pairs and only the reversed component is mapped: in a
                // range 0 to 4, u = 1 becomes 3.
                double &t = bd.points[2 * p + (in_u ? 0 : 1)];
                t = a + b - t;
            }
        }
}

void toggle_orient(bspline_surface *s) { s->pos_orient = s->pos_orient == 0 ? 1 : 0; }

} // namespace

extern "C" {

bs_short BSrevsf_u(bs_long *rc, bspline_surface *surface) {
    if (!bs::surface_record_ok(surface, bs::kNoOrderLimit, bs::KnotCheck::none)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    reverse(surface, true);
    toggle_orient(surface);
    return TRUE;
}

bs_short BSrevsf_v(bs_long *rc, bspline_surface *surface) {
    if (!bs::surface_record_ok(surface, bs::kNoOrderLimit, bs::KnotCheck::none)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    reverse(surface, false);
    toggle_orient(surface);
    return TRUE;
}

bs_short BSrevsf_uv(bs_long *rc, bspline_surface *surface) {
    if (!bs::surface_record_ok(surface, bs::kNoOrderLimit, bs::KnotCheck::none)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    // The two passes touch different knot vectors and their normal flips cancel, so toggle_orient
    // is not called.
    reverse(surface, true);
    reverse(surface, false);
    return TRUE;
}

void BSsfincuord(bs_short order, bspline_surface *surface, bs_long *rc) {
    if (!bs::surface_record_ok(surface, bs::kNoOrderLimit, bs::KnotCheck::none)) {
        *rc = RC_INVALID;
        return;
    }
    // Taking the larger order turns a request below the current one into no change; the v order is
    // passed as it stands.
    BSsfincord(order > surface->u_order ? order : surface->u_order, surface->v_order, surface, rc);
}

void BSsfincvord(bs_short order, bspline_surface *surface, bs_long *rc) {
    if (!bs::surface_record_ok(surface, bs::kNoOrderLimit, bs::KnotCheck::none)) {
        *rc = RC_INVALID;
        return;
    }
    // Here the u order is passed unchanged, and the v order is never lowered.
    BSsfincord(surface->u_order, order > surface->v_order ? order : surface->v_order, surface, rc);
}

bs_short BSmirpt(bs_long *rc, const double *point, const double *plane_point,
                 const double *plane_normal, double *out) {
    if (!point || !plane_point || !plane_normal || !out) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const double *n = plane_normal;
    const double nn = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    // Written as !(nn > 0) so that a NaN normal is refused along with a zero one; the finite test
    // refuses components whose squares overflow.
    if (!(nn > 0) || !std::isfinite(nn)) {
        *rc = RC_ZERO_LENGTH;
        return FALSE;
    }
    // Dividing by the squared length saves normalising the normal. For point (1, 2, 5), the plane
    // through the origin and normal (0, 0, 2), nn is 4, s is 2 * 10 / 4 = 5 and the image is (1,
    // 2, 5 - 5 * 2) = (1, 2, -5).
    const double s = 2.0 *
                     ((point[0] - plane_point[0]) * n[0] + (point[1] - plane_point[1]) * n[1] +
                      (point[2] - plane_point[2]) * n[2]) /
                     nn;
    // s is complete before the first write, which is what lets out share storage with point.
    for (int c = 0; c < 3; ++c) out[c] = point[c] - s * n[c];
    return TRUE;
}

// Stand-ins: the call is recorded and refused (see the header).
void BSmvcsnsfvc(void *w1, void *w2, void *w3, void *w4, void *w5, void *w6, void *w7, void *w8,
                 bs_long vector_option, const double *vector, void *w9, void *w10, bs_long *rc) {
    // Twelve of the 16 places are filled, in argument order; n counts them for the record.
    intptr_t w[16];
    bs_long n = 0;
    for (void *x : {w1, w2, w3, w4, w5, w6, w7, w8}) w[n++] = (intptr_t)x;
    w[n++] = vector_option;
    w[n++] = (intptr_t)vector;
    w[n++] = (intptr_t)w9;
    w[n++] = (intptr_t)w10;
    // A null vector is recorded as three zeros, while its address among the words still shows that
    // it was null.
    const double v[3] = {vector ? vector[0] : 0.0, vector ? vector[1] : 0.0,
                         vector ? vector[2] : 0.0};
    VSstandin_record("BSmvcsnsfvc", n, w, 3, v);
    if (rc) *rc = RC_UNSUPPORTED;
}

void BSortcvsfvc(void *w1, void *w2, void *w3, void *w4, void *w5, void *w6, void *w7,
                 bs_long vector_option, const double *vector, void *w8, void *w9, bs_long *rc) {
    // Eleven words are recorded here, one fewer than in BSmvcsnsfvc, because only seven pointers
    // precede the option.
    intptr_t w[16];
    bs_long n = 0;
    for (void *x : {w1, w2, w3, w4, w5, w6, w7}) w[n++] = (intptr_t)x;
    w[n++] = vector_option;
    w[n++] = (intptr_t)vector;
    w[n++] = (intptr_t)w8;
    w[n++] = (intptr_t)w9;
    const double v[3] = {vector ? vector[0] : 0.0, vector ? vector[1] : 0.0,
                         vector ? vector[2] : 0.0};
    VSstandin_record("BSortcvsfvc", n, w, 3, v);
    if (rc) *rc = RC_UNSUPPORTED;
}

} // extern "C"
