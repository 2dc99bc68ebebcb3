// Fillet of two planes: the axis is the intersection of the two planes
// offset by the radius towards the chosen sides; the section is the short
// circular arc between the tangent points, one rational quadratic segment
// (middle weight cos of half the angle).
#include <algorithm>
#include <cmath>

#include "common/bs_math.hpp"
#include "outside/gostrin/gs_fillet.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_sfpoints.h"

namespace {

// Plane of a planar surface: a point and the unit normal at the middle;
// false when a pole is off that plane by more than dist_tol.
bool plane_of(const bspline_surface *s, double *point, double *normal, bs_long *rc) {
    const double u = 0.5 * (s->u_knots[s->u_order - 1] + s->u_knots[s->u_num_poles]);
    const double v = 0.5 * (s->v_knots[s->v_order - 1] + s->v_knots[s->v_num_poles]);
    if (!BSsfevaln(s, u, v, 0, nullptr, point, normal, rc)) return false;
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    for (bs_long k = 0; k < s->u_num_poles * s->v_num_poles; ++k) {
        const double w = s->rational ? s->weights[k] : 1.0;
        const double d[3] = {s->poles[3 * k] / w - point[0], s->poles[3 * k + 1] / w - point[1],
                             s->poles[3 * k + 2] / w - point[2]};
        if (std::fabs(bs::dot3(d, normal)) > tol) {
            *rc = RC_UNSUPPORTED;
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" {

void BSfilletsfd(const bspline_surface *first, const bspline_surface *second, double radius,
                 const double *ref, bs_short side1, bs_short side2, bspline_surface **fillet,
                 bs_long *rc) {
    if (fillet) *fillet = nullptr;
    const double dtol = BSparameters[BSTOLPAR_dist_tol];
    if (!first || !second || !ref || !fillet || !first->poles || !second->poles ||
        !(radius > dtol) || !std::isfinite(radius)) {
        *rc = RC_INVALID;
        return;
    }
    double p1[3], n1[3], p2[3], n2[3];
    if (!plane_of(first, p1, n1, rc) || !plane_of(second, p2, n2, rc)) return;
    if (!side1)
        for (double &c : n1) c = -c;
    if (!side2)
        for (double &c : n2) c = -c;
    double d[3];
    bs::cross3(n1, n2, d);
    const double len = std::sqrt(bs::dot3(d, d));
    if (!(len * len > BSparameters[BSTOLPAR_sin_sq_tol])) {
        *rc = RC_INVALID;
        return;
    }
    for (double &c : d) c /= len;
    // Axis point nearest ref: C = ref + a n1 + b n2 with (C - p1) . n1 = r
    // and (C - p2) . n2 = r.
    const double g = bs::dot3(n1, n2);
    double r1[3], r2[3];
    for (int c = 0; c < 3; ++c) r1[c] = ref[c] - p1[c], r2[c] = ref[c] - p2[c];
    const double e1 = radius - bs::dot3(r1, n1), e2 = radius - bs::dot3(r2, n2);
    const double det = 1.0 - g * g;
    const double a = (e1 - g * e2) / det, b = (e2 - g * e1) / det;
    double C[3];
    for (int c = 0; c < 3; ++c) C[c] = ref[c] + a * n1[c] + b * n2[c];
    // Stretch along the axis covered by both surfaces' poles.
    double lo = -INFINITY, hi = INFINITY;
    for (const bspline_surface *s : {first, second}) {
        double smin = INFINITY, smax = -INFINITY;
        for (bs_long k = 0; k < s->u_num_poles * s->v_num_poles; ++k) {
            const double w = s->rational ? s->weights[k] : 1.0;
            const double q[3] = {s->poles[3 * k] / w - C[0], s->poles[3 * k + 1] / w - C[1],
                                 s->poles[3 * k + 2] / w - C[2]};
            const double t = bs::dot3(q, d);
            smin = std::min(smin, t), smax = std::max(smax, t);
        }
        lo = std::max(lo, smin), hi = std::min(hi, smax);
    }
    if (!(hi - lo > dtol)) {
        *rc = RC_NO_SOLUTION;
        return;
    }
    // Section arc from T1 = C - r n1 to T2 = C - r n2.
    const double theta = std::acos(std::max(-1.0, std::min(1.0, g)));
    const double half = 0.5 * theta, w_mid = std::cos(half);
    double m[3];
    for (int c = 0; c < 3; ++c) m[c] = -(n1[c] + n2[c]);
    const double ml = std::sqrt(bs::dot3(m, m));
    bspline_surface *f = nullptr;
    BSallocsf(3, 2, 3, 2, 1, 0, &f, rc);
    if (*rc != RC_OK) return;
    for (int j = 0; j < 2; ++j) {
        const double s = j == 0 ? lo : hi;
        double base[3];
        for (int c = 0; c < 3; ++c) base[c] = C[c] + s * d[c];
        double *P = f->poles + 9 * j;
        for (int c = 0; c < 3; ++c) {
            P[c] = base[c] - radius * n1[c];
            P[3 + c] = (base[c] + m[c] / ml * radius / w_mid) * w_mid;
            P[6 + c] = base[c] - radius * n2[c];
        }
        f->weights[3 * j] = 1.0, f->weights[3 * j + 1] = w_mid, f->weights[3 * j + 2] = 1.0;
    }
    const double uk[6] = {0, 0, 0, 1, 1, 1}, vk[4] = {0, 0, 1, 1};
    for (int k = 0; k < 6; ++k) f->u_knots[k] = uk[k];
    for (int k = 0; k < 4; ++k) f->v_knots[k] = vk[k];
    f->u_non_uniform = f->v_non_uniform = 0;
    f->pos_orient = 1;
    f->on_off = 1;
    *fillet = f;
}

} // extern "C"
