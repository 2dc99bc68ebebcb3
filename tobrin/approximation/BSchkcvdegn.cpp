// Degeneracy of a pole set: every pole (divided by its weight when
// rational) within tol of the centroid of all poles.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/approximation/curve_reapproximation.h"

// Finds the centroid of the poles and stops at the first one lying farther from it than tol. Poles
// are stored by coordinate, with coordinate c of pole j at c * n + j, and a rational set has its n
// weights after the last coordinate. Success leaves rc untouched, so the caller must set it to
// RC_OK beforehand.
extern "C" void BSchkcvdegn(bs_long ndim, bs_long rational, bs_long n, const double values[],
                            double tol, bs_short *degenerate, bs_long *rc) {
    if (ndim < 1 || n < 1 || !values || !degenerate) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSchkcvdegn");
    }
    *degenerate = 1;
    const size_t N = (size_t)n;
    const double *pts = values;
    bs_long local = RC_OK;
    bs::ScratchArray<double> work(rational ? (size_t)ndim * N : 0, &local);
    if (local != RC_OK) {
        *rc = local;
        return bs::trace(rc, "BSchkcvdegn");
    }
    if (rational) {
        const double *w = values + (size_t)ndim * N;
        // The weights are checked before any division, so a zero weight ends in an error code
        // instead of infinite coordinates.
        for (size_t j = 0; j < N; ++j)
            if (w[j] == 0.0) {
                *rc = RC_WEIGHT_TOO_SMALL;
                return bs::trace(rc, "BSchkcvdegn");
            }
        for (bs_long c = 0; c < ndim; ++c)
            for (size_t j = 0; j < N; ++j) work[c * N + j] = values[c * N + j] / w[j];
        pts = work.data();
    }
    // Up to 64 dimensions the centroid stays on the stack; a larger ndim takes a scratch array.
    double centroid[64], *cen = centroid;
    bs::ScratchArray<double> big(ndim > 64 ? (size_t)ndim : 0, &local);
    if (local != RC_OK) {
        *rc = local;
        return bs::trace(rc, "BSchkcvdegn");
    }
    if (ndim > 64) cen = big.data();
    for (bs_long c = 0; c < ndim; ++c) {
        double s = 0.0;
        for (size_t j = 0; j < N; ++j) s += pts[c * N + j];
        cen[c] = s / (double)n;
    }
    const double tol2 = tol * tol;
    for (size_t j = 0; j < N; ++j) {
        double d2 = 0.0;
        for (bs_long c = 0; c < ndim; ++c) {
            const double e = pts[c * N + j] - cen[c];
            d2 += e * e;
        }
        // Squared lengths are compared, which saves the root. A distance equal to tol still counts
        // as degenerate: poles 0 and 2 have centroid 1, so tol = 1 gives 1 and tol = 0.9 gives 0.
        if (d2 > tol2) {
            *degenerate = 0;
            return;
        }
    }
}
