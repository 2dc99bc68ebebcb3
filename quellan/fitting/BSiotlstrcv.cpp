// Polyline inside a tolerance band about a planar curve: the curve is
// sampled at nodes spaced by a chord height of a twentieth of the wider
// band, the band's middle line is formed from the curve's side directions,
// and chords between middle points are extended while they keep a clearance
// of that chord height (plus dist_tol) from both band edges (exact distances
// between the chord and the edge polylines).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "quellan/fitting/band_polylines.hpp"
#include "quellan/fitting/internal.hpp"
#include "quellan/fitting/polylines.h"

namespace {

constexpr double kBandShare = 1.0 / 20.0;
constexpr int kSamplesPerSpan = 8;
constexpr bs_long kMaxInserts = 16;
constexpr int kMaxDepth = 20;

double dist3(const double *a, const double *b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

// Distance of point p from segment ab.
double point_segment(const double *p, const double *a, const double *b) {
    double ab[3], ap[3];
    for (int c = 0; c < 3; ++c) ab[c] = b[c] - a[c], ap[c] = p[c] - a[c];
    const double l2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
    double s = l2 > 0.0 ? (ap[0] * ab[0] + ap[1] * ab[1] + ap[2] * ab[2]) / l2 : 0.0;
    s = std::clamp(s, 0.0, 1.0);
    double q[3];
    for (int c = 0; c < 3; ++c) q[c] = a[c] + s * ab[c];
    return dist3(p, q);
}

// Minimum distance of two segments (closest points of the lines clamped,
// with the end-point distances as candidates).
double segment_segment(const double *a0, const double *a1, const double *b0, const double *b1) {
    double u[3], v[3], w[3];
    for (int c = 0; c < 3; ++c) u[c] = a1[c] - a0[c], v[c] = b1[c] - b0[c], w[c] = a0[c] - b0[c];
    const double A = u[0] * u[0] + u[1] * u[1] + u[2] * u[2],
                 B = u[0] * v[0] + u[1] * v[1] + u[2] * v[2],
                 C = v[0] * v[0] + v[1] * v[1] + v[2] * v[2],
                 D = u[0] * w[0] + u[1] * w[1] + u[2] * w[2],
                 E = v[0] * w[0] + v[1] * w[1] + v[2] * w[2];
    double best = std::min({point_segment(a0, b0, b1), point_segment(a1, b0, b1),
                            point_segment(b0, a0, a1), point_segment(b1, a0, a1)});
    const double den = A * C - B * B;
    if (den > 1e-300) {
        const double s = (B * E - C * D) / den, t = (A * E - B * D) / den;
        if (s > 0.0 && s < 1.0 && t > 0.0 && t < 1.0) {
            double p[3], q[3];
            for (int c = 0; c < 3; ++c) p[c] = a0[c] + s * u[c], q[c] = b0[c] + t * v[c];
            best = std::min(best, dist3(p, q));
        }
    }
    return best;
}

// Chord height of the curve over [t0, t1]: the largest distance of samples
// from the chord.
double chord_height(const bspline_curve *cv, double t0, double t1, bs_long *rc) {
    double p0[3], p1[3], q[3];
    BScveval(cv, t0, 0, p0, rc);
    BScveval(cv, t1, 0, p1, rc);
    double h = 0.0;
    for (int j = 1; j < kSamplesPerSpan; ++j) {
        BScveval(cv, t0 + (t1 - t0) * j / kSamplesPerSpan, 0, q, rc);
        h = std::max(h, point_segment(q, p0, p1));
    }
    return h;
}

// Node parameters spaced by chord height tol: every knot span is halved
// until its chord height is within tol (depth-bounded).
void append_nodes(const bspline_curve *cv, double t0, double t1, double tol, int depth,
                  double *&buf, bs_long &n, bs_long &room, bs_long *rc) {
    if (*rc != RC_OK) return;
    if (depth < kMaxDepth && chord_height(cv, t0, t1, rc) > tol) {
        const double tm = 0.5 * (t0 + t1);
        append_nodes(cv, t0, tm, tol, depth + 1, buf, n, room, rc);
        append_nodes(cv, tm, t1, tol, depth + 1, buf, n, room, rc);
        return;
    }
    if (n == room) {
        room *= 2;
        void *grown = BSdbgralloc(buf, sizeof(double) * (size_t)room);
        if (!grown) {
            *rc = RC_NO_MEMORY;
            return;
        }
        buf = static_cast<double *>(grown);
    }
    buf[n++] = t1;
}

} // namespace

extern "C" void BSiotlstrcv(const bspline_curve *curve, double a, double b, const double *ref_point,
                            bs_long *count, double **points, bs_long *rc) {
    *rc = RC_OK;
    if (count) *count = 0;
    if (points) *points = nullptr;
    if (!bs::fit::curve_ok(curve) || !ref_point || !count || !points || !std::isfinite(a) ||
        !std::isfinite(b) || a < 0.0 || b < 0.0 || !bs::finite3(ref_point)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSiotlstrcv");
    }
    const double ztol = BSparameters[BSTOLPAR_zero_tol], dtol = BSparameters[BSTOLPAR_dist_tol];
    bs::ToleranceOverride par18(BSTOLPAR_par_18, 0.0, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSiotlstrcv");
    if (a < ztol && b < ztol) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSiotlstrcv");
    }
    if (bs::fit::trivial_polyline(curve, count, points, rc)) return bs::trace(rc, "BSiotlstrcv");
    if (!curve->planar) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSiotlstrcv");
    }
    const double K = std::max(a, b) * kBandShare;
    const double lo = curve->knots[curve->order - 1];

    // Nodes by chord height K over the distinct knot spans, one insert count.
    bs_long n = 0, room = curve->num_poles + 1;
    double *nodes = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)room));
    struct Free {
        double *&p;
        ~Free() { BSdbgfree(p); }
    } free_nodes{nodes};
    if (!nodes) {
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSiotlstrcv");
    }
    nodes[n++] = lo;
    for (bs_long s = curve->order - 1; s < curve->num_poles && *rc == RC_OK; ++s)
        if (curve->knots[s + 1] > curve->knots[s])
            append_nodes(curve, curve->knots[s], curve->knots[s + 1], K, 0, nodes, n, room, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSiotlstrcv");
    // inserts so that each sub-chord's height is about a quarter of K
    double hmax = 0.0;
    for (bs_long j = 1; j < n; ++j)
        hmax = std::max(hmax, chord_height(curve, nodes[j - 1], nodes[j], rc));
    // Clamped as a double: a huge (or NaN) ratio never reaches the integer.
    const double want = K > 0.0 ? std::ceil(std::sqrt(4.0 * hmax / K)) : (double)kMaxInserts;
    const bs_long m = want < (double)kMaxInserts ? (bs_long)want : kMaxInserts;
    const bs_long O = (n - 1) * (m + 1) + 1;

    bs::ScratchArray<double> par((size_t)O, rc), P((size_t)3 * O, rc), S((size_t)3 * O, rc),
        Ea((size_t)3 * O, rc), Eb((size_t)3 * O, rc), M((size_t)3 * O, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSiotlstrcv");
    bs_long o = 0;
    par[o++] = nodes[0];
    for (bs_long j = 1; j < n; ++j) {
        for (bs_long i = 1; i <= m; ++i)
            par[o++] = nodes[j - 1] + (nodes[j] - nodes[j - 1]) * i / (m + 1);
        par[o++] = nodes[j];
    }
    double N[3];
    bs::fit::oriented_normal(curve, ref_point, N, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSiotlstrcv");
    for (bs_long k = 0; k < O; ++k) {
        double d[6];
        if (!BScveval(curve, par[k], 1, d, rc)) return bs::trace(rc, "BSiotlstrcv");
        double T[3] = {d[3], d[4], d[5]};
        if (!BSnorvec(rc, T)) return bs::trace(rc, "BSiotlstrcv");
        double s[3] = {T[1] * N[2] - T[2] * N[1], T[2] * N[0] - T[0] * N[2],
                       T[0] * N[1] - T[1] * N[0]};
        if (!BSnorvec(rc, s)) return bs::trace(rc, "BSiotlstrcv");
        for (int c = 0; c < 3; ++c) {
            P[3 * k + c] = d[c];
            S[3 * k + c] = s[c];
            Ea[3 * k + c] = a < ztol ? d[c] : d[c] + a * s[c];
            Eb[3 * k + c] = b < ztol ? d[c] : d[c] - b * s[c];
            M[3 * k + c] = 0.5 * (Ea[3 * k + c] + Eb[3 * k + c]);
        }
    }
    std::memcpy(&M[0], &P[0], 3 * sizeof(double));
    std::memcpy(&M[3 * (O - 1)], &P[3 * (O - 1)], 3 * sizeof(double));

    // Stroking.
    double *out = static_cast<double *>(BSdbgalloc(sizeof(double) * 3 * (size_t)O));
    if (!out) {
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSiotlstrcv");
    }
    auto clearance = [&](const double *c0, const double *c1, const double *edge, bs_long first,
                         bs_long last) {
        double d = std::numeric_limits<double>::infinity();
        for (bs_long i = first; i < last; ++i)
            d = std::min(d, segment_segment(c0, c1, edge + 3 * i, edge + 3 * (i + 1)));
        return d;
    };
    bs_long cnt = 0, start = 0, w = 3;
    std::memcpy(out, &M[0], 3 * sizeof(double));
    cnt = 1;
    for (bs_long k = 2; k < O; ++k) {
        const double *c0 = &M[3 * start], *c1 = &M[3 * k];
        double d = clearance(c0, c1, Ea.data(), k - w + 1, k);
        if (d - K > dtol) d = clearance(c0, c1, Eb.data(), k - w + 1, k);
        if (d - K >= dtol) {
            ++w;
        } else {
            start = k - 1;
            std::memcpy(out + 3 * cnt++, &M[3 * start], 3 * sizeof(double));
            w = 3;
        }
    }
    std::memcpy(out + 3 * cnt++, &M[3 * (O - 1)], 3 * sizeof(double));
    *count = cnt;
    *points = out;
}
