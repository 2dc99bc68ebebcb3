// The 4-vector orthogonal to three 4-vectors: out_i = (-1)^i times the
// 3 x 3 minor of the rows a, b, c with column i removed.
#include "tobrin/bases/linear_algebra.h"

extern "C" void BSprod3d4(const double *a, const double *b, const double *c, double *out,
                          bs_long *rc) {
    *rc = RC_OK;
    double r[4];
    for (int i = 0; i < 4; ++i) {
        int k[3], n = 0;
        for (int j = 0; j < 4; ++j)
            if (j != i) k[n++] = j;
        const double d = a[k[0]] * (b[k[1]] * c[k[2]] - b[k[2]] * c[k[1]]) -
                         a[k[1]] * (b[k[0]] * c[k[2]] - b[k[2]] * c[k[0]]) +
                         a[k[2]] * (b[k[0]] * c[k[1]] - b[k[1]] * c[k[0]]);
        r[i] = (i % 2 == 0) ? d : -d;
    }
    for (int i = 0; i < 4; ++i) out[i] = r[i];
}
