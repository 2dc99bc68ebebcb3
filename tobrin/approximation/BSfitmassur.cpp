// Skinning of curves of one order by a single Bezier patch: every curve
// becomes a point of dimension 3 x order (its scaled Legendre
// coefficients), a Legendre curve is fitted through these points with
// parameter correction, and the fitted coefficients are turned into the
// Bezier net, across the curves first and then along them.
#include <cmath>
#include <vector>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_legendre.h"
#include "tobrin/approximation/internal.hpp"
#include "tobrin/approximation/legendre_fitting.h"

extern "C" void BSfitmassur(bs_long num_curves, bs_long order, bspline_curve **curves,
                            bs_long start_degree, bs_long passes, bs_long mode, double tol,
                            bs_long *cross_degree, bspline_surface **surface, bs_long *rc) {
    *rc = RC_OK;
    if (num_curves < 2 || order < 1 || order > 64 || !curves || !cross_degree || !surface) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSfitmassur");
    }
    for (bs_long k = 0; k < num_curves; ++k) {
        const bspline_curve *c = curves[k];
        // One rational curve, or one that is not a single segment of the order.
        if (!c || !c->poles || c->rational || c->order != order || c->num_poles != order) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSfitmassur");
        }
    }
    const size_t dim = 3 * (size_t)order, K = (size_t)num_curves;
    constexpr size_t kW = BS_FIT_MAX_DEGREE + 1;
    bs::ScratchArray<double> work(dim * K + 2 * dim * kW + 2 * (size_t)order, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSfitmassur");
    double *pts = work.data(), *F = pts + dim * K, *G = F + dim * kW, *tmp = G + dim * kW;
    double *row = tmp + order;
    for (size_t k = 0; k < K && *rc == RC_OK; ++k)
        for (int c = 0; c < 3 && *rc == RC_OK; ++c) {
            bs::bezier_to_scaled_legendre(order, curves[k]->poles, c, row, tmp, rc);
            for (bs_long i = 0; i < order; ++i) pts[(c * order + i) * K + k] = row[i];
        }
    if (*rc != RC_OK) return bs::trace(rc, "BSfitmassur");
    bs_long D = 0;
    BSfitmas(num_curves, (bs_long)dim, pts, start_degree, passes, mode, tol, &D, F, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSfitmassur");
    if (D < 1) {
        // A negligible or constant cross direction still gives a patch of
        // v order 2: the missing coefficients are zero.
        const bs_long d0 = D;
        for (size_t r = dim; r-- > 0;)
            for (bs_long l = 1; l >= 0; --l) F[r * 2 + l] = (l <= d0) ? F[r * (d0 + 1) + l] : 0.0;
        D = 1;
    }
    *cross_degree = D;
    const bs_long sD = D + 1;
    BScvlgdtbez(D, (bs_long)dim, F, G, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSfitmassur");
    // Regroup into rows (c, l) of order values along the curves, unscaled.
    for (int c = 0; c < 3; ++c)
        for (bs_long l = 0; l < sD; ++l)
            for (bs_long i = 0; i < order; ++i)
                F[(c * sD + l) * order + i] =
                    G[(c * order + i) * sD + l] * std::sqrt(2.0 * i + 1.0);
    BScvlgdtbez(order - 1, 3 * sD, F, G, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSfitmassur");
    bspline_surface *sf = nullptr;
    BSallocsf((bs_short)order, (bs_short)sD, order, sD, 0, 0, &sf, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSfitmassur");
    sf->u_order = (bs_short)order, sf->v_order = (bs_short)sD;
    sf->u_periodic = sf->v_periodic = 0;
    sf->u_non_uniform = sf->v_non_uniform = 1;
    sf->u_num_poles = order, sf->v_num_poles = sD;
    sf->u_num_knots = 2 * order, sf->v_num_knots = 2 * sD;
    for (bs_long i = 0; i < 2 * order; ++i) sf->u_knots[i] = i < order ? 0.0 : 1.0;
    for (bs_long i = 0; i < 2 * sD; ++i) sf->v_knots[i] = i < sD ? 0.0 : 1.0;
    sf->rational = 0, sf->planar = 0, sf->u_phy_closed = sf->v_phy_closed = 0;
    sf->num_boundaries = 0, sf->boundaries = nullptr;
    for (bs_long l = 0; l < sD; ++l)
        for (bs_long i = 0; i < order; ++i)
            for (int c = 0; c < 3; ++c)
                sf->poles[3 * (l * order + i) + c] = G[(c * sD + l) * order + i];
    *surface = sf;
}
