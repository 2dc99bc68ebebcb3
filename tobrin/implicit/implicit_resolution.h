/* Resolution of an implicit curve F(u, v) = 0, F a bivariate Legendre
 * series (legendre2_array) or power-basis polynomial on [-1, 1]^2, into
 * parametrised branches: the driver, its special degrees (linear in v,
 * quadratic in v with a factorisation), interior extrema, box
 * decomposition, linking of the box pieces into chains, crossing branches
 * and numeric tracing; and the removal of chains on the far borders. */
#ifndef TOBRIN_IMPLICIT_IMPLICIT_RESOLUTION_H
#define TOBRIN_IMPLICIT_IMPLICIT_RESOLUTION_H

#include "common/bs_types.h"
#include "tobrin/approximation/surface_approximation.h"
#include "tobrin/bases/structured_entries.h"
#include "tobrin/implicit/implicit_records.h"

BS_EXTERN_C_BEGIN

/* ---- driver ------------------------------------------------------------ */

/* BSreseuvl for an F given in the power basis (u index fastest). */
TOBRIN_API void BSreseuv(bs_long du, bs_long dv, const double *canonical, double tol,
                         uv_branch_set **result, bs_long *rc);
/* Branches of F = 0 in the square (tol absolute on the values of F) in a new
 * uv_branch_set; null after a final RC_IMPRECISE or when the record cannot
 * be had; otherwise it holds the branches stored before any failure. */
TOBRIN_API void BSreseuvl(bs_long du, bs_long dv, const double *F, double tol,
                          uv_branch_set **result, bs_long *rc);

/* ---- special degrees ----------------------------------------------------- */

/* Branches of A(u) + v B(u) = 0 (F of degrees (n, 1)) in the square, in the
 * direction of increasing u, written at the caller's slots; codes 0, 1, 2. */
TOBRIN_API void BSreseuvl1(bs_long n, const double *F, double tol, bs_long *count, bs_long *degrees,
                           bs_long *rationals, double *blocks, double *starts, double *ends,
                           bs_long *rc);
/* Factorisation of F (degrees (n, 2)): kind 1 one reduced (d0, 2) equation,
 * kind 2 two factors (d0, 1) then (d1, 1) back to back in coef (room for
 * 6 (n + 1) doubles) when the discriminant is a square, kind 0 none (genus
 * 1 or more).  RC_UNSUPPORTED for genus 0 or a negative square,
 * RC_IMPRECISE when a common factor of the rows vanishes in [-1, 1],
 * RC_NO_SOLUTION when it does not divide the first row. */
TOBRIN_API void BSdeceuvl2(bs_long n, const double *F, double tol, bs_long *kind, bs_long *degrees,
                           double *coef, bs_long *rc);

/* ---- extrema and tracing ------------------------------------------------- */

/* Interior strict extrema of F (isolated common roots of Fu, Fv with a
 * definite Hessian) into the caller's point list. */
TOBRIN_API void BSextmount(bs_long du, bs_long dv, const derivative_table *table,
                           bs_long side_crossings, double tol, uv_point_list *extrema, bs_long *rc);
/* Points along the branch of F = 0 from start to end (both on the border),
 * predictor step h; *points is a new owned list of 1000 points. */
TOBRIN_API void BScisieuv(bs_long du, bs_long dv, const double *F, const double *start,
                          const double *end, double h, double tol, bs_long *count, double **points,
                          bs_long *rc);

/* ---- box decomposition ----------------------------------------------------- */

/* Boxes that each hold one simple piece of F = 0, with their side crossings
 * in square coordinates; *boxes is a new owned table whose first pointer is
 * the block of all records (free the block, then the table). */
TOBRIN_API void BScvbox(bs_long capacity_hint, bs_long du, bs_long dv,
                        const derivative_table *table, const cell_box *square,
                        const uv_point_list *extrema, const crossing_lists *crossings, double tol,
                        bs_long *num_boxes, cell_box ***boxes, bs_long *rc);
/* out[j] = row j of F evaluated at u: F(u, .) as a series in v. */
TOBRIN_API bs_long BSeq2extua(bs_long du, bs_long dv, const double *F, double u, double *out);
/* out[i]: F(., v) as a series in u. */
TOBRIN_API void BSeq2extva(bs_long du, bs_long dv, const double *F, double v, double *out,
                           bs_long *rc);

/* ---- linking ------------------------------------------------------------- */

/* Chains of the pieces of n boxes: lengths, rectangles (rects[0] set by the
 * caller to room for 2n rectangles), closed flags and the end points. */
TOBRIN_API void BSlnkcvbox(bs_long n, cell_box **boxes, bs_long *num_chains, bs_long *chain_length,
                           uv_rect **rects, bs_short *closed, double *start_u, double *start_v,
                           double *end_u, double *end_v, bs_long *rc);
/* Links of n pieces (d doubles per point) whose ends lie closer than tol. */
TOBRIN_API void BSlnkcvgrph(bs_long d, bs_long n, const double *starts, const double *ends,
                            double tol, bs_long *link_start, bs_long *link_end, bs_long *side_start,
                            bs_long *side_end, bs_long *rc);
/* Chains of linked pieces: open from free ends, open from branch ends, then
 * closed (first piece repeated at the end). */
TOBRIN_API void BSgraphsort(bs_long n, const bs_long *link_start, const bs_long *link_end,
                            const bs_long *side_start, const bs_long *side_end, bs_long *num_chains,
                            bs_long *chain_length, bs_long *chain_order, bs_short *chain_reversed,
                            bs_long *rc);
/* RC_END_OFF_SIDE when a free end lies off the border of the range. */
TOBRIN_API void BSchkconti(bs_long n, const bs_long *link_start, const bs_long *link_end,
                           const double *starts, const double *ends, const double u_range[2],
                           const double v_range[2], bs_long *rc);

/* ---- crossing branches --------------------------------------------------- */

/* The branch through an open chain of m boxes from (u_s, v_s) to (u_e, v_e),
 * one owned block of Legendre rows in s (code 0, 1, 2 or 3): an explicit
 * graph, a genus-1 crossing, an integral along a monotone coordinate or a
 * conic-guided walk.  RC_FAILED or RC_INVALID when none parametrises it. */
TOBRIN_API void BSeuvcrsbnd(bs_long du, bs_long dv, bs_long m, const uv_rect *rects, double u_s,
                            double v_s, double u_e, double v_e, const derivative_table *table,
                            const crossing_lists *crossings, double tol, bs_long *degree,
                            bs_long *rational, double **block, bs_long *rc);
/* Sub-box of the chain and the truncated restriction of F to it: L
 * (Legendre), G (power basis), Gu, Gv; degrees (du', dv'). */
TOBRIN_API void BSpreuvcrs(bs_long du, bs_long dv, bs_long m, const uv_rect *rects,
                           const derivative_table *table, const crossing_lists *crossings,
                           double tol, double u_s, double v_s, double u_e, double v_e,
                           double *u_low, double *u_high, double *v_low, double *v_high, double *G,
                           double *Gu, double *Gv, bs_long *du_out, bs_long *dv_out, double *L,
                           bs_long *rc);

/* ---- chains on the far borders ------------------------------------------- */

/* Frees and removes the chains whose pieces all lie on u = 1 (type 0),
 * v = 1 (type 1) or either (type 2); *count = chains kept. */
TOBRIN_API void BSrmdbbdry(bs_long n, bs_long type, uv_chain **chains, bspline_curve **curves,
                           bs_long *count, bs_long *rc);

BS_EXTERN_C_END

#endif
