// Independent reference values for the elliptic tests: adaptive
// Gauss-Legendre quadrature (5 nodes against two halves, long double sums)
// of the defining integrals, written here and sharing nothing with the
// library.
#ifndef TESTS_ELLIPTIC_TESTING_HPP
#define TESTS_ELLIPTIC_TESTING_HPP

#include <cmath>

namespace elltest {

template <class F>
long double gauss5(F f, long double a, long double b) {
    static const long double x[5] = {
        0.0L, 0.538469310105683091036314420700L, -0.538469310105683091036314420700L,
        0.906179845938663992797626878299L, -0.906179845938663992797626878299L};
    static const long double w[5] = {
        0.568888888888888888888888888889L, 0.478628670499366468041291514836L,
        0.478628670499366468041291514836L, 0.236926885056189087514264040720L,
        0.236926885056189087514264040720L};
    const long double h = (b - a) / 2, c = (a + b) / 2;
    long double s = 0;
    for (int i = 0; i < 5; ++i) s += w[i] * f(c + h * x[i]);
    return s * h;
}

template <class F>
long double adapt(F f, long double a, long double b, long double whole, long double tol,
                  int depth) {
    const long double c = (a + b) / 2;
    const long double l = gauss5(f, a, c), r = gauss5(f, c, b);
    if (depth <= 0 || std::fabs(l + r - whole) <= tol) return l + r;
    return adapt(f, a, c, l, tol, depth - 1) + adapt(f, c, b, r, tol, depth - 1);
}

// Integral of f over [a, b]: intervals are halved until the two halves
// agree with the whole to tol (absolute, per interval), in long double.
template <class F>
double integrate(F f, long double a, long double b, long double tol = 1e-18L) {
    return (double)adapt(f, a, b, gauss5(f, a, b), tol, 30);
}

// F(phi | m) and K(m) from their defining integrals.
// The radicand is written mc + m cos^2 t (mc = 1 - m exact in double) so
// that it does not cancel near m = 1.
inline double ref_F(long double phi, double m) {
    const long double mc = 1.0 - m;
    return integrate(
        [m, mc](long double t) {
            const long double c = std::cos(t);
            return 1.0L / std::sqrt(mc + m * c * c);
        },
        0.0, phi);
}
// The upper end is pi/2 in long double: near m = 1 the integrand is large
// there, and the double pi/2 would cut off a visible piece.
constexpr long double kHalfPiL = 1.570796326794896619231321691639751442L;
inline double ref_K(double m) { return ref_F(kHalfPiL, m); }

// sn and cn of u for the parameter 1 - mc in long double by the descending
// Landen recursion on the amplitude (AGM, then phi[n-1] = (phi[n] +
// asin(c[n] / a[n] sin phi[n])) / 2).
inline void ref_sncn(double mc_in, double u_in, long double *sn, long double *cn) {
    const long double mc = mc_in;
    long double a[40], c[40];
    a[0] = 1.0L;
    long double b = sqrtl(mc);
    int n = 0;
    while (n < 38 && fabsl(a[n] - b) > 1e-19L * a[n]) {
        const long double an = (a[n] + b) / 2;
        c[n + 1] = (a[n] - b) / 2;
        b = sqrtl(a[n] * b);
        a[++n] = an;
    }
    long double phi = ldexpl(a[n] * (long double)u_in, n);
    for (int i = n; i >= 1; --i) phi = (asinl(c[i] / a[i] * sinl(phi)) + phi) / 2;
    *sn = sinl(phi);
    *cn = cosl(phi);
}

// dn of u for the parameter 1 - mc in long double, relative to its size
// (the amplitude route above loses it where cn is small, which for m near
// 1 is most of the line): the Gauss transformation in rational form,
// d[n] = (b[n] + r) / (a[n] + r), r = c[n+1]^2 / a[n+1], c[n] = c[n+1]
// d[n+1], from c[N] = a[N] cot(a[N] u), d[N] = 1, gives dn = d[0]; every
// term is positive.  (Where cot is large the quarter-period shift
// dn(u) = sqrt(mc) / dn(u - K) is used.)
inline long double ref_dn(double mc_in, double u_in) {
    const long double mc = mc_in;
    long double a[40], b[40];
    a[0] = 1.0L;
    b[0] = sqrtl(mc);
    int n = 0;
    while (n < 38 && fabsl(a[n] - b[n]) > 1e-19L * a[n]) {
        a[n + 1] = (a[n] + b[n]) / 2;
        b[n + 1] = sqrtl(a[n] * b[n]);
        ++n;
    }
    const long double x = a[n] * (long double)u_in;
    const bool shift = fabsl(sinl(x)) < fabsl(cosl(x));
    long double cv = a[n] * (shift ? -tanl(x) : cosl(x) / sinl(x)), d = 1.0L;
    for (int i = n - 1; i >= 0; --i) {
        const long double r = cv * cv / a[i + 1];
        cv *= d;
        d = (b[i] + r) / (a[i] + r);
    }
    return shift ? b[0] / d : d;
}

} // namespace elltest

#endif
