// Least-squares Legendre fit with the end conditions built into the basis.
// Level 0 writes the curve as the chord interpolant of the end samples plus
// (1 - t^2) q(t); level 1 as a base cubic with zero end slopes, two tangent
// terms with free factors mu1, mu2 (derivative mu1 T0 at -1, mu2 T1 at 1)
// plus (1 - t^2)^2 q(t).  q is fitted by the normal equations of the
// weighted basis (Gram matrix from weighted moments by the product
// recurrence, Cholesky); at level 1 the two factors follow from the 2 x 2
// system that minimises the residual jointly with q.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/approximation/internal.hpp"
#include "tobrin/approximation/legendre_fitting.h"
#include "tobrin/bases/linear_algebra.h"

namespace {

// Relative size below which the determinant of the tangent-factor system
// counts as zero (the two tangent terms not independent of each other).
constexpr double kSingularRatio = 1e-13;

// out (degree p + 2) = (1 - t^2) in (degree p), both Legendre series;
// p = -1 gives the two zero coefficients of an empty series times (1 - t^2).
void series_times_one_minus_t2(bs_long p, const double *in, double *out) {
    for (bs_long k = 0; k <= p + 2; ++k) out[k] = k <= p ? in[k] : 0.0;
    for (bs_long k = 0; k <= p; ++k) {
        const double a = bs::lgd_alpha(k), g = bs::lgd_gamma(k);
        out[k + 2] -= a * bs::lgd_alpha(k + 1) * in[k];
        out[k] -= (a * bs::lgd_gamma(k + 1) + (k > 0 ? g * bs::lgd_alpha(k - 1) : 0.0)) * in[k];
        if (k >= 2) out[k - 2] -= g * bs::lgd_gamma(k - 1) * in[k];
    }
}

} // namespace

extern "C" void BSlstsqtgt(bs_long level, bs_long m, bs_long n, const double *samples,
                           const double *params, const double *tangents, bs_long degree,
                           double *coeffs_out, bs_long *rc) {
    *rc = RC_OK;
    if (degree < 1 || level < -1 || level > 1 || (level == 1 && degree < 3) || m < 1 || n < 1 ||
        !samples || !params || !coeffs_out || (level == 1 && !tangents)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSlstsqtgt");
    }
    const bs_long d = degree, L = level, r = d - 2 * L - 2, top = 2 * d;
    const bs_long rs = r + 1 > 0 ? r + 1 : 0; // free coefficients per component
    const bs_long nrhs = L == 1 ? n + 2 : n;
    const size_t M = (size_t)m;
    bs::ScratchArray<double> values((size_t)(top + 1) * M, rc);
    bs::ScratchArray<double> resid((size_t)n * M + 2 * (size_t)n, rc);
    bs::ScratchArray<double> gram((size_t)(2 * rs + 1) * (rs + 2) + (size_t)rs * rs, rc);
    bs::ScratchArray<double> weighted((size_t)rs * M, rc);
    bs::ScratchArray<double> rhs(2 * (size_t)nrhs * rs, rc);
    bs::ScratchArray<double> tang(2 * (size_t)n * rs, rc);
    bs::ScratchArray<double> result((size_t)n * (d + 1) + 2 * (size_t)(d + 1), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlstsqtgt");
    double *V = values.data();
    double *Y = resid.data(), *mid = Y + (size_t)n * M, *half = mid + n;
    bs::legendre_value_table(m, params, top, V);

    // Residual data: the samples less the base curve of the level.
    for (bs_long c = 0; c < n; ++c) {
        const double *y = samples + c * M;
        double *o = Y + c * M;
        mid[c] = 0.5 * (y[M - 1] + y[0]);
        half[c] = 0.5 * (y[M - 1] - y[0]);
        for (size_t j = 0; j < M; ++j) {
            const double t = params[j];
            double b = 0.0;
            if (L >= 0) b = mid[c] + half[c] * t;
            if (L >= 1) b += (1.0 - t * t) * half[c] * t * 0.5;
            o[j] = y[j] - b;
        }
    }

    // Free part q of degree r: weighted normal equations.
    double *W = weighted.data(), *R = rhs.data(), *Q = R + (size_t)nrhs * rs;
    if (r >= 0) {
        double *mom = gram.data(), *H = mom + 2 * r + 1, *N = H + (size_t)rs * (2 * r + 1);
        const int wpow = (int)L + 1; // basis factor (1 - t^2)^wpow
        for (bs_long k = 0; k <= 2 * r; ++k) {
            double sum = 0.0;
            for (size_t j = 0; j < M; ++j) {
                const double e = 1.0 - params[j] * params[j];
                double w = 1.0;
                for (int p = 0; p < 2 * wpow; ++p) w *= e;
                sum += w * V[k * M + j];
            }
            mom[k] = sum;
        }
        bs::legendre_gram(r, mom, H, N);
        bs::cholesky_both(rs, N, N, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSlstsqtgt");
        for (bs_long k = 0; k <= r; ++k)
            for (size_t j = 0; j < M; ++j) {
                const double e = 1.0 - params[j] * params[j];
                double w = 1.0;
                for (int p = 0; p < wpow; ++p) w *= e;
                W[k * M + j] = w * V[k * M + j];
            }
        for (bs_long c = 0; c < n; ++c)
            for (bs_long k = 0; k <= r; ++k) {
                double sum = 0.0;
                for (size_t j = 0; j < M; ++j) sum += Y[c * M + j] * W[k * M + j];
                R[c * rs + k] = sum;
            }
        if (L == 1) {
            // Right-hand sides of the weights (1 - t^2)^3 and (1 - t^2)^3 t.
            for (bs_long k = 0; k <= r; ++k) {
                double s0 = 0.0, s1 = 0.0;
                for (size_t j = 0; j < M; ++j) {
                    const double e = 1.0 - params[j] * params[j];
                    const double w = e * e * e * V[k * M + j];
                    s0 += w;
                    s1 += w * params[j];
                }
                R[n * rs + k] = s0;
                R[(n + 1) * rs + k] = s1;
            }
        }
        BScholsol(rs, N, nrhs, R, Q, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSlstsqtgt");
    }

    const bs_long s = d + 1;
    double *res = result.data(), *U = res + (size_t)n * s, *U2 = U + s;
    if (L == -1) {
        for (bs_long i = 0; i < n * s; ++i) res[i] = Q[i];
    } else if (L == 0) {
        for (bs_long c = 0; c < n; ++c) {
            series_times_one_minus_t2(r, Q + c * rs, res + c * s);
            res[c * s] += mid[c];
            res[c * s + 1] += half[c];
        }
    } else {
        const double *T0 = tangents, *T1 = tangents + n;
        const double *qs = Q + (size_t)n * rs, *qt = qs + rs;
        double *Qa = tang.data(), *Qb = Qa + (size_t)n * rs;
        for (bs_long c = 0; c < n; ++c)
            for (bs_long k = 0; k < rs; ++k) {
                Qa[c * rs + k] = 0.25 * T0[c] * (qt[k] - qs[k]);
                Qb[c * rs + k] = 0.25 * T1[c] * (qt[k] + qs[k]);
            }
        double p = 0, q = 0, sq = 0, u = 0, v = 0;
        for (bs_long c = 0; c < n; ++c)
            for (size_t j = 0; j < M; ++j) {
                const double t = params[j], e = 1.0 - t * t;
                double e0 = -Y[c * M + j];
                double e1 = (1.0 - t) * e * T0[c] * 0.25;
                double e2 = -(1.0 + t) * e * T1[c] * 0.25;
                for (bs_long k = 0; k < rs; ++k) {
                    const double w = W[k * M + j];
                    e0 += Q[c * rs + k] * w;
                    e1 += Qa[c * rs + k] * w;
                    e2 += Qb[c * rs + k] * w;
                }
                p += e1 * e1;
                q += e1 * e2;
                sq += e2 * e2;
                u += e1 * e0;
                v += e0 * e2;
            }
        const double det = q * q - p * sq;
        if (!(std::fabs(det) > kSingularRatio * p * sq) || !std::isfinite(det)) {
            *rc = RC_SINGULAR;
            return bs::trace(rc, "BSlstsqtgt");
        }
        const double mu2 = (v * p - u * q) / det, mu1 = (u * sq - v * q) / det;
        for (bs_long c = 0; c < n; ++c) {
            const double corr0 = 0.25 * (T0[c] * mu1 - T1[c] * mu2);
            const double corr1 = 0.5 * half[c] - 0.25 * (T0[c] * mu1 + T1[c] * mu2);
            double *qc = Q + c * rs;
            for (bs_long k = 0; k < rs; ++k) qc[k] += mu1 * Qa[c * rs + k] + mu2 * Qb[c * rs + k];
            series_times_one_minus_t2(r, qc, U);
            U[0] += corr0;
            U[1] += corr1;
            series_times_one_minus_t2(r + 2, U, U2);
            for (bs_long k = 0; k < s; ++k) res[c * s + k] = U2[k];
            res[c * s] += mid[c];
            res[c * s + 1] += half[c];
        }
    }
    for (bs_long i = 0; i < n * s; ++i) coeffs_out[i] = res[i];
}
