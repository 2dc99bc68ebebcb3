// Bilinear surface through a grid of points: the points are the poles of an
// order 2 x 2 B-spline surface, its knots uniform or the averaged normalised
// chord lengths of the rows (u) and the columns (v).
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_chords.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_sfjoin.h"
#include "quellan/fitting/internal.hpp"
#include "quellan/fitting/patches.h"

namespace {

constexpr size_t kLocal = 100;

// Order-2 knots 0, 0, ..., 1, 1 with interior knots built by adding h.
void uniform_knots(bs_long n, double *knots) {
    const double h = 1.0 / (double)(n - 1);
    knots[0] = knots[1] = 0.0;
    for (bs_long k = 2; k < n; ++k) knots[k] = knots[k - 1] + h;
    knots[n] = knots[n + 1] = 1.0;
}

// Averaged chord-length knots of `lines` polylines of n points each; point
// k of line l at points[3 (l * line_step + k * point_step)].
void chord_knots(bs_long lines, bs_long n, const double *points, bs_long line_step,
                 bs_long point_step, double dist_tol, double *knots, bs_long *rc) {
    bs::fit::LocalOrScratch<double, kLocal> sums((size_t)n, rc), lengths((size_t)n, rc),
        line((size_t)3 * n, rc);
    if (*rc != RC_OK) return;
    for (bs_long k = 0; k < n; ++k) sums[k] = 0.0;
    bs_long counter = lines;
    for (bs_long l = 0; l < lines; ++l) {
        for (bs_long k = 0; k < n; ++k)
            std::memcpy(&line[3 * k], points + 3 * (l * line_step + k * point_step),
                        3 * sizeof(double));
        BScumdstars(n, line.data(), nullptr, 3, 3, lengths.data(), rc);
        if (*rc != RC_OK) return;
        const double total = lengths[n - 2];
        if (total > dist_tol) {
            for (bs_long k = 1; k <= n - 2; ++k) sums[k] += lengths[k - 1] / total;
        } else {
            --counter;
        }
    }
    if (counter == 0) { // no line has a length: uniform spacing
        uniform_knots(n, knots);
        return;
    }
    knots[0] = knots[1] = 0.0;
    for (bs_long k = 1; k <= n - 2; ++k) knots[k + 1] = sums[k] / counter;
    knots[n] = knots[n + 1] = 1.0;
}

} // namespace

extern "C" void BSlinintsf(bs_long a, bs_long b, const double *points, bs_short uniform,
                           bs_short test_closed, bs_short test_planar, bspline_surface *sf,
                           bs_long *rc) {
    *rc = RC_OK;
    if (a < 2 || b < 2 || !points || !sf || !sf->poles || !sf->u_knots || !sf->v_knots) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSlinintsf");
    }
    for (bs_long i = 0; i < a * b; ++i)
        if (!bs::finite3(points + 3 * i)) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSlinintsf");
        }
    const double dist_tol = BSparameters[BSTOLPAR_dist_tol];
    if (uniform) {
        uniform_knots(b, sf->u_knots);
        uniform_knots(a, sf->v_knots);
    } else {
        // rows (u), then columns (v); scratch is taken before sf is written
        bs::fit::LocalOrScratch<double, kLocal> uk((size_t)b + 2, rc), vk((size_t)a + 2, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSlinintsf");
        chord_knots(a, b, points, b, 1, dist_tol, uk.data(), rc);
        if (*rc == RC_OK) chord_knots(b, a, points, 1, b, dist_tol, vk.data(), rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSlinintsf");
        std::memcpy(sf->u_knots, uk.data(), sizeof(double) * (size_t)(b + 2));
        std::memcpy(sf->v_knots, vk.data(), sizeof(double) * (size_t)(a + 2));
    }
    BSblkmv((bs_long)(sizeof(double) * 3 * (size_t)a * b), points, sf->poles);
    sf->u_order = sf->v_order = 2;
    sf->u_periodic = sf->v_periodic = 0;
    sf->u_non_uniform = sf->v_non_uniform = uniform ? 0 : 1;
    sf->u_num_poles = b;
    sf->v_num_poles = a;
    sf->rational = 0;
    sf->u_num_knots = b + 2;
    sf->v_num_knots = a + 2;
    sf->pos_orient = 1;
    sf->on_off = 0;
    sf->num_boundaries = 0;
    sf->boundaries = nullptr;
    sf->u_phy_closed = sf->v_phy_closed = 0;
    sf->planar = 0;
    if (test_closed) {
        BSsftstclsd(sf, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSlinintsf");
    }
    if (test_planar) {
        double normal[3];
        BStst_plan(a * b, sf->poles, nullptr, &sf->planar, normal, rc);
    }
    bs::trace(rc, "BSlinintsf");
}
