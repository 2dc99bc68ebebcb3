// Initial parameters of a point sequence: cumulative chord length (mode 0)
// or the first coordinate (mode 1), mapped linearly onto [-1, 1].
#include <cmath>

#include "tobrin/approximation/legendre_fitting.h"

extern "C" void BSinipar(bs_long m, bs_long n, const double *points, bs_long mode, double *params) {
    if (m < 1 || n < 1 || !points || !params) return;
    const size_t M = (size_t)m;
    if (mode == 0) {
        params[0] = 0.0;
        for (size_t i = 1; i < M; ++i) {
            double s = 0.0;
            for (bs_long c = 0; c < n; ++c) {
                const double d = points[c * M + i] - points[c * M + i - 1];
                s += d * d;
            }
            params[i] = params[i - 1] + std::sqrt(s);
        }
    } else if (mode == 1) {
        for (size_t i = 0; i < M; ++i) params[i] = points[i];
    }
    const double p0 = params[0], span = params[M - 1] - p0;
    if (span != 0.0 && std::isfinite(span)) {
        const double f = 2.0 / span;
        for (size_t i = 0; i < M; ++i) params[i] = (params[i] - p0) * f - 1.0;
    } else {
        // No extent to map (coinciding ends): evenly spaced parameters.
        for (size_t i = 0; i < M; ++i) params[i] = M > 1 ? -1.0 + 2.0 * (double)i / (M - 1) : -1.0;
    }
}
