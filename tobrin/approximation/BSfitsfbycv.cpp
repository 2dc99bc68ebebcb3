// Skinning of one-segment curves of any orders by a B-spline surface: the
// curves' scaled Legendre coefficients are fitted across by a Legendre
// curve, the tensor Legendre surface becomes a uniform B-spline surface of
// the requested orders, and its directions are exchanged so that u runs
// along the curves.
#include <vector>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_sfcomb.h"
#include "tobrin/approximation/internal.hpp"
#include "tobrin/approximation/legendre_fitting.h"
#include "tobrin/bases/legendre_bspline.h"

// Packs the scaled Legendre rows of the curves back to back, passes them to BSfitsfcvlg for the
// fit across, converts the resulting tensor series with BSlgdbspsts and swaps the two directions
// with BSexch_u_v. Once the fit has been called, a failure no longer returns at once: *rc disables
// the remaining stages and control falls through to the releases. *surface is written only on
// success.
extern "C" void BSfitsfbycv(bs_long num_curves, bspline_curve **curves, bs_long start_degree,
                            bs_long passes, bs_long mode, double tol, bs_long order_along,
                            bs_long order_across, bspline_surface **surface, bs_long *rc) {
    *rc = RC_OK;
    if (num_curves < 2 || !curves || !surface) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSfitsfbycv");
    }
    size_t total = 0;
    bs_long top = 1;
    for (bs_long k = 0; k < num_curves; ++k) {
        const bspline_curve *c = curves[k];
        if (!c || !c->poles) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSfitsfbycv");
        }
        if (c->rational) {
            *rc = RC_UNSUPPORTED;
            return bs::trace(rc, "BSfitsfbycv");
        }
        if (c->order != c->num_poles || c->order < 1 || c->order > 64) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSfitsfbycv");
        }
        total += 3 * (size_t)c->order;
        top = std::max<bs_long>(top, c->order);
    }
    // The extra top values are scratch for one row of the longest curve. Orders 4 and 6 give total
    // = 12 + 18 = 30 and top = 6, so tmp starts at index 30.
    bs::ScratchArray<double> rows(total + (size_t)top, rc);
    bs::ScratchArray<bs_long> degrees((size_t)num_curves, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSfitsfbycv");
    double *dst = rows.data(), *tmp = rows.data() + total;
    for (bs_long k = 0; k < num_curves && *rc == RC_OK; ++k) {
        const bs_long order = curves[k]->order;
        degrees[k] = order - 1;
        // dst moves on by this curve's own order, leaving no padding; BSfitsfcvlg steps through
        // the rows using the same degrees.
        for (int c = 0; c < 3 && *rc == RC_OK; ++c, dst += order)
            bs::bezier_to_scaled_legendre(order, curves[k]->poles, c, dst, tmp, rc);
    }
    if (*rc != RC_OK) return bs::trace(rc, "BSfitsfbycv");
    bs_long dmax = 0, cross = 0;
    double *lgd = nullptr;
    BSfitsfcvlg(num_curves, degrees.data(), 3, rows.data(), tol, start_degree, passes, mode, &dmax,
                &cross, &lgd, rc);
    bspline_surface *across = nullptr, *out = nullptr;
    if (*rc == RC_OK && cross < 0) *rc = RC_NO_SOLUTION; // every coefficient negligible
    if (*rc == RC_OK)
        BSlgdbspsts(cross, dmax, 3, 0, lgd, order_across, order_along, tol, &across, rc);
    // BSfitsfcvlg hands over its buffer before fitting, so lgd needs releasing even when the fit
    // fails.
    BSdbgfree(lgd);
    // Here u still runs across the curves, so out takes its u sizes from the v sizes of across and
    // the reverse.
    if (*rc == RC_OK)
        BSallocsf(across->v_order, across->u_order, across->v_num_poles, across->u_num_poles, 0, 0,
                  &out, rc);
    if (*rc == RC_OK) BSexch_u_v(rc, across, out);
    // A separate status keeps the releases from overwriting the error in *rc.
    bs_long local = RC_OK;
    BSfreesf(&local, across);
    if (*rc != RC_OK) {
        BSfreesf(&local, out);
        return bs::trace(rc, "BSfitsfbycv");
    }
    *surface = out;
}
