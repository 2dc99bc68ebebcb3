// Householder QR factorisation with optional column pivoting (the classical
// dqrdc scheme): columns may be fixed to the front or the back, the free
// ones are pivoted by largest remaining norm, with norms downdated and
// recomputed when cancellation makes the downdate unreliable.
#include <cmath>
#include <utility>

#include "tobrin/bases/linear_algebra.h"

namespace {
// Reduces x in place: the upper triangle becomes R, and the tail of each Householder vector stays
// below the diagonal. Columns are first sorted by the signs in jpvt, then each step pivots, builds
// a reflection, applies it to the columns on the right and updates their norms. While a free
// column waits, qraux holds its remaining norm and work the norm last computed in full; once the
// column is reduced, qraux holds the head of its vector.
double column_norm(const double *v, bs_long len) {
    double s = 0.0;
    for (bs_long i = 0; i < len; ++i) s += v[i] * v[i];
    return std::sqrt(s);
}
} // namespace

extern "C" void BSqrdc(double *x, bs_long ldx, bs_long n, bs_long p, double *qraux, bs_long *jpvt,
                       double *work, bs_long job) {
    if (!x || !qraux || !work || n < 0 || p < 0 || ldx < n || (job != 0 && !jpvt)) return;
    // 1-based access as in the method's description.
    auto X = [x, ldx](bs_long i, bs_long j) -> double & { return x[(i - 1) + (j - 1) * ldx]; };
    auto col = [x, ldx](bs_long i, bs_long j) { return x + (i - 1) + (j - 1) * ldx; };
    auto swap_columns = [&](bs_long a, bs_long b) {
        for (bs_long i = 1; i <= n; ++i) std::swap(X(i, a), X(i, b));
    };
    // With job 0 the free range pl..pu stays empty, so no norms are formed, nothing is pivoted and
    // jpvt is not touched.
    bs_long pl = 1, pu = 0;
    if (job != 0) {
        for (bs_long j = 1; j <= p; ++j) {
            const bool initial = jpvt[j - 1] > 0, final_col = jpvt[j - 1] < 0;
            // The minus sign travels with a column moved by a later swap, so the second pass still
            // finds it. For jpvt = {0, 1, -1} the result is {2, 1, 3}, with only position 2 free.
            jpvt[j - 1] = final_col ? -j : j;
            if (initial) {
                if (j != pl) swap_columns(pl, j);
                jpvt[j - 1] = jpvt[pl - 1];
                jpvt[pl - 1] = j;
                ++pl;
            }
        }
        pu = p;
        for (bs_long j = p; j >= 1; --j) {
            if (jpvt[j - 1] >= 0) continue;
            jpvt[j - 1] = -jpvt[j - 1];
            if (j != pu) {
                swap_columns(pu, j);
                std::swap(jpvt[pu - 1], jpvt[j - 1]);
            }
            --pu;
        }
    }
    for (bs_long j = pl; j <= pu; ++j) {
        qraux[j - 1] = column_norm(col(1, j), n);
        work[j - 1] = qraux[j - 1];
    }
    const bs_long lup = n < p ? n : p;
    for (bs_long l = 1; l <= lup; ++l) {
        if (l >= pl && l < pu) {
            double maxnrm = 0.0;
            bs_long maxj = l;
            for (bs_long j = l; j <= pu; ++j)
                if (qraux[j - 1] > maxnrm) {
                    maxnrm = qraux[j - 1];
                    maxj = j;
                }
            if (maxj != l) {
                swap_columns(l, maxj);
                // Only the displaced column needs its norms moved, since qraux for position l is
                // overwritten just below.
                qraux[maxj - 1] = qraux[l - 1];
                work[maxj - 1] = work[l - 1];
                std::swap(jpvt[maxj - 1], jpvt[l - 1]);
            }
        }
        qraux[l - 1] = 0.0;
        if (l == n) continue;
        double nrmxl = column_norm(col(l, l), n - l + 1);
        if (nrmxl == 0.0) continue;
        // Taking the sign of the diagonal keeps the later + 1.0 from cancelling. Column (3, 4)
        // gives norm 5, scaled (0.6, 0.8), head 1.6 and diagonal -5.
        if (X(l, l) != 0.0) nrmxl = std::copysign(nrmxl, X(l, l));
        for (bs_long i = l; i <= n; ++i) X(i, l) /= nrmxl;
        X(l, l) += 1.0;
        for (bs_long j = l + 1; j <= p; ++j) {
            double dot = 0.0;
            for (bs_long i = l; i <= n; ++i) dot += X(i, l) * X(i, j);
            const double t = -dot / X(l, l);
            for (bs_long i = l; i <= n; ++i) X(i, j) += t * X(i, l);
            if (j < pl || j > pu || qraux[j - 1] == 0.0) continue;
            const double ratio = std::fabs(X(l, j)) / qraux[j - 1];
            double tt = 1.0 - ratio * ratio;
            if (tt < 0.0) tt = 0.0;
            const double r2 = qraux[j - 1] / work[j - 1];
            // When the term vanishes against 1.0, too few digits are left in the downdated norm,
            // so it is summed afresh from row l + 1.
            if (1.0 + 0.05 * tt * r2 * r2 != 1.0) {
                qraux[j - 1] *= std::sqrt(tt);
            } else {
                qraux[j - 1] = column_norm(col(l + 1, j), n - l);
                work[j - 1] = qraux[j - 1];
            }
        }
        // The diagonal slot is needed for R, so the vector's head moves to qraux first.
        qraux[l - 1] = X(l, l);
        X(l, l) = -nrmxl;
    }
}
