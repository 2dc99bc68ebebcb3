// One direction, Bezier over [-1, 1] to power coefficients: the polygon is
// halved to [0, 1], then a_j = C(d, j) sum over k <= j of (-1)^(j-k) C(j, k)
// b_k by Pascal sums of the sign-alternated polygon.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_bases.h"
#include "tobrin/bases/basis_passes.hpp"
#include "tobrin/bases/power_bezier_legendre.h"

extern "C" void BSbeztcan2i(bs_long d, bs_long n, const double *bez, double *can_t, bs_long *rc) {
    *rc = RC_OK;
    if (n < 0) {
        *rc = RC_NEGATIVE_COUNT;
    } else if (bs::patch_doubles(d, n) == 0 || !bez || !can_t || bez == can_t) {
        *rc = RC_INVALID;
    }
    if (*rc != RC_OK) return bs::trace(rc, "BSbeztcan2i");
    bs::ScratchArray<double> scratch((size_t)d + 1, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSbeztcan2i");
    double *row = scratch.data();
    for (bs_long r = 0; r <= n; ++r) {
        BScastdbez(d, bez + (size_t)r * (d + 1), row);
        for (bs_long k = 1; k <= d; k += 2) row[k] = -row[k];
        for (bs_long j = 1; j <= d; ++j)
            for (bs_long k = d; k >= j; --k) row[k] = row[k - 1] + row[k];
        double m = 1.0; // (-1)^j C(d, j)
        for (bs_long j = 1; j <= d; ++j) {
            m = -m * (double)(d - j + 1) / (double)j;
            row[j] *= m;
        }
        for (bs_long k = 0; k <= d; ++k) can_t[r + (size_t)k * (n + 1)] = row[k];
    }
}
