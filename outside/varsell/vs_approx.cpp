// Knot removal residuals (the two-sided elimination of the removal
// equations), L2 projection of a curve onto a spline space (Gauss-Legendre
// quadrature on the common breakpoints, banded Cholesky), curve deviation
// by sampling with golden-section refinement, and arc length by adaptive
// Gauss-Legendre quadrature.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/bs_math.hpp"
#include "common/bs_records.hpp"
#include "common/bs_spline.hpp"
#include "outside/varsell/vs_approx.h"
#include "outside/varsell/vs_blossom.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_knots.h"

namespace {

// Computes knot removal residuals, an L2 projection onto a new knot vector, the largest gap
// between two curves, and arc length with its inverse. The extern "C" functions at the end
// validate their arguments, run the helpers above them and turn any exception into RC_NO_SCRATCH.
// Removal and projection work on four-component homogeneous poles, while deviation and length
// evaluate the curve itself. One generator of Gauss nodes on [0, 1] serves both the projection and
// the length. The length helpers stop once *rc is not RC_OK, so a length must start with RC_OK.
constexpr int kMaxGauss = 80;
// Halvings one arc length may spend over all its spans (each costs two
// 12-node Gauss sums).
constexpr bs_long kLengthHalvings = 1 << 14;
using bs::kPi;

// Every pole and weight finite.
bool finite_poles(const bspline_curve *cv) {
    for (bs_long i = 0; i < 3 * cv->num_poles; ++i)
        if (!std::isfinite(cv->poles[i])) return false;
    if (cv->rational)
        for (bs_long i = 0; i < cv->num_poles; ++i)
            if (!std::isfinite(cv->weights[i])) return false;
    return true;
}

// Homogeneous poles, 4 per pole.
vs::Vec<double> homogeneous(const bspline_curve *cv) {
    vs::Vec<double> h(4 * (size_t)cv->num_poles);
    for (bs_long i = 0; i < cv->num_poles; ++i) {
        // The poles are copied without multiplying by the weight, since the record already stores
        // x w, y w, z w. A non-rational curve gets weight 1, so later loops treat both kinds
        // alike.
        for (int c = 0; c < 3; ++c) h[4 * i + c] = cv->poles[3 * i + c];
        h[4 * i + 3] = cv->rational ? cv->weights[i] : 1.0;
    }
    return h;
}

// Gauss-Legendre nodes and weights on [0, 1] by Newton on P_m.
void gauss01(int m, double *x, double *w) {
    for (int i = 0; i < m; ++i) {
        // The cosine is a close guess of the i-th root, so Newton settles on a different root for
        // each i. For m = 2, i = 0 it starts at 0.588 and converges to 0.577, giving x = 0.211 and
        // w = 0.5.
        double z = std::cos(kPi * (i + 0.75) / (m + 0.5)), dp = 1.0;
        for (int it = 0; it < 100; ++it) {
            double p0 = 1.0, p1 = z;
            for (int j = 2; j <= m; ++j) {
                const double p2 = ((2.0 * j - 1.0) * z * p1 - (j - 1.0) * p0) / j;
                p0 = p1;
                p1 = p2;
            }
            // After the recurrence p1 is P_m(z) and p0 is P_(m-1)(z), which is what this
            // derivative formula needs. The roots lie strictly inside (-1, 1), so z * z - 1 does
            // not vanish there.
            dp = m * (z * p1 - p0) / (z * z - 1.0);
            const double dz = p1 / dp;
            z -= dz;
            if (std::fabs(dz) < 1e-16) break;
        }
        x[i] = 0.5 * (1.0 - z);
        // Mapping [-1, 1] to [0, 1] halves the usual numerator 2. The weights therefore sum to 1,
        // and callers must multiply by the length of their interval.
        w[i] = 1.0 / ((1.0 - z * z) * dp * dp);
    }
}

// Homogeneous value (and first derivative when d1) of the curve at t.
bool homog_at(const bspline_curve *cv, const double *h, double t, double *out, bs_long nder,
              bs_long *rc) {
    bs_long span = 0;
    const bs_short k = cv->order;
    const bs_long n = cv->num_poles;
    if (!BSfindspn(rc, &k, &n, cv->knots, &t, &span)) return false;
    // With nder = 1 the four values are followed by four derivatives, so out then needs room for 8
    // doubles.
    BSevlcvbsp3(4, k, h, cv->knots, span, nder, t, out, rc);
    return *rc == RC_OK;
}

// Solves the symmetric positive definite band system A x = B (half
// bandwidth bw, A stored as A[i * (bw + 1) + (j - i)] for j >= i) for
// `cols` right-hand sides in place.
bool band_cholesky(bs_long n, bs_long bw, double *A, double *B, int cols) {
    const bs_long w = bw + 1;
    for (bs_long i = 0; i < n; ++i) {
        for (bs_long j = std::max<bs_long>(0, i - bw); j < i; ++j) {
            // A[j][i] -= sum_{l} L[l][j] L[l][i] handled by right-looking update below
        }
        // Earlier rows have already subtracted their share, so this is the reduced pivot. Zero,
        // negative or NaN means the matrix is not positive definite; A is then partly overwritten
        // while B is still untouched.
        double d = A[i * w];
        if (!(d > 0.0) || !std::isfinite(d)) return false;
        d = std::sqrt(d);
        A[i * w] = d;
        for (bs_long j = 1; j <= bw && i + j < n; ++j) A[i * w + j] /= d;
        // Subtracts the outer product of the finished row from the rows below it. This reaches at
        // most bw rows down, so nothing falls outside the stored band. For the matrix 4 2 / 2 5
        // the first row becomes 2 1 and the second pivot 5 - 1 = 4.
        for (bs_long j = 1; j <= bw && i + j < n; ++j)
            for (bs_long l = j; l <= bw && i + l < n; ++l)
                A[(i + j) * w + (l - j)] -= A[i * w + j] * A[i * w + l];
    }
    for (int c = 0; c < cols; ++c) {
        // Only the upper factor is stored, so the entry of L at (i, j) is read as the entry of R
        // at (j, i), from row j at offset i - j.
        for (bs_long i = 0; i < n; ++i) { // L y = b, L = R^T
            double s = B[i * cols + c];
            for (bs_long j = std::max<bs_long>(0, i - bw); j < i; ++j)
                s -= A[j * w + (i - j)] * B[j * cols + c];
            B[i * cols + c] = s / A[i * w];
        }
        for (bs_long i = n - 1; i >= 0; --i) { // R x = y
            double s = B[i * cols + c];
            for (bs_long j = 1; j <= bw && i + j < n; ++j)
                s -= A[i * w + j] * B[(i + j) * cols + c];
            B[i * cols + c] = s / A[i * w];
        }
    }
    return true;
}

// Sets up the normal equations of the projection, with products of basis functions in A and basis
// times homogeneous curve in B, then eliminates the fixed end poles and solves. The out record is
// written only after the solve has succeeded, so a failure leaves it as it was.
bool approximate_one(const bspline_curve *cv, bs_long n2, const double *T, bool keep_t0,
                     bool keep_t1, bspline_curve *out, bs_long *rc) {
    const bs_long k = cv->order;
    const double a = cv->knots[k - 1], b = cv->knots[cv->num_poles];
    const vs::Vec<double> h = homogeneous(cv);
    // Breakpoints of both vectors inside the range.
    vs::Vec<double> br;
    br.reserve((size_t)(cv->num_knots + n2 + k));
    for (bs_long i = 0; i < cv->num_knots; ++i)
        if (cv->knots[i] >= a && cv->knots[i] <= b) br.push_back(cv->knots[i]);
    for (bs_long i = 0; i < n2 + k; ++i)
        if (T[i] >= a && T[i] <= b) br.push_back(T[i]);
    // Between neighbouring breakpoints of the merged list both the old curve and the new basis are
    // single polynomials, which is what lets a fixed Gauss rule integrate their products exactly
    // up to rounding.
    std::sort(br.begin(), br.end());
    br.erase(std::unique(br.begin(), br.end()), br.end());
    // A rule with g nodes is exact up to degree 2g - 1, and the products have degree 2(k - 1).
    // Order 4 takes 5 nodes, exact to degree 9 where 6 is needed. The cap keeps g within the stack
    // arrays.
    const int g = std::min<int>(kMaxGauss, (int)k + 1);
    double gx[kMaxGauss], gw[kMaxGauss];
    gauss01(g, gx, gw);
    const bs_long bw = k - 1, w = bw + 1;
    vs::Vec<double> A((size_t)n2 * w, 0.0), B((size_t)n2 * 4, 0.0);
    double N[vs::kMaxOrder], f[8];
    for (size_t q = 0; q + 1 < br.size(); ++q) {
        const double lo = br[q], len = br[q + 1] - br[q];
        if (!(len > 0.0)) continue;
        // Searching at the midpoint avoids the ambiguity of a parameter lying on a knot, and the
        // span found holds for all nodes of this interval.
        const bs_long s = bs::find_span(k, n2, T, lo + 0.5 * len, bs::SpanSide::right, false);
        for (int p = 0; p < g; ++p) {
            const double t = lo + gx[p] * len, wt = gw[p] * len;
            bs::basis_values(k, T, s, t, N);
            if (!homog_at(cv, h.data(), t, f, 0, rc)) return false;
            for (bs_long i = 0; i < k; ++i) {
                // The k basis functions that are nonzero on span s are numbers s - k + 1 to s, so
                // k = 4 and s = 5 touch poles 2 to 5. Functions k or more apart never overlap,
                // hence the half bandwidth k - 1.
                const bs_long gi = s - k + 1 + i;
                for (bs_long j = i; j < k; ++j) A[gi * w + (j - i)] += wt * N[i] * N[j];
                for (int c = 0; c < 4; ++c) B[gi * 4 + c] += wt * N[i] * f[c];
            }
        }
    }
    // Fixed end poles: replace their equations by identities and move their
    // known values to the right-hand sides of the others.
    vs::Vec<double> fixed((size_t)n2 * 4, 0.0);
    vs::Vec<char> is_fixed((size_t)n2, 0);
    double d[8];
    // The first pole equals the curve's start point only if the first k new knots coincide there.
    // Without that clamping the end is left free and neither point nor tangent is fixed.
    if (T[0] == a && T[k - 1] == a) {
        if (!homog_at(cv, h.data(), a, d, 1, rc)) return false;
        is_fixed[0] = 1;
        for (int c = 0; c < 4; ++c) fixed[c] = d[c];
        if (keep_t0 && n2 > 2 && k > 1) {
            is_fixed[1] = 1;
            // At a clamped start the derivative is (k - 1)(P1 - P0) / (T[k] - a), solved here for
            // P1. With k = 4, a first span of 0.5 and a derivative of 6, P1 lies 6 * 0.5 / 3 = 1
            // beyond P0.
            for (int c = 0; c < 4; ++c) fixed[4 + c] = d[c] + d[4 + c] * (T[k] - a) / (k - 1);
        }
    }
    if (T[n2] == b && T[n2 + k - 1] == b) {
        if (!homog_at(cv, h.data(), b, d, 1, rc)) return false;
        is_fixed[n2 - 1] = 1;
        for (int c = 0; c < 4; ++c) fixed[4 * (n2 - 1) + c] = d[c];
        // The limit is one higher than at the start, because with three poles the second and the
        // second-last are the same pole and both tangents would claim it.
        if (keep_t1 && n2 > 3 && k > 1) {
            is_fixed[n2 - 2] = 1;
            for (int c = 0; c < 4; ++c)
                fixed[4 * (n2 - 2) + c] = d[c] - d[4 + c] * (b - T[n2 - 1]) / (k - 1);
        }
    }
    for (bs_long i = 0; i < n2; ++i)
        for (bs_long j = i + 1; j <= std::min(n2 - 1, i + bw); ++j) {
            // One stored entry stands for both (i, j) and (j, i), so the known pole may be on
            // either side of it. With coupling 0.1 and a fixed value of 2, the free row loses 0.2
            // on its right-hand side. Clearing the entry on both sides keeps the system symmetric
            // for the Cholesky solve.
            const double m = A[i * w + (j - i)];
            if (is_fixed[j] && !is_fixed[i])
                for (int c = 0; c < 4; ++c) B[i * 4 + c] -= m * fixed[4 * j + c];
            if (is_fixed[i] && !is_fixed[j])
                for (int c = 0; c < 4; ++c) B[j * 4 + c] -= m * fixed[4 * i + c];
            if (is_fixed[i] || is_fixed[j]) A[i * w + (j - i)] = 0.0;
        }
    for (bs_long i = 0; i < n2; ++i)
        if (is_fixed[i]) {
            A[i * w] = 1.0;
            for (int c = 0; c < 4; ++c) B[i * 4 + c] = fixed[4 * i + c];
        }
    // A free basis function with empty support, as when k + 1 new knots coincide inside the range,
    // leaves a zero on the diagonal and ends here.
    if (!band_cholesky(n2, bw, A.data(), B.data(), 4)) {
        *rc = RC_SINGULAR;
        return false;
    }
    for (bs_long i = 0; i < n2; ++i) {
        for (int c = 0; c < 3; ++c) out->poles[3 * i + c] = B[i * 4 + c];
        if (cv->rational) out->weights[i] = B[i * 4 + 3];
    }
    // T may be the output's own knot array, in which case the values are already in place; memmove
    // also covers a partial overlap.
    if (out->knots != T) std::memmove(out->knots, T, sizeof(double) * (size_t)(n2 + k));
    out->order = (bs_short)k;
    out->num_poles = n2;
    out->num_knots = n2 + k;
    out->rational = cv->rational ? 1 : 0;
    // The pointer is dropped without freeing, so a caller who allocated a weights array for a
    // non-rational result must keep another pointer to it.
    if (!cv->rational) out->weights = nullptr;
    bs::set_curve_flags(out, 1, cv->planar, cv->phy_closed);
    return true;
}

bool point_at(const bspline_curve *cv, double t, double *p, bs_long *rc) {
    return BScveval(cv, t, 0, p, rc) == TRUE && *rc == RC_OK;
}

double speed(const bspline_curve *cv, double t, bs_long *rc) {
    double d[6];
    if (!BScveval(cv, t, 1, d, rc)) return 0.0;
    // The derivative occupies d[3] to d[5], after the point. A failed evaluation and a stationary
    // point both give 0, so callers look at *rc to tell them apart.
    return std::hypot(d[3], d[4], d[5]);
}

// Gauss-Legendre length of [lo, hi] with m nodes.
double gauss_len(const bspline_curve *cv, double lo, double hi, const double *gx, const double *gw,
                 int m, bs_long *rc) {
    double s = 0.0;
    for (int i = 0; i < m && *rc == RC_OK; ++i) s += gw[i] * speed(cv, lo + gx[i] * (hi - lo), rc);
    return s * (hi - lo);
}

// Adaptive halving of [lo, hi] down to depth levels; every halving takes
// one unit of *budget, shared by the whole call, and an exhausted budget
// keeps the estimate in hand, so the work of one length stays bounded
// whatever the integrand does.
double adaptive_len(const bspline_curve *cv, double lo, double hi, double whole, const double *gx,
                    const double *gw, int m, double tol, int depth, bs_long *budget, bs_long *rc) {
    const double mid = 0.5 * (lo + hi);
    const double l = gauss_len(cv, lo, mid, gx, gw, m, rc);
    const double r = gauss_len(cv, mid, hi, gx, gw, m, rc);
    if (*rc != RC_OK) return 0.0;
    // The two halves are compared with the one-piece estimate, and their sum is kept when they
    // agree. A NaN fails the comparison and stops the recursion instead of using up the budget.
    if (depth <= 0 || *budget <= 0 || !(std::fabs(l + r - whole) > tol)) return l + r;
    --*budget;
    // Each half passes on the length already found as its own one-piece estimate, so it is not
    // integrated again. Halving the tolerance keeps the sum of the allowances at the original tol.
    return adaptive_len(cv, lo, mid, l, gx, gw, m, 0.5 * tol, depth - 1, budget, rc) +
           adaptive_len(cv, mid, hi, r, gx, gw, m, 0.5 * tol, depth - 1, budget, rc);
}

double length_between(const bspline_curve *cv, double t0, double t1, bs_long *rc) {
    const double lo = std::min(t0, t1), hi = std::max(t0, t1);
    const int m = 12;
    double gx[kMaxGauss], gw[kMaxGauss];
    gauss01(m, gx, gw);
    // The floor keeps a zero or tiny parameter from demanding an accuracy that rounding makes
    // unreachable.
    const double tol = std::max(BSparameters[BSTOLPAR_arclen_tol], 1e-14);
    double total = 0.0;
    double a = lo;
    const bs_long nk = cv->num_knots;
    bs_long budget = kLengthHalvings;
    for (bs_long i = 0; i <= nk && *rc == RC_OK; ++i) {
        // Pieces are cut at the knots because the speed may lose smoothness there. Knots up to the
        // current position give b <= a and are skipped, and the extra pass at i = nk closes the
        // stretch up to hi. From 0.5 to 1.5 with a knot at 1 the pieces are 0.5 to 1 and 1 to 1.5.
        const double b = i < nk ? std::min(hi, cv->knots[i]) : hi;
        if (b > a) {
            const double whole = gauss_len(cv, a, b, gx, gw, m, rc);
            if (*rc != RC_OK) break;
            // The tolerance is absolute for spans shorter than 1 and relative above that: a span
            // of length 250 with a setting of 1e-8 is allowed 2.5e-6.
            total += adaptive_len(cv, a, b, whole, gx, gw, m, tol * std::max(1.0, whole), 20,
                                  &budget, rc);
            a = b;
        }
    }
    return total;
}

} // namespace

extern "C" {

void BSrkv_f_kts(const bspline_curve *curve, double *residuals, bs_long *rc) {
    try {
        if (!bs::curve_record_ok(curve, vs::kMaxOrder, bs::KnotCheck::full) || !residuals) {
            *rc = RC_INVALID;
            return;
        }
        const bs_long k = curve->order, n = curve->num_poles, p = k - 1;
        const double *U = curve->knots;
        const vs::Vec<double> P = homogeneous(curve);
        double scale[3] = {0.0, 0.0, 0.0};
        for (bs_long i = 0; i < n; ++i)
            for (int c = 0; c < 3; ++c)
                scale[c] = std::max(scale[c], std::fabs(P[4 * i + c] / P[4 * i + 3]));
        vs::Vec<double> temp(4 * (size_t)(k + 3));
        for (bs_long j = k; j < n; ++j) {
            double *res = residuals + 3 * (j - k);
            const double u = U[j];
            // r moves to the last occurrence of u and s counts its multiplicity, so repeated knots
            // get identical triples. With order 4, six poles and U[4] = U[5], both j = 4 and j = 5
            // use r = 5 and s = 2.
            bs_long r = j;
            while (r + 1 < n && U[r + 1] == u) ++r;
            bs_long s = 0;
            for (bs_long q = 0; q < n + k; ++q)
                if (U[q] == u) ++s;
            if (s > p || p == 0) { // a break of the curve, or order 1: never removable
                for (int c = 0; c < 3; ++c) res[c] = HUGE_VAL;
                continue;
            }
            // Poles first to last are the ones the removal changes; their neighbours on each side
            // stay and seed the two ends of temp, which is shifted by first - 1. For p = 3, r = 5,
            // s = 1 that is poles 2 to 4 between the fixed poles 1 and 5.
            const bs_long first = r - p, last = r - s;
            auto T = [&](bs_long idx) { return temp.data() + 4 * idx; };
            std::memcpy(T(0), &P[4 * (first - 1)], 4 * sizeof(double));
            std::memcpy(T(last - first + 2), &P[4 * (last + 1)], 4 * sizeof(double));
            bs_long i = first, jj2 = last, ii = 1, jj = last - first + 1;
            // Rebuilds poles inward from both ends until the indices meet or cross. Dividing by ai
            // is possible because indices up to r - s stop before the first occurrence of u, so u
            // - U[i] is positive.
            while (jj2 - i > 0) {
                const double ai = (u - U[i]) / (U[i + p + 1] - U[i]);
                const double aj = (u - U[jj2]) / (U[jj2 + p + 1] - U[jj2]);
                for (int c = 0; c < 4; ++c) {
                    T(ii)[c] = (P[4 * i + c] - (1.0 - ai) * T(ii - 1)[c]) / ai;
                    T(jj)[c] = (P[4 * jj2 + c] - aj * T(jj + 1)[c]) / (1.0 - aj);
                }
                ++i;
                ++ii;
                --jj2;
                --jj;
            }
            double diff[4];
            // If the indices crossed, both sides have rebuilt the same pole and the two versions
            // are compared. If they met, one old pole is left and must equal the blend of its
            // rebuilt neighbours. In the example above s = 1 ends in the second case, while s = 2
            // leaves poles 2 and 3 and ends in the first.
            if (jj2 - i < 0) {
                for (int c = 0; c < 4; ++c) diff[c] = T(ii - 1)[c] - T(jj + 1)[c];
            } else {
                const double ai = (u - U[i]) / (U[i + p + 1] - U[i]);
                for (int c = 0; c < 4; ++c)
                    diff[c] = P[4 * i + c] - (ai * T(ii + 1)[c] + (1.0 - ai) * T(ii - 1)[c]);
            }
            for (int c = 0; c < 3; ++c)
                res[c] =
                    std::fabs(diff[c]) + (curve->rational ? std::fabs(diff[3]) * scale[c] : 0.0);
        }
    } catch (...) {
        *rc = RC_NO_SCRATCH;
        return;
    }
}

void BSbrapproxs(bs_long num_curves, bspline_curve **curves, bs_long new_num_poles,
                 const double *knots, bs_short keep_start_tangent, bs_short keep_end_tangent,
                 bspline_curve **out, bs_long *rc) {
    try {
        if (num_curves < 0 || !curves || !out || !knots) {
            *rc = RC_INVALID;
            return;
        }
        // Curves are checked and solved one at a time, so a failure at curve c leaves the earlier
        // results written and the later records untouched.
        for (bs_long c = 0; c < num_curves; ++c) {
            const bspline_curve *cv = curves[c];
            bspline_curve *o = out[c];
            if (!bs::curve_record_ok(cv, vs::kMaxOrder, bs::KnotCheck::full) || !o || !o->poles ||
                !o->knots || (cv->rational && !o->weights) || new_num_poles < cv->order) {
                *rc = RC_INVALID;
                return;
            }
            const bs_long k = cv->order;
            for (bs_long i = 1; i < new_num_poles + k; ++i)
                if (!(knots[i] >= knots[i - 1])) {
                    *rc = RC_INVALID;
                    return;
                }
            // The range ends must match exactly, not within a tolerance, because the projection
            // compares end knots for equality when it fixes the end poles.
            if (knots[k - 1] != cv->knots[k - 1] ||
                knots[new_num_poles] != cv->knots[cv->num_poles]) {
                *rc = RC_INVALID;
                return;
            }
            if (!approximate_one(cv, new_num_poles, knots, keep_start_tangent != 0,
                                 keep_end_tangent != 0, o, rc))
                return;
        }
    } catch (...) {
        *rc = RC_NO_SCRATCH;
        return;
    }
}

void BSnrm_2_cvs(const bspline_curve *a, const bspline_curve *b, double *max_dev, double *t_a,
                 double *t_b, double *pt_a, double *t_b2, double *pt_b, bs_long *rc) {
    try {
        if (!bs::curve_record_ok(a, vs::kMaxOrder, bs::KnotCheck::full) ||
            !bs::curve_record_ok(b, vs::kMaxOrder, bs::KnotCheck::full) || !max_dev) {
            *rc = RC_INVALID;
            return;
        }
        const double lo = std::max(a->knots[a->order - 1], b->knots[b->order - 1]);
        const double hi = std::min(a->knots[a->num_poles], b->knots[b->num_poles]);
        if (!(hi >= lo)) {
            *rc = RC_INVALID;
            return;
        }
        vs::Vec<double> br{lo, hi};
        for (bs_long i = 0; i < a->num_knots; ++i)
            if (a->knots[i] > lo && a->knots[i] < hi) br.push_back(a->knots[i]);
        for (bs_long i = 0; i < b->num_knots; ++i)
            if (b->knots[i] > lo && b->knots[i] < hi) br.push_back(b->knots[i]);
        std::sort(br.begin(), br.end());
        br.erase(std::unique(br.begin(), br.end()), br.end());
        // Sampling grows with the order: two cubics, order 4, get 24 steps, that is 25 samples,
        // per interval between breakpoints.
        const int per = 4 * std::max<int>(a->order, b->order) + 8;
        double pa[3], pb[3];
        // Leaves the two points in pa and pb as a side effect, which the final outputs rely on.
        auto dev = [&](double t) {
            if (!point_at(a, t, pa, rc) || !point_at(b, t, pb, rc)) return -1.0;
            return std::hypot(pa[0] - pb[0], pa[1] - pb[1], pa[2] - pb[2]);
        };
        double best = -1.0, best_t = lo, best_lo = lo, best_hi = hi;
        // The second condition admits curves whose ranges share a single parameter: br then has
        // one entry, and s0 and s1 coincide.
        for (size_t q = 0; q + 1 < br.size() || (q == 0 && br.size() == 1); ++q) {
            const double s0 = br[q], s1 = q + 1 < br.size() ? br[q + 1] : br[q];
            for (int i = 0; i <= per; ++i) {
                const double t = s0 + (s1 - s0) * i / per;
                const double d = dev(t);
                if (*rc != RC_OK) return;
                if (d > best) {
                    best = d;
                    best_t = t;
                    // The bracket reaches one sample to either side but stays inside the interval,
                    // so the refinement does not cross a knot.
                    best_lo = std::max(s0, t - (s1 - s0) / per);
                    best_hi = std::min(s1, t + (s1 - s0) / per);
                }
            }
        }
        // Golden-section refinement of the best sample's neighbourhood.
        const double gr = 0.5 * (std::sqrt(5.0) - 1.0);
        double x0 = best_lo, x3 = best_hi;
        // Each pass keeps about 0.618 of the bracket, so 60 passes shrink it by roughly 3e-13.
        // Since best is replaced only by a larger value, a bracket with several peaks cannot end
        // below the sampled maximum.
        for (int it = 0; it < 60 && x3 - x0 > 1e-15 * std::max(1.0, std::fabs(x3)); ++it) {
            const double x1 = x3 - gr * (x3 - x0), x2 = x0 + gr * (x3 - x0);
            const double d1 = dev(x1), d2 = dev(x2);
            if (*rc != RC_OK) return;
            if (d1 > best) best = d1, best_t = x1;
            if (d2 > best) best = d2, best_t = x2;
            if (d1 >= d2)
                x3 = x2;
            else
                x0 = x1;
        }
        // Evaluated again because the last call in the search was for x2, which need not be
        // best_t; without it pa and pb could belong to another parameter.
        dev(best_t);
        if (*rc != RC_OK) return;
        *max_dev = best;
        if (t_a) *t_a = best_t;
        if (t_b) *t_b = best_t;
        if (t_b2) *t_b2 = best_t;
        if (pt_a) std::memcpy(pt_a, pa, sizeof pa);
        if (pt_b) std::memcpy(pt_b, pb, sizeof pb);
    } catch (...) {
        *rc = RC_NO_SCRATCH;
        return;
    }
}

double BSarclen(bs_long *rc, bs_short *flag, const bspline_curve *curve, const double *t0,
                const double *t1, const double *, const double *) {
    try {
        if (flag) *flag = 0;
        if (!bs::curve_record_ok(curve, vs::kMaxOrder, bs::KnotCheck::full) ||
            !finite_poles(curve) || !t0 || !t1 || !std::isfinite(*t0) || !std::isfinite(*t1)) {
            *rc = RC_INVALID;
            return 0.0;
        }
        // Parameters outside the range (beyond knot_tol) would be
        // integrated by extrapolation: refused.
        const double lo = curve->knots[curve->order - 1], hi = curve->knots[curve->num_poles];
        const double margin = BSparameters[BSTOLPAR_knot_tol];
        if (std::fmin(*t0, *t1) < lo - margin || std::fmax(*t0, *t1) > hi + margin) {
            *rc = RC_OUT_OF_DOMAIN;
            return 0.0;
        }
        // A separate status is needed because the caller's *rc may still hold an earlier code,
        // which would stop the quadrature at once. It is copied out only on failure.
        bs_long local = RC_OK;
        const double len =
            length_between(curve, std::clamp(*t0, lo, hi), std::clamp(*t1, lo, hi), &local);
        if (local == RC_OK && !std::isfinite(len)) local = RC_INVALID;
        if (local != RC_OK) {
            *rc = local;
            return 0.0;
        }
        if (flag) *flag = 1;
        return len;
    } catch (...) {
        *rc = RC_NO_SCRATCH;
        return 0.0;
    }
}

bs_short BSiarcln2(bs_long *rc, const bspline_curve *curve, const double *total, const double *t0,
                   const double *distance, const double *t1, double *param) {
    try {
        if (!bs::curve_record_ok(curve, vs::kMaxOrder, bs::KnotCheck::full) || !t0 || !t1 ||
            !distance || !param || !std::isfinite(*distance)) {
            *rc = RC_INVALID;
            return FALSE;
        }
        bs_long local = RC_OK;
        // A positive total is used as given and saves one integration; the start guess and the
        // range check below both depend on it.
        const double L = (total && *total > 0.0) ? *total : length_between(curve, *t0, *t1, &local);
        if (local != RC_OK) {
            *rc = local;
            return FALSE;
        }
        const double d = *distance;
        const double tol = std::max(BSparameters[BSTOLPAR_arclen_tol], 1e-14) * std::max(1.0, L);
        if (d < -tol || d > L + tol) {
            *rc = RC_OUT_OF_DOMAIN;
            return FALSE;
        }
        const double dir = *t1 >= *t0 ? 1.0 : -1.0;
        // lo is the side where the length is still too short and hi where it is too long, so lo is
        // the larger number when t1 < t0.
        double lo = *t0, hi = *t1; // bracket along the direction of travel
        // Starts as if the speed were constant: for t from 0 to 2, length 10 and distance 2.5 this
        // gives 0.5. A zero length starts at t0.
        double t = *t0 + (*t1 - *t0) * (L > 0.0 ? d / L : 0.0);
        for (int it = 0; it < 100; ++it) {
            const double f = length_between(curve, *t0, t, &local) - d;
            if (local != RC_OK) {
                *rc = local;
                return FALSE;
            }
            if (std::fabs(f) <= tol * 1e-3) break;
            if (f > 0.0)
                hi = t;
            else
                lo = t;
            const double sp = speed(curve, t, &local);
            if (local != RC_OK) {
                *rc = local;
                return FALSE;
            }
            // The length grows at the rate dir * speed as t increases. Going from 1 to 0, an
            // excess of 0.1 at t = 0.5 with speed 2 moves t back to 0.55. At zero speed the
            // bracket is halved instead.
            double next = sp > 0.0 ? t - dir * f / sp : 0.5 * (lo + hi);
            const double mn = std::min(lo, hi), mx = std::max(lo, hi);
            // A step that leaves the bracket, or is NaN, is replaced by the midpoint.
            if (!(next > mn && next < mx)) next = 0.5 * (lo + hi);
            if (std::fabs(next - t) <= 1e-15 * std::max(1.0, std::fabs(t))) {
                t = next;
                break;
            }
            t = next;
        }
        *param = t;
        return TRUE;
    } catch (...) {
        *rc = RC_NO_SCRATCH;
        return FALSE;
    }
}

} // extern "C"
