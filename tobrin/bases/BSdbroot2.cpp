// Direction of the double root of the binary quadratic a x^2 + b x y +
// c y^2 (zero discriminant): (-b/2a, 1) or (1, -b/2c), normalised.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/polynomial_arithmetic.h"

extern "C" void BSdbroot2(double a, double b, double c, double *x, double *y, bs_long *rc) {
    *rc = RC_OK;
    if (!x || !y || (a == 0.0 && c == 0.0)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSdbroot2");
    }
    double u, v;
    if (std::fabs(a) > std::fabs(c)) {
        u = -b / (2.0 * a);
        v = 1.0;
    } else {
        u = 1.0;
        v = -b / (2.0 * c);
    }
    const double len = std::hypot(u, v);
    *x = u / len;
    *y = v / len;
}
