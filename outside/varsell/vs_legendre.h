/* Truncation of Legendre series,
 * Legendre rows to Bezier coefficients and to uniform B-spline poles.
 * Legendre series are on [-1, 1] (P_k(1) = 1); power coefficients come
 * constant term first; a row of degree d is d + 1 doubles and rows follow
 * each other. */
#ifndef VS_LEGENDRE_H
#define VS_LEGENDRE_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* *deg = the degree kept when trailing coefficients of the Legendre series
 * c[0..d] are dropped: |c_k| is summed from the top and the first k at
 * which the sum reaches tol is kept; -1 when the whole sum stays below tol.
 * A tolerance <= 0 keeps degree d.  Since |P_k| <= 1 on [-1, 1], the
 * dropped part is below tol everywhere on the interval. */
VARSELL_API void BStrunclgd(bs_long d, const double *c, double tol, bs_long *deg);

/* Truncation of a vector Legendre series (ndim rows of degree + 1
 * coefficients) to a degree between min_deg and max_deg: from the top,
 * coefficient vector k (Euclidean norm of its ndim values) is dropped while
 * k > max_deg, or while k > min_deg and the accumulated norm stays within
 * tol.  *deg = max(kept degree, min_deg); out receives ndim rows of
 * *deg + 1 values (zero beyond the input degree) and must not overlap lgd;
 * *err = the accumulated norm of the dropped vectors, a bound of the
 * error on [-1, 1].  RC_INVALID for ndim < 1, degree < 0, min_deg < 0,
 * max_deg < min_deg or null pointers. */
VARSELL_API void BScnvlg1lg2(bs_long ndim, bs_long degree, const double *lgd, double tol,
                             bs_long min_deg, bs_long max_deg, bs_long *deg, double *out,
                             double *err, bs_long *rc);

/* Bezier coefficients over [-1, 1] of each of nrows Legendre rows of the
 * given degree (row r of bez at r (degree + 1)), by the three-term
 * recurrence carried out in the Bernstein basis (convex combinations only,
 * so no cancellation of large binomials).  RC_INVALID for degree < 0,
 * nrows < 0 or null pointers; RC_NO_SCRATCH. */
VARSELL_API void BScvlgdtbez(bs_long degree, bs_long nrows, const double *lgd, double *bez,
                             bs_long *rc);

/* Poles of uniform clamped B-splines of the given order on [0, 1] (the
 * parameter u = (t + 1)/2 of the Legendre rows) that represent each of the
 * nrows rows within tol: the Euclidean norm over the rows of the error
 * stays within tol at every sample.  When order - 1 >= degree the result is
 * exact, a single Bezier segment with order poles.  Otherwise the span
 * count doubles from 1 until a least-squares fit, with the end poles fixed
 * to the end values, meets tol (at most 4096 spans, else RC_IMPRECISE).
 * *num_poles is the pole count of every row; *poles a new array of nrows
 * rows of *num_poles values, freed by the caller with BSdbgfree.
 * RC_INVALID for degree < 0, nrows < 1, order outside 1..64, non-finite
 * coefficients or null pointers; RC_NO_MEMORY, RC_NO_SCRATCH. */
VARSELL_API void BSlgdbspl(bs_long degree, bs_long nrows, const double *lgd, bs_long order,
                           double tol, bs_long *num_poles, double **poles, bs_long *rc);

BS_EXTERN_C_END

#endif
