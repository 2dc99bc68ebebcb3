/* Knot insertion, order raising, joining, products and comparison of
 * B-spline functions given as plain pole rows (row r of n poles at r * n;
 * rational data as homogeneous rows with the weights as one more row). */
#ifndef TOBRIN_KNOT_INSERTION_JOINING_H
#define TOBRIN_KNOT_INSERTION_JOINING_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Inserts x (knots[mu] <= x <= knots[mu + 1], k >= 2) once by Boehm's rule:
 * out gets rows x (n + 1) poles; the knot vector is not changed.  Bad
 * arguments write nothing. */
TOBRIN_API void BSinsertkt(bs_long k, bs_long rows, bs_long n, const double poles[],
                           const double knots[], bs_long mu, double x, double out[]);
/* Inserts the m ascending new_knots at once (Oslo recurrence): out_knots
 * gets the n + k + m merged knots (it may be knots itself when it has
 * room), out_poles rows x (n + m) poles.  k at most 16 (RC_UNSUPPORTED
 * above). */
TOBRIN_API void BSinsertmkt(bs_long k, bs_long rows, bs_long n, const double poles[],
                            const double knots[], bs_long m, const double new_knots[],
                            double out_poles[], double out_knots[], bs_long *status);
/* The same function as a B-spline of order k + 1 (knots clamped with
 * multiplicity exactly k at both ends, else RC_INVALID): *n_out = n + d - 1
 * poles (d distinct knot values), each value once more in out_knots. */
TOBRIN_API void BSincord1(bs_long k, bs_long rows, bs_long n, const double poles[],
                          const double knots[], bs_long *n_out, double out_poles[],
                          double out_knots[], bs_long *status);
/* The same function as a B-spline of order k2 >= k in new owned arrays
 * (*poles_out rows x *n_out, *knots_out *n_out + k2; the caller frees them
 * with BSdbgfree).  k2 = k copies the input; k2 < k or no rows is
 * RC_INVALID. */
TOBRIN_API void BSincord(bs_long k, bs_long rows, bs_long n, const double poles[],
                         const double knots[], bs_long k2, bs_long *n_out, double **poles_out,
                         double **knots_out, bs_long *status);

/* Joins n curves, each taken as a uniform B-spline on [0, 1], into one
 * curve on [0, 1] of the highest order (lower orders raised); knot_work is
 * n pointer slots used as work space.  Outputs as BSmergncvs. */
TOBRIN_API void BSmergncvdo(bs_long n, bs_long ndim, const bs_long orders[],
                            const bs_long num_poles[], bs_long rational[], double *poles[],
                            double *knot_work[], bs_long spare, bs_long *order_out,
                            bs_long *num_poles_out, bs_short *rational_out, double **poles_out,
                            double **knots_out, bs_long *status);
/* Concatenates n curves of order k (knots on [0, 1], clamped), matching
 * the weights at the junctions when any is rational; curve i covers
 * [i / n, (i + 1) / n] of the result.  *poles_out ((*rational_out + ndim)
 * rows of *num_poles_out) and *knots_out are owned by the caller.  A zero
 * or negative weight is RC_UNSUPPORTED, with no arrays handed out. */
TOBRIN_API void BSmergncvs(bs_long n, bs_long ndim, bs_long k, const bs_long num_poles[],
                           bs_long rational[], double *poles[], double *knots[], bs_long spare,
                           bs_long *num_poles_out, bs_short *rational_out, double **poles_out,
                           double **knots_out, bs_long *status);
/* The exact product of the scalar B-spline A and the curve B (poles one
 * after the other, ndim values each) as a B-spline of order ka + kb - 1
 * (at most 16); mode 2 keeps B's last coordinate.  Owned outputs. */
TOBRIN_API void BSprdcv1cv5(bs_long ka, bs_long na, const double knots_a[], const double coef_a[],
                            bs_long ndim, bs_long kb, bs_long nb, const double knots_b[],
                            const double poles_b[], bs_long mode, bs_long *order_out,
                            bs_long *num_poles_out, double **knots_out, double **poles_out,
                            bs_long *status);
/* *same = 1 when the two polynomial uv curves have the same degree, code
 * and coefficients, else 0. */
TOBRIN_API void BSidentcvlg(bs_long degree_a, bs_long code_a, const double coef_a[],
                            bs_long degree_b, bs_long code_b, const double coef_b[],
                            bs_short *same);

BS_EXTERN_C_END

#endif
