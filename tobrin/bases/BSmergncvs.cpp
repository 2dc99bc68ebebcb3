// Curves of one order joined end to end: the weights are matched at each
// junction by scaling every curve's homogeneous rows, the junction poles are
// averaged, and the knot vectors are shifted by the curve index and scaled
// to [0, 1], so each junction is a knot of multiplicity k - 1.
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/knot_insertion_joining.h"

extern "C" {

void BSmergncvs(bs_long n, bs_long ndim, bs_long k, const bs_long num_poles[], bs_long rational[],
                double *poles[], double *knots[], bs_long, bs_long *num_poles_out,
                bs_short *rational_out, double **poles_out, double **knots_out, bs_long *status) {
    *status = RC_OK;
    if (!num_poles || !rational || !poles || !knots || !num_poles_out || !rational_out ||
        !poles_out || !knots_out || n < 1 || ndim < 1 || k < 1) {
        *status = RC_INVALID;
        return bs::trace(status, "BSmergncvs");
    }
    *poles_out = nullptr;
    *knots_out = nullptr;
    bool any_rat = false;
    size_t total = 0;
    bs_long sum_n = 0;
    for (bs_long i = 0; i < n; ++i) {
        if (num_poles[i] < k || num_poles[i] < 2 || !poles[i] || !knots[i]) {
            *status = RC_INVALID;
            return bs::trace(status, "BSmergncvs");
        }
        any_rat = any_rat || rational[i] != 0;
        total += (size_t)num_poles[i];
        sum_n += num_poles[i];
    }
    // Weights are checked before anything is made: a junction is scaled by
    // a ratio of weights, so none may be zero or negative.
    for (bs_long i = 0; i < n; ++i)
        if (rational[i])
            for (bs_long p = 0; p < num_poles[i]; ++p)
                if (!(poles[i][(size_t)ndim * num_poles[i] + p] > 0.0)) {
                    *status = RC_UNSUPPORTED;
                    return bs::trace(status, "BSmergncvs");
                }
    const bs_long rows = ndim + (any_rat ? 1 : 0);
    const bs_long N = sum_n - (n - 1);
    *rational_out = any_rat ? 1 : 0;
    // Homogeneous copies with room for the weight row.
    bs::ScratchArray<double> work(any_rat ? (size_t)rows * total : 0, status);
    bs::ScratchArray<const double *> base((size_t)n, status);
    if (*status != RC_OK) return bs::trace(status, "BSmergncvs");
    if (any_rat) {
        size_t off = 0;
        for (bs_long i = 0; i < n; ++i) {
            const bs_long ni = num_poles[i];
            double *w = work.data() + off;
            const bs_long have = ndim + (rational[i] ? 1 : 0);
            std::memcpy(w, poles[i], sizeof(double) * (size_t)have * ni);
            if (!rational[i]) {
                for (bs_long p = 0; p < ni; ++p) w[(size_t)ndim * ni + p] = 1.0;
                rational[i] = 1;
            }
            base[i] = w;
            off += (size_t)rows * ni;
        }
        // Scale curve i so that its first weight equals the last of curve i-1.
        for (bs_long i = 1; i < n; ++i) {
            const bs_long np = num_poles[i - 1], ni = num_poles[i];
            const double last = base[i - 1][(size_t)ndim * np + np - 1];
            double *w = const_cast<double *>(base[i]);
            const double f = last / w[(size_t)ndim * ni];
            for (bs_long q = 0; q < rows * ni; ++q) w[q] *= f;
        }
    } else {
        for (bs_long i = 0; i < n; ++i) base[i] = poles[i];
    }
    auto *P = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)rows * N));
    auto *T = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)(N + k)));
    if (!P || !T) {
        BSdbgfree(P);
        BSdbgfree(T);
        *status = RC_NO_MEMORY;
        return bs::trace(status, "BSmergncvs");
    }
    for (bs_long r = 0; r < rows; ++r) {
        double *o = P + (size_t)r * N;
        bs_long c = 0;
        o[c++] = base[0][(size_t)r * num_poles[0]];
        for (bs_long i = 0; i < n; ++i) {
            const bs_long ni = num_poles[i];
            const double *row = base[i] + (size_t)r * ni;
            for (bs_long p = 1; p <= ni - 2; ++p) o[c++] = row[p];
            if (i == n - 1)
                o[c++] = row[ni - 1];
            else
                o[c++] = 0.5 * (row[ni - 1] + base[i + 1][(size_t)r * num_poles[i + 1]]);
        }
    }
    if (any_rat) {
        double mean = 0.0;
        for (bs_long p = 0; p < N; ++p) mean += P[(size_t)ndim * N + p];
        mean /= (double)N;
        for (bs_long q = 0; q < rows * N; ++q) P[q] /= mean;
    }
    bs_long c = 0;
    T[c++] = 0.0;
    for (bs_long i = 0; i < n; ++i)
        for (bs_long j = 1; j <= num_poles[i] - 1; ++j) T[c++] = knots[i][j] + (double)i;
    for (bs_long j = 0; j < k; ++j) T[c++] = (double)n;
    for (bs_long j = 0; j < N + k; ++j) T[j] /= (double)n;
    T[N + k - 1] = 1.0;
    *num_poles_out = N;
    *poles_out = P;
    *knots_out = T;
}

} // extern "C"
