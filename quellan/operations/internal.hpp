// Helpers shared by the routines of this directory (internal, never
// exported): 3-vectors of the plane, box and extension routines, and the
// record rule of this directory.  The larger topics have their own internal
// modules (boundary_arrays, temp_curve, surface_splitting, partition_cells,
// curve_extensions).
#ifndef QUELLAN_OPERATIONS_INTERNAL_HPP
#define QUELLAN_OPERATIONS_INTERNAL_HPP

#include <cmath>

#include "common/bs_math.hpp"
#include "common/bs_records.hpp"
#include "common/bs_types.h"

namespace bs {

// ---- 3-vectors of the plane, box and extension routines --------------------
struct P3 {
    double x[3];
    double &operator[](int i) { return x[i]; }
    double operator[](int i) const { return x[i]; }
    double *data() { return x; }
    const double *data() const { return x; }
};
inline P3 p3(const double *p) { return P3{{p[0], p[1], p[2]}}; }
inline P3 operator+(const P3 &a, const P3 &b) {
    return P3{{a[0] + b[0], a[1] + b[1], a[2] + b[2]}};
}
inline P3 operator-(const P3 &a, const P3 &b) {
    return P3{{a[0] - b[0], a[1] - b[1], a[2] - b[2]}};
}
inline P3 operator*(double s, const P3 &a) { return P3{{s * a[0], s * a[1], s * a[2]}}; }
inline double dot3(const P3 &a, const P3 &b) { return dot3(a.data(), b.data()); }
inline P3 cross3(const P3 &a, const P3 &b) {
    P3 c;
    cross3(a.data(), b.data(), c.data());
    return c;
}
inline double len3(const P3 &a) { return norm3(a.data()); }
inline void put3(const P3 &a, double *out) { out[0] = a[0], out[1] = a[1], out[2] = a[2]; }

// Pole i of a curve divided by its weight when the curve is rational.
inline P3 curve_pole(const bspline_curve *c, bs_long i) {
    P3 p = p3(c->poles + 3 * i);
    if (c->rational && c->weights) p = (1.0 / c->weights[i]) * p;
    return p;
}

// The record rule of this directory: arrays present and counts consistent
// (num_knots == num_poles + order, weights when rational), any order, knot
// values not read.
inline bool curve_ok(const bspline_curve *c) {
    return curve_record_ok(c, kNoOrderLimit, KnotCheck::none);
}
inline bool surface_ok(const bspline_surface *s) {
    return surface_record_ok(s, kNoOrderLimit, KnotCheck::none);
}

} // namespace bs

#endif
