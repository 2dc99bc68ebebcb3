/* Relations of planes given by a point and a normal, the intersection of
 * three planes, and point tests against bilinear quadrilaterals and
 * triangles. */
#ifndef QUELLAN_PLANES_QUADS_H
#define QUELLAN_PLANES_QUADS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Result words of BSpl_pl_pl. */
enum {
    PLANES_COINCIDENT = 4,
    PLANES_LINE = 14,
    PLANES_NONE = 15,
    PLANES_POINT = 16,
    PLANES_TWO_LINES = 24
};

/* *relation = 2 when the planes cross, 1 when parallel and distinct, 0 when
 * they coincide (normals of any nonzero length). */
QUELLAN_API void BSplplort(const double *point1, const double *point2, const double *normal1,
                           const double *normal2, bs_long *relation, bs_long *rc);
/* Intersection of three planes: *type PLANES_POINT (common_point), PLANES_LINE
 * (first line), PLANES_TWO_LINES (both lines), PLANES_COINCIDENT or
 * PLANES_NONE; a line is two of its points as the outside BSpl_pl gives it. */
QUELLAN_API void BSpl_pl_pl(const double *point1, const double *normal1, const double *point2,
                            const double *normal2, const double *point3, const double *normal3,
                            bs_long *type, double *common_point, double *line1_a, double *line1_b,
                            double *line2_a, double *line2_b, bs_long *rc);
/* *inside = 1 when X lies on the bilinear quadrilateral Q0 + u F + v G + u v H
 * (u, v in [0, 1] within param_space_tol), with its parameters. */
QUELLAN_API void BSptinquad(const double *X, const double *Q0, const double *Q1, const double *Q2,
                            const double *Q3, bs_short *inside, double *u, double *v, bs_long *rc);
/* *inside = 1 when A lies on the triangle B + s (C - B + t (D - C)), with s, t. */
QUELLAN_API void BSptintrqd(const double *A, const double *B, const double *C, const double *D,
                            bs_short *inside, double *s, double *t, bs_long *rc);

BS_EXTERN_C_END

#endif
