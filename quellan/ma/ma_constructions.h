/* MA arc and circle constructions: the two complementary arcs about a centre
 * from one point to another (as rational B-splines), the four arcs of given
 * radius and length leaving a line tangentially at a point, the centres of
 * the circles of given radius tangent to two lines, and the outer common
 * tangents of two coplanar circles.  MA status word first
 * (quellan/ma/ma_types.h). */
#ifndef QUELLAN_MA_CONSTRUCTIONS_H
#define QUELLAN_MA_CONSTRUCTIONS_H

#include "quellan/ma/ma_types.h"

BS_EXTERN_C_BEGIN

/* curves[0] = the arc about centre from points[0..2] the short way to
 * points[3..5], curves[1] the long way turning the other way; each record
 * sized as hulvane's MAartobc writes an arc (7 poles, 7 weights, 10 knots).
 * Collinear points: both arcs of sweep pi (2 pi when the points coincide)
 * written, MA_NOT_REACHED, FALSE.  MA_OUT_OF_RANGE when the second point is
 * not at the first one's radius (within dist_tol) or the radius is 0. */
QUELLAN_API bs_short MAarc2ptconstr(bs_long *rc, const double *centre, const double *points,
                                    bspline_curve *curves);
/* Four arcs of the radius and arc length that leave the line tangentially at
 * point, in the plane of normal: arcs 0, 1 about point + r u, arcs 2, 3 about
 * point - r u (u = unit(normal x line direction)), arcs 0 and 2 leaving in
 * the same direction.  *count = 4, TRUE when all four circles were made.
 * The status word is left as the failing call set it. */
QUELLAN_API bs_short MAartlnlr(bs_long *rc, const double *point, const ma_line *line,
                               const double *length, const double *radius, const double *normal,
                               bs_short *count, ma_arc *arcs);
/* Centres of the circles of the radius tangent to both lines (up to four,
 * one per pair of offset lines); parallel lines 2 r apart give one centre
 * with MA_ONE_CENTRE.  TRUE when a centre was found. */
QUELLAN_API bs_short MAcct2ln(bs_long *rc, const ma_line *line1, const ma_line *line2,
                              const double *radius, const double *tol, bs_short *count,
                              double *centres);
/* The outer common tangents of two coplanar circles (radius in a) as lines
 * from the tangent point on the base circle (circle1, or circle2 when
 * circle1's radius is 0) to the one on the other circle; two point circles
 * give the line through the centres with MA_LIMITED.  TRUE for MA_SUCCESS
 * and MA_LIMITED. */
QUELLAN_API bs_short MAltto2cr(bs_long *rc, const ma_ellipse *circle1, const ma_ellipse *circle2,
                               ma_line *line1, ma_line *line2, bs_short *count);

BS_EXTERN_C_END

#endif
