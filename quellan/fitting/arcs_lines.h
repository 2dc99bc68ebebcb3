/* Circular-arc and line approximations of planar curves. */
#ifndef QUELLAN_FITTING_ARCS_LINES_H
#define QUELLAN_FITTING_ARCS_LINES_H

#include "common/bs_types.h"
#include "quellan/textform/geom_records.h"

BS_EXTERN_C_BEGIN

/* One entry of an arc chain: arc i runs from entry i's start to entry
 * i + 1's start about entry i's centre with entry i's radius. */
typedef struct arc_piece {
    double centre[3];
    double start[3];
    double radius;
} arc_piece;

/* Chain of tangent circular arcs within chord_height_tol of a planar curve
 * that turns one way; entries in blocks of 50 (blocks[0] the caller's,
 * blocks 1 .. 9 allocated here with BSdbgalloc, the caller frees them),
 * *count = arcs + 1 (the closing entry starts at the curve's end),
 * oriented_normal = normal or its negative, about which every arc turns
 * positively.  On failure *count = 0 and no block is left allocated. */
QUELLAN_API void BSapcnvcvac(const bspline_curve *curve, const double *normal, arc_piece **blocks,
                             bs_long *count, double *oriented_normal, bs_long *rc);
/* Size of a row of n points (each divided by its weight when weights is not
 * null): the square root of the sum of squared legs from every
 * (n / 20 + 1)-th point.  Never fails. */
QUELLAN_API void BSapcmsqdst(bs_long n, const double *points, const double *weights, double *result,
                             bs_long *rc);

/* Lines, circular arcs and circles of a planar curve: cut at its
 * inflections and interior multiple knots, each span with collinear poles a
 * line (GEOM_CV_LINESEG), every other span tangent arcs within
 * chord_height_tol (BSapcnvcvac, GEOM_CV_CIRARC); neighbouring parallel
 * lines, and neighbouring arcs about one centre across a cut, are merged,
 * and merged arcs that close become a GEOM_CV_CIRCLE.  A curve with
 * collinear poles is one line over their span.  *elements (BSdbgalloc,
 * grown in steps of 50 records) holds *count records, each with its own
 * curve (BSfreecv); the caller frees the curves and the array, also after
 * a failure, when the elements made so far are kept.  Straight spans of
 * coincident ends add nothing.  RC_INVALID for an inconsistent curve or
 * poles that are coincident or not in one plane; RC_NO_MEMORY when the
 * array cannot be grown; the codes of BSapcnvcvac and the outside calls. */
QUELLAN_API void BSappcvacln(const bspline_curve *curve, bs_long *count, geom_curve **elements,
                             bs_long *rc);

/* Chain of circular arcs and straight elements through n >= 3 ordered
 * points: the points are cut into planar runs and projected onto each run's
 * least-squares plane; runs of points that turn to one side, with a
 * polyline length above min_arc_length, get arcs through which every point
 * and chord midpoint passes within tol; arcs about one centre merge, arcs
 * take over neighbouring points on their circle, and the stretches between
 * them become lines (collinear points) or polylines.  *count elements:
 * *curves[i] (order 3, 7 poles, rational for arcs and circles, order 2
 * otherwise), *starts[i] the index of its first point (it ends where the
 * next one starts, the last at point n - 1), *kinds[i] 1 circular, 0
 * straight.  Coincident or collinear points give one line from the first to
 * the last point.  Every array and curve is owned by the caller (BSfreecv,
 * BSdbgfree); on failure nothing is returned.  RC_INVALID for n < 3, null
 * or non-finite input or a negative tol; RC_IMPRECISE when a run of points
 * is not planar under its least-squares fit; RC_NO_MEMORY, RC_NO_SCRATCH
 * and the codes of the outside calls. */
QUELLAN_API void BSftptlnarc(bs_long n, const double *points, double min_arc_length, double tol,
                             bs_long *count, bspline_curve ***curves, bs_long **starts,
                             bs_short **kinds, bs_long *rc);

/* Tangent-continuous chain of lines and conic arcs (shape factor
 * conic_rho) through the n >= 3 points, in order.  mode nonzero: the plain
 * chain (spans between points turning to one side are arcs, straight
 * stretches lines); mode 0: side-change lines become conic arcs and the
 * corners between straight stretches get conic fillets set back by
 * setback (at most half of either stretch) from the corner.  *elements
 * (BSdbgalloc) holds *element_count records by value, each with its own
 * pole, knot and (for arcs) weight arrays (BSdbgalloc); the caller frees
 * the arrays of these records and then the array.  RC_INVALID for n < 3,
 * consecutive coincident points, null or non-finite input, or a corner
 * with a setback that is not positive. */
QUELLAN_API void BSlinarcfit(bs_long n, const double *points, bs_short mode, double setback,
                             bs_long *element_count, bspline_curve **elements, bs_long *rc);

BS_EXTERN_C_END

#endif
