/* Conic arcs from end tangents and a shape factor, conic and ellipse axes,
 * and conics of an implicit equation A x^2 + 2B xy + C y^2 + 2D x + 2E y +
 * F = 0 in the XY plane turned into arcs.  Conic outputs are caller-
 * allocated bspline_curve records with room for 7 poles, 7 weights and 10
 * knots.  Every routine clears the status word on entry and traces a
 * failure once under its own name. */
#ifndef QUELLAN_TEXTFORM_CONICS_H
#define QUELLAN_TEXTFORM_CONICS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Conic arc from P0 (tangent T0) to P2 (tangent T2) with shape factor rho;
 * the plane normal and point-set code of the tangent lines are written. */
QUELLAN_API void BSconicrho2(const double *P0, const double *T0, const double *P2, const double *T2,
                             double rho, bspline_curve *conic, double *normal, bs_long *code,
                             bs_long *rc);

/* Circular arc from its start pole, corner pole (the meeting point of the
 * end tangents) and end pole. */
QUELLAN_API void BSarcb3pols(const double *P0, const double *P1, const double *P2,
                             bspline_curve *arc, bs_long *rc);

/* Axis lines of a conic arc curve that lie on the arc; kind 0 for any,
 * else the kind expected (6 to 9). */
QUELLAN_API bs_short BSaxes(bs_long *rc, const bs_short *kind, const bspline_curve *conic,
                            bspline_curve *line1, bspline_curve *line2, bs_long *num_lines);

/* Axes of an ellipse (centre and axis ends, see BSellctaxrm) seen through
 * a view matrix and projected onto z = 0. */
QUELLAN_API bs_short BSxellaxs(bs_long *rc, const double *ell1, const double *ell2,
                               const double *ell3, const double *view, double *axis1_start,
                               double *axis1_end, double *axis2_start, double *axis2_end,
                               double *axis1_len, double *axis2_len);

/* Foot of point on the conic (Newton on the conic and the normal line). */
QUELLAN_API void BSpjptimcnc(double A, double B, double C, double D, double E, double F,
                             const double *point, double *foot, bs_long *rc);

/* Intersections of the conic with the line through P and Q. */
QUELLAN_API void BSxcncln(double A, double B, double C, double D, double E, double F,
                          const double *P, const double *Q, double value_tol, bs_long *num_int,
                          bs_short *tangency, double *int1, double *int2, bs_long *rc);

/* The arc of the conic between the feet of P1 and P2 (the whole ellipse
 * when they coincide, a line when the conic is flat between them). */
QUELLAN_API void BSimptprcnc(double A, double B, double C, double D, double E, double F,
                             const double *P1, const double *P2, bspline_curve *curve,
                             bs_long *kind, double *dist1, double *dist2, bs_long *rc);

BS_EXTERN_C_END

#endif
