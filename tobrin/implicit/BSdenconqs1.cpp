// Poles of a cone's intersection curve in the normalised elliptic argument:
// the point lambda v(t) is infinite where A(t) = 0 on the sheet whose root
// w equals -B(t) there.  Each complex root z of A is carried through the
// homography E into the elliptic normal form and inverted there by the
// incomplete integral of the first kind; the root value of the
// parametrisation at that argument picks the sheet (the argument or its
// mirror image).
#include <cfloat>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_complex.h"
#include "outside/varsell/vs_roots.h"
#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/evaluation.h"
#include "tobrin/implicit/internal.hpp"
#include "tobrin/implicit/quadric_intersections.h"

namespace {

// Relative mismatch allowed between |val| and |B(z)| at a computed pole.
constexpr double kPoleConsistency = 1e-8;

struct PoleArgument {
    double a[2];
    bool on_sheet; // the root value at a is -B(z): the pole is at a itself
};

// Common head: x = E(z) and E2 z + E3.
void normal_form_point(const double *z, const double *E, double *x, double *den) {
    den[0] = E[2] * z[0] + E[3];
    den[1] = E[2] * z[1];
    BSdivc(E[0] * z[0] + E[1], E[0] * z[1], den[0], den[1], &x[0], &x[1]);
}

// Common tail: the sheet of the root value val against b = -B(z).
void pick_sheet(const double *B, const double *z, const double *val, PoleArgument *out,
                bs_long *rc) {
    double b[2];
    BShorncanc(2, B, z[0], z[1], &b[0], &b[1]);
    b[0] = -b[0], b[1] = -b[1];
    const double mb = std::hypot(b[0], b[1]), mv = std::hypot(val[0], val[1]);
    if (!(std::fabs(mb - mv) <= kPoleConsistency * std::fmax(1.0, mb))) {
        *rc = RC_IMPRECISE;
        return;
    }
    out->on_sheet =
        std::hypot(b[0] + val[0], b[1] + val[1]) > std::hypot(b[0] - val[0], b[1] - val[1]);
}

// Normal form with real roots: s = sn(2 K tau - K | m), w = S (E2 t + E3)^2
// cn dn there, so tau = (F(asin x | m) + K) / 2K.
void pole_argument_with_roots(const double *B, const double *z, const double *E, double m, double S,
                              PoleArgument *out, bs_long *rc) {
    double x[2], den[2], phi[2];
    normal_form_point(z, E, x, den);
    BSarcsinc(x[0], x[1], &phi[0], &phi[1]);
    const double from[2] = {-bs::kPi / 2, 0.0};
    BSintgphic(from, phi, m, out->a, rc);
    if (*rc != RC_OK) return;
    double P = 0.0;
    BSpi1km(1.0 - m, &P, rc);
    if (*rc != RC_OK) return;
    const double u[2] = {out->a[0] - P / 2, out->a[1]};
    double cn[2], sn[2], dn[2];
    BSjacobikmc(m, u, cn, sn, dn, rc);
    if (*rc != RC_OK) return;
    double g[2], val[2];
    BSmultc(den[0], den[1], den[0], den[1], &g[0], &g[1]);
    BSmultc(g[0], g[1], cn[0], cn[1], &val[0], &val[1]);
    BSmultc(val[0], val[1], dn[0], dn[1], &val[0], &val[1]);
    val[0] *= S, val[1] *= S;
    pick_sheet(B, z, val, out, rc);
}

// Normal form without real roots: s = sc(tau K(mc) | mc), w = S (E2 t +
// E3)^2 dn / cn^2; near the imaginary axis through the imaginary
// transformation sc(i v | mc) = i sn(v | m).
void pole_argument_without_roots(const double *B, const double *z, const double *E, double m,
                                 double S, PoleArgument *out, bs_long *rc) {
    double x[2], den[2], phi[2];
    normal_form_point(z, E, x, den);
    const double mc = 1.0 - m, zero[2] = {0.0, 0.0};
    if (std::fabs(x[0]) > std::fabs(x[1])) {
        BSarctanc(x[0], x[1], &phi[0], &phi[1], rc);
        if (*rc != RC_OK) return;
        BSintgphic(zero, phi, mc, out->a, rc);
    } else {
        BSarcsinc(x[1], -x[0], &phi[0], &phi[1]);
        double v[2];
        BSintgphic(zero, phi, m, v, rc);
        out->a[0] = -v[1], out->a[1] = v[0];
    }
    if (*rc != RC_OK) return;
    double cn[2], sn[2], dn[2];
    BSjacobikmc(mc, out->a, cn, sn, dn, rc);
    if (*rc != RC_OK) return;
    double q[2], val[2];
    BSdivc(den[0], den[1], cn[0], cn[1], &q[0], &q[1]);
    BSmultc(q[0], q[1], q[0], q[1], &q[0], &q[1]);
    BSmultc(q[0], q[1], dn[0], dn[1], &val[0], &val[1]);
    val[0] *= S, val[1] *= S;
    pick_sheet(B, z, val, out, rc);
}

} // namespace

extern "C" void BSdenconqs1(const double *A, const double *B, double m, const double *E, double S,
                            bs_long kind, double *P, double *R, bs_long *rc) {
    *rc = RC_OK;
    if (!A || !B || !E || !P || !R || !std::isfinite(m) || !std::isfinite(S)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSdenconqs1");
    }
    double re[4], im[4];
    BSrpoly4(A, re, im, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSdenconqs1");
    for (int i = 0; i < 4; ++i)
        if (im[i] == 0.0) {
            *rc = RC_UNSUPPORTED;
            return bs::trace(rc, "BSdenconqs1");
        }
    // Roots 0 and 2 stand for the two conjugate pairs.
    PoleArgument pa[2];
    for (int r = 0; r < 2; ++r) {
        const double z[2] = {re[2 * r], im[2 * r]};
        if (kind != 0)
            pole_argument_with_roots(B, z, E, m, S, &pa[r], rc);
        else
            pole_argument_without_roots(B, z, E, m, S, &pa[r], rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSdenconqs1");
    }
    double per = 0.0, Kq = 0.0;
    if (kind != 0) {
        BSpi1km(1.0 - m, &per, rc);
    } else {
        BSpi1km(m, &per, rc);
        per /= 2;
        if (*rc == RC_OK) BSpi1km(1.0 - m, &Kq, rc);
    }
    if (*rc != RC_OK) return bs::trace(rc, "BSdenconqs1");
    for (int r = 0; r < 2; ++r) {
        const double *a = pa[r].a;
        double p, q;
        if (pa[r].on_sheet) {
            p = a[0], q = a[1];
        } else if (kind != 0) {
            p = -a[0], q = a[1];
        } else {
            // The other sheet's copy lies one imaginary half period away.
            p = -a[0], q = Kq - std::fabs(a[1]);
        }
        P[2 * r] = P[2 * r + 1] = p / per;
        R[2 * r] = q / per;
        R[2 * r + 1] = -q / per;
    }
}
