// Chord-height sampling of surfaces: parameters refined span by span until
// the surface between neighbouring parameters stays within the chord height
// of its chord along every sample line of the other direction.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "outside/gostrin/gs_sample.h"
#include "common/bs_vec.hpp"
#include "common/bs_records.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"

namespace {

// This cap never binds by itself, because kMaxIntervals already limits a single span to 8 halvings
// (2^8 = 256).
constexpr int kMaxDepth = 10;
// Parameter intervals one direction may reach by halving: the depth of a
// direction with s spans is cut so that s 2^depth stays within it, which
// bounds the grid (and the fits made on it) whatever the coordinates.
constexpr bs_long kMaxIntervals = 256;

// Distance from p to the segment a b, not to the infinite line: the foot parameter s is clamped to
// [0, 1]. When a and b coincide, as on a closed sample line, s is 0 and the result is the distance
// to a.
double seg_dist(const double *p, const double *a, const double *b) {
    double ab[3], ap[3];
    for (int c = 0; c < 3; ++c) ab[c] = b[c] - a[c], ap[c] = p[c] - a[c];
    const double l2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
    double s = l2 > 0.0 ? (ap[0] * ab[0] + ap[1] * ab[1] + ap[2] * ab[2]) / l2 : 0.0;
    s = std::clamp(s, 0.0, 1.0);
    double d = 0.0;
    for (int c = 0; c < 3; ++c) d += (ap[c] - s * ab[c]) * (ap[c] - s * ab[c]);
    return std::sqrt(d);
}

// Distinct knot values in the range, and the sample lines (values and span
// midpoints) of a direction.
void distinct(const double *knots, bs_long order, bs_long np, bs::Vec<double> &vals) {
    // The parameter range runs from knots[order - 1] to knots[np]. Repeated knots collapse because
    // only a value above the last one kept is added, so vals comes out strictly ascending.
    const double lo = knots[order - 1], hi = knots[np];
    vals.clear();
    for (bs_long i = order - 1; i <= np; ++i)
        if (knots[i] >= lo && knots[i] <= hi && (vals.empty() || knots[i] > vals.back()))
            vals.push_back(knots[i]);
}

// Lets refine work on either direction: t is the parameter being refined, w the fixed one across
// it. Evaluation failures go to the shared rc, which BSchtptsfsz tests after each direction.
struct Eval {
    const bspline_surface *s;
    bool u_dir;
    bs_long *rc;
    void at(double t, double w, double *p) const {
        double out[12];
        if (u_dir)
            BSsfeval(s, t, w, 0, out, rc);
        else
            BSsfeval(s, w, t, 0, out, rc);
        std::memcpy(p, out, 3 * sizeof(double));
    }
};

// Appends the parameters after a up to and including b; a must already be in out. At max_depth the
// interval is accepted even if it still misses the tolerance.
void refine(const Eval &e, const bs::Vec<double> &lines, double a, double b, double tol, int depth,
            int max_depth, bs::Vec<double> &out) {
    bool ok = true;
    for (double w : lines) {
        double pa[3], pb[3], pm[3];
        e.at(a, w, pa);
        e.at(b, w, pb);
        // Three interior points are tested because an S-shaped piece can cross its chord at the
        // midpoint and look flat there.
        for (int q = 1; q < 4 && ok; ++q) {
            e.at(a + (b - a) * q / 4, w, pm);
            if (seg_dist(pm, pa, pb) > tol) ok = false;
        }
        if (!ok) break;
    }
    if (!ok && depth < max_depth) {
        const double m = 0.5 * (a + b);
        // The left half goes first so that out stays ascending.
        refine(e, lines, a, m, tol, depth + 1, max_depth, out);
        refine(e, lines, m, b, tol, depth + 1, max_depth, out);
        return;
    }
    out.push_back(b);
}

void direction(const bspline_surface *s, bool u_dir, bs_long min_count, bs::Vec<double> &params,
               bs_long *rc) {
    bs::Vec<double> knots, other, lines;
    if (u_dir) {
        distinct(s->u_knots, s->u_order, s->u_num_poles, knots);
        distinct(s->v_knots, s->v_order, s->v_num_poles, other);
    } else {
        distinct(s->v_knots, s->v_order, s->v_num_poles, knots);
        distinct(s->u_knots, s->u_order, s->u_num_poles, other);
    }
    for (size_t i = 0; i < other.size(); ++i) {
        lines.push_back(other[i]);
        if (i + 1 < other.size()) lines.push_back(0.5 * (other[i] + other[i + 1]));
    }
    const double tol = BSparameters[BSTOLPAR_chord_height_tol];
    Eval e{s, u_dir, rc};
    params.clear();
    // Seeds the list with the range start, since refine only appends right ends.
    params.push_back(knots[0]);
    const double spans = (double)(knots.size() - 1);
    // With 5 spans the depth falls to 5, as 5 * 32 = 160 fits in 256 and 5 * 64 = 320 does not.
    // Above 256 spans it reaches 0 and the knots alone are kept.
    int max_depth = kMaxDepth;
    while (max_depth > 0 && spans * std::ldexp(1.0, max_depth) > (double)kMaxIntervals) --max_depth;
    for (size_t i = 0; i + 1 < knots.size(); ++i)
        refine(e, lines, knots[i], knots[i + 1], tol, 0, max_depth, params);
    // at least min_count parameters (within the budget): halve the longest gaps
    const bs_long want = std::min<bs_long>(min_count, kMaxIntervals + 1);
    // Each pass splits the first of the longest gaps: 0, 1 with want = 4 becomes 0, 0.5, 1 and
    // then 0, 0.25, 0.5, 1.
    while ((bs_long)params.size() < want) {
        size_t at = 0;
        for (size_t i = 1; i + 1 < params.size(); ++i)
            if (params[i + 1] - params[i] > params[at + 1] - params[at]) at = i;
        params.insert(params.begin() + (long)at + 1, 0.5 * (params[at] + params[at + 1]));
    }
}

} // namespace

extern "C" void BSchtptsfsz(const bspline_surface *sf, const bs_long *options, double, double,
                            bs_long *n_u, double **u, bs_long *n_v, double **v, double **pts,
                            bs_long *rc) {
    if (!bs::surface_record_ok(sf, bs::kNoOrderLimit, bs::KnotCheck::range) || !n_u || !u || !n_v ||
        !v || !pts) {
        *rc = RC_INVALID;
        return;
    }
    *u = *v = *pts = nullptr;
    *n_u = *n_v = 0;
    // Vector growth may throw, and no exception may leave this C entry point, so it is turned into
    // RC_NO_SCRATCH.
    try {
        const bs_long min_count = std::max<bs_long>(2, options ? options[2] : 2);
        bs::Vec<double> up, vp;
        // At least order + 1 parameters are asked for, so a cubic direction (order 4) gets 5 or
        // more even when it is flat.
        direction(sf, true, std::max<bs_long>(min_count, sf->u_order + 1), up, rc);
        if (*rc == RC_OK)
            direction(sf, false, std::max<bs_long>(min_count, sf->v_order + 1), vp, rc);
        if (*rc != RC_OK) return;
        const bs_long nu = (bs_long)up.size(), nv = (bs_long)vp.size();
        *u = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)nu));
        *v = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)nv));
        *pts = static_cast<double *>(BSdbgalloc(sizeof(double) * 3 * (size_t)nu * nv));
        if (!*u || !*v || !*pts) {
            BSdbgfree(*u), BSdbgfree(*v), BSdbgfree(*pts);
            *u = *v = *pts = nullptr;
            *rc = RC_NO_MEMORY;
            return;
        }
        std::copy(up.begin(), up.end(), *u);
        std::copy(vp.begin(), vp.end(), *v);
        // The counts are set only after this succeeds, so on failure the caller sees null arrays
        // and zero counts.
        if (!BSsfarrev0(rc, const_cast<bspline_surface *>(sf), nu, *u, nv, *v, *pts)) {
            BSdbgfree(*u), BSdbgfree(*v), BSdbgfree(*pts);
            *u = *v = *pts = nullptr;
            return;
        }
        *n_u = nu;
        *n_v = nv;
    } catch (...) {
        *rc = RC_NO_SCRATCH;
    }
}
