// Data reduction of several point strings to compatible curves: each string
// is reduced alone (its polyline for order 2, else its smooth approximation
// or its exact interpolant within half the tolerance), the reduced curves
// are made compatible and reduced jointly, and the report measures every
// result against its string's polyline.
#include <cmath>
#include <cstring>

#include "outside/gostrin/gs_network.h"
#include "outside/gostrin/gs_reduce.h"
#include "outside/varsell/vs_approx.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curveedit.h"
#include "quellan/fitting/curve_fits.h"
#include "quellan/fitting/data_reduction.hpp"
#include "quellan/fitting/internal.hpp"

namespace {

// Turns N strings of 3D points, packed end to end, into N curves in two reduction passes with a
// compatibility step between them. Every string is validated before the first curve is built. For
// orders above 2 the first pass takes a string through polyline, interpolant and approximation to
// a reduced curve; the second pass then reduces the whole set together. The three CurveList
// objects hold the intermediate curves until return, because the closing report still measures
// against the polylines or interpolants.
constexpr double kShare = 0.8;

// Owned curves of the strings, freed on every exit.
struct CurveList {
    bs_long n;
    bs::ScratchArray<bspline_curve *> c;
    bs_long *rc;
    CurveList(bs_long count, bs_long *status) : n(count), c((size_t)count, status), rc(status) {
        // Entries start null so that the destructor does not meet garbage for a string the loop
        // never reached. A refused allocation leaves data() null, and the caller sees it in rc.
        if (c.data())
            for (bs_long i = 0; i < n; ++i) c[i] = nullptr;
    }
    ~CurveList() {
        if (!c.data()) return;
        for (bs_long i = 0; i < n; ++i) bs::fit::free_curve(c[i], rc);
    }
};

} // namespace

extern "C" void BSdtardlstl(bs_long N, const bs_long *point_counts, const double *points,
                            bs_short order, bs_long k, bs_short common_flags,
                            const bs_long *start_flags, const bs_long *end_flags,
                            const double *start_vectors, const double *end_vectors,
                            bs_short report_flag, double *max_dev, double *param,
                            bs_long *string_index, double *point, double *foot_param,
                            double *foot_point, bspline_curve **result_curves, bs_long *rc) {
    *rc = RC_OK;
    if (N < 1 || !point_counts || !points || !result_curves || order < 2 || order > 16 || k < 1 ||
        k > order - 1 || !start_flags || !end_flags || !start_vectors || !end_vectors ||
        (report_flag &&
         (!max_dev || !param || !string_index || !point || !foot_param || !foot_point))) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSdtardlstl");
    }
    for (bs_long s = 0; s < N; ++s) result_curves[s] = nullptr;
    bs_long total = 0;
    for (bs_long s = 0; s < N; ++s) {
        if (point_counts[s] < 2) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSdtardlstl");
        }
        for (bs_long i = 0; i < point_counts[s]; ++i) {
            const double *p = points + 3 * (total + i);
            // The neighbour test skips i = 0, where p - 3 would be the previous string's last
            // point or lie before the array. Two strings may therefore share an end point, while a
            // repeated point within one string is rejected.
            if (!bs::finite3(p) || (i > 0 && BSdistptpt(rc, p, p - 3) == 0.0)) {
                *rc = RC_INVALID;
                return bs::trace(rc, "BSdtardlstl");
            }
        }
        total += point_counts[s];
    }
    if (report_flag) {
        *max_dev = 0.0;
        *param = 0.0;
        *string_index = 0;
        // These defaults stand when no result deviates by more than zero: string 0 and its first
        // point.
        std::memcpy(point, points, 3 * sizeof(double));
    }
    const double T = BSparameters[BSTOLPAR_chord_height_tol];
    CurveList poly(N, rc), interp(N, rc), reduced(N, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSdtardlstl");
    bs::ScratchArray<bs_long> sflag((size_t)N, rc), eflag((size_t)N, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSdtardlstl");
    {
        // Above order 2 each pass gets half: with T = 0.01 the strings are reduced within 0.005,
        // and the joint reduction below, still inside this scope, works with 0.005 too.
        const double half = order == 2 ? T : 0.5 * T;
        bs::ToleranceOverride chord(BSTOLPAR_chord_height_tol, half, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSdtardlstl");
        bs_long offset = 0;
        for (bs_long s = 0; s < N && *rc == RC_OK; ++s) {
            // Common flags come from entry 0 for all strings, but the vectors are still indexed by
            // s, so N of each are needed in both modes.
            const bs_long j = common_flags ? 0 : s;
            sflag[s] = start_flags[j] != 0;
            eflag[s] = end_flags[j] != 0;
            const double *sv = start_vectors + 3 * s, *ev = end_vectors + 3 * s;
            double dev, t, wt, wpt[3], t2, pt[3];
            bs::fit::polyline(point_counts[s], points + 3 * offset, &poly.c[s], rc);
            offset += point_counts[s];
            if (*rc != RC_OK) break;
            if (order == 2) {
                BSdta_rducv(poly.c[s], (bs_short)sflag[s], (bs_short)eflag[s], sv, ev, 0, &dev, &t,
                            &wt, wpt, &t2, pt, &reduced.c[s], rc);
                continue;
            }
            bspline_curve *approx = nullptr;
            double e = 0.0;
            bs::fit::interpolant(poly.c[s], order, &interp.c[s], rc);
            if (*rc == RC_OK)
                bs::fit::approximation(poly.c[s], interp.c[s], k, (bs_short)sflag[s],
                                       (bs_short)eflag[s], sv, ev, &approx, &e, rc);
            if (*rc == RC_OK) {
                // The approximation has already used e of the half, so its reduction gets a share
                // of the rest: half = 0.005 and e = 0.002 give 0.8 * 0.003 = 0.0024, about 0.0044
                // in total. At e equal to half nothing would be left, so the exact interpolant is
                // reduced instead.
                if (e < half) {
                    bs::ToleranceOverride rest(BSTOLPAR_chord_height_tol, kShare * (half - e), rc);
                    if (*rc == RC_OK)
                        BSdta_rducv(approx, (bs_short)sflag[s], (bs_short)eflag[s], sv, ev, 0, &dev,
                                    &t, &wt, wpt, &t2, pt, &reduced.c[s], rc);
                } else {
                    BSdta_rducv(interp.c[s], (bs_short)sflag[s], (bs_short)eflag[s], sv, ev, 0,
                                &dev, &t, &wt, wpt, &t2, pt, &reduced.c[s], rc);
                }
            }
            // No CurveList owns approx, so it is released on each pass, also after a failed step.
            bs::fit::free_curve(approx, rc);
        }
        // The joint reduction takes the curves as one set, so they must be made compatible first.
        if (*rc == RC_OK) BSmkcvscp(N, reduced.c.data(), rc);
        double dev, t, wt, wpt[3], ft, fpt[3];
        bs_long idx;
        if (*rc == RC_OK)
            BSdtarducvs(N, reduced.c.data(), 0, sflag.data(), eflag.data(), start_vectors,
                        end_vectors, 0, &dev, &t, &idx, &wt, wpt, &ft, fpt, result_curves, rc);
    }
    if (*rc != RC_OK) return bs::trace(rc, "BSdtardlstl");
    if (report_flag) {
        // every result against its string's points
        double worst = 0.0;
        bs_long at = -1, offset = 0, at_offset = 0;
        double worst_pt[3] = {0, 0, 0};
        for (bs_long s = 0; s < N; ++s) {
            // The deviation is taken from the first-stage curve, not from the reduced one, so it
            // covers the error of both passes.
            const bspline_curve *ref = order == 2 ? poly.c[s] : interp.c[s];
            double d = 0.0, ta = 0.0, pa[3], pb[3];
            BSnrm_2_cvs(ref, result_curves[s], &d, &ta, nullptr, pa, nullptr, pb, rc);
            if (*rc != RC_OK) return bs::trace(rc, "BSdtardlstl");
            // The strict comparison keeps the first string on a tie and leaves at = -1 when all
            // deviations are zero.
            if (d > worst) {
                worst = d;
                at = s;
                at_offset = offset;
                *param = ta;
                std::memcpy(worst_pt, pa, sizeof worst_pt);
            }
            offset += point_counts[s];
        }
        if (at >= 0) {
            *max_dev = worst;
            *string_index = at;
            // The worst place may lie between two input points, so the report snaps to the nearest
            // point of that string by squared distance; bd = -1 means none has been tried yet.
            bs_long best = 0;
            double bd = -1.0;
            for (bs_long i = 0; i < point_counts[at]; ++i) {
                const double *p = points + 3 * (at_offset + i);
                double d = 0.0;
                for (int c = 0; c < 3; ++c) d += (p[c] - worst_pt[c]) * (p[c] - worst_pt[c]);
                if (bd < 0.0 || d < bd) bd = d, best = i;
            }
            std::memcpy(point, points + 3 * (at_offset + best), 3 * sizeof(double));
        }
        double d = 0.0;
        // The foot belongs to the snapped input point, so its distance d can differ from max_dev
        // and is dropped.
        BSmdstptcv(result_curves[*string_index], point, foot_param, foot_point, &d, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSdtardlstl");
    }
}
