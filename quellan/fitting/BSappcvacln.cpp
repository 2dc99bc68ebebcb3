// Lines and circular arcs of a planar curve: the curve is cut at its
// inflections and interior multiple knots; a span with collinear poles
// becomes a line, any other span a chain of tangent arcs (BSapcnvcvac).
// Parallel neighbouring lines and neighbouring arcs about one centre across
// a cut merge into one element; merged arcs that close become a circle.
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "common/bs_math.hpp"
#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_pieces.h"
#include "quellan/fitting/arcs_lines.h"
#include "quellan/fitting/internal.hpp"
#include "quellan/textform/basis_spans.h"

namespace {

constexpr bs_long kGrow = 50;
constexpr bs_long kBlockSize = 50;
constexpr bs_long kBlocks = 10;
constexpr size_t kLocal = 100;
constexpr size_t kLocalKnots = 116;

using bs::cross3;
using bs::dot3;
using bs::kTwoPi;

// Unit vector from a to b; false for coincident points.
bool unit_from(const double *a, const double *b, double *u, double *length) {
    for (int c = 0; c < 3; ++c) u[c] = b[c] - a[c];
    *length = std::sqrt(dot3(u, u));
    if (!(*length > 0.0)) return false;
    for (int c = 0; c < 3; ++c) u[c] /= *length;
    return true;
}

// Sweep of an arc element from its unit radius vectors at start and end
// about its normal, in (0, 2 pi]: ends that meet (within dist_tol along the
// circle) give the full turn, as the arc's curve has it.
double sweep_of(const geom_curve &e) {
    double x[3];
    cross3(e.vectors[6], e.vectors[7], x);
    double a = std::atan2(dot3(x, e.vectors[5]), dot3(e.vectors[6], e.vectors[7]));
    if (a < 0.0) a += kTwoPi;
    const double slack = BSparameters[BSTOLPAR_dist_tol] / e.scalars[0];
    if (a <= slack || kTwoPi - a <= slack) a = kTwoPi;
    return a;
}

// The output array and its count; grown by 50 records before an append
// when the count is a positive multiple of 50.
struct Output {
    geom_curve *array = nullptr;
    bs_long count = 0;

    geom_curve *next(bs_long *rc) {
        if (count > 0 && count % kGrow == 0) {
            void *grown = BSdbgralloc(array, sizeof(geom_curve) * (size_t)(count + kGrow));
            if (!grown) {
                *rc = RC_NO_MEMORY;
                return nullptr;
            }
            array = static_cast<geom_curve *>(grown);
        }
        geom_curve *e = array + count;
        std::memset(e, 0, sizeof *e);
        return e;
    }
};

// A new line element from start to end (distinct points).
bool append_line(Output &out, const double *start, const double *end, const double *u,
                 double length, bs_long *rc) {
    geom_curve *e = out.next(rc);
    if (!e) return false;
    bspline_curve *cv = nullptr;
    BSalloccv(2, 2, 0, 0, &cv, rc);
    if (*rc != RC_OK) return false;
    if (!BSptlngen(rc, start, end, cv)) {
        bs::fit::free_curve(cv, rc);
        return false;
    }
    e->has_analytic = e->has_bspline = 1;
    e->type = GEOM_CV_LINESEG;
    for (int c = 0; c < 3; ++c)
        e->vectors[0][c] = start[c], e->vectors[1][c] = end[c], e->vectors[5][c] = u[c];
    e->scalars[0] = length;
    e->bspline = cv;
    ++out.count;
    return true;
}

// Extends the line element e to end: direction and length from its start.
void extend_line(geom_curve &e, const double *end, bs_long *rc) {
    double u[3], length = 0.0;
    if (!unit_from(e.vectors[0], end, u, &length)) return;
    for (int c = 0; c < 3; ++c) e.vectors[1][c] = end[c], e.vectors[5][c] = u[c];
    e.scalars[0] = length;
    BSptlngen(rc, e.vectors[0], end, e.bspline);
}

// Fills the analytic slots of an arc element and (re)builds its curve: a
// circle when it sweeps the full turn and full_turn_is_circle is set.
bool fill_arc(geom_curve &e, const double *centre, double radius, const double *start,
              const double *end, const double *normal, bool full_turn_is_circle, bs_long *rc) {
    double len = 0.0;
    for (int c = 0; c < 3; ++c)
        e.vectors[0][c] = centre[c], e.vectors[1][c] = start[c], e.vectors[2][c] = end[c],
        e.vectors[5][c] = normal[c];
    e.scalars[0] = radius;
    if (!unit_from(centre, start, e.vectors[6], &len) ||
        !unit_from(centre, end, e.vectors[7], &len)) {
        *rc = RC_INVALID;
        return false;
    }
    e.scalars[1] = sweep_of(e);
    double aux[3];
    bs_long spans = 0;
    if (full_turn_is_circle && e.scalars[1] >= kTwoPi) {
        e.type = GEOM_CV_CIRCLE;
        return BSprepcircp(rc, centre, start, normal, e.bspline, aux, &spans) != FALSE;
    }
    e.type = GEOM_CV_CIRARC;
    return BSprepcarc(rc, start, centre, end, normal, e.bspline, aux, &spans) != FALSE;
}

const arc_piece &entry(arc_piece *const *blocks, bs_long e) {
    return blocks[e / kBlockSize][e % kBlockSize];
}

// The arcs of one curved span (entries 0 .. count - 2 of its chain): the
// first merges into the previous arc element when they share the centre
// and the merged sweep stays within a full turn.
bool append_arcs(Output &out, arc_piece *const *blocks, bs_long count, const double *onormal,
                 bs_long *rc) {
    const double dsq = BSparameters[BSTOLPAR_dist_sq_tol];
    const double ctol = BSparameters[BSTOLPAR_cos_tol];
    double n[3], nl = std::sqrt(dot3(onormal, onormal));
    for (int c = 0; c < 3; ++c) n[c] = onormal[c] / nl;
    bs_long first = 0;
    geom_curve *prev = out.count > 0 ? out.array + out.count - 1 : nullptr;
    if (prev && prev->type == GEOM_CV_CIRARC && count >= 2) {
        const arc_piece &e0 = entry(blocks, 0), &e1 = entry(blocks, 1);
        double d[3];
        for (int c = 0; c < 3; ++c) d[c] = prev->vectors[0][c] - e0.centre[c];
        if (dot3(d, d) < dsq) {
            double v[3], x[3];
            for (int c = 0; c < 3; ++c) v[c] = (e1.start[c] - e0.centre[c]) / e0.radius;
            const double dd = dot3(prev->vectors[7], v);
            double w = dd >= 1.0 ? kTwoPi : dd <= -1.0 ? bs::kPi : std::acos(dd);
            cross3(prev->vectors[7], v, x);
            if (dot3(x, prev->vectors[5]) < 0.0) w = kTwoPi - w;
            if (!(prev->scalars[1] + w - ctol > kTwoPi)) {
                double centre[3], start[3], normal[3];
                for (int c = 0; c < 3; ++c) {
                    centre[c] = (prev->vectors[0][c] + e0.centre[c]) / 2.0;
                    start[c] = prev->vectors[1][c];
                    normal[c] = prev->vectors[5][c];
                }
                if (!fill_arc(*prev, centre, (prev->scalars[0] + e0.radius) / 2.0, start, e1.start,
                              normal, true, rc))
                    return false;
                first = 1;
            }
        }
    }
    for (bs_long k = first; k + 1 < count; ++k) {
        const arc_piece &a = entry(blocks, k), &b = entry(blocks, k + 1);
        geom_curve *e = out.next(rc);
        if (!e) return false;
        BSalloccv(3, 7, 1, 0, &e->bspline, rc);
        if (*rc != RC_OK) return false;
        e->has_analytic = e->has_bspline = 1;
        if (!fill_arc(*e, a.centre, a.radius, a.start, b.start, n, false, rc)) {
            bs::fit::free_curve(e->bspline, rc);
            return false;
        }
        ++out.count;
    }
    return true;
}

} // namespace

extern "C" QUELLAN_API void BSappcvacln(const bspline_curve *curve, bs_long *count,
                                        geom_curve **elements, bs_long *rc) {
    if (!rc) return;
    *rc = RC_OK;
    if (count) *count = 0;
    if (elements) *elements = nullptr;
    if (!count || !elements || !bs::fit::curve_ok(curve) || curve->order < 2) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSappcvacln");
    }
    const bs_long n = curve->num_poles, k = curve->order, nk = curve->num_knots;
    const double *w = curve->rational ? curve->weights : nullptr;
    Output out;
    // The result holds its elements so far on every exit.
    struct Publish {
        Output &out;
        bs_long *count;
        geom_curve **elements;
        ~Publish() {
            *count = out.count;
            *elements = out.array;
        }
    };

    bs_long code = 0;
    double point[3], dir[3];
    BSlsqptlnpl(n, curve->poles, w, 3, &code, point, dir, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSappcvacln");
    if (code != PTS_COLLINEAR && code != PTS_PLANAR) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSappcvacln");
    }
    out.array = static_cast<geom_curve *>(BSdbgalloc(sizeof(geom_curve) * kGrow));
    if (!out.array) {
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSappcvacln");
    }
    {
        Publish publish{out, count, elements};
        if (code == PTS_COLLINEAR) {
            double end[3], u[3], length = 0.0;
            for (int c = 0; c < 3; ++c) end[c] = point[c] + dir[c];
            unit_from(point, end, u, &length);
            append_line(out, point, end, u, length, rc);
            return bs::trace(rc, "BSappcvacln");
        }

        // Cut list: start, inflections, interior multiple knots, end.  The
        // inflections of a span are bounded by its order, so the room covers
        // every span's share.
        const size_t room = (size_t)(n - k + 1) * (size_t)(3 * k + 2) + (size_t)nk + 2;
        bs::fit::LocalOrScratch<double, 218> cuts(room, rc);
        bs::fit::LocalOrScratch<double, 3 * kLocal> infl_pts(3 * room, rc);
        bs::fit::LocalOrScratch<bs_long, kLocalKnots> mults((size_t)nk, rc);
        bs::fit::LocalOrScratch<double, 3 * kLocal> span_poles(3 * (size_t)(n + k), rc);
        bs::fit::LocalOrScratch<double, kLocalKnots> span_knots((size_t)(n + 2 * k), rc);
        bs::fit::LocalOrScratch<double, kLocal> span_weights((size_t)(n + k), rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSappcvacln");
        bs_long ncut = 1, ninfl = 0, nmult = 0;
        cuts[0] = curve->knots[k - 1];
        BScvinflpts(curve, &ninfl, infl_pts.data(), cuts.data() + 1, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSappcvacln");
        ncut += ninfl;
        const double ktol = BSparameters[BSTOLPAR_knot_tol];
        const bs_short order = curve->order;
        BSfindmkts(rc, &order, &n, curve->knots, &ktol, &nmult, cuts.data() + ncut, mults.data());
        if (*rc != RC_OK) return bs::trace(rc, "BSappcvacln");
        ncut += nmult;
        cuts[(size_t)ncut++] = curve->knots[n];
        BSquicksort(1, ncut - 2, cuts.data());

        bspline_curve span{};
        span.poles = span_poles.data();
        span.knots = span_knots.data();
        span.weights = span_weights.data();
        arc_piece first_block[kBlockSize];
        arc_piece *blocks[kBlocks] = {first_block};
        struct ReleaseBlocks {
            arc_piece **b;
            void operator()() {
                for (bs_long i = 1; i < kBlocks; ++i) {
                    BSdbgfree(b[i]);
                    b[i] = nullptr;
                }
            }
            ~ReleaseBlocks() { (*this)(); }
        } release{blocks};
        const double ctol = BSparameters[BSTOLPAR_cos_tol];
        const bs_short opt = 0;
        for (bs_long i = 0; i + 1 < ncut && *rc == RC_OK; ++i) {
            const double a = cuts[(size_t)i], b = cuts[(size_t)i + 1];
            if (std::fabs(b - a) < ktol) continue;
            span.weights = span_weights.data();
            if (!BSactivsplt(rc, curve, &a, &b, &span, &opt)) break;
            bs_short straight = span.num_poles == 2;
            if (!straight && !BScollinmn2(span.num_poles, span.poles,
                                          span.rational ? span.weights : nullptr, &straight, rc))
                break;
            if (straight) {
                double p0[3], p1[3], u[3], length = 0.0;
                bs::fit::cartesian_pole(&span, 0, p0);
                bs::fit::cartesian_pole(&span, span.num_poles - 1, p1);
                // A straight span of coincident ends has no direction and
                // adds nothing.
                if (!unit_from(p0, p1, u, &length)) continue;
                geom_curve *prev = out.count > 0 ? out.array + out.count - 1 : nullptr;
                if (prev && prev->type == GEOM_CV_LINESEG &&
                    std::fabs(1.0 - dot3(u, prev->vectors[5])) < ctol)
                    extend_line(*prev, p1, rc);
                else
                    append_line(out, p0, p1, u, length, rc);
                continue;
            }
            bs_long entries = 0;
            double onormal[3];
            BSapcnvcvac(&span, dir, blocks, &entries, onormal, rc);
            if (*rc != RC_OK) break;
            append_arcs(out, blocks, entries, onormal, rc);
            release();
        }
    }
    bs::trace(rc, "BSappcvacln");
}
