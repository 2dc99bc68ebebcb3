// Span pieces of curves (Bezier form from blossoms at the span ends, power
// form from the derivatives at the span start) and small numeric helpers.
#include <cmath>
#include <cstdint>

#include "common/bs_records.hpp"
#include "outside/varsell/vs_blossom.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_spans.h"

namespace {

// Checks the pointers and index range before reading the knots. The kMaxOrder bound protects the
// fixed-size stack arrays of both callers, and the strict knot comparison rules out empty spans.
bool valid_span(const bspline_curve *cv, const bs_long *span) {
    return cv && span && cv->poles && cv->knots && (!cv->rational || cv->weights) &&
           cv->order >= 1 && cv->order <= vs::kMaxOrder && cv->num_poles >= cv->order &&
           *span >= cv->order - 1 && *span <= cv->num_poles - 1 &&
           cv->knots[*span] < cv->knots[*span + 1];
}

} // namespace

extern "C" {

bs_long BScomb(bs_long *rc, const bs_long *top, const bs_long *bottom) {
    if (!top || !bottom || *top < 0) {
        *rc = RC_INVALID;
        return 0;
    }
    const int64_t n = *top;
    int64_t k = *bottom;
    if (k < 0 || k > n) return 0;
    // C(n, k) = C(n, n - k), so the shorter product is used.
    if (k > n - k) k = n - k;
    int64_t c = 1;
    for (int64_t i = 1; i <= k; ++i) {
        c = c * (n - k + i) / i; // exact: c * (n-k+i) is divisible by i
        // After step i, c is C(n - k + i, i), which never decreases, so stopping early is correct.
        // For C(5, 2), c runs 4, 10.
        if (c > INT32_MAX) {
            *rc = RC_OUT_OF_DOMAIN;
            return 0;
        }
    }
    return (bs_long)c;
}

double BSpower(bs_long *rc, double x, bs_long n) {
    if (n < 0 && x == 0.0) {
        *rc = RC_INVALID;
        return 0.0;
    }
    double r = 1.0, b = x;
    // Widened before negation, because the most negative 32-bit value has no positive counterpart.
    int64_t e = n < 0 ? -(int64_t)n : n;
    // Squares b once per binary digit of e and multiplies it in where the digit is 1: for n = 5, r
    // takes x and then x^4. n = 0 skips the loop and gives 1, even for x = 0.
    while (e > 0) {
        if (e & 1) r *= b;
        b *= b;
        e >>= 1;
    }
    return n < 0 ? 1.0 / r : r;
}

double BSdmod(double x, double m, bs_long *rc) {
    if (m == 0.0 || !std::isfinite(m)) {
        *rc = RC_INVALID;
        return x;
    }
    const double am = std::fabs(m);
    // floor rounds downwards, so negative x also lands in range: -1 mod 3 gives -1 + 3 = 2.
    double r = x - am * std::floor(x / am);
    // Rounding can reach the excluded upper end: x = -1e-20 with m = 1 gives exactly 1, which is
    // wrapped to 0.
    if (r >= am || r < 0.0) r = 0.0;
    return r;
}

bs_short BSextrcvspn(bs_long *rc, const bs_long *span, const bspline_curve *curve,
                     bspline_curve *out, const bs_short *, const bs_short *) {
    if (!valid_span(curve, span) || !out || !out->poles || !out->knots ||
        (curve->rational && !out->weights)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const bs_long k = curve->order, s = *span;
    const double *t = curve->knots;
    const double a = t[s], b = t[s + 1];
    double args[vs::kMaxOrder], w[vs::kMaxOrder], tmp[vs::kMaxOrder];
    // Only poles s - k + 1 to s influence span s.
    const double *P = curve->poles + 3 * (size_t)(s - k + 1);
    const double *W = curve->rational ? curve->weights + (s - k + 1) : nullptr;
    for (bs_long j = 0; j < k; ++j) {
        // Bezier pole j is the blossom with k - 1 - j arguments at a and j at b; for order 4, pole
        // 1 uses a, a, b.
        for (bs_long l = 0; l < k - 1; ++l) args[l] = l < k - 1 - j ? a : b;
        vs::blossom_weights(k, t, s, args, w, tmp);
        double q[4] = {0.0, 0.0, 0.0, 0.0};
        for (bs_long l = 0; l < k; ++l) {
            for (int c = 0; c < 3; ++c) q[c] += w[l] * P[3 * l + c];
            if (W) q[3] += w[l] * W[l];
        }
        // Sums of weighted poles stay weighted, so there is no division. out must not share its
        // pole array with the curve, whose poles are still read for later j.
        for (int c = 0; c < 3; ++c) out->poles[3 * j + c] = q[c];
        if (W) out->weights[j] = q[3];
    }
    for (bs_long j = 0; j < k; ++j) {
        out->knots[j] = a;
        out->knots[k + j] = b;
    }
    out->order = (bs_short)k;
    out->num_poles = k;
    out->num_knots = 2 * k;
    out->rational = curve->rational ? 1 : 0;
    // Drops the pointer without freeing it; a caller that supplied a weight array must keep its
    // own copy of the address.
    if (!curve->rational) out->weights = nullptr;
    bs::set_curve_flags(out, 0, curve->planar, 0);
    out->boundaries = nullptr;
    return TRUE;
}

bs_short BSspnpow01(bs_long *rc, const bspline_curve *curve, const bs_long *span, bs_long *aux,
                    bs_short *order, double *coef) {
    if (!valid_span(curve, span) || !order || !coef) {
        *rc = RC_INVALID;
        return FALSE;
    }
    if (aux) *aux = 0;
    const bs_long k = curve->order, s = *span;
    const double h = curve->knots[s + 1] - curve->knots[s];
    double local[4 * vs::kMaxOrder] = {}, der[4 * vs::kMaxOrder];
    // The k local poles as a full pole array for the span evaluator: pole i
    // of the record sits at index i - (s - k + 1).
    for (bs_long i = 0; i < k; ++i) {
        const bs_long g = s - k + 1 + i;
        for (int c = 0; c < 3; ++c) local[4 * i + c] = curve->poles[3 * (size_t)g + c];
        local[4 * i + 3] = curve->rational ? curve->weights[g] : 1.0;
    }
    bs_long local_rc = RC_OK;
    // Shifting the knots by the same s - k + 1 as the poles turns span s into index k - 1 of the
    // local arrays.
    BSevlcvbsp3(4, k, local, curve->knots + (s - k + 1), k - 1, k - 1, curve->knots[s], der,
                &local_rc);
    if (local_rc != RC_OK) {
        *rc = local_rc;
        return FALSE;
    }
    double scale = 1.0; // h^L / L!
    for (bs_long L = 0; L < k; ++L) {
        // With t = knots[s] + h x, the coefficient of x^L is the L-th derivative times h^L / L!,
        // so L = 3 scales by h^3 / 6.
        if (L > 0) scale *= h / (double)L;
        for (int c = 0; c < 4; ++c) coef[4 * L + c] = der[4 * L + c] * scale;
    }
    // Writes the weight polynomial as exactly 1, removing rounding left by the evaluation of the
    // constant fourth coordinate.
    if (!curve->rational) {
        coef[3] = 1.0;
        for (bs_long L = 1; L < k; ++L) coef[4 * L + 3] = 0.0;
    }
    *order = (bs_short)k;
    return TRUE;
}

} // extern "C"
