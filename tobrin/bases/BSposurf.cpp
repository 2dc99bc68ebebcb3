// Vector-valued power-form patch at (u, v): the nested Horner scheme of
// each component, last component first.
#include "tobrin/bases/evaluation.h"

extern "C" void BSposurf(bs_long du, bs_long dv, bs_long ndim, const double *coef, double u,
                         double v, double *values) {
    const bs_long block = (du + 1) * (dv + 1);
    for (bs_long c = ndim - 1; c >= 0; --c) BShorn2(du, dv, coef + c * block, u, v, &values[c]);
}
