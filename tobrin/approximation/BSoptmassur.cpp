// One parameter correction of points against a power-basis patch: each
// (u, v) takes the Gauss-Newton step of its foot-point problem (normal
// equations of the 2 x 2 system in Su, Sv), the error is measured at the
// linearised foot, and the parameters are mapped back onto [-1, 1].
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/approximation/legendre_fitting.h"
#include "tobrin/bases/evaluation.h"
#include "tobrin/bases/polynomial_arithmetic.h"

namespace {

// x mapped linearly from [lo, hi] onto [-1, 1]; an empty range keeps x.
inline double to_unit(double x, double lo, double hi) {
    // With lo = 0 and hi = 4, x = 3 gives 6/4 - 4/4 = 0.5. The test also keeps a range of one
    // single value from dividing by zero.
    return hi > lo ? x * 2.0 / (hi - lo) - (hi + lo) / (hi - lo) : x;
}

} // namespace

// Points are stored by coordinate (n rows of M values), parameters as interleaved u, v pairs, and
// counts splits the M points into consecutive rows. A row_flag of 1 holds v on the two end rows
// and normalises u row by row, 0 normalises u over all points, and other values leave the
// corrected u unmapped; v is mapped over all points in each case. The errors are taken before this
// mapping, so they belong to the unmapped parameters.
extern "C" void BSoptmassur(bs_long rows, const bs_long *counts, bs_long n, const double *points,
                            const double *uv_in, bs_long du, bs_long dv, const double *can,
                            bs_long row_flag, double *uv_out, double *rms, double *max_dist,
                            bs_long *rc) {
    *rc = RC_OK;
    if (rows < 1 || n < 1 || !counts || !points || !uv_in || !can || !uv_out || !rms || !max_dist ||
        du < 1 || dv < 1) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSoptmassur");
    }
    size_t M = 0;
    for (bs_long r = 0; r < rows; ++r) {
        if (counts[r] < 1) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSoptmassur");
        }
        M += (size_t)counts[r];
    }
    // With one coordinate no correction is attempted: the parameters pass through, without
    // renormalisation, and both errors are zero.
    if (n == 1) {
        for (size_t k = 0; k < 2 * M; ++k) uv_out[k] = uv_in[k];
        *rms = *max_dist = 0.0;
        return;
    }
    // Differentiating lowers one degree by one, so a coordinate has du (dv + 1) coefficients in Cu
    // and (du + 1) dv in Cv.
    const size_t blk = (size_t)(du + 1) * (dv + 1), bu = (size_t)du * (dv + 1),
                 bv = (size_t)(du + 1) * dv;
    bs::ScratchArray<double> work((bu + bv) * n + 3 * (size_t)n, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSoptmassur");
    double *Cu = work.data(), *Cv = Cu + bu * n, *S = Cv + bv * n, *Su = S + n, *Sv = Su + n;
    for (bs_long c = 0; c < n; ++c) {
        BSdercan2x(du, dv, can + c * blk, Cu + c * bu);
        BSdercan2y(du, dv, can + c * blk, Cv + c * bv);
    }
    double sum2 = 0.0, worst2 = 0.0;
    size_t k = 0;
    for (bs_long r = 0; r < rows; ++r)
        for (bs_long i = 0; i < counts[r]; ++i, ++k) {
            // Both parameters are read before the pair is written, so uv_out may be the same array
            // as uv_in.
            const double u = uv_in[2 * k], v = uv_in[2 * k + 1];
            BSposurf(du, dv, n, can, u, v, S);
            BSposurf(du - 1, dv, n, Cu, u, v, Su);
            BSposurf(du, dv - 1, n, Cv, u, v, Sv);
            double a = 0, b = 0, c = 0, eu = 0, ev = 0;
            for (bs_long q = 0; q < n; ++q) {
                const double e = S[q] - points[q * M + k];
                a += Su[q] * Su[q];
                b += Su[q] * Sv[q];
                c += Sv[q] * Sv[q];
                eu += e * Su[q];
                ev += e * Sv[q];
            }
            // This is the determinant of the normal matrix {a, b; b, c}. It is never negative in
            // exact arithmetic and vanishes when Su and Sv are parallel or one of them is zero.
            const double D = c * a - b * b;
            double su = 0.0, sv = 0.0;
            if (D > 0.0 && std::isfinite(D)) { // no step where Su, Sv are dependent
                // Cramer's rule for a su + b sv = -eu and b su + c sv = -ev. With a = 1, b = 0, c
                // = 4, eu = 0.5, ev = -2, D is 4 and the step is su = -0.5, sv = 0.5.
                su = (ev * b - eu * c) / D;
                sv = (eu * b - ev * a) / D;
            }
            // The end rows keep their incoming v here; a single row counts as both ends.
            if (row_flag == 1 && (r == 0 || r == rows - 1)) sv = 0.0;
            double e2 = 0.0;
            for (bs_long q = 0; q < n; ++q) {
                // S, Su and Sv are reused, so this is the distance predicted by the tangent plane,
                // not one from a new evaluation of the patch.
                const double e = points[q * M + k] - (S[q] + Su[q] * su + Sv[q] * sv);
                e2 += e * e;
            }
            sum2 += e2;
            worst2 = std::max(worst2, e2);
            uv_out[2 * k] = u + su;
            uv_out[2 * k + 1] = v + sv;
        }
    *rms = std::sqrt(sum2 / (double)M);
    *max_dist = std::sqrt(worst2);
    // Renormalisation.
    double vlo = uv_out[1], vhi = uv_out[1], ulo = uv_out[0], uhi = uv_out[0];
    // The ranges can only be taken once all points have moved, which is why the mapping needs a
    // second pass.
    for (size_t q = 0; q < M; ++q) {
        vlo = std::min(vlo, uv_out[2 * q + 1]), vhi = std::max(vhi, uv_out[2 * q + 1]);
        ulo = std::min(ulo, uv_out[2 * q]), uhi = std::max(uhi, uv_out[2 * q]);
    }
    size_t first = 0;
    for (bs_long r = 0; r < rows; ++r) {
        const size_t cnt = (size_t)counts[r];
        double lo = ulo, hi = uhi;
        if (row_flag == 1) {
            // Each row gets its own u range, so both -1 and 1 are reached in every row whose u
            // values differ.
            lo = hi = uv_out[2 * first];
            for (size_t i = 0; i < cnt; ++i) {
                lo = std::min(lo, uv_out[2 * (first + i)]);
                hi = std::max(hi, uv_out[2 * (first + i)]);
            }
        }
        for (size_t i = 0; i < cnt; ++i) {
            double *p = uv_out + 2 * (first + i);
            if (row_flag == 0 || row_flag == 1) p[0] = to_unit(p[0], lo, hi);
            p[1] = to_unit(p[1], vlo, vhi);
        }
        first += cnt;
    }
}
