// Polar angle in (-pi, pi] from atan(y / x) with the quadrant corrections.
#include "common/bs_math.hpp"
#include "tobrin/implicit/quadric_frames.h"

#include <cmath>

extern "C" void BScircleang(double x, double y, double *angle) {
    if (!angle) return;
    constexpr double pi = bs::kPi;
    if (x == 0.0)
        *angle = y > 0.0 ? pi / 2 : -pi / 2;
    else if (x > 0.0)
        *angle = std::atan(y / x);
    else if (y < 0.0)
        *angle = std::atan(y / x) - pi;
    else
        *angle = std::atan(y / x) + pi;
}
