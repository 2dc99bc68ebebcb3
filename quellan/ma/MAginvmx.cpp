// Generalised (Moore-Penrose) inverse through the numerical rank r of
// Gram-Schmidt: A^T (A A^T)^-1 for full row rank, (A^T A)^-1 A^T for full
// column rank, otherwise the full-rank factorisation A = B Q (Q the r
// orthonormal rows, B = A Q^T) and X = Q^T (Q Q^T)^-1 (B^T B)^-1 B^T.
#include <algorithm>

#include "outside/hulvane/hv_matrices.h"
#include "outside/varsell/vs_core.h"
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_numeric.h"

using namespace bs;

namespace {

constexpr int kLocalWork = 100;

// Inverse by MAinvmx; false with MA_FAILURE (MA_NO_MEMORY kept) on failure.
bool invert(bs_long *rc, bs_short n, double *a) {
    bs_long local = MA_SUCCESS;
    if (MAinvmx(&local, &n, a, a)) return true;
    *rc = (local == MA_NO_MEMORY) ? MA_NO_MEMORY : MA_FAILURE;
    return false;
}

} // namespace

bs_short MAginvmx(bs_long *rc, const bs_short *m, const bs_short *n, const double *A, double *X) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!m || !n || !A || !X || *m < 1 || *n < 1) {
        *rc = MA_OUT_OF_RANGE;
        return FALSE;
    }
    const bs_short rows = *m, cols = *n;
    bs_short rank = 0;
    if (!MAgrmscht(rc, m, n, A, X, &rank)) return FALSE;
    if (rank > std::min(rows, cols)) {
        *rc = MA_FAILURE;
        return FALSE;
    }
    const size_t mn = static_cast<size_t>(rows) * cols;
    if (rank == 0) { // the generalised inverse of the zero matrix is zero
        for (size_t i = 0; i < mn; ++i) X[i] = 0.0;
        return TRUE;
    }
    const size_t r = rank;
    const size_t need = r * (3 * cols + 2 * rows + 3 * r);
    double local_work[kLocalWork];
    double *w = local_work;
    if (mn > 16 || need > static_cast<size_t>(kLocalWork)) {
        w = static_cast<double *>(BSdbgsalloc(need * sizeof(double)));
        if (!w) {
            *rc = MA_NO_MEMORY;
            return FALSE;
        }
    }
    bs_long ls = MA_SUCCESS; // products and transposes
    const bs_short rs = rank;
    bool ok = true;
    if (rank == rows || rank == cols) {
        double *AT = w;     // cols x rows
        double *T = w + mn; // rank x rank
        MArtrnmx(&ls, m, n, A, AT);
        if (rank == rows) {
            MAmulmx(&ls, m, n, m, A, AT, T); // A A^T
            ok = invert(rc, rs, T);
            if (ok) MAmulmx(&ls, n, m, m, AT, T, X); // A^T (A A^T)^-1
        } else {
            MAmulmx(&ls, n, m, n, AT, A, T); // A^T A
            ok = invert(rc, rs, T);
            if (ok) MAmulmx(&ls, n, n, m, T, AT, X); // (A^T A)^-1 A^T
        }
    } else {
        double *Q = w;               // r x cols
        double *QT = Q + r * cols;   // cols x r
        double *B = QT + r * cols;   // rows x r
        double *BT = B + r * rows;   // r x rows
        double *QQT = BT + r * rows; // r x r
        double *BTB = QQT + r * r;   // r x r
        double *P = BTB + r * r;     // r x r
        double *QTP = P + r * r;     // cols x r
        for (size_t i = 0; i < r * cols; ++i) Q[i] = X[i];
        MArtrnmx(&ls, &rs, n, Q, QT);
        MAmulmx(&ls, m, n, &rs, A, QT, B);
        MArtrnmx(&ls, m, &rs, B, BT);
        MAmulmx(&ls, &rs, n, &rs, Q, QT, QQT);
        MAmulmx(&ls, &rs, m, &rs, BT, B, BTB);
        ok = invert(rc, rs, QQT) && invert(rc, rs, BTB);
        if (ok) {
            MAmulmx(&ls, &rs, &rs, &rs, QQT, BTB, P);
            MAmulmx(&ls, n, &rs, &rs, QT, P, QTP);
            MAmulmx(&ls, n, &rs, m, QTP, BT, X);
        }
    }
    if (w != local_work) BSdbgsfree(w);
    return ok ? TRUE : FALSE;
}
