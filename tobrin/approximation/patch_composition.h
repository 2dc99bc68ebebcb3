/* Space images of parameter-plane curves on polynomial patches.
 *
 * A patch is ndim rows of power-basis coefficients on [-1, 1] x [-1, 1], u
 * index fastest: the coefficient of u^i v^j in row r at r (du + 1)(dv + 1) +
 * j (du + 1) + i; a rational patch has its weight as the last row.
 * Parameter curves are Legendre rows on [-1, 1] (u, v, then the weight rows
 * of their rational code: RAT0 none, RAT1 one dividing u, RAT2 one dividing
 * v, RAT12 one for each; any other code is read as RAT0).
 *
 * Every routine clears its status word on entry and traces once under its
 * own name when it returns a nonzero status; RC_INVALID for null pointers
 * and negative degrees or counts. */
#ifndef TOBRIN_APPROXIMATION_PATCH_COMPOSITION_H
#define TOBRIN_APPROXIMATION_PATCH_COMPOSITION_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Bezier coefficients over s in [-1, 1] (rows with stride *degree_out + 1;
 * bezier_out holds (du + dv + 1) ndim doubles) of the patch composed with
 * the parameter line line = {ua, ub, va, vb}, u = ua + ub s, v = va + vb s.
 * ub = 0 gives the whole iso-line S(ua, v), v in [-1, 1] (degree dv; va and
 * vb are not read), else vb = 0 the whole iso-line S(u, va) (degree du).
 * A general line is composed exactly (degree du + dv); with three rows the
 * result is truncated jointly within tol in Legendre form, to degree 1 at
 * least. */
TOBRIN_API void BSextd1pcv(const double line[4], bs_long du, bs_long dv, bs_long ndim,
                           const double *patch, double tol, bs_long *degree_out, double *bezier_out,
                           bs_long *rc);

/* Non-rational Legendre series (n rows, stride *degree_out + 1) of the
 * patch (n + patch_rational rows, patch_rational 0 or 1) along the Legendre
 * parameter curve uv of the given degree and rational code: sampled at 80
 * Gauss-Legendre nodes, fitted to degree 61 and truncated jointly within
 * tol.  *lgd_out is the caller's array of at least 62 n doubles, or null and
 * then allocated (BSdbgalloc, freed by the caller with BSdbgfree;
 * RC_NO_MEMORY when refused).  *degree_out -1 when everything is negligible
 * (nothing written).  *rational_out is always 0.  RC_WEIGHT_TOO_SMALL when a
 * weight row or the patch weight vanishes at a node. */
TOBRIN_API void BSlgd2dv3d(bs_long degree, bs_long rational, const double *uv, bs_long du,
                           bs_long dv, bs_long n, bs_long patch_rational, const double *patch,
                           double tol, bs_long *degree_out, bs_long *rational_out, double **lgd_out,
                           bs_long *rc);

/* One genus-1 interval of w^2 = quartic(x): the quartic (degree 4, power
 * basis ascending), the interval [t0, t1] between two of its real roots,
 * quadratic = the quartic restricted to [t0, t1], re-expressed on [-1, 1]
 * and divided by 1 - x^2 (3 doubles), period = the integral from -pi/2 to
 * pi/2 of 1 / sqrt(quadratic(sin phi)).  The record and its arrays belong
 * to its builder (the genus-1 routines of tobrin/implicit); readers may
 * refill quadratic and period. */
typedef struct genus1_record {
    bs_long degree;
    double *quartic;
    double period;
    double *quadratic;
    double t0;
    double t1;
} genus1_record;

/* Rational Legendre space curve (ncomp numerator rows, then the denominator
 * row W; *result allocated, (degree + 1)(ncomp + 1) doubles, BSdbgfree;
 * *rational_out 1) of a genus-1 loop uv (RAT12 rows, else RC_INVALID) on a
 * rational biquadratic patch (ncomp >= 3 numerator blocks of 3 x 3 power
 * coefficients, then the denominator P(u) Q(v), P without linear term).  W
 * has the roots of the loop's elliptic parametrisation; the numerators are
 * fitted at 80 nodes and truncated within tol / 3, to degree 4 at least.
 * RC_UNSUPPORTED for t0 >= 0, t1 <= 0 or a linear term of P; RC_INVALID for
 * a denominator that is not a biquadratic product, a third numerator not
 * divisible by Q, or P0 / P2 <= 0. */
TOBRIN_API void BSlgd2dv3dt(bs_long ncomp, const double *patch, bs_long uv_rational,
                            bs_long uv_degree, const double *uv, double tol,
                            const struct genus1_record *curve, bs_long *degree_out,
                            bs_long *rational_out, double **result, bs_long *rc);

BS_EXTERN_C_END

#endif
