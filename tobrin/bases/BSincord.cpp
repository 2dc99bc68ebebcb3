// Order raised from k to k2 by repeated raising by one (BSincord1) in
// scratch arrays sized for the final result, then copied to owned arrays.
#include <cstring>
#include <utility>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/knot_insertion_joining.h"

extern "C" {

// Two scratch buffer pairs alternate as input and output of BSincord1, and the pair holding the
// last result is copied out. With k2 equal to k no step runs, so the input is copied without
// BSincord1's knot checks. On failure after the argument check both output pointers stay null and
// n_out is not written.
void BSincord(bs_long k, bs_long rows, bs_long n, const double poles[], const double knots[],
              bs_long k2, bs_long *n_out, double **poles_out, double **knots_out, bs_long *status) {
    *status = RC_OK;
    if (!poles || !knots || !n_out || !poles_out || !knots_out || k < 1 || rows < 1 || n < k ||
        k2 < k || k2 > 64) {
        *status = RC_INVALID;
        return bs::trace(status, "BSincord");
    }
    *poles_out = nullptr;
    *knots_out = nullptr;
    bs_long d = 1;
    for (bs_long i = 1; i < n + k; ++i)
        if (knots[i] != knots[i - 1]) ++d;
    // Each raise adds one pole per nonempty knot span, d - 1 in all. With k = 4, n = 5, k2 = 6 and
    // three distinct knots, nmax = 5 + 2 * 2 = 9.
    const size_t nmax = (size_t)n + (size_t)(k2 - k) * (d - 1);
    bs::ScratchArray<double> pa(rows * nmax, status), pb(rows * nmax, status);
    bs::ScratchArray<double> ka(nmax + k2, status), kb(nmax + k2, status);
    if (*status != RC_OK) return bs::trace(status, "BSincord");
    std::memcpy(pa.data(), poles, sizeof(double) * (size_t)rows * n);
    std::memcpy(ka.data(), knots, sizeof(double) * (size_t)(n + k));
    double *cur_p = pa.data(), *cur_k = ka.data(), *nxt_p = pb.data(), *nxt_k = kb.data();
    bs_long cur_n = n;
    for (bs_long s = 0; s < k2 - k; ++s) {
        bs_long nn = 0;
        // Rows are packed with stride cur_n, which grows each step. Input and output must be
        // distinct because BSincord1 clears out_poles before reading poles.
        BSincord1(k + s, rows, cur_n, cur_p, cur_k, &nn, nxt_p, nxt_k, status);
        if (*status != RC_OK) return bs::trace(status, "BSincord");
        std::swap(cur_p, nxt_p);
        std::swap(cur_k, nxt_k);
        cur_n = nn;
    }
    auto *p = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)rows * cur_n));
    auto *kv = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)(cur_n + k2)));
    // Either allocation may have succeeded alone, so both are released.
    if ((!p && rows * cur_n > 0) || !kv) {
        BSdbgfree(p);
        BSdbgfree(kv);
        *status = RC_NO_MEMORY;
        return bs::trace(status, "BSincord");
    }
    if (p) std::memcpy(p, cur_p, sizeof(double) * (size_t)rows * cur_n);
    std::memcpy(kv, cur_k, sizeof(double) * (size_t)(cur_n + k2));
    *poles_out = p;
    *knots_out = kv;
    *n_out = cur_n;
}

} // extern "C"
