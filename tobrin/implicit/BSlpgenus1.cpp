// Whole genus-1 branch over a record's interval that closes within
// [s_lo, s_hi] in v: u from the elliptic-integral parametrisation, v from
// the quadratic in v along one root and back along the other, multiplied
// by the closed-form denominator of the v parametrisation (poles from the
// loop integrals of the restricted discriminant in u, shifted by the phase
// of the top vertex) and fitted.
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_legendre.h"
#include "outside/varsell/vs_lgdroots.h"
#include "outside/varsell/vs_series.h"
#include "outside/varsell/vs_gauss.h"
#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/polynomial_arithmetic.h"
#include "tobrin/implicit/conic_genus_branches.h"
#include "tobrin/implicit/internal.hpp"

namespace {

// (t + c)^2 + d^2 as power coefficients.
void shifted_square(double c, double d, double *p) {
    p[0] = c * c + d * d;
    p[1] = 2.0 * c;
    p[2] = 1.0;
}

} // namespace

extern "C" void BSlpgenus1(const double *F, genus1_record *rec, double s_lo, double s_hi,
                           double tol, bs_long *degree, double **block, bs_long *rc) {
    if (!rc) return;
    *rc = RC_OK;
    if (!F || !rec || !degree || !block || !std::isfinite(s_lo) || !std::isfinite(s_hi)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSlpgenus1");
    }
    constexpr bs_long n = bs::kBranchSamples;
    bs::Genus1Samples samples(rec, tol, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlpgenus1");
    double *us = samples.us(), *vs = samples.vs();

    // Phase of the top vertex.
    const double t0 = rec->t0, t1 = rec->t1;
    double Bp, Cp;
    const double Bv[3] = {F[1], F[4], F[7]}, Cv[3] = {F[2], F[5], F[8]};
    BShorncan(2, Bv, s_hi, &Bp);
    BShorncan(2, Cv, s_hi, &Cp);
    const double ustar = -Bp / (2.0 * Cp);
    const double xstar = std::clamp((2.0 * ustar - (t0 + t1)) / (t1 - t0), -1.0, 1.0);
    BSdivpolab(4, rec->quartic, t0, t1, rec->quadratic, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlpgenus1");
    double I = 0.0;
    BSintgphiel(std::asin(xstar), 0.5 * bs::kPi, 2, rec->quadratic, n, &I, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlpgenus1");
    const double tau = I / rec->period;

    // v samples along both roots.
    double Ct0;
    BShorncan(2, F + 6, t0, &Ct0);
    const double sigma = Ct0 < 0.0 ? -1.0 : 1.0;
    const double m = 0.5 * (t0 + t1), h = 0.5 * (t1 - t0);
    for (bs_long k = 0; k < n; ++k) {
        const double x = (us[k] - m) / h;
        double q, Bu, Cu;
        BShorncan(2, rec->quadratic, x, &q);
        const double value = std::max(0.0, q * (1.0 - x * x));
        BShorncan(2, F + 3, us[k], &Bu);
        BShorncan(2, F + 6, us[k], &Cu);
        const double r = sigma * std::sqrt(value);
        vs[k] = (-Bu + (k < n / 2 ? -r : r)) / (2.0 * Cu);
    }

    // Denominator of v from the discriminant in u restricted to [s_lo, s_hi].
    double Dv[5];
    for (int i = 0; i <= 4; ++i) {
        double s = 0.0;
        for (int j = std::max(0, i - 2); j <= std::min(i, 2); ++j)
            s += Bv[j] * Bv[i - j] - 4.0 * F[j * 3] * Cv[i - j];
        Dv[i] = s;
    }
    double Q3[3], P = 0.0, a = 0.0, b = 0.0;
    BSdivpolab(4, Dv, s_lo, s_hi, Q3, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlpgenus1");
    const double disc3 = Q3[1] * Q3[1] - 4.0 * Q3[2] * Q3[0];
    double den[7] = {0, 0, 0, 0, 0, 0, 0};
    bs_long vd = 0;
    if (disc3 <= 0.0) {
        BSelloopis(Q3, &P, &a, &b, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSlpgenus1");
        const double ap = a / P, bp = b / P;
        double f1[3], f2[3];
        shifted_square(tau, ap, f1);
        shifted_square(tau - 1.0, bp, f2);
        BSpolymult(f1, 2, f2, 2, den, rc);
        vd = 4;
    } else {
        BSelloopca(Q3, &P, &a, &b, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSlpgenus1");
        const double ap = a / P, bp = b / P;
        // (t + tau)^4 - 2 (a'^2 - b'^2)(t + tau)^2 + (a'^2 + b'^2)^2, expanded in t.
        const double c2 = -2.0 * (ap * ap - bp * bp),
                     c0 = (ap * ap + bp * bp) * (ap * ap + bp * bp);
        const double T = tau;
        double f1[5] = {T * T * T * T + c2 * T * T + c0, 4 * T * T * T + 2 * c2 * T, 6 * T * T + c2,
                        4 * T, 1.0};
        double f2[3];
        shifted_square(tau - 2.0 + ap, bp, f2);
        BSpolymult(f1, 4, f2, 2, den, rc);
        vd = 6;
    }
    if (*rc != RC_OK) return bs::trace(rc, "BSlpgenus1");
    samples.finish(den, vd, tol, degree, block, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlpgenus1");
}
