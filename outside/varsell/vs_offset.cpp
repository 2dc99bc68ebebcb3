// Offsets of plane curves: exact translation of lines and scaling of arcs
// about their centre, otherwise adaptive cubic Hermite pieces of
// O = C + s d N with O' = C' + s d N' + s d' N (N' from the derivative of
// n x C'), corners joined by arcs; distance laws; loop removal by cutting
// out the parameter intervals closed by self-intersections.
#include "common/bs_math.hpp"
#include "common/bs_records.hpp"
#include "common/bs_spline.hpp"
#include "outside/varsell/vs_offset.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "outside/varsell/vs_blossom.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_curveprops.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_frames.h"
#include "outside/varsell/vs_intersect.h"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_pieces.h"

namespace {

using vs::Vec;

// Offsets a curve in its plane by a fixed or varying distance, and removes loops from a
// self-crossing curve. offset_curve is the shared path: it normalises the normal, tries
// exact_offset for a constant distance, and otherwise lets hermite_offset feed OffsetTarget and
// ArcTarget to a Builder, whose poles and breaks make_curve turns into a record. The offset entry
// points differ mainly in the Distance they build and the source of the normal. Loop removal turns
// self-intersections into intervals and copies the parts between them with extract. Several steps
// test *rc after a call, so it must be RC_OK on entry.
constexpr int kMaxDepth = 22;
// Halvings one offset may spend in all: past them each piece is kept as it
// stands (its error counts in max_err), so the work stays bounded however
// badly the curve is parametrised.
constexpr bs_long kMaxHalvings = 1 << 14;

// Order 1 is refused because such a curve has no tangent to build a normal from.
bool consistent(const bspline_curve *c) {
    return bs::curve_record_ok(c, bs::kNoOrderLimit, bs::KnotCheck::range) && c->order >= 2;
}

using bs::finite3;

double dist3(const double *a, const double *b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// ---- distance functions ----------------------------------------------------

struct Distance {
    // at must fill *deriv when it is not null, because OffsetTarget puts it into the tangent.
    // constant may return true only if at gives the same value for every t, since offset_curve
    // then samples it once, at 0.
    virtual ~Distance() = default;
    virtual double at(double t, double *deriv) const = 0;
    virtual bool constant() const = 0;
};

double law_value(bs_long law_k2, double d0, double d1, double f, double *deriv) {
    double g = f, dg = 1;
    // Outside the unit interval the end value is held and the slope is zero, so the offset runs
    // parallel to the curve there.
    if (f <= 0 || f >= 1) {
        g = f <= 0 ? 0 : 1;
        dg = 0;
    } else if (law_k2 == 1) {
        g = f * f * (3 - 2 * f);
        dg = 6 * f * (1 - f);
    }
    if (deriv) *deriv = (d1 - d0) * dg;
    return d0 + (d1 - d0) * g;
}

// With flag off, d0 applies throughout and d1 is not read. With it on, t goes to law_value
// unchanged as the fraction.
struct LawDistance : Distance {
    double d0, d1;
    bs_long k2;
    bool flag;
    double at(double t, double *deriv) const override {
        if (!flag) {
            if (deriv) *deriv = 0;
            return d0;
        }
        return law_value(k2, d0, d1, t, deriv);
    }
    bool constant() const override { return !flag || d0 == d1; }
};

// A piecewise linear table of m >= 1 distances. The arrays are borrowed from the caller and must
// stay valid during the offset; table_from_words checks that params does not decrease.
struct TableDistance : Distance {
    bs_long m = 0;
    const double *params = nullptr; // null: equally spaced over [t0, t1]
    const double *values = nullptr;
    double t0 = 0, t1 = 1;
    double param(bs_long i) const {
        // A single entry has no spacing, and the m == 1 case avoids dividing by m - 1 = 0. With t0
        // = 0, t1 = 3 and m = 4, entry 2 lies at 2.
        return params ? params[i] : m == 1 ? t0 : t0 + (t1 - t0) * double(i) / double(m - 1);
    }
    double at(double t, double *deriv) const override {
        if (deriv) *deriv = 0;
        if (m == 1 || t <= param(0)) return values[0];
        if (t >= param(m - 1)) return values[m - 1];
        // Stops at the last interval that starts at or before t. Equal params form a jump whose
        // later value wins: for params 0, 1, 1, 2 and t = 1 the search ends at i = 2 and returns
        // values[2].
        bs_long i = 0;
        while (i + 2 < m && param(i + 1) <= t) ++i;
        const double a = param(i), b = param(i + 1);
        if (!(b > a)) return values[i + 1];
        if (deriv) *deriv = (values[i + 1] - values[i]) / (b - a);
        return values[i] + (values[i + 1] - values[i]) * (t - a) / (b - a);
    }
    bool constant() const override {
        for (bs_long i = 1; i < m; ++i)
            if (values[i] != values[0]) return false;
        return true;
    }
};

// ---- span evaluation without allocation ----------------------------------

struct Evaluator {
    // Borrowed, not copied: eval reads its order and knots on each call, so the curve must outlive
    // the evaluator.
    const bspline_curve *c;
    Vec<double> h; // homogeneous poles
    explicit Evaluator(const bspline_curve *cv) : c(cv), h((size_t)(4 * cv->num_poles)) {
        for (bs_long i = 0; i < cv->num_poles; ++i) {
            // Rational poles are stored already multiplied by their weights, so they serve
            // unchanged as homogeneous coordinates. Weight 1 lets non-rational curves use the same
            // evaluation.
            for (int k = 0; k < 3; ++k) h[4 * i + k] = cv->poles[3 * i + k];
            h[4 * i + 3] = cv->rational ? cv->weights[i] : 1.0;
        }
    }
    // Point and derivatives 1, 2 of the piece of span s at t: out[9].
    bool eval(bs_long s, double t, double *out, bs_long *rc) const {
        // Three groups of four homogeneous values: the point and its first and second derivatives.
        double a[12];
        // The caller names the span, so at a knot shared by two spans each side yields its own
        // derivatives. hermite_offset relies on this to see corners.
        BSevlcvbsp3(4, c->order, h.data(), c->knots, s, 2, t, a, rc);
        if (*rc != RC_OK) return false;
        if (!bs::rational_derivatives(a, 2, out)) {
            *rc = RC_WEIGHT_TOO_SMALL;
            return false;
        }
        return true;
    }
};

// Target of a Hermite fit: point and derivative with respect to v.
struct Target {
    virtual ~Target() = default;
    // dp is taken with respect to v, not the result's parameter; Builder::fit converts it. On
    // false the reason is in *rc.
    virtual bool at(double v, double *p, double *dp, bs_long *rc) const = 0;
};

// The offset of one knot span. n must be a unit vector and side is 1 or -1; ev and d are borrowed
// for the time of the fit.
struct OffsetTarget : Target {
    const Evaluator *ev;
    bs_long span;
    double n[3];
    double side;
    const Distance *d;
    bool at(double t, double *p, double *dp, bs_long *rc) const override {
        double x[9];
        if (!ev->eval(span, t, x, rc)) return false;
        double m[3], mp[3];
        // n x C' points to the left of travel seen from the tip of n: n = (0, 0, 1) and C' = (2,
        // 0, 0) give (0, 2, 0), so side 1 offsets towards +y.
        bs::cross3(n, x + 3, m);
        // n is constant, so the derivative of n x C' is n x C''.
        bs::cross3(n, x + 6, mp);
        const double len = bs::norm3(m);
        // A point where the curve has no speed has no normal, so the offset fails there. The
        // negated test also catches NaN.
        if (!(len > 0)) {
            *rc = RC_ZERO_LENGTH;
            return false;
        }
        double N[3], Np[3];
        for (int k = 0; k < 3; ++k) N[k] = m[k] / len;
        const double proj = bs::dot3(N, mp);
        // The derivative of a normalised vector: the part of mp along N changes just the length
        // and is removed, and the rest is divided by that length.
        for (int k = 0; k < 3; ++k) Np[k] = (mp[k] - N[k] * proj) / len;
        double dd = 0;
        const double dist = d->at(t, &dd);
        for (int k = 0; k < 3; ++k) {
            p[k] = x[k] + side * dist * N[k];
            dp[k] = x[3 + k] + side * (dist * Np[k] + dd * N[k]);
        }
        return true;
    }
};

// The arc about centre from `from`, turning by angle about n, v in [0, 1].
struct ArcTarget : Target {
    // r0 runs from the centre to the arc's start, n is the unit axis and angle is signed, in
    // radians.
    double centre[3], r0[3], n[3], angle;
    bool at(double v, double *p, double *dp, bs_long *) const override {
        const double a = angle * v, c = std::cos(a), s = std::sin(a);
        double nx[3];
        bs::cross3(n, r0, nx);
        const double nd = bs::dot3(n, r0);
        double r[3];
        // Rodrigues' rotation of r0 about n; the last term preserves any part of r0 along the
        // axis. With n = (0, 0, 1), r0 = (1, 0, 0) and a quarter turn, r is (0, 1, 0) at v = 1.
        for (int k = 0; k < 3; ++k) r[k] = r0[k] * c + nx[k] * s + n[k] * nd * (1 - c);
        double t[3];
        bs::cross3(n, r, t);
        for (int k = 0; k < 3; ++k) p[k] = centre[k] + r[k], dp[k] = angle * t[k];
        return true;
    }
};

// Grows one chain of cubic Bezier pieces. The caller pushes the first point, and then each kept
// piece adds three poles and one break, so two pieces give 7 poles and 2 breaks. Calls to fit must
// come in order of rising u, since results are simply appended.
struct Builder {
    Vec<double> poles; // 3 per pole
    Vec<double> knots; // interior break values (each used 3 times) and ends
    double tol = 1e-6;
    double max_err = 0;
    bs_long pieces = 0;
    // Counts across all fit calls on this builder, so one difficult span leaves fewer halvings for
    // later ones.
    bs_long halvings = 0;

    // Hermite pieces of target over v in [v0, v1] mapped onto u in [u0, u1]
    // (du/dv = lambda); the first point is already in poles.
    bool fit(const Target &tg, double v0, double v1, double u0, double lambda, const double *p0,
             const double *d0, const double *p1, const double *d1, int depth, bs_long *rc) {
        const double u1 = u0 + (v1 - v0) * lambda, h = u1 - u0;
        double b[12];
        for (int k = 0; k < 3; ++k) {
            b[k] = p0[k];
            // The inner poles sit a third of the end derivative away from the ends. Dividing by
            // lambda turns a derivative by v into one by u: for h = 2, lambda = 2 and d0 = 3 the
            // offset is 2/3 * 3 / 2 = 1.
            b[3 + k] = p0[k] + h / 3 * d0[k] / lambda;
            b[6 + k] = p1[k] - h / 3 * d1[k] / lambda;
            b[9 + k] = p1[k];
        }
        double err = 0;
        // The error is sampled at the quarter points and is the largest difference in one
        // coordinate, not a distance. The ends need no sample because the piece interpolates them.
        for (int i = 1; i <= 3; ++i) {
            const double s = 0.25 * i, r = 1 - s;
            double q[3], dq[3];
            if (!tg.at(v0 + (v1 - v0) * s, q, dq, rc)) return false;
            for (int k = 0; k < 3; ++k) {
                const double c = r * r * r * b[k] + 3 * r * r * s * b[3 + k] +
                                 3 * r * s * s * b[6 + k] + s * s * s * b[9 + k];
                err = std::max(err, std::fabs(c - q[k]));
            }
        }
        // Depth limits how short one branch can get, while halvings limits the total work. Once
        // either is used up, the piece is accepted and its error shows in max_err.
        if (err > tol && depth < kMaxDepth && halvings < kMaxHalvings) {
            ++halvings;
            const double vm = 0.5 * (v0 + v1);
            double pm[3], dm[3];
            if (!tg.at(vm, pm, dm, rc)) return false;
            // Both halves use the same midpoint and derivative, so the joint stays smooth. The
            // left half must run first to keep poles and breaks in order.
            return fit(tg, v0, vm, u0, lambda, p0, d0, pm, dm, depth + 1, rc) &&
                   fit(tg, vm, v1, u0 + (vm - v0) * lambda, lambda, pm, dm, p1, d1, depth + 1, rc);
        }
        max_err = std::max(max_err, err);
        // Starts at index 3 because the piece's first pole is already there as the last pole of
        // the piece before.
        for (int k = 3; k < 12; ++k) poles.push_back(b[k]);
        knots.push_back(u1);
        ++pieces;
        return true;
    }
};

// The result of a Builder as a new cubic (knots u0 x4, breaks x3, end x4).
bool make_curve(const Builder &b, double u0, bspline_curve **out, bs_long *rc) {
    // p pieces give n = 3p + 1 poles and 3p + 5 knots. Two pieces make 7 poles and 11 knots: 4 at
    // the start, 3 at the break and 4 at the end.
    const bs_long n = (bs_long)b.poles.size() / 3;
    bs_long local = RC_OK;
    bspline_curve *c = nullptr;
    BSalloccv(4, n, 0, 0, &c, &local);
    if (local != RC_OK) {
        *rc = RC_NO_MEMORY;
        return false;
    }
    std::memcpy(c->poles, b.poles.data(), sizeof(double) * 3 * (size_t)n);
    bs_long j = 0;
    for (int i = 0; i < 4; ++i) c->knots[j++] = u0;
    for (size_t i = 0; i + 1 < b.knots.size(); ++i)
        for (int r = 0; r < 3; ++r) c->knots[j++] = b.knots[i];
    for (int i = 0; i < 4; ++i) c->knots[j++] = b.knots.back();
    c->non_uniform = 1;
    c->planar = 1;
    // The end knots are fourfold, so the first and last poles are the curve's end points and can
    // be compared directly.
    c->phy_closed = dist3(c->poles, c->poles + 3 * (n - 1)) <= BSparameters[BSTOLPAR_dist_tol];
    *out = c;
    return true;
}

// Copy of a curve into a new record.
bspline_curve *new_copy(const bspline_curve *src, bs_long *rc) {
    bspline_curve *c = nullptr;
    bs_long local = RC_OK;
    BSalloccv(src->order, src->num_poles, src->rational, 0, &c, &local);
    if (local != RC_OK) {
        *rc = RC_NO_MEMORY;
        return nullptr;
    }
    BScv_copy(rc, src, c);
    c->num_boundaries = 0;
    return c;
}

// Exact offsets: translation of a line, scaling of an arc about its centre.
// Returns true when one applied (result in *out, or *rc set).
bool exact_offset(const bspline_curve *c, const double *n, double side, double d,
                  bspline_curve **out, bs_long *rc) {
    bs_short is_line = 0;
    BSofchkln(c, &is_line, rc);
    if (*rc != RC_OK) return true;
    const double lo = c->knots[c->order - 1];
    if (is_line) {
        double p0[3], p1[3], dir[3], N[3];
        const double *w = c->rational ? c->weights : nullptr;
        for (int k = 0; k < 3; ++k) {
            // Stored poles carry their weights, so the real end points need the division.
            p0[k] = c->poles[k] / (w ? w[0] : 1);
            p1[k] = c->poles[3 * (c->num_poles - 1) + k] / (w ? w[c->num_poles - 1] : 1);
            dir[k] = p1[k] - p0[k];
        }
        bs::cross3(n, dir, N);
        const double len = bs::norm3(N);
        // Coincident end poles leave no direction to turn into a normal; returning false sends the
        // curve on to the fit.
        if (!(len > BSparameters[BSTOLPAR_zero_tol])) return false; // no direction: fit instead
        bspline_curve *o = new_copy(c, rc);
        if (!o) return true;
        // The shift is multiplied by the pole's own weight to match the stored form. With weight 2
        // and a shift of 3 in y, a stored (4, 2, 0) becomes (4, 8, 0), which moves the point from
        // y = 1 to y = 4.
        for (bs_long i = 0; i < o->num_poles; ++i)
            for (int k = 0; k < 3; ++k)
                o->poles[3 * i + k] += (w ? w[i] : 1) * side * d * N[k] / len;
        o->planar = 1;
        *out = o;
        return true;
    }
    bs_short is_arc = 0;
    double centre[3], r = 0;
    if (!BStstcvfarc(c, &is_arc, centre, &r, nullptr, rc)) return true;
    if (!is_arc || !(r > 0)) return false;
    double x[6], m[3];
    if (!BScveval(c, lo, 1, x, rc)) return true;
    bs::cross3(n, x + 3, m);
    double away = 0;
    for (int k = 0; k < 3; ++k) away += m[k] * (x[k] - centre[k]);
    // Tells whether n x C' points away from the centre at the start of the arc. On an arc running
    // counterclockwise about n it points inwards, so sigma is -1.
    const double sigma = away >= 0 ? 1.0 : -1.0;
    // Radius 5, side 1, distance 2 and sigma -1 give f = 0.6 and a radius of 3. A distance beyond
    // the radius makes f negative and puts the arc on the far side of the centre, as offsetting
    // each point would.
    const double f = (r + side * d * sigma) / r;
    bspline_curve *o = new_copy(c, rc);
    if (!o) return true;
    const double *w = c->rational ? c->weights : nullptr;
    for (bs_long i = 0; i < o->num_poles; ++i) {
        const double wi = w ? w[i] : 1;
        // The weight is divided out, the point scaled about the centre and the weight put back.
        // Scaling the weighted pole directly would misplace the centre.
        for (int k = 0; k < 3; ++k)
            o->poles[3 * i + k] = wi * (centre[k] + (c->poles[3 * i + k] / wi - centre[k]) * f);
    }
    o->planar = 1;
    *out = o;
    return true;
}

// General offset by Hermite pieces over every span, corners joined by arcs.
bool hermite_offset(const bspline_curve *c, const double *n, double side, const Distance &dist,
                    bspline_curve **out, double *max_err, bs_long *pieces, bs_long *rc) {
    Evaluator ev(c);
    Builder b;
    b.tol = BSparameters[BSTOLPAR_dist_tol];
    const bs_long k = c->order, np = c->num_poles;
    const double lo = c->knots[k - 1], hi = c->knots[np];
    double shift = 0; // parameter length taken by corner arcs so far
    bool first = true;
    double prev_end[3] = {0, 0, 0}, prev_t = lo;
    // Spans k - 1 to np - 1 cover the curve's parameter range. Repeated knots give spans of zero
    // length, which are skipped.
    for (bs_long s = k - 1; s < np; ++s) {
        const double a = c->knots[s], e = c->knots[s + 1];
        if (!(e > a)) continue;
        OffsetTarget tg;
        tg.ev = &ev, tg.span = s, tg.side = side, tg.d = &dist;
        for (int j = 0; j < 3; ++j) tg.n[j] = n[j];
        double p0[3], d0[3], p1[3], d1[3];
        // Both ends are evaluated in this span, so at a corner p0 uses the outgoing tangent while
        // prev_end came from the incoming one.
        if (!tg.at(a, p0, d0, rc) || !tg.at(e, p1, d1, rc)) return false;
        if (first) {
            for (int j = 0; j < 3; ++j) b.poles.push_back(p0[j]);
            first = false;
        } else if (dist3(prev_end, p0) > b.tol) {
            // A corner: the arc about the curve point from the end of the last
            // piece to the start of this one.
            double x[9];
            if (!ev.eval(s, a, x, rc)) return false;
            ArcTarget arc;
            for (int j = 0; j < 3; ++j) {
                arc.centre[j] = x[j];
                arc.r0[j] = prev_end[j] - x[j];
                arc.n[j] = n[j];
            }
            double r1[3], cr[3];
            for (int j = 0; j < 3; ++j) r1[j] = p0[j] - x[j];
            bs::cross3(arc.r0, r1, cr);
            // The signed angle about n between the two radii, in [-pi, pi], so the arc takes the
            // shorter way round. From (1, 0, 0) to (0, -1, 0) with n = (0, 0, 1) it is -pi/2.
            arc.angle = std::atan2(bs::dot3(cr, n), bs::dot3(arc.r0, r1));
            const double radius = bs::norm3(arc.r0);
            const double speed = std::max(bs::norm3(x + 3), 1e-300);
            // Arc length divided by the curve's speed keeps the parameter rate close to the
            // neighbouring span's: radius 2, a quarter turn and speed 10 give about 0.314. The
            // lower limit keeps the breaks strictly increasing.
            const double ulen = std::max(radius * std::fabs(arc.angle) / speed, 1e-9 * (hi - lo));
            double q0[3], e0[3], q1[3], e1[3];
            arc.at(0, q0, e0, rc);
            arc.at(1, q1, e1, rc);
            // The computed ends are replaced by the neighbours' own points, so rounding or a
            // change of distance leaves no gap at the joints.
            for (int j = 0; j < 3; ++j) q0[j] = prev_end[j], q1[j] = p0[j];
            // v runs from 0 to 1, so ulen is both the parameter length of the arc and du/dv.
            if (!b.fit(arc, 0, 1, prev_t + shift, ulen, q0, e0, q1, e1, 0, rc)) return false;
            shift += ulen;
        } else {
            // Continuous: start exactly where the last piece ended.
            for (int j = 0; j < 3; ++j) p0[j] = prev_end[j];
        }
        // With lambda = 1 a span keeps its parameter length and is merely moved along by the arcs
        // inserted before it.
        if (!b.fit(tg, a, e, a + shift, 1.0, p0, d0, p1, d1, 0, rc)) return false;
        for (int j = 0; j < 3; ++j) prev_end[j] = p1[j];
        prev_t = e;
    }
    // A closed curve with a corner at its seam: close the offset with the
    // arc about the seam point too.
    double first_pt[3] = {b.poles[0], b.poles[1], b.poles[2]}, c0[6], c1[3];
    if (!BScveval(c, lo, 1, c0, rc) || !BScveval(c, hi, 0, c1, rc)) return false;
    // The source closes but its offset does not, so the tangents differ at the seam. The arc
    // starts at the last offset point and ends exactly on the first.
    if (dist3(c0, c1) <= b.tol && dist3(prev_end, first_pt) > b.tol) {
        ArcTarget arc;
        for (int j = 0; j < 3; ++j) {
            arc.centre[j] = c1[j];
            arc.r0[j] = prev_end[j] - c1[j];
            arc.n[j] = n[j];
        }
        double r1[3], cr[3];
        for (int j = 0; j < 3; ++j) r1[j] = first_pt[j] - c1[j];
        bs::cross3(arc.r0, r1, cr);
        arc.angle = std::atan2(bs::dot3(cr, n), bs::dot3(arc.r0, r1));
        const double speed = std::max(bs::norm3(c0 + 3), 1e-300);
        const double ulen =
            std::max(bs::norm3(arc.r0) * std::fabs(arc.angle) / speed, 1e-9 * (hi - lo));
        double q0[3], e0[3], q1[3], e1[3];
        arc.at(0, q0, e0, rc);
        arc.at(1, q1, e1, rc);
        for (int j = 0; j < 3; ++j) q0[j] = prev_end[j], q1[j] = first_pt[j];
        if (!b.fit(arc, 0, 1, hi + shift, ulen, q0, e0, q1, e1, 0, rc)) return false;
        shift += ulen;
    }
    if (!make_curve(b, lo, out, rc)) return false;
    // Corner arcs have stretched the range to [lo, hi + shift]; the source curve's own range is
    // passed here. Without arcs the parameters already agree and the call is skipped.
    if (shift > 0) BSofrparcv(*out, lo, hi, rc);
    if (max_err) *max_err = b.max_err;
    if (pieces) *pieces = b.pieces;
    return *rc == RC_OK;
}

// Takes a normal of any usable length and a side whose sign alone counts, with 0 treated as
// positive. max_err and pieces may be null; an exact result reports 0 and 1.
bool offset_curve(const bspline_curve *c, const double *normal, bs_long side, const Distance &d,
                  bspline_curve **out, double *max_err, bs_long *pieces, bs_long *rc) {
    double n[3] = {normal[0], normal[1], normal[2]};
    const double len = bs::norm3(n);
    // A normal without length defines no plane. The targets and the corner angles need unit
    // length, so scaling happens before either method runs.
    if (!(len > BSparameters[BSTOLPAR_zero_tol])) {
        *rc = RC_ZERO_LENGTH;
        return false;
    }
    for (double &x : n) x /= len;
    const double s = side >= 0 ? 1.0 : -1.0;
    if (d.constant()) {
        bspline_curve *o = nullptr;
        // True means the exact method has dealt with the curve, successfully or not, so *rc
        // decides. False means the shape is neither case and the fit takes over.
        if (exact_offset(c, n, s, d.at(0, nullptr), &o, rc)) {
            if (*rc != RC_OK) return false;
            *out = o;
            if (max_err) *max_err = 0;
            if (pieces) *pieces = 1;
            return true;
        }
    }
    // The fit's buffers can throw while growing. The exception becomes a status here so that it
    // does not leave through the C entry points.
    try {
        return hermite_offset(c, n, s, d, out, max_err, pieces, rc);
    } catch (const std::bad_alloc &) {
        *rc = RC_NO_SCRATCH;
        return false;
    }
}

// ---- joining parts ---------------------------------------------------------

// out = A followed by B (A's end at B's start), B's parameters moved to start
// at A's end, the joint a knot of multiplicity order - 1.  Both parts are
// clamped and of one order and rational flag.
void join_parts(const bspline_curve *A, const bspline_curve *B, bspline_curve *out) {
    const bs_long k = A->order, na = A->num_poles, nb = B->num_poles;
    const double end = A->knots[na], shift = end - B->knots[k - 1];
    // Multiplying B's weights and weighted poles by one factor leaves its shape alone and makes
    // the weights meet at the joint. If A ends with weight 2 and B starts with 0.5, the factor is
    // 4.
    const double scale = A->rational ? A->weights[na - 1] / B->weights[0] : 1.0;
    std::memmove(out->poles, A->poles, sizeof(double) * 3 * (size_t)na);
    if (A->rational) std::memmove(out->weights, A->weights, sizeof(double) * (size_t)na);
    // B's first pole is skipped because A's last pole stands for both, giving na + nb - 1 poles.
    for (bs_long i = 1; i < nb; ++i) {
        for (int c = 0; c < 3; ++c) out->poles[3 * (na + i - 1) + c] = B->poles[3 * i + c] * scale;
        if (A->rational) out->weights[na + i - 1] = B->weights[i] * scale;
    }
    bs_long j = 0;
    // Knots are A's first na, then the joint k - 1 times, then B's from index k on. Two cubics
    // with knots 0 0 0 0 1 1 1 1 give 0 0 0 0 1 1 1 2 2 2 2, which is 11 knots for 7 poles.
    for (bs_long i = 0; i < na; ++i) out->knots[j++] = A->knots[i];
    for (bs_long i = 0; i < k - 1; ++i) out->knots[j++] = end;
    for (bs_long i = k; i < nb + k; ++i) out->knots[j++] = B->knots[i] + shift;
    out->order = A->order;
    out->num_poles = na + nb - 1;
    out->num_knots = na + nb - 1 + k;
    out->rational = A->rational;
    bs::set_curve_flags(out, 1, (A->planar && B->planar), 0);
}

// A new curve: the part of c from a to b, where b may run past the end of a
// closed curve (then it continues from the start).
bspline_curve *extract(const bspline_curve *c, double a, double b, bs_long *rc) {
    const bs_long k = c->order, n = c->num_poles;
    const double lo = c->knots[k - 1], hi = c->knots[n], range = hi - lo;
    const bs_short opt = 1;
    bspline_curve *out = nullptr;
    bs_long local = RC_OK;
    // Room for two parts of up to n + k poles each, less the one they share once joined.
    BSalloccv(c->order, 2 * n + 2 * k, c->rational, 0, &out, &local);
    if (local != RC_OK) {
        *rc = RC_NO_MEMORY;
        return nullptr;
    }
    const double tol = 1e-12 * range;
    // An end beyond hi by rounding alone is pulled back to hi, so it does not start a second part
    // of almost no length.
    if (b <= hi + tol) {
        const double bb = std::min(b, hi);
        if (BSactivsplt(rc, c, &a, &bb, out, &opt)) return out;
    } else {
        bspline_curve *A = nullptr, *B = nullptr;
        BSalloccv(c->order, n + k, c->rational, 0, &A, &local);
        BSalloccv(c->order, n + k, c->rational, 0, &B, &local);
        // The end seen from the curve's start: on [0, 10] with a = 7 and b = 12, A covers 7 to 10,
        // B covers 0 to 2 and the joined curve runs from 7 to 12.
        const double b2 = b - range;
        if (local != RC_OK) {
            *rc = RC_NO_MEMORY;
        } else if (hi - a <= tol) {
            // With a at hi the first part would have no length, so the piece from the start is
            // taken alone and its parameters are moved to begin at hi.
            BSactivsplt(rc, c, &lo, &b2, out, &opt);
            BSofrparcv(out, hi, hi + (b2 - lo), rc);
        } else if (BSactivsplt(rc, c, &a, &hi, A, &opt) && BSactivsplt(rc, c, &lo, &b2, B, &opt)) {
            join_parts(A, B, out);
        }
        // Freeing reports into its own status word so that it cannot disturb *rc, which decides
        // the outcome just below.
        bs_long r2 = RC_OK;
        BSfreecv(&r2, A);
        BSfreecv(&r2, B);
        if (*rc == RC_OK) return out;
    }
    bs_long r2 = RC_OK;
    BSfreecv(&r2, out);
    return nullptr;
}

// False can also mean that an end could not be evaluated, so a caller that must tell the two apart
// has to look at *rc.
bool closed_curve(const bspline_curve *c, bs_long *rc) {
    if (c->phy_closed) return true;
    double a[3], b[3];
    if (!BScveval(c, c->knots[c->order - 1], 0, a, rc) ||
        !BScveval(c, c->knots[c->num_poles], 0, b, rc))
        return false;
    return dist3(a, b) <= BSparameters[BSTOLPAR_dist_tol];
}

bool words_ok(const void *w1, const void *w3) {
    return w1 && w3 && *static_cast<const bs_long *>(w1) >= 1;
}

// w1 points to the count, w2 to the optional parameters and w3 to the distances; d keeps the
// pointers without copying. Equal neighbouring parameters are accepted as a jump. t0 < t1 is
// required even when parameters are given.
bool table_from_words(const void *w1, const void *w2, const void *w3, double t0, double t1,
                      TableDistance &d) {
    if (!words_ok(w1, w3) || !(t0 < t1)) return false;
    d.m = *static_cast<const bs_long *>(w1);
    d.params = static_cast<const double *>(w2);
    d.values = static_cast<const double *>(w3);
    d.t0 = t0, d.t1 = t1;
    for (bs_long i = 0; i < d.m; ++i) {
        if (!std::isfinite(d.values[i])) return false;
        if (d.params && (!std::isfinite(d.params[i]) || (i > 0 && d.params[i] < d.params[i - 1])))
            return false;
    }
    return true;
}

} // namespace

extern "C" {

// distance is the value at fraction 0 and law_d1 the value at 1. From 2 to 6, fraction 0.5 gives 4
// under either law. A count of zero is accepted with null arrays.
void BSlawcvvals(bs_long law_k2, double distance, double law_d1, double law_d2, double law_d3,
                 bs_long count, const double *fractions, bs_long law_k1, double *values,
                 bs_long *rc) {
    (void)law_d2, (void)law_d3, (void)law_k1;
    if (count < 0 || (count > 0 && (!fractions || !values))) {
        *rc = RC_INVALID;
        return;
    }
    for (bs_long i = 0; i < count; ++i)
        values[i] = law_value(law_k2, distance, law_d1, fractions[i], nullptr);
}

// *offset is cleared once the input has passed, so a later failure leaves it null. With law_flag
// zero, distance applies along the whole curve.
void BSxycvoffwl(const bspline_curve *curve, double distance, double law_d1, bs_long law_k1,
                 bs_long law_k2, double law_d2, double law_d3, bs_short law_flag,
                 const double *normal, bs_long side, bspline_curve **offset, bs_long *rc) {
    (void)law_k1, (void)law_d2, (void)law_d3;
    if (!consistent(curve) || !normal || !offset || !std::isfinite(distance) ||
        !std::isfinite(law_d1) || !finite3(normal)) {
        *rc = RC_INVALID;
        return;
    }
    *offset = nullptr;
    LawDistance d;
    d.d0 = distance, d.d1 = law_d1, d.k2 = law_k2, d.flag = law_flag != 0;
    offset_curve(curve, normal, side, d, offset, nullptr, nullptr, rc);
}

// Takes the plane normal from the curve itself and reverses it when flag is set. out_normal and
// out_side are written after success and describe the direction used, including the reversal.
void BScvoff3d(const bspline_curve *curve, double distance, bs_short side, bs_short flag,
               bs_long mode, bs_long option, double *work_vector, void *reserved,
               bs_long *work_long, void *work_block, bspline_curve **out_curve, double *out_normal,
               bs_long *out_side, bs_long *rc) {
    (void)mode, (void)option, (void)work_vector, (void)reserved, (void)work_long, (void)work_block;
    if (!consistent(curve) || !out_curve || !out_normal || !out_side || !std::isfinite(distance)) {
        *rc = RC_INVALID;
        return;
    }
    *out_curve = nullptr;
    double n[3];
    if (!BScvnormal(rc, curve, n)) return;
    if (flag)
        for (double &x : n) x = -x;
    // A side other than 1 counts as -1 here, so 0 selects the negative side.
    const bs_long s = side == 1 ? 1 : -1;
    LawDistance d;
    d.d0 = d.d1 = distance, d.k2 = 0, d.flag = false;
    if (!offset_curve(curve, n, s, d, out_curve, nullptr, nullptr, rc)) return;
    for (int k = 0; k < 3; ++k) out_normal[k] = n[k];
    *out_side = s;
}

// The decision rests on the poles. A curve whose poles all coincide also counts as a line;
// exact_offset then finds no direction and leaves it to the fit.
void BSofchkln(const bspline_curve *curve, bs_short *is_line, bs_long *rc) {
    if (!curve || !curve->poles || curve->num_poles < 1 || !is_line ||
        (curve->rational && !curve->weights)) {
        *rc = RC_INVALID;
        return;
    }
    bs_long code = 0;
    double n[3];
    BSptlnplan(curve->num_poles, curve->rational, curve->poles, curve->weights, &code, n, rc);
    if (*rc != RC_OK) return;
    *is_line = code == PTS_COINCIDENT || code == PTS_COLLINEAR ? 1 : 0;
}

void BSofnorm(const bspline_curve *curve, bs_long plane_option, bs_short normal_given, double *work,
              double *plane, bspline_curve **base, double *normal, bs_long *rc) {
    (void)plane_option, (void)normal_given, (void)work;
    if (!consistent(curve) || !base || !normal) {
        *rc = RC_INVALID;
        return;
    }
    *base = nullptr;
    double n[3];
    if (!BScvnormal(rc, curve, n)) return;
    const double eps = 1e-12;
    // Picks the last component that is not negligible and makes it positive, so opposite normals
    // of one plane give the same answer: (0, 0, -1) becomes (0, 0, 1) and (0.6, -0.8, 0) becomes
    // (-0.6, 0.8, 0).
    const double lead = std::fabs(n[2]) > eps ? n[2] : std::fabs(n[1]) > eps ? n[1] : n[0];
    if (lead < 0)
        for (double &x : n) x = -x;
    bspline_curve *b = new_copy(curve, rc);
    if (!b) return;
    for (int k = 0; k < 3; ++k) normal[k] = n[k];
    if (plane) {
        const double w = curve->rational ? curve->weights[0] : 1.0;
        for (int k = 0; k < 3; ++k) plane[k] = n[k];
        // The constant of n . x + plane[3] = 0 through the first pole, with its weight divided
        // out: n = (0, 0, 1) and a pole at height 5 give -5.
        plane[3] = -(n[0] * curve->poles[0] + n[1] * curve->poles[1] + n[2] * curve->poles[2]) / w;
    }
    *base = b;
}

// Finds the side that offsets a closed curve outwards; an open curve has no outside and keeps side
// 1. For an open curve the return comes after matrix and side are set.
void BSfndoffdir(const bspline_curve *base, bs_long plane_option, const double *normal,
                 bs_long *side, double *matrix, bs_long *rc) {
    (void)plane_option;
    if (!consistent(base) || !normal || !side || !matrix) {
        *rc = RC_INVALID;
        return;
    }
    if (!BStrans2(normal, 1, matrix, rc)) return;
    *side = 1;
    if (!closed_curve(base, rc)) return;
    // Signed area about the normal from a dense polygon of the curve.
    const bs_long k = base->order, n = base->num_poles;
    const double lo = base->knots[k - 1], hi = base->knots[n];
    // 32 samples per pole, counting at most 64 poles: 4 poles give 128 samples and large curves
    // stop at 2048.
    const int samples = 32 * (int)std::min<bs_long>(n, 64);
    double area = 0, prev[3], first[3];
    if (!BScveval(base, lo, 0, prev, rc)) return;
    std::memcpy(first, prev, sizeof prev);
    for (int i = 1; i <= samples; ++i) {
        double x[3], c[3];
        if (!BScveval(base, lo + (hi - lo) * i / samples, 0, x, rc)) return;
        // Triangles fan out from the first point, which keeps the products small when the curve
        // lies far from the origin.
        const double a[3] = {prev[0] - first[0], prev[1] - first[1], prev[2] - first[2]};
        const double b[3] = {x[0] - first[0], x[1] - first[1], x[2] - first[2]};
        bs::cross3(a, b, c);
        // The sum is twice the signed area, but its sign is enough. Positive means
        // counterclockwise about the normal, where n x C' points inwards, so side -1 is the
        // outward one.
        area += bs::dot3(c, normal);
        std::memcpy(prev, x, sizeof x);
    }
    *side = area > 0 ? -1 : 1;
}

// Moves the start of a closed curve to *u. The result's parameters continue past the old end: on
// [0, 10] with *u = 3 it runs from 3 to 13.
bs_short BSclcvshffl(bs_long *rc, const bspline_curve *curve, const double *u, const bs_short *flag,
                     bspline_curve *out) {
    (void)flag;
    if (!consistent(curve) || !u || !std::isfinite(*u) || !out || !out->poles || !out->knots ||
        (curve->rational && !out->weights)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const bs_long k = curve->order, n = curve->num_poles;
    const double lo = curve->knots[k - 1], hi = curve->knots[n];
    if (*u < lo || *u > hi) {
        *rc = RC_INVALID;
        return FALSE;
    }
    if (!closed_curve(curve, rc)) {
        // An evaluation error from closed_curve is kept; RC_NOT_CONNECTED is for a curve that was
        // measured and found open.
        if (*rc == RC_OK) *rc = RC_NOT_CONNECTED;
        return FALSE;
    }
    double tol = 0;
    BScvkttol2(curve->order, curve->knots, n, nullptr, nullptr, &tol, rc);
    // A start within knot tolerance of either end would split off a part of almost no length.
    if (*u - lo <= tol || hi - *u <= tol) {
        // The seam is there already (clamped copy).
        const bs_short opt = 1;
        return BSactivsplt(rc, curve, &lo, &hi, out, &opt);
    }
    bspline_curve *part = extract(curve, *u, *u + (hi - lo), rc);
    if (!part) return FALSE;
    BScv_copy(rc, part, out);
    bs_long r2 = RC_OK;
    BSfreecv(&r2, part);
    return *rc == RC_OK ? TRUE : FALSE;
}

// Splits the curve at its self-intersections, drops the loops and returns the remaining parts as
// new records owned by the caller. *count rises with each stored curve, so after a failure it
// tells how many have to be freed.
void BSofrmlp3(const bspline_curve *curve, bs_short loop_mode, bs_long *count, bs_long capacity,
               bspline_curve **curves, bs_long *rc) {
    (void)loop_mode;
    if (!consistent(curve) || !count || !curves || capacity < 1) {
        *rc = RC_INVALID;
        return;
    }
    *count = 0;
    try {
        bs_long np = 0, oc = 0;
        double *pa = nullptr, *pb = nullptr, *o1 = nullptr, *o2 = nullptr, *o3 = nullptr,
               *o4 = nullptr;
        if (!BScv_slfint(rc, curve, &np, &pa, &pb, &oc, &o1, &o2, &o3, &o4)) return;
        const bs_long k = curve->order, n = curve->num_poles;
        const double lo = curve->knots[k - 1], hi = curve->knots[n], R = hi - lo;
        const bool closed = closed_curve(curve, rc);
        // Loop intervals, relative to lo, possibly wrapping (end > R).
        Vec<std::pair<double, double>> loops;
        for (bs_long i = 0; i < np; ++i) {
            double a = pa[i] - lo, b = pb[i] - lo;
            // On a closed curve a crossing separates two loops, and the one shorter in parameter
            // is dropped. With R = 10, a = 1 and b = 9 the direct loop has length 8, so the
            // interval becomes 9 to 11, across the seam.
            if (closed && R - (b - a) < b - a) std::swap(a, b), b += R;
            loops.push_back({a, b});
        }
        // The intersection arrays are released before the status test, so an error from
        // closed_curve returns without leaking them.
        for (double *p : {pa, pb, o1, o2, o3, o4}) BSdbgfree(p);
        if (*rc != RC_OK) return;
        // Rotate a closed curve so that it starts where a loop ends.
        double c = 0;
        // c is the new origin, measured from lo. Starting at a loop's end keeps the old seam from
        // dividing a part that should stay whole. An open curve keeps c = 0.
        if (closed && !loops.empty()) c = std::fmod(loops[0].second, R);
        Vec<std::pair<double, double>> cut;
        for (auto l : loops) {
            // Adding 2R keeps the argument of fmod positive. For R = 10 and the loop 9 to 11, c is
            // 1 and the loop becomes 8 to 10.
            double a = closed ? std::fmod(l.first - c + 2 * R, R) : l.first;
            double b = a + (l.second - l.first);
            // A loop that runs over the new origin is stored as two intervals, one at each end of
            // the range.
            if (b > R) {
                cut.push_back({a, R});
                cut.push_back({0, b - R});
            } else {
                cut.push_back({a, b});
            }
        }
        std::sort(cut.begin(), cut.end());
        Vec<std::pair<double, double>> keep;
        double pos = 0;
        const double tiny = 1e-9 * R;
        // With the cuts sorted by start, pos is the furthest end so far and the gaps before the
        // next start are kept. Cuts 1 to 3 and 2 to 5 with R = 10 keep 0 to 1 and 5 to 10. Gaps up
        // to 1e-9 of the range are ignored.
        for (auto l : cut) {
            if (l.first - pos > tiny) keep.push_back({pos, l.first});
            pos = std::max(pos, l.second);
        }
        if (R - pos > tiny) keep.push_back({pos, R});
        for (auto part : keep) {
            if (*count >= capacity) {
                *rc = RC_NO_MEMORY;
                return;
            }
            bspline_curve *pc = extract(curve, lo + c + part.first, lo + c + part.second, rc);
            if (!pc) return;
            curves[(*count)++] = pc;
        }
    } catch (const std::bad_alloc &) {
        *rc = RC_NO_SCRATCH;
    }
}

// Offset by a table of distances. w4 may give the normal and w5 the side; when null, the z axis
// and side 1 are used. t0 and t1 place the entries when w2 gives no parameters.
void BSvrcvofntp(const bspline_curve *curve, const void *w1, const void *w2, const void *w3,
                 const void *w4, const void *w5, const void *, const void *, const void *,
                 const void *, const void *, const void *, const void *, const void *, const void *,
                 double t0, double t1, bspline_curve **result, bs_long *rc) {
    TableDistance d;
    if (!consistent(curve) || !result || !table_from_words(w1, w2, w3, t0, t1, d)) {
        *rc = RC_INVALID;
        return;
    }
    *result = nullptr;
    const double z[3] = {0, 0, 1};
    const double *n = w4 ? static_cast<const double *>(w4) : z;
    const bs_long side = w5 ? *static_cast<const bs_long *>(w5) : 1;
    offset_curve(curve, n, side, d, result, nullptr, nullptr, rc);
}

// The same offset as BSvrcvofntp, with the fit reported too: x1 receives the curve, x2 the largest
// sampled error and x3 the number of pieces. x2 and x3 may be null.
void BSvrcvofwtp(const bspline_curve *curve, const void *w1, const void *w2, const void *w3,
                 const void *w4, const void *w5, const void *, const void *, const void *,
                 const void *, const void *, const void *, const void *, const void *, const void *,
                 double t0, double t1, void *x1, void *x2, void *x3, bs_long *rc) {
    TableDistance d;
    if (!consistent(curve) || !x1 || !table_from_words(w1, w2, w3, t0, t1, d)) {
        *rc = RC_INVALID;
        return;
    }
    auto *result = static_cast<bspline_curve **>(x1);
    *result = nullptr;
    const double z[3] = {0, 0, 1};
    const double *n = w4 ? static_cast<const double *>(w4) : z;
    const bs_long side = w5 ? *static_cast<const bs_long *>(w5) : 1;
    offset_curve(curve, n, side, d, result, static_cast<double *>(x2), static_cast<bs_long *>(x3),
                 rc);
}

// Moves the poles next to the ends, which set the end tangents of a clamped curve, and leaves the
// end poles alone. The points are given unweighted. With three poles both requests address the
// middle pole and the end point wins.
void BSmodcvtnpl(bspline_curve *curve, bs_short start_on, const double *start_pt, bs_short end_on,
                 const double *end_pt, bs_long *rc) {
    if (!curve || !curve->poles || curve->num_poles < 3 || (curve->rational && !curve->weights) ||
        (start_on && !start_pt) || (end_on && !end_pt)) {
        *rc = RC_INVALID;
        return;
    }
    const bs_long i1 = 1, i2 = curve->num_poles - 2;
    if (start_on) {
        const double w = curve->rational ? curve->weights[i1] : 1.0;
        for (int k = 0; k < 3; ++k) curve->poles[3 * i1 + k] = w * start_pt[k];
    }
    if (end_on) {
        const double w = curve->rational ? curve->weights[i2] : 1.0;
        for (int k = 0; k < 3; ++k) curve->poles[3 * i2 + k] = w * end_pt[k];
    }
}

// Merges overlapping loop intervals of a curve into disjoint ones in ascending order. The three
// result arrays are separate blocks owned by the caller.
void BSpreploop(bs_long *rc, const bspline_curve *curve, const bs_long *count,
                const double *params_a, const double *params_b, const bs_long *overlap_count,
                const double *ovl_a, const double *ovl_b, const double *ovl_pts_a,
                const double *ovl_pts_b, bs_long *cut_count, double **cuts, bs_long *loop_count,
                bs_long **loop_kinds, double **loop_params) {
    (void)overlap_count, (void)ovl_a, (void)ovl_b, (void)ovl_pts_a, (void)ovl_pts_b;
    // Outputs are cleared before the checks, each if present, so a refused call or an empty input
    // leaves null arrays and zero counts.
    if (cut_count) *cut_count = 0;
    if (loop_count) *loop_count = 0;
    if (cuts) *cuts = nullptr;
    if (loop_kinds) *loop_kinds = nullptr;
    if (loop_params) *loop_params = nullptr;
    if (!curve || !curve->knots || curve->order < 1 || curve->num_poles < curve->order || !count ||
        *count < 0 || (*count > 0 && (!params_a || !params_b)) || !cut_count || !cuts ||
        !loop_count || !loop_kinds || !loop_params) {
        *rc = RC_INVALID;
        return;
    }
    const bs_long n = *count;
    if (n == 0) return;
    const double lo = curve->knots[curve->order - 1], hi = curve->knots[curve->num_poles];
    for (bs_long i = 0; i < n; ++i)
        if (!(params_a[i] < params_b[i]) || params_a[i] < lo || params_b[i] > hi) {
            *rc = RC_INVALID;
            return;
        }
    try {
        vs::Vec<bs_long> order((size_t)n);
        // Indices are sorted instead of the intervals, because the caller's arrays are const and
        // each start must stay with its end.
        for (bs_long i = 0; i < n; ++i) order[(size_t)i] = i;
        std::sort(order.begin(), order.end(),
                  [&](bs_long x, bs_long y) { return params_a[x] < params_a[y]; });
        // Union of the loop intervals, in place over the sorted order.
        vs::Vec<double> ends;
        for (bs_long i : order) {
            // Starts are ascending, so comparing with the last merged end is enough; touching
            // intervals join too. 0 to 2, 1 to 3, 3 to 4 and 6 to 7 become 0 to 4 and 6 to 7, so q
            // is 2.
            if (!ends.empty() && params_a[i] <= ends.back()) {
                ends.back() = std::max(ends.back(), params_b[i]);
            } else {
                ends.push_back(params_a[i]);
                ends.push_back(params_b[i]);
            }
        }
        const bs_long q = (bs_long)(ends.size() / 2);
        double *c = static_cast<double *>(BSdbgalloc(sizeof(double) * 2 * (size_t)q));
        double *lp = static_cast<double *>(BSdbgalloc(sizeof(double) * 2 * (size_t)q));
        bs_long *lk = static_cast<bs_long *>(BSdbgalloc(sizeof(bs_long) * (size_t)q));
        // The outputs are assigned after all three allocations succeed, so the caller does not
        // receive a partial result.
        if (!c || !lp || !lk) {
            BSdbgfree(c);
            BSdbgfree(lp);
            BSdbgfree(lk);
            *rc = RC_NO_MEMORY;
            return;
        }
        for (bs_long j = 0; j < 2 * q; ++j) c[j] = lp[j] = ends[(size_t)j];
        for (bs_long j = 0; j < q; ++j) lk[j] = 2;
        *cut_count = q;
        *cuts = c;
        *loop_count = q;
        *loop_kinds = lk;
        *loop_params = lp;
    } catch (...) {
        *rc = RC_NO_SCRATCH;
    }
}

} // extern "C"
