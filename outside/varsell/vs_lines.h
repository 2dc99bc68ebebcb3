/* Lines, planes and projections of the outside library varsell: straight
 * line records, line/line intersection and closest points, feet on lines
 * and planes, and the classification of point sets (coincident, collinear,
 * planar).  Distances are compared with dist_tol (BSparameters entry 1).
 * Status words are written only on failure. */
#ifndef VS_LINES_H
#define VS_LINES_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Curve kinds written by BSlngen. */
enum {
    CURVE_POINT = 1, /* both points within dist_tol: a degenerate line */
    CURVE_LINE = 17
};

/* Point-set codes of BSptlnplan. */
enum { PTS_COINCIDENT = 1, PTS_COLLINEAR = 2, PTS_PLANAR = 3, PTS_NONPLANAR = 4 };

/* Writes the straight line from p0 to p1 into a caller-allocated record
 * with room for 2 poles and 4 knots: order 2, knots 0 0 1 1, non-rational,
 * every flag 0, no boundaries (weights and boundaries set to null).  kind
 * is CURVE_LINE, or CURVE_POINT (record still written) when the points lie
 * within dist_tol.  TRUE; FALSE with RC_INVALID for a null argument. */
VARSELL_API bs_short BSlngen(bs_long *rc, const double *p0, const double *p1, bspline_curve *line,
                             bs_long *kind);

/* Intersection of the line through a0, a1 with the line through b0, b1
 * (midpoint of their closest points).  TRUE with out written; FALSE with
 * RC_ZERO_LENGTH for a line of coincident points, RC_NO_SOLUTION for
 * parallel lines or lines that pass farther than dist_tol apart. */
VARSELL_API bs_short BSxln(bs_long *rc, const double *a0, const double *a1, const double *b0,
                           const double *b1, double *out);

/* Mutually nearest points of two lines, each given by two points (line1
 * through line1[0..2] and line1[3..5], line2 likewise): nearest[0..2] the
 * point of line 1 nearest to line 2, nearest[3..5] the point of line 2
 * nearest to line 1; *t1 and *t2 (may be null) their parameters (0 at the
 * first point, 1 at the second), *dist (may be null) their distance.
 * TRUE; FALSE with RC_ZERO_LENGTH for a line of coincident points,
 * RC_NO_SOLUTION for parallel lines (no unique pair), nothing written. */
VARSELL_API bs_short BSdistll(bs_long *rc, const double *line1, const double *line2, double *t1,
                              double *t2, double *nearest, double *dist);

/* Closest points of the line through pa along da and the line through pb
 * along db: ca on the first, cb on the second, dist their distance.
 * *parallel is 1 for parallel lines (ca = pa, cb its foot on the second
 * line), else 0.  TRUE; FALSE with RC_ZERO_LENGTH for a zero direction. */
VARSELL_API bs_short BSlldist(bs_long *rc, const double *pa, const double *pb, const double *da,
                              const double *db, bs_short *parallel, double *dist, double *ca,
                              double *cb);

/* Foot of pt on the whole line through line[0..2] and line[3..5].  TRUE;
 * FALSE with RC_ZERO_LENGTH when the two line points coincide. */
VARSELL_API bs_short BSproj0(bs_long *rc, const double *pt, const double *line, double *foot);

/* Foot of pt on the plane through plane_pt with normal (any length).  TRUE;
 * FALSE with RC_ZERO_LENGTH for a zero normal. */
VARSELL_API bs_short BSproj1(bs_long *rc, const double *pt, const double *normal,
                             const double *plane_pt, double *foot);

/* Classifies n points (divided by their weights when rational) as
 * PTS_COINCIDENT, PTS_COLLINEAR, PTS_PLANAR or PTS_NONPLANAR within
 * dist_tol.  normal receives the unit plane normal for PTS_PLANAR, a unit
 * vector perpendicular to the line for PTS_COLLINEAR and (0, 0, 1) for
 * PTS_COINCIDENT; for PTS_NONPLANAR the normal of the best three points.
 * RC_INVALID for n < 1, null points, or a zero weight. */
VARSELL_API void BSptlnplan(bs_long n, bs_short rational, const double *points,
                            const double *weights, bs_long *code, double *normal, bs_long *rc);

/* Planarity flag of n poles (weights or null): *planar is 1 when the poles
 * lie in one plane (collinear and coincident sets included), else 0;
 * normal as for BSptlnplan.  TRUE; FALSE with BSptlnplan's codes. */
VARSELL_API bs_short BStst_plan(bs_long n, const double *poles, const double *weights,
                                bs_short *planar, double *normal, bs_long *rc);

/* TRUE when the three points lie on one line within dist_tol (coincident
 * points included), else FALSE; the status is not written. */
VARSELL_API bs_short BScollin(bs_long *rc, const double *p0, const double *p1, const double *p2);

/* TRUE when the *n points stored back to back lie on one line. */
VARSELL_API bs_short BScollinmny(bs_long *rc, const bs_long *n, const double *points);

/* Sets *collinear when the n poles (weights or null) lie on one line;
 * TRUE, or FALSE with RC_INVALID for bad input. */
VARSELL_API bs_short BScollinmn2(bs_long n, const double *poles, const double *weights,
                                 bs_short *collinear, bs_long *rc);

/* Two unit axes spanning the plane with the given normal, right-handed:
 * axis1 x axis2 = normal / |normal|.  unit_normal (may be null) receives
 * normal / |normal|.  TRUE; FALSE with RC_ZERO_LENGTH for a normal of
 * length at most zero_tol, RC_INVALID for null or non-finite input. */
VARSELL_API bs_short BSbasisvect(bs_long *rc, const double *normal, double *unit_normal,
                                 double *axis1, double *axis2);

/* Least-squares plane a x + b y + c z + d = 0 of the *count points (3
 * doubles each): (a, b, c) the unit eigenvector of the smallest eigenvalue
 * of the points' scatter matrix about their centroid, d = -(a, b, c) .
 * centroid.  *code is the BSptlnplan class of the points; for
 * PTS_COINCIDENT and PTS_COLLINEAR there is no plane and plane is not
 * written.  aux (may be null) receives the largest distance of a point from
 * the plane.  TRUE; FALSE with RC_INVALID for *count < 1 or null arrays. */
VARSELL_API bs_short BSlsqrpl(bs_long *rc, const bs_long *count, const double *points,
                              bs_long *code, double *plane, double *aux);
/* Distance of point from the segment p0 p1 (3-D): *foot = the nearest
 * point of the segment, *dist its distance (a degenerate segment is its
 * point).  RC_INVALID for null pointers.  TRUE, FALSE on failure. */
VARSELL_API bs_short BSdptseg2(bs_long *rc, const double *point, const double *p0, const double *p1,
                               double *foot, double *dist);

/* Intersection of the plane through pa with normal na and the plane through
 * pb with normal nb (normals of any nonzero length).  Crossing planes: *type
 * 2, first = the point of the common line nearest pa and second = first +
 * the unit direction na x nb / |na x nb|, so the line is given by two of its
 * points as BSproj0 takes it.  Parallel planes (|unit na x unit nb|^2 <=
 * sin_sq_tol): *type 1 when they lie dist_tol or more apart, 0 when they
 * coincide; first and second are not written.  TRUE; FALSE with
 * RC_ZERO_LENGTH for a zero normal, RC_INVALID for null or non-finite input. */
VARSELL_API bs_short BSpl_pl(const double *pa, const double *na, const double *pb, const double *nb,
                             bs_long *type, double *first, double *second, bs_long *rc);

/* The straight line from start to end as an order-2 curve (BSlngen's
 * record: 2 poles, knots 0 0 1 1, non-rational, no boundaries) in a
 * caller-allocated record with room for 2 poles and 4 knots; coincident
 * points give a point curve.  TRUE; FALSE with RC_INVALID for a null
 * argument. */
VARSELL_API bs_short BSptlngen(bs_long *rc, const double *start, const double *end,
                               bspline_curve *line);

/* Turning side of v2 against v1 about normal (any length): *side = 1 when
 * (v1 x v2) . normal > 0 (v2 turns left), else 0 (right, or no turn).
 * TRUE; FALSE with RC_INVALID for null or non-finite input. */
VARSELL_API bs_short BSlforrttvc(bs_long *rc, const double *v1, const double *v2,
                                 const double *normal, bs_short *side);

/* Least-squares line or plane of count points of dim (2 or 3) coordinates
 * (2-D points have z = 0), each divided by its weight when weights is not
 * null.  *code is the BSptlnplan class of the points (within dist_tol).
 *   PTS_COINCIDENT: point = the centroid, direction = 0;
 *   PTS_COLLINEAR: the principal axis of the points' scatter about their
 *     centroid, turned so that it runs from the first point towards the
 *     last; point = the foot on the axis of the point that comes first
 *     along it, direction = the axis scaled to the span of the feet, so
 *     the segment point .. point + direction covers every point's foot;
 *   PTS_PLANAR, PTS_NONPLANAR: point = the centroid, direction = the unit
 *     normal of the least-squares plane (the scatter's eigenvector of the
 *     smallest eigenvalue).
 * point and direction are 3 doubles.  RC_INVALID for count < 1, dim other
 * than 2 or 3, null arrays or a zero weight; RC_NO_SCRATCH. */
VARSELL_API void BSlsqptlnpl(bs_long count, const double *points, const double *weights,
                             bs_long dim, bs_long *code, double *point, double *direction,
                             bs_long *rc);

BS_EXTERN_C_END

#endif
