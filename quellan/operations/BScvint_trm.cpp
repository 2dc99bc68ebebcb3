// Trimming at an intersection: the crossing of the XY-flattened curves
// (curve/curve intersection of flattened copies), then the parts of the 3-D
// curves on either side of it by piece extraction.
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "common/bs_records.hpp"
#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_intersect.h"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_pieces.h"
#include "quellan/operations/curve_edits.h"
#include "quellan/operations/temp_curve.hpp"

namespace {

// The arrays that BScvcvint allocates, freed on every exit.
struct HitArrays {
    // Points are packed as three doubles per hit and parameters as one, so hit k is pts[3 * k] to
    // pts[3 * k + 2] with par1[k] and par2[k].
    double *pts = nullptr, *par1 = nullptr, *par2 = nullptr;
    double *ovl_pts = nullptr, *ovl_par1 = nullptr, *ovl_par2 = nullptr;
    ~HitArrays() {
        for (double *p : {pts, par1, par2, ovl_pts, ovl_par1, ovl_par2}) BSdbgfree(p);
    }
};

} // namespace

// curve1 is replaced by its trimmed part, and curve2 only for type 3 or 4. pick goes both ways:
// with *pick_flag set it selects the part of curve1 to keep, and on success it returns the
// crossing with *pick_flag set to 1. It must be non-null even when the flag is zero.
extern "C" void BScvint_trm(bspline_curve *curve1, bspline_curve *curve2, bs_long type,
                            double *pick, bs_short *pick_flag, bs_long *sixth, bs_long *rc) {
    *rc = RC_OK;
    // Cleared ahead of the argument check, so a rejected call also leaves it 0; that is why it
    // needs its own null test.
    if (sixth) *sixth = 0;
    if (!bs::curve_record_ok(curve1, bs::kNoOrderLimit, bs::KnotCheck::range) ||
        !bs::curve_record_ok(curve2, bs::kNoOrderLimit, bs::KnotCheck::range) || !pick ||
        !pick_flag || !sixth) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScvint_trm");
    }
    {
        // The inner block destroys these temporaries before the final status test, which has to
        // see the outcome of their release.
        bs::TempCurve f1, f2, first1, second1, first2, second2, kept1;
        if (!f1.copy_of(curve1, rc, RC_NO_SCRATCH) || !f2.copy_of(curve2, rc, RC_NO_SCRATCH))
            return bs::trace(rc, "BScvint_trm");
        // Only the copies are flattened. Parameters found on them are applied unchanged to the 3-D
        // curves further down.
        bs::flatten_z(f1.get());
        bs::flatten_z(f2.get());

        HitArrays h;
        bs_long n = 0, m = 0;
        bs_short fa = 0, fo = 0;
        BScvcvint(f1.get(), f2.get(), 1, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                  &n, &m, &fa, &fo, &h.pts, &h.par1, &h.par2, &h.ovl_pts, &h.ovl_par1, &h.ovl_par2,
                  rc);
        if (*rc != RC_OK) return bs::trace(rc, "BScvint_trm");

        // The usable range runs from knots[order - 1] to knots[num_poles]: with order 4 and 6
        // poles, from knots[3] to knots[6].
        const double lo1 = curve1->knots[curve1->order - 1], hi1 = curve1->knots[curve1->num_poles];
        const double lo2 = curve2->knots[curve2->order - 1], hi2 = curve2->knots[curve2->num_poles];
        double tol1 = 0, tol2 = 0;
        BScvkttol2(curve1->order, curve1->knots, curve1->num_poles, nullptr, nullptr, &tol1, rc);
        BScvkttol2(curve2->order, curve2->knots, curve2->num_poles, nullptr, nullptr, &tol2, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BScvint_trm");

        double t1 = 0, t2 = 0, X[3] = {0, 0, 0};
        if (n == 0 && m == 0) {
            *rc = RC_NO_SOLUTION;
            return bs::trace(rc, "BScvint_trm");
        }
        // Isolated hits take precedence; an overlap supplies the crossing only when there are
        // none. Its second entry is used, hence index 1 and point offset 3.
        if (n == 0) {
            t1 = h.ovl_par1[1];
            t2 = h.ovl_par2[1];
            for (int c = 0; c < 3; ++c) X[c] = h.ovl_pts[3 + c];
        } else {
            bs_long k = 0;
            if (n > 1) {
                bs::ScratchArray<bs_long> tags((size_t)n, rc);
                if (*rc != RC_OK) return bs::trace(rc, "BScvint_trm");
                if (!BStagsort(rc, &n, h.par1, tags.data())) return bs::trace(rc, "BScvint_trm");
                // The tag is an index into the unsorted arrays, so the same k fits par1, par2 and
                // pts. The hit whose par1 sorts last wins: for par1 of 0.7, 0.2, 0.5 in ascending
                // order the tags are 1, 2, 0 and k is 0.
                k = tags[(size_t)n - 1];
            }
            t1 = h.par1[k];
            t2 = h.par2[k];
            for (int c = 0; c < 3; ++c) X[c] = h.pts[3 * k + c];
            // Computed parameters are never exactly the ends: compare within
            // each curve's knot tolerance.
            const bool end_to_start = std::fabs(t1 - hi1) < tol1 && std::fabs(t2 - lo2) < tol2;
            const bool start_to_end = std::fabs(t1 - lo1) < tol1 && std::fabs(t2 - hi2) < tol2;
            // Curves that already join end to start have nothing to trim. With ranges 0 to 1 and 2
            // to 5, a hit at t1 = 1, t2 = 2 is refused, while t1 = 1, t2 = 3 goes on, since both
            // parameters must lie at matching ends.
            if (end_to_start || start_to_end) {
                *rc = RC_NO_SOLUTION;
                return bs::trace(rc, "BScvint_trm");
            }
        }

        double tp = 0;
        // The pick is projected onto the flattened copy, which gives tp in the same parameter as
        // t1. This must precede the end of the routine, where pick is overwritten.
        if (*pick_flag) {
            double foot[3], dist = 0;
            if (!BSmdstptcv(f1.get(), pick, &tp, foot, &dist, rc))
                return bs::trace(rc, "BScvint_trm");
        }

        // Parts of the 3-D curves on either side of the crossing.
        const bs_short opt = 1;
        if (!first1.alloc(curve1->order, curve1->num_poles, curve1->rational, rc) ||
            !second1.alloc(curve1->order, curve1->num_poles, curve1->rational, rc) ||
            !first2.alloc(curve2->order, curve2->num_poles, curve2->rational, rc) ||
            !second2.alloc(curve2->order, curve2->num_poles, curve2->rational, rc))
            return bs::trace(rc, "BScvint_trm");
        if (!BScvsplit(rc, curve1, &t1, first1.get(), second1.get(), &opt) ||
            !BScvsplit(rc, curve2, &t2, first2.get(), second2.get(), &opt))
            return bs::trace(rc, "BScvint_trm");

        // Without a pick, curve1 keeps the first part of its split at t1.
        const bspline_curve *new1 = first1.get();
        if (*pick_flag) {
            if (!kept1.alloc(curve1->order, curve1->num_poles, curve1->rational, rc))
                return bs::trace(rc, "BScvint_trm");
            if (std::fabs(t1 - tp) >= tol1) {
                // Between the crossing and the picked point, in the curve's own
                // direction whichever of the two comes first.
                const double a = std::min(t1, tp), b = std::max(t1, tp);
                // The kept part stops at the picked point as well as at the crossing: on a range
                // of 0 to 10 with t1 = 6, tp = 9 keeps 6 to 9, and tp = 2 keeps 2 to 6.
                if (!BSactivsplt(rc, curve1, &a, &b, kept1.get(), &opt))
                    return bs::trace(rc, "BScvint_trm");
            } else {
                // Pick and crossing coincide within tol1, leaving no interval to extract, so a
                // curve of the same order and rationality is generated from the single 3-D point
                // at tp.
                double x[3];
                if (!BScveval(curve1, tp, 0, x, rc)) return bs::trace(rc, "BScvint_trm");
                BSptcvgen(x, curve1->order, curve1->rational, kept1.get(), rc);
                if (*rc != RC_OK) return bs::trace(rc, "BScvint_trm");
            }
            new1 = kept1.get();
        }
        // Written back only now, because the splits, the extraction and the evaluation above all
        // read the original curve1.
        if (!BScv_copy(rc, new1, curve1)) return bs::trace(rc, "BScvint_trm");
        if ((type == 3 || type == 4) && !BScv_copy(rc, second2.get(), curve2))
            return bs::trace(rc, "BScvint_trm");
        *pick_flag = 1;
        for (int c = 0; c < 3; ++c) pick[c] = X[c];
    }
    // A release that failed after a successful trim.
    if (*rc != RC_OK && *rc != RC_FAILED) *rc = RC_FAILED;
    bs::trace(rc, "BScvint_trm");
}
