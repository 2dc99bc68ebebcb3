// Preparation of a crossing branch: the sub-box spanned by the chain's end
// points and the critical points inside its boxes, and the restriction of
// F to it (Legendre form truncated at tol / 32, power form, derivatives).
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/legendre_restriction.h"
#include "tobrin/bases/polynomial_arithmetic.h"
#include "tobrin/bases/power_bezier_legendre.h"
#include "tobrin/implicit/implicit_resolution.h"

namespace {
// The box bounds are inclusive, so a critical point on the edge shared by two boxes of the chain
// still counts.
bool in_chain(bs_long m, const uv_rect *r, double u, double v) {
    for (bs_long k = 0; k < m; ++k)
        if (u >= r[k].u0 && u <= r[k].u1 && v >= r[k].v0 && v <= r[k].v1) return true;
    return false;
}
} // namespace

extern "C" void BSpreuvcrs(bs_long du, bs_long dv, bs_long m, const uv_rect *rects,
                           const derivative_table *table, const crossing_lists *crossings,
                           double tol, double u_s, double v_s, double u_e, double v_e,
                           double *u_low, double *u_high, double *v_low, double *v_high, double *G,
                           double *Gu, double *Gv, bs_long *du_out, bs_long *dv_out, double *L,
                           bs_long *rc) {
    *rc = RC_OK;
    if (du < 0 || dv < 0 || m < 1 || !rects || !table || !table->F || !crossings || !u_low ||
        !u_high || !v_low || !v_high || !G || !Gu || !Gv || !du_out || !dv_out || !L) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSpreuvcrs");
    }
    // Both ranges start inverted (low 1, high -1), so the first point taken in sets both bounds
    // for coordinates in [-1, 1]. If the chain holds no critical point, the end points merged in
    // below set them.
    double ul = 1.0, uh = -1.0, vl = 1.0, vh = -1.0;
    // BSreseuvl fills pts1 with common zeros of F and Fu, where v can turn back along the curve,
    // so these points widen the v range alone. The pts2 points (F = Fv = 0) do the same for u.
    for (bs_long k = 0; k < crossings->n1; ++k) {
        const double u = crossings->pts1[2 * k], v = crossings->pts1[2 * k + 1];
        if (in_chain(m, rects, u, v)) vl = std::min(vl, v), vh = std::max(vh, v);
    }
    for (bs_long k = 0; k < crossings->n2; ++k) {
        const double u = crossings->pts2[2 * k], v = crossings->pts2[2 * k + 1];
        if (in_chain(m, rects, u, v)) ul = std::min(ul, u), uh = std::max(uh, u);
    }
    // With ends (-0.5, 0) and (0.5, 0) and a pts1 point (0, 0.3), the box becomes [-0.5, 0.5] in u
    // and [0, 0.3] in v.
    ul = std::min({ul, u_s, u_e}), uh = std::max({uh, u_s, u_e});
    vl = std::min({vl, v_s, v_e}), vh = std::max({vh, v_s, v_e});
    *u_low = ul, *u_high = uh, *v_low = vl, *v_high = vh;
    const size_t M = (size_t)(du + 1) * (size_t)(dv + 1);
    bs::ScratchArray<double> r(M, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSpreuvcrs");
    BSlimlgd2(du, dv, table->F, ul, uh, vl, vh, r.data(), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSpreuvcrs");
    bs_long a = 0, b = 0;
    BStrunuvlgd(du, dv, r.data(), tol / 32.0, &a, &b, L);
    // A negative degree means that the whole restriction is negligible at this tolerance, so no
    // equation is left that could describe the branch.
    if (a < 0 || b < 0) {
        *rc = RC_IMPRECISE;
        return bs::trace(rc, "BSpreuvcrs");
    }
    *du_out = a, *dv_out = b;
    BSlgdtcan2(a, b, L, G, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSpreuvcrs");
    // A polynomial of degree 0 in u has no derivative coefficients, so Gu is filled as a zero
    // polynomial of degree (0, b); for b = 2 that is three zeros.
    if (a > 0)
        BSdercan2x(a, b, G, Gu);
    else
        std::fill(Gu, Gu + (b + 1), 0.0);
    if (b > 0)
        BSdercan2y(a, b, G, Gv);
    else
        std::fill(Gv, Gv + (a + 1), 0.0);
}
