// Shared parts of the cone and cylinder intersections with a quadric: pole
// window, fit ladder, way back to world coordinates, B-spline conversion.
#include "tobrin/implicit/quadric_fits.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_frames.h"
#include "outside/varsell/vs_gauss.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/bases/polynomial_arithmetic.h"
#include "tobrin/approximation/rational_implicit_fits.h"
#include "tobrin/bases/legendre_bspline.h"
#include "tobrin/bases/legendre_restriction.h"
#include "tobrin/implicit/internal.hpp"
#include "tobrin/implicit/quadric_frames.h"
#include "tobrin/implicit/quadric_intersections.h"

namespace bs {

// The arc [Y, Z] and the poles share one argument of period 2, so moving the arc's middle towards
// 0 lets the three shifts -2, 0 and 2 supply the neighbouring copies. With Y = 1, Z = 2 the middle
// 1.5 becomes -0.5 and the scale is 2, so a pole at P = 0.25 has the offset 0.75 and is stored at
// 1.5.
void window_poles(bs_long count, const double *P, const double *R, double Y, double Z, double limit,
                  bs_long *k, double *re, double *im, bs_long *rc) {
    *k = 0;
    // The length Z - Y is the divisor of the scale, so an empty arc is refused; the finiteness
    // test also catches a NaN, which passes the comparison.
    if (!(Z != Y) || !std::isfinite(Z - Y)) {
        *rc = RC_INVALID;
        return;
    }
    double mid = (Z + Y) / 2;
    // One period is taken off or added once, which reaches [-1, 1] only for a middle that starts
    // within [-3, 3].
    if (mid > 1) Y -= 2, Z -= 2, mid -= 2;
    if (mid < -1) Y += 2, Z += 2, mid += 2;
    const double scale = 2 / (Z - Y);
    for (int shift = -1; shift <= 1; ++shift)
        for (bs_long i = 0; i < count; ++i) {
            const double v = P[i] - mid + 2 * shift;
            // The limit applies to the offset in argument units, before scaling, and the negated
            // comparison also drops a NaN.
            if (!(std::fabs(v) < limit)) continue;
            // On overflow *k stays at the capacity and the entries already stored remain in re and
            // im.
            if (*k >= QUADRIC_MAX_POLES) {
                *rc = RC_TOO_MANY_POLES;
                return;
            }
            re[*k] = v * scale;
            im[*k] = R[i] * scale;
            ++*k;
        }
}

// When none of D[4], D[0] and D[2] is positive no candidate is tried: the result is HUGE_VAL and
// root is left unwritten.
double square_root_of(const double *D, double *root) {
    // Candidates matched to the top three, the bottom three or the middle
    // coefficient of D; the one with the least residual wins.
    double best = HUGE_VAL;
    auto take = [&](const double *cand) {
        double res = 0;
        for (int i = 0; i < 5; ++i) {
            // Coefficient i of the candidate's square, compared with D[i].
            double sq = 0;
            for (int a = 0; a <= 2; ++a)
                if (i - a >= 0 && i - a <= 2) sq += cand[a] * cand[i - a];
            res += std::fabs(D[i] - sq);
        }
        if (res < best) {
            best = res;
            for (int a = 0; a < 3; ++a) root[a] = cand[a];
        }
    };
    if (D[4] > 0) {
        // From D = c^2 (t^2 + p t + r)^2 follow D[3] / D[4] = 2 p and D[2] / D[4] = p^2 + 2 r. For
        // D = 9 + 12 t + 10 t^2 + 4 t^3 + t^4 this gives c = 1, p = 2, r = 3 and the candidate 3 +
        // 2 t + t^2 with residual 0.
        const double c = std::sqrt(D[4]), p = D[3] / (2 * D[4]), r = (D[2] / D[4] - p * p) / 2;
        const double cand[3] = {c * r, c * p, c};
        take(cand);
    }
    // The same matching from the constant term upwards, which still works when the leading
    // coefficient is zero or tiny.
    if (D[0] > 0) {
        const double c = std::sqrt(D[0]), p = D[1] / (2 * D[0]), r = (D[2] / D[0] - p * p) / 2;
        const double cand[3] = {c, c * p, c * r};
        take(cand);
    }
    // Covers a quartic that is mostly its middle term: D = 4 t^2 gives the root 2 t.
    if (D[2] > 0) {
        const double cand[3] = {0, std::sqrt(D[2]), 0};
        take(cand);
    }
    return best;
}

// The residual is judged relative to the largest coefficient, so scaling D does not change the
// answer. If D[4] is not positive the second test is skipped and root stays unwritten, so callers
// may read root only after a true result.
bool square_discriminant(const double *D, double *root) {
    double scale = 0;
    for (int i = 0; i < 5; ++i) scale = std::fmax(scale, std::fabs(D[i]));
    constexpr double kSquareTol = 1e-10;
    return D[4] > 0 && square_root_of(D, root) <= kSquareTol * scale;
}

namespace {

// p0 M^2 + p1 N M + p2 N^2: the quadratic p at t = N / M, times M^2.
double homogeneous(const double *p, double N, double M) {
    // No division by M takes place, so the point t at infinity (M = 0) simply gives p[2] N^2.
    return p[0] * M * M + p[1] * N * M + p[2] * N * N;
}

// Product of two linear polynomials.
void times(const double *a, const double *b, double *out) {
    out[0] = a[0] * b[0];
    out[1] = a[0] * b[1] + a[1] * b[0];
    out[2] = a[1] * b[1];
}

} // namespace

void square_conic_piece(double r, double A, const double *B, const double *root, const double *s,
                        const double *z, double *rows, bs_long *rc) {
    // The height is (w - B) / (2 A), so A must not vanish.
    if (A == 0.0) {
        *rc = RC_INVALID;
        return;
    }
    double theta[3], lmax = 0, sigma = 0;
    for (int i = 0; i < 3; ++i) {
        theta[i] = s[i] == DBL_MAX ? kPi : 2 * std::atan(s[i]);
        const double N = std::sin(theta[i] / 2), M = std::cos(theta[i] / 2);
        // Signed root times M^2 = 2 A z + B(t) M^2, of the sign of w.
        const double w = 2 * A * z[i] + homogeneous(B, N, M), l = homogeneous(root, N, M);
        // The sheet is decided at the guide point where |root| is largest. Near a double point the
        // root goes to zero and its sign would be decided by rounding.
        if (std::fabs(l) > lmax) lmax = std::fabs(l), sigma = (w < 0) == (l < 0) ? 1.0 : -1.0;
    }
    // Also reached when the values are NaN, since they never exceed lmax.
    if (!(lmax > 0)) {
        *rc = RC_INVALID;
        return;
    }
    // The comparison is exact: end points that differ by rounding count as an open piece.
    const bool closed = s[2] == s[0] && z[2] == z[0];
    double mid = 0, half = 0;
    BSfndtmid(theta[0], theta[1], theta[2], 2 * kPi, &mid, &half);
    // A closed piece is its first half, the angles mid - pi .. mid; the
    // caller adds the other half.
    if (closed) mid -= kPi / 2;
    // tan(half / 2) has a pole at half = pi, the full turn, which is why a closed piece is halved.
    // Its half-width is then pi / 2, and tan(pi / 4) = 1.
    const double tau = closed ? 1.0 : std::tan(half / 2);
    // t = tan((mid + phi) / 2) = N / M with u = tan(phi / 2) = tau v.
    const double sm = std::sin(mid / 2), gm = std::cos(mid / 2);
    // The tangent addition formula, as linear polynomials in v with the constant term first. N^2 +
    // M^2 reduces to 1 + tau^2 v^2, so the denominator row has no real zero.
    const double N[2] = {sm, gm * tau}, M[2] = {gm, -sm * tau};
    double NN[3], MM[3], NM[3];
    times(N, N, NN);
    times(M, M, MM);
    times(N, M, NM);
    double q[4][3];
    for (int k = 0; k < 3; ++k) {
        // With t = N / M the circle point is cos = (M^2 - N^2) / (M^2 + N^2) and sin = 2 N M /
        // (M^2 + N^2). All four rows carry the common factor M^2 + N^2, which is the W row itself.
        q[0][k] = r * (MM[k] - NN[k]);
        q[1][k] = 2 * r * NM[k];
        const double Bh = B[0] * MM[k] + B[1] * NM[k] + B[2] * NN[k];
        const double Rh = root[0] * MM[k] + root[1] * NM[k] + root[2] * NN[k];
        q[2][k] = (sigma * Rh - Bh) / (2 * A);
        q[3][k] = MM[k] + NN[k];
    }
    // Quartic rows: each quadratic times 1 + v^2.
    for (int row = 0; row < 4; ++row) {
        // The factor is common to all rows and positive, so it cancels in X/W, Y/W and Z/W. A
        // quadratic {1, 2, 3} becomes {1, 2, 4, 2, 3}.
        double *o = rows + 5 * row;
        o[0] = q[row][0];
        o[1] = q[row][1];
        o[2] = q[row][2] + q[row][0];
        o[3] = q[row][1];
        o[4] = q[row][2];
    }
}

void tabulate_square_arc(const double *root, const double *s, const double *w, bs_long n, double *t,
                         double *wt, bs_long *rc) {
    const double *x = nullptr;
    BSextrtlgd(n, &x, rc);
    if (*rc != RC_OK) return;
    double theta[3];
    for (int i = 0; i < 3; ++i) theta[i] = s[i] == DBL_MAX ? kPi : 2 * std::atan(s[i]);
    double mid = 0, half = 0;
    BSfndtmid(theta[0], theta[1], theta[2], 2 * kPi, &mid, &half);
    // The sheet: w = sign root(t), root polynomial, so one sign serves the
    // arc; for |s| > 1 root(s) / s^2 gives the sign.
    double r0 = root[2];
    // Dividing by s^2 > 0 keeps the sign and avoids huge intermediate values; in the limit of
    // infinite s the expression becomes root[2], the starting value.
    if (s[0] != DBL_MAX && std::fabs(s[0]) > 1) {
        const double u = 1 / s[0];
        r0 = root[2] + u * (root[1] + u * root[0]);
    } else if (s[0] != DBL_MAX) {
        BShorncan(2, root, s[0], &r0);
    }
    const double sign = (w[0] < 0) == (r0 < 0) ? 1.0 : -1.0;
    for (bs_long j = 0; j < n; ++j) {
        // The nodes are spread evenly in the circle angle's terms rather than in t, so an arc that
        // passes through t = infinity is sampled without a special case.
        t[j] = std::tan((mid + half * x[j]) / 2);
        BShorncan(2, root, t[j], &wt[j]);
        wt[j] *= sign;
    }
}

// D, s and w are kept as pointers, so the caller's arrays must outlive the sampler. root_ is
// filled while square_ is initialised, although it is declared after it; this holds because root_
// has no initialiser of its own, which would run later and overwrite the result.
BranchSampler::BranchSampler(const double *D, const double *s, const double *w)
    : D_(D), s_(s), w_(w), square_(square_discriminant(D, root_)) {}

void BranchSampler::tabulate(bs_long n, double *t, double *w, bs_long *k, double *re, double *im,
                             bs_long *rc) const {
    // Only a non-square D reaches the derived class. The square case reports zero poles.
    if (!square_) return tabulate_elliptic(n, t, w, k, re, im, rc);
    *k = 0;
    tabulate_square_arc(root_, s_, w_, n, t, w, rc);
}

void fit_branch_ladder(const BranchSampler &sampler, double tol, bs_long *degree, double **rows,
                       bs_long *rc) {
    *rows = nullptr;
    // Sample count and degree grow together, each rung having more samples than the d + 1
    // coefficients it fits.
    constexpr bs_long kSamples[4] = {20, 40, 80, 160}, kDegrees[4] = {15, 31, 63, 127};
    for (int rung = 0; rung < 4; ++rung) {
        const bs_long n = kSamples[rung], d = kDegrees[rung];
        // n curve parameters, n signed roots, then all x, all y, all z.
        ScratchArray<double> samples((size_t)(5 * n), rc);
        if (*rc != RC_OK) return;
        double *t = samples.data(), *w = t + n, *xyz = w + n;
        double re[QUADRIC_MAX_POLES], im[QUADRIC_MAX_POLES];
        bs_long k = 0;
        sampler.tabulate(n, t, w, &k, re, im, rc);
        if (*rc != RC_OK) return;
        for (bs_long j = 0; j < n; ++j) {
            // The samples are stored by coordinate, n values of x, then y, then z, as the three
            // right-hand sides of one fit.
            double x[3];
            sampler.point(t[j], w[j], x);
            for (int c = 0; c < 3; ++c) xyz[c * n + j] = x[c];
        }
        // Three numerators, their truncation and the denominator.
        ScratchArray<double> fit((size_t)(6 * (d + 1) + k + 1), rc);
        if (*rc != RC_OK) return;
        double *num = fit.data(), *kept = num + 3 * (d + 1), *den = kept + 3 * (d + 1);
        BSnumdenell(n, d, k, re, im, 3, xyz, num, den, rc);
        if (*rc != RC_OK) return;
        // The point error is the numerators' error over the denominator.
        const double *x = nullptr;
        BSextrtlgd(n, &x, rc);
        if (*rc != RC_OK) return;
        // A numerator error e moves the point by e / |den|, so the smallest denominator sets the
        // bound. With tol = 0.001 and wmin = 0.2 the numerators may change by 0.0001.
        double wmin = HUGE_VAL;
        for (bs_long j = 0; j < n; ++j) {
            double v = 0;
            BShornlgd(k, den, x[j], &v);
            wmin = std::fmin(wmin, std::fabs(v));
        }
        bs_long dk = -1;
        BStruncvlgd(d, 3, num, tol * wmin / 2, &dk, &kept);
        // A drop of fewer than two degrees is taken as a fit that has not settled: at degree 15
        // the truncated degree must be 13 or less. Only the last rung turns this into an error.
        if (d - dk < 2) {
            if (rung == 3) *rc = RC_FAILED;
            continue;
        }
        // Numerators and denominator may differ in degree. For dk = 10 and k = 12 each row gets 13
        // coefficients, and the zero fill pads the shorter rows without changing their Legendre
        // series.
        const bs_long nout = std::max(dk, k);
        double *out = static_cast<double *>(BSdbgalloc(sizeof(double) * 4 * (size_t)(nout + 1)));
        if (!out) {
            *rc = RC_NO_MEMORY;
            return;
        }
        std::memset(out, 0, sizeof(double) * 4 * (size_t)(nout + 1));
        // The row stride changes here from dk + 1 in the truncated block to nout + 1 in the
        // result.
        for (int c = 0; c < 3; ++c)
            for (bs_long i = 0; i <= dk; ++i) out[c * (nout + 1) + i] = kept[c * (dk + 1) + i];
        for (bs_long i = 0; i <= k; ++i) out[3 * (nout + 1) + i] = den[i];
        *degree = nout;
        *rows = out;
        return;
    }
}

// When w^2 = b^2 - 4 a c, p q = 4 a c, so p / (2 a) and 2 c / q are the same root, and the larger
// of |p| and |q| is the one formed without cancellation. For a = 1, b = 5, c = 4, w = 3: p = -2, q
// = -8, and 8 / -8 = -1 is returned. If p and q are both zero the first form is used.
double quadratic_root(double a, double b, double c, double w) {
    const double p = w - b, q = -w - b;
    return std::fabs(p) >= std::fabs(q) ? p / (2 * a) : 2 * c / q;
}

void guide_frame(const double *axis, const double *origin, const double *quadric,
                 bs_long curve_case, const double *start_point, const double *mid_point,
                 const double *end_point, const double *double_point, double slope, double radius,
                 GuideFrame *frame, bs_long *rc) {
    BSrotmatoxz(axis, origin, quadric, curve_case, start_point, mid_point, end_point, double_point,
                frame->R, frame->Q, frame->p, rc);
    if (*rc != RC_OK) return;
    const int count = curve_case == CURVE_TWO_CONICS ? 4 : 3;
    // Gives t[3] a defined value in the cases without a double point.
    frame->t[3] = 0.0;
    for (int i = 0; i < count; ++i) {
        const double *x = frame->p + 3 * i;
        bs_short at_infinity = 0;
        // A cone's section radius follows the height: slope 0.5 at z = 4 gives 2. A zero slope
        // selects the constant radius.
        BSinvcircle(slope != 0.0 ? x[2] * slope : radius, x[0], x[1], &at_infinity, &frame->t[i]);
        // DBL_MAX is the marker that square_conic_piece and tabulate_square_arc compare for
        // exactly, so it must be stored unchanged.
        if (at_infinity) frame->t[i] = DBL_MAX;
    }
}

// Works in place, coefficient by coefficient, which is valid in any basis because the maps are
// linear. A failure midway leaves the earlier columns already converted.
void rows_to_world(bs_long n, const double *M, const double *R, const double *origin, double *rows,
                   bs_long *rc) {
    const bs_long w = n + 1;
    const double zero[3] = {0, 0, 0};
    for (bs_long j = 0; j <= n; ++j) {
        const double x = rows[j], y = rows[w + j];
        const double v[3] = {M[0] * x + M[1] * y, M[2] * x + M[3] * y, rows[2 * w + j]};
        double out[3];
        BSptsnwtold(zero, R, 1.0, 1, nullptr, v, nullptr, out, rc);
        if (*rc != RC_OK) return;
        // The translation is multiplied by W because the rows are homogeneous: X = 4, W = 2 and
        // origin 3 give 10, and 10 / 2 = 5 is the point 2 moved by 3.
        for (int c = 0; c < 3; ++c) rows[c * w + j] = out[c] + origin[c] * rows[3 * w + j];
    }
}

void branch_rows_to_curve(bs_long degree, const double *rows, bs_long order, double tol,
                          bspline_curve **curve, bs_long *rc) {
    *curve = nullptr;
    // |d(P / W)| <= (|dP| + |P / W| |dW|) / |W|: the rows' tolerance is
    // scaled by the least |W| / (1 + |point|), sampled at 80 nodes.
    constexpr bs_long kNodes = 80;
    const double *x = nullptr;
    BSextrtlgd(kNodes, &x, rc);
    if (*rc != RC_OK) return;
    double g = HUGE_VAL;
    for (bs_long j = 0; j < kNodes; ++j) {
        double v[4];
        for (int c = 0; c < 4; ++c) BShornlgd(degree, rows + c * (degree + 1), x[j], &v[c]);
        const double p = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        g = std::fmin(g, std::fabs(v[3]) / (std::fabs(v[3]) + p));
    }
    BSlgdbspst(degree, 3, 1, rows, order, tol * g / 2, curve, rc);
    if (*rc == RC_OK) {
        // Closure against tol itself.
        bspline_curve *cv = *curve;
        const bs_long np = cv->num_poles;
        double a[3], b[3];
        for (int c = 0; c < 3; ++c) {
            // The stored poles are weighted, so the end points are compared only after division by
            // their weights.
            a[c] = cv->poles[c] / cv->weights[0];
            b[c] = cv->poles[3 * (np - 1) + c] / cv->weights[np - 1];
        }
        cv->phy_closed = BSdistptpt(rc, a, b) < tol ? 1 : 0;
    }
    // The distance step can fail after the curve exists. Freeing with a separate status word keeps
    // the original error code.
    if (*rc != RC_OK && *curve) {
        bs_long ignored = RC_OK;
        BSfreecv(&ignored, *curve);
        *curve = nullptr;
    }
}

void pair_intersection(const PairSurface &first, const PairSurface &second, const PairTail &tail,
                       const char *name, bs_long *rc) {
    *rc = RC_OK;
    // A null curve pointer is only skipped here and is passed on to the intersection routine.
    if (tail.curve) *tail.curve = nullptr;
    double Q[16];
    switch (second.kind) {
    case kPairCone: BSconproj(second.P, second.axis, second.size, Q, rc); break;
    case kPairCylinder: BScylproj(second.size, second.P, second.axis, Q, rc); break;
    default:
        // A sphere needs no axis, so its centre is the one pointer tested here.
        if (second.P)
            BSsphproj(second.size, second.P, Q);
        else
            *rc = RC_INVALID;
    }
    // Any first kind other than a cone is handled as a cylinder, so a sphere must be passed as the
    // second surface. The cone routine takes apex, axis, angle, while the cylinder routine takes
    // the radius first.
    if (*rc == RC_OK && first.kind == kPairCone)
        BSintconqua(first.P, first.axis, first.size, Q, tail.curve_case, tail.start_point,
                    tail.mid_point, tail.end_point, tail.double_point, tail.tol, tail.order,
                    tail.curve, rc);
    else if (*rc == RC_OK)
        BSintcylqua(first.size, first.P, first.axis, Q, tail.curve_case, tail.start_point,
                    tail.mid_point, tail.end_point, tail.double_point, tail.tol, tail.order,
                    tail.curve, rc);
    trace(rc, name);
}

} // namespace bs
