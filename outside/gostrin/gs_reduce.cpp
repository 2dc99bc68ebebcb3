// Data reduction by knot removal with re-approximation: interior knots are
// ranked by their removal residual (the disagreement of the two one-sided
// reconstructions) and removed in halving batches; a batch is kept when the
// least-squares approximation of every original curve on the remaining
// knots deviates from it by at most chord_height_tol (measured by dense
// sampling), otherwise the batch is halved and a single knot that cannot go
// is kept for good.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "outside/gostrin/gs_reduce.h"
#include "outside/varsell/vs_approx.h"
#include "common/bs_vec.hpp"
#include "common/bs_records.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"

namespace {

// Thins the knots of one curve, or of several curves together, while keeping every result within a
// tolerance of its input. The entry points check the records, copy the inputs with optional end
// tangents, and pass the copies to a shared loop. That loop ranks interior knots, tries to drop a
// batch, refits all curves on the shorter knot vector, and keeps or discards the refit as a whole.
// Trial curves change owner by pointer, so each record has one holder at a time. On failure the
// entry points free the results and leave them null.
void free_all(bs_long n, bspline_curve **c) {
    bs_long local = RC_OK;
    for (bs_long i = 0; i < n; ++i) {
        BSfreecv(&local, c[i]);
        c[i] = nullptr;
    }
}

// Curve records one call owns: freed on every exit, also when an
// allocation throws on the way.
struct OwnedCurves {
    bs::Vec<bspline_curve *> c;
    explicit OwnedCurves(size_t n) : c(n, nullptr) {}
    ~OwnedCurves() { free_all((bs_long)c.size(), c.data()); }
    OwnedCurves(const OwnedCurves &) = delete;
    OwnedCurves &operator=(const OwnedCurves &) = delete;
    bspline_curve **data() { return c.data(); }
};

// Approximations of the n curves on knots (np poles) into fresh records;
// the largest deviation in *dev.
bool approximate(bs_long n, bspline_curve *const *curves, const bs_short *sf, const bs_short *ef,
                 bs_long np, const double *knots, bspline_curve **out, double *dev, bs_long *rc) {
    *dev = 0.0;
    // Deviation is measured against the curves passed in and not against the previous round's
    // result, so errors do not add up over the rounds. On a false return the slots filled so far
    // are left for the caller to free.
    for (bs_long i = 0; i < n; ++i) {
        BSalloccv(curves[i]->order, np, curves[i]->rational, 0, &out[i], rc);
        if (*rc != RC_OK) return false;
        bspline_curve *src = curves[i];
        BSbrapproxs(1, &src, np, knots, sf[i], ef[i], &out[i], rc);
        if (*rc != RC_OK) return false;
        // The record gets its knots and counts here, before the deviation routine reads it as a
        // complete curve.
        std::memcpy(out[i]->knots, knots, sizeof(double) * (size_t)(np + curves[i]->order));
        out[i]->num_poles = np;
        out[i]->num_knots = np + curves[i]->order;
        double d = 0.0;
        BSnrm_2_cvs(curves[i], out[i], &d, nullptr, nullptr, nullptr, nullptr, nullptr, rc);
        if (*rc != RC_OK) return false;
        *dev = std::fmax(*dev, d);
    }
    return true;
}

// The joint reduction; results get the reduced curves.
void reduce(bs_long n, bspline_curve *const *curves, const bs_short *sf, const bs_short *ef,
            bspline_curve **results, bs_long *rc) {
    const bs_long k = curves[0]->order;
    const double tol = BSparameters[BSTOLPAR_chord_height_tol];
    // One knot vector, taken from the first curve, serves all n curves; the frozen marks run
    // parallel to it, one per knot.
    bs::Vec<double> knots(curves[0]->knots, curves[0]->knots + curves[0]->num_knots);
    bs::Vec<char> frozen(knots.size(), 0);
    OwnedCurves trial((size_t)n);
    // start from copies of the input (reduction without removal)
    for (bs_long i = 0; i < n && *rc == RC_OK; ++i) {
        // With these copies in place the results are valid curves even when no knot can be
        // removed.
        BSalloccv((bs_short)k, curves[i]->num_poles, curves[i]->rational, 0, &results[i], rc);
        if (*rc == RC_OK) BScv_copy(rc, curves[i], results[i]);
    }
    if (*rc != RC_OK) return;
    for (;;) {
        const bs_long np = (bs_long)knots.size() - k;
        // ranked interior knots of the current curves
        bs::Vec<std::pair<double, bs_long>> cand;
        // BSrkv_f_kts gives three values for each of the np - k interior knots. Order 4 with 9
        // poles has 13 knots, of which 4 to 8 are interior, so 15 values are read. The size is
        // kept at one triple or more when there are no interior knots.
        bs::Vec<double> res((size_t)3 * std::max<bs_long>(np - k, 1), 0.0),
            acc((size_t)std::max<bs_long>(np - k, 0), 0.0);
        for (bs_long i = 0; i < n; ++i) {
            BSrkv_f_kts(results[i], res.data(), rc);
            if (*rc != RC_OK) return;
            for (bs_long j = 0; j < np - k; ++j)
                acc[j] = std::max({acc[j], res[3 * j], res[3 * j + 1], res[3 * j + 2]});
        }
        for (bs_long j = k; j < np; ++j)
            if (!frozen[j]) cand.push_back({acc[j - k], j});
        // The loop ends here, once every interior knot is either removed or frozen. Each round
        // removes or freezes at least one, so it does end.
        if (cand.empty()) return;
        std::sort(cand.begin(), cand.end());
        // The first try takes the better half: 9 candidates give a batch of 4, and rejections
        // reduce it to 2 and then 1.
        bs_long batch = std::max<bs_long>(1, (bs_long)cand.size() / 2);
        bool accepted = false;
        while (!accepted) {
            // remove the `batch` best, at most one occurrence per value pass
            bs::Vec<char> drop(knots.size(), 0);
            // Knots are dropped by index, so repeated values are separate candidates and one batch
            // may take several of them.
            for (bs_long b = 0; b < batch; ++b) drop[cand[b].second] = 1;
            bs::Vec<double> kn;
            bs::Vec<char> fz;
            // Knots and marks are compacted together, so that a mark stays with its knot after the
            // indices shift.
            for (size_t i = 0; i < knots.size(); ++i)
                if (!drop[i]) kn.push_back(knots[i]), fz.push_back(frozen[i]);
            const bs_long np2 = (bs_long)kn.size() - k;
            double dev = 0.0;
            const bool ok =
                np2 >= k && approximate(n, curves, sf, ef, np2, kn.data(), trial.data(), &dev, rc);
            // An error status ends the whole reduction; it is not treated as a rejected batch.
            if (*rc != RC_OK) {
                free_all(n, trial.data());
                return;
            }
            if (ok && dev <= tol) {
                // The old results are freed before their slots are overwritten. Setting the trial
                // slots to null keeps the destructor from freeing curves that now belong to the
                // results.
                free_all(n, results);
                for (bs_long i = 0; i < n; ++i) results[i] = trial.c[i], trial.c[i] = nullptr;
                knots.swap(kn);
                frozen.swap(fz);
                accepted = true;
            } else {
                free_all(n, trial.data());
                if (batch == 1) {
                    // The knot vector has not changed since the ranking, so the candidate's index
                    // still fits. Leaving the inner loop starts a new ranking without this knot.
                    frozen[cand[0].second] = 1;
                    break;
                }
                batch /= 2;
            }
        }
    }
}

void report_worst(bs_long n, bspline_curve *const *curves, bspline_curve *const *results,
                  double *max_dev, double *t, bs_long *index, double *work_pt, double *pt,
                  bs_long *rc) {
    // Starting below zero makes the first curve count even when its deviation is 0. Equal
    // deviations keep the lower index.
    double worst = -1.0;
    for (bs_long i = 0; i < n; ++i) {
        double d = 0, ta = 0, pa[3], pb[3];
        BSnrm_2_cvs(curves[i], results[i], &d, &ta, nullptr, pa, nullptr, pb, rc);
        if (*rc != RC_OK) return;
        if (d > worst) {
            worst = d;
            if (max_dev) *max_dev = d;
            if (t) *t = ta;
            if (index) *index = i;
            if (work_pt) std::memcpy(work_pt, pa, sizeof pa);
            if (pt) std::memcpy(pt, pb, sizeof pb);
        }
    }
}

// A copy of c whose second (second to last) pole is moved along the unit
// vector at the length of its first (last) leg when the flag is set.
bool preset_copy(const bspline_curve *c, bool sf, bool ef, const double *sv, const double *ev,
                 bspline_curve **out, bs_long *rc) {
    BSalloccv(c->order, c->num_poles, c->rational, 0, out, rc);
    if (*rc != RC_OK) return false;
    BScv_copy(rc, c, *out);
    const bs_long m = c->num_poles;
    auto cart = [&](bs_long i, double *p) {
        const double w = c->rational ? c->weights[i] : 1.0;
        for (int k = 0; k < 3; ++k) p[k] = c->poles[3 * i + k] / w;
    };
    auto preset = [&](bs_long end, bs_long next, const double *vec, double sign) {
        double u[3] = {vec[0], vec[1], vec[2]};
        bs_long local = RC_OK;
        // BSnorvec works on a local copy, so the caller's vector is unchanged. When it reports
        // failure the pole stays where it was.
        if (!BSnorvec(&local, u)) return;
        double a[3], b[3];
        cart(end, a);
        cart(next, b);
        const double len = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                                     (b[2] - a[2]) * (b[2] - a[2]));
        const double w = c->rational ? c->weights[next] : 1.0;
        // The end tangent points forward along the curve, so the pole before the end lies behind
        // it. With end pole (5, 0, 0), neighbour (3, 0, 0) and vector (0, 2, 0), the leg length is
        // 2 and the pole goes to (5, -2, 0). The start uses sign 1.
        for (int k = 0; k < 3; ++k) (*out)->poles[3 * next + k] = (a[k] + sign * len * u[k]) * w;
    };
    // With only two poles the neighbour is the other end point, and moving it would shift that end
    // of the curve.
    if (m >= 3 && sf && sv) preset(0, 1, sv, 1.0);
    if (m >= 3 && ef && ev) preset(m - 1, m - 2, ev, -1.0);
    return true;
}

} // namespace

extern "C" {

void BSdta_rducv(const bspline_curve *curve, bs_short start_flag, bs_short end_flag,
                 const double *start_vec, const double *end_vec, bs_short report, double *max_dev,
                 double *t, double *work_t, double *work_pt, double *t2, double *pt,
                 bspline_curve **result, bs_long *rc) {
    if (!result || !bs::curve_record_ok(curve, bs::kNoOrderLimit, bs::KnotCheck::none)) {
        *rc = RC_INVALID;
        return;
    }
    *result = nullptr;
    try {
        // The reduction works on the preset copy, so both the tolerance and the reported deviation
        // refer to that copy and not to the caller's curve.
        OwnedCurves in(1);
        const bs_short sf[1] = {start_flag}, ef[1] = {end_flag};
        if (preset_copy(curve, start_flag, end_flag, start_vec, end_vec, &in.c[0], rc))
            reduce(1, in.data(), sf, ef, result, rc);
        if (*rc == RC_OK && report) {
            report_worst(1, in.data(), result, max_dev, t, nullptr, work_pt, pt, rc);
            if (work_t && t) *work_t = *t;
            if (t2 && t) *t2 = *t;
        }
    } catch (...) {
        *rc = RC_NO_SCRATCH;
    }
    // The local holders are already destroyed here, also after an exception, so only the result is
    // left to free.
    if (*rc != RC_OK) free_all(1, result);
}

void BSdtarducvs(bs_long n, bspline_curve *const *curves, bs_short common,
                 const bs_long *start_flags, const bs_long *end_flags, const double *start_vecs,
                 const double *end_vecs, bs_short report, double *max_dev, double *t,
                 bs_long *index, double *work_t, double *work_pt, double *foot_t, double *foot_pt,
                 bspline_curve **results, bs_long *rc) {
    if (n < 1 || !curves || !results) {
        *rc = RC_INVALID;
        return;
    }
    // All slots are cleared before any curve is checked, so after a rejected curve the caller
    // finds nulls and no stale pointers.
    for (bs_long i = 0; i < n; ++i) results[i] = nullptr;
    for (bs_long i = 0; i < n; ++i)
        if (!bs::curve_record_ok(curves[i], bs::kNoOrderLimit, bs::KnotCheck::none) ||
            curves[i]->order != curves[0]->order || curves[i]->num_knots != curves[0]->num_knots) {
            *rc = RC_INVALID;
            return;
        }
    try {
        bs::Vec<bs_short> sf((size_t)n), ef((size_t)n);
        for (bs_long i = 0; i < n; ++i) {
            const bs_long j = common ? 0 : i;
            // With common set, the first flag applies to all curves, while the tangent vectors are
            // still read per curve. Comparing with 0 before narrowing keeps a large nonzero flag
            // from being cut to 0; a null flag array means no flags.
            sf[i] = start_flags ? (bs_short)(start_flags[j] != 0) : 0;
            ef[i] = end_flags ? (bs_short)(end_flags[j] != 0) : 0;
        }
        OwnedCurves in((size_t)n);
        for (bs_long i = 0; i < n && *rc == RC_OK; ++i)
            preset_copy(curves[i], sf[i], ef[i], start_vecs ? start_vecs + 3 * i : nullptr,
                        end_vecs ? end_vecs + 3 * i : nullptr, &in.c[i], rc);
        // A failed copy skips the reduction, and the copies made up to then are freed by their
        // holder.
        if (*rc == RC_OK) reduce(n, in.data(), sf.data(), ef.data(), results, rc);
        if (*rc == RC_OK && report) {
            report_worst(n, in.data(), results, max_dev, t, index, work_pt, foot_pt, rc);
            if (work_t && t) *work_t = *t;
            if (foot_t && t) *foot_t = *t;
        }
    } catch (...) {
        *rc = RC_NO_SCRATCH;
    }
    if (*rc != RC_OK) free_all(n, results);
}

} // extern "C"
