/* hulvane: matrices, frames and transformations of the MA family.
 *
 * Matrices are row-major arrays of doubles; dimensions are passed as
 * pointers to shorts.  A 4 x 4 transformation acts on points as column
 * vectors: X' = M (x, y, z, 1)^T.  Frames: the rotations made by MA3protmx
 * and MAxrotmx have the unit axes as their ROWS (they map world vectors to
 * local ones); the frames of the records (ma_ellipse, ma_arc, ma_cone) and
 * the frame arguments of MAwclsmx / MAlswcmx have the axes as their COLUMNS
 * (world = frame x local; local = transpose(frame) x (X - origin)).
 * Status word first, MA_SUCCESS on entry (see hv_vectors.h). */
#ifndef HV_MATRICES_H
#define HV_MATRICES_H

#include "common/ma_types.h"

BS_EXTERN_C_BEGIN

/* b = transpose of the n x n matrix a; b may be a.  FALSE with
 * MA_OUT_OF_RANGE for n < 1. */
HULVANE_API bs_short MAtrnmx(bs_long *rc, const bs_short *n, const double *a, double *b);
/* AT (n x m) = transpose of A (m x n); AT must not overlap A.  FALSE with
 * MA_OUT_OF_RANGE for m < 1 or n < 1. */
HULVANE_API bs_short MArtrnmx(bs_long *rc, const bs_short *m, const bs_short *n, const double *A,
                              double *AT);
/* c (m x k) = a (m x n) x b (n x k); c must not overlap a or b.  FALSE with
 * MA_OUT_OF_RANGE for a dimension below 1. */
HULVANE_API bs_short MAmulmx(bs_long *rc, const bs_short *m, const bs_short *n, const bs_short *k,
                             const double *a, const double *b, double *c);
/* out = inverse of the n x n matrix in (Gauss-Jordan with partial pivoting);
 * out may be in.  FALSE with MA_FAILURE (out untouched) when a pivot is at
 * most n x DBL_EPSILON x max |in(i,j)| (singular) or an entry is not finite,
 * MA_OUT_OF_RANGE for n < 1, MA_NO_MEMORY when n > 8 and scratch fails. */
HULVANE_API bs_short MAinvmx(bs_long *rc, const bs_short *n, const double *in, double *out);
/* Modified Gram-Schmidt (with one re-orthogonalisation) on the rows of the
 * m x n matrix A, in row order: a row whose component orthogonal to the rows
 * kept so far has a norm at most 1e-10 x the largest row norm of A is
 * dependent.  *rank = number of independent rows; Q receives that many
 * orthonormal rows of n doubles at its start.  Q must have room for m x n
 * doubles and must not overlap A.  A zero matrix has rank 0.  FALSE with
 * MA_OUT_OF_RANGE for m < 1, n < 1 or a non-finite entry. */
HULVANE_API bs_short MAgrmscht(bs_long *rc, const bs_short *m, const bs_short *n, const double *A,
                               double *Q, bs_short *rank);
/* m = the 4 x 4 rotation whose rows are the unit axes of the frame at p0:
 * row 0 = unit(p1 - p0), row 2 = unit(row 0 x (p2 - p0)) (the normal of the
 * plane of the points), row 1 = row 2 x row 0, so that p2 has a positive
 * local y (positive angles).  Last row and column as the identity.  FALSE
 * with MA_COLLINEAR (m untouched) when p1 = p0, p2 = p0 or the sine of the
 * angle between p1 - p0 and p2 - p0 is at most 1e-10. */
HULVANE_API bs_short MA3protmx(bs_long *rc, const double *p0, const double *p1, const double *p2,
                               double *m);
/* m = a 4 x 4 rotation whose row 0 is unit(direction); row 2 =
 * unit(row 0 x e) with e the coordinate axis least aligned with the
 * direction (the first such axis on ties), row 1 = row 2 x row 0.  FALSE
 * with MA_DEGENERATE for a zero or non-finite direction. */
HULVANE_API bs_short MAxrotmx(bs_long *rc, const double *direction, double *m);
/* M = world-to-local matrix of the frame (axes as columns) at origin:
 * upper 3 x 3 = transpose(frame), translation = -transpose(frame) origin. */
HULVANE_API bs_short MAwclsmx(bs_long *rc, const double *origin, const double *frame, double *M);
/* M = local-to-world matrix: upper 3 x 3 = frame, translation = origin. */
HULVANE_API bs_short MAlswcmx(bs_long *rc, const double *origin, const double *frame, double *M);
/* out[i] = M (in[i], 1) for the *n points (affine part of M; the last row is
 * ignored); out may be in.  FALSE with MA_OUT_OF_RANGE for *n < 0. */
HULVANE_API bs_short MAptsxform(bs_long *rc, const bs_long *n, const double *M, const double *in,
                                double *out);
/* Both points of line transformed by M into the points of out; out may be
 * line (or share its points). */
HULVANE_API bs_short MAlnxform(bs_long *rc, const ma_line *line, const double *M, ma_line *out);

BS_EXTERN_C_END

BS_EXTERN_C_BEGIN

/* m = the 4 x 4 identity.  TRUE. */
HULVANE_API bs_short MAidmx(bs_long *rc, double *m);

BS_EXTERN_C_END

#endif
