// Measures of cylinder and cone surfaces from their sections and circular
// samples.
#include "quellan/textform/cylinder_measures.hpp"

#include <cmath>

#include "outside/varsell/vs_approx.h"
#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_isocurve.h"
#include "outside/varsell/vs_lines.h"

namespace bs {

// Order 3 in u is tested first, so a surface of order 3 both ways counts as conic in u. The answer
// steers the sampling below: circular_samples swaps the roles of the u and v knots, counts and
// orders by it, and circular_surface_point puts the two parameters back in u, v order.
int conic_direction(const bspline_surface *sf) {
    return sf->u_order == 3 ? 0 : (sf->v_order == 3 ? 1 : -1);
}

// The axis direction and height come from one straight edge, running from the first section pole
// to the surface pole opposite it. *out is filled step by step, so after a failure it holds only
// what was reached.
bool measure_cylinder_section(const bspline_surface *sf, int conic_dir, bool surface_weights,
                              bspline_curve *section, bspline_curve *axis, double *height_out,
                              CylinderSection *out, bs_long *rc) {
    const bool conic_u = conic_dir == 0;
    // The section at the start of the straight direction's range.
    const double start = conic_u ? sf->v_knots[sf->v_order - 1] : sf->u_knots[sf->u_order - 1];
    if (!BSconstprcv(rc, sf, conic_u ? 2 : 1, &start, 0, section)) return false;
    const double *sp = section->poles, *sw = section->weights;
    // Surface weights lie with u running fastest, so the first three belong to this section only
    // when the conic direction is u; for v they must come from the section.
    const double *w = conic_u && surface_weights ? sf->weights : sw;
    double w0 = w[0], w1 = w[1], w2 = w[2];
    // Poles are stored multiplied by their weights. Dividing gives the true point: stored (2, 0,
    // 4) with weight 0.5 is (4, 0, 8).
    out->p0 = (1.0 / sw[0]) * vec3(sp);
    out->p1 = (1.0 / sw[1]) * vec3(sp + 3);
    const Vec3 p2 = (1.0 / sw[2]) * vec3(sp + 6);
    const bs_long last = section->num_poles - 1;
    out->plast = (1.0 / sw[last]) * vec3(sp + 3 * last);
    // Top: the pole at the start of the conic direction and the end of the
    // straight one.
    const bs_long top = conic_u ? (sf->v_num_poles - 1) * sf->u_num_poles : sf->u_num_poles - 1;
    const double tw = sf->weights[top];
    const Vec3 t = (1.0 / tw) * vec3(sf->poles + 3 * top);
    out->dir = t - out->p0;
    // The length must be taken before BSnorvec scales dir in place.
    out->height = norm(out->dir);
    *height_out = out->height;
    if (!BSnorvec(rc, out->dir.data())) return false;

    bs_long kind = 0;
    double centre[3];
    if (!BScncprop(rc, out->dir.data(), out->p0.data(), out->p1.data(), p2.data(), &w0, &w1, &w2,
                   &kind, centre, &out->semi1, &out->semi2, out->pts))
        return false;
    if (kind != CONIC_ELLIPSE && kind != CONIC_CIRCLE) {
        *rc = RC_INVALID;
        return false;
    }
    out->centre = vec3(centre);
    if (kind == CONIC_ELLIPSE) {
        for (int k = 0; k < 6; ++k) store(vec3(out->pts + 3 * k) - out->centre, out->pts + 3 * k);
    } else {
        out->semi2 = out->semi1;
        double q[3];
        const double t0 = section->knots[section->order - 1];
        const double t1 = section->knots[section->num_poles];
        if (!BScveval(section, t0 + 0.25 * (t1 - t0), 0, q, rc)) return false;
        const Vec3 r5 = vec3(q) - out->centre, r3 = out->p0 - out->centre;
        // These are six numbers, not six points: the first two points become the zero vector,
        // which is the centre itself in relative coordinates.
        for (int k = 0; k < 6; ++k) out->pts[k] = 0.0;
        store(r3, out->pts + 6);
        store(-1.0 * r3, out->pts + 9);
        store(r5, out->pts + 12);
        store(-1.0 * r5, out->pts + 15);
    }
    const Vec3 top_centre = out->centre + out->height * out->dir;
    bs_long line_kind = 0;
    if (!BSlngen(rc, out->centre.data(), top_centre.data(), axis, &line_kind)) return false;
    const double a0 = section->knots[section->order - 1], a1 = section->knots[section->num_poles];
    double length = 0;
    if (!BSarclength(rc, section, &a0, &a1, &length)) return false;
    // Section length times edge length is the lateral area only while the straight edges stand
    // perpendicular to the section.
    out->area = out->height * length;
    return true;
}

bool circular_surface_point(const bspline_surface *sf, int conic_dir, double c, double s, Vec3 *out,
                            bs_long *rc) {
    bs_long local = RC_OK;
    const bool ok = conic_dir == 0 ? BSsfeval(sf, c, s, 0, out->data(), &local)
                                   : BSsfeval(sf, s, c, 0, out->data(), &local);
    if (!ok || local != RC_OK) {
        *rc = RC_FAILED;
        return false;
    }
    return true;
}

bool circular_samples(const bspline_surface *sf, CircularSamples *out, bs_long *rc) {
    const int dir = conic_direction(sf);
    if (dir < 0) {
        *rc = RC_INVALID;
        return false;
    }
    const double *ck = dir == 0 ? sf->u_knots : sf->v_knots;
    const double *sk = dir == 0 ? sf->v_knots : sf->u_knots;
    const bs_long cn = dir == 0 ? sf->u_num_poles : sf->v_num_poles;
    const bs_long sn = dir == 0 ? sf->v_num_poles : sf->u_num_poles;
    const bs_short co = dir == 0 ? sf->u_order : sf->v_order;
    const bs_short so = dir == 0 ? sf->v_order : sf->u_order;
    const double c0 = ck[co - 1], c1 = ck[cn], L = c1 - c0;
    // Thirds keep the three samples distinct on a closed surface, where the point at c1 falls back
    // on the one at c0. A range of 0 to 3 gives 0, 1 and 2.
    const double cs[3] = {c0, c0 + L / 3.0, c0 + 2.0 * L / 3.0};
    out->dir = dir;
    out->c_end = c1;
    out->ends[0] = sk[so - 1];
    out->ends[1] = sk[sn];
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 3; ++i)
            if (!circular_surface_point(sf, dir, cs[i], out->ends[k], &out->P[k][i], rc))
                return false;
    return true;
}

bool circular_sweep(const bspline_surface *sf, const CircularSamples &samples, int k, const Vec3 &C,
                    const Vec3 &along, double tol, Vec3 *start, Vec3 *end, double *angle,
                    bs_long *rc) {
    const Vec3 *P = samples.P[k];
    Vec3 E;
    if (!circular_surface_point(sf, samples.dir, samples.c_end, samples.ends[k], &E, rc))
        return false;
    *start = P[0] - C;
    *end = E - C;
    // The turning sense is read from the sample at one third of the range, not from the end: after
    // a sweep of 270 degrees the end's cross product would already point the wrong way.
    if (dot(cross(*start, P[1] - C), along) < 0.0) {
        const Vec3 t = *start;
        *start = *end;
        *end = t;
    }
    // The sweep turns positively about the axis from start to end, so it is
    // found in (0, 2 pi) whatever its size; a closed surface sweeps 2 pi.
    *angle = norm(E - P[0]) < tol ? kTwoPi : positive_angle(*start, *end, along);
    return true;
}

bool circle_centre(const Vec3 &a, const Vec3 &b, const Vec3 &c, const Vec3 &n, Vec3 *centre,
                   bs_long *rc) {
    // Each bisector is given by a chord's midpoint and a second point one step along chord x n,
    // which lies in the plane and is perpendicular to the chord. Collinear points give parallel
    // bisectors and so no centre.
    const Vec3 m1 = 0.5 * (a + b), m2 = 0.5 * (b + c);
    Vec3 d1 = a - b, d2 = c - b;
    if (!BSnorvec(rc, d1.data()) || !BSnorvec(rc, d2.data())) return false;
    const Vec3 e1 = m1 + cross(d1, n), e2 = m2 + cross(d2, n);
    return BSxln(rc, m1.data(), e1.data(), m2.data(), e2.data(), centre->data()) != FALSE;
}

double positive_angle(const Vec3 &from, const Vec3 &to, const Vec3 &axis) {
    const double len = norm(axis);
    // Both terms carry the factor |from| |to|, which cancels in atan2, so only the axis length has
    // to be divided out. The axis must not be zero.
    const double s = dot(cross(from, to), axis) / len, c = dot(from, to);
    double angle = std::atan2(s, c);
    if (angle < 0.0) angle += kTwoPi;
    return angle;
}

} // namespace bs
