// Change of parameter of a power-form polynomial: with x the affine map
// taking a0 to b0 and a1 to b1, q(y) = p(x(y)) is p restricted to
// [x(-1), x(1)] and re-expanded on [-1, 1].
#include "outside/varsell/vs_legendre.h"
#include "tobrin/bases/legendre_restriction.h"

extern "C" void BSlimcanab1(bs_long n, const double *can, double a0, double a1, double b0,
                            double b1, double *out) {
    const double A = (b1 - b0 + b1 * a0 - b0 * a1) / (a0 - a1);
    const double B = (b0 - b1 + b1 * a0 - b0 * a1) / (a0 - a1);
    BSlimcanab(n, can, A, B, out);
}
