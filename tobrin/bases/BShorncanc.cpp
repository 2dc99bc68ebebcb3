// Power-form polynomial at the complex point x + i y by Horner's rule in
// complex arithmetic.
#include "tobrin/bases/evaluation.h"

extern "C" void BShorncanc(bs_long d, const double *coef, double x, double y, double *re,
                           double *im) {
    if (d < 0) {
        *re = 0.0;
        *im = 0.0;
        return;
    }
    double a = coef[d], b = 0.0;
    for (bs_long k = d - 1; k >= 0; --k) {
        const double na = a * x - b * y + coef[k];
        b = a * y + b * x;
        a = na;
    }
    *re = a;
    *im = b;
}
