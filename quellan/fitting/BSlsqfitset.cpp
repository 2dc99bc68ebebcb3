// Compatible least-squares curves through a set of point sequences: each
// sequence is fitted alone and resampled at its curve's knot values, the
// approximation knots of the resampled sequences are averaged into one knot
// vector, every resampled sequence is refitted on it, and the distances of
// the input points from their curves are reported.
#include <algorithm>
#include <cstring>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_lsqfit.h"
#include "quellan/fitting/curve_fits.h"
#include "quellan/fitting/internal.hpp"
#include "quellan/textform/knot_lists.h"

namespace {

constexpr bs_long kPerSpan = 3;

// Applies the point-count rules of BSlsqfitcvh to one sequence before work starts; the order and
// the span minimum are checked once by the entry function.
bool seq_ok(bs_long c, bs_short order, bs_short periodic, bs_long spans) {
    if (c <= spans) return false;
    if (periodic && c < 4) return false;
    if (!periodic && c < 3) return false;
    if (spans == 2 && ((order < 5 && c < order + 1) || (order >= 5 && c < 5))) return false;
    return true;
}

} // namespace

// The points of the sequences lie one after another, counts[s] for sequence s. max_at needs two
// entries, the sequence and the point's index within it, and max_point needs three.
extern "C" void BSlsqfitset(bs_long num_seqs, const bs_long *counts, const double *points,
                            bs_short order, bs_long spans, bs_short periodic,
                            bspline_curve **curves, double *mean_dist, double *max_dist,
                            bs_long *max_at, double *max_point, bs_long *rc) {
    *rc = RC_OK;
    if (mean_dist) *mean_dist = 0.0;
    if (max_dist) *max_dist = 0.0;
    if (num_seqs < 1 || !counts || !points || !curves || !mean_dist || !max_dist || !max_at ||
        !max_point || order < 2 || (periodic && spans < 3) || (!periodic && spans < 1)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSlsqfitset");
    }
    // The slots are nulled before the sequences are checked, so after a later failure the caller
    // can tell which curves were allocated.
    for (bs_long s = 0; s < num_seqs; ++s) curves[s] = nullptr;
    const double dsq_tol = BSparameters[BSTOLPAR_dist_sq_tol];
    bs_long total = 0;
    for (bs_long s = 0; s < num_seqs; ++s) {
        if (!seq_ok(counts[s], order, periodic, spans)) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSlsqfitset");
        }
        const double *p = points + 3 * total;
        if (periodic && BSdistptpts(rc, p, p + 3 * (counts[s] - 1)) > dsq_tol) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSlsqfitset");
        }
        total += counts[s];
    }
    // Order 4 with 5 spans gives 8 poles and 12 knots, of which knots 4 to 7 are interior.
    const bs_long np = order + spans - 1, nk = np + order;
    // the resampled sequences: at most 1 + (kPerSpan + 1) spans values each
    const bs_long room = 1 + (kPerSpan + 1) * spans;
    bspline_curve work;
    BSstallcvfl(np, 0, nk, &work, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlsqfitset");
    // Frees the arrays of the work curve on each return path below. A failure of the freeing is
    // reported just when nothing failed earlier, so the first error is kept.
    struct Release {
        bspline_curve *w;
        bs_long *rc;
        ~Release() {
            bs_long local = RC_OK;
            BSstfrecvfl(&local, w);
            if (*rc == RC_OK) *rc = local;
        }
    } release{&work, rc};
    bs::ScratchArray<double> rpts((size_t)num_seqs * room * 3, rc);
    bs::ScratchArray<bs_long> rcount((size_t)num_seqs, rc);
    bs::ScratchArray<double> rpar((size_t)room, rc);
    bs::ScratchArray<double> aknots((size_t)nk, rc), mean((size_t)nk, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlsqfitset");
    std::fill(mean.data(), mean.data() + nk, 0.0);

    // Each sequence alone, resampled at its knot values.
    bs_long offset = 0;
    for (bs_long s = 0; s < num_seqs; ++s) {
        // BSlsqfitcvh takes a nonzero count as given knots. Without this reset, the second
        // sequence would be fitted on the knots of the first.
        work.num_knots = 0;
        BSlsqfitcvh(counts[s], points + 3 * offset, order, 0, 0, periodic, nullptr, nullptr, spans,
                    &work, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSlsqfitset");
        bs_long cnt = 0;
        BSktvals(order, work.num_knots, work.knots, kPerSpan, &cnt, rpar.data(), rc);
        if (*rc == RC_OK && (cnt > room || cnt <= spans)) *rc = RC_INVALID;
        if (*rc == RC_OK)
            BScvarrev0(rc, &work, rpar.data(), cnt, rpts.data() + (size_t)s * room * 3);
        bs_long ank = 0;
        if (*rc == RC_OK)
            BSkts_f_app(cnt, order, periodic, spans, rpar.data(), &ank, aknots.data(), nullptr, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSlsqfitset");
        rcount[s] = cnt;
        // The interior knots alone are averaged, as the ends are set below. Values 0.4 and 0.6
        // from two sequences give 0.5; averages of increasing lists stay in increasing order.
        for (bs_long k = order; k < np; ++k) mean[k] += aknots[k] / num_seqs;
        offset += counts[s];
    }

    // The common knot vector and the refits.
    mean[order - 1] = 0.0;
    mean[np] = 1.0;
    // For a non-periodic fit the end knots get full multiplicity, so 0 and 1 each occur order
    // times.
    for (bs_long j = 0; j < order - 1; ++j) {
        if (!periodic) {
            mean[j] = 0.0;
            mean[np + 1 + j] = 1.0;
        }
    }
    if (periodic) {
        // The outer knots repeat the interior ones one period away. The directions matter when
        // spans is less than order - 1: at order 5 with 3 spans, mean[0] needs mean[3], which the
        // falling loop has already set, and mean[11] needs mean[8], set first by the rising loop.
        for (bs_long j = order - 2; j >= 0; --j) mean[j] = mean[j + spans] - 1.0;
        for (bs_long j = 0; j < order - 1; ++j) mean[np + 1 + j] = mean[order + j] + 1.0;
    }
    for (bs_long s = 0; s < num_seqs; ++s) {
        BSalloccv(order, np, 0, 0, &curves[s], rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSlsqfitset");
        std::memcpy(curves[s]->knots, mean.data(), sizeof(double) * (size_t)nk);
        // A nonzero count makes BSlsqfitcvh keep the common knots, which is what makes the
        // resulting curves compatible.
        curves[s]->num_knots = nk;
        BSlsqfitcvh(rcount[s], rpts.data() + (size_t)s * room * 3, order, 0, 0, periodic, nullptr,
                    nullptr, spans, curves[s], rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSlsqfitset");
    }

    // Distances of the input points from their curves.
    double sum = 0.0, worst = -1.0, worst_t = 0.0;
    bs_long worst_s = 0;
    offset = 0;
    for (bs_long s = 0; s < num_seqs; ++s) {
        for (bs_long i = 0; i < counts[s]; ++i) {
            double t = 0.0, foot[3], d = 0.0;
            if (!BSmdstptcv(curves[s], points + 3 * (offset + i), &t, foot, &d, rc))
                return bs::trace(rc, "BSlsqfitset");
            sum += d;
            // As worst starts at -1, the first point is recorded even when it lies on its curve,
            // so max_at gets a value. Of equal distances the earliest is kept.
            if (d > worst) {
                worst = d;
                worst_t = t;
                worst_s = s;
                max_at[0] = s;
                max_at[1] = i;
            }
        }
        offset += counts[s];
    }
    *mean_dist = sum / total;
    *max_dist = worst;
    double pt[3];
    // max_point is the place on the curve nearest to the worst input point, not the input point
    // itself.
    BScveval(curves[worst_s], worst_t, 0, pt, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlsqfitset");
    std::memcpy(max_point, pt, sizeof pt);
}
