// Curve/curve and self intersections: polylines with chord heights prune
// candidate pairs (span pole boxes first, then chord boxes), a damped
// Gauss-Newton search on C1(s) - C2(t) = 0 refines each candidate, hits are
// merged and runs of hits joined by coincident stretches become overlaps.
#include "common/bs_records.hpp"
#include "outside/varsell/vs_intersect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "outside/varsell/vs_blossom.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"

namespace {

using vs::Vec;

// Applies to each non-empty knot span, so the sampling follows the knots and not the length of the
// curve.
constexpr int kChordsPerSpan = 12;
constexpr int kNewtonIterations = 80;
constexpr double kSameHitFraction = 1e-3; // of each parameter range
// Probes lie strictly between two hits, at 1/6, 2/6 .. 5/6 of the way, because the hits themselves
// already match.
constexpr int kOverlapProbes = 5;

// Every weight of a rational curve positive (true for a non-rational one).
bool positive_weights(const bspline_curve *c) {
    // The negated test also rejects NaN. Positive weights keep each span inside the box of its
    // projected poles, which the span pruning depends on, and make the divisions by weight
    // possible.
    for (bs_long i = 0; c->rational && i < c->num_poles; ++i)
        if (!(c->weights[i] > 0)) return false;
    return true;
}

// The record test comes first because positive_weights reads the pole count and weights without
// checking them.
bool consistent(const bspline_curve *c) {
    return bs::curve_record_ok(c, bs::kNoOrderLimit, bs::KnotCheck::range) && positive_weights(c);
}

// A straight piece of the sampled curve from parameter t0 to t1. height estimates how far the
// curve strays from the segment; the pruning tests add it so that a bulging curve is not missed.
struct Chord {
    double t0, t1;
    double p0[3], p1[3];
    double height;
    double lo[3], hi[3]; // box widened by height + dist_tol
};

// Box of the poles that shape one knot span, widened by the tolerance. first_chord and num_chords
// select the span's chords in Polyline::chords.
struct SpanBox {
    double lo[3], hi[3];
    bs_long first_chord, num_chords;
};

// Chords are stored in increasing parameter order across all spans, so neighbours in the curve are
// neighbours in index. The self-intersection search relies on this. lo and hi are the ends of the
// parameter range.
struct Polyline {
    Vec<Chord> chords;
    Vec<SpanBox> spans;
    double lo = 0, hi = 0;
};

// Samples each span once at its start and then twice per chord, at the middle and the end. The end
// point is carried over as the start of the next chord, so adjacent chords share it exactly.
bool build_polyline(const bspline_curve *c, double tol, Polyline &pl, bs_long *rc) {
    const bs_long k = c->order, n = c->num_poles;
    pl.lo = c->knots[k - 1];
    pl.hi = c->knots[n];
    for (bs_long s = k - 1; s < n; ++s) {
        const double a = c->knots[s], b = c->knots[s + 1];
        // Repeated knots make spans of zero length, which hold no part of the curve.
        if (!(b > a)) continue;
        SpanBox box;
        for (int d = 0; d < 3; ++d) box.lo[d] = INFINITY, box.hi[d] = -INFINITY;
        // Span s is shaped by poles s - k + 1 .. s; for a cubic, span 3 uses poles 0 .. 3. Stored
        // poles are divided by their weight to get points in space.
        for (bs_long i = s - k + 1; i <= s; ++i) {
            const double w = c->rational ? c->weights[i] : 1.0;
            for (int d = 0; d < 3; ++d) {
                const double x = c->poles[3 * i + d] / w;
                box.lo[d] = std::min(box.lo[d], x - tol);
                box.hi[d] = std::max(box.hi[d], x + tol);
            }
        }
        box.first_chord = (bs_long)pl.chords.size();
        box.num_chords = kChordsPerSpan;
        double prev[3];
        if (!BScveval(c, a, 0, prev, rc)) return false;
        for (int j = 1; j <= kChordsPerSpan; ++j) {
            Chord ch;
            ch.t0 = a + (b - a) * (j - 1) / kChordsPerSpan;
            // The last chord ends on the knot itself rather than on a rounded sum, so the chords
            // cover the span without a gap.
            ch.t1 = j == kChordsPerSpan ? b : a + (b - a) * j / kChordsPerSpan;
            double mid[3];
            if (!BScveval(c, 0.5 * (ch.t0 + ch.t1), 0, mid, rc) ||
                !BScveval(c, ch.t1, 0, ch.p1, rc))
                return false;
            std::memcpy(ch.p0, prev, sizeof prev);
            std::memcpy(prev, ch.p1, sizeof prev);
            double h = 0;
            for (int d = 0; d < 3; ++d) {
                // Measures from the curve at the middle parameter to the middle of the chord. For
                // the parabola (t, t^2) over 0 .. 1 these are (0.5, 0.25) and (0.5, 0.5), so the
                // deviation is 0.25 and the stored height 0.5.
                const double e = mid[d] - 0.5 * (ch.p0[d] + ch.p1[d]);
                h += e * e;
            }
            // The chord height at the middle, doubled for the rest of the chord.
            ch.height = 2.0 * std::sqrt(h);
            for (int d = 0; d < 3; ++d) {
                ch.lo[d] = std::min(ch.p0[d], ch.p1[d]) - ch.height - tol;
                ch.hi[d] = std::max(ch.p0[d], ch.p1[d]) + ch.height + tol;
            }
            pl.chords.push_back(ch);
        }
        pl.spans.push_back(box);
    }
    return true;
}

// Boxes that merely touch count as meeting, so contact at the boundary is not pruned.
bool boxes_meet(const double *alo, const double *ahi, const double *blo, const double *bhi) {
    for (int d = 0; d < 3; ++d)
        if (alo[d] > bhi[d] || blo[d] > ahi[d]) return false;
    return true;
}

// Closest points of two segments: fractions u on the first, v on the second.
double segment_distance(const double *a0, const double *a1, const double *b0, const double *b1,
                        double &u, double &v) {
    double d1[3], d2[3], r[3];
    for (int d = 0; d < 3; ++d) d1[d] = a1[d] - a0[d], d2[d] = b1[d] - b0[d], r[d] = a0[d] - b0[d];
    const double a = d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2];
    const double e = d2[0] * d2[0] + d2[1] * d2[1] + d2[2] * d2[2];
    const double f = d2[0] * r[0] + d2[1] * r[1] + d2[2] * r[2];
    const double c = d1[0] * r[0] + d1[1] * r[1] + d1[2] * r[2];
    const double b = d1[0] * d2[0] + d1[1] * d2[1] + d1[2] * d2[2];
    const double tiny = 1e-300;
    // a and e are squared lengths. Segments without length are handled apart because the general
    // formulas divide by both.
    if (a <= tiny && e <= tiny) {
        u = v = 0;
    } else if (a <= tiny) {
        u = 0;
        v = std::clamp(f / e, 0.0, 1.0);
    } else if (e <= tiny) {
        v = 0;
        u = std::clamp(-c / a, 0.0, 1.0);
    } else {
        const double den = a * e - b * b;
        // For nearly parallel lines den is close to zero and many pairs are equally near, so the
        // start of the first segment is taken and v follows from it.
        u = den > 1e-14 * a * e ? std::clamp((b * f - c * e) / den, 0.0, 1.0) : 0.0;
        v = (b * u + f) / e;
        // Example: (0,0,0)-(2,0,0) against (1,1,0)-(1,3,0) gives u = 0.5 and v = -0.5. v is
        // clamped to 0, u is recomputed as 2/4 = 0.5, and the distance is 1.
        if (v < 0) {
            v = 0;
            u = std::clamp(-c / a, 0.0, 1.0);
        } else if (v > 1) {
            v = 1;
            u = std::clamp((b - c) / a, 0.0, 1.0);
        }
    }
    double s2 = 0;
    for (int d = 0; d < 3; ++d) {
        const double x = a0[d] + u * d1[d] - b0[d] - v * d2[d];
        s2 += x * x;
    }
    return std::sqrt(s2);
}

double dist3(const double *p, const double *q) {
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                     (p[2] - q[2]) * (p[2] - q[2]));
}

// Damped Gauss-Newton on r(s, t) = C1(s) - C2(t) inside both ranges.
// Returns the final |r|; s and t are updated.
double refine_pair(const bspline_curve *c1, const bspline_curve *c2, double &s, double &t,
                   bs_long *rc) {
    const double lo1 = c1->knots[c1->order - 1], hi1 = c1->knots[c1->num_poles];
    const double lo2 = c2->knots[c2->order - 1], hi2 = c2->knots[c2->num_poles];
    double x1[6], x2[6];
    if (!BScveval(c1, s, 1, x1, rc) || !BScveval(c2, t, 1, x2, rc)) return INFINITY;
    double r[3] = {x1[0] - x2[0], x1[1] - x2[1], x1[2] - x2[2]};
    double f = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
    // Small damping makes the first step almost a pure Gauss-Newton step. The value is kept from
    // one iteration to the next.
    double lambda = 1e-6;
    for (int it = 0; it < kNewtonIterations && f > 0; ++it) {
        const double *d1 = x1 + 3, *d2 = x2 + 3;
        const double a11 = d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2];
        const double a22 = d2[0] * d2[0] + d2[1] * d2[1] + d2[2] * d2[2];
        // The residual falls with C2, so its derivative by t is -C2'. That is where the minus
        // signs in a12 and g2 come from.
        const double a12 = -(d1[0] * d2[0] + d1[1] * d2[1] + d1[2] * d2[2]);
        const double g1 = d1[0] * r[0] + d1[1] * r[1] + d1[2] * r[2];
        const double g2 = -(d2[0] * r[0] + d2[1] * r[1] + d2[2] * r[2]);
        bool improved = false;
        while (lambda < 1e12) {
            // Damping scales with the diagonal, so it does not depend on how the curves are
            // parametrised. The tiny addend keeps the diagonal above zero where a derivative
            // vanishes.
            const double m11 = a11 * (1 + lambda) + 1e-300, m22 = a22 * (1 + lambda) + 1e-300;
            const double det = m11 * m22 - a12 * a12;
            // Parallel tangents make the undamped determinant zero. More damping enlarges the
            // diagonal product until the step can be computed.
            if (!(det > 0)) {
                lambda *= 10;
                continue;
            }
            const double ds = -(m22 * g1 - a12 * g2) / det;
            const double dt = -(m11 * g2 - a12 * g1) / det;
            // Clamping keeps both parameters in range, so a search can end on a curve end. The
            // residual is tested after clamping, not for the raw step.
            const double sn = std::clamp(s + ds, lo1, hi1), tn = std::clamp(t + dt, lo2, hi2);
            double y1[6], y2[6];
            if (!BScveval(c1, sn, 1, y1, rc) || !BScveval(c2, tn, 1, y2, rc)) return INFINITY;
            const double rn[3] = {y1[0] - y2[0], y1[1] - y2[1], y1[2] - y2[2]};
            const double fn = rn[0] * rn[0] + rn[1] * rn[1] + rn[2] * rn[2];
            if (fn < f) {
                // A lower residual reached by a step at rounding level is kept, but it ends the
                // search because further steps would gain nothing.
                const bool tiny_step = std::fabs(sn - s) <= 1e-15 * (1 + std::fabs(s)) &&
                                       std::fabs(tn - t) <= 1e-15 * (1 + std::fabs(t));
                s = sn, t = tn, f = fn;
                std::memcpy(x1, y1, sizeof y1);
                std::memcpy(x2, y2, sizeof y2);
                std::memcpy(r, rn, sizeof rn);
                // Success divides the damping by ten and failure multiplies it by ten. A start at
                // 1e-6 becomes 1e-7 after one good step, and the floor of 1e-12 lets it grow again
                // quickly.
                lambda = std::max(lambda * 0.1, 1e-12);
                improved = !tiny_step;
                break;
            }
            lambda *= 10;
        }
        // No damping up to the limit lowered the residual, or the step was negligible: the pair is
        // at a minimum, which may still be well above zero.
        if (!improved) break;
    }
    return std::sqrt(f);
}

// Parameter of the point of c nearest to x, by Newton from t (kept in range).
double local_foot(const bspline_curve *c, const double *x, double t, double &dist, bs_long *rc) {
    const double lo = c->knots[c->order - 1], hi = c->knots[c->num_poles];
    double e[9];
    for (int it = 0; it < 40; ++it) {
        if (!BScveval(c, t, 2, e, rc)) return t;
        const double d[3] = {e[0] - x[0], e[1] - x[1], e[2] - x[2]};
        // g is half the derivative of the squared distance, and gp is the derivative of g, which
        // needs the second derivative of the curve.
        const double g = d[0] * e[3] + d[1] * e[4] + d[2] * e[5];
        double gp =
            e[3] * e[3] + e[4] * e[4] + e[5] * e[5] + d[0] * e[6] + d[1] * e[7] + d[2] * e[8];
        // Where the distance curves the wrong way a Newton step could climb. Leaving out the
        // second-derivative term gives a positive slope, unless the tangent itself vanishes.
        if (!(gp > 0)) gp = e[3] * e[3] + e[4] * e[4] + e[5] * e[5];
        if (!(gp > 0)) break;
        const double tn = std::clamp(t - g / gp, lo, hi);
        // A step that the range end blocks also counts as finished, because the clamped parameter
        // no longer moves.
        const bool done = std::fabs(tn - t) <= 1e-15 * (1 + std::fabs(t));
        t = tn;
        if (done) break;
    }
    if (!BScveval(c, t, 0, e, rc)) return t;
    dist = dist3(e, x);
    return t;
}

// Nearest point of c to x from the best sample of the polyline, then Newton.
double global_foot(const bspline_curve *c, const Polyline &pl, const double *x, double &dist,
                   bs_long *rc) {
    double best = INFINITY, bt = pl.lo;
    // Tests the chord ends only, which is enough to choose the branch of the curve. Newton then
    // moves from the nearest sample to the foot.
    for (const Chord &ch : pl.chords) {
        double d0 = dist3(ch.p0, x), d1 = dist3(ch.p1, x);
        if (d0 < best) best = d0, bt = ch.t0;
        if (d1 < best) best = d1, bt = ch.t1;
    }
    return local_foot(c, x, bt, dist, rc);
}

// s belongs to the first curve and t to the second. pt lies on the first curve and dist is the
// remaining gap. at_end marks hits found from a curve end, whose parameter there is exact.
struct Hit {
    double s, t;
    double pt[3];
    double dist;
    bool at_end;
};

// Hits of the two polylines; self is true when both are the same curve.
bool collect_hits(const bspline_curve *c1, const bspline_curve *c2, const Polyline &p1,
                  const Polyline &p2, bool self, double tol, Vec<Hit> &hits, bs_long *rc) {
    const double range1 = p1.hi - p1.lo, range2 = p2.hi - p2.lo;
    // Refines one start and records it if the curves meet there. A start that leads nowhere
    // returns true, so false is left for real failures.
    auto add = [&](double s, double t, bool at_end) -> bool {
        double d = refine_pair(c1, c2, s, t, rc);
        if (*rc != RC_OK) return false;
        // Written as a negation so that a NaN distance is dropped too.
        if (!(d <= tol)) return true;
        if (self) {
            // Each crossing can be found from both sides; ordering the pair as s < t makes the two
            // copies alike, so they can be merged.
            if (s > t) std::swap(s, t);
            // On one curve any s = t solves the equation, and the refinement may slide into it.
            // Such pairs are not crossings.
            if (t - s <= 1e-6 * range1) return true; // the same point
            // A closed curve meets itself at the two ends of its range by construction, so this
            // pair is dropped as well.
            if (s - p1.lo <= 1e-6 * range1 && p1.hi - t <= 1e-6 * range1) return true; // the seam
        }
        Hit h{s, t, {0, 0, 0}, d, at_end};
        if (!BScveval(c1, s, 0, h.pt, rc)) return false;
        hits.push_back(h);
        return true;
    };
    for (size_t a = 0; a < p1.spans.size(); ++a) {
        const SpanBox &sa = p1.spans[a];
        // For one curve the pairs (a, b) and (b, a) are the same, so b starts at a.
        for (size_t b = self ? a : 0; b < p2.spans.size(); ++b) {
            const SpanBox &sb = p2.spans[b];
            if (!boxes_meet(sa.lo, sa.hi, sb.lo, sb.hi)) continue;
            for (bs_long i = 0; i < sa.num_chords; ++i) {
                const bs_long ci = sa.first_chord + i;
                const Chord &x = p1.chords[ci];
                for (bs_long j = 0; j < sb.num_chords; ++j) {
                    const bs_long cj = sb.first_chord + j;
                    // A chord meets itself and shares an end with the next one. The indices run
                    // over the whole curve, so this also holds across a knot.
                    if (self && cj <= ci + 1) continue;
                    const Chord &y = p2.chords[cj];
                    if (!boxes_meet(x.lo, x.hi, y.lo, y.hi)) continue;
                    double u, v;
                    const double d = segment_distance(x.p0, x.p1, y.p0, y.p1, u, v);
                    // The true curves can be nearer than the chords by at most the estimated
                    // heights, so a larger gap rules the pair out.
                    if (d > x.height + y.height + tol) continue;
                    // The fractions on the chords are turned into parameters linearly, which is
                    // good enough as a start for the refinement.
                    if (!add(x.t0 + u * (x.t1 - x.t0), y.t0 + v * (y.t1 - y.t0), false))
                        return false;
                    // Nearly tangent chords may hide two close roots: start
                    // again from both ends of the first chord.
                    for (int e = 0; e < 2; ++e) {
                        const double *q = e ? x.p1 : x.p0;
                        double u2, v2;
                        // Passing q twice makes a segment of no length, so v2 is the foot of that
                        // point on the second chord.
                        segment_distance(q, q, y.p0, y.p1, u2, v2);
                        if (!add(e ? x.t1 : x.t0, y.t0 + v2 * (y.t1 - y.t0), false)) return false;
                    }
                }
            }
        }
    }
    // The search inside the ranges can stop just short of an end or miss a touching one, so the
    // four curve ends are tested directly. In the self case the ends belong to the same curve and
    // this is left out.
    if (!self) {
        // End points of each curve on the other.
        for (int e = 0; e < 2; ++e) {
            const double s = e ? p1.hi : p1.lo;
            double x[3], d = INFINITY;
            if (!BScveval(c1, s, 0, x, rc)) return false;
            const double t = global_foot(c2, p2, x, d, rc);
            if (*rc != RC_OK) return false;
            if (d <= tol) hits.push_back(Hit{s, t, {x[0], x[1], x[2]}, d, true});
        }
        for (int e = 0; e < 2; ++e) {
            const double t = e ? p2.hi : p2.lo;
            double x[3], d = INFINITY;
            if (!BScveval(c2, t, 0, x, rc)) return false;
            const double s = global_foot(c1, p1, x, d, rc);
            if (*rc != RC_OK) return false;
            if (d > tol) continue;
            // The end lies on the second curve here, so the point is evaluated again on the first
            // to keep pt on the same curve for every hit.
            Hit h{s, t, {0, 0, 0}, d, true};
            if (!BScveval(c1, s, 0, h.pt, rc)) return false;
            hits.push_back(h);
        }
    }
    // Sort by s and merge hits that are one (on a closed second curve the
    // two ends of its range are one place).
    bool closed2 = false;
    {
        double a[3], b[3];
        if (!BScveval(c2, p2.lo, 0, a, rc) || !BScveval(c2, p2.hi, 0, b, rc)) return false;
        closed2 = dist3(a, b) <= tol;
    }
    std::sort(hits.begin(), hits.end(),
              [](const Hit &a, const Hit &b) { return a.s < b.s || (a.s == b.s && a.t < b.t); });
    Vec<Hit> merged;
    for (const Hit &h : hits) {
        bool same = false;
        // Looks back from the newest merged hit and stops once the gap in s is too large. For a
        // range of length 2 the limit is 0.002.
        for (size_t m = merged.size(); m-- > 0;) {
            Hit &g = merged[m];
            if (h.s - g.s > kSameHitFraction * range1) break;
            const bool same_t =
                std::fabs(h.t - g.t) <= kSameHitFraction * range2 ||
                (closed2 && std::fabs(h.t - g.t) >= (1 - kSameHitFraction) * range2);
            // Near parameters alone are not enough: the points must agree within the tolerance
            // too, so close but distinct crossings stay apart.
            if (same_t && dist3(h.pt, g.pt) <= tol) {
                // A hit at a curve end replaces an inner one because its end parameter is exact;
                // between hits of one kind the smaller gap wins.
                if ((h.at_end && !g.at_end) || (h.at_end == g.at_end && h.dist < g.dist)) g = h;
                same = true;
                break;
            }
        }
        if (!same) merged.push_back(h);
    }
    // Replacing a merged hit can shift its s slightly, so the order is restored.
    std::sort(merged.begin(), merged.end(), [](const Hit &a, const Hit &b) { return a.s < b.s; });
    if (!self && merged.size() >= 2) {
        // The seam of a closed first curve: one place at both ends of its range.
        double a[3], b[3];
        if (!BScveval(c1, p1.lo, 0, a, rc) || !BScveval(c1, p1.hi, 0, b, rc)) return false;
        // With the list sorted, only the first and last hits can lie at opposite ends of the
        // range. The one at the start is kept.
        const Hit &f = merged.front(), &l = merged.back();
        if (dist3(a, b) <= tol && f.s - p1.lo <= kSameHitFraction * range1 &&
            p1.hi - l.s <= kSameHitFraction * range1 && dist3(f.pt, l.pt) <= tol)
            merged.pop_back();
    }
    hits.swap(merged);
    return true;
}

// True when c1 stays within tol of c2 between hits a and b.
bool coincident_between(const bspline_curve *c1, const bspline_curve *c2, const Hit &a,
                        const Hit &b, double tol, bs_long *rc) {
    for (int i = 1; i <= kOverlapProbes; ++i) {
        const double f = double(i) / (kOverlapProbes + 1);
        double x[3], d = INFINITY;
        if (!BScveval(c1, a.s + f * (b.s - a.s), 0, x, rc)) return false;
        local_foot(c2, x, a.t + f * (b.t - a.t), d, rc);
        if (*rc != RC_OK || !(d <= tol)) return false;
    }
    return true;
}

struct Overlap {
    Hit first, last;
};

// Walks the sorted hits and joins neighbours while the stretch between them coincides. With hits
// A, B, C and only A-B coincident, the overlap is {A, B} and C stays a single hit. Hits used in an
// overlap leave the hit list.
bool split_overlaps(const bspline_curve *c1, const bspline_curve *c2, double tol, Vec<Hit> &hits,
                    Vec<Overlap> &ovl, bs_long *rc) {
    Vec<Hit> single;
    size_t i = 0;
    while (i < hits.size()) {
        size_t j = i;
        while (j + 1 < hits.size() && coincident_between(c1, c2, hits[j], hits[j + 1], tol, rc))
            ++j;
        // The loop also stops when an evaluation fails, so the status decides whether the run
        // really ended here.
        if (*rc != RC_OK) return false;
        if (j > i)
            ovl.push_back(Overlap{hits[i], hits[j]});
        else
            single.push_back(hits[i]);
        // The next run starts after j, so overlaps do not share a hit.
        i = j + 1;
    }
    hits.swap(single);
    return true;
}

template <class T>
T *owned(size_t n) {
    // Memory from here is handed to the caller of the service or released with BSdbgfree.
    return static_cast<T *>(BSdbgalloc(n * sizeof(T)));
}

bool intersect(const bspline_curve *c1, const bspline_curve *c2, Vec<Hit> &hits, Vec<Overlap> &ovl,
               bs_long *rc) {
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    Polyline p1, p2;
    if (!build_polyline(c1, tol, p1, rc) || !build_polyline(c2, tol, p2, rc)) return false;
    if (!collect_hits(c1, c2, p1, p2, false, tol, hits, rc)) return false;
    return split_overlaps(c1, c2, tol, hits, ovl, rc);
}

} // namespace

extern "C" {

// Results go to the caller's arrays if they fit. Otherwise the complete list goes to new arrays,
// flagged by pts_alloc or ovl_alloc, and the caller's arrays stay untouched. Points and overlaps
// are decided separately. The counts are set last, so they are zero after a failure past the
// argument check.
void BScvcvint(const bspline_curve *c1, const bspline_curve *c2, bs_short mode, bs_long room_pts,
               bs_long room_ovl, double *pts, double *par1, double *par2, double *ovl_pts,
               double *ovl_par1, double *ovl_par2, bs_long *n_pts, bs_long *n_ovl,
               bs_short *pts_alloc, bs_short *ovl_alloc, double **a_pts, double **a_par1,
               double **a_par2, double **a_ovl_pts, double **a_ovl_par1, double **a_ovl_par2,
               bs_long *rc) {
    (void)mode;
    if (!consistent(c1) || !consistent(c2) || !n_pts || !n_ovl || !pts_alloc || !ovl_alloc ||
        !a_pts || !a_par1 || !a_par2 || !a_ovl_pts || !a_ovl_par1 || !a_ovl_par2 || room_pts < 0 ||
        room_ovl < 0 || (room_pts > 0 && (!pts || !par1 || !par2)) ||
        (room_ovl > 0 && (!ovl_pts || !ovl_par1 || !ovl_par2))) {
        *rc = RC_INVALID;
        return;
    }
    *n_pts = *n_ovl = 0;
    *pts_alloc = *ovl_alloc = 0;
    *a_pts = *a_par1 = *a_par2 = *a_ovl_pts = *a_ovl_par1 = *a_ovl_par2 = nullptr;
    // The vectors can throw when memory runs out. The exception is turned into a status because it
    // must not leave a C function.
    try {
        Vec<Hit> hits;
        Vec<Overlap> ovl;
        if (!intersect(c1, c2, hits, ovl, rc)) return;
        const size_t nh = hits.size(), no = ovl.size();
        double *hp = pts, *h1 = par1, *h2 = par2;
        // Having room for some of the hits is not enough: with room 4 and 5 hits, all 5 go to the
        // new arrays. No hits never cause an allocation.
        if ((bs_long)nh > room_pts) {
            *a_pts = hp = owned<double>(3 * nh);
            *a_par1 = h1 = owned<double>(nh);
            *a_par2 = h2 = owned<double>(nh);
            *pts_alloc = 1;
        }
        double *op = ovl_pts, *o1 = ovl_par1, *o2 = ovl_par2;
        if ((bs_long)no > room_ovl) {
            *a_ovl_pts = op = owned<double>(6 * no);
            *a_ovl_par1 = o1 = owned<double>(2 * no);
            *a_ovl_par2 = o2 = owned<double>(2 * no);
            *ovl_alloc = 1;
        }
        // Any missing array gives up both groups, so the caller never receives half a result with
        // memory to release.
        const bool refused =
            (*pts_alloc && (!hp || !h1 || !h2)) || (*ovl_alloc && (!op || !o1 || !o2));
        if (refused) {
            BSdbgfree(*a_pts), BSdbgfree(*a_par1), BSdbgfree(*a_par2);
            BSdbgfree(*a_ovl_pts), BSdbgfree(*a_ovl_par1), BSdbgfree(*a_ovl_par2);
            *a_pts = *a_par1 = *a_par2 = *a_ovl_pts = *a_ovl_par1 = *a_ovl_par2 = nullptr;
            *pts_alloc = *ovl_alloc = 0;
            *rc = RC_NO_MEMORY;
            return;
        }
        for (size_t i = 0; i < nh; ++i) {
            std::memcpy(hp + 3 * i, hits[i].pt, 3 * sizeof(double));
            h1[i] = hits[i].s;
            h2[i] = hits[i].t;
        }
        for (size_t i = 0; i < no; ++i) {
            // Each overlap takes six doubles of points and two of each parameter, start before
            // end. The first curve's parameters increase, while the second's decrease where the
            // curves run in opposite directions.
            std::memcpy(op + 6 * i, ovl[i].first.pt, 3 * sizeof(double));
            std::memcpy(op + 6 * i + 3, ovl[i].last.pt, 3 * sizeof(double));
            o1[2 * i] = ovl[i].first.s, o1[2 * i + 1] = ovl[i].last.s;
            o2[2 * i] = ovl[i].first.t, o2[2 * i + 1] = ovl[i].last.t;
        }
        *n_pts = (bs_long)nh;
        *n_ovl = (bs_long)no;
    } catch (const std::bad_alloc &) {
        *rc = RC_NO_SCRATCH;
    }
}

// Calls BScvcvint with no room, so any result arrives in new arrays that belong to the caller. An
// empty list leaves its pointers null, and TRUE is returned even when the curves do not meet.
bs_short BScvcv_int(bs_long *rc, const bspline_curve *c1, const bspline_curve *c2, bs_long *n,
                    double **points, double **params1, double **params2, bs_long *n_ovl,
                    double **ovl_points, double **ovl_params1, double **ovl_params2) {
    if (!n || !points || !params1 || !params2 || !n_ovl || !ovl_points || !ovl_params1 ||
        !ovl_params2) {
        *rc = RC_INVALID;
        return FALSE;
    }
    bs_short fa = 0, fo = 0;
    *n = *n_ovl = 0;
    BScvcvint(c1, c2, 1, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, n, n_ovl, &fa,
              &fo, points, params1, params2, ovl_points, ovl_params1, ovl_params2, rc);
    // BScvcvint can reject its arguments before it clears the pointers, so they are cleared here;
    // otherwise a caller might release stale addresses.
    if (*rc != RC_OK) {
        *n = *n_ovl = 0;
        *points = *params1 = *params2 = *ovl_points = *ovl_params1 = *ovl_params2 = nullptr;
        return FALSE;
    }
    return TRUE;
}

bs_short BScv_slfint(bs_long *rc, const bspline_curve *curve, bs_long *count, double **params_a,
                     double **params_b, bs_long *overlap_count, double **ovl_a, double **ovl_b,
                     double **ovl_pts_a, double **ovl_pts_b) {
    if (!consistent(curve) || !count || !params_a || !params_b || !overlap_count || !ovl_a ||
        !ovl_b || !ovl_pts_a || !ovl_pts_b) {
        *rc = RC_INVALID;
        return FALSE;
    }
    *count = *overlap_count = 0;
    *params_a = *params_b = *ovl_a = *ovl_b = *ovl_pts_a = *ovl_pts_b = nullptr;
    try {
        const double tol = BSparameters[BSTOLPAR_dist_tol];
        Polyline pl;
        if (!build_polyline(curve, tol, pl, rc)) return FALSE;
        Vec<Hit> hits;
        // Both sides are the same curve and the same polyline, and the flag tells the search to
        // leave out trivial matches. Each hit returns with the smaller parameter in a and the
        // larger in b.
        if (!collect_hits(curve, curve, pl, pl, true, tol, hits, rc)) return FALSE;
        // No crossing is a success with null arrays, and it avoids an allocation of size zero.
        if (hits.empty()) return TRUE;
        double *a = owned<double>(hits.size()), *b = owned<double>(hits.size());
        // One of the two requests may have succeeded, so both pointers are released before
        // failing.
        if (!a || !b) {
            BSdbgfree(a), BSdbgfree(b);
            *rc = RC_NO_MEMORY;
            return FALSE;
        }
        for (size_t i = 0; i < hits.size(); ++i) a[i] = hits[i].s, b[i] = hits[i].t;
        *params_a = a;
        *params_b = b;
        *count = (bs_long)hits.size();
        return TRUE;
    } catch (const std::bad_alloc &) {
        *rc = RC_NO_SCRATCH;
        return FALSE;
    }
}

// Finds where the line through point along direction meets the curve, by intersecting the curve
// with a line segment long enough to pass it. The line extends both ways, so hits behind the point
// count too. Points and parameters come back in order of the curve parameter.
bs_short BSpj_pt_cv(bs_long *rc, const bspline_curve *curve, const double *point,
                    const double *direction, bs_long *count, double **points, double **params) {
    // Outputs are cleared before the checks, so a caller can look at them after any failure.
    if (count) *count = 0;
    if (points) *points = nullptr;
    if (params) *params = nullptr;
    if (!curve || !curve->poles || !curve->knots || curve->order < 1 ||
        curve->num_poles < curve->order || (curve->rational && !curve->weights) || !point ||
        !direction || !count || !points || !params) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const double dl = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                                direction[2] * direction[2]);
    // A direction of zero, infinite or NaN length cannot be normalised.
    if (!(dl > 0.0) || !std::isfinite(dl)) {
        *rc = RC_ZERO_LENGTH;
        return FALSE;
    }
    const double u[3] = {direction[0] / dl, direction[1] / dl, direction[2] / dl};
    double lo = 0.0, hi = 0.0;
    // Measures how far the poles reach along the direction, as signed distances from the point.
    // The curve lies within this extent when its weights are positive.
    for (bs_long i = 0; i < curve->num_poles; ++i) {
        const double w = curve->rational ? curve->weights[i] : 1.0;
        double s = 0.0;
        for (int k = 0; k < 3; ++k) s += (curve->poles[3 * i + k] / w - point[k]) * u[k];
        if (i == 0 || s < lo) lo = s;
        if (i == 0 || s > hi) hi = s;
    }
    // Leaves space at both ends so that no hit falls on the end of the segment. Poles between 2
    // and 5 give a margin of 4 and a segment from -2 to 9.
    const double margin = 1.0 + (hi - lo);
    double lp[6], lk[4] = {0.0, 0.0, 1.0, 1.0};
    for (int k = 0; k < 3; ++k) {
        lp[k] = point[k] + (lo - margin) * u[k];
        lp[3 + k] = point[k] + (hi + margin) * u[k];
    }
    // An order 2 curve with two poles on 0 0 1 1 is the segment itself. Its arrays are local, so
    // it must not outlive this call and must not be freed. The remaining fields are zero, which
    // makes it non-rational.
    bspline_curve line{};
    line.order = 2;
    line.num_poles = 2;
    line.poles = lp;
    line.num_knots = 4;
    line.knots = lk;
    bs_long n = 0, no = 0;
    bs_short pa = 0, oa = 0;
    double *hp = nullptr, *h1 = nullptr, *h2 = nullptr, *op = nullptr, *o1 = nullptr, *o2 = nullptr;
    // The curve goes first so that the points and the sorted parameters belong to it. The
    // parameters on the helper line mean nothing to the caller and are released right away.
    BScvcvint(curve, &line, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &n, &no,
              &pa, &oa, &hp, &h1, &h2, &op, &o1, &o2, rc);
    BSdbgfree(h2);
    BSdbgfree(o2);
    if (*rc != RC_OK) {
        BSdbgfree(hp);
        BSdbgfree(h1);
        BSdbgfree(op);
        BSdbgfree(o1);
        return FALSE;
    }
    // Without overlaps the arrays are handed over as they are, and the caller then owns them. With
    // no hits they are null.
    if (no == 0) {
        *count = n;
        *points = hp;
        *params = h1;
        return TRUE;
    }
    // Overlap ends join the hits, merged by curve parameter.
    const bs_long m = n + 2 * no;
    double *P = static_cast<double *>(BSdbgalloc(sizeof(double) * 3 * (size_t)m));
    double *T = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)m));
    if (!P || !T) {
        BSdbgfree(P);
        BSdbgfree(T);
        BSdbgfree(hp);
        BSdbgfree(h1);
        BSdbgfree(op);
        BSdbgfree(o1);
        *rc = RC_NO_MEMORY;
        return FALSE;
    }
    bs_long a = 0, b = 0, k = 0;
    // Merges two lists already sorted by curve parameter, treating the overlap ends as one flat
    // list. Hits at 0.2 and 0.9 with an overlap from 0.4 to 0.6 give 0.2, 0.4, 0.6, 0.9.
    while (a < n || b < 2 * no) {
        // The bounds are tested before the values, so neither list is read past its end. On equal
        // parameters the single hit goes first.
        const bool hit = b >= 2 * no || (a < n && h1[a] <= o1[b]);
        const double *src = hit ? hp + 3 * a : op + 3 * b;
        T[k] = hit ? h1[a] : o1[b];
        for (int c = 0; c < 3; ++c) P[3 * k + c] = src[c];
        ++k;
        if (hit)
            ++a;
        else
            ++b;
    }
    // The merged arrays hold copies, so the four source arrays are released before P and T pass to
    // the caller.
    BSdbgfree(hp);
    BSdbgfree(h1);
    BSdbgfree(op);
    BSdbgfree(o1);
    *count = m;
    *points = P;
    *params = T;
    return TRUE;
}

} // extern "C"
