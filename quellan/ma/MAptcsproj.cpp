// Projection of a point onto a local cubic spline.  A coarse search on the
// tessellation (5 points per span, in windows of at most 101 points) picks
// the span; the real roots of the quintic (C(t) - P) . C'(t) = 0 on it give
// the foot, the next span being tried when the coarse foot lies at a joint;
// Newton's iteration towards the coarse foot on ever finer samples of the
// span is the fallback.
#include <cmath>

#include "outside/hulvane/hv_cubic.h"
#include "outside/hulvane/hv_lines.h"
#include "outside/hulvane/hv_vectors.h"
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_cubic.h"
#include "quellan/ma/ma_splines.h"

using namespace bs;

namespace {
// The trace string is the routine's name cut to nine characters on purpose:
// that is the name these MA routines have always traced under.
constexpr char kTraceName[] = "MAptcspro";
} // namespace

namespace {

constexpr bs_long kWindowPoints = 101;
constexpr bs_long kWindowStep = 96;
constexpr bs_long kPointsPerSpan = 5;
constexpr bs_long kMaxTessellation = (kWindowPoints - 6) * (kPointsPerSpan - 1) + kPointsPerSpan;
constexpr double kRootTol = 1e-7;
constexpr double kRootMargin = 1e-7;
constexpr bs_long kSamples = 101;
constexpr int kRefineAttempts = 5;

bs_long span_of_segment(bs_long segment) {
    return (segment + kPointsPerSpan - 2) / (kPointsPerSpan - 1);
}

// The coarse foot on the tessellation and its span; writes *rc on failure.
bool coarse_search(bs_long *rc, const double *point, const ma_polyline *spline, double *foot,
                   bs_long *span) {
    double work[3 * kMaxTessellation];
    const bs_long N = spline->count;
    const bs_long per_span = kPointsPerSpan;
    double best = 0.0;
    bool have = false;
    for (bs_long start = 0;; start += kWindowStep) {
        const bs_long count = N - start < kWindowPoints ? N - start : kWindowPoints;
        const ma_polyline window = {count, spline->points + 3 * start};
        ma_polyline tess = {0, work};
        bs_long local = MA_SUCCESS;
        if (!MApyfrcs(&local, &window, &per_span, &tess)) {
            *rc = MA_OUT_OF_RANGE;
            return false;
        }
        double f[3], frac = 0.0;
        bs_long seg = 0;
        if (!MAptpyproj(&local, point, &tess, f, &frac, &seg)) {
            *rc = MA_NO_SOLUTION;
            return false;
        }
        double d2 = 0.0;
        MA2pt2dis(&local, point, f, &d2);
        if (!have || d2 < best) {
            have = true;
            best = d2;
            for (int k = 0; k < 3; ++k) foot[k] = f[k];
            *span = span_of_segment(seg) + start;
        }
        if (start + count >= N) break;
    }
    return true;
}

struct Span {
    bs_long index;
    MaSplineWindow window;
    ma_cubic_segment coef;
    double t_max;
    const double *A, *B;
};

void set_ends(const ma_polyline *spline, Span *s) {
    s->A = spline->points + 3 * (s->index + 1);
    s->B = spline->points + 3 * (s->index + 2);
}

// Chord parameter of x on the segment A B.
double chord_param(const double *x, const double *A, const double *B) {
    double a[3] = {A[0], A[1], A[2]}, b[3] = {B[0], B[1], B[2]}, f[3], u = 0.0;
    const ma_line seg = {a, b};
    bs_long local = MA_SUCCESS;
    MAptlsproj(&local, x, &seg, f, &u);
    return u;
}

// The nearest accepted root of the quintic on the span.
bool nearest_root(const double *point, const Span &s, double t0, double *projection, double *t) {
    double roots[5] = {t0, 0.0, 0.0, 0.0, 0.0};
    const double tolerances[2] = {kRootTol, kRootTol};
    const bs_short use_start = 1;
    bs_short count = 0;
    bs_long local = MA_SUCCESS;
    MAptcsroots(&local, point, &s.coef, tolerances, &use_start, roots, &count);
    bool kept = false;
    double best = 0.0;
    for (int i = 0; i < count; ++i) {
        double r = roots[i];
        if (!(r + kRootMargin >= 0.0) || !(r - kRootMargin <= s.t_max)) continue;
        r = r < 0.0 ? 0.0 : (r > s.t_max ? s.t_max : r);
        double c[3], d2 = 0.0;
        MAcsdeval(&local, &s.coef, &r, c);
        MA2pt2dis(&local, point, c, &d2);
        if (!kept || d2 < best) {
            kept = true;
            best = d2;
            *t = r;
            for (int k = 0; k < 3; ++k) projection[k] = c[k];
        }
    }
    return kept;
}

// Newton's iteration towards the coarse foot, refined on samples of the
// span between the chord positions of the last sample segment.
bool ptcsproj_refine(const Span &s, const double *point, const double *coarse_foot, double tol,
                     double t0, double *projection, double *t) {
    double G[3] = {coarse_foot[0], coarse_foot[1], coarse_foot[2]};
    double a[3] = {s.A[0], s.A[1], s.A[2]}, b[3] = {s.B[0], s.B[1], s.B[2]};
    double tt = t0;
    double samples[3 * kSamples];
    for (int attempt = 0; attempt < kRefineAttempts; ++attempt) {
        bs_long local = MA_SUCCESS;
        if (MAcsdfind(&local, &s.t_max, &s.coef, G, &tol, &tt, t, projection)) return true;
        if (attempt == kRefineAttempts - 1) break;
        const double u1 = chord_param(a, s.A, s.B), u2 = chord_param(b, s.A, s.B);
        const double t_lo = std::fmax(0.0, s.t_max * u1 - tol);
        const double t_hi = std::fmin(s.t_max, s.t_max * u2 + tol);
        ma_polyline poly = {0, samples};
        const bs_long n = kSamples;
        MAcspyeval(&local, &s.coef, &t_lo, &t_hi, &poly, &n);
        double frac = 0.0;
        bs_long seg = 1;
        if (!MAptpyproj(&local, point, &poly, G, &frac, &seg)) return false;
        tt = s.t_max * chord_param(G, s.A, s.B);
        for (int k = 0; k < 3; ++k) {
            a[k] = samples[3 * (seg - 1) + k];
            b[k] = samples[3 * seg + k];
        }
    }
    return false;
}

} // namespace

bs_short MAptcsproj(bs_long *rc, const double *point, const ma_polyline *spline, const double *tol,
                    double *projection, double *t, bs_long *span) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!point || !ma_finite3(point) || !spline || (spline->count > 0 && !spline->points) || !tol ||
        !(*tol >= 0.0) || !ma_finite(*tol) || !projection || !t || !span) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, kTraceName, FALSE);
    }
    const bs_long N = spline->count;
    if (N < 6) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, kTraceName, FALSE);
    }
    double foot[3];
    Span s{};
    if (!coarse_search(rc, point, spline, foot, &s.index)) return ma_exit(rc, kTraceName, FALSE);
    set_ends(spline, &s);
    double u = chord_param(foot, s.A, s.B);
    bool retry = false;
    if (u == 0.0) {
        if (s.index > 1) {
            --s.index;
            set_ends(spline, &s);
            u = 1.0;
            retry = true;
        }
    } else if (u == 1.0) {
        retry = s.index < N - 5;
    }
    bs_long local = MA_SUCCESS;
    double chord = 0.0;
    MA2ptdis(&local, s.A, s.B, &chord);
    double t0 = u * chord;
    if (!ma_span_coefficients(spline, s.index, &s.window, &s.coef, &s.t_max)) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, kTraceName, FALSE);
    }
    if (!nearest_root(point, s, t0, projection, t)) {
        if (retry) {
            ++s.index;
            MAcsupdhist(&local, spline->points + 3 * (s.index + 3), s.window.state0,
                        s.window.state1, s.window.state2);
            MAcspoly(&local, spline->points + 3 * (s.index + 1), s.window.state0, s.window.state1,
                     &s.coef);
            s.t_max = s.window.state0[2];
            set_ends(spline, &s);
            t0 = 0.0;
            if (!nearest_root(point, s, t0, projection, t)) *rc = MA_FAILURE;
        } else {
            *rc = MA_FAILURE;
        }
    }
    if (*rc == MA_FAILURE && ptcsproj_refine(s, point, foot, *tol, t0, projection, t))
        *rc = MA_LIMITED;
    *span = s.index;
    return ma_exit(rc, kTraceName, ma_ok(*rc) ? TRUE : FALSE);
}
