/* Records shared by the resolution of implicit curves F(u, v) = 0 on the
 * square [-1, 1] x [-1, 1]: the branch set handed to the caller, the
 * derivative table and critical-point lists of the driver, the boxes of the
 * box decomposition and the link codes of the piece linking.
 * A legendre2_array of degrees (du, dv) holds (du + 1)(dv + 1) doubles, the
 * coefficient of P_i(u) P_j(v) at j (du + 1) + i. */
#ifndef TOBRIN_IMPLICIT_IMPLICIT_RECORDS_H
#define TOBRIN_IMPLICIT_IMPLICIT_RECORDS_H

#include "common/bs_types.h"
#include "tobrin/approximation/surface_approximation.h" /* uv_rect */

BS_EXTERN_C_BEGIN

/* Branch kinds (also the tag of the uv work-curve entries). */
enum { BRANCH_PLAIN = 0, BRANCH_LINKED = 2 };

/* Link codes of BSlnkcvgrph. */
enum { LINK_FREE = -1, LINK_BRANCH = 99999 };

/* Result of BSreseuv / BSreseuvl.  Branch k has degree degrees[k], rational
 * code rationals[k] (0: rows u, v; 1: u = row 0 / row 2, v = row 1; 2: u =
 * row 0, v = row 1 / row 2; 3: u = row 0 / row 2, v = row 1 / row 3; 4: four
 * rows, u = row 0, v = row 1) and R rows of degree + 1 Legendre
 * coefficients in t in coef_pool right after the block of branch k - 1;
 * starts[2k], ends[2k] are its (u, v) at t = -1 and t = 1.  num_branches is
 * -1 when F vanishes identically.  The caller frees each array and then the
 * record with BSdbgfree. */
typedef struct uv_branch_set {
    bs_long max_branches;
    bs_long pool_size;
    bs_long num_branches;
    bs_long *degrees;
    bs_long *rationals;
    bs_long *kinds;
    double *coef_pool;
    double *starts;
    double *ends;
} uv_branch_set;

/* The equation and its partial derivatives as legendre2_arrays: F (du, dv),
 * Fu (du - 1, dv), Fv (du, dv - 1), Fuu (du - 2, dv), Fuv (du - 1, dv - 1),
 * Fvv (du, dv - 2). */
typedef struct derivative_table {
    double *F;
    double *Fu;
    double *Fv;
    double *Fuu;
    double *Fuv;
    double *Fvv;
} derivative_table;

/* Points of the curve where Fu = 0 (pts1, n1 (u, v) pairs: v extremal) and
 * where Fv = 0 (pts2, n2 pairs: u extremal). */
typedef struct crossing_lists {
    bs_long n1;
    bs_long n2;
    double *pts1;
    double *pts2;
} crossing_lists;

/* A list of (u, v) points. */
typedef struct uv_point_list {
    bs_long count;
    double *points;
} uv_point_list;

/* A box [u0, u1] x [v0, v1] and the crossings of the curve with its sides,
 * in the order umin (u = u0, roots in v), umax, vmin (v = v0, roots in u),
 * vmax; corners (u0, v0), (u1, v0), (u0, v1), (u1, v1). */
typedef struct cell_box {
    double u0;
    double u1;
    double v0;
    double v1;
    bs_long root_count[4];
    double *roots[4];
    bs_long corner_flag[4];
} cell_box;

BS_EXTERN_C_END

#endif
