// Chord lengths of point strings: sums of Euclidean distances between
// consecutive (Cartesian) points.
#include <cmath>

#include "outside/varsell/vs_chords.h"

namespace {

// p already points at point i, whereas w is the start of the weight array and is indexed here.
// Coordinates beyond dim become 0, so one 3D distance formula serves dimensions 1 to 3.
bool cartesian(const double *p, const double *w, bs_long i, bs_long dim, double *out) {
    const double wi = w ? w[i] : 1.0;
    if (wi == 0.0) return false;
    for (bs_long c = 0; c < 3; ++c) out[c] = c < dim ? p[c] / wi : 0.0;
    return true;
}

} // namespace

extern "C" {

// Writes n - 1 running sums: lengths[k - 1] is the chord length from point 0 to point k, so points
// 0, 3 and 7 on a line give 3 and 7. After a zero weight, the sums stored before it remain.
void BScumdstars(bs_long n, const double *points, const double *weights, bs_long stride,
                 bs_long dim, double *lengths, bs_long *rc) {
    if (n < 2 || !points || !lengths || dim < 1 || dim > 3 || stride < dim) {
        *rc = RC_INVALID;
        return;
    }
    double prev[3], cur[3], sum = 0.0;
    if (!cartesian(points, weights, 0, dim, prev)) {
        *rc = RC_WEIGHT_TOO_SMALL;
        return;
    }
    for (bs_long k = 1; k < n; ++k) {
        if (!cartesian(points + k * stride, weights, k, dim, cur)) {
            *rc = RC_WEIGHT_TOO_SMALL;
            return;
        }
        sum += std::sqrt((cur[0] - prev[0]) * (cur[0] - prev[0]) +
                         (cur[1] - prev[1]) * (cur[1] - prev[1]) +
                         (cur[2] - prev[2]) * (cur[2] - prev[2]));
        lengths[k - 1] = sum;
        for (int c = 0; c < 3; ++c) prev[c] = cur[c];
    }
}

// Gives only the total, and a single point yields 0. On a zero weight *length keeps the sum
// reached so far.
void BScumdist(bs_long *rc, bs_long n, const double *points, const double *weights,
               double *length) {
    if (n < 1 || !points || !length) {
        *rc = RC_INVALID;
        return;
    }
    *length = 0.0;
    double prev[3], cur[3];
    if (!cartesian(points, weights, 0, 3, prev)) {
        *rc = RC_WEIGHT_TOO_SMALL;
        return;
    }
    for (bs_long k = 1; k < n; ++k) {
        if (!cartesian(points + 3 * k, weights, k, 3, cur)) {
            *rc = RC_WEIGHT_TOO_SMALL;
            return;
        }
        *length += std::sqrt((cur[0] - prev[0]) * (cur[0] - prev[0]) +
                             (cur[1] - prev[1]) * (cur[1] - prev[1]) +
                             (cur[2] - prev[2]) * (cur[2] - prev[2]));
        for (int c = 0; c < 3; ++c) prev[c] = cur[c];
    }
}

void BSscale_par(bs_long n, double *params, bs_long *rc) {
    if (n < 2 || !params || !(params[n - 1] != params[0]) || !std::isfinite(params[0]) ||
        !std::isfinite(params[n - 1])) {
        *rc = RC_INVALID;
        return;
    }
    // Start and range are saved first, because the loop overwrites params[0] at once. A decreasing
    // sequence works too: 5, 3, 1 has d = -4 and becomes 0, 0.5, 1.
    const double a = params[0], d = params[n - 1] - a;
    for (bs_long i = 0; i < n; ++i) params[i] = (params[i] - a) / d;
    // Setting the ends outright makes them exact; with a negative d the division alone would leave
    // -0.0 at the start.
    params[0] = 0.0;
    params[n - 1] = 1.0;
}

} // extern "C"
