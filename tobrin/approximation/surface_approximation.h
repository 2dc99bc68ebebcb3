/* Approximation of an evaluated surface by a non-rational B-spline surface:
 * Legendre tensor fits on Gauss-Legendre grids, halving of patches down to
 * common orders, joining of Bezier patches and refits of the boundaries.
 *
 * The surface is seen only through a surface_eval_fn (common/bs_types.h):
 * every routine passes ctx on untouched, tests the callback's status right
 * after each call and returns a nonzero code unchanged.  Patches are
 * standalone kind-900 entries (BSallstrsf1, freed with BSdeastrsf1) of three
 * coordinates, RAT0, whose 32 extra bytes hold their uv_rect; their
 * coefficients are legendre2_arrays over the rectangle mapped onto
 * [-1, 1] x [-1, 1] (component c, P_l(s) P_m(t) at
 * c (du + 1)(dv + 1) + m (du + 1) + l).
 *
 * A patch grid is an owned array (BSdbgalloc, grown with BSdbgralloc, freed
 * with BSdbgfree) of entry_head pointers in row-major order: rows follow v,
 * columns u, patch (r, c) at r cols + c; its column count, row count and
 * capacity (in pointers) travel with it by address.
 *
 * Every routine clears its status word on entry and, when it returns a
 * nonzero status, traces once under its own name.  Codes: RC_INVALID for
 * bad arguments, RC_UNSUPPORTED for orders or degrees beyond the tables,
 * RC_NO_SCRATCH / RC_NO_MEMORY for refused memory, RC_IMPRECISE when a
 * tolerance cannot be met within the degree ladder or the halving depth
 * (the degree, coefficient and error outputs then hold the best result). */
#ifndef TOBRIN_APPROXIMATION_SURFACE_APPROXIMATION_H
#define TOBRIN_APPROXIMATION_SURFACE_APPROXIMATION_H

#include "common/bs_types.h"
#include "outside/varsell/vs_entries.h"

BS_EXTERN_C_BEGIN

/* Parameter rectangle [u0, u1] x [v0, v1]. */
typedef struct uv_rect {
    double u0;
    double u1;
    double v0;
    double v1;
} uv_rect;

/* Scratch areas of the halving routines, owned by the caller: area[0] the
 * work area of BShlfcplgd2 (3 d + 6 doubles for the largest degree d
 * halved), area[1..4] ndim (du + 1)(dv + 1) doubles each for the largest
 * patch halved. */
typedef struct split_pool {
    double *area[5];
} split_pool;

/* Deepest halving of one patch in one direction: a patch that still misses
 * its target order after this many halvings ends the split with
 * RC_IMPRECISE. */
#define BS_MAX_SPLIT_DEPTH 24

/* Most patches a split grid may hold: a split that would grow the grid
 * beyond it ends with RC_NO_MEMORY before anything is allocated, so the
 * halving's memory and time stay bounded whatever the surface (a grid of
 * 256 x 256 patches gives 769 x 769 poles at order 4). */
#define BS_MAX_GRID_PATCHES 65536

/* Highest order any approximating surface may have (degree 58 is the
 * highest the boundary refit supports).  The drivers lower a larger maximum
 * order to this one, so patches whose fitted degrees ask for more are halved
 * down to it, instead of failing at the boundary refit; a minimum above it
 * gives RC_UNSUPPORTED. */
#define BS_MAX_APPROX_ORDER 59

/* ---- Legendre tensor fit ------------------------------------------------- */
/* Tensor Legendre series of degrees (du, dv) fitted to ndim components of
 * samples taken at the nu x nv Gauss-Legendre nodes (component-major: c nu nv
 * + j nu + i): rows in u first, then the columns of coefficients in v.
 * du < nu, dv < nv. */
TOBRIN_API void BSitpptssf1(bs_long ndim, bs_long nu, bs_long nv, bs_long du, bs_long dv,
                            const double samples[], double coef[], bs_long *rc);
/* Legendre patch of the surface on rect within tol: climbs the ladder of fit
 * degrees 7, 15, 23, 31, 46, 61 (10, 20, 40, 40, 80, 80 nodes) per
 * direction, truncating to degrees between min_degree and
 * min(max_degree, rung - 2).  coef has room for 3 (d + 1)^2 doubles, d the
 * largest degree returned (at most 59).  RC_IMPRECISE (result delivered)
 * when the ladder runs out above tol. */
TOBRIN_API void BScnvsflgd2(void *ctx, surface_eval_fn fn, const uv_rect *rect, double tol,
                            const bs_long min_degree[2], const bs_long max_degree[2], bs_long *type,
                            bs_long *ndim, bs_long *degree_u, bs_long *degree_v, bs_long *rational,
                            double *coef, double *error, bs_long *rc);

/* ---- halving to the order limits ----------------------------------------- */
/* One-patch grid from a Legendre patch on rect, split in u (tol / 2) then in
 * v (the rest) until its degrees are orders - 1; the caller releases the
 * patches and the grid. */
TOBRIN_API void BSapxsf1sf1(bs_long type, bs_long ndim, bs_long degree_u, bs_long degree_v,
                            bs_long rational, const double coef[], const uv_rect *rect, double tol,
                            const bs_long orders[2], bs_long *cols, bs_long *rows,
                            entry_head ***grid, bs_long *rc);
/* Halves patch in u, recursively, in a one-row grid. */
TOBRIN_API void BSapxsf1sf2(entry_head *patch, double tol, const bs_long orders[2],
                            split_pool *pool, bs_long *cols, bs_long *capacity, entry_head ***grid,
                            bs_long *rc);
/* Halves the row headed by row_head in v, recursively, inserting rows. */
TOBRIN_API void BSapxsf1sf3(entry_head *row_head, bs_long cols, double tol, const bs_long orders[2],
                            split_pool *pool, bs_long *rows, bs_long *capacity, entry_head ***grid,
                            bs_long *rc);
/* Halves the column headed (in row 0) by column_head in u, recursively,
 * inserting columns. */
TOBRIN_API void BSapxsf1sf4(entry_head *column_head, bs_long rows, double tol,
                            const bs_long orders[2], split_pool *pool, bs_long *cols,
                            bs_long *capacity, entry_head ***grid, bs_long *rc);

/* ---- joining and boundary refits ----------------------------------------- */
/* One standalone kind-800 BSPLIN surface from a grid of Bezier patches of
 * degrees orders - 1 (shared boundary poles averaged, interior knots of
 * multiplicity order - 1); *mismatch = largest coordinate difference of
 * shared non-corner boundary poles.  *surface may hold a partial result
 * after a failure; the caller frees it with BSdeastrsf1. */
TOBRIN_API void BScatbezsf1(bs_long ndim, bs_long cols, bs_long rows, entry_head *grid[],
                            const bs_long orders[2], double *mismatch, entry_head **surface,
                            bs_long *rc);
/* Refits the four boundary pole rows of such a surface from the evaluator:
 * per knot span a Legendre fit of degree order + 2 cut to order - 1. */
TOBRIN_API void BSadjsfcon1(void *ctx, surface_eval_fn fn, const uv_rect *rect, double tol,
                            entry_head *surface, bs_long *rc);
/* Sets the four corner poles to the evaluated corners of rect. */
TOBRIN_API void BSadjsfcon2(void *ctx, surface_eval_fn fn, const uv_rect *rect, double tol,
                            entry_head *surface, bs_long *rc);

/* ---- drivers ---------------------------------------------------------------- */
/* Non-rational B-spline surface within tol of the surface evaluated by fn,
 * knot rectangle by knot rectangle of sf (which is fn's context), with
 * orders within order_bounds {min_u, max_u, min_v, max_v}.  *result is
 * new (BSfreesf), written only on success; orders_out = the target orders
 * before clamping; errors_out = {largest fit error, largest join
 * mismatch}. */
TOBRIN_API void BScnvsf2bs2(const bspline_surface *sf, surface_eval_fn fn, double tol,
                            const bs_long order_bounds[4], bspline_surface **result,
                            bs_long orders_out[2], double errors_out[2], bs_long *rc);
/* The same with a single fit on rect; ctx is read as a bspline_surface
 * (rational flag and orders).  RC_INVALID when a non-rational ctx is already
 * within the maximum orders. */
TOBRIN_API void BScnvsf1bs1(void *ctx, surface_eval_fn fn, const uv_rect *rect, double tol,
                            const bs_long order_bounds[4], bspline_surface **result,
                            bs_long orders_out[2], double *error_out, bs_long *rc);

BS_EXTERN_C_END

#endif
