/* Extension of open curves at one end until they meet a second curve or a
 * surface. */
#ifndef QUELLAN_CURVE_EXTENSION_H
#define QUELLAN_CURVE_EXTENSION_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* The curve lengthened at the end nearer the pick point by a circular arc
 * continuing its curvature, to where the arc meets curve2 seen along view
 * (the hit nearest pick2 on curve2 when several). */
QUELLAN_API void BScvxttcv(const bspline_curve *curve, const double *pick,
                           const bspline_curve *curve2, const double *pick2, const double *view,
                           bspline_curve *out, bs_long *rc);
/* The same arc extension to a surface (the hit nearest the surface point
 * nearest ref_point when several). */
QUELLAN_API void BScvxttsf(const bspline_curve *curve, const double *pick,
                           const bspline_surface *surface, const double *ref_point,
                           bspline_curve *out, bs_long *rc);
/* Extension by a straight line along the end tangent to a surface. */
QUELLAN_API void BSlnxttsf(const bspline_curve *curve, const double *pick,
                           const bspline_surface *surface, const double *ref_point,
                           bspline_curve *out, bs_long *rc);
/* Extension by polynomial continuation toward aim_point, trimmed at the
 * surface hit nearest it. */
QUELLAN_API void BSpolyxttsf(const bspline_curve *curve, const double *pick,
                             const bspline_surface *surface, const double *aim_point,
                             bspline_curve *out, bs_long *rc);

/* Both curves extended at the ends named by ends (0 the start, else the
 * end) until they meet seen along view, trimmed there into out1 and out2,
 * whose meeting ends are made one point. */
QUELLAN_API void BSplyx2cv3d(const bspline_curve *curve1, const bspline_curve *curve2,
                             const double *view, const bs_long *ends, bspline_curve *out1,
                             bspline_curve *out2, bs_long *rc);

BS_EXTERN_C_END

#endif
