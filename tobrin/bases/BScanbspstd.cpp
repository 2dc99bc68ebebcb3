// Rational quartic in power form to a rational B-spline whose Bezier pieces
// all have weights of one sign: [-1, 1] is split uniformly (2 to 10 pieces)
// or, failing that, by bisection until the Bezier polygon of the weight over
// every piece has one sign; each piece is then the Bezier form of the four
// rows restricted to it (power restriction, then the [0, 1] polygon doubled
// onto [-1, 1]).
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_bases.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/bases/legendre_bspline.h"
#include "tobrin/bases/power_bezier_legendre.h"

namespace {

constexpr bs_long kMaxUniform = 10;
constexpr bs_long kMaxIntervals = 100;

// Bezier polygon over [t, u] (as its own [-1, 1]) of the power row.
void piece_polygon(bs_long n, const double *row, double t, double u, double *out, double *tmp,
                   bs_long *rc) {
    BSlimcanab(n, row, t, u, tmp);
    BScantbez(n, tmp, out, rc);
    if (*rc == RC_OK) BScastibez(n, out, out);
}

// Sign test of a weight polygon: -1 when the end weights have opposite
// signs, 0 when some product b_k b_0 is below zero (or not positive when
// strict), 1 otherwise.
int weight_signs(bs_long n, const double *b, bool strict) {
    if (b[n] * b[0] < 0.0) return -1;
    for (bs_long k = strict ? 0 : 1; k <= n; ++k) {
        const double p = b[k] * b[0];
        if (strict ? !(p > 0.0) : p < 0.0) return 0;
    }
    return 1;
}

} // namespace

extern "C" void BScanbspstd(bs_long n, const double *can, bspline_curve **curve, bs_long *rc) {
    *rc = RC_OK;
    if (n < 1 || n > 15 || !can || !curve) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScanbspstd");
    }
    const size_t w = (size_t)n + 1;
    const double *wrow = can + 3 * w;
    bs::ScratchArray<double> work(3 * w, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScanbspstd");
    double *poly = work.data(), *tmp = poly + w, *aux = tmp + w;
    double ends[kMaxIntervals + 1]; // piece ends t_0 < t_1 < ... < t_l
    bs_long nends = 0;
    // Uniform splitting.
    for (bs_long l = 1; l <= kMaxUniform && nends == 0 && *rc == RC_OK; ++l) {
        const double h = 2.0 / (double)l;
        bool ok = true;
        for (bs_long i = 0; i < l && ok; ++i) {
            piece_polygon(n, wrow, -1.0 + (double)i * h, -1.0 + (double)(i + 1) * h, poly, tmp, rc);
            if (*rc != RC_OK) break;
            const int s = weight_signs(n, poly, true);
            if (s < 0) *rc = RC_INVALID;
            ok = s > 0;
        }
        if (*rc == RC_OK && ok) {
            for (bs_long i = 0; i <= l; ++i) ends[nends++] = i == l ? 1.0 : -1.0 + (double)i * h;
        }
    }
    if (*rc != RC_OK) return bs::trace(rc, "BScanbspstd");
    if (nends == 0) {
        // Bisection: a stack of intervals with their weight polygons; the
        // left half is pushed on top, so the final list comes out in order.
        bs::ScratchArray<double> stack_t(2 * kMaxIntervals, rc);
        bs::ScratchArray<double> stack_p((size_t)kMaxIntervals * w, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BScanbspstd");
        bs_long top = 0;
        stack_t[0] = -1.0;
        stack_t[1] = 1.0;
        piece_polygon(n, wrow, -1.0, 1.0, stack_p.data(), tmp, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BScanbspstd");
        ends[nends++] = -1.0;
        while (top >= 0 && *rc == RC_OK) {
            double *pp = stack_p.data() + (size_t)top * w;
            const int s = weight_signs(n, pp, false);
            if (s < 0) {
                *rc = RC_INVALID;
                break;
            }
            if (s > 0) {
                if (nends > kMaxIntervals) {
                    *rc = RC_NO_MEMORY;
                    break;
                }
                ends[nends++] = stack_t[2 * top + 1];
                --top;
                continue;
            }
            if (top + 1 >= kMaxIntervals) {
                *rc = RC_NO_MEMORY;
                break;
            }
            const double a0 = stack_t[2 * top], a1 = stack_t[2 * top + 1];
            const double mid = 0.5 * (a0 + a1);
            // Left half: the right half of the reversed polygon, reversed.
            for (bs_long k = 0; k <= n; ++k) aux[k] = pp[n - k];
            BScastdbez(n, aux, aux);
            double *left = stack_p.data() + (size_t)(top + 1) * w;
            for (bs_long k = 0; k <= n; ++k) left[k] = aux[n - k];
            BScastdbez(n, pp, pp); // right half stays in place
            stack_t[2 * top] = mid;
            stack_t[2 * (top + 1)] = a0;
            stack_t[2 * (top + 1) + 1] = mid;
            ++top;
        }
        if (*rc != RC_OK) return bs::trace(rc, "BScanbspstd");
    }
    const bs_long l = nends - 1;
    bs::ScratchArray<double> pieces((size_t)(4 * l) * w, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScanbspstd");
    for (bs_long i = 0; i < l && *rc == RC_OK; ++i) {
        double *pc = pieces.data() + (size_t)(4 * i) * w;
        for (int r = 0; r < 4 && *rc == RC_OK; ++r)
            piece_polygon(n, can + r * w, ends[i], ends[i + 1], pc + r * w, tmp, rc);
        if (*rc == RC_OK && pc[3 * w] < 0.0)
            for (size_t k = 0; k < 4 * w; ++k) pc[k] = -pc[k];
    }
    if (*rc != RC_OK) return bs::trace(rc, "BScanbspstd");
    const bs_long order = n + 1, np = n * l + 1;
    BSalloccv((bs_short)order, np, 1, 0, curve, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScanbspstd");
    bspline_curve *cv = *curve;
    cv->order = (bs_short)order;
    cv->periodic = 0;
    cv->non_uniform = 1;
    cv->num_poles = np;
    cv->rational = 1;
    auto put = [&](bs_long at, const double *pc, bs_long k) {
        for (int a = 0; a < 3; ++a) cv->poles[3 * at + a] = pc[a * w + k];
        cv->weights[at] = pc[3 * w + k];
    };
    put(0, pieces.data(), 0);
    for (bs_long i = 0; i < l; ++i)
        for (bs_long k = 1; k <= n; ++k) put(i * n + k, pieces.data() + (size_t)(4 * i) * w, k);
    cv->num_knots = np + order;
    bs_long at = 0;
    for (bs_long k = 0; k < order; ++k) cv->knots[at++] = 0.0;
    for (bs_long i = 1; i < l; ++i)
        for (bs_long k = 0; k < n; ++k) cv->knots[at++] = (double)i / (double)l;
    for (bs_long k = 0; k < order; ++k) cv->knots[at++] = 1.0;
    double normal[3];
    BStst_plan(np, cv->poles, cv->weights, &cv->planar, normal, rc);
    cv->phy_closed = 0;
    cv->num_boundaries = 0;
    cv->boundaries = nullptr;
    bs::trace(rc, "BScanbspstd");
}
