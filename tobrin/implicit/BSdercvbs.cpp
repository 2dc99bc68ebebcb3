// Poles of the derivative of a B-spline curve: (k - 1) times the pole
// differences over the knot spans of length k - 1 (order k - 1 on the knots
// without their first and last entries).
#include "tobrin/implicit/silhouette_spans.h"

extern "C" void BSdercvbs(bs_short k, bs_long n, bs_long rows, const double *poles,
                          const double *knots, double *out) {
    if (!poles || !knots || !out || n < 2 || rows < 1 || k < 1) return;
    for (bs_long i = 0; i + 1 < n; ++i) {
        const double h = knots[i + k] - knots[i + 1];
        const double f = h != 0.0 ? (k - 1) / h : 0.0;
        for (bs_long r = 0; r < rows; ++r)
            out[r * (n - 1) + i] = f * (poles[r * n + i + 1] - poles[r * n + i]);
    }
}
