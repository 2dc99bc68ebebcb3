/* Minimum distance between two coplanar (or parallel-plane) curves
 * measured along a given vector. */
#ifndef QUELLAN_CURVE_DISTANCE_H
#define QUELLAN_CURVE_DISTANCE_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* The pair of points, one on each curve, on one line parallel to vector
 * whose distance is smallest among such pairs: *found 1 with their
 * parameters, the points and their distance.  A curve collapsed to a point
 * is answered with the nearest point of the other curve. */
QUELLAN_API void BSvcmds2cvs(const bspline_curve *curve1, const bspline_curve *curve2,
                             const double *vector, bs_long *found, double *t1, double *t2,
                             double *point1, double *point2, double *distance, bs_long *rc);

BS_EXTERN_C_END

#endif
