// Non-rational refit of a curve: exact order raising where the curve is
// already polynomial of low order, else least squares on a knot vector
// refined by halving the spans whose sampled deviation is too large; the
// normal equations are banded and solved by band Cholesky.
#include "common/bs_spline.hpp"
#include "outside/varsell/vs_curvefit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_blossom.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_knots.h"

namespace {

using vs::Vec;

constexpr bs_long kMaxFitPoles = 4096;
// Bounds the refinement: when the rounds or the poles run out, BSftnrcvtcv reports RC_IMPRECISE
// and returns no curve.
constexpr int kMaxRounds = 24;
// Sizes the basis value arrays on the stack, so the order check in BSftnrcvtcv must not admit
// more.
constexpr bs_long kFitMaxOrder = 16;

// A distinct knot value and how often it is repeated when the knot vector is written out.
struct Break {
    double t;
    bs_long mult;
};

// Band Cholesky of the m x m SPD matrix with half bandwidth b stored as
// A[i * (b + 1) + (i - j)] for j <= i; solves for 3 right-hand sides.
bool band_solve(bs_long m, bs_long b, Vec<double> &A, Vec<double> &R) {
    // Works in place: the factor overwrites A and the solution overwrites R. Each row holds w
    // entries with the diagonal first, so for b = 2 the element (4, 3) lies at 4 * 3 + 1 = 13.
    const bs_long w = b + 1;
    for (bs_long j = 0; j < m; ++j) {
        double d = A[j * w];
        for (bs_long q = std::max<bs_long>(0, j - b); q < j; ++q)
            d -= A[j * w + (j - q)] * A[j * w + (j - q)];
        // Written as a negation so that a NaN pivot fails as well as a zero or negative one.
        if (!(d > 0.0)) return false;
        d = std::sqrt(d);
        A[j * w] = d;
        for (bs_long i = j + 1; i <= std::min(m - 1, j + b); ++i) {
            double v = A[i * w + (i - j)];
            for (bs_long q = std::max<bs_long>(0, i - b); q < j; ++q)
                v -= A[i * w + (i - q)] * A[j * w + (j - q)];
            A[i * w + (i - j)] = v / d;
        }
    }
    // Each coordinate is solved on its own: forward through the factor, then backward through its
    // transpose, which is read from the same storage with row and column exchanged.
    for (int c = 0; c < 3; ++c) {
        for (bs_long i = 0; i < m; ++i) {
            double v = R[3 * i + c];
            for (bs_long q = std::max<bs_long>(0, i - b); q < i; ++q)
                v -= A[i * w + (i - q)] * R[3 * q + c];
            R[3 * i + c] = v / A[i * w];
        }
        for (bs_long i = m; i-- > 0;) {
            double v = R[3 * i + c];
            for (bs_long q = i + 1; q <= std::min(m - 1, i + b); ++q)
                v -= A[q * w + (q - i)] * R[3 * q + c];
            R[3 * i + c] = v / A[i * w];
        }
    }
    return true;
}

// Least-squares fit on knots T (np poles); poles into P (3 np).
bool fit(const bspline_curve *src, bs_long k, const Vec<double> &T, bs_long np, bool keep_ends,
         Vec<double> &P, bs_long *rc) {
    // Order 4 gives 8 intervals and thus 9 samples per span. Both ends are included, so a break
    // shared by two spans is sampled twice.
    const bs_long per_span = std::max<bs_long>(2 * k, 8);
    // m counts the unknown poles, and first shifts a pole index to its row. With keep_ends the two
    // end poles are fixed and get no row.
    const bs_long first = keep_ends ? 1 : 0, m = np - (keep_ends ? 2 : 0);
    double a[3], b[3];
    BScveval(src, T[k - 1], 0, a, rc);
    BScveval(src, T[np], 0, b, rc);
    if (*rc != RC_OK) return false;
    P.assign(3 * (size_t)np, 0.0);
    // The end knots are repeated k times, so the end poles are the end points of the fit and can
    // be set directly.
    if (keep_ends) {
        std::copy(a, a + 3, P.begin());
        std::copy(b, b + 3, P.begin() + 3 * (np - 1));
    }
    // With both ends fixed and only two poles nothing is left to solve; the result is the straight
    // segment.
    if (m <= 0) return true;
    // At most k consecutive basis functions are nonzero on a span, so rows further apart than k -
    // 1 never couple.
    const bs_long bw = k - 1;
    Vec<double> A((size_t)m * (bw + 1), 0.0), R(3 * (size_t)m, 0.0);
    double N[kFitMaxOrder], c[3];
    for (bs_long s = k - 1; s < np; ++s) {
        // Repeated knots make empty spans, which hold no samples.
        if (!(T[s + 1] > T[s])) continue;
        for (bs_long q = 0; q <= per_span; ++q) {
            const double t = T[s] + (T[s + 1] - T[s]) * (double)q / (double)per_span;
            BScveval(src, t, 0, c, rc);
            if (*rc != RC_OK) return false;
            bs::basis_values(k, T.data(), s, t, N);
            for (bs_long x = 0; x < k; ++x) {
                // Basis value x belongs to pole s - k + 1 + x. For k = 4, s = 3 and fixed ends, x
                // = 0 gives i = -1, which marks the fixed first pole.
                const bs_long i = s - k + 1 + x - first;
                double rhs[3] = {c[0], c[1], c[2]};
                // fixed end poles move to the right-hand side
                for (bs_long y = 0; y < k; ++y) {
                    const bs_long j = s - k + 1 + y - first;
                    if (j < 0 || j >= m)
                        for (int d = 0; d < 3; ++d) rhs[d] -= N[y] * P[3 * (s - k + 1 + y) + d];
                }
                if (i < 0 || i >= m) continue;
                for (int d = 0; d < 3; ++d) R[3 * i + d] += N[x] * rhs[d];
                for (bs_long y = 0; y < k; ++y) {
                    const bs_long j = s - k + 1 + y - first;
                    // The matrix is symmetric and band_solve reads only j <= i, so the upper half
                    // is not summed.
                    if (j < 0 || j > i) continue;
                    A[i * (bw + 1) + (i - j)] += N[x] * N[y];
                }
            }
        }
    }
    if (!band_solve(m, bw, A, R)) {
        *rc = RC_SINGULAR;
        return false;
    }
    for (bs_long i = 0; i < m; ++i)
        for (int d = 0; d < 3; ++d) P[3 * (i + first) + d] = R[3 * i + d];
    return true;
}

} // namespace

extern "C" void BSftnrcvtcv(const bspline_curve *curve, bs_short order, double t0, double t1,
                            double t_mid, bs_short keep_ends, bspline_curve **fitted, bs_long *rc) {
    // Cleared before any check, so every failing exit leaves the caller with null.
    if (fitted) *fitted = nullptr;
    if (!curve || !fitted || !curve->poles || !curve->knots ||
        (curve->rational && !curve->weights) || curve->order < 1 || curve->order > vs::kMaxOrder ||
        curve->num_poles < curve->order || curve->num_knots != curve->num_poles + curve->order ||
        order < 2 || order > kFitMaxOrder || !std::isfinite(t0) || !std::isfinite(t1) ||
        !(t0 < t1)) {
        *rc = RC_INVALID;
        return;
    }
    const bs_long k = curve->order, n = curve->num_poles;
    const double *T = curve->knots;
    double ktol = 0.0;
    BScvkttol2(curve->order, T, n, curve->poles, curve->weights, &ktol, rc);
    if (*rc != RC_OK) return;
    if (t0 < T[k - 1] - ktol || t1 > T[n] + ktol) {
        *rc = RC_INVALID;
        return;
    }
    // Raising the order keeps the shape exactly, so no fitting is needed when the whole range of a
    // non-rational curve of low enough order is wanted. t_mid and keep_ends play no part on this
    // path.
    if (!curve->rational && k <= order && std::fabs(t0 - T[k - 1]) <= ktol &&
        std::fabs(t1 - T[n]) <= ktol) {
        bspline_curve *copy = nullptr;
        BSalloccv((bs_short)k, n, 0, 0, &copy, rc);
        if (*rc != RC_OK) return;
        // A shallow header copy lets the boundaries be dropped without altering the caller's
        // curve; its arrays are still borrowed and must not be freed.
        bspline_curve src = *curve;
        src.num_boundaries = 0;
        src.boundaries = nullptr;
        BScv_copy(rc, &src, copy);
        const bs_short degree = (bs_short)(order - 1);
        if (*rc == RC_OK) BSupthe_deg(rc, copy, &degree);
        if (*rc != RC_OK) {
            // A separate status keeps the release from overwriting the code that caused the
            // failure.
            bs_long local = RC_OK;
            BSfreecv(&local, copy);
            return;
        }
        *fitted = copy;
        return;
    }
    try {
        const double tol = BSparameters[BSTOLPAR_chord_height_tol];
        const bs_long ko = order;
        // Breaks: interior knot values with the multiplicity that keeps the
        // source's continuity there (at most C^(order-2)).
        Vec<Break> breaks;
        // Multiplicity ko at both ends clamps the knot vector, which fixing the end poles in fit
        // depends on.
        breaks.push_back({t0, ko});
        for (bs_long i = k; i < n;) {
            bs_long j = i;
            while (j + 1 < n && T[j + 1] - T[i] <= ktol) ++j;
            const double v = T[i];
            if (v > t0 + ktol && v < t1 - ktol) {
                // A knot of multiplicity p in an order k curve leaves k - 1 - p continuous
                // derivatives. An order 3 source with a double knot has cont = 0, so an order 4
                // fit needs multiplicity 3. The limits keep at least one knot and never more than
                // ko - 1, so the fit stays connected.
                const bs_long cont = k - 1 - (j - i + 1);
                const bs_long mult = std::min<bs_long>(ko - 1, std::max<bs_long>(1, ko - 1 - cont));
                breaks.push_back({v, mult});
            }
            i = j + 1;
        }
        breaks.push_back({t1, ko});
        // t_mid becomes a break only strictly inside the interval, and not when an existing break
        // is already within ktol.
        if (t_mid > t0 + ktol && t_mid < t1 - ktol) {
            bool near = false;
            for (const Break &b : breaks) near = near || std::fabs(b.t - t_mid) <= ktol;
            if (!near) breaks.push_back({t_mid, 1});
        }
        auto by_t = [](const Break &a, const Break &b) { return a.t < b.t; };
        std::sort(breaks.begin(), breaks.end(), by_t);
        Vec<double> K, P;
        for (int round = 0;; ++round) {
            K.clear();
            for (const Break &b : breaks) K.insert(K.end(), (size_t)b.mult, b.t);
            // For ko = 4 and one simple interior break there are 4 + 1 + 4 = 9 knots and so 5
            // poles.
            const bs_long np = (bs_long)K.size() - ko;
            if (np > kMaxFitPoles || round >= kMaxRounds) {
                *rc = RC_IMPRECISE;
                return;
            }
            // Every round solves the whole fit again on the refined knots; nothing is carried over
            // from the last P.
            if (!fit(curve, ko, K, np, keep_ends != 0, P, rc)) return;
            // Deviation between the samples of the fit, span by span.
            Vec<Break> added;
            const bs_long checks = std::max<bs_long>(2 * ko, 8);
            for (size_t b = 0; b + 1 < breaks.size(); ++b) {
                const double a = breaks[b].t, e = breaks[b + 1].t;
                double worst = 0.0;
                for (bs_long q = 0; q < checks; ++q) {
                    // This count matches per_span in fit, so the checks fall midway between fitted
                    // samples: on [0, 1] with 8 checks the first is 0.0625, between samples 0 and
                    // 0.125.
                    const double t = a + (e - a) * ((double)q + 0.5) / (double)checks;
                    double c[3], f[3] = {0.0, 0.0, 0.0}, N[kFitMaxOrder];
                    BScveval(curve, t, 0, c, rc);
                    if (*rc != RC_OK) return;
                    const bs_long s =
                        bs::find_span(ko, np, K.data(), t, bs::SpanSide::right, false);
                    bs::basis_values(ko, K.data(), s, t, N);
                    for (bs_long x = 0; x < ko; ++x)
                        for (int d = 0; d < 3; ++d) f[d] += N[x] * P[3 * (s - ko + 1 + x) + d];
                    // Compares the two curves at equal parameters, so a shift along the curve
                    // counts as deviation too.
                    worst = std::max(worst, std::sqrt((c[0] - f[0]) * (c[0] - f[0]) +
                                                      (c[1] - f[1]) * (c[1] - f[1]) +
                                                      (c[2] - f[2]) * (c[2] - f[2])));
                }
                // New breaks are collected apart because the loop is still indexing breaks.
                // Multiplicity 1 gives the fit the most freedom to stay smooth there.
                if (worst > tol) added.push_back({0.5 * (a + e), 1});
            }
            if (added.empty()) {
                // Every span passed. The new record is handed over through *fitted and belongs to
                // the caller.
                bspline_curve *out = nullptr;
                BSalloccv((bs_short)ko, np, 0, 0, &out, rc);
                if (*rc != RC_OK) return;
                std::copy(P.begin(), P.end(), out->poles);
                std::copy(K.begin(), K.end(), out->knots);
                out->non_uniform = np != ko;
                *fitted = out;
                return;
            }
            breaks.insert(breaks.end(), added.begin(), added.end());
            // The next round writes the knots out in this order, and they must ascend.
            std::sort(breaks.begin(), breaks.end(), by_t);
        }
    } catch (...) {
        *rc = RC_NO_SCRATCH;
    }
}
