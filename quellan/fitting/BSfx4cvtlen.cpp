// Tangent fields for a four-sided patch: interior vectors keep their
// directions and take lengths interpolated linearly in the parameter
// between the lengths of the two end vectors.
#include <cstring>

#include "outside/varsell/vs_core.h"
#include "quellan/fitting/internal.hpp"
#include "quellan/fitting/patches.h"

namespace {

// One field of k vectors at the parameters t.
void prepare_field(bs_long k, const double *t, const double *in, bs_short fixed, double *out,
                   bs_long *rc) {
    // With two vectors or fewer there is no interior to rescale, so the field is copied unchanged,
    // as it is when fixed is set. The memmove allows out to overlap in.
    if (fixed || k <= 2) {
        std::memmove(out, in, sizeof(double) * 3 * (size_t)k);
        return;
    }
    // This is the divisor of the interpolation below, so equal end parameters are rejected before
    // anything is written to out.
    const double range = t[k - 1] - t[0];
    if (!(range != 0.0)) {
        *rc = RC_INVALID;
        return;
    }
    // Both end vectors are copied to locals first, so their lengths and values survive when out is
    // the same array as in.
    double first[3], last[3];
    std::memcpy(first, in, sizeof first);
    std::memcpy(last, in + 3 * (k - 1), sizeof last);
    const double L0 = BSlenvec(rc, first), L1 = BSlenvec(rc, last);
    std::memcpy(out, first, sizeof first);
    std::memcpy(out + 3 * (k - 1), last, sizeof last);
    for (bs_long i = 1; i + 1 < k; ++i) {
        double dir[3];
        std::memcpy(dir, in + 3 * i, sizeof dir);
        // A direction that cannot be normalized ends the field here, with the end vectors and the
        // earlier interior ones already written.
        if (!BSnorvec(rc, dir)) return;
        // With t = 0, 1, 4 and end lengths 2 and 6, the middle vector gets (3 * 2 + 1 * 6) / 4 =
        // 3.
        const double len = ((t[k - 1] - t[i]) * L0 + (t[i] - t[0]) * L1) / range;
        for (int c = 0; c < 3; ++c) out[3 * i + c] = len * dir[c];
    }
}

} // namespace

extern "C" void BSfx4cvtlen(bspline_curve *const *u_curves, bspline_curve *const *v_curves,
                            const void *, const void *, const double *u_params,
                            const double *v_params, const double *const *row_in,
                            const double *const *col_in, const void *, const void *,
                            const bs_short *row_fixed, const bs_short *col_fixed,
                            double *const *row_out, double *const *col_out, const void *,
                            const void *, bs_long *rc) {
    *rc = RC_OK;
    if (!u_curves || !v_curves || !u_curves[0] || !v_curves[0] || !u_params || !v_params ||
        !row_in || !col_in || !row_fixed || !col_fixed || !row_out || !col_out || !row_in[0] ||
        !row_in[1] || !col_in[0] || !col_in[1] || !row_out[0] || !row_out[1] || !col_out[0] ||
        !col_out[1] || u_curves[0]->num_poles < 1 || v_curves[0]->num_poles < 1) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSfx4cvtlen");
    }
    // The first curve in each direction sets the vector count: both row fields hold n vectors over
    // u_params, both column fields m over v_params. A failed field stops the remaining ones.
    const bs_long n = u_curves[0]->num_poles, m = v_curves[0]->num_poles;
    for (int f = 0; f < 2 && *rc == RC_OK; ++f)
        prepare_field(n, u_params, row_in[f], row_fixed[f], row_out[f], rc);
    for (int f = 0; f < 2 && *rc == RC_OK; ++f)
        prepare_field(m, v_params, col_in[f], col_fixed[f], col_out[f], rc);
    bs::trace(rc, "BSfx4cvtlen");
}
