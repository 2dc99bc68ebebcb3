// Feet of perpendiculars by sign changes of (C - P) . C' on sampled spans
// and bisection; curvature from the first two derivatives; joins of two
// clamped curves at a knot of multiplicity order - 1 after order raising;
// continuation by a span tangent to the end.
#include "outside/varsell/vs_guard.hpp"
#include "common/bs_math.hpp"
#include "common/bs_records.hpp"
#include "outside/varsell/vs_extend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_blossom.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_pieces.h"

namespace {

// Measures curves and builds new ones from them. The measuring routines work through BScveval,
// partly by way of foot_fn, and return early when it fails. The joining routines bring each input
// to a clamped copy of common order, let neighbours share one pole per joint and write either the
// caller's record or a newly allocated one. BSpolyxttpt builds a one-span curve on the stack and
// passes it to the same join, whereas BSpoly_ext re-expresses the end span through blossoms.
// Tolerances come from the shared table BSparameters, so its values decide what counts as closed,
// touching or degenerate.
constexpr int kSamplesPerSpan = 16;
// 60 halvings shrink a bracket by a factor of about 1e18, beyond the 53-bit precision of a double.
constexpr int kBisections = 60;

// g(t) = (C(t) - P) . C'(t), with |C'| in *speed and the distance in *dist.
bool foot_fn(const bspline_curve *c, const double *P, double t, double *g, double *speed,
             double *dist, bs_long *rc) {
    double d[6];
    if (!BScveval(c, t, 1, d, rc)) return false;
    // d holds the point in 0 .. 2 and the first derivative in 3 .. 5. Dividing g by the speed
    // gives the offset of C - P along the tangent, a length, which is why BSperpa compares |g|
    // with tol * speed.
    const double w[3] = {d[0] - P[0], d[1] - P[1], d[2] - P[2]};
    *g = bs::dot3(w, d + 3);
    *speed = std::sqrt(bs::dot3(d + 3, d + 3));
    *dist = std::sqrt(bs::dot3(w, w));
    return true;
}

// A clamped owned copy of c (its full range through BSactivsplt) raised to
// order k.
bspline_curve *clamped_copy(const bspline_curve *c, bs_short k, bs_long *rc) {
    // The caller owns the returned curve; a null result means that *rc tells why.
    bspline_curve *out = nullptr;
    BSalloccv(c->order, c->num_poles + c->order, c->rational, 0, &out, rc);
    if (*rc != RC_OK) return nullptr;
    // BSalloccv sized knots for num_poles + order; the piece may need order more.
    double *knots = static_cast<double *>(
        BSdbgralloc(out->knots, sizeof(double) * (size_t)(c->num_poles + 3 * c->order)));
    if (!knots) {
        bs_long r = RC_OK;
        BSfreecv(&r, out);
        *rc = RC_NO_MEMORY;
        return nullptr;
    }
    // Stored once the resize has succeeded; until then out keeps its own pointer for BSfreecv.
    out->knots = knots;
    const double t0 = c->knots[c->order - 1], t1 = c->knots[c->num_poles];
    const bs_short opt = 0;
    if (!BSactivsplt(rc, c, &t0, &t1, out, &opt)) {
        // The release reports into r, so *rc keeps the reason for the failure.
        bs_long r = RC_OK;
        BSfreecv(&r, out);
        return nullptr;
    }
    // Callers pass the highest order among their parts, so an order is raised or left as it is.
    if (k > out->order) {
        const bs_short deg = (bs_short)(k - 1);
        if (!BSupthe_deg(rc, out, &deg)) {
            bs_long r = RC_OK;
            BSfreecv(&r, out);
            return nullptr;
        }
    }
    return out;
}

// Reverses an owned clamped curve in place: poles backwards, knots
// t -> a + b - t.
void reverse(bspline_curve *c) {
    const bs_long n = c->num_poles, m = c->num_knots;
    for (bs_long i = 0; i < n / 2; ++i) {
        for (int d = 0; d < 3; ++d) std::swap(c->poles[3 * i + d], c->poles[3 * (n - 1 - i) + d]);
        if (c->rational) std::swap(c->weights[i], c->weights[n - 1 - i]);
    }
    // Subtracting from a + b maps the range onto itself, and the swap restores ascending order:
    // for order 2 the knots 0 0 1 3 3 become 0 0 2 3 3.
    const double ab = c->knots[c->order - 1] + c->knots[n];
    for (bs_long i = 0; i < m / 2; ++i) std::swap(c->knots[i], c->knots[m - 1 - i]);
    for (bs_long i = 0; i < m; ++i) c->knots[i] = ab - c->knots[i];
}

double end_gap(const bspline_curve *a, bool a_end, const bspline_curve *b, bool b_end) {
    const bs_long ia = a_end ? a->num_poles - 1 : 0, ib = b_end ? b->num_poles - 1 : 0;
    // Relies on clamped curves, whose first and last poles, divided by their weights, are the ends
    // of the curve.
    const double wa = a->rational ? a->weights[ia] : 1.0, wb = b->rational ? b->weights[ib] : 1.0;
    const double *p = a->poles + 3 * ia, *q = b->poles + 3 * ib;
    return std::hypot(p[0] / wa - q[0] / wb, p[1] / wa - q[1] / wb, p[2] / wa - q[2] / wb);
}

} // namespace

extern "C" {

// Walks g from start to end and collects feet through take. *count receives their number, *t the
// parameter of the nearest and *aux its distance; without a foot *t and *aux keep what they held.
// Between the ends a foot is recognised by a sign change between neighbouring samples or by an
// exact zero on a sample, while the ends are tested with a tolerance. The unnamed argument is not
// read.
bs_short BSperpa(bs_long *rc, const bspline_curve *curve, const double *point, const double *,
                 bs_short *count, double *t, double *aux) {
    if (!bs::curve_record_ok(curve, vs::kMaxOrder, bs::KnotCheck::range) || !point || !count ||
        !t || !std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(point[2])) {
        *rc = RC_INVALID;
        return FALSE;
    }
    *count = 0;
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    const bs_long k = curve->order, n = curve->num_poles;
    const double *kn = curve->knots;
    // Two successive feet closer than 1e-9 of the parameter range count as one.
    const double t0 = kn[k - 1], t1 = kn[n], same = 1e-9 * (t1 - t0);
    bs_long found = 0;
    // best_d = -1 marks that no foot is stored yet, since a distance cannot be negative.
    double best_t = 0.0, best_d = -1.0, last = 0.0, first_t = 0.0;
    auto take = [&](double tt) {
        // Feet arrive in ascending parameter order, so comparing with the previous one is enough
        // to catch a duplicate.
        if (found > 0 && std::fabs(tt - last) <= same) return true;
        if (found == 0) first_t = tt;
        double g = 0, sp = 0, d = 0;
        if (!foot_fn(curve, point, tt, &g, &sp, &d, rc)) return false;
        ++found;
        last = tt;
        // The comparison is strict, so of two equally near feet the one with the lower parameter
        // is kept.
        if (best_d < 0.0 || d < best_d) best_d = d, best_t = tt;
        return true;
    };
    double g = 0, sp = 0, d = 0;
    if (!foot_fn(curve, point, t0, &g, &sp, &d, rc)) return FALSE;
    // An end has no neighbour beyond it to reveal a sign change, so a foot is accepted there when
    // the offset along the tangent is within tol.
    if (std::fabs(g) <= tol * sp && !take(t0)) return FALSE;
    double ta = t0, ga = g;
    for (bs_long s = k - 1; s < n; ++s) {
        const double a = kn[s], b = kn[s + 1];
        if (!(b > a)) continue;
        for (int i = 1; i <= kSamplesPerSpan; ++i) {
            // The last sample takes b itself, so rounding cannot step over the knot and the final
            // sample is exactly t1. A span 0 .. 1 is sampled at 0.0625, 0.125 and so on up to 1.
            const double tb = i == kSamplesPerSpan ? b : a + (b - a) * i / kSamplesPerSpan;
            double gb = 0, sb = 0, db = 0;
            if (!foot_fn(curve, point, tb, &gb, &sb, &db, rc)) return FALSE;
            // An exact zero is taken as it stands. It then becomes ga, and as zero passes neither
            // sign test, the next interval does not report the same foot again. A zero at t1 is
            // left to the end test after the loops.
            if (gb == 0.0 && tb < t1) {
                if (!take(tb)) return FALSE;
            } else if ((ga < 0.0 && gb > 0.0) || (ga > 0.0 && gb < 0.0)) {
                // At an interior knot BScveval uses the span on the right, so a jump of C' at a
                // corner can also appear as a sign change; the bisection then closes in on the
                // corner.
                double lo = ta, hi = tb, glo = ga;
                for (int it = 0; it < kBisections; ++it) {
                    const double m = 0.5 * (lo + hi);
                    double gm = 0, sm = 0, dm = 0;
                    if (!foot_fn(curve, point, m, &gm, &sm, &dm, rc)) return FALSE;
                    // The half that is kept still brackets the change of sign. g(m) = 0 counts as
                    // not negative, and m remains an end of the bracket either way.
                    if ((gm < 0.0) == (glo < 0.0))
                        lo = m, glo = gm;
                    else
                        hi = m;
                }
                if (!take(0.5 * (lo + hi))) return FALSE;
            }
            // Carrying the values over span borders leaves no interval untested. After the loops
            // ga and sp belong to t1 and serve the end test without another evaluation.
            ta = tb, ga = gb, sp = sb;
        }
    }
    // The end of a closed curve is its start: a foot there is counted once.
    double p0[3], p1[3];
    if (!BScveval(curve, t0, 0, p0, rc) || !BScveval(curve, t1, 0, p1, rc)) return FALSE;
    const bool seam = std::hypot(p0[0] - p1[0], p0[1] - p1[1], p0[2] - p1[2]) <= tol;
    // On a closed curve t1 is passed over when t0 was already taken; otherwise a foot at the seam
    // is recorded here.
    if (std::fabs(ga) <= tol * sp && !(seam && found > 0 && first_t == t0) && !take(t1))
        return FALSE;
    // Bisection just before t1 can land on the seam as well. If the start was counted and the last
    // foot lies within tol of it in space, the count drops by one.
    if (seam && found > 1 && first_t == t0) {
        double pl[3];
        if (!BScveval(curve, last, 0, pl, rc)) return FALSE;
        if (std::hypot(pl[0] - p0[0], pl[1] - p0[1], pl[2] - p0[2]) <= tol) --found;
    }
    *count = (bs_short)std::min<bs_long>(found, 32767);
    if (found > 0) {
        *t = best_t;
        if (aux) *aux = best_d;
    }
    return TRUE;
}

// Forms b = C' x C'' and the curvature |b| / |C'|^3. A circle of radius 2 about the origin has, at
// (2, 0, 0), C' = (0, 2, 0) and C'' = (-2, 0, 0), so b = (0, 0, 4), curvature 4 / 8 = 0.5, radius
// 2, normal (-1, 0, 0) and centre (0, 0, 0). The outputs are written after the last test, so a
// failure leaves them as they were.
bs_short BSrdcencrcv(bs_long *rc, const bspline_curve *curve, const double *t, double *point,
                     double *tangent, double *normal, double *curvature, double *radius,
                     double *centre, double *binormal) {
    if (!bs::curve_record_ok(curve, vs::kMaxOrder, bs::KnotCheck::range) || !t || !point ||
        !tangent || !normal || !curvature || !radius || !centre || !binormal ||
        !std::isfinite(*t)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    double d[9];
    if (!BScveval(curve, *t, 2, d, rc)) return FALSE;
    const double *d1 = d + 3, *d2 = d + 6;
    const double sp = std::sqrt(bs::dot3(d1, d1));
    // Without a usable C' there is no tangent direction, and the divisions by sp below would break
    // down.
    if (!(sp > BSparameters[BSTOLPAR_zero_tol])) {
        *rc = RC_ZERO_LENGTH;
        return FALSE;
    }
    double b[3] = {d1[1] * d2[2] - d1[2] * d2[1], d1[2] * d2[0] - d1[0] * d2[2],
                   d1[0] * d2[1] - d1[1] * d2[0]};
    const double lb = std::sqrt(bs::dot3(b, b));
    const double kappa = lb / (sp * sp * sp);
    // A straight stretch has no centre of curvature: b vanishes, as it does all along a
    // non-rational curve of order 2, where C'' is zero.
    if (!(kappa > BSparameters[BSTOLPAR_zero_tol] * sp) || !std::isfinite(kappa)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    for (int c = 0; c < 3; ++c) {
        point[c] = d[c];
        tangent[c] = d1[c] / sp;
        binormal[c] = b[c] / lb;
    }
    // The cross product of binormal and tangent has unit length, as the two are perpendicular, and
    // points to the side the curve bends towards; hence the plus sign in the centre below.
    normal[0] = binormal[1] * tangent[2] - binormal[2] * tangent[1];
    normal[1] = binormal[2] * tangent[0] - binormal[0] * tangent[2];
    normal[2] = binormal[0] * tangent[1] - binormal[1] * tangent[0];
    *curvature = kappa;
    *radius = 1.0 / kappa;
    for (int c = 0; c < 3; ++c) centre[c] = point[c] + *radius * normal[c];
    return TRUE;
}

void BSmvecsclr(bs_long *rc, double scalar, const double *v, double *out) {
    if (!v || !out) {
        *rc = RC_INVALID;
        return;
    }
    // A component is read before it is written and not used again, so v and out may be the same
    // array. *rc is not touched on success.
    for (int c = 0; c < 3; ++c) out[c] = scalar * v[c];
}

namespace {

bs_short join_curves(bs_long *rc, const bspline_curve *first, const bspline_curve *second,
                     bspline_curve *out, bool orient);

} // namespace

// Either part may be reversed to make the ends meet, so the result can run against the direction
// of an input.
bs_short BSmerge_cv(bs_long *rc, const bspline_curve *first, const bspline_curve *second,
                    bspline_curve *out) {
    return join_curves(rc, first, second, out, true);
}

// Joins the end of first to the start of second as given, however far apart they lie.
bs_short BScomb2cvs(const bspline_curve *first, const bspline_curve *second, bspline_curve *out,
                    bs_long *rc) {
    return join_curves(rc, first, second, out, false);
}

// Replaces the end span by a single clamped span that covers it and the same length again beyond
// the end, following the same polynomial pieces. *end non-zero selects the last span, zero the
// first.
bs_short BSpoly_ext(bs_long *rc, const bspline_curve *curve, const bs_short *end,
                    bspline_curve *out) {
    if (!bs::curve_record_ok(curve, vs::kMaxOrder, bs::KnotCheck::range) || !end || !out ||
        !out->poles || !out->knots || (curve->rational && !out->weights)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const bs_long k = curve->order;
    bs_long s = *end ? curve->num_poles - 1 : k - 1;
    const double *t = curve->knots;
    while (!(t[s + 1] > t[s])) s += *end ? -1 : 1; // a non-empty span
    // An end span 2 .. 3 gives the range 2 .. 4 when extended at the end and 1 .. 3 at the start.
    const double a = t[s], b = t[s + 1], c = *end ? b + (b - a) : a - (b - a);
    const double lo = *end ? a : c, hi = *end ? c : b;
    double args[vs::kMaxOrder], w[vs::kMaxOrder], tmp[vs::kMaxOrder], q[4 * vs::kMaxOrder];
    const double *P = curve->poles + 3 * (s - k + 1);
    const double *W = curve->rational ? curve->weights + (s - k + 1) : nullptr;
    for (bs_long j = 0; j < k; ++j) {
        // Pole j of a single clamped span is the blossom at k - 1 - j copies of lo and j copies of
        // hi; for k = 4, pole 1 takes lo, lo, hi.
        for (bs_long l = 0; l < k - 1; ++l) args[l] = l < k - 1 - j ? lo : hi;
        vs::blossom_weights(k, t, s, args, w, tmp);
        double h[4] = {0, 0, 0, 0};
        for (bs_long l = 0; l < k; ++l) {
            for (int d = 0; d < 3; ++d) h[d] += w[l] * P[3 * l + d];
            if (W) h[3] += w[l] * W[l];
        }
        // The poles wait in q until all are computed, because when out is the input curve an early
        // write would change poles that later blossoms read.
        for (int d = 0; d < 4; ++d) q[4 * j + d] = h[d];
    }
    for (bs_long j = 0; j < k; ++j) {
        // The caller's arrays need room for k poles and 2 * k knots, plus k weights for a rational
        // curve.
        for (int d = 0; d < 3; ++d) out->poles[3 * j + d] = q[4 * j + d];
        if (W) out->weights[j] = q[4 * j + 3];
        out->knots[j] = lo;
        out->knots[k + j] = hi;
    }
    out->order = (bs_short)k;
    out->num_poles = k;
    out->num_knots = 2 * k;
    out->rational = curve->rational ? 1 : 0;
    if (!curve->rational) out->weights = nullptr;
    bs::set_curve_flags(out, 0, curve->planar, 0);
    out->boundaries = nullptr;
    return TRUE;
}

} // extern "C"

namespace {

// The arrays of out need room for na + nb - 1 poles and k more knots than that, where na and nb
// count the poles after clamping and order raising, which can exceed the inputs' own counts. Input
// poles and knots are read through the copies, and out is first written when the joined arrays are
// complete.
bs_short join_curves(bs_long *rc, const bspline_curve *first, const bspline_curve *second,
                     bspline_curve *out, bool orient) {
    if (!bs::curve_record_ok(first, vs::kMaxOrder, bs::KnotCheck::range) ||
        !bs::curve_record_ok(second, vs::kMaxOrder, bs::KnotCheck::range) || !out || !out->poles ||
        !out->knots || first->order < 2 || second->order < 2) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const bool rational = first->rational || second->rational;
    if (rational && !out->weights) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const bs_short k = std::max(first->order, second->order);
    // A and B own the copies, so the returns below need no release call.
    bs::CurveOwner A(clamped_copy(first, k, rc));
    if (!A.get()) return FALSE;
    bs::CurveOwner B(clamped_copy(second, k, rc));
    if (!B.get()) return FALSE;
    // Orient the parts so that the first's end meets the second's start.
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    // The given orientation is kept when it already fits. If no pairing of ends is within tol, the
    // parts stay as they are and are joined all the same.
    if (orient && end_gap(A.get(), true, B.get(), false) > tol) {
        if (end_gap(A.get(), false, B.get(), false) <= tol) {
            reverse(A.get());
        } else if (end_gap(A.get(), true, B.get(), true) <= tol) {
            reverse(B.get());
        } else if (end_gap(A.get(), false, B.get(), true) <= tol) {
            // Turning both parts makes the first's old start meet the second's old end while the
            // first still comes first.
            reverse(A.get());
            reverse(B.get());
        }
    }
    const bs_long na = A.get()->num_poles, nb = B.get()->num_poles, n = na + nb - 1;
    auto weight = [](const bspline_curve *c, bs_long i) {
        return c->rational ? c->weights[i] : 1.0;
    };
    const double wa = weight(A.get(), na - 1), wb = weight(B.get(), 0);
    // Multiplying the homogeneous poles and weights by one factor leaves the curve unchanged. This
    // factor brings the second part's first weight to the first part's last, so that the shared
    // pole has one weight: 2 against 4 gives 0.5.
    const double scale = wa / wb;
    // The second part's knots are only translated, so its spans keep their lengths and its
    // parametric speed stays the same.
    const double shift = A.get()->knots[na] - B.get()->knots[k - 1];
    try {
        vs::Vec<double> poles(3 * (size_t)n), weights((size_t)n), knots((size_t)(n + k));
        for (bs_long i = 0; i < na - 1; ++i) {
            for (int c = 0; c < 3; ++c) poles[3 * i + c] = A.get()->poles[3 * i + c];
            weights[(size_t)i] = weight(A.get(), i);
        }
        double J[3];
        // The joint is the midpoint of the two Cartesian ends, so a gap is split evenly between
        // the parts; it is stored multiplied by wa again.
        for (int c = 0; c < 3; ++c)
            J[c] = 0.5 * (A.get()->poles[3 * (na - 1) + c] / wa + B.get()->poles[c] / wb);
        for (int c = 0; c < 3; ++c) poles[3 * (na - 1) + c] = wa * J[c];
        weights[(size_t)(na - 1)] = wa;
        for (bs_long i = 1; i < nb; ++i) {
            const bs_long o = na - 1 + i;
            for (int c = 0; c < 3; ++c) poles[3 * o + c] = scale * B.get()->poles[3 * i + c];
            weights[(size_t)o] = scale * weight(B.get(), i);
        }
        bs_long m = 0;
        // The first part gives all knots but its last, the second all but its first k, so the
        // joint knot has multiplicity k - 1 and the curve stays continuous there. For k = 4, na =
        // 4 and nb = 5 this makes 7 + 5 = 12 knots, which is n + k with n = 8.
        for (bs_long i = 0; i < na + k - 1; ++i) knots[(size_t)m++] = A.get()->knots[i];
        for (bs_long i = k; i < nb + k; ++i) knots[(size_t)m++] = B.get()->knots[i] + shift;
        std::memcpy(out->poles, poles.data(), sizeof(double) * 3 * (size_t)n);
        std::memcpy(out->knots, knots.data(), sizeof(double) * (size_t)(n + k));
        if (rational) std::memcpy(out->weights, weights.data(), sizeof(double) * (size_t)n);
    } catch (...) {
        *rc = RC_NO_SCRATCH;
        return FALSE;
    }
    out->order = k;
    out->num_poles = n;
    out->num_knots = n + k;
    out->rational = rational ? 1 : 0;
    if (!rational) out->weights = nullptr;
    out->periodic = 0;
    out->non_uniform = 1;
    out->planar = first->planar && second->planar ? 1 : 0;
    out->num_boundaries = 0;
    out->boundaries = nullptr;
    const double *p0 = out->poles, *p1 = out->poles + 3 * (n - 1);
    const double w0 = rational ? out->weights[0] : 1.0, w1 = rational ? out->weights[n - 1] : 1.0;
    const double gap =
        std::hypot(p0[0] / w0 - p1[0] / w1, p0[1] / w0 - p1[1] / w1, p0[2] / w0 - p1[2] / w1);
    out->phy_closed = gap <= BSparameters[BSTOLPAR_dist_tol] ? 1 : 0;
    return TRUE;
}

} // namespace

extern "C" {

// Divides the weights and homogeneous poles by the weight of the first pole (selector 0) or of the
// last one, which thereby becomes 1 while the shape stays the same. Weights 2 4 2 with selector 0
// become 1 2 1. A non-rational curve passes through as a plain copy.
bs_short BSchgcvewlr(const bspline_curve *in, bspline_curve *out, bs_short selector, bs_long *rc) {
    if (!bs::curve_record_ok(in, vs::kMaxOrder, bs::KnotCheck::range) || !out) {
        *rc = RC_INVALID;
        return FALSE;
    }
    // Passing the same record twice means normalising in place, and the copy is skipped.
    if (in != out && !BScv_copy(rc, in, out)) return FALSE;
    if (!out->rational) return TRUE;
    // Held in a local because the loop below overwrites this very weight.
    const double w = out->weights[selector == 0 ? 0 : out->num_poles - 1];
    if (!(std::fabs(w) > BSparameters[BSTOLPAR_zero_tol])) {
        *rc = RC_WEIGHT_TOO_SMALL;
        return FALSE;
    }
    for (bs_long i = 0; i < out->num_poles; ++i) {
        out->weights[i] /= w;
        for (int c = 0; c < 3; ++c) out->poles[3 * i + c] /= w;
    }
    return TRUE;
}

// Adds one span that leads from an end of the curve to target. end_point merely selects the end,
// namely the nearer one, with a tie going to the end at t1. A target within the distance tolerance
// of that end is refused.
bs_short BSpolyxttpt(bs_long *rc, const bspline_curve *curve, const double *end_point,
                     const double *target, bspline_curve *out) {
    if (!bs::curve_record_ok(curve, vs::kMaxOrder, bs::KnotCheck::range) || curve->order < 2 ||
        !end_point || !target || !out) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const bs_long k = curve->order;
    const double t0 = curve->knots[k - 1], t1 = curve->knots[curve->num_poles];
    double a[6], b[6];
    if (!BScveval(curve, t0, 1, a, rc) || !BScveval(curve, t1, 1, b, rc)) return FALSE;
    auto d2 = [](const double *p, const double *q) {
        return (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
               (p[2] - q[2]) * (p[2] - q[2]);
    };
    const bool at_start = d2(end_point, a) < d2(end_point, b);
    const double *E = at_start ? a : b;
    double T[3] = {E[3], E[4], E[5]};
    // C' leads into the curve at its start, so it is negated there to point outwards.
    if (at_start) T[0] = -T[0], T[1] = -T[1], T[2] = -T[2];
    const double speed = std::sqrt(bs::dot3(T, T));
    const double L = std::sqrt(d2(target, E));
    if (!(speed > BSparameters[BSTOLPAR_zero_tol]) || !(L > BSparameters[BSTOLPAR_dist_tol])) {
        *rc = RC_INVALID;
        return FALSE;
    }
    // The added span from the end E to the target, poles in the direction
    // of travel away from the curve.
    double Q[3 * vs::kMaxOrder];
    for (int c = 0; c < 3; ++c) Q[c] = E[c];
    // Order 2 has just two poles, so the span is the straight line to the target whatever the end
    // tangent is.
    if (k == 2) {
        for (int c = 0; c < 3; ++c) Q[3 + c] = target[c];
    } else {
        // The first leg follows the tangent, and the remaining poles are spaced evenly from there
        // to the target. With k = 4 and L = 3, Q1 lies one unit out, Q2 halfway between Q1 and the
        // target, and Q3 on the target.
        for (int c = 0; c < 3; ++c) Q[3 + c] = E[c] + L / (k - 1) * T[c] / speed;
        for (bs_long j = 2; j < k; ++j)
            for (int c = 0; c < 3; ++c)
                Q[3 * j + c] = Q[3 + c] + double(j - 1) / double(k - 2) * (target[c] - Q[3 + c]);
    }
    // For k > 2 the span's start speed is (k - 1) * |Q1 - Q0| / dt = L / dt, so the joint keeps
    // both direction and speed before rounding.
    const double dt = L / speed; // the added span's start speed equals the end speed
    double poles[3 * vs::kMaxOrder], knots[2 * vs::kMaxOrder];
    // ext borrows the stack arrays, which the join copies before this function returns. Zero
    // initialisation leaves it non-rational, so its weights count as 1.
    bspline_curve ext{};
    ext.order = (bs_short)k;
    ext.num_poles = k;
    ext.num_knots = 2 * k;
    ext.poles = poles;
    ext.knots = knots;
    for (bs_long j = 0; j < k; ++j) {
        // At the start of the curve the span has to run from the target to E, so its poles are
        // taken backwards and its knots end at t0.
        const bs_long src = at_start ? k - 1 - j : j;
        for (int c = 0; c < 3; ++c) poles[3 * j + c] = Q[3 * src + c];
        knots[j] = at_start ? t0 - dt : t1;
        knots[k + j] = at_start ? t0 : t1 + dt;
    }
    // The added span goes on the side it extends and already meets the curve there, so the
    // orienting join has nothing to turn.
    return at_start ? BSmerge_cv(rc, &ext, curve, out) : BSmerge_cv(rc, curve, &ext, out);
}

} // extern "C"

extern "C" {

// Joins the curves end to start in array order without turning any of them. Part i receives the
// parameter interval from i / count to (i + 1) / count, whatever its length. *merged stays null
// unless the whole join succeeds; the caller then owns the new record.
void BSmergarrcv(bs_long count, bspline_curve **curves, bspline_curve **merged, bs_long *rc) {
    if (merged) *merged = nullptr;
    if (count < 1 || !curves || !merged) {
        *rc = RC_INVALID;
        return;
    }
    bs_short k = 2;
    bool rational = false, planar = true;
    for (bs_long i = 0; i < count; ++i) {
        if (!bs::curve_record_ok(curves[i], vs::kMaxOrder, bs::KnotCheck::range) ||
            curves[i]->order < 2) {
            *rc = RC_INVALID;
            return;
        }
        k = std::max(k, curves[i]->order);
        rational = rational || curves[i]->rational;
        planar = planar && curves[i]->planar;
    }
    try {
        // Created before the output record, so an exception thrown here leaves no half-built
        // record behind.
        vs::Vec<bs::CurveOwner> parts((size_t)count);
        // Neighbours share a pole, so n starts at 1 and grows by one less than each part's pole
        // count: 4 and 5 poles give 1 + 3 + 4 = 8.
        bs_long n = 1;
        for (bs_long i = 0; i < count; ++i) {
            parts[(size_t)i].reset(clamped_copy(curves[i], k, rc));
            if (!parts[(size_t)i].get()) return;
            n += parts[(size_t)i].get()->num_poles - 1;
        }
        bspline_curve *out = nullptr;
        BSalloccv(k, n, rational ? 1 : 0, 0, &out, rc);
        if (*rc != RC_OK) return;
        auto weight = [](const bspline_curve *c, bs_long i) {
            return c->rational ? c->weights[i] : 1.0;
        };
        bs_long m = 0, q = 0; // knots and poles written
        double scale = 1.0;   // weight factor of the current part
        for (bs_long i = 0; i < count; ++i) {
            const bspline_curve *c = parts[(size_t)i].get();
            const bs_long nc = c->num_poles;
            const double a = c->knots[k - 1], b = c->knots[nc];
            const double lo = (double)i / (double)count, width = 1.0 / (double)count;
            // The ends are returned directly rather than through the division, so the repeated
            // knots of an end stay exactly equal.
            auto map = [&](double t) {
                return t <= a ? lo : t >= b ? lo + width : lo + width * (t - a) / (b - a);
            };
            // Knots: the first part keeps its start knots, every later one
            // drops its first k (the joint keeps k - 1 from the part before);
            // every part but the last drops its final knot.
            const bs_long k0 = i == 0 ? 0 : k, k1 = i == count - 1 ? nc + k : nc + k - 1;
            for (bs_long j = k0; j < k1; ++j) out->knots[m++] = map(c->knots[j]);
            if (i > 0) {
                // Joint pole: the midpoint of the two ends, at the weight of
                // the previous part's end; this part's weights scaled to it.
                const double wa = out->rational ? out->weights[q - 1] : 1.0;
                const double wb = weight(c, 0);
                // wa already contains the factors of earlier parts, so scale carries them along
                // the chain.
                scale = wa / wb;
                for (int d = 0; d < 3; ++d)
                    out->poles[3 * (q - 1) + d] =
                        wa * 0.5 * (out->poles[3 * (q - 1) + d] / wa + c->poles[d] / wb);
            }
            // Pole 0 of a later part has already gone into the joint.
            for (bs_long j = i == 0 ? 0 : 1; j < nc; ++j, ++q) {
                for (int d = 0; d < 3; ++d) out->poles[3 * q + d] = scale * c->poles[3 * j + d];
                if (out->rational) out->weights[q] = scale * weight(c, j);
            }
        }
        // Pins the range to exactly 0 .. 1, as lo + width of the last part need not round to 1.
        out->knots[k - 1] = 0.0;
        out->knots[n] = 1.0;
        out->periodic = 0;
        out->non_uniform = 1;
        out->planar = planar ? 1 : 0;
        out->phy_closed = end_gap(out, false, out, true) <= BSparameters[BSTOLPAR_dist_tol] ? 1 : 0;
        *merged = out;
    } catch (...) {
        *rc = RC_NO_SCRATCH;
    }
}

// Compares each curve's end with the next one's start. For curve i, work_doubles keeps the end
// point from index 3 * i on, and work_longs[3 * i] becomes 1 when a gap follows; the two longs
// after it stay 0. Both arrays need 3 * count entries. A gap is a result, not a failure: it raises
// *gaps and leaves *rc alone.
void BStstcvcnct(bs_long count, bspline_curve **curves, bs_short closed, bs_long *work_longs,
                 bs_long *gaps, double *work_doubles, bs_long *rc) {
    if (gaps) *gaps = 0;
    if (count < 0 || (count > 0 && (!curves || !work_longs || !work_doubles)) || !gaps) {
        *rc = RC_INVALID;
        return;
    }
    for (bs_long i = 0; i < count; ++i)
        if (!bs::curve_record_ok(curves[i], vs::kMaxOrder, bs::KnotCheck::range)) {
            *rc = RC_INVALID;
            return;
        }
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    for (bs_long i = 0; i < count; ++i) {
        const bspline_curve *c = curves[i];
        if (!BScveval(c, c->knots[c->num_poles], 0, work_doubles + 3 * i, rc)) return;
        work_longs[3 * i] = work_longs[3 * i + 1] = work_longs[3 * i + 2] = 0;
    }
    for (bs_long i = 0; i < count; ++i) {
        // In an open chain the last curve has no successor. In a closed one the modulo below pairs
        // it with the first, and a single curve with itself.
        if (i == count - 1 && !closed) break;
        const bspline_curve *next = curves[(i + 1) % count];
        double p[3];
        if (!BScveval(next, next->knots[next->order - 1], 0, p, rc)) return;
        const double *e = work_doubles + 3 * i;
        if (std::hypot(p[0] - e[0], p[1] - e[1], p[2] - e[2]) > tol) {
            work_longs[3 * i] = 1;
            ++*gaps;
        }
    }
}

} // extern "C"
