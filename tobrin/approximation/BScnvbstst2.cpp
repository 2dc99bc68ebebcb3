// Deviation of two surfaces on equally spaced grids of their parameter
// rectangles, the first one optionally offset along its unit normals.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_sfpoints.h"
#include "tobrin/approximation/curve_reapproximation.h"

namespace {

// Builds two parameter grids of equal size, evaluates both surfaces on them and returns the
// largest distance between points of equal index. The rectangles may differ, since points
// correspond by their fraction of each side. The grid helper divides by nu - 1 and nv - 1, so its
// caller must have rejected counts below two.
void grid(const uv_rect &r, bs_long nu, bs_long nv, double *u, double *v) {
    for (bs_long i = 0; i < nu; ++i) u[i] = r.u0 + (double)i * (r.u1 - r.u0) / (double)(nu - 1);
    for (bs_long j = 0; j < nv; ++j) v[j] = r.v0 + (double)j * (r.v1 - r.v0) / (double)(nv - 1);
}

} // namespace

extern "C" void BScnvbstst2(const bspline_surface *surface1, double distance, const uv_rect *rect1,
                            const bspline_surface *surface2, const uv_rect *rect2, bs_long nu,
                            bs_long nv, bs_long method, double *max_distance, double params[4],
                            bs_long *rc) {
    *rc = RC_OK;
    if (nu <= 1 || nv <= 1 || !surface1 || !surface2 || !rect1 || !rect2 || !max_distance ||
        !params || !std::isfinite(distance)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScnvbstst2");
    }
    const size_t G = (size_t)nu * nv;
    // Three blocks of 3 * G doubles hold the first points, their normals and the second points,
    // followed by the four parameter lists. For nu = 3 and nv = 2 that is 54 + 6 + 4 = 64 doubles.
    bs::ScratchArray<double> work(9 * G + 2 * (size_t)nu + 2 * (size_t)nv, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScnvbstst2");
    if (method != 1) {
        *rc = method == 2 ? RC_UNSUPPORTED : RC_INVALID;
        return bs::trace(rc, "BScnvbstst2");
    }
    double *p1 = work.data(), *nrm = p1 + 3 * G, *p2 = nrm + 3 * G;
    double *u1 = p2 + 3 * G, *v1 = u1 + nu, *u2 = v1 + nv, *v2 = u2 + nu;
    grid(*rect1, nu, nv, u1, v1);
    grid(*rect2, nu, nv, u2, v2);
    auto *s1 = const_cast<bspline_surface *>(surface1);
    // Without an offset the normals are not evaluated, so a surface point where a normal cannot be
    // formed does not matter in that case.
    if (distance == 0.0) {
        BSsfarrev0(rc, s1, nu, u1, nv, v1, p1);
    } else {
        BSsfarrevn(rc, surface1, nu, u1, nv, v1, p1, nrm);
        // The offset is applied in place, and its sign chooses the side of the surface. The status
        // of either branch is tested after it, before p1 is used.
        for (size_t k = 0; k < 3 * G; ++k) p1[k] += distance * nrm[k];
    }
    if (*rc != RC_OK) return bs::trace(rc, "BScnvbstst2");
    BSsfarrev0(rc, const_cast<bspline_surface *>(surface2), nu, u2, nv, v2, p2);
    if (*rc != RC_OK) return bs::trace(rc, "BScnvbstst2");
    double worst = 0.0;
    for (bs_long j = 0; j < nv; ++j)
        for (bs_long i = 0; i < nu; ++i) {
            // The u index runs fastest: with nu = 3, point i = 2, j = 1 starts at 3 * (3 + 2) =
            // 15.
            const size_t k = 3 * ((size_t)j * nu + i);
            const double dx = p1[k] - p2[k], dy = p1[k + 1] - p2[k + 1], dz = p1[k + 2] - p2[k + 2];
            const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
            // As the search starts at zero, params stays unwritten when the sampled points
            // coincide.
            if (d > worst) {
                worst = d;
                params[0] = u1[i], params[1] = v1[j], params[2] = u2[i], params[3] = v2[j];
            }
        }
    *max_distance = worst;
}
