// Joints of chained offsets: the turn at the corner decides; overlapping
// offsets are cut at their crossing nearest to the joint, separated ones
// joined by the arc about the corner point.
#include "common/bs_records.hpp"
#include "outside/varsell/vs_joints.h"

#include <cmath>
#include <initializer_list>

#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_intersect.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_pieces.h"

namespace {

// The valid parameter range runs from knots[order - 1] to knots[num_poles]; order 4 with 7 poles
// gives knots[3] to knots[7]. Cuts and end points below use these two values, not the first and
// last knot.
double lo(const bspline_curve *c) { return c->knots[c->order - 1]; }
double hi(const bspline_curve *c) { return c->knots[c->num_poles]; }

// Returns null on failure, and whatever code BSalloccv gives reaches the caller as RC_NO_MEMORY.
// On success *rc is left untouched.
bspline_curve *alloc(bs_short order, bs_long n, bs_short rational, bs_long *rc) {
    bspline_curve *c = nullptr;
    bs_long local = RC_OK;
    BSalloccv(order, n, rational, 0, &c, &local);
    if (local != RC_OK) *rc = RC_NO_MEMORY;
    return local == RC_OK ? c : nullptr;
}

// The status of the freeing goes into a local, so clean-up after a failure keeps the code already
// stored in the caller's *rc.
void release(bspline_curve *c) {
    bs_long r = RC_OK;
    BSfreecv(&r, c);
}

// The caller owns the result. The boundary count is reset to 0 after copying, whatever the source
// held.
bspline_curve *copy(const bspline_curve *src, bs_long *rc) {
    bspline_curve *c = alloc(src->order, src->num_poles, src->rational, rc);
    if (c && !BScv_copy(rc, src, c)) release(c), c = nullptr;
    if (c) c->num_boundaries = 0;
    return c;
}

// Cuts src to the parameters a to b in a new curve. Making a knot full at each cut adds fewer than
// order poles, so 2 * order extra poles are room enough: order 4 with 7 poles gets room for 15.
bspline_curve *part(const bspline_curve *src, double a, double b, bs_long *rc) {
    bspline_curve *c = alloc(src->order, src->num_poles + 2 * src->order, src->rational, rc);
    const bs_short opt = 1;
    if (c && !BSactivsplt(rc, src, &a, &b, c, &opt)) release(c), c = nullptr;
    return c;
}

bspline_curve *line(const double *a, const double *b, bs_long *rc) {
    bspline_curve *c = alloc(2, 2, 0, rc);
    bs_long kind = 0;
    if (c && !BSlngen(rc, a, b, c, &kind)) release(c), c = nullptr;
    return c;
}

// Arc about centre from a to b the short way round the normal's axis; a
// line when the radius vanishes.
bspline_curve *arc(const double *centre, const double *a, const double *b, const double *normal,
                   bs_long *rc) {
    // Radius vectors from the centre. Only the one to a is tested for length, so the caller must
    // supply points about equally far from the centre.
    const double ra[3] = {a[0] - centre[0], a[1] - centre[1], a[2] - centre[2]};
    const double rb[3] = {b[0] - centre[0], b[1] - centre[1], b[2] - centre[2]};
    if (std::hypot(ra[0], ra[1], ra[2]) <= BSparameters[BSTOLPAR_dist_tol]) return line(a, b, rc);
    const double cr[3] = {ra[1] * rb[2] - ra[2] * rb[1], ra[2] * rb[0] - ra[0] * rb[2],
                          ra[0] * rb[1] - ra[1] * rb[0]};
    // The sign of (ra x rb) along normal tells which way the short turn goes, and the axis is
    // flipped to match. With ra = (1,0,0), rb = (0,1,0) and normal (0,0,-1), turn is -1 and n
    // becomes (0,0,1), giving a quarter turn instead of three quarters. When turn is 0 the normal
    // is kept as given.
    const double turn = cr[0] * normal[0] + cr[1] * normal[1] + cr[2] * normal[2];
    const double n[3] = {turn >= 0 ? normal[0] : -normal[0], turn >= 0 ? normal[1] : -normal[1],
                         turn >= 0 ? normal[2] : -normal[2]};
    // Seven poles of order 3 have room for up to three quadratic pieces sharing their end poles (2
    // * 3 + 1).
    bspline_curve *c = alloc(3, 7, 1, rc);
    if (c && !BSprepcarc(rc, a, centre, b, n, c, nullptr, nullptr)) release(c), c = nullptr;
    return c;
}

// The crossing of a and b nearest to a's end: parameters sa on a, sb on b.
bool crossing(const bspline_curve *a, const bspline_curve *b, double &sa, double &sb, bs_long *rc) {
    // False means either no hit or a failed search, so callers must look at *rc to tell them
    // apart. sa and sb are written only when a hit is found. Overlaps are fetched because the call
    // returns them, but only the hit list decides.
    bs_long n = 0, m = 0;
    double *p = nullptr, *s = nullptr, *t = nullptr, *op = nullptr, *os = nullptr, *ot = nullptr;
    if (!BScvcv_int(rc, a, b, &n, &p, &s, &t, &m, &op, &os, &ot)) return false;
    bool found = false;
    // Keeps the hit with the largest parameter on a, together with its partner on b: s = 0.2, 0.9
    // yields the second pair. The found flag lets the first hit replace whatever sa held before.
    for (bs_long i = 0; i < n; ++i)
        if (!found || s[i] > sa) sa = s[i], sb = t[i], found = true;
    for (double *q : {p, s, t, op, os, ot}) BSdbgfree(q);
    return found;
}

// Derivative order 0, so p needs room for just three doubles.
bool end_point(const bspline_curve *c, bool at_end, double *p, bs_long *rc) {
    return BScveval(c, at_end ? hi(c) : lo(c), 0, p, rc) == TRUE;
}

// Output pointers are nulled before any check, so after an early return a null output means no
// curve was made. The slot itself may be null, which matters for outputs such as c1 that are not
// validated.
void clear(bspline_curve **c) {
    if (c) *c = nullptr;
}

} // namespace

extern "C" {

// Classifies the corner A-B-C: 1 goes straight on, 2 turns towards side, 3 turns away from it.
// With A = (0,0,0), B = (1,0,0), C = (1,1,0) and normal (0,0,1) the sine is 1, so side 1 gives 2
// and side -1 gives 3.
void BSzigzag(bs_long *rc, const double *A, const double *B, const double *C, const double *normal,
              const bs_long *side, bs_long *kind) {
    if (!A || !B || !C || !normal || !side || !kind) {
        *rc = RC_INVALID;
        return;
    }
    const double u[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]};
    const double v[3] = {C[0] - B[0], C[1] - B[1], C[2] - B[2]};
    const double lu = std::hypot(u[0], u[1], u[2]), lv = std::hypot(v[0], v[1], v[2]);
    // A leg without length has no direction, so the corner counts as straight. The negated test
    // also catches a NaN length.
    if (!(lu > 0) || !(lv > 0)) {
        *kind = 1;
        return;
    }
    const double cr[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                          u[0] * v[1] - u[1] * v[0]};
    // Divided by the leg lengths but not by the normal's, so normal must be a unit vector for
    // sin_tol to act as an angle tolerance.
    const double sine = (cr[0] * normal[0] + cr[1] * normal[1] + cr[2] * normal[2]) / (lu * lv);
    const double cosine = (u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / (lu * lv);
    // The cosine test keeps a full reversal from passing as straight: its sine is 0 too, but its
    // cosine is -1, and it ends up as kind 3.
    if (std::fabs(sine) <= BSparameters[BSTOLPAR_sin_tol] && cosine > 0)
        *kind = 1;
    else
        *kind = sine * (double)*side > 0 ? 2 : 3;
}

// Joint needing no trimming or filling: a copy of off is handed out in c2 and one entry is
// appended. The entry is written only after the copy succeeds, so a failure leaves *k unchanged.
// indexes and laws need a free slot at *k.
void BScmpmrgoff(const bspline_curve *prev, const bspline_curve *off, double law_prev,
                 double law_off, bs_long index, bs_short *state1, bs_long *state2, bs_long *k,
                 bs_long *indexes, double *laws, bspline_curve **c1, bspline_curve **c2,
                 bspline_curve **c3, bs_long *rc) {
    (void)prev, (void)law_prev, (void)state1, (void)state2;
    clear(c1), clear(c2), clear(c3);
    if (!bs::curve_record_ok(off, bs::kNoOrderLimit, bs::KnotCheck::range) || !k || !indexes ||
        !laws || !c2) {
        *rc = RC_INVALID;
        return;
    }
    *c2 = copy(off, rc);
    if (!*c2) return;
    indexes[*k] = index;
    laws[*k] = law_off;
    ++*k;
}

// Joint of overlapping offsets, with two outcomes. If they cross, c2 replaces prev and c3 is the
// trimmed off; if not, c2 stays null, c3 is a connecting line and c4 a copy of off. A non-null c2
// thus tells the caller that prev was cut. The arrays need two free slots at *k.
void BScmpintoff(const bspline_curve *before, const bspline_curve *prev, const bspline_curve *off,
                 bs_long position, double law_before, double law_prev, double law_off,
                 bs_long index, bs_long *k, bs_long *indexes, double *laws, bs_short *state1,
                 bs_long *state2, bspline_curve **c1, bspline_curve **c2, bspline_curve **c3,
                 bspline_curve **c4, bs_long *rc) {
    (void)before, (void)position, (void)law_before, (void)law_prev, (void)state1, (void)state2;
    clear(c1), clear(c2), clear(c3), clear(c4);
    if (!bs::curve_record_ok(prev, bs::kNoOrderLimit, bs::KnotCheck::range) ||
        !bs::curve_record_ok(off, bs::kNoOrderLimit, bs::KnotCheck::range) || !k || *k < 1 ||
        !indexes || !laws || !c2 || !c3 || !c4) {
        *rc = RC_INVALID;
        return;
    }
    double s = 0, t = 0;
    const bool hit = crossing(prev, off, s, t, rc);
    // Status words are written only on failure, so *rc must be RC_OK on entry; an older error
    // would end the routine here.
    if (*rc != RC_OK) return;
    // Relative to the summed parameter ranges: ranges of length 1 and 3 give 4e-12.
    const double tol = 1e-12 * (hi(prev) - lo(prev) + hi(off) - lo(off));
    // A crossing at the start of prev or at the end of off would leave an empty piece, so it is
    // treated as no crossing. With both ranges 0 to 1, a hit at s = 0.8, t = 0.3 keeps 0 to 0.8 of
    // prev and 0.3 to 1 of off.
    if (hit && s - lo(prev) > tol && hi(off) - t > tol) {
        *c2 = part(prev, lo(prev), s, rc);
        if (*c2) *c3 = part(off, t, hi(off), rc);
        // Covers a failure of either cut; the first piece is dropped so that no half-finished
        // joint is returned.
        if (*rc != RC_OK) {
            release(*c2), *c2 = nullptr;
            return;
        }
        // Only off gets an entry, since the trimmed prev takes over the one it already has.
        indexes[*k] = index;
        laws[*k] = law_off;
        ++*k;
        return;
    }
    double a[3], b[3];
    if (!end_point(prev, true, a, rc) || !end_point(off, false, b, rc)) return;
    *c3 = line(a, b, rc);
    if (*c3) *c4 = copy(off, rc);
    if (*rc != RC_OK) {
        release(*c3), *c3 = nullptr;
        return;
    }
    // The line and off are two pieces, both recorded under the index and law of off.
    indexes[*k] = index, laws[*k] = law_off;
    indexes[*k + 1] = index, laws[*k + 1] = law_off;
    *k += 2;
}

// Joint of separated offsets. The corner is the end of the piece before offsetting, comp_prev,
// while a and b are the facing ends of the two offsets. A gap wider than dist_tol yields the arc
// in c2 and off in c3; otherwise off itself is in c2 and c3 is null.
void BScmpextoff(const bspline_curve *comp_prev, const bspline_curve *comp_off,
                 const bspline_curve *prev, const bspline_curve *off, bs_short law_flag,
                 double law1, double law2, const double *normal, bs_long side, bs_long index,
                 bs_short *state1, bs_long *state2, bs_long *k, bs_long *indexes, double *laws,
                 bspline_curve **c1, bspline_curve **c2, bspline_curve **c3, bs_long *rc) {
    (void)comp_off, (void)law_flag, (void)law1, (void)law2, (void)side, (void)state1, (void)state2;
    clear(c1), clear(c2), clear(c3);
    if (!bs::curve_record_ok(comp_prev, bs::kNoOrderLimit, bs::KnotCheck::range) ||
        !bs::curve_record_ok(prev, bs::kNoOrderLimit, bs::KnotCheck::range) ||
        !bs::curve_record_ok(off, bs::kNoOrderLimit, bs::KnotCheck::range) || !normal || !k ||
        !indexes || !laws || !c2 || !c3) {
        *rc = RC_INVALID;
        return;
    }
    double corner[3], a[3], b[3];
    if (!end_point(comp_prev, true, corner, rc) || !end_point(prev, true, a, rc) ||
        !end_point(off, false, b, rc))
        return;
    // The law comes from the last recorded entry, not from law1 or law2, so at least one entry
    // must exist on entry.
    const double law_off = laws[*k - 1];
    if (std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]) <= BSparameters[BSTOLPAR_dist_tol]) {
        *c2 = copy(off, rc);
        if (!*c2) return;
        indexes[*k] = index, laws[*k] = law_off;
        ++*k;
        return;
    }
    *c2 = arc(corner, a, b, normal, rc);
    if (*c2) *c3 = copy(off, rc);
    if (*rc != RC_OK) {
        release(*c2), *c2 = nullptr;
        return;
    }
    indexes[*k] = index, laws[*k] = law_off;
    indexes[*k + 1] = index, laws[*k + 1] = law_off;
    *k += 2;
}

// Joint between the last and first pieces of a closed chain. Both are already listed, so cutting
// them returns replacements in c2 (last) and c3 (first) without touching *k; only a filling arc,
// in c5, adds an entry. All outputs null with *rc still RC_OK means that the ends stay as they
// are.
void BScmpoffcls(const bspline_curve *comp_last, const bspline_curve *comp_first,
                 const bspline_curve *before_last, const bspline_curve *last,
                 const bspline_curve *first, const bspline_curve *second, double law_before_last,
                 double law_last, double law_first, double law_second, bs_long n, bs_short law_flag,
                 const double *normal, bs_long side, bs_long *k, bs_long *indexes, double *laws,
                 bs_short *state1, bs_long *state2, bspline_curve **c1, bspline_curve **c2,
                 bspline_curve **c3, bspline_curve **c4, bspline_curve **c5, bs_long *rc) {
    (void)before_last, (void)second, (void)law_before_last, (void)law_first, (void)law_second,
        (void)n, (void)law_flag, (void)state1, (void)state2;
    clear(c1), clear(c2), clear(c3), clear(c4), clear(c5);
    if (!bs::curve_record_ok(comp_last, bs::kNoOrderLimit, bs::KnotCheck::range) ||
        !bs::curve_record_ok(comp_first, bs::kNoOrderLimit, bs::KnotCheck::range) ||
        !bs::curve_record_ok(last, bs::kNoOrderLimit, bs::KnotCheck::range) ||
        !bs::curve_record_ok(first, bs::kNoOrderLimit, bs::KnotCheck::range) || !normal || !k ||
        *k < 1 || !indexes || !laws || !c2 || !c3 || !c5) {
        *rc = RC_INVALID;
        return;
    }
    // First-derivative evaluation fills six doubles: the point in 0 to 2, the tangent in 3 to 5.
    double e[6], s[6];
    if (!BScveval(comp_last, hi(comp_last), 1, e, rc) ||
        !BScveval(comp_first, lo(comp_first), 1, s, rc))
        return;
    const double tl = std::hypot(e[3], e[4], e[5]), tf = std::hypot(s[3], s[4], s[5]);
    if (!(tl > 0) || !(tf > 0)) {
        *rc = RC_ZERO_LENGTH;
        return;
    }
    double A[3], C[3];
    // Unit steps back along the end tangent and forward along the start tangent, both taken from
    // e, so a small gap between the pieces cannot distort the turn. At e = (5,5,0) with tangents
    // (2,0,0) and (0,3,0), A is (4,5,0) and C is (5,6,0).
    for (int c = 0; c < 3; ++c) A[c] = e[c] - e[3 + c] / tl, C[c] = e[c] + s[3 + c] / tf;
    bs_long kind = 0;
    BSzigzag(rc, A, e, C, normal, &side, &kind);
    if (*rc != RC_OK || kind == 1) return;
    if (kind == 2) {
        if (*k < 2) return; // one piece: nothing to cut against
        double ps = 0, pt = 0;
        const bool hit = crossing(last, first, ps, pt, rc);
        if (*rc != RC_OK || !hit) return;
        const double tol = 1e-12 * (hi(last) - lo(last) + hi(first) - lo(first));
        // Same empty-piece guard as in BScmpintoff, but here a refused crossing leaves both pieces
        // uncut and adds no line.
        if (!(ps - lo(last) > tol && hi(first) - pt > tol)) return;
        *c2 = part(last, lo(last), ps, rc);
        if (*c2) *c3 = part(first, pt, hi(first), rc);
        if (*rc != RC_OK) release(*c2), *c2 = nullptr;
        return;
    }
    double a[3], b[3];
    if (!end_point(last, true, a, rc) || !end_point(first, false, b, rc)) return;
    if (std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]) <= BSparameters[BSTOLPAR_dist_tol])
        return;
    *c5 = arc(s, a, b, normal, rc);
    if (!*c5) return;
    // The arc belongs to the end of the chain, so it repeats the last entry's index; *k was
    // checked to be at least 1.
    indexes[*k] = indexes[*k - 1];
    laws[*k] = law_last;
    ++*k;
}

} // extern "C"
