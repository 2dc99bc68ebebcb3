// Non-rational re-approximation of a B-spline surface: pass-through or a
// copy with equal weights divided out where that suffices, otherwise the
// Legendre surface pipeline sampling the surface itself, followed by C1
// repair and knot removal at the approximation's Bezier joints wherever the
// input has no cusp there; the result is copied into caller-owned arrays.
//
// Room for the repair: when a direction may come out of order above 3 (the
// directions whose joints are repaired) the surface is approximated within
// half of chord_height_tol and the repair may spend the other half.  The
// repair moves the surface by at most its largest pole move (the basis sums
// to one), so the result stays within the tolerance when that move fits
// the remaining share; otherwise the fit is redone within an eighth of the
// previous share, whose joints need smaller moves.  Only when the last
// refit still cannot be repaired within the tolerance does its unrepaired
// (C0, within the tolerance) approximation stand.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/gostrin/gs_multiknots.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_knots.h"
#include "quellan/fitting/surface_refit.h"
#include "tobrin/approximation/surface_approximation.h"

namespace {

// Owns the working surfaces and lists of one call.
struct Work {
    bspline_surface *copy = nullptr, *approx = nullptr;
    bs_long *lists = nullptr;
    double *saved = nullptr; // poles of the approximation before its repair
    void drop_approx() {
        bs_long local = RC_OK;
        BSfreesf(&local, approx);
        BSdbgsfree(lists);
        BSdbgsfree(saved);
        approx = nullptr;
        lists = nullptr;
        saved = nullptr;
    }
    ~Work() {
        bs_long local = RC_OK;
        BSfreesf(&local, copy);
        drop_approx();
    }
};

// Fit shares of chord_height_tol tried in turn when the joints are repaired.
constexpr double kFirstShare = 0.5;
constexpr double kShareStep = 0.125;
constexpr int kFits = 3;

// Largest distance between the poles of s and the saved copy.
double largest_move(const bspline_surface *s, const double *saved) {
    const size_t n = (size_t)s->u_num_poles * (size_t)s->v_num_poles;
    double worst = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double dx = s->poles[3 * i] - saved[3 * i],
                     dy = s->poles[3 * i + 1] - saved[3 * i + 1],
                     dz = s->poles[3 * i + 2] - saved[3 * i + 2];
        worst = std::max(worst, dx * dx + dy * dy + dz * dz);
    }
    return std::sqrt(worst);
}

bool equal_weights(const bspline_surface *s, double zero_tol) {
    const size_t n = (size_t)s->u_num_poles * (size_t)s->v_num_poles;
    for (size_t i = 0; i + 1 < n; ++i)
        if (!(std::fabs(s->weights[i + 1] - s->weights[i]) <= zero_tol)) return false;
    return true;
}

// Non-rational copy of a surface with equal weights.
void divided_copy(const bspline_surface *src, bspline_surface **out, bs_long *rc) {
    BSallocsf(src->u_order, src->v_order, src->u_num_poles, src->v_num_poles, src->rational, 0, out,
              rc);
    if (*rc != RC_OK) return;
    bspline_surface *c = *out;
    BSsf_copy(rc, src, c);
    if (*rc != RC_OK) return;
    const size_t n = (size_t)src->u_num_poles * (size_t)src->v_num_poles;
    for (size_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) c->poles[3 * i + k] /= c->weights[i];
    c->rational = 0;
    BSdbgfree(c->weights);
    c->weights = nullptr;
    c->num_boundaries = 0;
    c->boundaries = nullptr;
}

// Knot runs of the approximation (order p > 3) of multiplicity p - 1 to
// repair: every such run except those at which the approximated surface
// has the same knot with multiplicity order - 1 and a cusp.
bs_long joint_runs(const bspline_surface *approx, const bspline_surface *surface, int dir,
                   bs_long *list, bs_long *rc) {
    const bs_long p = dir == 0 ? approx->u_order : approx->v_order;
    if (p <= 3) return 0;
    const bs_long n = dir == 0 ? approx->u_num_poles : approx->v_num_poles;
    const double *k = dir == 0 ? approx->u_knots : approx->v_knots;
    const bs_long so = dir == 0 ? surface->u_order : surface->v_order;
    const bs_long sn = dir == 0 ? surface->u_num_knots : surface->v_num_knots;
    const double *sk = dir == 0 ? surface->u_knots : surface->v_knots;
    bs_long count = 0, start = p, len = 1, at = so;
    for (bs_long i = p; i <= n; ++i) {
        if (i > p) {
            if (k[i] == k[i - 1])
                ++len;
            else {
                start = i;
                len = 1;
            }
        }
        if (len != p - 1) continue;
        const double t = k[start];
        while (at < sn && sk[at] < t) ++at;
        bool keep = true;
        if (at < sn && sk[at] == t) {
            bs_long mult = 0;
            while (at + mult < sn && sk[at + mult] == t) ++mult;
            if (mult == so - 1 && at >= 1) {
                bs_short cusp = 0;
                BStstsfcusp(rc, surface, dir, at - 1, &cusp);
                if (*rc != RC_OK) return -1;
                keep = !cusp;
            }
        }
        if (keep) list[count++] = start;
    }
    return count;
}

} // namespace

extern "C" void BSftnrsftsf(const bspline_surface *src, bs_short max_u_order, bs_short max_v_order,
                            bs_short keep_orders, bspline_surface *dst, bs_long *rc) {
    *rc = RC_OK;
    if (!src || !dst || !src->poles || !src->u_knots || !src->v_knots ||
        (src->rational && !src->weights)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSftnrsftsf");
    }
    const double zero_tol = BSparameters[BSTOLPAR_zero_tol];
    const double chord = BSparameters[BSTOLPAR_chord_height_tol];
    double knot_tol = 0.0;
    BSsfkttol2(src->u_order, src->v_order, src->u_knots, src->v_knots, src->u_num_poles,
               src->v_num_poles, src->poles, src->weights, &knot_tol, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSftnrsftsf");
    Work w;
    const bspline_surface *result = nullptr, *surface = src;
    if (src->rational) {
        if (equal_weights(src, zero_tol)) {
            divided_copy(src, &w.copy, rc);
            if (*rc != RC_OK) return bs::trace(rc, "BSftnrsftsf");
            if (!keep_orders || (w.copy->u_order == max_u_order && w.copy->v_order == max_v_order))
                result = w.copy;
            else
                surface = w.copy;
        }
    } else if (!keep_orders || (src->u_order <= max_u_order && src->v_order <= max_v_order)) {
        result = src;
    }
    if (!result) {
        const bs_long bounds[4] = {std::min<bs_long>(surface->u_order, max_u_order), max_u_order,
                                   std::min<bs_long>(surface->v_order, max_v_order), max_v_order};
        bs_long orders[2];
        double errors[2];
        const bool repairs = max_u_order > 3 || max_v_order > 3;
        double share = repairs ? kFirstShare : 1.0;
        for (int fit = 1;; ++fit, share *= kShareStep) {
            w.drop_approx();
            const double fit_tol = chord * share;
            BScnvsf2bs2(surface, BSsfarrev0, fit_tol, bounds, &w.approx, orders, errors, rc);
            if (*rc != RC_OK) return bs::trace(rc, "BSftnrsftsf");
            w.approx->u_phy_closed = surface->u_phy_closed;
            w.approx->v_phy_closed = surface->v_phy_closed;
            const size_t room = (size_t)w.approx->u_num_knots + (size_t)w.approx->v_num_knots;
            w.lists = static_cast<bs_long *>(BSdbgsalloc(sizeof(bs_long) * room));
            if (!w.lists) {
                *rc = RC_NO_SCRATCH;
                return bs::trace(rc, "BSftnrsftsf");
            }
            bs_long *u_list = w.lists, *v_list = w.lists + w.approx->u_num_knots;
            const bs_long n_u = joint_runs(w.approx, surface, 0, u_list, rc);
            if (*rc != RC_OK) return bs::trace(rc, "BSftnrsftsf");
            const bs_long n_v = joint_runs(w.approx, surface, 1, v_list, rc);
            if (*rc != RC_OK) return bs::trace(rc, "BSftnrsftsf");
            if (n_u == 0 && n_v == 0) break;
            const size_t np = 3 * (size_t)w.approx->u_num_poles * (size_t)w.approx->v_num_poles;
            w.saved = static_cast<double *>(BSdbgsalloc(sizeof(double) * np));
            if (!w.saved) {
                *rc = RC_NO_SCRATCH;
                return bs::trace(rc, "BSftnrsftsf");
            }
            std::memcpy(w.saved, w.approx->poles, sizeof(double) * np);
            BSfxuvplmkt(2, n_u, u_list, n_v, v_list, w.approx, rc);
            if (*rc != RC_OK) return bs::trace(rc, "BSftnrsftsf");
            if (largest_move(w.approx, w.saved) <= chord - fit_tol) {
                BSfxsplovkt(n_u, u_list, n_v, v_list, w.approx, rc);
                if (*rc != RC_OK) return bs::trace(rc, "BSftnrsftsf");
                break;
            }
            if (fit == kFits) { // the unrepaired fit, within the tolerance
                std::memcpy(w.approx->poles, w.saved, sizeof(double) * np);
                break;
            }
        }
        result = w.approx;
    }
    // Copy out into arrays the caller owns; the result is never rational.
    dst->weights = nullptr;
    dst->num_boundaries = 0;
    dst->boundaries = nullptr;
    const size_t n = (size_t)result->u_num_poles * (size_t)result->v_num_poles;
    dst->poles = static_cast<double *>(BSdbgalloc(sizeof(double) * 3 * n));
    if (!dst->poles) *rc = RC_NO_MEMORY;
    if (*rc == RC_OK) {
        dst->u_knots = static_cast<double *>(BSdbgalloc(sizeof(double) * result->u_num_knots));
        if (!dst->u_knots) *rc = RC_NO_MEMORY;
    }
    if (*rc == RC_OK) {
        dst->v_knots = static_cast<double *>(BSdbgalloc(sizeof(double) * result->v_num_knots));
        if (!dst->v_knots) *rc = RC_NO_MEMORY;
    }
    if (*rc == RC_OK) BSsf_copy(rc, result, dst);
    bs::trace(rc, "BSftnrsftsf");
}
