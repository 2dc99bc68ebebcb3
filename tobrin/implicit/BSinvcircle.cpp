// Circle parameter t = tan(theta / 2) of a point on a circle about the
// origin, by t = y / (r (1 + |x / r|)) on the right half and its reciprocal
// (r + |x|) / y on the left half, both free of cancellation.
#include "tobrin/implicit/quadric_frames.h"

#include <cmath>

extern "C" void BSinvcircle(double r, double x, double y, bs_short *at_infinity, double *t) {
    if (!at_infinity || !t) return;
    *at_infinity = 0;
    if (r == 0.0) {
        *t = 0.0;
        return;
    }
    const double k = x / r;
    const double m = std::fabs(k);
    double v = ((1.0 - m) / (1.0 + m) + 1.0) * y / (2.0 * r);
    if (k < 0.0) {
        if (v != 0.0)
            v = 1.0 / v;
        else
            *at_infinity = 1;
    }
    *t = v;
}
