// Intersection polynomials of a cylinder and a quadric: with the quadric's
// coordinates reordered to (x, y, h, z) and the section (x, y, h) =
// V(t) = (r (1 - t^2), 2 r t, 1 + t^2), the height zeta = z (1 + t^2) solves
// A zeta^2 + B(t) zeta + C(t) = 0; D = B^2 - 4 A C.
#include "tobrin/implicit/quadric_intersections.h"

extern "C" void BSintcyplyn(double r, const double *Q, double *A, double *B, double *C, double *D) {
    if (!Q || !A || !B || !C || !D) return;
    const int perm[4] = {0, 1, 3, 2};
    double R[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) R[i][j] = Q[4 * perm[i] + perm[j]];
    const double V[3][3] = {{r, 0, -r}, {0, 2 * r, 0}, {1, 0, 1}};
    *A = R[3][3];
    for (int j = 0; j < 3; ++j) {
        B[j] = 0;
        for (int i = 0; i < 3; ++i) B[j] += 2 * V[i][j] * R[i][3];
    }
    for (int k = 0; k < 5; ++k) C[k] = 0;
    for (int i = 0; i < 3; ++i)
        for (int l = 0; l < 3; ++l)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k) C[j + k] += R[i][l] * V[l][j] * V[i][k];
    for (int k = 0; k < 5; ++k) D[k] = -4 * *A * C[k];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) D[i + j] += B[i] * B[j];
}
