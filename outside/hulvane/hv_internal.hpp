// Small vector kernels shared by the hulvane modules (internal).
#ifndef HV_INTERNAL_HPP
#define HV_INTERNAL_HPP

#include <cmath>

#include "common/ma_types.h"
#include "common/bs_math.hpp"

namespace hv {

inline double dist2(const double *p, const double *q) {
    const double d[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
    return bs::dot3(d, d);
}
inline void sub(const double *a, const double *b, double *c) {
    for (int k = 0; k < 3; ++k) c[k] = a[k] - b[k];
}
// c = a + s v
inline void axpy(const double *a, double s, const double *v, double *c) {
    for (int k = 0; k < 3; ++k) c[k] = a[k] + s * v[k];
}
inline void copy3(const double *a, double *c) {
    c[0] = a[0];
    c[1] = a[1];
    c[2] = a[2];
}
using bs::finite3;

// Sine below which two directions count as parallel (and three points as
// collinear) throughout hulvane.
constexpr double kParallelSin = 1e-10;

} // namespace hv

#endif
