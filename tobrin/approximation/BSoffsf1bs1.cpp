// Offset of a B-spline surface at a constant distance by approximation:
// the surface approximation driver samples an evaluator that moves each
// point of the base surface along its unit normal by the distance.  The
// distance reaches the evaluator through thread-local storage, so calls on
// different threads do not disturb each other.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_sfpoints.h"
#include "tobrin/approximation/curve_reapproximation.h"

namespace {

thread_local double offset_distance = 0.0;

// Grids of up to this many points keep their normals in a local buffer.
constexpr bs_long kLocalPoints = 4;

bs_short offset_surface_eval(bs_long *rc, void *ctx, bs_long nu, const double *u, bs_long nv,
                             const double *v, double *xyz) {
    *rc = RC_OK;
    const size_t count = 3 * (size_t)nu * (size_t)nv;
    double local[3 * kLocalPoints];
    bs::ScratchArray<double> block(count > 3 * kLocalPoints ? count : 0, rc);
    if (*rc != RC_OK) return FALSE;
    double *normals = count > 3 * kLocalPoints ? block.data() : local;
    BSsfarrevn(rc, static_cast<const bspline_surface *>(ctx), nu, u, nv, v, xyz, normals);
    if (*rc != RC_OK) return FALSE;
    const double d = offset_distance;
    for (size_t k = 0; k < count; ++k) xyz[k] += d * normals[k];
    return TRUE;
}

} // namespace

extern "C" void BSoffsf1bs1(const bspline_surface *surface, double distance, double tol,
                            const bs_long order_bounds[4], bspline_surface **result,
                            bs_long orders_out[2], double errors_out[2], bs_long *rc) {
    *rc = RC_OK;
    if (!std::isfinite(distance)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSoffsf1bs1");
    }
    const double saved = offset_distance;
    offset_distance = distance;
    BScnvsf2bs2(surface, offset_surface_eval, tol, order_bounds, result, orders_out, errors_out,
                rc);
    offset_distance = saved;
    bs::trace(rc, "BSoffsf1bs1");
}
