// Mathematical constants and 3-vector helpers for the C++ code inside the
// libraries (never across the C boundary).
#ifndef BS_MATH_HPP
#define BS_MATH_HPP

#include <cmath>

namespace bs {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kHalfPi = 0.5 * kPi;

// Vectors are three consecutive doubles.
inline double dot3(const double *a, const double *b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
// out = a x b; out may be a or b.
inline void cross3(const double *a, const double *b, double *out) {
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}
inline double norm3(const double *a) { return std::sqrt(dot3(a, a)); }

inline bool finite3(const double *p) {
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

} // namespace bs

#endif
