// Line/surface and curve/surface hits by Bezier subdivision with hull
// pruning and Newton refinement on the whole records; surface/surface
// points with one parameter held and normal feet by Newton iterations.
#include "common/bs_math.hpp"
#include "common/bs_records.hpp"
#include "outside/varsell/vs_surfhits.h"

#include <algorithm>
#include <initializer_list>
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_bezierform.h"
#include "outside/varsell/vs_blossom.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_sfpoints.h"
#include "outside/varsell/vs_spans.h"

namespace {

using DVec = vs::Vec<double>;

// Surface pieces are allowed twice this depth because their halvings alternate between u and v, so
// each direction is cut at most 12 times, down to 1/4096 of a span.
constexpr int kMaxDepth = 12;          // halvings of one piece
// Relative to the pole box, so the search scales with the model: a record whose box diagonal is
// 500 is cut until its pieces measure 1 or less.
constexpr double kLeafFraction = 2e-3; // leaf size against the whole record's box
// Bounds the work when a line or curve runs along the surface and very many leaves survive. On
// reaching it, the search loops stop and keep the hits found so far.
constexpr int kMaxStarts = 4096;       // Newton starts of one search
constexpr int kNewtonSteps = 40;

using bs::finite3;

// Solves the 3 x 3 system with columns c0, c1, c2 for rhs (Cramer's rule);
// false when singular.
bool solve3(const double *c0, const double *c1, const double *c2, const double *rhs, double *x) {
    // Determinant of the matrix with columns a, b, c, expanded along the first row.
    auto det = [](const double *a, const double *b, const double *c) {
        return a[0] * (b[1] * c[2] - b[2] * c[1]) - b[0] * (a[1] * c[2] - a[2] * c[1]) +
               c[0] * (a[1] * b[2] - a[2] * b[1]);
    };
    const double d = det(c0, c1, c2);
    // The product of the column lengths makes the singularity test independent of parameter
    // scaling. Orthogonal columns of lengths 1, 1 and 1e-6 give d = 1e-6 and scale = 1e-6, a ratio
    // of 1, and are accepted although d is tiny.
    const double scale = std::sqrt(bs::dot3(c0, c0) * bs::dot3(c1, c1) * bs::dot3(c2, c2));
    // The comparison is negated so that a NaN determinant or a zero column (0 > 0 is false) also
    // counts as singular, before the divisions by d.
    if (!(std::fabs(d) > 1e-14 * scale) || !std::isfinite(d)) return false;
    x[0] = det(rhs, c1, c2) / d;
    x[1] = det(c0, rhs, c2) / d;
    x[2] = det(c0, c1, rhs) / d;
    return true;
}

// Closed parameter interval. Open directions are clamped to its ends, while closed ones are
// wrapped by the period hi - lo, which must be positive.
struct Range {
    double lo, hi;
    double clamp(double t) const { return t < lo ? lo : t > hi ? hi : t; }
    double wrap(double t) const {
        const double len = hi - lo;
        // fmod keeps the sign of its first argument, so a negative remainder is lifted by one
        // period. With lo = 2, hi = 5 and t = 1, the remainder -1 becomes 2 and the result is 4; t
        // = 5 maps to 2, the start of the range.
        double r = std::fmod(t - lo, len);
        if (r < 0) r += len;
        return lo + r;
    }
};

// A B-spline is defined between knot order - 1 and knot num_poles, not over the whole knot vector.
// With order 4 and 7 poles that is knots[3] to knots[7] out of 11 knots.
Range u_range(const bspline_surface *s) {
    return {s->u_knots[s->u_order - 1], s->u_knots[s->u_num_poles]};
}
Range v_range(const bspline_surface *s) {
    return {s->v_knots[s->v_order - 1], s->v_knots[s->v_num_poles]};
}
Range t_range(const bspline_curve *c) { return {c->knots[c->order - 1], c->knots[c->num_poles]}; }

// ---- Bezier pieces with homogeneous poles (x w, y w, z w, w) ----------------

struct Piece {
    // Orders, which are also the pole counts in each direction.
    int ku = 1, kv = 1; // kv = 1 for a curve span
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    // Total number of halvings since the Bezier piece was cut out, u and v together. Its parity
    // picks the next direction for a surface piece.
    int depth = 0;
    // Pole (i, j) starts at 4 * (j * ku + i), so u runs fastest. Subdividing in this weighted form
    // stays exact for rational pieces, where averaging the projected points would not.
    DVec h;
    void box(double *mn, double *mx) const {
        for (int c = 0; c < 3; ++c) mn[c] = mx[c] = 0.0; // a piece without poles
        for (int q = 0; q < ku * kv; ++q)
            for (int c = 0; c < 3; ++c) {
                // Dividing by the weight gives the pole's position in space. The box encloses the
                // piece itself only when the weights are positive, which is why callers check
                // weights_positive before pruning with it.
                const double x = h[4 * q + c] / h[4 * q + 3];
                if (q == 0 || x < mn[c]) mn[c] = x;
                if (q == 0 || x > mx[c]) mx[c] = x;
            }
    }
    double diag() const {
        double mn[3], mx[3];
        box(mn, mx);
        return std::sqrt((mx[0] - mn[0]) * (mx[0] - mn[0]) + (mx[1] - mn[1]) * (mx[1] - mn[1]) +
                         (mx[2] - mn[2]) * (mx[2] - mn[2]));
    }
};

// Halves a piece in u (dir 0) or v (dir 1) by de Casteljau at the middle.
void halve(const Piece &p, int dir, Piece *a, Piece *b) {
    *a = p;
    *b = p;
    a->depth = b->depth = p.depth + 1;
    // n poles lie along the split direction and rows is the number of independent pole rows across
    // it; each row is split on its own.
    const int n = dir == 0 ? p.ku : p.kv, rows = dir == 0 ? p.kv : p.ku;
    // Holds one row of poles, so the orders must not exceed vs::kMaxOrder. The entry points pass
    // that limit to the record checks before searching.
    double tmp[4 * vs::kMaxOrder];
    for (int r = 0; r < rows; ++r) {
        auto at = [&](int i) { return dir == 0 ? r * p.ku + i : i * p.ku + r; };
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 4; ++c) tmp[4 * i + c] = p.h[4 * at(i) + c];
        // At each level the first remaining point is the next pole of the lower half and the last
        // one is a pole of the upper half, filled from its end. Poles 0, 4, 2 average to 2, 3 and
        // then 2.5, giving halves 0, 2, 2.5 and 2.5, 3, 2.
        for (int level = 0; level < n; ++level) {
            for (int c = 0; c < 4; ++c) {
                a->h[4 * at(level) + c] = tmp[c];
                b->h[4 * at(n - 1 - level) + c] = tmp[4 * (n - 1 - level) + c];
            }
            // Runs upward in place: entry i + 1 is read before it is overwritten, so no second
            // buffer is needed.
            for (int i = 0; i + 1 < n - level; ++i)
                for (int c = 0; c < 4; ++c)
                    tmp[4 * i + c] = 0.5 * (tmp[4 * i + c] + tmp[4 * (i + 1) + c]);
        }
    }
    // Both halves take the same computed midpoint, so no parameter gap opens between them. The
    // interval across the split stays as copied from p.
    if (dir == 0) {
        const double m = 0.5 * (p.u0 + p.u1);
        a->u1 = m, b->u0 = m;
    } else {
        const double m = 0.5 * (p.v0 + p.v1);
        a->v1 = m, b->v0 = m;
    }
}

// Every Bezier patch of a surface.
bool surface_pieces(const bspline_surface *s, vs::Vec<Piece> *out, bs_long *rc) {
    const int ku = s->u_order, kv = s->v_order;
    // Scratch arrays for one patch, reused by each extraction. The results are copied into the
    // piece's own vector before the next patch overwrites them.
    DVec poles((size_t)(3 * ku * kv)), weights((size_t)(ku * kv)), uk((size_t)(2 * ku)),
        vk((size_t)(2 * kv));
    bspline_surface patch{};
    patch.poles = poles.data();
    patch.weights = weights.data();
    patch.u_knots = uk.data();
    patch.v_knots = vk.data();
    const bs_short opt = 0;
    for (bs_long j = kv - 1; j < s->v_num_poles; ++j) {
        // Repeated knots make spans of zero length, which carry no patch. For order 3 and knots 0
        // 0 0 1 1 2 2 2, the spans 0..1 and 1..2 are kept and the empty one at 1 is skipped.
        if (!(s->v_knots[j + 1] > s->v_knots[j])) continue;
        for (bs_long i = ku - 1; i < s->u_num_poles; ++i) {
            if (!(s->u_knots[i + 1] > s->u_knots[i])) continue;
            // Set again for each patch so that every extraction starts with the scratch weights,
            // whatever the previous call left in the record.
            patch.weights = weights.data();
            if (!BSextrsfpch(rc, &i, &j, s, &patch, &opt, &opt)) return false;
            Piece p;
            p.ku = ku, p.kv = kv;
            p.u0 = s->u_knots[i], p.u1 = s->u_knots[i + 1];
            p.v0 = s->v_knots[j], p.v1 = s->v_knots[j + 1];
            p.h.resize((size_t)(4 * ku * kv));
            for (int q = 0; q < ku * kv; ++q) {
                // Copied without multiplying by the weight: the poles are taken to be in weighted
                // form already, and Piece::box divides by the weight to recover positions.
                for (int c = 0; c < 3; ++c) p.h[4 * q + c] = poles[3 * q + c];
                // A non-rational record gets weight 1, so later code needs no separate case and
                // the weights scratch is not read.
                p.h[4 * q + 3] = s->rational ? weights[q] : 1.0;
            }
            out->push_back(std::move(p));
        }
    }
    return true;
}

// Every Bezier span of a curve (kv = 1).
bool curve_pieces(const bspline_curve *c, vs::Vec<Piece> *out, bs_long *rc) {
    const int k = c->order;
    DVec poles((size_t)(3 * k)), weights((size_t)k), knots((size_t)(2 * k));
    bspline_curve span{};
    const bs_short opt = 0;
    // Same walk over the spans as for surfaces, with zero-length spans skipped.
    for (bs_long s = k - 1; s < c->num_poles; ++s) {
        if (!(c->knots[s + 1] > c->knots[s])) continue;
        span.poles = poles.data();
        span.weights = weights.data();
        span.knots = knots.data();
        if (!BSextrcvspn(rc, &s, c, &span, &opt, &opt)) return false;
        Piece p;
        // With kv = 1 the piece is a single row, so box and the weight test work unchanged and the
        // curve search halves it in direction 0 only.
        p.ku = k, p.kv = 1;
        p.u0 = c->knots[s], p.u1 = c->knots[s + 1];
        p.h.resize((size_t)(4 * k));
        for (int q = 0; q < k; ++q) {
            for (int d = 0; d < 3; ++d) p.h[4 * q + d] = poles[3 * q + d];
            p.h[4 * q + 3] = c->rational ? weights[q] : 1.0;
        }
        out->push_back(std::move(p));
    }
    return true;
}

// Diagonal of the box around the poles of the given pieces, used as the reference length for leaf
// sizes. It measures the control net, so it can exceed the extent of the shape; an empty list
// gives 0.
double whole_diag(const vs::Vec<Piece> &pieces) {
    double mn[3] = {0, 0, 0}, mx[3] = {0, 0, 0};
    bool first = true;
    for (const Piece &p : pieces) {
        double a[3], b[3];
        p.box(a, b);
        for (int c = 0; c < 3; ++c) {
            if (first || a[c] < mn[c]) mn[c] = a[c];
            if (first || b[c] > mx[c]) mx[c] = b[c];
        }
        first = false;
    }
    return std::sqrt((mx[0] - mn[0]) * (mx[0] - mn[0]) + (mx[1] - mn[1]) * (mx[1] - mn[1]) +
                     (mx[2] - mn[2]) * (mx[2] - mn[2]));
}

// Guards the hull pruning. A piece with a zero, negative or NaN weight is not dropped by position
// and is subdivided down to a leaf instead.
bool weights_positive(const Piece &p) {
    for (int q = 0; q < p.ku * p.kv; ++q)
        if (!(p.h[4 * q + 3] > 0.0)) return false;
    return true;
}

// ---- line hits -------------------------------------------------------------

struct LineHit {
    // s is the signed distance from P along the unit vector T, and x is the point on the surface
    // rather than the one on the line.
    double s, u, v, x[3];
};

// Newton on S(u, v) = P + s T from (u, v); true with the hit when it
// converges within dist_tol.
bool line_newton(const bspline_surface *sf, const double *P, const double *T, double u, double v,
                 LineHit *hit, bs_long *rc) {
    const Range ur = u_range(sf), vr = v_range(sf);
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    // Point and derivatives with u running fastest: S at 0, Su at 3, Sv at 6.
    double d[12];
    if (!BSsfeval(sf, u, v, 1, d, rc)) return false;
    // Starts s at the foot of the surface point on the line, which is the best s for the given u
    // and v. This needs T to be of unit length.
    double s = (d[0] - P[0]) * T[0] + (d[1] - P[1]) * T[1] + (d[2] - P[2]) * T[2];
    double best = -1.0;
    for (int it = 0; it < kNewtonSteps; ++it) {
        double F[3], mT[3] = {-T[0], -T[1], -T[2]}, x[3];
        // Negated residual, the right side of the Newton system. The matching columns are Su, Sv
        // and -T, the derivatives of S(u, v) - P - s T.
        for (int c = 0; c < 3; ++c) F[c] = -(d[c] - P[c] - s * T[c]);
        const double f = std::sqrt(bs::dot3(F, F));
        // The closest iterate is kept because a step may overshoot or be cut off at the range end,
        // so the last iterate need not be the best.
        if (best < 0 || f < best) {
            best = f;
            hit->s = s, hit->u = u, hit->v = v;
            for (int c = 0; c < 3; ++c) hit->x[c] = d[c];
        }
        // Iterates to a thousandth of the tolerance for a sharp point, while the final test
        // accepts anything within the full tolerance.
        if (f <= 1e-3 * tol) break;
        // Singular where the line is tangent to the surface or Su and Sv are parallel. The best
        // iterate so far is then judged instead of failing outright.
        if (!solve3(d + 3, d + 6, mT, F, x)) break;
        // Clamping keeps the next evaluation inside the surface's range and lets hits on its
        // boundary be reached.
        u = ur.clamp(u + x[0]);
        v = vr.clamp(v + x[1]);
        s += x[2];
        if (!BSsfeval(sf, u, v, 1, d, rc)) return false;
    }
    return best >= 0 && best <= tol;
}

bool line_hits(const bspline_surface *sf, const double *P, const double *T, vs::Vec<LineHit> *hits,
               bs_long *rc) {
    vs::Vec<Piece> stack;
    if (!surface_pieces(sf, &stack, rc)) return false;
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    // Taken while the stack still holds the complete set of patches, before any is popped or
    // halved.
    const double leaf = kLeafFraction * whole_diag(stack);
    // Two unit vectors across the line.
    double a[3], b[3];
    {
        // Picks the axis with the smallest component of T, which keeps the cross product well away
        // from zero length. For T = (0, 0, 1) it is x, giving a = (0, 1, 0) and b = (-1, 0, 0).
        const int m = std::fabs(T[0]) <= std::fabs(T[1]) && std::fabs(T[0]) <= std::fabs(T[2]) ? 0
                      : std::fabs(T[1]) <= std::fabs(T[2])                                     ? 1
                                                                                               : 2;
        double e[3] = {0, 0, 0};
        e[m] = 1.0;
        a[0] = T[1] * e[2] - T[2] * e[1], a[1] = T[2] * e[0] - T[0] * e[2],
        a[2] = T[0] * e[1] - T[1] * e[0];
        const double la = std::sqrt(bs::dot3(a, a));
        for (double &x : a) x /= la;
        // T and a are perpendicular unit vectors, so b already has unit length and needs no
        // scaling.
        b[0] = T[1] * a[2] - T[2] * a[1], b[1] = T[2] * a[0] - T[0] * a[2],
        b[2] = T[0] * a[1] - T[1] * a[0];
    }
    int starts = 0;
    while (!stack.empty() && starts < kMaxStarts) {
        Piece p = std::move(stack.back());
        stack.pop_back();
        double amin = 0, amax = 0, bmin = 0, bmax = 0;
        // Measures the poles across the line. Seen along T the line is the origin of the (a, b)
        // plane, so the ranges of pa and pb tell whether the hull can come near it.
        for (int q = 0; q < p.ku * p.kv; ++q) {
            double x[3];
            for (int c = 0; c < 3; ++c) x[c] = p.h[4 * q + c] / p.h[4 * q + 3] - P[c];
            const double pa = bs::dot3(x, a), pb = bs::dot3(x, b);
            if (q == 0 || pa < amin) amin = pa;
            if (q == 0 || pa > amax) amax = pa;
            if (q == 0 || pb < bmin) bmin = pb;
            if (q == 0 || pb > bmax) bmax = pb;
        }
        // If either range lies wholly beyond tol on one side of 0, the patch is farther than tol
        // from the line. With tol = 0.001, amin = 0.5 is enough to drop it.
        if (weights_positive(p) && (amin > tol || amax < -tol || bmin > tol || bmax < -tol))
            continue;
        // The depth limit ends the halving of pieces that do not shrink to leaf size. Once here a
        // piece is never split further.
        if (p.depth >= 2 * kMaxDepth || p.diag() <= leaf) {
            // Skip a piece whose box holds a hit already found.
            double mn[3], mx[3];
            p.box(mn, mx);
            bool known = false;
            // Neighbouring leaves around a crossing would all converge to the same hit. This test
            // saves those Newton runs and does not count against kMaxStarts.
            for (const LineHit &h : *hits) {
                bool in = true;
                for (int c = 0; c < 3; ++c)
                    in = in && h.x[c] >= mn[c] - tol && h.x[c] <= mx[c] + tol;
                known = known || in;
            }
            if (known) continue;
            ++starts;
            LineHit h;
            if (!line_newton(sf, P, T, 0.5 * (p.u0 + p.u1), 0.5 * (p.v0 + p.v1), &h, rc)) {
                // line_newton returns false both for a failed evaluation and for no convergence,
                // and the status word tells them apart. It must therefore be RC_OK on entry, since
                // nothing here resets it.
                if (*rc != RC_OK) return false;
                continue;
            }
            bool dup = false;
            // Points on one line are fixed by s alone, so comparing s is enough to recognise a hit
            // reached from another leaf.
            for (const LineHit &o : *hits) dup = dup || std::fabs(o.s - h.s) <= tol;
            if (!dup) hits->push_back(h);
            continue;
        }
        Piece l, r;
        // Even depths split in u and odd ones in v, so the patch shrinks in both directions.
        const int dir = (p.depth % 2 == 0) ? 0 : 1;
        halve(p, dir, &l, &r);
        stack.push_back(std::move(l));
        stack.push_back(std::move(r));
    }
    // The stack yields hits in subdivision order, so the order along the line is made here.
    std::stable_sort(hits->begin(), hits->end(),
                     [](const LineHit &x, const LineHit &y) { return x.s < y.s; });
    return true;
}

// A count of 0 gives null without clearing *ok, so an empty result is not mistaken for a failed
// allocation. *ok is only ever cleared, which lets several calls share one flag and be checked
// once.
double *owned(size_t n, bool *ok) {
    if (n == 0) return nullptr;
    auto *p = static_cast<double *>(BSdbgalloc(n * sizeof(double)));
    if (!p) *ok = false;
    return p;
}

// ---- curve hits ---------------------------------------------------------------

struct CurveHit {
    // x is taken from the curve at t, not from the surface at (u, v); the two agree within
    // dist_tol for an accepted hit.
    double t, u, v, x[3];
};

// Newton on C(t) - S(u, v) = 0 in three unknowns, with columns C', -Su and -Sv. As in line_newton
// the best iterate is kept, and false means either an evaluator failure, with *rc set, or no point
// within dist_tol.
bool curve_newton(const bspline_curve *cv, const bspline_surface *sf, double t, double u, double v,
                  CurveHit *hit, bs_long *rc) {
    const Range tr = t_range(cv), ur = u_range(sf), vr = v_range(sf);
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    double c[6], d[12], best = -1.0;
    for (int it = 0; it < kNewtonSteps; ++it) {
        if (!BScveval(cv, t, 1, c, rc) || !BSsfeval(sf, u, v, 1, d, rc)) return false;
        double F[3], mSu[3], mSv[3], x[3];
        for (int k = 0; k < 3; ++k) F[k] = -(c[k] - d[k]), mSu[k] = -d[3 + k], mSv[k] = -d[6 + k];
        const double f = std::sqrt(bs::dot3(F, F));
        if (best < 0 || f < best) {
            best = f;
            hit->t = t, hit->u = u, hit->v = v;
            for (int k = 0; k < 3; ++k) hit->x[k] = c[k];
        }
        if (f <= 1e-3 * tol) break;
        // Singular where the curve's tangent lies in the tangent plane of the surface or a
        // derivative vanishes; the best iterate still decides.
        if (!solve3(c + 3, mSu, mSv, F, x)) break;
        t = tr.clamp(t + x[0]);
        u = ur.clamp(u + x[1]);
        v = vr.clamp(v + x[2]);
    }
    return best >= 0 && best <= tol;
}

// A gap wider than tol along one axis already proves the pieces are farther apart than tol. With
// tol = 0.1, the intervals 0..1 and 1.5..2 are separate because 1.5 > 1.1.
bool boxes_meet(const Piece &a, const Piece &b, double tol) {
    double amn[3], amx[3], bmn[3], bmx[3];
    a.box(amn, amx);
    b.box(bmn, bmx);
    for (int c = 0; c < 3; ++c)
        if (amn[c] > bmx[c] + tol || bmn[c] > amx[c] + tol) return false;
    return true;
}

bool curve_hits(const bspline_curve *cv, const bspline_surface *sf, vs::Vec<CurveHit> *hits,
                bs_long *rc) {
    vs::Vec<Piece> cps, sps;
    if (!curve_pieces(cv, &cps, rc) || !surface_pieces(sf, &sps, rc)) return false;
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    // Curve and surface get their own leaf sizes, so a short curve on a large surface is still cut
    // finely relative to itself.
    const double cleaf = kLeafFraction * whole_diag(cps), sleaf = kLeafFraction * whole_diag(sps);
    const Range tr = t_range(cv);
    struct Pair {
        Piece c, s;
    };
    vs::Vec<Pair> stack;
    // Starts from every combination of span and patch: 3 spans and 4 patches give 12 pairs, most
    // of which the box test can discard early.
    for (const Piece &c : cps)
        for (const Piece &s : sps) stack.push_back({c, s});
    int starts = 0;
    while (!stack.empty() && starts < kMaxStarts) {
        Pair pr = std::move(stack.back());
        stack.pop_back();
        const bool hull = weights_positive(pr.c) && weights_positive(pr.s);
        if (hull && !boxes_meet(pr.c, pr.s, tol)) continue;
        const double dc = pr.c.diag(), ds = pr.s.diag();
        const bool c_small = dc <= cleaf || pr.c.depth >= kMaxDepth;
        // The surface limit is doubled because its halvings are shared between two directions,
        // while a curve piece has just one.
        const bool s_small = ds <= sleaf || pr.s.depth >= 2 * kMaxDepth;
        if (c_small && s_small) {
            ++starts;
            CurveHit h;
            if (!curve_newton(cv, sf, 0.5 * (pr.c.u0 + pr.c.u1), 0.5 * (pr.s.u0 + pr.s.u1),
                              0.5 * (pr.s.v0 + pr.s.v1), &h, rc)) {
                if (*rc != RC_OK) return false;
                continue;
            }
            bool dup = false;
            for (const CurveHit &o : *hits) {
                // A repeat must agree in position and also in curve parameter, within a thousandth
                // of the range (0.01 for 0..10). A curve that passes through the same surface
                // point at two distant parameters therefore keeps both hits.
                const double dd = std::sqrt((o.x[0] - h.x[0]) * (o.x[0] - h.x[0]) +
                                            (o.x[1] - h.x[1]) * (o.x[1] - h.x[1]) +
                                            (o.x[2] - h.x[2]) * (o.x[2] - h.x[2]));
                dup = dup || (dd <= tol && std::fabs(o.t - h.t) <= 1e-3 * (tr.hi - tr.lo));
            }
            if (!dup) hits->push_back(h);
            continue;
        }
        // Halves the larger of the two, or the one that is not yet small, so both approach leaf
        // size together. With neither small, dc = 2 and ds = 5 split the surface. The branch taken
        // never splits a piece that is already small.
        if (!c_small && (s_small || dc >= ds)) {
            Piece a, b;
            halve(pr.c, 0, &a, &b);
            // The first child gets a copy of the surface piece and the second takes it over by
            // move, so these two pushes cannot be swapped as written.
            stack.push_back({std::move(a), pr.s});
            stack.push_back({std::move(b), std::move(pr.s)});
        } else {
            Piece a, b;
            halve(pr.s, pr.s.depth % 2, &a, &b);
            stack.push_back({pr.c, std::move(a)});
            stack.push_back({std::move(pr.c), std::move(b)});
        }
    }
    std::stable_sort(hits->begin(), hits->end(),
                     [](const CurveHit &x, const CurveHit &y) { return x.t < y.t; });
    return true;
}

} // namespace

extern "C" {

bs_short BSpj_pt_sf(const bspline_surface *surface, const double *point, const double *direction,
                    bs_long *n, double **points, double **u, double **v, bs_long *rc) {
    // rc itself is not tested and must be valid, as failures are reported through it.
    if (!bs::surface_record_ok(surface, vs::kMaxOrder, bs::KnotCheck::range) || !point ||
        !direction || !n || !points || !u || !v || !finite3(point) || !finite3(direction)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    *n = 0;
    *points = *u = *v = nullptr;
    // Normalised in a copy, since the caller's vector is const. Unit length makes s a true
    // distance, on which the start value, the ordering and the duplicate test in line_hits depend.
    double T[3] = {direction[0], direction[1], direction[2]};
    if (!BSnorvec(rc, T)) return FALSE;
    // Exceptions from the work vectors must not leave a function with C linkage; they are turned
    // into a status here.
    try {
        vs::Vec<LineHit> hits;
        if (!line_hits(surface, point, T, &hits, rc)) return FALSE;
        bool ok = true;
        const size_t m = hits.size();
        double *P = owned(3 * m, &ok), *U = owned(m, &ok), *V = owned(m, &ok);
        if (!ok) {
            // One allocation may have failed while others succeeded, so the whole set is released.
            // The output pointers are still null at this point.
            BSdbgfree(P), BSdbgfree(U), BSdbgfree(V);
            *rc = RC_NO_MEMORY;
            return FALSE;
        }
        // The outputs are assigned after the arrays are filled, so the caller never receives a
        // partly written set.
        for (size_t i = 0; i < m; ++i) {
            for (int c = 0; c < 3; ++c) P[3 * i + c] = hits[i].x[c];
            U[i] = hits[i].u, V[i] = hits[i].v;
        }
        *n = (bs_long)m, *points = P, *u = U, *v = V;
        return TRUE;
    } catch (...) {
        *rc = RC_NO_SCRATCH;
        return FALSE;
    }
}

bs_short BSpjmptssf(const bspline_surface *surface, bs_long npts, const double *points_in,
                    bs_long ndirs, const double *directions, bs_long, bs_long, bs_short,
                    bs_long room, double *local_points, double *local_uv, bs_short *allocated,
                    bs_long *n, double **points, double **uv, bs_long *rc) {
    // The direction count must be 1 or npts, because the loop below either reuses the first
    // direction or pairs them by index.
    if (!bs::surface_record_ok(surface, vs::kMaxOrder, bs::KnotCheck::range) || npts < 1 ||
        !points_in || (ndirs != 1 && ndirs != npts) || !directions || room < 0 ||
        (room > 0 && (!local_points || !local_uv)) || !allocated || !n || !points || !uv) {
        *rc = RC_INVALID;
        return FALSE;
    }
    *allocated = 0;
    *n = 0;
    *points = *uv = nullptr;
    try {
        vs::Vec<LineHit> all;
        for (bs_long i = 0; i < npts; ++i) {
            const double *d = directions + 3 * (ndirs == 1 ? 0 : i);
            // Coordinates are checked as each line is reached. A bad one ends the call and
            // discards the hits of earlier lines, with *n still 0.
            if (!finite3(points_in + 3 * i) || !finite3(d)) {
                *rc = RC_INVALID;
                return FALSE;
            }
            double T[3] = {d[0], d[1], d[2]};
            if (!BSnorvec(rc, T)) return FALSE;
            vs::Vec<LineHit> hits;
            if (!line_hits(surface, points_in + 3 * i, T, &hits, rc)) return FALSE;
            // Appending keeps the hits grouped by line in input order, sorted along the direction
            // within each group. Duplicates are removed within one line, not between lines.
            all.insert(all.end(), hits.begin(), hits.end());
        }
        const size_t m = all.size();
        double *P = local_points, *UV = local_uv;
        // The choice is made for the whole result: with room 5 and 6 hits, all 6 go to new arrays
        // and the caller's stay untouched. If the hits fit, *points and *uv remain null and the
        // data is in the local arrays.
        if ((bs_long)m > room) {
            bool ok = true;
            P = owned(3 * m, &ok);
            UV = owned(2 * m, &ok);
            if (!ok) {
                BSdbgfree(P), BSdbgfree(UV);
                *rc = RC_NO_MEMORY;
                return FALSE;
            }
            *allocated = 1;
            *points = P, *uv = UV;
        }
        for (size_t i = 0; i < m; ++i) {
            for (int c = 0; c < 3; ++c) P[3 * i + c] = all[i].x[c];
            UV[2 * i] = all[i].u, UV[2 * i + 1] = all[i].v;
        }
        *n = (bs_long)m;
        return TRUE;
    } catch (...) {
        *rc = RC_NO_SCRATCH;
        return FALSE;
    }
}

bs_short BScv_sf_int(bs_long *rc, const bspline_curve *curve, const bspline_surface *surface,
                     bs_long *n, double **points, double **params, double **u, double **v) {
    // The range check on both records comes first because the searches index knots and size
    // buffers from their orders and pole counts.
    if (!bs::curve_record_ok(curve, vs::kMaxOrder, bs::KnotCheck::range) ||
        !bs::surface_record_ok(surface, vs::kMaxOrder, bs::KnotCheck::range) || !n || !points ||
        !params || !u || !v) {
        *rc = RC_INVALID;
        return FALSE;
    }
    *n = 0;
    *points = *params = *u = *v = nullptr;
    try {
        vs::Vec<CurveHit> hits;
        if (!curve_hits(curve, surface, &hits, rc)) return FALSE;
        const size_t m = hits.size();
        bool ok = true;
        // The four arrays run in parallel, with index i describing the same hit in each.
        double *P = owned(3 * m, &ok), *T = owned(m, &ok), *U = owned(m, &ok), *V = owned(m, &ok);
        if (!ok) {
            BSdbgfree(P), BSdbgfree(T), BSdbgfree(U), BSdbgfree(V);
            *rc = RC_NO_MEMORY;
            return FALSE;
        }
        for (size_t i = 0; i < m; ++i) {
            for (int c = 0; c < 3; ++c) P[3 * i + c] = hits[i].x[c];
            T[i] = hits[i].t, U[i] = hits[i].u, V[i] = hits[i].v;
        }
        *n = (bs_long)m, *points = P, *params = T, *u = U, *v = V;
        return TRUE;
    } catch (...) {
        *rc = RC_NO_SCRATCH;
        return FALSE;
    }
}

bs_short BScvsfiter(const bspline_surface *s1, const bspline_surface *s2, bs_long fixed,
                    bs_short s1_u_closed, bs_short s1_v_closed, bs_short s2_u_closed,
                    bs_short s2_v_closed, double tol1, double tol2, double *point, double *ua,
                    double *va, double *ub, double *vb, bs_short *found, bs_long *rc) {
    if (!bs::surface_record_ok(s1, vs::kMaxOrder, bs::KnotCheck::range) ||
        !bs::surface_record_ok(s2, vs::kMaxOrder, bs::KnotCheck::range) || fixed < 0 || fixed > 3 ||
        !point || !ua || !va || !ub || !vb || !found || !std::isfinite(*ua) ||
        !std::isfinite(*va) || !std::isfinite(*ub) || !std::isfinite(*vb)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    *found = 0;
    // Indexed in the numbering of fixed: 0 and 1 are u and v of the first surface, 2 and 3 those
    // of the second. The closed flags and tolerances below follow the same order.
    const Range r[4] = {u_range(s1), v_range(s1), u_range(s2), v_range(s2)};
    const bool closed[4] = {s1_u_closed != 0, s1_v_closed != 0, s2_u_closed != 0, s2_v_closed != 0};
    const double ptol[4] = {std::fabs(tol1), std::fabs(tol1), std::fabs(tol2), std::fabs(tol2)};
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    double x[4] = {*ua, *va, *ub, *vb};
    // The held parameter is brought into its range here as well, so a value passed in from outside
    // is moved once and then stays constant.
    for (int k = 0; k < 4; ++k) x[k] = closed[k] ? r[k].wrap(x[k]) : r[k].clamp(x[k]);
    double d1[12], d2[12];
    // The extra pass, at it == kNewtonSteps, evaluates without stepping, so d1 and d2 belong to
    // the final parameters when the loop runs out.
    for (int it = 0; it <= kNewtonSteps; ++it) {
        if (!BSsfeval(s1, x[0], x[1], 1, d1, rc) || !BSsfeval(s2, x[2], x[3], 1, d2, rc))
            return FALSE;
        double F[3];
        for (int c = 0; c < 3; ++c) F[c] = -(d1[c] - d2[c]);
        if (std::sqrt(bs::dot3(F, F)) <= 1e-3 * tol || it == kNewtonSteps) break;
        double cols[4][3];
        for (int c = 0; c < 3; ++c) {
            // Derivatives of S1 - S2 for all four parameters; those of the second surface carry a
            // minus sign.
            cols[0][c] = d1[3 + c], cols[1][c] = d1[6 + c];
            cols[2][c] = -d2[3 + c], cols[3][c] = -d2[6 + c];
        }
        int free_idx[3], m = 0;
        // Collects the three free columns in rising order. With fixed = 1 they are 0, 2 and 3, so
        // step[1] belongs to ub.
        for (int k = 0; k < 4; ++k)
            if (k != fixed) free_idx[m++] = k;
        double step[3];
        if (!solve3(cols[free_idx[0]], cols[free_idx[1]], cols[free_idx[2]], F, step)) break;
        bool small = true;
        for (int q = 0; q < 3; ++q) {
            const int k = free_idx[q];
            const double nx = x[k] + step[q];
            // Judged on the raw Newton step, before clamping or wrapping, so a step cut short at a
            // boundary or carried across a seam does not alter the test.
            small = small && std::fabs(step[q]) <= ptol[k];
            x[k] = closed[k] ? r[k].wrap(nx) : r[k].clamp(nx);
        }
        if (small) {
            // The parameters moved after the last evaluation, so both surfaces are evaluated
            // again. Without this the gap and the returned point would belong to the previous
            // iterate.
            if (!BSsfeval(s1, x[0], x[1], 1, d1, rc) || !BSsfeval(s2, x[2], x[3], 1, d2, rc))
                return FALSE;
            break;
        }
    }
    *ua = x[0], *va = x[1], *ub = x[2], *vb = x[3];
    // The distance alone decides success, however the loop ended: a singular system can still
    // report a point if the surfaces already meet within tol.
    double gap[3] = {d1[0] - d2[0], d1[1] - d2[1], d1[2] - d2[2]};
    if (std::sqrt(bs::dot3(gap, gap)) <= tol) {
        *found = 1;
        for (int c = 0; c < 3; ++c) point[c] = d1[c];
    }
    return TRUE;
}

bs_short BSptnorpch(const double *point, const bspline_surface *patch, const double *start,
                    bs_long *found, double *dist, double *u, double *v, double *foot, bs_long *rc) {
    if (!point || !bs::surface_record_ok(patch, vs::kMaxOrder, bs::KnotCheck::range) || !start ||
        !found || !dist || !u || !v || !foot || !finite3(point) || !std::isfinite(start[0]) ||
        !std::isfinite(start[1])) {
        *rc = RC_INVALID;
        return FALSE;
    }
    *found = 0;
    const Range ur = u_range(patch), vr = v_range(patch);
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    double uu = ur.clamp(start[0]), vv = vr.clamp(start[1]);
    // Nine vectors of three for derivatives up to second order in each direction.
    double d[27];
    for (int it = 0; it <= kNewtonSteps; ++it) {
        if (!BSsfeval(patch, uu, vv, 2, d, rc)) return FALSE;
        // The vector for i derivatives in u and j in v starts at 3 * (3 * j + i), so Suv is at 12
        // and Svv at 18.
        const double *S = d, *Su = d + 3, *Suu = d + 6, *Sv = d + 9, *Suv = d + 12, *Svv = d + 18;
        double w[3] = {S[0] - point[0], S[1] - point[1], S[2] - point[2]};
        const double lu = std::sqrt(bs::dot3(Su, Su)), lv = std::sqrt(bs::dot3(Sv, Sv));
        // Half the gradient of the squared distance; both vanish at a perpendicular foot.
        const double gu = bs::dot3(w, Su), gv = bs::dot3(w, Sv);
        const double dw = std::sqrt(bs::dot3(w, w));
        // Very close to the patch the direction of w means little, so nearness alone is accepted.
        const bool on = dw <= tol;
        // Dividing by the tangent length turns gu into a distance: lu = 10 and gu = 0.05 mean
        // 0.005 along the tangent, within a tol of 0.01. The lengths must be positive, or a
        // collapsed edge with Su = 0 would pass without being a foot.
        const bool normal =
            lu > 0 && lv > 0 && std::fabs(gu) <= tol * lu && std::fabs(gv) <= tol * lv;
        if (on || normal) {
            *found = 1;
            *u = uu, *v = vv, *dist = dw;
            for (int c = 0; c < 3; ++c) foot[c] = S[c];
            return TRUE;
        }
        if (it == kNewtonSteps) break;
        // Second derivatives of half the squared distance. The w terms account for the surface's
        // curvature. Newton seeks a stationary point, which need not be the nearest one, so the
        // start matters.
        const double a = bs::dot3(Su, Su) + bs::dot3(w, Suu),
                     b = bs::dot3(Su, Sv) + bs::dot3(w, Suv),
                     c = bs::dot3(Sv, Sv) + bs::dot3(w, Svv);
        double det = a * c - b * b;
        double du, dv;
        // Solves the symmetric 2 x 2 system for the step; the tiny threshold excludes little more
        // than an exactly zero determinant.
        if (std::fabs(det) > 1e-300 && std::isfinite(det)) {
            du = (-gu * c + gv * b) / det;
            dv = (-gv * a + gu * b) / det;
        } else {
            // Gradient step on the squared distance.
            const double g2 = gu * gu + gv * gv;
            // Curvature along the gradient, so g2 / hh minimises the quadratic model in that
            // direction. With gu = 2, gv = 0 and a = 4, g2 = 4 and hh = 16 give step 0.25 and du =
            // -0.5. Without positive curvature the step is 0 and the search ends below.
            const double hh = a * gu * gu + 2 * b * gu * gv + c * gv * gv;
            const double step = hh > 0 ? g2 / hh : 0.0;
            du = -step * gu, dv = -step * gv;
        }
        const double nu = ur.clamp(uu + du), nv = vr.clamp(vv + dv);
        // Stops when neither parameter changes, since further passes would repeat the same state.
        // If just one is held at its end, the other continues along the boundary.
        if (nu == uu && nv == vv) break; // held at the boundary
        uu = nu, vv = nv;
    }
    return TRUE;
}

bs_short BSmdarrptsf(const bspline_surface *surface, const bs_long *count, const double *points,
                     double, bs_short, bs_short, bs_short, bs_short, double *uv, double *feet,
                     bs_short, double *distances, bs_long *rc) {
    // With a count of 0 the arrays may be null and the call succeeds without touching them.
    if (!bs::surface_record_ok(surface, vs::kMaxOrder, bs::KnotCheck::range) || !count ||
        *count < 0 || (*count > 0 && (!points || !uv || !feet || !distances))) {
        *rc = RC_INVALID;
        return FALSE;
    }
    // Stops at the first point that fails, with its status in *rc; results of earlier points are
    // already in the arrays.
    for (bs_long i = 0; i < *count; ++i)
        if (!BSmdistptsf(rc, surface, points + 3 * i, uv + 2 * i, uv + 2 * i + 1, feet + 3 * i,
                         distances + i))
            return FALSE;
    return TRUE;
}

// Stand-ins: the call is recorded and refused (see the header).
void BSpch_intop(void *w1, void *w2, void *w3, void *w4, void *w5, void *w6, void *w7, void *w8,
                 void *w9, void *w10, const double *pair1, const double *pair2, const double *pair3,
                 const double *pair4, void *w11, void *w12, void *w13, void *w14, void *w15,
                 void *w16, void *w17, void *w18, void *w19, void *w20, void *w21, void *w22,
                 void *w23, bs_long option1, bs_long option2, bs_long option3, bs_long option4,
                 bs_long option5, bs_long option6, bs_long option7, void *w24, void *w25, void *w26,
                 bs_long *rc) {
    // This call fills 37 words: 10, the 4 pair addresses, 13, 7 options and 3. The order of the
    // loops is the order of the arguments and must stay so for the recorded positions to match.
    intptr_t w[64];
    double v[8];
    bs_long n = 0, m = 0;
    for (void *x : {w1, w2, w3, w4, w5, w6, w7, w8, w9, w10}) w[n++] = (intptr_t)x;
    for (const double *x : {pair1, pair2, pair3, pair4}) {
        w[n++] = (intptr_t)x;
        // A null pair is recorded as address 0 with two 0.0 values, so each pair keeps its fixed
        // place in v.
        v[m++] = x ? x[0] : 0.0;
        v[m++] = x ? x[1] : 0.0;
    }
    for (void *x : {w11, w12, w13, w14, w15, w16, w17, w18, w19, w20, w21, w22, w23})
        w[n++] = (intptr_t)x;
    for (bs_long x : {option1, option2, option3, option4, option5, option6, option7}) w[n++] = x;
    for (void *x : {w24, w25, w26}) w[n++] = (intptr_t)x;
    VSstandin_record("BSpch_intop", n, w, m, v);
    // The status pointer may be null here; the call is recorded either way.
    if (rc) *rc = RC_UNSUPPORTED;
}

void BSxcvsfbxop(void *w1, void *w2, void *w3, void *w4, void *w5, void *w6, void *w7, void *w8,
                 void *w9, void *w10, void *w11, void *w12, void *w13, void *w14, void *w15,
                 void *w16, void *w17, void *w18, const double *pair1, const double *pair2,
                 const double *pair3, const double *pair4, void *w19, void *w20, void *w21,
                 void *w22, bs_long option1, bs_long option2, bs_long option3, bs_long option4,
                 bs_long option5, bs_long option6, bs_long option7, void *w23, void *w24, void *w25,
                 void *w26, void *w27, void *w28, void *w29, void *w30, bs_long *rc) {
    // 41 words are used: 18, the 4 pair addresses, 4, 7 options and 8. The pair addresses
    // therefore sit at indices 18 to 21, not at 10 to 13 as in BSpch_intop.
    intptr_t w[64];
    double v[8];
    bs_long n = 0, m = 0;
    for (void *x :
         {w1, w2, w3, w4, w5, w6, w7, w8, w9, w10, w11, w12, w13, w14, w15, w16, w17, w18})
        w[n++] = (intptr_t)x;
    for (const double *x : {pair1, pair2, pair3, pair4}) {
        w[n++] = (intptr_t)x;
        v[m++] = x ? x[0] : 0.0;
        v[m++] = x ? x[1] : 0.0;
    }
    for (void *x : {w19, w20, w21, w22}) w[n++] = (intptr_t)x;
    for (bs_long x : {option1, option2, option3, option4, option5, option6, option7}) w[n++] = x;
    for (void *x : {w23, w24, w25, w26, w27, w28, w29, w30}) w[n++] = (intptr_t)x;
    // n and m pass the counts actually filled, so the unset tail of w is left out of the record.
    VSstandin_record("BSxcvsfbxop", n, w, m, v);
    if (rc) *rc = RC_UNSUPPORTED;
}

} // extern "C"
