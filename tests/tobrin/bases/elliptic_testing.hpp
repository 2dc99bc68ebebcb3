// Independent reference values for the elliptic tests: adaptive
// Gauss-Legendre quadrature (5 nodes against two halves, long double sums)
// of the defining integrals, written here and sharing nothing with the
// library.
#ifndef TESTS_ELLIPTIC_TESTING_HPP
#define TESTS_ELLIPTIC_TESTING_HPP

#include <cmath>

namespace elltest {

template <class F> long double gauss5(F f, long double a, long double b) {
    static const long double x[5] = {0.0L, 0.538469310105683091036314420700L,
                                     -0.538469310105683091036314420700L,
                                     0.906179845938663992797626878299L,
                                     -0.906179845938663992797626878299L};
    static const long double w[5] = {0.568888888888888888888888888889L,
                                     0.478628670499366468041291514836L,
                                     0.478628670499366468041291514836L,
                                     0.236926885056189087514264040720L,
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
    return integrate([m, mc](long double t) {
        const long double c = std::cos(t);
        return 1.0L / std::sqrt(mc + m * c * c);
    }, 0.0, phi);
}
// The upper end is pi/2 in long double: near m = 1 the integrand is large
// there, and the double pi/2 would cut off a visible piece.
constexpr long double kHalfPiL = 1.570796326794896619231321691639751442L;
inline double ref_K(double m) { return ref_F(kHalfPiL, m); }

} // namespace elltest

#endif
