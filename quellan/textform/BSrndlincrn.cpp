// Corner blend of three filleted edges.  Fillet i sweeps phi_i = pi minus
// the dihedral angle at edge i; its tangent lines lie t_i = R_i tan(phi_i/2)
// from the edge and the legs of its half arcs are h_i = R_i tan(phi_i/4),
// both measured along another edge j after division by e_j . N(i,j).  The
// boundary curves are the fillets' cross arcs refined at their middle knot
// (middle weights (1 + cos(phi_i/2))/2); the patch poles are built from
// them and its weights are the products of the boundary weights.
#include <cmath>
#include <initializer_list>

#include "outside/varsell/vs_guard.hpp"
#include "common/bs_math.hpp"
#include "outside/varsell/vs_lines.h"
#include "quellan/textform/corner_blend.h"

namespace {

constexpr double kRightTol = 1e-10; // |cos| below this is a right dihedral angle
using bs::kPi;
constexpr double kKnots[7] = {0, 0, 0, 0.5, 1, 1, 1};

struct P3 {
    double v[3];
};

P3 comb(const double *p, double a, const double *e, double b, const double *f) {
    return {{p[0] + a * e[0] + b * f[0], p[1] + a * e[1] + b * f[1], p[2] + a * e[2] + b * f[2]}};
}
P3 shift(const P3 &p, double a, const double *e) {
    return {{p.v[0] + a * e[0], p.v[1] + a * e[1], p.v[2] + a * e[2]}};
}

void write_curve_fields(bspline_curve *cv, double w) {
    cv->order = 3;
    cv->periodic = 0;
    cv->non_uniform = 0;
    cv->num_poles = 4;
    cv->num_knots = 7;
    for (int k = 0; k < 7; ++k) cv->knots[k] = kKnots[k];
    cv->rational = 1;
    cv->weights[0] = 1.0, cv->weights[1] = w, cv->weights[2] = w, cv->weights[3] = 1.0;
    cv->phy_closed = 0;
    cv->num_boundaries = 0;
}

void set_poles(bspline_curve *cv, const P3 (&pp)[4]) {
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 3; ++c) cv->poles[3 * k + c] = pp[k].v[c];
}

void weight_curve(bspline_curve *cv) {
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 3; ++c) cv->poles[3 * k + c] *= cv->weights[k];
}

bool curve_room(const bspline_curve *cv) { return cv && cv->poles && cv->weights && cv->knots; }

} // namespace

extern "C" {

void BSrndlincrn(const double *p, const double *q, const double *r, const double *s, double R1,
                 double R2, double R3, bs_short flag, bspline_surface *patch, bspline_curve *curve1,
                 bspline_curve *curve2, bspline_curve *curve3, bspline_curve *curve4, bs_long *rc) {
    *rc = RC_OK;
    const double R[3] = {R1, R2, R3};
    bspline_curve *cv[3] = {curve1, curve2, curve3};
    // A radius of zero or below leaves no fillet and makes the reach
    // distances zero, by which the patch poles divide.
    bool ok = p && q && r && s && bs::finite3(p) && bs::finite3(q) && bs::finite3(r) &&
              bs::finite3(s) && flag >= 1 && flag <= 3 && patch && patch->poles && patch->weights &&
              patch->u_knots && patch->v_knots && curve_room(curve1) && curve_room(curve2) &&
              curve_room(curve3) && (flag == 1 || curve_room(curve4));
    for (double radius : R) ok = ok && std::isfinite(radius) && radius > 0.0;
    if (!ok) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSrndlincrn");
    }

    double e[3][3];
    const double *ends[3] = {q, r, s};
    for (int i = 0; i < 3; ++i) {
        BSmkvec(rc, e[i], p, ends[i]);
        if (!BSnorvec(rc, e[i])) return bs::trace(rc, "BSrndlincrn");
    }
    // N[i][j]: in the face of edges i and j, perpendicular to e_i, towards e_j.
    double N[3][3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            if (i == j) continue;
            double t[3];
            BScrossp(rc, e[i], e[j], t);
            BScrossp(rc, t, e[i], N[i][j]);
            if (!BSnorvec(rc, N[i][j])) return bs::trace(rc, "BSrndlincrn");
        }
    double A[3][3] = {}, B[3][3] = {}, w[3];
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        const double ci = BSdotp(rc, N[i][j], N[i][k]);
        // Three edges in one plane: the faces at edge i fold flat or onto
        // each other and no fillet fits.
        if (1.0 - std::fabs(ci) < kRightTol) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSrndlincrn");
        }
        double t, h;
        if (std::fabs(ci) < kRightTol) {
            t = R[i];
            h = (std::sqrt(2.0) - 1.0) * R[i];
            w[i] = (std::sqrt(2.0) / 2.0 + 1.0) / 2.0;
        } else {
            const double phi = kPi - std::acos(ci);
            t = R[i] * std::tan(0.5 * phi);
            h = R[i] * std::tan(0.25 * phi);
            w[i] = (1.0 + std::cos(0.5 * phi)) / 2.0;
        }
        // The distances from edge i are measured along the other edges.
        for (int m : {j, k}) {
            const double den = BSdotp(rc, e[m], N[i][m]);
            A[i][m] = t / den;
            B[i][m] = h / den;
        }
    }

    for (int i = 0; i < 3; ++i) write_curve_fields(cv[i], w[i]);
    patch->u_order = patch->v_order = 3;
    patch->u_periodic = patch->v_periodic = 0;
    patch->u_non_uniform = patch->v_non_uniform = 0;
    patch->u_num_poles = patch->v_num_poles = 4;
    patch->u_num_knots = patch->v_num_knots = 7;
    for (int k = 0; k < 7; ++k) patch->u_knots[k] = patch->v_knots[k] = kKnots[k];
    patch->rational = 1;
    patch->planar = 0;
    patch->u_phy_closed = patch->v_phy_closed = 0;
    patch->pos_orient = 1;
    patch->on_off = 1;
    patch->num_boundaries = 0;
    patch->boundaries = nullptr;

    int a = 0, b = 1, c = 2;
    if (flag == 2) {
        if (A[2][0] >= A[1][0] && A[2][1] >= A[0][1])
            a = 0, b = 1, c = 2;
        else if (A[1][0] >= A[2][0] && A[1][2] >= A[0][2])
            a = 0, b = 2, c = 1;
        else if (A[0][1] >= A[2][1] && A[0][2] >= A[1][2])
            a = 2, b = 1, c = 0;
        else {
            *rc = RC_FAILED;
            return bs::trace(rc, "BSrndlincrn");
        }
    }
    const double *ea = e[a], *eb = e[b], *ec = e[c];
    P3 pa[4], pb[4], pc[4], p4[4];
    pa[0] = comb(p, A[c][a], ea, A[a][c], ec);
    pa[1] = shift(pa[0], -B[a][c], ec);
    pb[0] = comb(p, A[c][b], eb, A[b][c], ec);
    pb[1] = shift(pb[0], -B[b][c], ec);
    pc[0] = pa[0];
    pc[1] = shift(pc[0], -B[c][a], ea);
    pc[3] = pb[0];
    pc[2] = shift(pc[3], -B[c][b], eb);
    double Ka, Kb;
    if (flag == 1) {
        pa[3] = comb(p, A[a][b], eb, A[b][a], ea);
        pa[2] = shift(pa[3], -B[a][b], eb);
        pb[3] = pa[3];
        pb[2] = shift(pb[3], -B[b][a], ea);
        Ka = B[b][a];
        Kb = B[a][b];
    } else if (flag == 2) {
        pa[3] = comb(p, A[a][b], eb, A[c][a], ea);
        pa[2] = shift(pa[3], -B[a][b], eb);
        pb[3] = comb(p, A[b][a], ea, A[c][b], eb);
        pb[2] = shift(pb[3], -B[b][a], ea);
        p4[0] = pa[3];
        p4[3] = pb[3];
        p4[1] = shift(p4[0], -((A[c][a] - A[b][a]) * B[c][a] / A[c][a]), ea);
        p4[2] = shift(p4[3], -((A[c][b] - A[a][b]) * B[c][b] / A[c][b]), eb);
        Ka = A[c][a] - A[b][a] + B[b][a];
        Kb = A[c][b] - A[a][b] + B[a][b];
    } else {
        pa[3] = comb(p, A[c][a], ea, -A[a][b], eb);
        pa[2] = shift(pa[3], B[a][b], eb);
        pb[3] = comb(p, A[c][b], eb, -A[b][a], ea);
        pb[2] = shift(pb[3], B[b][a], ea);
        p4[0] = pa[3];
        p4[3] = pb[3];
        p4[1] = shift(p4[0], -((A[b][a] + A[c][a]) * B[c][a] / A[c][a]), ea);
        p4[2] = shift(p4[3], -((A[a][b] + A[c][b]) * B[c][b] / A[c][b]), eb);
        Ka = A[b][a] + A[c][a] - B[b][a];
        Kb = A[a][b] + A[c][b] - B[a][b];
    }
    set_poles(cv[a], pa);
    set_poles(cv[b], pb);
    set_poles(cv[c], pc);

    P3 net[16];
    for (int i = 0; i < 4; ++i) {
        net[i] = pc[i];
        net[12 + i] = flag == 1 ? pa[3] : p4[i];
    }
    net[4] = pa[1], net[8] = pa[2], net[7] = pb[1], net[11] = pb[2];
    net[5] = shift(pc[1], -B[a][c], ec);
    net[6] = shift(pc[2], -B[b][c], ec);
    net[9] = shift(pa[2], -(Ka * B[c][a] / A[c][a]), ea);
    net[10] = shift(pb[2], -(Kb * B[c][b] / A[c][b]), eb);
    const double wa = w[a], wb = w[b], wc = w[c];
    const double wrow[4][4] = {
        {1, wc, wc, 1}, {wa, wa * wc, wb * wc, wb}, {wa, wa * wc, wb * wc, wb}, {1, wc, wc, 1}};
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            const double wt = wrow[j][i];
            patch->weights[4 * j + i] = wt;
            for (int k = 0; k < 3; ++k)
                patch->poles[3 * (4 * j + i) + k] = wt * net[4 * j + i].v[k];
        }

    for (int i = 0; i < 3; ++i) weight_curve(cv[i]);
    double normal[3];
    for (int i = 0; i < 3; ++i)
        if (!BStst_plan(4, cv[i]->poles, cv[i]->weights, &cv[i]->planar, normal, rc))
            return bs::trace(rc, "BSrndlincrn");
    if (flag != 1) {
        write_curve_fields(curve4, wc);
        set_poles(curve4, p4);
        weight_curve(curve4);
        if (!BStst_plan(4, curve4->poles, curve4->weights, &curve4->planar, normal, rc))
            return bs::trace(rc, "BSrndlincrn");
    }
}

} // extern "C"
