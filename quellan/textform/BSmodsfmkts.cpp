// Junction re-spacing of a surface of Bezier patches in u, v or both, the
// legs measured along the first row (column) of poles whose legs all have
// a usable length.
#include <algorithm>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_knots.h"
#include "quellan/textform/knot_respacing.hpp"
#include "quellan/textform/knot_lists.h"

namespace {

// Point of pole q divided by its weight.
void point_of(const bspline_surface *sf, bs_long q, double *p) {
    const double w = sf->rational ? sf->weights[q] : 1.0;
    for (int c = 0; c < 3; ++c) p[c] = sf->poles[3 * q + c] / w;
}

// Re-spaces one direction; stride is 1 along u and u_num_poles along v.
void respace(bspline_surface *sf, bool in_u, double *W, bs_long *rc) {
    const bs_long k = in_u ? sf->u_order : sf->v_order;
    const bs_long n = in_u ? sf->u_num_poles : sf->v_num_poles;
    const bs_long lines = in_u ? sf->v_num_poles : sf->u_num_poles;
    const bs_long stride = in_u ? 1 : sf->u_num_poles;
    double *knots = in_u ? sf->u_knots : sf->v_knots;
    const double dsq = BSparameters[BSTOLPAR_dist_sq_tol];
    bs_long line = -1;
    // The scan ends at the first line that qualifies, since line then stops being negative.
    for (bs_long j = 0; j < lines && line < 0; ++j) {
        const bs_long base = in_u ? j * sf->u_num_poles : j;
        bool ok = true;
        double last = 0.0;
        for (bs_long i = 0; i + 1 < n && ok; ++i) {
            double a[3], b[3];
            point_of(sf, base + i * stride, a);
            point_of(sf, base + (i + 1) * stride, b);
            bs_long local = RC_OK;
            last = BSdistptpts(&local, a, b);
            if (last < dsq) ok = false;
        }
        // The last leg must exceed the tolerance strictly, while earlier legs may equal it. The
        // test also rejects a line with no legs, where last is still 0.
        if (ok && last > dsq) line = base;
    }
    if (line < 0) {
        *rc = RC_DEGENERATE_LEG;
        return;
    }
    // The new knots are worked out in W and copied back on success, so a failed re-spacing leaves
    // this direction's knots as they were.
    std::memcpy(W, knots, sizeof(double) * (size_t)(n + k));
    // Length from pole c to its neighbour on the given side, measured between points already
    // divided by their weights.
    auto leg = [&](bs_long c, int side, bs_long *st) {
        double a[3], b[3];
        point_of(sf, line + c * stride, a);
        point_of(sf, line + (c + side) * stride, b);
        return BSdistptpt(st, a, b);
    };
    // Neighbouring segments share an end pole, so each one after the first adds k - 1 poles. Order
    // 4 with 10 poles gives (10 - 4) / 3 = 2 junctions between three segments.
    bs::respace_junctions(k, n, (n - k) / (k - 1), W, leg, rc);
    if (*rc == RC_OK) std::memcpy(knots, W, sizeof(double) * (size_t)(n + k));
}

} // namespace

extern "C" {

void BSmodsfmkts(bs_long direction, bspline_surface *surface, bs_long *rc) {
    *rc = RC_OK;
    if (!surface || !surface->poles || !surface->u_knots || !surface->v_knots ||
        surface->u_order < 2 || surface->v_order < 2 || (surface->rational && !surface->weights)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSmodsfmkts");
    }
    // 0 selects u, 1 selects v and 2 both. Any other value selects neither, and the call returns
    // with RC_OK and the surface unchanged.
    const bool du = direction == 0 || direction == 2, dv = direction == 1 || direction == 2;
    const bs_long nju = du ? (surface->u_num_poles - surface->u_order) / (surface->u_order - 1) : 0;
    const bs_long njv = dv ? (surface->v_num_poles - surface->v_order) / (surface->v_order - 1) : 0;
    if (nju <= 0 && njv <= 0) return;
    // One buffer serves both directions in turn, so it is sized for the longer knot vector; the
    // heap is used only above 100 knots.
    const size_t room =
        (size_t)std::max(du ? surface->u_num_knots : 0, dv ? surface->v_num_knots : 0);
    double local[100];
    bs::ScratchArray<double> big(room > 100 ? room : 0, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSmodsfmkts");
    double *W = room > 100 ? big.data() : local;
    // If v fails after u has succeeded, the new u knots remain in the surface.
    if (nju > 0) respace(surface, true, W, rc);
    if (*rc == RC_OK && njv > 0) respace(surface, false, W, rc);
    bs::trace(rc, "BSmodsfmkts");
}

} // extern "C"
