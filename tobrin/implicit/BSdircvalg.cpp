// Direction of the conic point walk: the Newton direction d with
// d . grad F = -1 in the metric A A^T + B B^T (ellipse), A A^T - B B^T
// (hyperbola) or the identity (plain gradient step).
#include "outside/varsell/vs_core.h"
#include "tobrin/bases/evaluation.h"
#include "tobrin/implicit/conic_genus_branches.h"

extern "C" void BSdircvalg(bs_long du, bs_long dv, const double *Fu, const double *Fv, double u,
                           double v, const double *A, const double *B, bs_long step_code,
                           double *dir_u, double *dir_v) {
    if (!dir_u || !dir_v) return;
    *dir_u = *dir_v = 0.0;
    if (!Fu || !Fv || !A || !B || du < 0 || dv < 0) return;
    double gu = 0.0, gv = 0.0;
    if (du >= 1) BShorn2(du - 1, dv, Fu, u, v, &gu);
    if (dv >= 1) BShorn2(du, dv - 1, Fv, u, v, &gv);
    if (step_code == CONIC_ELLIPSE || step_code == CONIC_HYPERBOLA) {
        const double gA = A[0] * gu + A[1] * gv, gB = B[0] * gu + B[1] * gv;
        const double sgn = step_code == CONIC_ELLIPSE ? 1.0 : -1.0;
        const double den = gA * gA + sgn * gB * gB;
        *dir_u = -(gA * A[0] + sgn * gB * B[0]) / den;
        *dir_v = -(gA * A[1] + sgn * gB * B[1]) / den;
    } else {
        const double den = gu * gu + gv * gv;
        *dir_u = -gu / den;
        *dir_v = -gv / den;
    }
}
