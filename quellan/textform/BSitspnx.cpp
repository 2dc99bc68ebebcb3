// Inflections inside one span: with the span's power form P (weighted
// coordinates) and W (weight), D = P'W - PW', Q = W^2 and E = D'Q - DQ',
// F = N . (D x E) is W^6 N . (C' x C''); its real roots in [0, 1] are the
// inflections.
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_curveprops.h"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_roots.h"
#include "outside/varsell/vs_spans.h"
#include "quellan/textform/basis_spans.h"

namespace {
// Converts one knot span to power form, multiplies out polynomial coefficients for D, Q, E and
// finally F, and hands F to a root finder on [0, 1]. Roots are mapped back to the curve's own
// parameters in a newly allocated array that passes to the caller. A count of 0 means no
// inflection, and -1 means F vanishes over the whole span; in both cases the output pointer stays
// null.
constexpr bs_long kMaxOrder = 16;
// Relative size below which the cross products are rounding noise.
constexpr double kNoise = 1e-12;
} // namespace

extern "C" {

bs_short BSitspnx(bs_long *rc, bspline_curve *curve, const bs_long *span, bs_short *count_out,
                  double **params_out) {
    *rc = RC_OK;
    // The span index s names the interval from knot s to knot s + 1 and must lie in the curve's
    // valid range. For order 4 and 7 poles that is 3 to 6.
    if (!curve || !span || !count_out || !params_out || !curve->knots || !curve->poles ||
        curve->order < 2 || *span < curve->order - 1 || *span > curve->num_poles - 1 ||
        (curve->rational && !curve->weights)) {
        *rc = RC_INVALID;
        bs::trace(rc, "BSitspnx");
        return FALSE;
    }
    *params_out = nullptr;
    *count_out = 0;
    if (curve->order > kMaxOrder) {
        *rc = RC_UNSUPPORTED;
        bs::trace(rc, "BSitspnx");
        return FALSE;
    }
    // A header of our own, so the caller's weight pointer is never changed.
    bspline_curve cv = *curve;
    // A curve not flagged rational may still carry a weight array; clearing the pointer keeps it
    // out of the calls below.
    if (!cv.rational) cv.weights = nullptr;
    const double *t = cv.knots;
    const bs_long s = *span;
    double tol = 0.0;
    BScvkttol2(cv.order, t, cv.num_poles, cv.poles, cv.weights, &tol, rc);
    if (*rc != RC_OK) {
        bs::trace(rc, "BSitspnx");
        return FALSE;
    }
    // A repeated knot bounds an empty interval, which counts as success with no inflections.
    if (t[s + 1] == t[s]) return TRUE;
    double coef[4 * kMaxOrder], normal[3];
    bs_short order = 0;
    bs_long aux = 0;
    if (!BSspnpow01(rc, &cv, span, &aux, &order, coef) || !BScvnormal(rc, &cv, normal)) {
        bs::trace(rc, "BSitspnx");
        return FALSE;
    }
    const bs_long p = order - 1;
    // Each power takes four consecutive values, x, y, z and weight; indices outside 0 to p read as
    // zero.
    auto P = [&](bs_long i, int c) { return (i >= 0 && i <= p) ? coef[4 * i + c] : 0.0; };
    auto Wc = [&](bs_long i) { return (i >= 0 && i <= p) ? coef[4 * i + 3] : 0.0; };
    // D_n (n = 0 .. 2p - 1), Q_n (n = 0 .. 2p), E_j (j = 0 .. 4p - 2), per coordinate.
    double D[2 * kMaxOrder][3] = {}, Q[2 * kMaxOrder + 1] = {}, E[4 * kMaxOrder][3] = {};
    // The i-th coefficient of a derivative is (i + 1) times coefficient i + 1 of the original. The
    // bounds on i keep both factors within their degrees.
    for (bs_long n = 0; n <= 2 * p - 1; ++n)
        for (bs_long i = std::max<bs_long>(0, n - p); i <= std::min<bs_long>(n, p - 1); ++i)
            for (int c = 0; c < 3; ++c)
                D[n][c] += (i + 1) * (P(i + 1, c) * Wc(n - i) - P(n - i, c) * Wc(i + 1));
    for (bs_long n = 0; n <= 2 * p; ++n)
        for (bs_long i = std::max<bs_long>(0, n - p); i <= std::min<bs_long>(n, p); ++i)
            Q[n] += Wc(n - i) * Wc(i);
    // The first sum is D'Q and the second DQ', so E / Q^2 is the second derivative, just as D / Q
    // is the first.
    for (bs_long j = 0; j <= 4 * p - 2; ++j)
        for (int c = 0; c < 3; ++c) {
            double sum = 0.0;
            for (bs_long m = std::max<bs_long>(0, j - 2 * p); m <= std::min<bs_long>(j, 2 * p - 2);
                 ++m)
                sum += (m + 1) * D[m + 1][c] * Q[j - m];
            for (bs_long m = std::max<bs_long>(0, j - 2 * p + 1);
                 m <= std::min<bs_long>(j, 2 * p - 1); ++m)
                sum -= D[j - m][c] * (m + 1) * Q[m + 1];
            E[j][c] = sum;
        }
    // Degrees add: D has 2p - 1 and E has 4p - 2. A cubic, p = 3, gives 5 + 10 = 15, hence 16
    // coefficients in F.
    const bs_long deg = 6 * p - 3;
    bs::ScratchArray<double> F((size_t)(6 * p - 2), rc);
    if (*rc != RC_OK) {
        bs::trace(rc, "BSitspnx");
        return FALSE;
    }
    // The lower bound keeps k - m within E's degree. For p = 3 and k = 15 only m = 5 remains,
    // pairing D[5] with E[10].
    for (bs_long k = 0; k <= deg; ++k) {
        double sum = 0.0;
        for (bs_long m = std::max<bs_long>(0, k - 4 * p + 2); m <= std::min<bs_long>(k, 2 * p - 1);
             ++m) {
            const double *d = D[m], *e = E[k - m];
            sum += normal[0] * (d[1] * e[2] - d[2] * e[1]) +
                   normal[1] * (d[2] * e[0] - d[0] * e[2]) +
                   normal[2] * (d[0] * e[1] - d[1] * e[0]);
        }
        F[k] = sum;
    }
    // Coefficients at rounding level are noise: below it F vanishes.
    double big = 0.0, dmax = 0.0, emax = 0.0;
    // The cutoff scales with the largest entries of D and E, so it does not depend on the curve's
    // size. With maxima 2 and 50, F counts as zero at or below 1e-10.
    for (bs_long k = 0; k <= deg; ++k) big = std::max(big, std::fabs(F[k]));
    for (bs_long n = 0; n <= 2 * p - 1; ++n)
        for (int c = 0; c < 3; ++c) dmax = std::max(dmax, std::fabs(D[n][c]));
    for (bs_long j = 0; j <= 4 * p - 2; ++j)
        for (int c = 0; c < 3; ++c) emax = std::max(emax, std::fabs(E[j][c]));
    if (big <= kNoise * dmax * emax) big = 0.0;
    bs::ScratchArray<double> roots((size_t)std::max<bs_long>(deg, 1), rc);
    if (*rc != RC_OK) {
        bs::trace(rc, "BSitspnx");
        return FALSE;
    }
    const bs_short sdeg = (bs_short)deg;
    const double lo = 0.0, hi = 1.0;
    bs_short count = 0;
    // A vanishing F has every parameter as a root, so the root finder is skipped.
    if (big == 0.0) {
        count = -1;
    } else if (!BSpoly3(rc, &sdeg, F.data(), &lo, &hi, &count, roots.data())) {
        bs::trace(rc, "BSitspnx");
        return FALSE;
    }
    *count_out = count;
    if (count <= 0) return TRUE;
    auto *out = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)count));
    if (!out) {
        *rc = RC_NO_MEMORY;
        *count_out = 0;
        bs::trace(rc, "BSitspnx");
        return FALSE;
    }
    for (bs_short j = 0; j < count; ++j) out[j] = t[s] + (t[s + 1] - t[s]) * roots[j];
    // Values within the knot tolerance of a span end become exactly that knot. Only the first and
    // last are tested, which relies on ascending roots.
    if (std::fabs(out[0] - t[s]) <= tol) out[0] = t[s];
    if (std::fabs(out[count - 1] - t[s + 1]) <= tol) out[count - 1] = t[s + 1];
    *params_out = out;
    return TRUE;
}

} // extern "C"
