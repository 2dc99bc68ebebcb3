// Dual form of the exterior product a ^ b of two homogeneous 4-vectors:
// M(i, j) = a_k b_l - a_l b_k for (i, j, k, l) an even permutation.
#include "tobrin/bases/linear_algebra.h"

extern "C" void BSprod2d4(const double *a, const double *b, double *M, bs_long *rc) {
    *rc = RC_OK;
    double m[4][4] = {};
    m[0][1] = a[2] * b[3] - a[3] * b[2];
    m[0][2] = a[3] * b[1] - a[1] * b[3];
    m[0][3] = a[1] * b[2] - a[2] * b[1];
    m[1][2] = a[0] * b[3] - a[3] * b[0];
    m[1][3] = a[2] * b[0] - a[0] * b[2];
    m[2][3] = a[0] * b[1] - a[1] * b[0];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) M[4 * i + j] = i < j ? m[i][j] : (i > j ? -m[j][i] : 0.0);
}
