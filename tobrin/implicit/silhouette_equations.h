/* Silhouette (contour) equations of tensor-product patches for a parallel
 * view direction d: det(Xu, Xv, d) as a bivariate power-basis polynomial on
 * [-1, 1]^2, coefficient of u^i v^j at j * stride + i.  Routines clear the
 * status word on entry and trace a failing code once under their name;
 * null arrays, negative or zero degrees where derivatives are needed and a
 * non-finite d give RC_INVALID. */
#ifndef TOBRIN_IMPLICIT_SILHOUETTE_EQUATIONS_H
#define TOBRIN_IMPLICIT_SILHOUETTE_EQUATIONS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* F = A . (B x d) for 3-row power arrays A (a1, b1) and B (a2, b2): degrees
 * (a1 + a2, b1 + b2), stride a1 + a2 + 1. */
TOBRIN_API void BSdetform2(bs_long a1, bs_long b1, const double *A, bs_long a2, bs_long b2,
                           const double *B, const double *d, double *F, bs_long *rc);
/* F = det(Su, Sv, d) of a polynomial patch (3 rows of degrees du, dv):
 * degrees (2du - 1, 2dv - 1), stride 2du. */
TOBRIN_API void BScntappeqo(bs_long du, bs_long dv, const double *canonical, const double *d,
                            double *F, bs_long *rc);
/* W^3 det(Su, Sv, d) of a rational patch (rows X, Y, Z, W), divided by the
 * factors P(u) and/or Q(v) of a product weight W = P(u) Q(v) where that
 * division is exact within tol: degrees (*mu, *mv) of 3du - 1 or 2du - 1
 * and 3dv - 1 or 2dv - 1, stride *mu + 1; F has room for 9 du dv.  A
 * weight with a non-positive centre value gives RC_INVALID. */
TOBRIN_API void BScntappeqr(bs_long du, bs_long dv, const double *canonical, const double *d,
                            double tol, bs_long *mu, bs_long *mv, double *F, bs_long *rc);
/* flag 0 when the Bezier patch (3 + rational rows over [-1, 1]^2) surely
 * has no silhouette point for d (the Legendre form of its contour equation
 * has a dominant constant term), else 1; set only on success. */
TOBRIN_API void BSpartfilt(const double *d, bs_long du, bs_long dv, bs_long rational,
                           const double *bezier, double tol, bs_short *flag, bs_long *rc);

BS_EXTERN_C_END

#endif
