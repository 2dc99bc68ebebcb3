// Roots of real polynomials.  BSrpoly estimates the roots of cubics and
// quartics in closed form and otherwise takes the eigenvalues of the
// balanced companion matrix by the Francis double-shift QR iteration on the
// upper Hessenberg form, then polishes each root by Newton's method on the
// original coefficients.  BSpoly3 isolates the real roots in an interval
// by the derivative sequence: the roots of p' cut the interval into pieces
// on which p is monotone, and each sign change is refined by a Newton step
// kept inside its bracket (bisection otherwise).
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <complex>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_eigen.hpp"
#include "outside/varsell/vs_roots.h"

namespace {

constexpr double kEps = DBL_EPSILON;
constexpr int kMaxQrSweeps = 60; // per eigenvalue, exceptional shifts every 10
constexpr int kPolishSteps = 3;
constexpr double kTrustedStep = 1e-8;  // relative size of a polishing step taken unchecked
constexpr size_t kLocalDoubles = 1100; // fixed buffers before scratch is taken
constexpr double kFerrariMinQ = 1e-6;  // relative q below which Ferrari is not used
constexpr double kAxisRel = 1e-8;      // a pair this close to the imaginary axis goes to QR

struct Root {
    double re;
    double im;
};
constexpr size_t kLocalRoots = 64;

// Horner value of a real polynomial and the bound sum |a_k| |x|^k of its
// rounding error.
inline double horner(const double *a, int n, double x, double *bound) {
    double v = a[n], b = std::fabs(a[n]);
    const double ax = std::fabs(x);
    for (int k = n - 1; k >= 0; --k) {
        v = v * x + a[k];
        b = b * ax + std::fabs(a[k]);
    }
    if (bound) *bound = b;
    return v;
}

// Value and first derivative of a real polynomial.
inline void horner_d(const double *a, int n, double x, double *f, double *df) {
    double v = a[n], d = 0.0;
    for (int k = n - 1; k >= 0; --k) {
        d = d * x + v;
        v = v * x + a[k];
    }
    *f = v;
    *df = d;
}

// Newton steps on the original coefficients, each kept only when it lowers
// the residual (no step is trusted unchecked: near a double root the steps
// only halve the distance, and the estimates of its two halves must meet).
double polish_real(const double *a, int n, double x) {
    double f, df;
    horner_d(a, n, x, &f, &df);
    for (int it = 0; it < kPolishSteps && f != 0.0 && df != 0.0; ++it) {
        const double xn = x - f / df;
        double fn, dfn;
        horner_d(a, n, xn, &fn, &dfn);
        if (!(std::fabs(fn) < std::fabs(f))) break;
        x = xn, f = fn, df = dfn;
    }
    return x;
}

// The same for a complex root, in real arithmetic: p and p' at z = x + iy
// from the division of p by the real quadratic t^2 - r t - s with the roots
// z and conj(z) (r = 2x, s = -|z|^2): p = (t^2 - r t - s) q + b1 (t - r) + b0
// gives p(z) = b1 (z - r) + b0 and p'(z) = (2z - r) q(z) + b1 = 2iy q(z) +
// b1, q(z) from the same division of q; residuals compared by their
// squared moduli.  The QR roots are mostly that close already, so the
// first step is taken unchecked when it is tiny.
std::complex<double> polish_complex(const double *a, int n, std::complex<double> z0) {
    auto eval = [a, n](double x, double y, double *fr, double *fi, double *dr, double *di) {
        const double r = 2.0 * x, s = -(x * x + y * y);
        double b2 = 0.0, b1 = 0.0, c2 = 0.0, c1 = 0.0;
        for (int k = n; k >= 2; --k) { // b_k and the division of q = sum b_k t^(k-2)
            const double b = a[k] + r * b1 + s * b2;
            b2 = b1, b1 = b;
            const double c = b + r * c1 + s * c2;
            c2 = c1, c1 = c;
        }
        // Now b1 = b_2, b2 = b_3, c1 = c_2, c2 = c_3.
        const double b_1 = a[1] + r * b1 + s * b2, b_0 = a[0] + r * b_1 + s * b1;
        *fr = b_0 - x * b_1;
        *fi = y * b_1;
        const double qr = c1 - x * c2, qi = y * c2;
        *dr = b_1 - 2.0 * y * qi;
        *di = 2.0 * y * qr;
    };
    double x = z0.real(), y = z0.imag(), fr, fi, dr, di;
    eval(x, y, &fr, &fi, &dr, &di);
    double f2 = fr * fr + fi * fi;
    {
        // A step below kTrustedStep |z| is taken without a check: Newton's
        // error after it is of the order of its square.
        const double d2 = dr * dr + di * di;
        if (d2 > 0.0 && std::isfinite(d2)) {
            const double sr = (fr * dr + fi * di) / d2, si = (fi * dr - fr * di) / d2;
            if (sr * sr + si * si <= kTrustedStep * kTrustedStep * (x * x + y * y))
                return {x - sr, y - si};
        }
    }
    for (int it = 0; it < kPolishSteps && f2 != 0.0; ++it) {
        const double d2 = dr * dr + di * di;
        if (!(d2 > 0.0) || !std::isfinite(d2)) break;
        const double sr = (fr * dr + fi * di) / d2, si = (fi * dr - fr * di) / d2;
        const double xn = x - sr, yn = y - si;
        double gr, gi, er, ei;
        eval(xn, yn, &gr, &gi, &er, &ei);
        const double g2 = gr * gr + gi * gi;
        if (!(g2 < f2)) break;
        x = xn, y = yn, fr = gr, fi = gi, dr = er, di = ei, f2 = g2;
    }
    return {x, y};
}

// True when replacing the factor (t - x)^2 + y^2 of p by (t - x)^2 moves the
// coefficients of p by less than tol relative to their 1-norm: the pair is
// then a double real root of a polynomial within rounding of p.
bool pair_is_double_root(const double *a, int n, double x, double y, double tol) {
    // Quotient q of p by t^2 - 2x t + (x^2 + y^2), highest coefficient first.
    const double b1 = -2.0 * x, b0 = x * x + y * y;
    double q1 = 0.0, q2 = 0.0, qnorm = 0.0, pnorm = 0.0;
    for (int k = 0; k <= n; ++k) pnorm += std::fabs(a[k]);
    for (int k = n; k >= 2; --k) {
        const double qk = a[k] - b1 * q1 - b0 * q2; // coefficient of t^(k-2)
        qnorm += std::fabs(qk);
        q2 = q1;
        q1 = qk;
    }
    return y * y * qnorm <= tol * pnorm;
}

// The power of 2 f that balances off-diagonal column norm c against row
// norm r (both > 0) when scaling row by 1/f and column by f lowers their
// sum by at least 5 %; 1 otherwise.
double balance_scale(double c, double r) {
    constexpr double radix = 2.0, sqrdx = 4.0;
    double g = r / radix, f = 1.0;
    const double sum = c + r;
    while (c < g) {
        f *= radix;
        c *= sqrdx;
    }
    g = r * radix;
    while (c > g) {
        f /= radix;
        c /= sqrdx;
    }
    return (c + r) / f < 0.95 * sum ? f : 1.0;
}

// vs::balance for the companion matrix h (m x m, row-major): its only
// off-diagonal entries are the first row and the subdiagonal, which a
// diagonal similarity keeps, so each sweep costs O(m) instead of O(m^2).
void balance_companion(double *h, int m) {
    bool done = false;
    while (!done) {
        done = true;
        for (int i = 0; i < m; ++i) {
            double r = 0.0, c = 0.0;
            if (i == 0) {
                for (int j = 1; j < m; ++j) r += std::fabs(h[j]);
            } else {
                r = std::fabs(h[i * m + i - 1]);
                c = std::fabs(h[i]);
            }
            if (i + 1 < m) c += std::fabs(h[(i + 1) * m + i]);
            if (c == 0.0 || r == 0.0) continue;
            const double f = balance_scale(c, r);
            if (f != 1.0) {
                done = false;
                const double g = 1.0 / f;
                if (i == 0) {
                    for (int j = 1; j < m; ++j) h[j] *= g; // h[0] keeps its value
                } else {
                    h[i * m + i - 1] *= g;
                    h[i] *= f;
                }
                if (i + 1 < m) h[(i + 1) * m + i] *= f;
            }
        }
    }
}

// Roots of a c2 t^2 + c1 t + c0 with c0 != 0, c2 != 0.
void quadratic_roots(double c0, double c1, double c2, Root *out) {
    // Scaling by a power of 2 is exact, so it is only done where the squares
    // below could overflow or underflow.
    const double scale = std::max({std::fabs(c0), std::fabs(c1), std::fabs(c2)});
    if (!(scale > 0x1p-500 && scale < 0x1p500)) {
        const int e = std::ilogb(scale);
        c0 = std::scalbn(c0, -e), c1 = std::scalbn(c1, -e), c2 = std::scalbn(c2, -e);
    }
    double disc = c1 * c1 - 4.0 * c2 * c0;
    const double disc_err = 4.0 * kEps * (c1 * c1 + 4.0 * std::fabs(c2 * c0));
    if (disc < 0.0 && -disc <= disc_err) disc = 0.0; // within rounding of a double root
    if (disc >= 0.0) {
        const double q = -0.5 * (c1 + std::copysign(std::sqrt(disc), c1));
        out[0] = {q / c2, 0.0};
        out[1] = {c0 / q, 0.0};
        if (disc == 0.0) out[1] = out[0];
    } else {
        const double re = -c1 / (2.0 * c2);
        const double im = std::sqrt(-disc) / (2.0 * std::fabs(c2));
        out[0] = {re, im};
        out[1] = {re, -im};
    }
}

// Estimates of the three roots of the cubic a[0] + a[1] t + a[2] t^2 +
// a[3] t^3 (a[0], a[3] nonzero) for the polishing, without the eigenvalue
// iteration.  About the inflection point x0 the monic cubic reads s^3 + c s
// + q0 (c = p'(x0), q0 = p(x0)); it has a real root on the side opposite
// to the sign of q0, and beyond x0 - sign(q0) (|q0|^(1/3) + max(0, -c)^(1/2))
// the cubic has the sign of -q0 and no inflection, so Newton's iteration
// started there moves monotonically to that root.  The root is then divided
// out (from the leading term when it is smaller than the other two, from
// the constant term when larger, so that the division is stable) and the
// quadratic solved.  False when the
// coefficients are out of the range where this is safe (the caller then
// takes the eigenvalues).
bool cubic_estimates(const double *a, double *wr, double *wi) {
    const double b2 = a[2] / a[3], b1 = a[1] / a[3], b0 = a[0] / a[3];
    constexpr double kRange = 0x1p300;
    if (!(std::fabs(b2) < kRange && std::fabs(b1) < kRange && std::fabs(b0) < kRange) || b0 == 0.0)
        return false;
    const double x0 = -b2 / 3.0;
    const double q0 = ((x0 + b2) * x0 + b1) * x0 + b0;
    const double c = (3.0 * x0 + 2.0 * b2) * x0 + b1;
    double x = x0;
    if (q0 != 0.0) {
        const double dir = q0 > 0.0 ? -1.0 : 1.0;
        x = x0 + dir * (std::cbrt(std::fabs(q0)) + std::sqrt(std::fmax(0.0, -c)));
        double last = INFINITY;
        for (int it = 0; it < 200; ++it) {
            const double f = ((x + b2) * x + b1) * x + b0;
            const double df = (3.0 * x + 2.0 * b2) * x + b1;
            if (f == 0.0 || df == 0.0) break;
            const double step = f / df;
            // The iteration moves back toward x0 (step has the sign of
            // dir) with shrinking steps until rounding stops it.
            if (!(step * dir > 0.0) || !(std::fabs(step) < last)) break;
            last = std::fabs(step);
            x -= step;
            if (last <= kEps * std::fabs(x)) break;
        }
    }
    if (!std::isfinite(x) || x == 0.0) return false;
    double e1, e0;
    if (std::fabs(x * x * x) < std::fabs(b0)) { // x the smaller: from the top
        e1 = b2 + x;
        e0 = b1 + x * e1;
    } else { // x the larger: from the constant term
        e0 = -b0 / x;
        e1 = (e0 - b1) / x;
    }
    if (e0 == 0.0 || !std::isfinite(e0) || !std::isfinite(e1)) return false;
    Root q[2];
    quadratic_roots(e0, e1, 1.0, q);
    wr[0] = x, wi[0] = 0.0;
    wr[1] = q[0].re, wi[1] = q[0].im;
    wr[2] = q[1].re, wi[2] = q[1].im;
    return true;
}

// Estimates of the four roots of the quartic a[0] + ... + a[4] t^4 (a[0],
// a[4] nonzero) by Ferrari's factorisation: about t = -b3 / 4 the monic
// quartic reads y^4 + p y^2 + q y + r, and for the largest root z0 > 0 of
// the resolvent z^3 + 2p z^2 + (p^2 - 4r) z - q^2 (positive: the resolvent
// is -q^2 < 0 at 0) it is (y^2 + s y + al)(y^2 - s y + be) with s^2 = z0,
// al + be = p + z0, be - al = q / s and al be = r (the smaller of al, be is
// taken from the product, free of cancellation).  False where this does
// not apply (q small against p^(3/2) and r^(3/4), where z0 and q / s are
// ill-conditioned; coefficients out of range; a pair on the imaginary axis
// within rounding, whose real part would take the sign of the rounding:
// the eigenvalues decide it as before), and the caller takes the
// eigenvalues.
bool quartic_estimates(const double *a, double *wr, double *wi) {
    constexpr double kRange = 0x1p200;
    double c[5] = {1.0, a[3] / a[4], a[2] / a[4], a[1] / a[4], a[0] / a[4]};
    for (int i = 1; i < 5; ++i)
        if (!(std::fabs(c[i]) < kRange)) return false;
    const double h = -0.25 * c[1];
    for (int i = 0; i < 4; ++i) // Taylor coefficients at h by repeated division
        for (int j = 1; j <= 4 - i; ++j) c[j] += h * c[j - 1];
    const double p = c[2], q = c[3], r = c[4];
    if (!(std::fabs(q) >
          kFerrariMinQ * (std::pow(std::fabs(p), 1.5) + std::pow(std::fabs(r), 0.75))))
        return false;
    const double res[4] = {-q * q, p * p - 4.0 * r, 2.0 * p, 1.0};
    if (res[0] == 0.0) return false;
    double zr[3], zi[3];
    if (!cubic_estimates(res, zr, zi)) return false;
    double z0 = -INFINITY;
    for (int k = 0; k < 3; ++k)
        if (zi[k] == 0.0) z0 = std::max(z0, zr[k]);
    z0 = polish_real(res, 3, z0);
    if (!(z0 > 0.0) || !std::isfinite(z0)) return false;
    const double sq = std::sqrt(z0);
    double al = 0.5 * (p + z0) - 0.5 * q / sq, be = 0.5 * (p + z0) + 0.5 * q / sq;
    if (std::fabs(al) > std::fabs(be))
        be = r / al;
    else if (be != 0.0)
        al = r / be;
    if (al == 0.0 || be == 0.0 || !std::isfinite(al) || !std::isfinite(be)) return false;
    Root u[2], v[2];
    quadratic_roots(al, sq, 1.0, u);
    quadratic_roots(be, -sq, 1.0, v);
    const Root all[4] = {u[0], u[1], v[0], v[1]};
    for (int k = 0; k < 4; ++k) {
        wr[k] = all[k].re + h;
        if (std::fabs(wr[k]) <= kAxisRel * std::fabs(all[k].im)) return false;
        wi[k] = all[k].im;
        if (!std::isfinite(wr[k]) || !std::isfinite(wi[k])) return false;
    }
    return true;
}

// The reflector of the QR sweep on rows r0, r1, r2, columns j0..j1: two
// columns at a time, so that the compiler pairs them in vector registers
// (the rows are distinct, so nothing aliases).
void reflect_rows(double *__restrict r0, double *__restrict r1, double *__restrict r2, int j0,
                  int j1, double q, double r, double x, double y, double z) {
    int j = j0;
    for (; j + 1 <= j1; j += 2) {
        const double v0 = r0[j] + q * r1[j] + r * r2[j];
        const double v1 = r0[j + 1] + q * r1[j + 1] + r * r2[j + 1];
        r2[j] -= v0 * z;
        r2[j + 1] -= v1 * z;
        r1[j] -= v0 * y;
        r1[j + 1] -= v1 * y;
        r0[j] -= v0 * x;
        r0[j + 1] -= v1 * x;
    }
    if (j <= j1) {
        const double v = r0[j] + q * r1[j] + r * r2[j];
        r2[j] -= v * z;
        r1[j] -= v * y;
        r0[j] -= v * x;
    }
}

} // namespace

namespace vs {

// Diagonal similarity by powers of 2 that makes row and column norms of the
// matrix comparable (keeps the Hessenberg pattern, changes no eigenvalue).
void balance(double *a, int n) {
    bool done = false;
    while (!done) {
        done = true;
        for (int i = 0; i < n; ++i) {
            double r = 0.0, c = 0.0;
            for (int j = 0; j < n; ++j) {
                if (j == i) continue;
                c += std::fabs(a[j * n + i]);
                r += std::fabs(a[i * n + j]);
            }
            if (c == 0.0 || r == 0.0) continue;
            const double f = balance_scale(c, r);
            if (f != 1.0) {
                done = false;
                const double g = 1.0 / f;
                for (int j = 0; j < n; ++j) a[i * n + j] *= g;
                for (int j = 0; j < n; ++j) a[j * n + i] *= f;
            }
        }
    }
}

// Eigenvalues of the upper Hessenberg matrix a (n x n, row-major, destroyed)
// by the Francis double-shift QR iteration with deflation.  False when an
// eigenvalue does not settle within kMaxQrSweeps sweeps.
bool hessenberg_eigenvalues(double *a, int n, double *wr, double *wi, const double *first_shift) {
    auto A = [a, n](int i, int j) -> double & { return a[i * n + j]; };
    double anorm = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = std::max(i - 1, 0); j < n; ++j) anorm += std::fabs(A(i, j));
    int nn = n - 1;
    double t = 0.0;
    while (nn >= 0) {
        int its = 0;
        for (;;) {
            int l;
            for (l = nn; l >= 1; --l) {
                double s = std::fabs(A(l - 1, l - 1)) + std::fabs(A(l, l));
                if (s == 0.0) s = anorm;
                if (std::fabs(A(l, l - 1)) + s == s) {
                    A(l, l - 1) = 0.0;
                    break;
                }
            }
            double x = A(nn, nn);
            if (l == nn) {
                wr[nn] = x + t;
                wi[nn] = 0.0;
                --nn;
                break;
            }
            double y = A(nn - 1, nn - 1);
            double w = A(nn, nn - 1) * A(nn - 1, nn);
            if (l == nn - 1) {
                const double p = 0.5 * (y - x);
                const double q = p * p + w;
                double z = std::sqrt(std::fabs(q));
                x += t;
                if (q >= 0.0) {
                    z = p + std::copysign(z, p);
                    wr[nn - 1] = wr[nn] = x + z;
                    if (z != 0.0) wr[nn] = x - w / z;
                    wi[nn - 1] = wi[nn] = 0.0;
                } else {
                    wr[nn - 1] = wr[nn] = x + p;
                    wi[nn - 1] = z;
                    wi[nn] = -z;
                }
                nn -= 2;
                break;
            }
            if (its == kMaxQrSweeps) return false;
            if (its == 0 && first_shift && nn == n - 1 && l == 0) {
                // The caller's estimate of two eigenvalues (their sum and
                // product) for the first sweep.
                x = y = 0.5 * first_shift[0];
                w = x * x - first_shift[1];
            }
            if (its > 0 && its % 10 == 0) { // exceptional shift
                t += x;
                for (int i = 0; i <= nn; ++i) A(i, i) -= x;
                const double s = std::fabs(A(nn, nn - 1)) + std::fabs(A(nn - 1, nn - 2));
                y = x = 0.75 * s;
                w = -0.4375 * s * s;
            }
            ++its;
            int m;
            double p = 0.0, q = 0.0, r = 0.0, z;
            for (m = nn - 2; m >= l; --m) {
                z = A(m, m);
                r = x - z;
                double s = y - z;
                p = (r * s - w) / A(m + 1, m) + A(m, m + 1);
                q = A(m + 1, m + 1) - z - r - s;
                r = A(m + 2, m + 1);
                s = std::fabs(p) + std::fabs(q) + std::fabs(r);
                p /= s;
                q /= s;
                r /= s;
                if (m == l) break;
                const double u = std::fabs(A(m, m - 1)) * (std::fabs(q) + std::fabs(r));
                const double v = std::fabs(p) * (std::fabs(A(m - 1, m - 1)) + std::fabs(z) +
                                                 std::fabs(A(m + 1, m + 1)));
                if (u + v == v) break;
            }
            for (int i = m + 2; i <= nn; ++i) {
                A(i, i - 2) = 0.0;
                if (i != m + 2) A(i, i - 3) = 0.0;
            }
            for (int k = m; k <= nn - 1; ++k) {
                if (k != m) {
                    p = A(k, k - 1);
                    q = A(k + 1, k - 1);
                    r = (k != nn - 1) ? A(k + 2, k - 1) : 0.0;
                    x = std::fabs(p) + std::fabs(q) + std::fabs(r);
                    if (x != 0.0) {
                        p /= x;
                        q /= x;
                        r /= x;
                    }
                }
                const double s = std::copysign(std::sqrt(p * p + q * q + r * r), p);
                if (s == 0.0) continue;
                if (k == m) {
                    if (l != m) A(k, k - 1) = -A(k, k - 1);
                } else {
                    A(k, k - 1) = -s * x;
                }
                p += s;
                x = p / s;
                y = q / s;
                z = r / s;
                q /= p;
                r /= p;
                // The reflector applied to rows k..k+2 (columns k..nn) and to
                // columns k..k+2 (rows l..min(nn, k+3)); the three-row form
                // and the two-row one at the end of the sweep are separate
                // loops so that the row loop has no branch and vectorizes.
                double *__restrict r0 = a + (size_t)k * n;
                double *__restrict r1 = r0 + n;
                const int mmin = nn < k + 3 ? nn : k + 3;
                double *col = a + (size_t)l * n + k;
                if (k != nn - 1) {
                    reflect_rows(r0, r1, r1 + n, k, nn, q, r, x, y, z);
                    for (int i = l; i <= mmin; ++i, col += n) {
                        const double v = x * col[0] + y * col[1] + z * col[2];
                        col[2] -= v * r;
                        col[1] -= v * q;
                        col[0] -= v;
                    }
                } else {
                    for (int j = k; j <= nn; ++j) {
                        const double v = r0[j] + q * r1[j];
                        r1[j] -= v * y;
                        r0[j] -= v * x;
                    }
                    for (int i = l; i <= mmin; ++i, col += n) {
                        const double v = x * col[0] + y * col[1];
                        col[1] -= v * q;
                        col[0] -= v;
                    }
                }
            }
        }
    }
    return true;
}

} // namespace vs

extern "C" {

bs_short BSrpoly(bs_long *rc, const double *coef, bs_short *degree, double *re, double *im) {
    if (!rc) return FALSE;
    if (!coef || !degree || !re || !im || *degree < 0) {
        *rc = RC_INVALID;
        if (degree) *degree = 0;
        return FALSE;
    }
    int n = *degree;
    for (int k = 0; k <= n; ++k)
        if (!std::isfinite(coef[k])) {
            *rc = RC_INVALID;
            *degree = 0;
            return FALSE;
        }
    while (n > 0 && coef[n] == 0.0) --n;
    if (n == 0) {
        *rc = RC_FAILED;
        *degree = 0;
        return FALSE;
    }
    int zeros = 0;
    while (coef[zeros] == 0.0) ++zeros;
    const double *a = coef + zeros; // nonzero constant term and leading term
    const int m = n - zeros;

    // Scratch: the companion matrix with its eigenvalues, and the roots.
    const size_t need = (size_t)m * m + 2 * (size_t)m;
    std::array<double, kLocalDoubles> local;
    std::array<Root, kLocalRoots> local_roots;
    bs_long scratch_rc = RC_OK;
    bs::ScratchArray<double> big(need > kLocalDoubles ? need : 0, &scratch_rc);
    bs::ScratchArray<Root> big_roots(n > (int)kLocalRoots ? n : 0, &scratch_rc);
    if (scratch_rc != RC_OK) {
        *rc = scratch_rc;
        *degree = 0;
        return FALSE;
    }
    double *work = need > kLocalDoubles ? big.data() : local.data();
    Root *roots = n > (int)kLocalRoots ? big_roots.data() : local_roots.data();

    for (int k = 0; k < zeros; ++k) roots[k] = {0.0, 0.0};
    Root *found = roots + zeros;
    if (m == 1) {
        found[0] = {-a[0] / a[1], 0.0};
    } else if (m == 2) {
        quadratic_roots(a[0], a[1], a[2], found);
    } else if (m > 2) {
        double *h = work;
        double *wr = work + (size_t)m * m;
        double *wi = wr + m;
        const bool closed =
            (m == 3 && cubic_estimates(a, wr, wi)) || (m == 4 && quartic_estimates(a, wr, wi));
        if (!closed) {
            std::fill(h, h + (size_t)m * m, 0.0);
            for (int j = 0; j < m; ++j) h[j] = -a[m - 1 - j] / a[m];
            for (int i = 1; i < m; ++i) h[i * m + i - 1] = 1.0;
            balance_companion(h, m);
        }
        // The first sweep shifted by the roots of the three lowest terms,
        // estimates of the two smallest roots, which the iteration on the
        // companion matrix finds first.
        const double shift[2] = {-a[1] / a[2], a[0] / a[2]};
        const bool shifted = std::isfinite(shift[0]) && std::isfinite(shift[1]);
        if (!closed && !vs::hessenberg_eigenvalues(h, m, wr, wi, shifted ? shift : nullptr)) {
            *rc = RC_FAILED;
            *degree = 0;
            return FALSE;
        }
        const double tol = 16.0 * (m + 1) * kEps;
        for (int k = 0; k < m; ++k) {
            if (wi[k] == 0.0) {
                found[k] = {polish_real(a, m, wr[k]), 0.0};
            } else if (wi[k] > 0.0 || k + 1 >= m || wi[k + 1] != -wi[k]) {
                const std::complex<double> z =
                    polish_complex(a, m, std::complex<double>(wr[k], std::fabs(wi[k])));
                found[k] = {z.real(), std::fabs(z.imag())};
                found[k + 1] = {z.real(), -std::fabs(z.imag())};
                if (found[k].im == 0.0 || pair_is_double_root(a, m, z.real(), z.imag(), tol)) {
                    found[k].im = found[k + 1].im = 0.0;
                }
                ++k;
            } else { // pair listed negative part first
                const std::complex<double> z =
                    polish_complex(a, m, std::complex<double>(wr[k], -wi[k]));
                found[k] = {z.real(), std::fabs(z.imag())};
                found[k + 1] = {z.real(), -std::fabs(z.imag())};
                if (found[k].im == 0.0 || pair_is_double_root(a, m, z.real(), z.imag(), tol)) {
                    found[k].im = found[k + 1].im = 0.0;
                }
                ++k;
            }
        }
    }
    std::sort(roots, roots + n, [](const Root &p, const Root &q) {
        if (p.re != q.re) return p.re < q.re;
        if (std::fabs(p.im) != std::fabs(q.im)) return std::fabs(p.im) < std::fabs(q.im);
        return p.im > q.im;
    });
    for (int k = 0; k < n; ++k) {
        re[k] = roots[k].re;
        im[k] = roots[k].im;
    }
    *degree = (bs_short)n;
    return TRUE;
}

bs_short BSpoly3(bs_long *rc, const bs_short *degree, const double *coef, const double *low,
                 const double *high, bs_short *count, double *roots) {
    if (!rc) return FALSE;
    if (count) *count = 0;
    if (!degree || !coef || !low || !high || !count || !roots || *degree < 0 ||
        !std::isfinite(*low) || !std::isfinite(*high) || *low > *high) {
        *rc = RC_INVALID;
        return FALSE;
    }
    int n = *degree;
    for (int k = 0; k <= n; ++k)
        if (!std::isfinite(coef[k])) {
            *rc = RC_INVALID;
            return FALSE;
        }
    while (n >= 0 && coef[n] == 0.0) --n;
    if (n < 0) {
        *count = -1;
        return TRUE;
    }
    if (n == 0) return TRUE;
    const double lo = *low, hi = *high;

    // Layout: derivative k (k = 0..n-1, degree n - k, scaled to unit
    // largest coefficient) at offset off(k); then the cut points and two
    // root lists.
    const size_t deriv_total = (size_t)n * (n + 1) / 2 + n;
    const size_t need = deriv_total + 3 * (size_t)n + 4;
    std::array<double, kLocalDoubles> local;
    double *work = local.data();
    bs_long scratch_rc = RC_OK;
    bs::ScratchArray<double> big(need > kLocalDoubles ? need : 0, &scratch_rc);
    if (scratch_rc != RC_OK) {
        *rc = scratch_rc;
        return FALSE;
    }
    if (need > kLocalDoubles) work = big.data();
    auto off = [n](int k) -> size_t { // sum of (n - i + 1) for i < k
        return (size_t)k * (n + 1) - (size_t)k * (k - 1) / 2;
    };
    for (int k = 0; k < n; ++k) {
        double *d = work + off(k);
        const int dk = n - k;
        if (k == 0) {
            for (int j = 0; j <= n; ++j) d[j] = coef[j];
        } else {
            const double *prev = work + off(k - 1);
            for (int j = 0; j <= dk; ++j) d[j] = (j + 1) * prev[j + 1];
        }
        double big_coef = 0.0;
        for (int j = 0; j <= dk; ++j) big_coef = std::max(big_coef, std::fabs(d[j]));
        const int e = std::ilogb(big_coef);
        for (int j = 0; j <= dk; ++j) d[j] = std::scalbn(d[j], -e);
    }
    double *cuts = work + deriv_total;
    double *cur = cuts + n + 2;
    double *next = cur + n + 1;
    int ncur = 0; // roots of derivative k + 1 in (lo, hi), increasing

    for (int k = n - 1; k >= 0; --k) {
        const double *d = work + off(k);
        const int dk = n - k;
        const double zero_tol = 4.0 * (dk + 1) * kEps;
        int ncut = 0;
        cuts[ncut++] = lo;
        for (int i = 0; i < ncur; ++i)
            if (cur[i] > lo && cur[i] < hi) cuts[ncut++] = cur[i];
        if (hi > lo) cuts[ncut++] = hi;

        int nnext = 0;
        auto push = [&](double x) {
            if (nnext == 0 || x > next[nnext - 1]) next[nnext++] = x;
        };
        double bound;
        double fprev = horner(d, dk, cuts[0], &bound);
        bool zprev = std::fabs(fprev) <= zero_tol * bound;
        if (zprev) push(cuts[0]);
        for (int i = 1; i < ncut; ++i) {
            const double f = horner(d, dk, cuts[i], &bound);
            const bool z = std::fabs(f) <= zero_tol * bound;
            if (!zprev && !z && ((f < 0.0) != (fprev < 0.0))) {
                // Monotone piece with a sign change: safeguarded Newton.
                double a = cuts[i - 1], b = cuts[i];
                const bool neg_at_a = fprev < 0.0;
                double x = 0.5 * (a + b), dxold = b - a;
                for (int it = 0; it < 200; ++it) {
                    double fx, dfx;
                    horner_d(d, dk, x, &fx, &dfx);
                    if (fx == 0.0) break;
                    if ((fx < 0.0) == neg_at_a)
                        a = x;
                    else
                        b = x;
                    double xn = 0.0;
                    bool newton = dfx != 0.0;
                    if (newton) {
                        xn = x - fx / dfx;
                        newton = xn > a && xn < b && std::fabs(xn - x) < 0.5 * dxold;
                    }
                    if (!newton) xn = a + 0.5 * (b - a);
                    dxold = std::fabs(xn - x);
                    if (xn == x || b - a <= 2.0 * kEps * std::max(std::fabs(a), std::fabs(b))) {
                        x = xn;
                        break;
                    }
                    x = xn;
                }
                push(x);
            }
            if (z) push(cuts[i]);
            fprev = f;
            zprev = z;
        }
        std::swap(cur, next);
        ncur = nnext;
    }
    for (int i = 0; i < ncur; ++i) roots[i] = cur[i];
    *count = (bs_short)ncur;
    return TRUE;
}

namespace {
// Fixed-degree front end: roots of finite value first, then infinity.
void fixed_degree_roots(const double *c, int degree, double *re, double *im, bs_long *rc) {
    bs_short deg = (bs_short)degree;
    bs_long local = RC_OK;
    BSrpoly(&local, c, &deg, re, im);
    if (local != RC_OK && local != RC_FAILED) {
        *rc = local;
        deg = 0;
    }
    for (int k = deg; k < degree; ++k) {
        re[k] = DBL_MAX;
        im[k] = 0.0;
    }
}
} // namespace

void BSrpoly2(const double *c, double *re, double *im) {
    bs_long rc = RC_OK;
    fixed_degree_roots(c, 2, re, im, &rc);
    if (rc != RC_OK || (c[1] == 0.0 && c[2] == 0.0)) re[0] = re[1] = NAN, im[0] = im[1] = 0.0;
}

void BSrpoly3(const double *c, double *re, double *im, bs_long *rc) {
    fixed_degree_roots(c, 3, re, im, rc);
}

void BSrpoly4(const double *c, double *re, double *im, bs_long *rc) {
    fixed_degree_roots(c, 4, re, im, rc);
}

} // extern "C"
