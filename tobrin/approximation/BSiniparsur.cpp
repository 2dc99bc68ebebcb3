// Initial parameters of points in rows: u by chord length within each row,
// v by chord length along the polygon of the row centroids, both mapped
// onto [-1, 1].
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/approximation/legendre_fitting.h"

// Fills uv with interleaved pairs, u at even and v at odd positions, for points stored coordinate
// by coordinate with the rows in sequence. A first pass over the rows writes u and collects
// centroids; the centroid polygon is then measured, and a last pass writes one v per row. A
// failure in between leaves uv partly filled.
extern "C" void BSiniparsur(bs_long rows, const bs_long *counts, bs_long n, const double *points,
                            double *uv, bs_long *rc) {
    *rc = RC_OK;
    if (rows < 2 || n < 1 || !counts || !points || !uv) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSiniparsur");
    }
    size_t total = 0;
    for (bs_long r = 0; r < rows; ++r) {
        // Checked for all rows before uv is written: BSfitmaspts sizes uv by skipping counts that
        // are not positive, so such a count must not get further.
        if (counts[r] < 2) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSiniparsur");
        }
        total += (size_t)counts[r];
    }
    bs::ScratchArray<double> cen((size_t)rows * n, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSiniparsur");
    const size_t M = total;
    auto dist = [&](size_t a, size_t b) {
        double s = 0.0;
        for (bs_long c = 0; c < n; ++c) {
            const double d = points[c * M + a] - points[c * M + b];
            s += d * d;
        }
        return std::sqrt(s);
    };
    size_t first = 0;
    for (bs_long r = 0; r < rows; ++r) {
        const size_t cnt = (size_t)counts[r];
        double *u = uv + 2 * first;
        u[0] = 0.0;
        for (size_t i = 1; i < cnt; ++i) u[2 * i] = u[2 * (i - 1)] + dist(first + i, first + i - 1);
        const double L = u[2 * (cnt - 1)];
        // The negated comparison also rejects a NaN length, which L <= 0.0 would let through.
        if (!(L > 0.0) || !std::isfinite(L)) {
            *rc = RC_INVALID; // every point of the row coincides
            return bs::trace(rc, "BSiniparsur");
        }
        // Running lengths 0, 1, 4 give L = 4 and become -1, -0.5, 1.
        for (size_t i = 0; i < cnt; ++i) u[2 * i] = u[2 * i] * 2.0 / L - 1.0;
        for (bs_long c = 0; c < n; ++c) {
            double s = 0.0;
            for (size_t i = 0; i < cnt; ++i) s += points[c * M + first + i];
            cen[r * n + c] = s / (double)cnt;
        }
        first += cnt;
    }
    double total_len = 0.0;
    // Lengths of the centroid polygon.
    for (bs_long r = 1; r < rows; ++r) {
        double s = 0.0;
        for (bs_long c = 0; c < n; ++c) {
            const double d = cen[r * n + c] - cen[(r - 1) * n + c];
            s += d * d;
        }
        total_len += std::sqrt(s);
    }
    // Only the whole length must be positive; two neighbouring rows with equal centroids pass and
    // share the same v.
    if (!(total_len > 0.0) || !std::isfinite(total_len)) {
        *rc = RC_INVALID; // coinciding centroids
        return bs::trace(rc, "BSiniparsur");
    }
    first = 0;
    double acc = 0.0;
    for (bs_long r = 0; r < rows; ++r) {
        if (r > 0) {
            double s = 0.0;
            for (bs_long c = 0; c < n; ++c) {
                const double d = cen[r * n + c] - cen[(r - 1) * n + c];
                s += d * d;
            }
            acc += std::sqrt(s);
        }
        // Centroid distances 3 and 1 give total_len = 4, so three rows get v = -1, 0.5 and 1.
        const double v = acc * 2.0 / total_len - 1.0;
        for (bs_long i = 0; i < counts[r]; ++i) uv[2 * (first + i) + 1] = v;
        first += (size_t)counts[r];
    }
}
