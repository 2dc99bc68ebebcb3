/* Frames, matrices and mapped curves of the outside library varsell.
 *
 * Frame convention shared by every routine here: a frame is an origin, a
 * 3 x 3 row-major matrix M whose columns are the frame's x, y and z axes in
 * old coordinates, and a scale s.  A point X has the frame coordinates
 * s M^T (X - origin) (BSptoldtnw) and comes back as origin + M Y / s
 * (BSptnwtold, exact when M is orthonormal).  Status words are written only
 * on failure. */
#ifndef VS_FRAMES_H
#define VS_FRAMES_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* out = op(A) op(B), op the transpose when the flag is nonzero; A is
 * r1 x c1 and B r2 x c2 as stored.  out may alias A or B.  TRUE; FALSE with
 * RC_INVALID for null arrays, counts below 1 or inner sizes that differ,
 * RC_NO_SCRATCH when an aliased product cannot get its work block. */
VARSELL_API bs_short BSmult_mats(bs_long r1, bs_long c1, const double *A, bs_short t1, bs_long r2,
                                 bs_long c2, const double *B, bs_short t2, double *out,
                                 bs_long *rc);

/* The rigid frame that carries the plane through p_old with normal n_old
 * onto the plane through p_new with normal n_new (p_old onto p_new, n_old
 * onto n_new): origin, matrix (columns as above) and scale 1.  TRUE; FALSE
 * with RC_ZERO_LENGTH for a zero normal. */
VARSELL_API bs_short BStrans1(bs_long *rc, const double *p_old, const double *n_old,
                              const double *p_new, const double *n_new, double *origin,
                              double *matrix, double *scale);

/* Frame coordinates of a point, and back. out may be point. */
VARSELL_API bs_short BSptoldtnw(bs_long *rc, const double *origin, const double *matrix,
                                const double *scale, const double *point, double *out);
VARSELL_API bs_short BSptnwtold(bs_long *rc, const double *origin, const double *matrix,
                                const double *scale, const double *point, double *out);

/* dst = src in frame coordinates (poles mapped, weighted poles mapped as
 * w (s M^T (P - origin))); every other field and array copied.  dst has
 * room for src's arrays (it may be src).  TRUE; FALSE with RC_INVALID for
 * null records or a zero scale. */
VARSELL_API bs_short BScvoton(bs_long *rc, const double *origin, const double *matrix,
                              const double *scale, const bspline_curve *src, bspline_curve *dst);

/* dst = src projected along dir onto the plane through plane_pt with
 * normal (both any length): X - ((X - p).n / (dir.n)) dir for every pole
 * (exact for rational curves, the map being affine).  dst has room for
 * src's arrays; its pole and weight arrays may be src's.  TRUE; FALSE with
 * RC_INVALID for null records, RC_ZERO_LENGTH for a zero normal, or
 * RC_NO_SOLUTION for dir parallel to the plane. */
VARSELL_API bs_short BSprj_cv_pl(bs_long *rc, const bspline_curve *src, const double *plane_pt,
                                 const double *normal, const double *dir, bspline_curve *dst);

/* The rotation that turns the unit of normal into +z: matrix (3 x 3,
 * row-major) has the columns axis1, axis2, normal / |normal| of
 * BSbasisvect, so frame coordinates M^T X have the normal along z.  option
 * is accepted and has no effect.  TRUE; FALSE with BSbasisvect's codes. */
VARSELL_API bs_short BStrans2(const double *normal, bs_long option, double *matrix, bs_long *rc);

/* dst = src brought back from frame coordinates: every pole Y becomes
 * origin + M Y / s (weighted poles as w origin + M (w Y) / s); every other
 * field and array copied.  The inverse of BScvoton for an orthonormal M.
 * dst has room for src's arrays (it may be src).  TRUE; FALSE with
 * RC_INVALID for null records or a zero scale. */
VARSELL_API bs_short BScvntoo(bs_long *rc, const double *origin, const double *matrix,
                              const double *scale, const bspline_curve *src, bspline_curve *dst);

/* ---- batched point maps, outer products -------------------------------- */

/* count points into frame coordinates, out_i = s M^T (p_i - origin), and
 * back, out_i = origin + M p_i / s.  weights, when not null, make the points
 * weighted (p_i = w_i x_i; the origin is scaled by w_i) and are copied into
 * weights_out when that is not null.  out may be points.  RC_INVALID for
 * null arrays, a negative count or (back) a zero scale. */
VARSELL_API void BSptsoldtnw(const double *origin, const double *matrix, double scale,
                             bs_long count, const double *weights, const double *points,
                             double *weights_out, double *out, bs_long *rc);
VARSELL_API void BSptsnwtold(const double *origin, const double *matrix, double scale,
                             bs_long count, const double *weights, const double *points,
                             double *weights_out, double *out, bs_long *rc);

/* Outer product of a rows x cols matrix a with itself: transpose 1 gives
 * out = a^T a (cols x cols), transpose 0 gives out = a a^T (rows x rows),
 * row-major; *size receives the order of the product.  For one row n of 3
 * values (1, 3, n, 1) this is n n^T.  RC_INVALID for null arrays or counts
 * below 1. */
VARSELL_API void BSprdmat1(bs_long rows, bs_long cols, const double *a, bs_short transpose,
                           bs_long *size, double *out, bs_long *rc);

BS_EXTERN_C_END

#endif
