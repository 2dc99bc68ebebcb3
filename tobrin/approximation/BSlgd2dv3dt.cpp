// Composition of a genus-1 parameter loop with a rational biquadratic patch
// whose denominator factors as P(u) Q(v).  The denominator W of the result
// is built in closed form from the elliptic parametrisation: m and r come
// from Gauss-Legendre sums of 1/sqrt(quartic) along the imaginary axis and
// from the integral of 1/sqrt(quadratic(sin phi)); W has the roots +-r +- i m
// (or +-i m).  The numerators are the Gauss projections of the composed
// coordinates times W at 80 nodes.
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "common/bs_math.hpp"
#include "outside/varsell/vs_complex.h"
#include "outside/varsell/vs_gauss.h"
#include "outside/varsell/vs_legendre.h"
#include "outside/varsell/vs_lgdroots.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/approximation/patch_composition.h"
#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/evaluation.h"
#include "tobrin/bases/legendre_restriction.h"
#include "tobrin/bases/polynomial_arithmetic.h"
#include "tobrin/bases/quadrature.h"

namespace {
// Nine coefficients make one biquadratic block. The minimum degree 4 guarantees that the quartic
// denominator fits in the output rows.
constexpr bs_long kNodes = 80, kFitDegree = 63, kMinDegree = 4, kBlock = 9;
constexpr bs_long kRat12 = 3;
using bs::kHalfPi;
} // namespace

// Checks on the patch come first, then W is built from the curve record alone, and only then is uv
// sampled. The patch holds ncomp numerator blocks followed by the denominator block. The result
// has the same arrangement: ncomp numerator rows, then the row of W.
extern "C" void BSlgd2dv3dt(bs_long ncomp, const double *patch, bs_long uv_rational,
                            bs_long uv_degree, const double *uv, double tol,
                            const struct genus1_record *curve, bs_long *degree_out,
                            bs_long *rational_out, double **result, bs_long *rc) {
    *rc = RC_OK;
    if (ncomp < 3 || !patch || uv_degree < 0 || !uv || !curve || !curve->quartic ||
        !curve->quadratic || curve->degree < 0 || !degree_out || !rational_out || !result) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSlgd2dv3dt");
    }
    // The parameter range must straddle zero. This keeps the asin argument below strictly inside
    // (-1, 1) and t1 - t0 positive, and the negated comparisons reject NaN as well.
    if (!(curve->t0 < 0.0) || !(curve->t1 > 0.0)) {
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BSlgd2dv3dt");
    }
    const double *Dblk = patch + ncomp * kBlock;
    double truncated[kBlock];
    double *kept = truncated;
    bs_long tu = -1, tv = -1;
    // Only the degrees tu and tv matter here. The truncated coefficients are not read again, and
    // later evaluations use the full block Dblk.
    BStrunpccan(2, 2, 1, Dblk, tol, &tu, &tv, &kept, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlgd2dv3dt");
    if (tu != 2 || tv != 2) {
        *rc = RC_INVALID; // the denominator is not biquadratic
        return bs::trace(rc, "BSlgd2dv3dt");
    }
    bs_long product = 0;
    double P[3], Q[3];
    BSfactpol2(2, 2, Dblk, tol, &product, P, Q, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlgd2dv3dt");
    if (!product) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSlgd2dv3dt");
    }
    // Without a linear term P is P0 + P2 u^2, whose roots lie at +-i sqrt(P0/P2) when the ratio is
    // positive. The scale A below depends on this form.
    if (std::fabs(P[1]) > tol) {
        *rc = RC_UNSUPPORTED; // P has a linear term
        return bs::trace(rc, "BSlgd2dv3dt");
    }
    // Entries three apart are the v coefficients for one power of u. If each such quadratic is a
    // multiple of Q, then Q cancels in the third coordinate, which depends on u alone. The
    // quotient is discarded; only the remainder is tested.
    for (int i = 0; i < 3; ++i) {
        const double a[3] = {patch[2 * kBlock + i], patch[2 * kBlock + 3 + i],
                             patch[2 * kBlock + 6 + i]};
        double quot[1], rem[2];
        BSdivpolyn(2, a, 2, Q, quot, rem, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSlgd2dv3dt");
        if (std::fabs(rem[0]) > tol || std::fabs(rem[1]) > tol) {
            *rc = RC_INVALID; // the third numerator is not divisible by Q
            return bs::trace(rc, "BSlgd2dv3dt");
        }
    }
    // A zero P2 is mapped to -1 so that the single test below also covers it, along with negative,
    // NaN and infinite ratios.
    const double ratio = P[2] != 0.0 ? P[0] / P[2] : -1.0;
    if (!(ratio > 0.0) || !std::isfinite(ratio)) {
        *rc = RC_INVALID; // no real scale sqrt(P0/P2)
        return bs::trace(rc, "BSlgd2dv3dt");
    }
    const double A = std::sqrt(ratio);
    const double *x = nullptr;
    BSextrtlgd(kNodes, &x, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlgd2dv3dt");
    constexpr size_t kW = kFitDegree + 1;
    bs::ScratchArray<double> work(4 * (size_t)kNodes + (size_t)ncomp * kNodes + (size_t)ncomp * kW,
                                  rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlgd2dv3dt");
    double *Rk = work.data(), *Ik = Rk + kNodes, *Wk = Ik + kNodes, *tmp = Wk + kNodes;
    double *smp = tmp + kNodes, *fit = smp + (size_t)ncomp * kNodes;
    for (bs_long k = 0; k < kNodes; ++k) {
        // The nodes are mapped from [-1, 1] to [0, A]; with A = 2 the node 0 gives s = 1. The
        // quartic is then evaluated at the imaginary point i s.
        const double s = (x[k] + 1.0) * A * 0.5;
        double re = 0, im = 0, sr = 0, si = 0;
        BShorncanc(curve->degree, curve->quartic, 0.0, s, &re, &im);
        BSdsqrtc(re, im, &sr, &si);
        BSinvc(sr, si, &Rk[k], &Ik[k]);
    }
    // This is the angle at which (t0 + t1)/2 + (t1 - t0)/2 sin phi passes through zero, while
    // -pi/2 corresponds to t0. For t0 = -1 and t1 = 3 the sine is -0.5, so phi1 is -pi/6.
    const double phi1 = std::asin((curve->t1 + curve->t0) / (curve->t0 - curve->t1));
    double J = 0, SI = 0, SR = 0;
    BSintgphiel(-kHalfPi, phi1, 2, curve->quadratic, kNodes, &J, rc);
    if (*rc == RC_OK) BSintegval(kNodes, Ik, &SI, rc);
    if (*rc == RC_OK) BSintegval(kNodes, Rk, &SR, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlgd2dv3dt");
    const double g = curve->period;
    const double m = SR / (g * (curve->t1 - curve->t0));
    const double r = J / g + SI / (g * (curve->t0 - curve->t1));
    double W[5] = {0, 0, 0, 0, 0};
    bs_long wdeg = 2;
    // The four roots multiply out to t^4 + 2(m^2 - r^2) t^2 + (m^2 + r^2)^2; r = 1 and m = 2 give
    // t^4 + 6t^2 + 25. For r within tol the pairs would coincide, so the single factor t^2 + m^2
    // is used instead.
    if (std::fabs(r) > tol) {
        wdeg = 4;
        W[4] = 1.0, W[2] = 2.0 * (m * m - r * r), W[0] = (m * m + r * r) * (m * m + r * r);
    } else {
        W[2] = 1.0, W[0] = m * m;
    }
    for (bs_long k = 0; k < kNodes; ++k) BShorncan(wdeg, W, x[k], &Wk[k]);
    // The loop below reads four rows, with u = row 0 / row 2 and v = row 1 / row 3, so only the
    // form with both denominators is accepted.
    if (uv_rational != kRat12) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSlgd2dv3dt");
    }
    const bs_long w = uv_degree + 1;
    for (bs_long k = 0; k < kNodes; ++k) {
        double val[4];
        for (int row = 0; row < 4; ++row) BShornlgd(uv_degree, uv + row * w, x[k], &val[row]);
        const double u = val[0] / val[2], v = val[1] / val[3];
        double dval = 0.0;
        BShorn2(2, 2, Dblk, u, v, &dval);
        for (bs_long c = 0; c < ncomp; ++c) {
            double nval = 0.0;
            BShorn2(2, 2, patch + c * kBlock, u, v, &nval);
            // Multiplying the coordinate by W gives the numerator that belongs to the denominator
            // W, so dividing the two output series returns the coordinate.
            smp[c * kNodes + k] = nval / dval * Wk[k];
        }
    }
    for (bs_long c = 0; c < ncomp && *rc == RC_OK; ++c)
        BShifit(kNodes, kFitDegree, smp + c * kNodes, fit + c * kW, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlgd2dv3dt");
    // One common degree serves all rows: coordinate degrees 10, 12 and 9 give 12, and no result
    // falls below 4.
    bs_long degree = kMinDegree;
    for (bs_long c = 0; c < ncomp; ++c) {
        bs_long dc = -1;
        BStrunclgd(kFitDegree, fit + c * kW, tol / 3.0, &dc);
        degree = std::max(degree, dc);
    }
    const size_t s = (size_t)degree + 1;
    // Allocation comes after all the fits, so a failure up to here leaves the caller's pointer
    // untouched. For degree 12 and three coordinates it holds 4 rows of 13.
    double *out = static_cast<double *>(BSdbgalloc(sizeof(double) * s * (ncomp + 1)));
    if (!out) {
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSlgd2dv3dt");
    }
    *result = out;
    *degree_out = degree;
    for (bs_long c = 0; c < ncomp; ++c)
        for (size_t l = 0; l < s; ++l) out[c * s + l] = fit[c * kW + l];
    double *wrow = out + ncomp * s;
    // W has degree 2 or 4 while the row may be longer, so the higher coefficients have to be
    // cleared before the conversion.
    for (size_t l = 0; l < s; ++l) wrow[l] = 0.0;
    BScantlgd(wdeg, W, wrow, rc);
    *rational_out = 1;
    bs::trace(rc, "BSlgd2dv3dt");
}
