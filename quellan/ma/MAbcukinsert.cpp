// Knot insertion by Boehm's algorithm: inserting u m times replaces, at each
// step r, the poles i of the span's support by the convex combinations
// alpha pole i + (1 - alpha) pole i-1, alpha = (u - U[i]) / (U[i+k-r] - U[i]);
// the curve's shape is unchanged.  Poles are shifted from the top down so
// that the output may be the input record.
#include <cstring>

#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_arclength.h"

using namespace bs;

bs_short MAbcukinsert(bs_long *rc, const bspline_curve *curve_in, const double *u,
                      const bs_short *m, bspline_curve *curve_out) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    const bspline_curve *in = curve_in;
    bspline_curve *out = curve_out;
    const bool usable = in && out && in->poles && in->knots && out->poles && out->knots &&
                        in->order >= 1 && in->num_poles >= in->order &&
                        in->num_knots == in->num_poles + in->order &&
                        (!in->rational || (in->weights && out->weights)) && u && m && ma_finite(*u);
    if (!usable) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, "MAbcukinsert", FALSE);
    }
    if (*m < 1) {
        *rc = MA_FAILURE;
        return ma_exit(rc, "MAbcukinsert", FALSE);
    }
    const bs_long k = in->order, n = in->num_poles, mm = *m;
    const double *U = in->knots;
    // Below order - 1 knots under u the support of the changed poles would
    // reach before the first pole.
    if (!(*u > U[k - 1] && *u < U[n])) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, "MAbcukinsert", FALSE);
    }
    bs_long j = 0;
    for (bs_long i = 0; i < n + k; ++i)
        if (U[i] < *u) j = i;
    bs_long s = 0;
    for (bs_long i = j + 1; i < n + k && U[i] == *u; ++i) ++s;
    if (s + mm > k) {
        *rc = MA_FAILURE;
        return ma_exit(rc, "MAbcukinsert", FALSE);
    }
    const bool rational = in->rational != 0;
    double *P = out->poles;
    double *W = rational ? out->weights : nullptr;
    if (out->poles != in->poles) std::memcpy(P, in->poles, sizeof(double) * 3 * (j + 1));
    if (rational && out->weights != in->weights)
        std::memcpy(W, in->weights, sizeof(double) * (j + 1));
    for (bs_long i = n + mm - 1; i >= j + mm; --i) {
        for (int c = 0; c < 3; ++c) P[3 * i + c] = in->poles[3 * (i - mm) + c];
        if (W) W[i] = in->weights[i - mm];
    }
    for (bs_long r = 1; r <= mm; ++r) {
        const bs_long top = j + mm - r + 1;
        for (int c = 0; c < 3; ++c) P[3 * top + c] = P[3 * j + c];
        if (W) W[top] = W[j];
        for (bs_long i = j; i >= j - k + r + 1; --i) {
            const double den = U[i + k - r] - U[i];
            const double alpha = den != 0.0 ? (*u - U[i]) / den : 1.0;
            for (int c = 0; c < 3; ++c)
                P[3 * i + c] = alpha * P[3 * i + c] + (1.0 - alpha) * P[3 * (i - 1) + c];
            if (W) W[i] = alpha * W[i] + (1.0 - alpha) * W[i - 1];
        }
    }
    // The knots are written last: the recurrences read the input's.
    // Knots: the input's shifted by m above j, then u m times after j.
    double *K = out->knots;
    if (K != in->knots) std::memcpy(K, in->knots, sizeof(double) * (j + 1));
    for (bs_long i = n + k + mm - 1; i >= j + mm; --i) K[i] = in->knots[i - mm];
    for (bs_long i = j + 1; i <= j + mm; ++i) K[i] = *u;
    if (out != in) {
        out->order = in->order;
        out->rational = in->rational;
        out->periodic = in->periodic;
        out->planar = in->planar;
        out->phy_closed = in->phy_closed;
        out->num_boundaries = in->num_boundaries;
        if (in->num_boundaries > 0 && in->boundaries && out->boundaries &&
            out->boundaries != in->boundaries)
            std::memcpy(out->boundaries, in->boundaries, sizeof(double) * 2 * in->num_boundaries);
    }
    out->num_poles = n + mm;
    out->num_knots = in->order + n + mm;
    out->non_uniform = 1;
    return TRUE;
}
