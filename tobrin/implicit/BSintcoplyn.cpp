// Intersection polynomials of a cone and a quadric: substituting
// X = lambda v(t) into X^T A X + 2 b.X + c gives A(t) = v^T A v,
// B(t) = 2 b.v, C = c, and D = B^2 - 4 A C.
#include "tobrin/implicit/quadric_intersections.h"

extern "C" void BSintcoplyn(double T, const double *Q, double *A, double *B, double *C, double *D) {
    if (!Q || !A || !B || !C || !D) return;
    const double V[3][3] = {{T, 0, -T}, {0, 2 * T, 0}, {1, 0, 1}};
    *C = Q[15];
    for (int j = 0; j < 3; ++j) {
        B[j] = 0;
        for (int i = 0; i < 3; ++i) B[j] += 2 * V[i][j] * Q[4 * i + 3];
    }
    for (int k = 0; k < 5; ++k) A[k] = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int l = 0; l < 3; ++l)
                for (int k = 0; k < 3; ++k) A[k + l] += Q[4 * i + j] * V[i][l] * V[j][k];
    for (int k = 0; k < 5; ++k) D[k] = -4 * *C * A[k];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) D[i + j] += B[i] * B[j];
}
