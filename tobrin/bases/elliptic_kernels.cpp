// The AGM, Landen and Jacobi kernels of the elliptic routines and the
// weighted fit of a closed loop.
#include "tobrin/bases/elliptic_kernels.hpp"

#include <cmath>

#include "outside/varsell/vs_lgdroots.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/polynomial_arithmetic.h"

namespace bs {

bool agm_settle(double b0, AgmSequence &s) {
    s.a[0] = 1.0;
    s.b[0] = b0;
    s.c[0] = 0.0;
    for (int n = 1; n < kAgmSize; ++n) {
        s.a[n] = (s.a[n - 1] + s.b[n - 1]) / 2.0;
        s.b[n] = std::sqrt(s.a[n - 1] * s.b[n - 1]);
        s.c[n] = (s.a[n - 1] - s.b[n - 1]) / 2.0;
        s.steps = n;
        if (s.a[n] == s.a[n - 1] && s.b[n] == s.b[n - 1]) return true;
    }
    return false;
}

double agm_amplitude(const AgmSequence &s, double psi_n, double *psi1) {
    double psi = psi_n, prev = psi_n;
    for (int i = s.steps; i >= 1; --i) {
        prev = psi;
        psi = (std::asin(s.c[i] / s.a[i] * std::sin(psi)) + psi) / 2.0;
    }
    if (psi1) *psi1 = s.steps >= 1 ? prev : psi;
    return psi;
}

namespace {

// AGM steps stop once |a - b| <= kAgmRatio a: the next mean then agrees with
// the limit to about kAgmRatio^2 / 16, below the double rounding.
constexpr double kAgmRatio = 1.0 / (1 << 26);
constexpr int kAgmSteps = 40;

// sn, cn, dn of u for the parameter 1 - mc (mc > 0) by the descending Gauss
// transformation in rational form (Bulirsch): with the AGM a[0] = 1,
// b[0] = sqrt(mc) to a[N] and the quarter period K = pi / (2 a[N]),
// c[N] = a[N] cot(a[N] u), then for n = N-1 .. 0
//   r = c[n+1]^2 / a[n+1],  d[n] = (b[n] + r) / (a[n] + r),  c[n] = c[n+1] d[n+1]
// (d[N] = 1) gives c[0] = cn / sn and d[0] = dn.  Near a zero of
// sin(a[N] u) the same recurrence runs on -tan(a[N] u), which is the cot
// form at u - K, and the quarter-period shift sn(v + K) = cn(v) / dn(v),
// cn(v + K) = -k' sn(v) / dn(v), dn(v + K) = k' / dn(v) brings it back;
// so c never overflows, and dn, a ratio of positive terms, keeps its
// relative accuracy as mc goes to 0.
bs_long jacobi_gauss(double mc, double u, double *cn, double *sn, double *dn) {
    double a[kAgmSteps + 1], b[kAgmSteps + 1], inv[kAgmSteps + 1];
    a[0] = 1.0;
    b[0] = std::sqrt(mc);
    int n = 0;
    for (;;) {
        const double gap = a[n] - b[n];
        a[n + 1] = 0.5 * (a[n] + b[n]);
        inv[n + 1] = 1.0 / a[n + 1]; // off the dependency chain of the recurrence
        if (std::fabs(gap) <= kAgmRatio * a[n]) break;
        b[n + 1] = std::sqrt(a[n] * b[n]);
        if (++n == kAgmSteps) return RC_FAILED;
    }
    const int top = n + 1;
    const double x = a[top] * u, s = std::sin(x), c = std::cos(x);
    const bool shifted = std::fabs(s) < std::fabs(c);
    double cv = a[top] * (shifted ? s / c : c / s), d = 1.0;
    for (int i = top - 1; i >= 0; --i) {
        const double r = cv * cv * inv[i + 1];
        cv *= d;
        d = (b[i] + r) / (a[i] + r);
    }
    // |cv| <= a[top] <= max(1, sqrt(mc)) (each d lies between b[i] / a[i] and
    // 1): the squares below neither overflow nor matter when they underflow.
    if (shifted) {
        // sn = cv / (d hypot(1, cv)), cn = k' / (d hypot(1, cv)), and d
        // hypot(1, cv) = hypot(cv, k') on the exact values: so sn and cn are
        // the direction of (cv, k'), which keeps sn^2 + cn^2 = 1 to rounding.
        const double h = std::copysign(std::sqrt(cv * cv + mc), c);
        *dn = b[0] / d;
        *sn = cv / h;
        *cn = b[0] / h;
    } else {
        const double h = std::copysign(std::sqrt(1.0 + cv * cv), s);
        *dn = d;
        *sn = 1.0 / h;
        *cn = cv / h;
    }
    return RC_OK;
}

// Carlson's RF(x, y, z) (x, y, z >= 0, at most one of them 0) by the
// duplication theorem, x_{n+1} = (x_n + l_n) / 4 with l_n = sqrt(x y) +
// sqrt(y z) + sqrt(z x), until the relative spread of the three about
// their mean A is below 0.005, then the series in the symmetric functions
// E2, E3 of the spreads through the terms of order 7 (truncation below
// 1e-17 relative).
double carlson_rf(double x, double y, double z) {
    constexpr double kSpread = 0.005;
    double A = (x + y + z) / 3.0, dx, dy, dz;
    for (int i = 0; i < 60; ++i) {
        const double inv = 1.0 / A;
        dx = 1.0 - x * inv;
        dy = 1.0 - y * inv;
        dz = 1.0 - z * inv;
        if (std::fmax(std::fabs(dx), std::fmax(std::fabs(dy), std::fabs(dz))) <= kSpread) break;
        const double sx = std::sqrt(x), sy = std::sqrt(y), sz = std::sqrt(z);
        const double l = sx * (sy + sz) + sy * sz;
        x = 0.25 * (x + l);
        y = 0.25 * (y + l);
        z = 0.25 * (z + l);
        A = 0.25 * (A + l);
    }
    const double e2 = dx * dy - dz * dz, e3 = dx * dy * dz;
    const double series = 1.0 - e2 / 10.0 + e3 / 14.0 + e2 * e2 / 24.0 - 3.0 * e2 * e3 / 44.0 -
                          5.0 * e2 * e2 * e2 / 208.0 + 3.0 * e3 * e3 / 104.0 + e2 * e2 * e3 / 16.0;
    return series / std::sqrt(A);
}

// pi as a sum of two doubles, for the reduction of large amplitudes.
constexpr double kPiHigh = kPi;
constexpr double kPiLow = 1.2246467991473532e-16;

} // namespace

bs_long jacobi_real(double mc, double u, double *cn, double *sn, double *dn, double *amp) {
    if (mc == 0.0) {
        const double sech = 1.0 / std::cosh(u);
        *cn = sech;
        *sn = std::tanh(u);
        *dn = sech;
        if (amp) *amp = std::atan(std::sinh(u));
        return RC_OK;
    }
    if (!(mc > 0.0)) return RC_FAILED;
    if (mc == 1.0) { // m = 0: the circular functions
        *sn = std::sin(u);
        *cn = std::cos(u);
        *dn = 1.0;
        if (amp) *amp = u;
        return RC_OK;
    }
    if (!amp) return jacobi_gauss(mc, u, cn, sn, dn);
    AgmSequence s;
    if (!agm_settle(std::sqrt(mc), s)) return RC_FAILED;
    const double psi0 = agm_amplitude(s, std::ldexp(s.a[s.steps] * u, s.steps), nullptr);
    *sn = std::sin(psi0);
    *cn = std::cos(psi0);
    // dn = sqrt(cn^2 + mc sn^2), positive and free of cancellation for
    // m <= 1; the quotient cn / cos(psi[1] - psi[0]) carries the absolute
    // error of the large angles and is 0/0 at every zero of cn.
    *dn = std::sqrt(*cn * *cn + mc * *sn * *sn);
    *amp = psi0;
    return RC_OK;
}

bs_long elliptic_f(double mc, double phi, double *out) {
    if (mc == 0.0) {
        if (!(std::fabs(phi) < kEllHalfPi)) return RC_FAILED;
        *out = std::atanh(std::sin(phi));
        return RC_OK;
    }
    if (!(mc > 0.0)) return RC_FAILED;
    if (std::fabs(phi) == kEllHalfPi) { // K itself, as BSpi1km gives it
        AgmSequence s;
        if (!agm_settle(std::sqrt(mc), s)) return RC_FAILED;
        *out = std::copysign(kEllPi / (2.0 * s.a[s.steps]), phi);
        return RC_OK;
    }
    // F(phi) = sin phi RF(cos^2 phi, 1 - m sin^2 phi, 1) on |phi| <= pi/2,
    // with 1 - m sin^2 = cos^2 + mc sin^2 free of cancellation near m = 1;
    // beyond, F(j pi + r) = 2 j K + F(r), K = RF(0, mc, 1).
    const double j = std::nearbyint(phi / kEllPi);
    const double r = (phi - j * kPiHigh) - j * kPiLow;
    const double sr = std::sin(r), cr = std::cos(r);
    double f = sr * carlson_rf(cr * cr, cr * cr + mc * sr * sr, 1.0);
    if (j != 0.0) f += 2.0 * j * carlson_rf(0.0, mc, 1.0);
    *out = f;
    return RC_OK;
}

bs_long weighted_loop_fit(double period, const double *quad, bs_long n, bs_long wdeg,
                          const double *W, bs_long *fit_degree, double **fit,
                          bs_long *weight_degree, double **weight, double *values) {
    constexpr bs_long kFitDegree = 63;
    if (!fit || !weight) return RC_INVALID;
    *fit = nullptr;
    *weight = nullptr;
    if (!quad || !fit_degree || !weight_degree || !values || n < 2 || n % 2 != 0 ||
        !std::isfinite(period))
        return RC_INVALID;
    bs_long rc = RC_OK;
    ScratchArray<double> scratch((size_t)n, &rc);
    if (rc != RC_OK) return rc;
    BSbclellipc(2, quad, n, period, values, &rc);
    if (rc != RC_OK) return rc;
    const double p2 = period * period;
    double wr[4] = {0.0, 0.0, 0.0, 0.0}, even[7] = {0, 0, 0, 0, 0, 0, 0};
    BSlimcanab(wdeg, W, -p2, p2, wr);
    const bs_long ed = 2 * wdeg;
    for (bs_long k = 0; k <= wdeg; ++k) even[2 * k] = wr[k];
    *weight_degree = ed;
    *weight = static_cast<double *>(BSdbgalloc((size_t)(ed + 1) * sizeof(double)));
    if (!*weight) return RC_NO_MEMORY;
    BScantlgd(ed, even, *weight, &rc);
    if (rc != RC_OK) return rc;
    const double nu = 1.0 / (*weight)[0];
    (*weight)[0] = 1.0;
    for (bs_long k = 2; k <= ed; k += 2) (*weight)[k] *= nu;
    for (bs_long k = 0; k <= wdeg; ++k) wr[k] *= nu;
    const double *x = nullptr;
    BSextrtlgd(n, &x, &rc);
    if (rc != RC_OK) return rc;
    const bs_long h = n / 2;
    for (bs_long i = 0; i < h; ++i) {
        double c = 0.0;
        BShorncan(wdeg, wr, x[h + i] * x[h + i], &c);
        scratch[h + i] = values[h + i] * c;
        scratch[h - 1 - i] = values[h - 1 - i] * c;
    }
    *fit = static_cast<double *>(BSdbgalloc((kFitDegree + 1) * sizeof(double)));
    if (!*fit) return RC_NO_MEMORY;
    BShifit(n, kFitDegree, scratch.data(), *fit, &rc);
    if (rc != RC_OK) return rc;
    *fit_degree = kFitDegree;
    return RC_OK;
}

} // namespace bs
