// Bivariate power-form polynomial by nested Horner: each row (v index) is
// evaluated in u, the row values then in v, highest row first.
#include "tobrin/bases/evaluation.h"

extern "C" void BShorn2(bs_long du, bs_long dv, const double *coef, double u, double v,
                        double *value) {
    const bs_long w = du + 1;
    double s = 0.0;
    for (bs_long j = dv; j >= 0; --j) {
        const double *row = coef + j * w;
        double r = row[du];
        for (bs_long i = du - 1; i >= 0; --i) r = u * r + row[i];
        s = j == dv ? r : r + v * s;
    }
    *value = s;
}
