// Arcs, circles and conics as rational quadratic B-splines.  An elliptic arc
// X(a) = c + u cos a + v sin a is the affine image of a circular arc, so each
// span of angle D is exact with the middle pole at angle a + D/2 pushed out
// by 1 / cos(D/2) and given that cosine as weight.  Conic properties come
// from the conjugate semi-diameters of the arc: the shoulder point S at
// t = 1/2 and the chord direction, turned into principal axes by the angle
// that diagonalises their Gram form.
#include "common/bs_math.hpp"
#include "common/bs_records.hpp"
#include "outside/varsell/vs_arcs.h"

#include <cmath>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_lines.h"

namespace {

using bs::kTwoPi;
// A span of at most 120 degrees keeps its half angle at 60 degrees or less, so the middle weight
// cos(D/2) stays near 0.5 or above and can be divided by.
constexpr double kMaxSpanAngle = kTwoPi / 3.0; // three spans close a circle
// Allows for rounding in a sweep meant to be 2 pi. VSellarc uses it both to accept such a sweep
// and to recognise the arc as closed.
constexpr double kAngleSlack = 1e-12;

// A null pointer counts as not finite, so one test at the top of a function covers both cases.
inline bool finite3(const double *p) { return p && bs::finite3(p); }
// Tests the pointers and not the array sizes; providing enough poles, weights and knots remains
// the caller's duty.
inline bool room(const bspline_curve *c) { return c && c->poles && c->knots && c->weights; }

// Unit vector of v into out; false when v is not longer than zero_tol.
bool unit(const double *v, double *out) {
    // The length is taken before out is written, so v and out may be the same array, as several
    // callers here rely on. The negated comparison also turns away a NaN length, and a failure
    // leaves out unchanged.
    const double l = bs::norm3(v);
    if (!(l > BSparameters[BSTOLPAR_zero_tol])) return false;
    for (int k = 0; k < 3; ++k) out[k] = v[k] / l;
    return true;
}

// Unit vector perpendicular to the unit vector d.
void any_perpendicular(const double *d, double *out) {
    // Crossing d with the coordinate axis of its smallest component keeps the product well away
    // from zero: that component is at most 1/sqrt(3), so the length is at least about 0.816. For d
    // = (0, 0, 1) the x axis is taken and out becomes (0, 1, 0).
    double e[3] = {0, 0, 0};
    const double ax = std::fabs(d[0]), ay = std::fabs(d[1]), az = std::fabs(d[2]);
    if (ax <= ay && ax <= az)
        e[0] = 1;
    else if (ay <= az)
        e[1] = 1;
    else
        e[2] = 1;
    bs::cross3(d, e, out);
    unit(out, out);
}

// Circular arc of the in-plane radius vector r0 about c, counterclockwise
// about the unit normal n, through the angle sweep.
bs_short circle_arc(bs_long *rc, const double *c, const double *r0, const double *n, double sweep,
                    bspline_curve *arc, double *aux, bs_long *nspans) {
    // Since n is a unit vector perpendicular to r0, n x r0 is as long as r0 and a quarter turn
    // ahead of it. The pair therefore makes VSellarc's ellipse a circle that starts at r0.
    double v[3];
    bs::cross3(n, r0, v);
    bs_long local = RC_OK;
    if (!VSellarc(&local, c, r0, v, 0.0, sweep, arc)) {
        *rc = local;
        return FALSE;
    }
    if (aux)
        for (int k = 0; k < 3; ++k) aux[k] = n[k];
    // Each span adds two poles to the first one, so 7 poles mean 3 spans and 3 poles mean 1.
    if (nspans) *nspans = (arc->num_poles - 1) / 2;
    return TRUE;
}

// Checks the centre and normal of a circle and gives the unit normal and
// the in-plane radius vector from the centre to p.
bool circle_frame(const double *centre, const double *p, const double *normal, double *n,
                  double *r0) {
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    if (!finite3(centre) || !finite3(p) || !finite3(normal) || !unit(normal, n)) return false;
    for (int k = 0; k < 3; ++k) r0[k] = p[k] - centre[k];
    // Signed height of p above the plane through the centre; it is a true distance because n is
    // already a unit vector.
    const double off = bs::dot3(r0, n);
    if (std::fabs(off) > tol) return false;
    // Drops the height left within tolerance, so that r0 is exactly perpendicular to n. The arc
    // then starts at the projection of p onto the plane, which can differ from p by up to
    // dist_tol.
    for (int k = 0; k < 3; ++k) r0[k] -= off * n[k];
    return bs::norm3(r0) > tol;
}

// Solves x f + y g = d in the least-squares sense (f, g independent).
bool solve_in_plane(const double *f, const double *g, const double *d, double *x, double *y) {
    // Forms the normal equations of the two unknowns and solves them by Cramer's rule. Any part of
    // d outside the plane of f and g has no influence, so a caller that cares must check the
    // remainder itself.
    const double ff = bs::dot3(f, f), fg = bs::dot3(f, g), gg = bs::dot3(g, g);
    const double fd = bs::dot3(f, d), gd = bs::dot3(g, d);
    const double det = ff * gg - fg * fg;
    // det equals ff * gg times the squared sine of the angle between f and g, so the relative
    // bound refuses angles with a sine below about 1e-12. The absolute bound catches vanishing
    // vectors, and the negated form also refuses NaN.
    if (!(std::fabs(det) > 1e-300) || !(det > 1e-24 * ff * gg)) return false;
    *x = (fd * gg - gd * fg) / det;
    *y = (gd * ff - fd * fg) / det;
    return true;
}

// Takes unweighted points and stores the middle one multiplied by w; the end weights are 1, so the
// end poles go in as they are. Knots 0, 0, 0, 1, 1, 1 make the span a single Bezier piece.
void write_single_span(const double *p0, const double *p1, const double *p2, double w,
                       bspline_curve *c) {
    c->order = 3;
    c->num_poles = 3;
    c->num_knots = 6;
    for (int k = 0; k < 3; ++k) {
        c->poles[k] = p0[k];
        c->poles[3 + k] = w * p1[k];
        c->poles[6 + k] = p2[k];
    }
    c->weights[0] = 1.0, c->weights[1] = w, c->weights[2] = 1.0;
    for (int i = 0; i < 3; ++i) c->knots[i] = 0.0, c->knots[3 + i] = 1.0;
    c->rational = 1;
    bs::set_curve_flags(c, 0, 1, 0);
}

} // namespace

extern "C" {

bs_short VSellarc(bs_long *rc, const double *centre, const double *u, const double *v, double start,
                  double sweep, bspline_curve *arc) {
    // A negative sweep is valid and runs the arc from u away from v. All input is checked before
    // the record is touched, so a refusal leaves it as it was.
    if (!finite3(centre) || !finite3(u) || !finite3(v) || !std::isfinite(start) ||
        !std::isfinite(sweep) || !room(arc) || sweep == 0.0 ||
        std::fabs(sweep) > kTwoPi + kAngleSlack) {
        *rc = RC_INVALID;
        return FALSE;
    }
    double uv[3];
    bs::cross3(u, v, uv);
    const double lu = bs::norm3(u), lv = bs::norm3(v);
    // |u x v| is lu * lv times the sine of the angle between them, so this tests the angle
    // independently of the size of the ellipse.
    if (!(lu > BSparameters[BSTOLPAR_dist_tol]) || !(lv > BSparameters[BSTOLPAR_dist_tol]) ||
        !(bs::norm3(uv) > BSparameters[BSTOLPAR_sin_tol] * lu * lv)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    // The small subtraction stops rounding from adding a span when the quotient is a whole number:
    // a full turn gives 3, not 4. A quarter turn gives 0.75 and one span, a half turn 1.5 and two.
    int n = (int)std::ceil(std::fabs(sweep) / kMaxSpanAngle - 1e-9);
    // A sweep so small that the quotient is below 1e-9 rounds up to 0 spans, which would divide by
    // zero in the next step.
    if (n < 1) n = 1;
    if (n > 3) n = 3;
    const double d = sweep / n;
    // d carries the sign of the sweep, but the cosine does not depend on it. A full circle has d =
    // 120 degrees and w = 0.5, a quarter circle w = 0.7071.
    const double w = std::cos(0.5 * d);
    for (int i = 0; i <= n; ++i) {
        const double a = start + i * d;
        const double ca = std::cos(a), sa = std::sin(a);
        // Each span advances by two poles of three coordinates; its end pole is also the start
        // pole of the next span and is written once.
        double *p = arc->poles + 6 * i;
        for (int k = 0; k < 3; ++k) p[k] = centre[k] + u[k] * ca + v[k] * sa;
        arc->weights[2 * i] = 1.0;
        // The last end pole has no middle pole after it; going on would write past the 2n + 1
        // poles.
        if (i == n) break;
        const double m = a + 0.5 * d;
        const double cm = std::cos(m) / w, sm = std::sin(m) / w;
        // For the quarter of the unit circle from (1, 0) to (0, 1), the middle pole is (1, 1) and
        // is stored as (0.7071, 0.7071) with weight 0.7071.
        for (int k = 0; k < 3; ++k) p[3 + k] = w * (centre[k] + u[k] * cm + v[k] * sm);
        arc->weights[2 * i + 1] = w;
    }
    const bool closed = std::fabs(std::fabs(sweep) - kTwoPi) <= kAngleSlack;
    // The cosine and sine of the final angle differ from those of the start by rounding. Both end
    // weights are 1, so the stored poles can be copied directly.
    if (closed)
        for (int k = 0; k < 3; ++k) arc->poles[6 * n + k] = arc->poles[k]; // close exactly
    arc->order = 3;
    arc->num_poles = 2 * n + 1;
    arc->num_knots = 2 * n + 4;
    double *kn = arc->knots;
    kn[0] = kn[1] = kn[2] = 0.0;
    // A double knot at order 3 makes the curve pass through the pole shared by two spans. Three
    // spans give 0, 0, 0, 1/3, 1/3, 2/3, 2/3, 1, 1, 1.
    for (int i = 1; i < n; ++i) kn[1 + 2 * i] = kn[2 + 2 * i] = (double)i / n;
    kn[2 * n + 1] = kn[2 * n + 2] = kn[2 * n + 3] = 1.0;
    arc->rational = 1;
    bs::set_curve_flags(arc, n > 1 ? 1 : 0, 1, closed ? 1 : 0);
    return TRUE;
}

bs_short BSprepcarc(bs_long *rc, const double *start, const double *centre, const double *end,
                    const double *normal, bspline_curve *arc, double *aux, bs_long *nspans) {
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    double n[3], r0[3], e[3], n2[3];
    // The second call checks end by the same rules as start and leaves its in-plane direction in
    // e. The length of e is not compared with the radius, which comes from start alone.
    if (!room(arc) || !circle_frame(centre, start, normal, n, r0) ||
        !circle_frame(centre, end, normal, n2, e)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    double v[3];
    bs::cross3(n, r0, v);
    const double r = bs::norm3(r0);
    // Signed angle from the start direction to the end direction about n:
    // atan2 keeps sweeps beyond half a turn.
    double sweep = std::atan2(bs::dot3(e, v) / r, bs::dot3(e, r0) / r);
    // The angle is turned into an arc length so that it can be compared with a distance. An end
    // just behind the start also falls here and gives a full turn. Otherwise a negative angle is
    // wrapped: from (1, 0, 0) to (0, -1, 0) about +z, atan2 gives -90 degrees and the sweep
    // becomes 270.
    if (std::fabs(sweep) * r <= tol)
        sweep = kTwoPi; // the end lies on the start: a full turn
    else if (sweep < 0)
        sweep += kTwoPi;
    return circle_arc(rc, centre, r0, n, sweep, arc, aux, nspans);
}

bs_short BSprepcirc(bs_long *rc, const double *centre, const double *radius, const double *normal,
                    bspline_curve *circle, double *aux, bs_long *nspans) {
    double n[3], r0[3];
    if (!room(circle) || !finite3(centre) || !finite3(normal) || !radius ||
        !std::isfinite(*radius) || !(*radius > BSparameters[BSTOLPAR_dist_tol]) ||
        !unit(normal, n)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    // The helper needs the unit normal that the check above has just produced; its unit result is
    // then scaled to the radius.
    any_perpendicular(n, r0);
    for (int k = 0; k < 3; ++k) r0[k] *= *radius;
    return circle_arc(rc, centre, r0, n, kTwoPi, circle, aux, nspans);
}

bs_short BSprepcircp(bs_long *rc, const double *centre, const double *start, const double *normal,
                     bspline_curve *circle, double *aux, bs_long *nspans) {
    double n[3], r0[3];
    if (!room(circle) || !circle_frame(centre, start, normal, n, r0)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    // Passing exactly kTwoPi makes VSellarc take its closed branch, so the last pole equals the
    // first.
    return circle_arc(rc, centre, r0, n, kTwoPi, circle, aux, nspans);
}

bs_short BScircprop(bs_long *rc, const double *p0, const double *p1, const double *p2,
                    double *centre, double *radius, double *normal) {
    if (!finite3(p0) || !finite3(p1) || !finite3(p2)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    bs_long local = RC_OK;
    // Collinear points must be refused here, because a x b would vanish and den is a divisor
    // below.
    if (BScollin(&local, p0, p1, p2)) {
        *rc = RC_NO_PLANE;
        return FALSE;
    }
    double a[3], b[3], axb[3], m[3], c[3];
    for (int k = 0; k < 3; ++k) a[k] = p1[k] - p0[k], b[k] = p2[k] - p0[k];
    bs::cross3(a, b, axb);
    const double aa = bs::dot3(a, a), bb = bs::dot3(b, b), den = 2.0 * bs::dot3(axb, axb);
    for (int k = 0; k < 3; ++k) m[k] = aa * b[k] - bb * a[k];
    // Circumcentre relative to p0: ((|a|^2 b - |b|^2 a) x (a x b)) / (2 |a x b|^2). For (1,0,0),
    // (0,1,0), (-1,0,0), m is (0,-4,0), a x b is (0,0,2) and den is 8, so c is (-1,0,0): centre at
    // the origin, radius 1.
    bs::cross3(m, axb, c);
    for (int k = 0; k < 3; ++k) c[k] /= den;
    if (radius) *radius = bs::norm3(c);
    for (int k = 0; k < 3; ++k) {
        if (centre) centre[k] = p0[k] + c[k];
        // Half of den is |a x b|^2, so its root scales the product to unit length.
        if (normal) normal[k] = axb[k] / std::sqrt(0.5 * den);
    }
    return TRUE;
}

bs_short BSarc3pts(bs_long *rc, const double *p0, const double *p1, const double *p2,
                   bspline_curve *arc) {
    double c[3], r = 0, n[3];
    bs_long local = RC_OK;
    if (!BScircprop(&local, p0, p1, p2, c, &r, n)) {
        *rc = local;
        return FALSE;
    }
    // p1 is not passed on: the normal already orders p0, p1, p2 counterclockwise, so the
    // counterclockwise arc from p0 to p2 must run through p1.
    if (!BSprepcarc(&local, p0, c, p2, n, arc, nullptr, nullptr)) {
        *rc = local;
        return FALSE;
    }
    return TRUE;
}

bs_short BScirc3pts(bs_long *rc, const double *p0, const double *p1, const double *p2,
                    bspline_curve *circle) {
    double c[3], r = 0, n[3];
    bs_long local = RC_OK;
    if (!BScircprop(&local, p0, p1, p2, c, &r, n) ||
        !BSprepcircp(&local, c, p0, n, circle, nullptr, nullptr)) {
        *rc = local;
        return FALSE;
    }
    return TRUE;
}

bs_short BSconicprp(bs_long *rc, const bspline_curve *curve, double *centre, double *radius,
                    bs_long *kind, double *normal) {
    if (!curve || !curve->poles || !curve->knots || curve->order != 3 || curve->num_poles < 3 ||
        curve->num_knots != curve->num_poles + 3 || (curve->rational && !curve->weights) ||
        !centre || !radius || !kind) {
        *rc = RC_INVALID;
        return FALSE;
    }
    // The first non-empty span and its three poles; a clamped curve's
    // first span has poles 0, 1, 2.
    bs_long s = 2;
    while (s < curve->num_poles - 1 && !(curve->knots[s + 1] > curve->knots[s])) ++s;
    // The loop stops at the last span without testing it, so a knot vector with no span of
    // positive length is caught here.
    if (!(curve->knots[s + 1] > curve->knots[s])) {
        *rc = RC_INVALID;
        return FALSE;
    }
    double p[3][3], w[3];
    for (int j = 0; j < 3; ++j) {
        const bs_long i = s - 2 + j;
        w[j] = curve->rational ? curve->weights[i] : 1.0;
        if (!(w[j] != 0.0)) {
            *rc = RC_INVALID;
            return FALSE;
        }
        // Poles are stored multiplied by their weights, while BScncprop expects plain points.
        for (int k = 0; k < 3; ++k) p[j][k] = curve->poles[3 * i + k] / w[j];
    }
    double a[3], b[3], n[3];
    for (int k = 0; k < 3; ++k) a[k] = p[1][k] - p[0][k], b[k] = p[2][k] - p[1][k];
    bs::cross3(a, b, n);
    if (!unit(n, n)) {
        *rc = RC_NO_PLANE;
        return FALSE;
    }
    double semi2 = 0, pts[18];
    // A TRUE return may still carry CONIC_NONE, for instance for a negative weight; centre and
    // radius are then left unset.
    if (!BScncprop(rc, n, p[0], p[1], p[2], &w[0], &w[1], &w[2], kind, centre, radius, &semi2, pts))
        return FALSE;
    if (normal)
        for (int k = 0; k < 3; ++k) normal[k] = n[k];
    return TRUE;
}

bs_short BSconicrho(bs_long *rc, const double *start, const double *apex, const double *end,
                    const double *rho, bspline_curve *conic, double *normal, bs_long *code) {
    if (!finite3(start) || !finite3(apex) || !finite3(end) || !rho || !room(conic) ||
        !(*rho > 0.0 && *rho < 1.0)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    bs_long local = RC_OK;
    double a[3], b[3], n[3];
    for (int k = 0; k < 3; ++k) a[k] = apex[k] - start[k], b[k] = end[k] - apex[k];
    bs::cross3(a, b, n);
    if (BScollin(&local, start, apex, end) || !unit(n, n)) {
        *rc = RC_NO_PLANE;
        return FALSE;
    }
    // With w = rho / (1 - rho) the shoulder point lies the fraction rho of the way from the
    // chord's midpoint to the apex. A rho of 0.25 gives w = 1/3, an elliptic arc; 0.75 gives w =
    // 3, a hyperbolic one.
    write_single_span(start, apex, end, *rho / (1.0 - *rho), conic);
    if (normal)
        for (int k = 0; k < 3; ++k) normal[k] = n[k];
    if (code) *code = PTS_PLANAR;
    return TRUE;
}

bs_short BSconicgen3(bs_long *rc, const double *start, const double *end, const double *tstart,
                     const double *tend, const double *inter, bspline_curve *conic, double *weight,
                     bs_long *kind) {
    if (!finite3(start) || !finite3(end) || !finite3(tstart) || !finite3(tend) || !finite3(inter) ||
        !room(conic)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    bs_long local = RC_OK;
    double apex[3];
    if (!BSxln(&local, start, tstart, end, tend, apex)) {
        *rc = local == RC_ZERO_LENGTH ? RC_ZERO_LENGTH : RC_NO_SOLUTION;
        return FALSE;
    }
    // inter - apex = alpha (start - apex) + gamma (end - apex), beta the rest.
    double f[3], g[3], d[3];
    for (int k = 0; k < 3; ++k)
        f[k] = start[k] - apex[k], g[k] = end[k] - apex[k], d[k] = inter[k] - apex[k];
    double alpha = 0, gamma = 0;
    if (!solve_in_plane(f, g, d, &alpha, &gamma)) {
        *rc = RC_NO_SOLUTION;
        return FALSE;
    }
    double off[3];
    // What remains is the part of inter outside the plane of the triangle, which the least-squares
    // solution ignores.
    for (int k = 0; k < 3; ++k) off[k] = d[k] - alpha * f[k] - gamma * g[k];
    const double beta = 1.0 - alpha - gamma;
    if (bs::norm3(off) > BSparameters[BSTOLPAR_dist_tol] || !(alpha > 0) || !(gamma > 0) ||
        !(beta > 0)) {
        *rc = RC_NO_SOLUTION;
        return FALSE;
    }
    // On a span with end weights 1, beta^2 = 4 w^2 alpha gamma at each point. For start (1,0),
    // apex (1,1), end (0,1) and inter (0.7071, 0.7071), alpha = gamma = 0.2929 and beta = 0.4142,
    // so w = 0.7071, the quarter circle.
    const double w = beta / (2.0 * std::sqrt(alpha * gamma));
    double n[3], centre[3], s1 = 0, s2 = 0, pts[18];
    bs_long k = CONIC_NONE;
    bs::cross3(f, g, n);
    unit(n, n);
    const double one = 1.0;
    // Classification runs on local variables before anything is written, so a conic it cannot name
    // leaves the caller's record and outputs alone.
    if (!BScncprop(&local, n, start, apex, end, &one, &w, &one, &k, centre, &s1, &s2, pts) ||
        k == CONIC_NONE) {
        *rc = local != RC_OK ? local : RC_NO_SOLUTION;
        return FALSE;
    }
    write_single_span(start, apex, end, w, conic);
    if (weight) *weight = w;
    if (kind) *kind = k;
    return TRUE;
}

bs_short BScncprop(bs_long *rc, const double *normal, const double *p0, const double *p1,
                   const double *p2, const double *w0, const double *w1, const double *w2,
                   bs_long *kind, double *centre, double *semi1, double *semi2, double *pts) {
    if (!finite3(normal) || !finite3(p0) || !finite3(p1) || !finite3(p2) || !w0 || !w1 || !w2 ||
        !std::isfinite(*w0) || !std::isfinite(*w1) || !std::isfinite(*w2) || !kind || !centre ||
        !semi1 || !semi2 || !pts) {
        *rc = RC_INVALID;
        return FALSE;
    }
    *kind = CONIC_NONE;
    bs_long local = RC_OK;
    // No conic is an answer here and not an error: the call returns TRUE with CONIC_NONE and
    // leaves the other outputs unwritten.
    if (!(*w0 > 0) || !(*w1 > 0) || !(*w2 > 0) || BScollin(&local, p0, p1, p2)) return TRUE;
    // Reparametrising the span changes its weights but not its shape, and this ratio is what stays
    // the same. Weights 1, 2, 4 give w = 1, a parabola.
    const double w = *w1 / std::sqrt(*w0 * *w2); // standard form: end weights 1
    double *pt1 = pts, *pt2 = pts + 3, *v1 = pts + 6, *v2 = pts + 9, *v3 = pts + 12, *v4 = pts + 15;
    if (std::fabs(w - 1.0) <= BSparameters[BSTOLPAR_base_tol]) {
        // Parabola B(t) = (1-t)^2 p0 + 2t(1-t) p1 + t^2 p2; axis along B''.
        double d[3], a[3];
        for (int k = 0; k < 3; ++k) d[k] = p0[k] - 2 * p1[k] + p2[k], a[k] = p1[k] - p0[k];
        const double dd = bs::dot3(d, d), ld = std::sqrt(dd);
        // d is half of B'', and B' = 2(a + t d) is perpendicular to the axis at the vertex, which
        // gives t. It may lie outside [0, 1]. Poles (-1,1), (0,-1), (1,1) give d = (0,4), t = 0.5
        // and the vertex (0,0).
        const double t = -bs::dot3(a, d) / dd;
        double tan[3];
        for (int k = 0; k < 3; ++k) {
            v1[k] = (1 - t) * (1 - t) * p0[k] + 2 * t * (1 - t) * p1[k] + t * t * p2[k];
            tan[k] = 2 * (a[k] + t * d[k]);
        }
        // The curvature radius at the vertex is twice the focal length. In the example above the
        // tangent is (2,0) and ld is 4, so focal is 4 / 16 = 0.25, as for y = x^2.
        const double focal = bs::dot3(tan, tan) / (4 * ld);
        for (int k = 0; k < 3; ++k) {
            pt1[k] = pt2[k] = v1[k] + focal * d[k] / ld;
            v2[k] = v3[k] = v4[k] = centre[k] = v1[k];
        }
        *semi1 = focal;
        *semi2 = 0.0;
        *kind = CONIC_PARABOLA;
        return TRUE;
    }
    const bool ellipse = w < 1.0;
    double m[3], c[3], f1[3], e[3];
    for (int k = 0; k < 3; ++k) {
        m[k] = 0.5 * (p0[k] + p2[k]);
        // The parabola branch has taken w near 1, so the divisor is not zero. It is negative for a
        // hyperbola, which puts the centre beyond the apex as seen from the chord.
        c[k] = p1[k] + (m[k] - p1[k]) / (1.0 - w * w);
        f1[k] = (m[k] + w * p1[k]) / (1.0 + w) - c[k]; // shoulder point minus centre
        e[k] = p2[k] - p0[k];
    }
    unit(e, e);
    double d0[3], al = 0, be = 0;
    for (int k = 0; k < 3; ++k) d0[k] = p0[k] - c[k];
    if (!solve_in_plane(f1, e, d0, &al, &be)) return TRUE;
    // Relative to the centre, p0 is f1 cos s + f2 sin s on an ellipse and f1 cosh s + f2 sinh s on
    // a hyperbola. al is the cosine or cosh, so q is the square of the matching sine or sinh.
    const double q = ellipse ? 1.0 - al * al : al * al - 1.0;
    if (!(q > 0)) return TRUE;
    double f2[3];
    // The chord is parallel to the diameter conjugate to f1; this scales its unit direction to the
    // length of that semi-diameter.
    for (int k = 0; k < 3; ++k) f2[k] = e[k] * be / std::sqrt(q);
    const double ff = bs::dot3(f1, f1), gg = bs::dot3(f2, f2), fg = bs::dot3(f1, f2);
    double ax1[3], ax2[3];
    if (ellipse) {
        // This angle makes ax1 and ax2 perpendicular, and atan2 picks the solution with ax1 the
        // longer, so V1 and V2 end the major axis.
        const double th = 0.5 * std::atan2(2 * fg, ff - gg);
        const double ct = std::cos(th), st = std::sin(th);
        for (int k = 0; k < 3; ++k)
            ax1[k] = f1[k] * ct + f2[k] * st, ax2[k] = -f1[k] * st + f2[k] * ct;
    } else {
        // The hyperbolic counterpart: tanh(2 th) = -2 fg / (ff + gg) makes the axes perpendicular.
        // The argument stays inside (-1, 1) for independent f1 and f2. As cosh is positive, ax1
        // stays on the arc's own branch.
        const double th = 0.5 * std::atanh(-2 * fg / (ff + gg));
        const double ch = std::cosh(th), sh = std::sinh(th);
        for (int k = 0; k < 3; ++k)
            ax1[k] = f1[k] * ch + f2[k] * sh, ax2[k] = f1[k] * sh + f2[k] * ch;
    }
    const double a = bs::norm3(ax1), b = bs::norm3(ax2);
    for (int k = 0; k < 3; ++k) {
        centre[k] = c[k];
        v1[k] = c[k] + ax1[k], v2[k] = c[k] - ax1[k];
        v3[k] = c[k] + ax2[k], v4[k] = c[k] - ax2[k];
    }
    *semi1 = a;
    *semi2 = b;
    if (ellipse) {
        // The foci lie sqrt(a^2 - b^2) from the centre, 4 for semi-axes 5 and 3. For a circle
        // rounding can make the difference slightly negative, hence the absolute value.
        const double fc = std::sqrt(std::fabs(a * a - b * b));
        for (int k = 0; k < 3; ++k)
            pt1[k] = c[k] + fc * ax1[k] / a, pt2[k] = c[k] - fc * ax1[k] / a;
        *kind = std::fabs(a - b) <= BSparameters[BSTOLPAR_dist_tol] ? CONIC_CIRCLE : CONIC_ELLIPSE;
    } else {
        // For a hyperbola the squares add: semi-axes 3 and 4 put the focus 5 from the centre, on
        // the side of the arc's branch.
        const double fc = std::sqrt(a * a + b * b);
        for (int k = 0; k < 3; ++k) pt1[k] = c[k] + fc * ax1[k] / a, pt2[k] = c[k];
        *kind = CONIC_HYPERBOLA;
    }
    return TRUE;
}

} // extern "C"
