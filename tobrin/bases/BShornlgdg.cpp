// Legendre series at many points: Clenshaw's recurrence of the three-term
// relation, run for all points at once (two working values per point).
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_series.h"
#include "tobrin/bases/evaluation.h"

extern "C" void BShornlgdg(bs_long d, const double *lgd, bs_long count, const double *x,
                           double *values, bs_long *rc) {
    if (count <= 0) return;
    if (d <= 2) {
        for (bs_long p = 0; p < count; ++p) BShornlgd(d, lgd, x[p], &values[p]);
        return;
    }
    bs::ScratchArray<double> work(2 * (size_t)count, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BShornlgdg");
    double *B = work.data(), *A = B + count;
    for (bs_long p = 0; p < count; ++p) {
        B[p] = lgd[d];
        A[p] = lgd[d - 1];
    }
    for (bs_long k = d; k >= 2; --k) {
        const double f = 1.0 + (double)(k - 1) / (double)k; // (2k - 1) / k
        const double g = -(double)(k - 1) / (double)k;
        const double c = lgd[k - 2];
        for (bs_long p = 0; p < count; ++p) {
            const double b = B[p];
            B[p] = x[p] * b * f + A[p];
            A[p] = b * g + c;
        }
    }
    for (bs_long p = 0; p < count; ++p) values[p] = x[p] * B[p] + A[p];
}
