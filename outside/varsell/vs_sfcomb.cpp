// Exchange of parameter directions (a transpose of the pole net) and the
// join of two surfaces whose common edge is the same pole column: the knot
// vectors are concatenated with the joint knot left of multiplicity
// order - 1, which keeps both pieces exactly.
#include <cmath>
#include <cstring>

#include "common/bs_records.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_sfcomb.h"

namespace {

double weight(const bspline_surface *s, bs_long idx) { return s->rational ? s->weights[idx] : 1.0; }

bool clamped_end(const double *k, bs_long order, bs_long n) {
    for (bs_long i = n; i < n + order; ++i)
        if (k[i] != k[n]) return false;
    return true;
}
bool clamped_start(const double *k, bs_long order) {
    for (bs_long i = 0; i < order; ++i)
        if (k[i] != k[order - 1]) return false;
    return true;
}

} // namespace

extern "C" {

bs_short BSexch_u_v(bs_long *rc, const bspline_surface *s, bspline_surface *out) {
    if (!bs::surface_record_ok(s, bs::kNoOrderLimit, bs::KnotCheck::none) || !out || out == s || !out->poles || !out->u_knots || !out->v_knots ||
        (s->rational && !out->weights)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const bs_long nu = s->u_num_poles, nv = s->v_num_poles;
    for (bs_long j = 0; j < nv; ++j)
        for (bs_long i = 0; i < nu; ++i) {
            const bs_long from = j * nu + i, to = i * nv + j;
            for (int c = 0; c < 3; ++c) out->poles[3 * to + c] = s->poles[3 * from + c];
            if (s->rational) out->weights[to] = s->weights[from];
        }
    std::memcpy(out->u_knots, s->v_knots, sizeof(double) * (size_t)s->v_num_knots);
    std::memcpy(out->v_knots, s->u_knots, sizeof(double) * (size_t)s->u_num_knots);
    out->u_order = s->v_order, out->v_order = s->u_order;
    out->u_periodic = s->v_periodic, out->v_periodic = s->u_periodic;
    out->u_non_uniform = s->v_non_uniform, out->v_non_uniform = s->u_non_uniform;
    out->u_num_poles = nv, out->v_num_poles = nu;
    out->u_num_knots = s->v_num_knots, out->v_num_knots = s->u_num_knots;
    out->rational = s->rational;
    out->planar = s->planar;
    out->u_phy_closed = s->v_phy_closed, out->v_phy_closed = s->u_phy_closed;
    out->pos_orient = s->pos_orient == 0 ? 1 : 0;
    out->on_off = s->on_off;
    out->num_boundaries = 0;
    return TRUE;
}

void BScomb2sfs(bs_short option1, bs_short option2, const bspline_surface *a,
                const bspline_surface *b, bspline_surface *out, bs_long *rc) {
    (void)option1, (void)option2;
    if (!bs::surface_record_ok(a, bs::kNoOrderLimit, bs::KnotCheck::none) || !bs::surface_record_ok(b, bs::kNoOrderLimit, bs::KnotCheck::none) || !out || !out->poles || !out->u_knots ||
        !out->v_knots || ((a->rational || b->rational) && !out->weights) || out == a || out == b) {
        *rc = RC_INVALID;
        return;
    }
    const bs_long k = a->u_order, n1 = a->u_num_poles, n2 = b->u_num_poles, nv = a->v_num_poles;
    if (b->u_order != k || b->v_order != a->v_order || b->v_num_poles != nv ||
        !clamped_end(a->u_knots, k, n1) || !clamped_start(b->u_knots, k)) {
        *rc = RC_INCOMPATIBLE;
        return;
    }
    const double ktol = BSparameters[BSTOLPAR_knot_tol], dtol = BSparameters[BSTOLPAR_dist_tol];
    for (bs_long i = 0; i < a->v_num_knots; ++i)
        if (std::fabs(a->v_knots[i] - b->v_knots[i]) > ktol) {
            *rc = RC_INCOMPATIBLE;
            return;
        }
    // Weight ratio along the joint, and the joint columns must coincide.
    const bool rational = a->rational || b->rational;
    double ratio = 1.0;
    if (rational) {
        const double wa = weight(a, n1 - 1), wb = weight(b, 0);
        if (!(std::fabs(wb) > 0)) {
            *rc = RC_INCOMPATIBLE;
            return;
        }
        ratio = wa / wb;
    }
    for (bs_long j = 0; j < nv; ++j) {
        const bs_long ia = j * n1 + n1 - 1, ib = j * n2;
        const double wa = weight(a, ia), wb = weight(b, ib) * ratio;
        if (std::fabs(wa - wb) > 1e-9 * (std::fabs(wa) + std::fabs(wb))) {
            *rc = RC_INCOMPATIBLE;
            return;
        }
        double d2 = 0;
        for (int c = 0; c < 3; ++c) {
            const double e = a->poles[3 * ia + c] / wa - b->poles[3 * ib + c] * ratio / wb;
            d2 += e * e;
        }
        if (std::sqrt(d2) > dtol) {
            *rc = RC_INCOMPATIBLE;
            return;
        }
    }
    const bs_long n = n1 + n2 - 1;
    for (bs_long j = 0; j < nv; ++j) {
        for (bs_long i = 0; i < n; ++i) {
            const bs_long to = j * n + i;
            double p[3], w;
            if (i < n1 - 1) {
                const bs_long from = j * n1 + i;
                for (int c = 0; c < 3; ++c) p[c] = a->poles[3 * from + c];
                w = weight(a, from);
            } else if (i == n1 - 1) {
                const bs_long fa = j * n1 + i, fb = j * n2;
                for (int c = 0; c < 3; ++c)
                    p[c] = 0.5 * (a->poles[3 * fa + c] + ratio * b->poles[3 * fb + c]);
                w = 0.5 * (weight(a, fa) + ratio * weight(b, fb));
            } else {
                const bs_long from = j * n2 + (i - n1 + 1);
                for (int c = 0; c < 3; ++c) p[c] = ratio * b->poles[3 * from + c];
                w = ratio * weight(b, from);
            }
            for (int c = 0; c < 3; ++c) out->poles[3 * to + c] = p[c];
            if (rational) out->weights[to] = w;
        }
    }
    const double shift = a->u_knots[n1] - b->u_knots[k - 1];
    bs_long c = 0;
    for (bs_long i = 0; i < n1 + k - 1; ++i) out->u_knots[c++] = a->u_knots[i];
    for (bs_long i = k; i < n2 + k; ++i) out->u_knots[c++] = b->u_knots[i] + shift;
    std::memmove(out->v_knots, a->v_knots, sizeof(double) * (size_t)a->v_num_knots);
    out->u_order = a->u_order, out->v_order = a->v_order;
    out->u_periodic = 0, out->v_periodic = a->v_periodic;
    out->u_non_uniform = 1, out->v_non_uniform = a->v_non_uniform;
    out->u_num_poles = n, out->v_num_poles = nv;
    out->u_num_knots = n + k, out->v_num_knots = a->v_num_knots;
    out->rational = rational ? 1 : 0;
    out->planar = a->planar && b->planar ? 1 : 0;
    // Closed in u when the outer columns meet.
    bool closed_u = true;
    for (bs_long j = 0; j < nv && closed_u; ++j) {
        const bs_long s0 = j * n, s1 = j * n + n - 1;
        const double w0 = rational ? out->weights[s0] : 1.0, w1 = rational ? out->weights[s1] : 1.0;
        double d2 = 0;
        for (int q = 0; q < 3; ++q) {
            const double e = out->poles[3 * s0 + q] / w0 - out->poles[3 * s1 + q] / w1;
            d2 += e * e;
        }
        closed_u = std::sqrt(d2) <= dtol;
    }
    out->u_phy_closed = closed_u ? 1 : 0;
    out->v_phy_closed = a->v_phy_closed && b->v_phy_closed ? 1 : 0;
    out->pos_orient = a->pos_orient;
    out->on_off = 1;
    out->num_boundaries = 0;
}

} // extern "C"
