// Knot removal within tolerance: candidate knots (removal residual at most
// 1e-10 in every coordinate, or all knots of one value) are dropped, the
// curve is re-approximated on the shorter knot vector, and the removal is
// kept only when the result stays within dist_tol of the input (measured).
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_approx.h"
#include "outside/varsell/vs_knots.h"
#include "quellan/textform/knot_lists.h"

namespace {

constexpr double kExactResidual = 1e-10;

// Re-approximates src on W (n poles) into dst and measures the deviation
// from ref.
bool approximate(const bspline_curve *ref, bspline_curve *src, bs_long n, double *W,
                 bspline_curve *dst, double *dev, bs_long *rc) {
    BSbrapproxs(1, &src, n, W, 0, 0, &dst, rc);
    if (*rc != RC_OK) return false;
    double t = 0.0, pt[3];
    BSnrm_2_cvs(ref, dst, dev, &t, &t, pt, &t, pt, rc);
    return *rc == RC_OK;
}

} // namespace

extern "C" {

void BSrmktsnchg(const bspline_curve *curve, bs_short mode, double knot, bspline_curve *out,
                 bs_long *count_out, double *knots_out, bs_long *rc) {
    *rc = RC_OK;
    if (count_out) *count_out = 0;
    if (!curve || !out || !count_out || !knots_out || !curve->knots || !curve->poles ||
        curve->order < 1 || curve->num_poles < curve->order || !out->poles || !out->knots ||
        (curve->rational && !out->weights)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSrmktsnchg");
    }
    const double dist_tol = BSparameters[BSTOLPAR_dist_tol];
    double tol = 0.0;
    BScvkttol2(curve->order, curve->knots, curve->num_poles, curve->poles, curve->weights, &tol,
               rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSrmktsnchg");
    bs::ToleranceOverride knot_tol(BSTOLPAR_knot_tol, tol, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSrmktsnchg");
    const bs_long k = curve->order, n = curve->num_poles, nk = curve->num_knots;
    if (n == k) return;
    // Work records: the current curve and a candidate.
    bspline_curve *cur = nullptr, *cand = nullptr;
    BSalloccv((bs_short)k, n, curve->rational, 0, &cur, rc);
    if (*rc == RC_OK) BSalloccv((bs_short)k, n, curve->rational, 0, &cand, rc);
    bs::ScratchArray<double> W((size_t)nk, rc);
    bs::ScratchArray<double> res(3 * (size_t)(n - k), rc);
    auto finish = [&]() {
        bs_long local = RC_OK;
        BSfreecv(&local, cur);
        BSfreecv(&local, cand);
        if (*rc != RC_OK) *count_out = 0;
        bs::trace(rc, "BSrmktsnchg");
    };
    if (*rc != RC_OK) return finish();
    BScv_copy(rc, curve, cur);
    if (*rc != RC_OK) return finish();
    bs_long removed = 0;
    if (mode == 0) {
        // One knot at a time, each removal verified against the input.
        bs_long skip_from = k; // knots before this index were tried and kept
        for (;;) {
            const bs_long cn = cur->num_poles;
            if (cn == k) break;
            BSrkv_f_kts(cur, res.data(), rc);
            if (*rc != RC_OK) return finish();
            bs_long j = -1;
            for (bs_long i = skip_from; i < cn && j < 0; ++i) {
                const double *r = res.data() + 3 * (i - k);
                if (std::fabs(r[0]) <= kExactResidual && std::fabs(r[1]) <= kExactResidual &&
                    std::fabs(r[2]) <= kExactResidual)
                    j = i;
            }
            if (j < 0) break;
            bs_long c = 0;
            for (bs_long i = 0; i < cn + k; ++i)
                if (i != j) W[c++] = cur->knots[i];
            double dev = 0.0;
            if (!approximate(curve, cur, cn - 1, W.data(), cand, &dev, rc)) return finish();
            if (dev < dist_tol) {
                knots_out[removed++] = cur->knots[j];
                BScv_copy(rc, cand, cur);
                if (*rc != RC_OK) return finish();
                skip_from = j; // the same index now holds the next knot
            } else {
                skip_from = j + 1;
            }
        }
    } else {
        bs_long count = 0, last = -1;
        for (bs_long i = k; i < n; ++i)
            if (std::fabs(curve->knots[i] - knot) < tol) {
                ++count;
                last = i;
            }
        if (count > 0) {
            const bs_long first = last - count + 1;
            bs_long c = 0;
            for (bs_long i = 0; i < nk; ++i)
                if (i < first || i > last) W[c++] = curve->knots[i];
            double dev = 0.0;
            if (!approximate(curve, cur, nk - count - k, W.data(), cand, &dev, rc)) return finish();
            if (dev < dist_tol) {
                for (bs_long i = first; i <= last; ++i) knots_out[removed++] = curve->knots[i];
                BScv_copy(rc, cand, cur);
                if (*rc != RC_OK) return finish();
            }
        }
    }
    BScv_copy(rc, cur, out);
    if (*rc == RC_OK) *count_out = removed;
    finish();
}

} // extern "C"
