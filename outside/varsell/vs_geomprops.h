/* Properties of analytic geometry records (common/geom_records.h)
 * read from their B-spline part.  Status last; written only on failure. */
#ifndef VS_GEOMPROPS_H
#define VS_GEOMPROPS_H

#include "common/bs_types.h"
#include "common/geom_records.h"

BS_EXTERN_C_BEGIN

/* For a record of type GEOM_CV_CIRARC with has_bspline 1 and its circular
 * arc in bspline: vectors[0] = centre, vectors[1] = start point,
 * vectors[2] = end point, scalars[0] = radius (the circle through the start,
 * middle and end points of the curve; through the points at a third and two
 * thirds of the range for a closed curve).  TRUE; FALSE with RC_INVALID for
 * another type, a missing curve, or points on one line; the evaluator's
 * codes otherwise. */
VARSELL_API bs_short BScirc_prop(geom_curve *record, bs_long *rc);

BS_EXTERN_C_END

#endif
