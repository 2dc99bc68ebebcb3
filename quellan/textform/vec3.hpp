// 3-vector arithmetic of the arc, conic and line constructions (internal).
#ifndef QUELLAN_TEXTFORM_VEC3_HPP
#define QUELLAN_TEXTFORM_VEC3_HPP

#include "common/bs_math.hpp"

namespace bs {

// A 3-vector held by value, whose operators return new vectors so that a construction reads like
// its formula. vec3 copies three doubles in from a raw array and store copies them out, while dot,
// cross and norm pass the array on to dot3, cross3 and norm3. An index must be 0, 1 or 2.
struct Vec3 {
    double x[3];
    double &operator[](int i) { return x[i]; }
    double operator[](int i) const { return x[i]; }
    double *data() { return x; }
    const double *data() const { return x; }
};
inline Vec3 vec3(const double *p) { return Vec3{{p[0], p[1], p[2]}}; }
inline Vec3 operator+(const Vec3 &a, const Vec3 &b) {
    return Vec3{{a[0] + b[0], a[1] + b[1], a[2] + b[2]}};
}
inline Vec3 operator-(const Vec3 &a, const Vec3 &b) {
    return Vec3{{a[0] - b[0], a[1] - b[1], a[2] - b[2]}};
}
inline Vec3 operator*(double s, const Vec3 &a) { return Vec3{{s * a[0], s * a[1], s * a[2]}}; }
inline double dot(const Vec3 &a, const Vec3 &b) { return dot3(a.data(), b.data()); }
inline Vec3 cross(const Vec3 &a, const Vec3 &b) {
    Vec3 c;
    cross3(a.data(), b.data(), c.data());
    return c;
}
inline double norm(const Vec3 &a) { return norm3(a.data()); }
// The vector holds its own copy, so out may be the array it was read from.
inline void store(const Vec3 &a, double *out) { out[0] = a[0], out[1] = a[1], out[2] = a[2]; }

} // namespace bs

#endif
