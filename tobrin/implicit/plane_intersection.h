/* Intersection of a plane with one tensor-product Bezier patch, and exact
 * images of parameter-plane branches on patches linear in one parameter.
 *
 * Patches: coordinate rows x, y, z and, when rational, a weight row after
 * them (coordinates weighted), (du + 1)(dv + 1) doubles per row, u index
 * fastest, on [-1, 1]^2 (Bezier nets as input, power form inside).  Branches
 * are uv blocks of the resolution (tobrin/implicit/implicit_records.h):
 * Legendre rows in t on [-1, 1], u, v, then the denominators of their
 * rational code.  Images are poles over t in [-1, 1], one row per patch row
 * (weight last when weighted), row after row.
 *
 * Every routine clears its status word on entry and traces one line under
 * its own name when it returns a nonzero code. */
#ifndef TOBRIN_IMPLICIT_PLANE_INTERSECTION_H
#define TOBRIN_IMPLICIT_PLANE_INTERSECTION_H

#include "common/bs_types.h"
#include "outside/varsell/vs_entries.h"

BS_EXTERN_C_BEGIN

/* Branches of the plane through point with the given normal on the patch
 * (degrees du, dv; rational >= 1: weight row present).  *uv_handle gets a
 * set of kind 600 (entry i: branch i, LEGEND, ndim 2, tag the branch kind,
 * extra[0..3] start u, start v, end u, end v); *space_handle a set of kind
 * 500 whose entry i is the image of branch i, a uniform BSPLIN curve without
 * knots, rational code 1 when weighted.  Images are exact Bezier segments
 * (points, straight parameter lines, patches linear in one parameter, degree
 * at most 15), otherwise fits of the given order lying in the plane.  No
 * branch: an empty uv set and no space set.  RC_IMPRECISE from any step
 * runs the whole operation once more at tol / 10000; a second one returns
 * RC_IMPRECISE with both handles null.  RC_NEGATIVE_COUNT (no set) when the
 * patch lies in the plane within tol.  RC_INVALID for null pointers,
 * negative degrees, non-finite input, tol <= 0 or an order outside 1..64;
 * RC_ZERO_LENGTH for a zero normal.  Other failures leave the sets made so
 * far with the caller. */
TOBRIN_API void BSintplcar(const double *point, const double *normal, bs_long du, bs_long dv,
                           bs_long rational, const double *bezier, bs_long order, double tol,
                           work_curve_set **uv_handle, work_curve_set **space_handle, bs_long *rc);

/* Image of one branch (degree k, rational code, block) on the power-form
 * patch, fitted in the plane's frame and written as the poles (3 rows of
 * *num_poles, a new array freed with BSdbgfree) of a uniform B-spline of the
 * given order lying exactly in the plane; *curve_rational is 0.  ndim other
 * than 3: RC_UNSUPPORTED. */
TOBRIN_API void BSintplcarz(bs_long k, bs_long code, const double *branch, bs_long ndim, bs_long du,
                            bs_long dv, bs_long rational, const double *patch, double tol,
                            const double *point, const double *normal, bs_long order,
                            bs_long *num_poles, bs_long *curve_rational, double **poles,
                            bs_long *rc);

/* Image of the branch (u(t) = c0 + c1 t from the first two Legendre
 * coefficients of curve_row, v(t) = lin_row of degree k) on the patch of
 * rows rows linear in v: row r is A_r(u) + v B_r(u), 2 (du + 1) power
 * coefficients, A_r first.  B_r is truncated within tols[r] in Legendre
 * form to degree m; *degree = max(du, k + m); *poles a new array of
 * rows x (*degree + 1) Bezier poles (BSdbgfree).  Degrees up to 63. */
TOBRIN_API void BSresuvcylv(bs_long du, bs_long rows, const double *patch, bs_long k,
                            const double *lin_row, const double *curve_row, const double *tols,
                            bs_long *degree, double **poles, bs_long *rc);

/* Image of a rational branch (code 1: u = row 0 / row 2; code 2: v = row 1 /
 * row 2; u row affine as for BSresuvcylv) on a patch linear in v (ndim 3
 * rows, a weight row when rational is 1) into the caller's poles (room for
 * 4 (k + du + 1)).  Code 2 gives 4 rows (weighted) of *degree + 1 poles:
 * du + k by composition, du on a generalised cylinder X = C(u) + v dir or a
 * cone whose weight does not depend on v.  Code 1 gives 3 unweighted rows of
 * degree 2, on a quadratic such cone only.  RC_UNSUPPORTED for code 1
 * elsewhere and when a denominator test fails; RC_INVALID for a code-2
 * branch on such a cone with k != du; RC_IMPRECISE when the quadratic
 * construction is not exact within the weight tolerance tols[3]. */
TOBRIN_API void BSresuvregv(bs_long du, bs_long ndim, const double *patch, bs_long rational,
                            bs_long k, bs_long code, const double *block, const double *tols,
                            bs_long *degree, double *poles, bs_long *rc);

BS_EXTERN_C_END

#endif
