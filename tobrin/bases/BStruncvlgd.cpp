// Truncation of a vector Legendre curve: coefficient vectors are dropped
// from the top while the accumulated Euclidean norm stays within tol;
// vectors below 1e-15 of the whole norm do not count.  The kept rows go to
// *kept, allocated when null.
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_core.h"
#include "tobrin/bases/legendre_restriction.h"

extern "C" void BStruncvlgd(bs_long d, bs_long ndim, const double *lgd, double tol, bs_long *deg,
                            double **kept) {
    constexpr double kFloor = 1e-15;
    const bs_long w = d + 1;
    double total = 0.0;
    for (bs_long c = 0; c < ndim; ++c)
        for (bs_long k = 0; k <= d; ++k) total += lgd[c * w + k] * lgd[c * w + k];
    const double floor = kFloor * std::sqrt(total);
    double acc = 0.0;
    bs_long k = d;
    for (; k >= 0; --k) {
        double n2 = 0.0;
        for (bs_long c = 0; c < ndim; ++c) n2 += lgd[c * w + k] * lgd[c * w + k];
        const double nk = std::sqrt(n2);
        if (nk > floor) acc += nk;
        if (acc > tol) break;
    }
    *deg = k; // -1 when the loop ran out
    if (k < 0) return;
    if (!*kept) {
        *kept = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)ndim * (size_t)(k + 1)));
        if (!*kept) return;
    }
    for (bs_long c = 0; c < ndim; ++c)
        std::memcpy(*kept + c * (k + 1), lgd + c * w, sizeof(double) * (size_t)(k + 1));
}
