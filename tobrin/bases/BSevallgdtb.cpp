// Table of the Legendre polynomials P_0(x)..P_n(x) by the three-term
// recurrence i P_i = (2i - 1) x P_(i-1) - (i - 1) P_(i-2).
#include "tobrin/bases/evaluation.h"

extern "C" void BSevallgdtb(bs_long n, double x, double *table) {
    if (n < 0) return;
    table[0] = 1.0;
    if (n >= 1) table[1] = x;
    for (bs_long i = 2; i <= n; ++i)
        table[i] = table[i - 1] * (double)(2 * i - 1) * x / (double)i -
                   table[i - 2] * (double)(i - 1) / (double)i;
}
