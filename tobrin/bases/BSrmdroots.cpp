// Classification of a sorted root list: runs of exactly equal values of
// even length are double roots; other runs count once, at -1, at +1 or
// inside.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/polynomial_gcd.h"

extern "C" void BSrmdroots(bs_long n, const double *roots, bs_long *n_inside, double *inside,
                           bs_long *n_minus, bs_long *n_plus, bs_long *n_double, double *doubles,
                           bs_long *rc) {
    *rc = RC_OK;
    if (!n_inside || !n_minus || !n_plus || !n_double ||
        (n > 0 && (!roots || !inside || !doubles))) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSrmdroots");
    }
    *n_inside = *n_minus = *n_plus = *n_double = 0;
    for (bs_long i = 0; i < n;) {
        bs_long j = i + 1;
        while (j < n && roots[j] == roots[i]) ++j;
        const double v = roots[i];
        if ((j - i) % 2 == 0) {
            doubles[(*n_double)++] = v;
        } else if (v == -1.0) {
            ++*n_minus;
        } else if (v == 1.0) {
            ++*n_plus;
        } else {
            inside[(*n_inside)++] = v;
        }
        i = j;
    }
}
