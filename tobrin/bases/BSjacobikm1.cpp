// Jacobi elliptic functions of a complex argument: the imaginary-modulus
// transformation for m < 0, Jacobi's imaginary transformation when the
// imaginary part dominates, and otherwise the addition formulas on the
// real functions of Re w (parameter m) and Im w (parameter mc), as in
// Abramowitz-Stegun 16.10, 16.20 and 16.21.
#include <cmath>
#include <initializer_list>

#include "outside/varsell/vs_complex.h"
#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/elliptic_kernels.hpp"

namespace {

// Evaluates cn, sn and dn as (real, imaginary) pairs by reducing the argument until two real
// evaluations suffice. BSjacobikm1 checks the input and calls jacobi_complex, which calls itself
// with a changed parameter or a rotated argument and maps the inner values back. A pole is not an
// error: set_pole puts BS_ELLIPTIC_POLE in the real parts with RC_OK, and callers have to test for
// it.
void set_pole(double *cn, double *sn, double *dn) {
    for (double *v : {cn, sn, dn}) {
        v[0] = BS_ELLIPTIC_POLE;
        v[1] = 0.0;
    }
}

bs_long jacobi_complex(double m, double mc, const double *w, double *cn, double *sn, double *dn) {
    if (m < 0.0) {
        // With mc = 1 - m the new parameter lies between 0 and 1: m = -1, mc = 2 gives m1 = mc1 =
        // 0.5 and mu = sqrt(2).
        const double m1 = -m / mc, mc1 = 1.0 / mc, mu = 1.0 / std::sqrt(mc1);
        const double w1[2] = {mu * w[0], mu * w[1]};
        double c[2], s[2], d[2];
        const bs_long code = jacobi_complex(m1, mc1, w1, c, s, d);
        if (code != RC_OK) return code;
        // The results are quotients by dn, so an inner pole is a regular point here: dn becomes 0
        // and cn stays finite, 1.414 for m1 = 0.5. Dividing the pole marker would lose these
        // limits.
        if (c[0] == BS_ELLIPTIC_POLE) {
            sn[0] = 0.0;
            sn[1] = -std::sqrt(mc1 / m1);
            cn[0] = 1.0 / std::sqrt(m1);
            cn[1] = 0.0;
            dn[0] = dn[1] = 0.0;
            return RC_OK;
        }
        double q[2];
        BSdivc(s[0], s[1], d[0], d[1], &q[0], &q[1]);
        sn[0] = q[0] / mu;
        sn[1] = q[1] / mu;
        BSdivc(c[0], c[1], d[0], d[1], &cn[0], &cn[1]);
        BSinvc(d[0], d[1], &dn[0], &dn[1]);
        return RC_OK;
    }
    // The strict comparison keeps the inner call from rotating again: w = 1 + 2i becomes w1 = 2 -
    // i, whose real part dominates.
    if (std::fabs(w[0]) < std::fabs(w[1])) {
        const double w1[2] = {w[1], -w[0]}; // w = i w1
        double c[2], s[2], d[2];
        const bs_long code = jacobi_complex(mc, m, w1, c, s, d);
        if (code != RC_OK) return code;
        if (c[0] == 0.0 && c[1] == 0.0) {
            set_pole(cn, sn, dn);
            return RC_OK;
        }
        double q[2];
        BSdivc(s[0], s[1], c[0], c[1], &q[0], &q[1]);
        // Multiplies the quotient s/c by i.
        sn[0] = -q[1];
        sn[1] = q[0];
        BSinvc(c[0], c[1], &cn[0], &cn[1]);
        BSdivc(d[0], d[1], c[0], c[1], &dn[0], &dn[1]);
        return RC_OK;
    }
    double c, s, d, c1, s1, d1;
    // jacobi_real takes the complementary parameter, hence mc for Re w and m for Im w.
    bs_long code = bs::jacobi_real(mc, w[0], &c, &s, &d, nullptr);
    if (code == RC_OK) code = bs::jacobi_real(m, w[1], &c1, &s1, &d1, nullptr);
    if (code != RC_OK) return code;
    // m is not negative here, so den is zero only when both terms vanish.
    const double den = c1 * c1 + m * s * s * s1 * s1;
    if (den == 0.0) {
        set_pole(cn, sn, dn);
        return RC_OK;
    }
    const double delta = 1.0 / den;
    sn[0] = delta * s * d1;
    sn[1] = delta * c * d * s1 * c1;
    cn[0] = delta * c * c1;
    cn[1] = -delta * s * d * s1 * d1;
    dn[0] = delta * d * c1 * d1;
    dn[1] = -delta * m * s * c * s1;
    return RC_OK;
}

} // namespace

extern "C" void BSjacobikm1(double m, double mc, const double w[2], double cn[2], double sn[2],
                            double dn[2], bs_long *rc) {
    *rc = RC_OK;
    if (!w || !cn || !sn || !dn || !std::isfinite(m) || !std::isfinite(mc) ||
        !std::isfinite(w[0]) || !std::isfinite(w[1])) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSjacobikm1");
    }
    // Locals keep the outputs unchanged when the evaluation fails.
    double c[2], s[2], d[2];
    *rc = jacobi_complex(m, mc, w, c, s, d);
    if (*rc != RC_OK) return bs::trace(rc, "BSjacobikm1");
    for (int i = 0; i < 2; ++i) {
        cn[i] = c[i];
        sn[i] = s[i];
        dn[i] = d[i];
    }
}
