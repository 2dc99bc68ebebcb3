// Exact product of a scalar B-spline and a B-spline curve: on every
// interval the derivatives of the product follow from Leibniz's rule, and
// each pole of the product is read off them by the de Boor-Fix dual
// functional (the blossom written with elementary symmetric functions).
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_knots.h"
#include "tobrin/bases/knot_insertion_joining.h"

namespace {

// Builds the product in three passes: both knot vectors are checked and merged into the product's
// knots, the derivatives of both factors are combined at the right end of each interval, and each
// pole is summed from them. The derivative table D is shared by consecutive poles with the same
// end knot, so the poles must be computed in increasing order. This bound on the product order
// fixes the size of the stack array e, and is therefore checked before any pole is computed.
constexpr bs_long kMaxProductOrder = 16;

// Accepts n + k nondecreasing knots whose first k and last k values coincide exactly, with a
// nonempty range between them. The negated comparison also rejects NaN.
bool clamped(bs_long k, bs_long n, const double *t) {
    for (bs_long i = 1; i < n + k; ++i)
        if (!(t[i] >= t[i - 1])) return false;
    for (bs_long i = 1; i < k; ++i)
        if (t[i] != t[0] || t[n + i] != t[n]) return false;
    return t[k - 1] < t[n];
}

// Derivatives 0..k-1 at u of the piece of the interval ending at u.
void derivatives(bs_long ndim, bs_long k, bs_long n, const double *poles, const double *t, double u,
                 double *out, bs_long *status) {
    // The narrowing is harmless because neither factor's order can exceed the product order, which
    // is at most 16 here.
    const bs_short order = (bs_short)k;
    bs_long span = 0;
    if (!BSfindspn(status, &order, &n, t, &u, &span)) return;
    BSevlcvbsp3(ndim, k, poles, t, span, k - 1, u, out, status);
}

} // namespace

extern "C" {

void BSprdcv1cv5(bs_long ka, bs_long na, const double knots_a[], const double coef_a[],
                 bs_long ndim, bs_long kb, bs_long nb, const double knots_b[],
                 const double poles_b[], bs_long mode, bs_long *order_out, bs_long *num_poles_out,
                 double **knots_out, double **poles_out, bs_long *status) {
    *status = RC_OK;
    if (!knots_a || !coef_a || !knots_b || !poles_b || !order_out || !num_poles_out || !knots_out ||
        !poles_out || ka < 1 || kb < 1 || na < ka || nb < kb || ndim < 1) {
        *status = RC_INVALID;
        return bs::trace(status, "BSprdcv1cv5");
    }
    *knots_out = nullptr;
    *poles_out = nullptr;
    // Degrees add, so orders 3 and 4 (degrees 2 and 3) give degree 5, order 6. The order is
    // reported even when the checks below refuse the input.
    const bs_long k = ka + kb - 1;
    *order_out = k;
    if (k > kMaxProductOrder || mode < 0 || mode > 2 || !clamped(ka, na, knots_a) ||
        !clamped(kb, nb, knots_b) || knots_a[0] != knots_b[0] ||
        knots_a[na + ka - 1] != knots_b[nb + kb - 1]) {
        *status = RC_INVALID;
        return bs::trace(status, "BSprdcv1cv5");
    }
    // Merge the distinct values and build the product's knot vector.
    const bs_long la = na + ka, lb = nb + kb;
    // T has room for k copies per input knot, which suffices because a value of multiplicity ma
    // needs at most ma * kb places, and likewise with the factors exchanged.
    bs::ScratchBlock block(sizeof(double) * ((size_t)(la + lb) * (k + 1) + (size_t)(la + lb) +
                                             (size_t)kb * ka + (size_t)ndim * (kb + ka + 2 * k)),
                           status);
    if (*status != RC_OK) return bs::trace(status, "BSprdcv1cv5");
    double *u = block.as<double>();
    double *T = u + (la + lb);
    double *C = T + (size_t)(la + lb) * k;
    double *DB = C + (size_t)kb * ka;
    double *DA = DB + (size_t)ndim * kb;
    double *D = DA + ka;
    bs_long d = 0, nt = 0;
    // Each round takes the smallest remaining value and consumes all its copies from both vectors.
    // Equality is exact, so knots differing only by rounding remain separate values.
    for (bs_long i = 0, j = 0; i < la || j < lb;) {
        double v;
        bs_long ma = 0, mb = 0;
        if (j >= lb || (i < la && knots_a[i] < knots_b[j]))
            v = knots_a[i];
        else
            v = knots_b[j];
        while (i < la && knots_a[i] == v) ++i, ++ma;
        while (j < lb && knots_b[j] == v) ++j, ++mb;
        // The multiplicity keeps the continuity of the less smooth factor. With ka = 3, kb = 4, a
        // simple knot of the scalar alone is repeated 1 + 4 - 1 = 4 times, leaving order 6 with
        // one continuous derivative, as the quadratic has.
        bs_long times;
        if (ma && mb)
            times = (ka + mb > ma + kb ? ka + mb : ma + kb) - 1;
        else if (ma)
            times = ma + kb - 1;
        else
            times = ka + mb - 1;
        u[d++] = v;
        for (bs_long q = 0; q < times; ++q) T[nt++] = v;
    }
    const bs_long N = nt - k;
    // These two blocks become the caller's only on success; until then the output pointers stay
    // null, and a failure frees both.
    auto *kn = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)nt));
    auto *pn = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)N * ndim));
    if (!kn || !pn) {
        BSdbgfree(kn);
        BSdbgfree(pn);
        *status = RC_NO_MEMORY;
        return bs::trace(status, "BSprdcv1cv5");
    }
    std::memcpy(kn, T, sizeof(double) * (size_t)nt);
    // Binomial table C[jb][ja] = C(ja + jb, ja).
    for (bs_long jb = 0; jb < kb; ++jb)
        for (bs_long ja = 0; ja < ka; ++ja)
            C[jb * ka + ja] =
                (jb == 0 || ja == 0) ? 1.0 : C[(jb - 1) * ka + ja] + C[jb * ka + ja - 1];
    bs_long s = 0;
    for (bs_long i = 0; i < N && *status == RC_OK; ++i) {
        // T[k + i] is the right end of pole i's support. A new value there moves s to the next
        // distinct knot, starting with u[1], and D is recomputed; otherwise D is still valid.
        if (i == 0 || T[k + i] != T[k + i - 1]) {
            ++s;
            const double us = u[s];
            derivatives(ndim, kb, nb, poles_b, knots_b, us, DB, status);
            if (*status == RC_OK) derivatives(1, ka, na, coef_a, knots_a, us, DA, status);
            if (*status != RC_OK) break;
            for (bs_long m = 0; m < k; ++m)
                for (bs_long r = 0; r < ndim; ++r) {
                    double sum = 0.0;
                    // Mode 2 leaves the last component unmultiplied, so it reproduces that
                    // component of the curve at the higher order. Its derivatives from order kb on
                    // are zero.
                    if (mode == 2 && r == ndim - 1) {
                        sum = m < kb ? DB[m * ndim + r] : 0.0;
                    } else {
                        // Terms with ja >= ka or jb >= kb are skipped because those derivatives
                        // vanish and have no table entry.
                        for (bs_long ja = 0; ja < ka && ja <= m; ++ja) {
                            const bs_long jb = m - ja;
                            if (jb < kb) sum += C[jb * ka + ja] * DA[ja] * DB[jb * ndim + r];
                        }
                    }
                    D[m * ndim + r] = sum;
                }
        }
        double e[kMaxProductOrder + 1];
        e[0] = 1.0;
        for (bs_long l = 1; l < k; ++l) e[l] = 0.0;
        // Builds the elementary symmetric functions of the k - 1 inner knots measured from T[k +
        // i]. Running l downwards keeps each difference from entering a product twice.
        for (bs_long j = 0; j <= k - 2; ++j) {
            const double delta = T[i + 1 + j] - T[k + i];
            for (bs_long l = j + 1; l >= 1; --l) e[l] += delta * e[l - 1];
        }
        for (bs_long r = 0; r < ndim; ++r) {
            double sum = 0.0, f = 1.0;
            // The factor f is (k - 1 - l)! / (k - 1)!, so k = 3 gives 1, 1/2, 1/2. For x^2 on [0,
            // 1] the first pole has D = 1, 2, 2 and e = 1, -2, 1, giving 1 - 2 + 1 = 0.
            for (bs_long l = 0; l < k; ++l) {
                if (l > 0) f /= (double)(k - l);
                sum += D[l * ndim + r] * e[l] * f;
            }
            pn[(size_t)i * ndim + r] = sum;
        }
    }
    if (*status != RC_OK) {
        BSdbgfree(kn);
        BSdbgfree(pn);
        return bs::trace(status, "BSprdcv1cv5");
    }
    *num_poles_out = N;
    *knots_out = kn;
    *poles_out = pn;
}

} // extern "C"
