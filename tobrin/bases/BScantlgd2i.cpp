// One direction, power to Legendre coefficients on [-1, 1]: each row is
// split by parity, converted by the outside kernel and written transposed.
#include "outside/varsell/vs_bases.h"
#include "tobrin/bases/basis_passes.hpp"
#include "tobrin/bases/power_bezier_legendre.h"

extern "C" void BScantlgd2i(bs_long d, bs_long n, const double *can, double *lgd_t, double *work) {
    if (d < 0 || d > bs::kMaxLegendreDegree || n < 0 || !can || !lgd_t || !work) return;
    bs::parity_pass(d, n, can, lgd_t, work, BScantlgdp);
}
