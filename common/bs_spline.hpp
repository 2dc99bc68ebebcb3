// The B-spline kernels every library shares (C++ inside the libraries, never
// across the C boundary): the knot-span search, the Cox-de Boor basis
// recurrence and the quotient rule of rational derivatives.
#ifndef BS_SPLINE_HPP
#define BS_SPLINE_HPP

#include <cmath>

#include "common/bs_types.h"

namespace bs {

// Which span a parameter on a knot belongs to.
enum class SpanSide {
    left, // t in (knots[s], knots[s + 1]]: the span that ends at a knot
    right // t in [knots[s], knots[s + 1]): the span that starts at a knot
};

// Span index s in [order - 1, num_poles - 1] of t on a non-decreasing knot
// vector (binary search): with left the largest s with knots[s] < t, with
// right the largest s with knots[s] <= t; order - 1 when there is none, so
// parameters outside the range are clamped to the end spans.  With nonempty
// an empty span found (knots[s] == knots[s + 1], only possible at a clamped
// end) moves to the nearest non-empty span below, else above.  A NaN t
// gives order - 1.
inline bs_long find_span(bs_long order, bs_long num_poles, const double *knots, double t,
                         SpanSide side, bool nonempty) {
    const bs_long first = order - 1, last = num_poles - 1;
    auto before = [&](bs_long s) { return side == SpanSide::left ? knots[s] < t : knots[s] <= t; };
    bs_long s = first, lo = first, hi = last;
    if (before(hi))
        s = hi;
    else if (before(lo)) {
        // before(lo) holds and before(hi) does not: bisect the boundary.
        while (hi - lo > 1) {
            const bs_long mid = lo + (hi - lo) / 2;
            if (before(mid))
                lo = mid;
            else
                hi = mid;
        }
        s = lo;
    }
    if (nonempty && !(knots[s] < knots[s + 1])) {
        bs_long down = s;
        while (down > first && !(knots[down] < knots[down + 1])) --down;
        if (knots[down] < knots[down + 1]) return down;
        while (s < last && !(knots[s] < knots[s + 1])) ++s;
    }
    return s;
}

// Values N[0 .. order-1] of the order non-zero basis functions
// N_{span-order+1} .. N_span at t (Cox-de Boor, the triangular scheme of
// the left and right knot differences).  A zero denominator, which only an
// empty span gives, contributes 0.  t outside the span continues its piece.
inline void basis_values(bs_long order, const double *knots, bs_long span, double t, double *N) {
    N[0] = 1.0;
    for (bs_long j = 1; j < order; ++j) {
        double saved = 0.0;
        for (bs_long r = 0; r < j; ++r) {
            const double right = knots[span + r + 1] - t;
            const double left = t - knots[span + 1 - j + r];
            const double den = right + left;
            const double tmp = den != 0.0 ? N[r] / den : 0.0;
            N[r] = saved + right * tmp;
            saved = left * tmp;
        }
        N[j] = saved;
    }
}

// Derivatives out[3k .. 3k+2], k = 0 .. nder, of the rational curve
// C = A / w from the homogeneous derivatives hom[4k .. 4k+3] = (A^(k), w^(k))
// by the Leibniz rule C^(k) = (A^(k) - sum_{i=1..k} binom(k, i) w^(i)
// C^(k-i)) / w.  False (out untouched) when w is zero or not finite.
inline bool rational_derivatives(const double *hom, int nder, double *out) {
    const double w = hom[3];
    if (!(std::fabs(w) > 0.0) || !std::isfinite(w)) return false;
    for (int k = 0; k <= nder; ++k) {
        double c[3] = {hom[4 * k], hom[4 * k + 1], hom[4 * k + 2]};
        double binom = 1.0;
        for (int i = 1; i <= k; ++i) {
            binom = binom * (k - i + 1) / i;
            const double f = binom * hom[4 * i + 3];
            for (int x = 0; x < 3; ++x) c[x] -= f * out[3 * (k - i) + x];
        }
        for (int x = 0; x < 3; ++x) out[3 * k + x] = c[x] / w;
    }
    return true;
}

} // namespace bs

#endif
