// Cross product vec x P for every vector P of a field stored as three
// blocks (x values, then y values, then z values) of count n entries.
#include "tobrin/bases/evaluation.h"

extern "C" void BSbsprodvc(bs_long count, bs_long n, const double *field, const double vec[3],
                           double *out) {
    const bs_long N = count * n;
    if (N <= 0) return;
    const double a = vec[0], b = vec[1], c = vec[2];
    const double *px = field, *py = field + N, *pz = field + 2 * N;
    double *ox = out, *oy = out + N, *oz = out + 2 * N;
    for (bs_long k = 0; k < N; ++k) {
        const double x = px[k], y = py[k], z = pz[k];
        ox[k] = b * z - c * y;
        oy[k] = c * x - a * z;
        oz[k] = a * y - b * x;
    }
}
