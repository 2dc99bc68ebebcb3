// Elliptic kernels (internal): the AGM sequence and amplitude, the real
// Jacobi functions, F by the Landen transformation, Gauss sums over an
// amplitude range and the weighted fit of a closed loop.
#ifndef TOBRIN_BASES_ELLIPTIC_KERNELS_HPP
#define TOBRIN_BASES_ELLIPTIC_KERNELS_HPP

#include "common/bs_math.hpp"
#include "common/bs_types.h"
#include "outside/varsell/vs_gauss.h"
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/quadrature.h"

namespace bs {

constexpr double kEllPi = kPi;
constexpr double kEllHalfPi = kHalfPi;
// Entries of the local AGM tables: index 0 and at most 100 steps.
constexpr int kAgmSize = 101;

// AGM sequence a[0] = 1, b[0] = b0; a[n] = (a[n-1] + b[n-1]) / 2,
// b[n] = sqrt(a[n-1] b[n-1]), c[n] = (a[n-1] - b[n-1]) / 2, n = 1..steps.
struct AgmSequence {
    double a[kAgmSize], b[kAgmSize], c[kAgmSize];
    int steps = 0;
};

// One step, then steps until a step leaves a and b exactly unchanged; false
// when 100 steps do not settle (b0 = 0, or NaN from a negative radicand).
bool agm_settle(double b0, AgmSequence &s);

// Descending recursion psi[i-1] = (asin(c[i]/a[i] sin psi[i]) + psi[i]) / 2
// from psi[N] = psi_n; returns psi[0] (the amplitude), *psi1 = psi[1]
// (psi[0] when N = 0).
double agm_amplitude(const AgmSequence &s, double psi_n, double *psi1);

// cn, sn, dn of u and its amplitude psi[0] for the parameter 1 - mc; mc = 0
// by the closed forms sech, tanh, sech.  RC_OK or RC_FAILED (AGM).
bs_long jacobi_real(double mc, double u, double *cn, double *sn, double *dn, double *amp);

// F(phi | 1 - mc) by the descending Landen transformation; mc = 0 gives
// atanh(sin phi) inside (-pi/2, pi/2).  RC_OK or RC_FAILED.
bs_long elliptic_f(double mc, double phi, double *out);

// n-node Gauss-Legendre value over [phi0, phi1] of f(phi) for a callable f;
// RC_INVALID for n <= 0, codes of the node table and of BSintegval.
template <class F>
bs_long gauss_phi(double phi0, double phi1, bs_long n, F f, double *out) {
    if (n <= 0) return RC_INVALID;
    bs_long rc = RC_OK;
    ScratchArray<double> vals((size_t)n, &rc);
    if (rc != RC_OK) return rc;
    const double *x = nullptr;
    BSextrtlgd(n, &x, &rc);
    if (rc != RC_OK) return rc;
    const double half = (phi1 - phi0) / 2.0, mid = (phi1 + phi0) / 2.0;
    for (bs_long i = 0; i < n; ++i) vals[(size_t)i] = f(half * x[i] + mid);
    double sum = 0.0;
    BSintegval(n, vals.data(), &sum, &rc);
    if (rc == RC_OK) *out = sum * half;
    return rc;
}

// Weighted node values of a closed loop and their Legendre fit (the common
// work of BSbclellipn and BSbclellipp): values = BSbclellipc(2, quad, n,
// period); Wr = W (degree wdeg, power basis) restricted to [-period^2,
// period^2]; *weight = the Legendre series of Wr(t^2), normalised to a
// first coefficient 1 (Wr scaled alike); *fit = the degree-63 fit of the
// values times Wr(x^2) at the nodes.  Both arrays are owned (BSdbgalloc)
// and set to null first.  Returns the status.
bs_long weighted_loop_fit(double period, const double *quad, bs_long n, bs_long wdeg,
                          const double *W, bs_long *fit_degree, double **fit,
                          bs_long *weight_degree, double **weight, double *values);

} // namespace bs

#endif
