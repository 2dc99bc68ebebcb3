/* Arcs, circles and conics of the outside library varsell, written as
 * rational quadratic B-spline curves.  An elliptic or circular arc is
 * split into at most three equal spans of at most 120 degrees, so the
 * caller's record needs room for 7 poles, 7 weights and 10 knots; spans
 * meet at double knots, the parameter runs over [0, 1] and poles are stored
 * multiplied by their weights.  A conic arc of one span (BSconicrho,
 * BSconicgen3) has 3 poles and 6 knots.  Distances are compared with
 * dist_tol (BSparameters entry 1).  Status words are written only on
 * failure. */
#ifndef VS_ARCS_H
#define VS_ARCS_H

#include "common/bs_conics.h"
#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* BScncprop and BSconicgen3 report the conic kinds of common/bs_conics.h. */

/* The elliptic arc X(a) = centre + u cos a + v sin a for a from start to
 * start + sweep (u, v any two independent vectors: conjugate semi-
 * diameters), 0 < |sweep| <= 2 pi (+1e-12).  Fills every field of the
 * record except its boundary pointer (num_boundaries 0).  TRUE; FALSE with
 * RC_INVALID for null or non-finite input, dependent u and v, or a sweep
 * out of range. */
VARSELL_API bs_short VSellarc(bs_long *rc, const double *centre, const double *u, const double *v,
                              double start, double sweep, bspline_curve *arc);

/* Circular arc from start about centre, counterclockwise about the normal
 * (any length), to the direction of end; the end point fixes only the
 * angle, so the sweep lies in (0, 2 pi] and an end equal to the start (in
 * direction) gives the full circle.  aux (3 doubles, may be null) receives
 * the unit normal, *nspans (may be null) the span count.  TRUE; FALSE with
 * RC_INVALID for a radius within dist_tol, a zero normal, or a start or end
 * more than dist_tol off the plane through the centre. */
VARSELL_API bs_short BSprepcarc(bs_long *rc, const double *start, const double *centre,
                                const double *end, const double *normal, bspline_curve *arc,
                                double *aux, bs_long *nspans);

/* Full circle of *radius about centre in the plane of the normal, running
 * counterclockwise about it from an arbitrary start point.  aux, nspans as
 * for BSprepcarc.  RC_INVALID for a radius within dist_tol or a zero
 * normal. */
VARSELL_API bs_short BSprepcirc(bs_long *rc, const double *centre, const double *radius,
                                const double *normal, bspline_curve *circle, double *aux,
                                bs_long *nspans);

/* Full circle about centre through start (its parameter 0 there), running
 * counterclockwise about the normal.  RC_INVALID as for BSprepcarc. */
VARSELL_API bs_short BSprepcircp(bs_long *rc, const double *centre, const double *start,
                                 const double *normal, bspline_curve *circle, double *aux,
                                 bs_long *nspans);

/* Centre, radius and unit normal of the circle through three points; the
 * normal is unit((p1 - p0) x (p2 - p1)), so p0, p1, p2 run counterclockwise
 * about it.  TRUE; FALSE with RC_NO_PLANE for collinear points. */
VARSELL_API bs_short BScircprop(bs_long *rc, const double *p0, const double *p1, const double *p2,
                                double *centre, double *radius, double *normal);

/* The circular arc from p0 through p1 to p2.  FALSE with RC_NO_PLANE when
 * the points are collinear (no such arc). */
VARSELL_API bs_short BSarc3pts(bs_long *rc, const double *p0, const double *p1, const double *p2,
                               bspline_curve *arc);

/* The full circle through the three points, starting at p0 and running
 * through p1 and p2 (counterclockwise about BScircprop's normal), as
 * BSprepcircp writes it.  FALSE with RC_NO_PLANE when the points are
 * collinear or two of them coincide (no such circle). */
VARSELL_API bs_short BScirc3pts(bs_long *rc, const double *p0, const double *p1, const double *p2,
                                bspline_curve *circle);

/* Conic properties of an order-3 curve (rational, or non-rational as a
 * parabola) from its first non-empty span, as BScncprop gives them for
 * that span's unweighted poles and weights: *kind (CONIC_*), centre (for a
 * parabola its vertex) and *radius = the first semi-axis (the radius of a
 * circle, the focal length of a parabola); normal (may be null) receives
 * the unit plane normal of the span.  A curve whose spans are not one
 * conic is judged by its first span only.  TRUE; FALSE with RC_INVALID for
 * a null or inconsistent record or an order other than 3, RC_NO_PLANE for
 * a span of collinear poles. */
VARSELL_API bs_short BSconicprp(bs_long *rc, const bspline_curve *curve, double *centre,
                                double *radius, bs_long *kind, double *normal);

/* The conic arc from start to end whose end tangents meet at apex, with
 * shoulder factor *rho in (0, 1): one rational quadratic span with poles
 * start, apex, end and weights 1, rho / (1 - rho), 1 (rho = 0.5 is a
 * parabola).  normal (3 doubles) and code (may be null) receive the unit
 * plane normal and PTS_PLANAR.  TRUE; FALSE with RC_INVALID for rho out of
 * range or null input, RC_NO_PLANE when the three points are collinear. */
VARSELL_API bs_short BSconicrho(bs_long *rc, const double *start, const double *apex,
                                const double *end, const double *rho, bspline_curve *conic,
                                double *normal, bs_long *code);

/* The conic arc from start to end tangent there to the lines toward tstart
 * and tend and passing through inter: one rational quadratic span whose
 * middle weight is found from the barycentric coordinates of inter in the
 * triangle start, apex, end.  *weight (may be null) receives that weight,
 * *kind CONIC_PARABOLA when it is 1 within base_tol, CONIC_HYPERBOLA above,
 * CONIC_ELLIPSE below (CONIC_CIRCLE when the arc is circular within
 * dist_tol).  FALSE with RC_NO_SOLUTION when the tangent lines do not meet
 * or inter lies outside the triangle (no single-span arc), codes of BSxln
 * otherwise.  A failure leaves the record untouched. */
VARSELL_API bs_short BSconicgen3(bs_long *rc, const double *start, const double *end,
                                 const double *tstart, const double *tend, const double *inter,
                                 bspline_curve *conic, double *weight, bs_long *kind);

/* Properties of the conic through one rational quadratic arc with the
 * unweighted poles p0, p1, p2 and weights *w0, *w1, *w2 in the plane with
 * the given unit normal.  Outputs: kind; centre (for a parabola its
 * vertex); semi1, semi2 the semi-axes (parabola: focal length and 0);
 * pts[18] six points: pt1, pt2, V1, V2, V3, V4.
 *   ellipse/circle: pt1, pt2 the foci, V1/V2 the ends of the major axis,
 *     V3/V4 those of the minor axis (circle: two perpendicular diameters);
 *   hyperbola: V1 the vertex of the arc's branch, pt1 its focus, pt2 the
 *     centre, V2 the other vertex, V3/V4 the ends of the conjugate axis;
 *   parabola: V1 the vertex, pt1 = pt2 the focus, V2 = V3 = V4 = V1.
 * Collinear poles or weights not all positive give kind CONIC_NONE.  TRUE;
 * FALSE with RC_INVALID for null or non-finite input. */
VARSELL_API bs_short BScncprop(bs_long *rc, const double *normal, const double *p0,
                               const double *p1, const double *p2, const double *w0,
                               const double *w1, const double *w2, bs_long *kind, double *centre,
                               double *semi1, double *semi2, double *pts);

BS_EXTERN_C_END

#endif
