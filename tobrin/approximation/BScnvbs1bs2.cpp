// Re-approximation of a B-spline curve by a uniform non-rational one: a
// truncated Legendre series within half the tolerance, turned into a
// uniform B-spline of the clamped order within the tolerance.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/approximation/curve_reapproximation.h"
#include "tobrin/bases/legendre_bspline.h"

namespace {
constexpr bs_long kMaxOrder = 62, kFitDegree = 61;
}

extern "C" void BScnvbs1bs2(const bspline_curve *curve, double tol, const bs_long orders[2],
                            bspline_curve **result, double *error, bs_long *order_out,
                            bs_long *rc) {
    *rc = RC_OK;
    if (!curve || !orders || !result || !error || !order_out || orders[1] < orders[0] ||
        orders[0] < 1) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScnvbs1bs2");
    }
    if (orders[1] > kMaxOrder) {
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BScnvbs1bs2");
    }
    bs::ScratchArray<double> coef(3 * (kFitDegree + 1), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScnvbs1bs2");
    bs_long ndim = 0, d = 0;
    BScnvbslgd1(curve, 0.5 * tol, orders[0] - 1, kFitDegree, &ndim, &d, coef.data(), nullptr, error,
                rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScnvbs1bs2");
    if (*error > 0.5 * tol || d == kFitDegree) {
        *rc = RC_NO_SOLUTION;
        return bs::trace(rc, "BScnvbs1bs2");
    }
    *order_out = d + 1;
    const bs_long order = std::max(orders[0], std::min(d + 1, orders[1]));
    BScnvlgdbs1(d, ndim, 0, coef.data(), order, tol, result, rc);
    bs::trace(rc, "BScnvbs1bs2");
}
