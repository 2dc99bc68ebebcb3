// Arc-chain approximation of a planar curve that turns one way: the curve is
// cut at its node points wherever the tangent has turned more than half a
// turn, and every interval is fitted by biarcs, halved at the nearest curve
// point of the biarc joint until each biarc lies within the chord height.
// A biarc is accepted on its true deviation from the curve span: the joint
// and arc midpoints first, then dense samples of the span measured against
// the arcs and of the arcs measured against the span (local foot points).
#include <algorithm>
#include <array>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "common/bs_math.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_curveprops.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_interp.h"
#include "quellan/fitting/arcs_lines.h"
#include "quellan/textform/arcs_circles.h"

namespace {

constexpr bs_long kBlockSize = 50;
constexpr bs_long kBlockCount = 10;
constexpr bs_long kLocalNodes = 100;
constexpr int kMaxDepth = 64;
// Samples of the two-sided deviation test: curve points of one span, and
// inner points of each arc.
constexpr int kSpanSamples = 64;
constexpr int kArcSamples = 32;
constexpr int kFootSteps = 8;

double triple(const double *a, const double *b, const double *n) {
    return (a[1] * b[2] - a[2] * b[1]) * n[0] + (a[2] * b[0] - a[0] * b[2]) * n[1] +
           (a[0] * b[1] - a[1] * b[0]) * n[2];
}

double dist_sq(const double *a, const double *b) {
    const double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    return x * x + y * y + z * z;
}

// One circular arc of a candidate biarc: centre, radius, unit radius vector
// at the start, its positive quarter turn about the oriented normal, sweep.
struct Arc {
    double c[3], r, u[3], w[3], n[3], sweep;
};

Arc make_arc(const double *centre, double radius, const double *start, const double *end,
             const double *onormal) {
    Arc a{};
    const double nn = bs::norm3(onormal);
    for (int c = 0; c < 3; ++c) {
        a.c[c] = centre[c];
        a.n[c] = onormal[c] / nn;
        a.u[c] = start[c] - centre[c];
    }
    const double lu = bs::norm3(a.u);
    a.r = radius;
    for (int c = 0; c < 3; ++c) a.u[c] = lu > 0.0 ? a.u[c] / lu : 0.0;
    bs::cross3(a.n, a.u, a.w);
    const double e[3] = {end[0] - centre[0], end[1] - centre[1], end[2] - centre[2]};
    a.sweep = std::atan2(bs::dot3(e, a.w), bs::dot3(e, a.u));
    // A sweep that rounds to just below zero is an empty arc, not a full turn.
    if (a.sweep < 0.0)
        a.sweep =
            dist_sq(start, end) <= 1e-24 * (1.0 + radius * radius) ? 0.0 : a.sweep + bs::kTwoPi;
    return a;
}

void arc_point(const Arc &a, double theta, double *q) {
    const double co = std::cos(theta), si = std::sin(theta);
    for (int c = 0; c < 3; ++c) q[c] = a.c[c] + a.r * (co * a.u[c] + si * a.w[c]);
}

// Distance of q from the arc: from its circle where q's angle lies within
// the sweep, else from the nearer end point.
double arc_distance(const Arc &a, const double *q) {
    const double v[3] = {q[0] - a.c[0], q[1] - a.c[1], q[2] - a.c[2]};
    const double x = bs::dot3(v, a.u), y = bs::dot3(v, a.w), z = bs::dot3(v, a.n);
    double th = std::atan2(y, x);
    if (th < 0.0) th += bs::kTwoPi;
    if (th <= a.sweep) return std::hypot(std::hypot(x, y) - a.r, z);
    double e[3];
    arc_point(a, a.sweep, e);
    const double ds = std::hypot(x - a.r, y, z);
    return std::min(ds, std::sqrt(dist_sq(q, e)));
}

// Largest distance between the curve span [s0, s1] and the arcs (one or
// two, end to end): curve samples against the arcs, and inner arc samples
// against the span, each from the nearest curve sample by Newton steps on
// (C(t) - q) . C'(t) = 0 kept inside the span.
bool biarc_deviation(const bspline_curve *curve, double s0, double s1, const Arc *arcs, int narcs,
                     double *dev, bs_long *rc) {
    double par[kSpanSamples + 1], pts[6 * (kSpanSamples + 1)];
    for (int k = 0; k <= kSpanSamples; ++k) par[k] = s0 + (s1 - s0) * k / kSpanSamples;
    if (!BScvarreval(rc, curve, par, kSpanSamples + 1, 1, pts)) return false;
    double worst = 0.0;
    for (int k = 1; k < kSpanSamples; ++k) {
        double d = arc_distance(arcs[0], pts + 6 * k);
        for (int a = 1; a < narcs; ++a) d = std::min(d, arc_distance(arcs[a], pts + 6 * k));
        worst = std::max(worst, d);
    }
    const double step_tol = 1e-13 * (s1 - s0);
    for (int a = 0; a < narcs; ++a) {
        for (int j = 1; j < kArcSamples; ++j) {
            double q[3];
            arc_point(arcs[a], arcs[a].sweep * j / kArcSamples, q);
            int best = 0;
            double bd = dist_sq(q, pts);
            for (int k = 1; k <= kSpanSamples; ++k) {
                const double d = dist_sq(q, pts + 6 * k);
                if (d < bd) bd = d, best = k;
            }
            double t = par[best];
            for (int it = 0; it < kFootSteps; ++it) {
                double x[9];
                if (!BScveval(curve, t, 2, x, rc)) return false;
                double f = 0.0, g = 0.0, v = 0.0;
                for (int c = 0; c < 3; ++c) {
                    const double e = x[c] - q[c];
                    f += e * x[3 + c];
                    g += x[3 + c] * x[3 + c] + e * x[6 + c];
                    v += x[3 + c] * x[3 + c];
                }
                if (!(g > 0.0)) g = v;
                if (!(g > 0.0)) break;
                const double tn = std::min(s1, std::max(s0, t - f / g));
                const bool done = std::fabs(tn - t) <= step_tol;
                t = tn;
                if (done) break;
            }
            double x[3];
            if (!BScveval(curve, t, 0, x, rc)) return false;
            worst = std::max(worst, std::sqrt(std::min(bd, dist_sq(q, x))));
        }
    }
    *dev = worst;
    return true;
}

// Where the next entry goes: block number and position in it.
struct Cursor {
    arc_piece **blocks;
    bs_long block = 0;
    bs_long pos = -1;
};

bool append(Cursor &cur, const double *centre, const double *start, double radius, bs_long *rc) {
    if (++cur.pos == kBlockSize) {
        if (cur.block + 1 == kBlockCount) {
            *rc = RC_NO_MEMORY;
            return false;
        }
        auto *b = static_cast<arc_piece *>(BSdbgalloc(kBlockSize * sizeof(arc_piece)));
        if (!b) {
            *rc = RC_NO_MEMORY;
            return false;
        }
        cur.blocks[++cur.block] = b;
        cur.pos = 0;
    }
    arc_piece &e = cur.blocks[cur.block][cur.pos];
    for (int c = 0; c < 3; ++c) e.centre[c] = centre[c], e.start[c] = start[c];
    e.radius = radius;
    return true;
}

// Node points (curve order) with their parameters: node 0, split nodes
// before each half turn of the tangent, node N - 1.  nodes holds six doubles
// per node (point, first derivative); both arrays have room for N entries.
void arc_chain_nodes(const bspline_curve *curve, const double *normal, double *params,
                     double *nodes, bs_long *count, double *onormal, bs_long *rc) {
    bs_long n = 0;
    BSnodevals(curve->order, curve->num_knots, curve->knots, 0, &n, params, rc);
    if (*rc != RC_OK) return;
    if (!BScvarreval(rc, curve, params, n, 1, nodes)) return;
    const double sign = triple(nodes + 3, nodes + 9, normal) > 0.0 ? 1.0 : -1.0;
    for (int c = 0; c < 3; ++c) onormal[c] = sign * normal[c];
    const double dtol = BSparameters[BSTOLPAR_dist_sq_tol];
    const double *end = nodes + 6 * (n - 1);
    bs_long kept = 1; // node 0 stays where it is
    for (bs_long i = 1; i < n - 2; ++i) {
        const double *last = nodes + 6 * (kept - 1);
        const double *next = nodes + 6 * (i + 1);
        if (triple(last + 3, next + 3, onormal) >= 0.0) continue;
        const double *node = nodes + 6 * i;
        bs_short found = 0;
        double s = 0.0, q[3];
        if (!BScvnrpervc(curve, node, node + 3, last + 3, onormal, &found, &s, q, rc)) return;
        double p = params[i];
        if (found) {
            if (dist_sq(q, last) <= dtol || dist_sq(q, end) <= dtol) continue;
            p = s;
        }
        // The kept node is written at index kept <= i, never past the node
        // being examined.
        double x[6];
        if (!BScveval(curve, p, 1, x, rc)) return;
        std::copy(x, x + 6, nodes + 6 * kept);
        params[kept] = p;
        ++kept;
    }
    std::copy(end, end + 6, nodes + 6 * kept);
    params[kept] = params[n - 1];
    *count = kept + 1;
}

// Biarcs between (p0, t0) at parameter s0 and (p1, t1) at s1, split at the
// joint's nearest curve point until every biarc is within tol.
void arc_chain_fit(const bspline_curve *curve, const double *p0, const double *t0, double s0,
                   const double *p1, const double *t1, double s1, const double *onormal, double tol,
                   Cursor &cur, int depth, bs_long *rc) {
    double c1[3], r1 = 0.0, m1[3], j[3], c2[3], r2 = 0.0, m2[3];
    BS2actn2pts(p0, t0, p1, t1, onormal, c1, &r1, m1, j, c2, &r2, m2, rc);
    const bool one_arc = *rc == RC_CENTRES_COINCIDE;
    if (one_arc) *rc = RC_OK;
    if (*rc != RC_OK) return;
    double s = 0.0, foot[3], d = 0.0;
    if (!BSmdstptcv(curve, j, &s, foot, &d, rc)) return;
    bool ok = d < tol;
    double sm = 0.0;
    if (ok) {
        if (!BSmdstptcv(curve, m1, &sm, foot, &d, rc)) return;
        ok = d < tol;
    }
    if (ok) {
        if (!BSmdstptcv(curve, m2, &sm, foot, &d, rc)) return;
        ok = d < tol;
    }
    // The three points are necessary, not sufficient: between them an arc
    // may stray past the tolerance.
    double cm[3] = {(c1[0] + c2[0]) / 2, (c1[1] + c2[1]) / 2, (c1[2] + c2[2]) / 2};
    if (ok) {
        Arc arcs[2];
        int narcs = 1;
        if (one_arc) {
            arcs[0] = make_arc(cm, (r1 + r2) / 2, p0, p1, onormal);
        } else {
            arcs[0] = make_arc(c1, r1, p0, j, onormal);
            arcs[1] = make_arc(c2, r2, j, p1, onormal);
            narcs = 2;
        }
        double dev = 0.0;
        if (!biarc_deviation(curve, s0, s1, arcs, narcs, &dev, rc)) return;
        ok = dev < tol;
    }
    if (ok) {
        if (one_arc) {
            append(cur, cm, p0, (r1 + r2) / 2, rc);
        } else if (append(cur, c1, p0, r1, rc)) {
            append(cur, c2, j, r2, rc);
        }
        return;
    }
    // A split at (or next to) an interval end would fit the same interval
    // again without end; such an interval cannot be approximated.
    const double ktol = BSparameters[BSTOLPAR_knot_tol];
    if (depth >= kMaxDepth || !(s - s0 > ktol) || !(s1 - s > ktol)) {
        *rc = RC_FAILED;
        return;
    }
    double x[6];
    if (!BScveval(curve, s, 1, x, rc)) return;
    arc_chain_fit(curve, p0, t0, s0, x, x + 3, s, onormal, tol, cur, depth + 1, rc);
    if (*rc != RC_OK) return;
    arc_chain_fit(curve, x, x + 3, s, p1, t1, s1, onormal, tol, cur, depth + 1, rc);
}

} // namespace

extern "C" QUELLAN_API void BSapcnvcvac(const bspline_curve *curve, const double *normal,
                                        arc_piece **blocks, bs_long *count, double *oriented_normal,
                                        bs_long *rc) {
    if (!rc) return;
    *rc = RC_OK;
    if (count) *count = 0;
    if (!curve || !normal || !blocks || !blocks[0] || !count || !oriented_normal || !curve->knots ||
        !curve->poles || curve->order < 2 || curve->num_poles < curve->order ||
        curve->num_knots != curve->num_poles + curve->order || !bs::finite3(normal) ||
        (curve->rational && !curve->weights) ||
        normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2] == 0.0) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSapcnvcvac");
    }
    const bs_long n = curve->num_poles;
    std::array<double, kLocalNodes> local_params;
    std::array<double, 6 * kLocalNodes> local_nodes;
    bs::ScratchArray<double> big_params(n > kLocalNodes ? n : 0, rc);
    bs::ScratchArray<double> big_nodes(n > kLocalNodes ? 6 * n : 0, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSapcnvcvac");
    double *params = n > kLocalNodes ? big_params.data() : local_params.data();
    double *nodes = n > kLocalNodes ? big_nodes.data() : local_nodes.data();

    Cursor cur{blocks};
    bs_long kept = 0;
    arc_chain_nodes(curve, normal, params, nodes, &kept, oriented_normal, rc);
    const double tol = BSparameters[BSTOLPAR_chord_height_tol];
    for (bs_long k = 0; *rc == RC_OK && k + 1 < kept; ++k) {
        const double *a = nodes + 6 * k, *b = nodes + 6 * (k + 1);
        arc_chain_fit(curve, a, a + 3, params[k], b, b + 3, params[k + 1], oriented_normal, tol,
                      cur, 0, rc);
    }
    if (*rc == RC_OK) {
        if (cur.pos < 0) {
            *rc = RC_FAILED;
        } else {
            const arc_piece prev = cur.blocks[cur.block][cur.pos];
            append(cur, prev.centre, nodes + 6 * (kept - 1), prev.radius, rc);
        }
    }
    if (*rc != RC_OK) {
        for (bs_long b = 1; b <= cur.block; ++b) {
            BSdbgfree(blocks[b]);
            blocks[b] = nullptr;
        }
        return bs::trace(rc, "BSapcnvcvac");
    }
    *count = kBlockSize * cur.block + cur.pos + 1;
}
