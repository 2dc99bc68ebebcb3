/* Partition (silhouette) lines of B-spline surfaces: the curves along which
 * the surface normal is perpendicular to the line of sight, traced cell by
 * cell over a grid of parameter values, with the perpendicular and
 * collinear normal searches they rest on.  Lines are stored in the
 * caller's partition_table (common/bs_partition.h).  Mode 3 is a view from
 * the origin (normal . point = 0); every other mode a parallel view along
 * the view vector (normal . view = 0). */
#ifndef QUELLAN_OPERATIONS_PARTITION_LINES_H
#define QUELLAN_OPERATIONS_PARTITION_LINES_H

#include "common/bs_partition.h"
#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* On the parameter line through (u, v) (dir_flag nonzero: v solved, u
 * held; 0: u solved), the parameter in [lower, upper] where the unit normal
 * is perpendicular to vector, by Newton's method from the given value.
 * Found: *found 1, the point and the parameter; otherwise *found 0 and the
 * outputs untouched (not an error).  Codes of the solver and evaluator
 * pass unchanged. */
QUELLAN_API void BSsfnrpervc(const bspline_surface *surface, const double *vector,
                             bs_short dir_flag, double u, double v, double lower, double upper,
                             bs_long option, bs_short *found, double *point, double *param,
                             bs_long *rc);

/* The surface point near `point` where the normal is parallel to vector
 * (normalised in place), by a two-variable Newton solve from the nearest
 * surface point.  Found: *found 1, (u, v) and the surface point.  Codes:
 * RC_ZERO_LENGTH for a zero vector, RC_NO_SCRATCH (33), the callees'. */
QUELLAN_API void BSsfnrcolvc(const bspline_surface *surface, const double *point, double *vector,
                             bs_short *found, double *u, double *v, double *sf_point, bs_long *rc);

/* Traces one partition line of the cell [u_min, u_max] x [v_min, v_max]
 * from (u_pair[0], v_pair[0]) at end_points[0..2] to (u_pair[1],
 * v_pair[1]) at end_points[3..5]: interior samples spaced by the
 * subdivision counts are pulled onto the line; the found ones and the two
 * ends go into *line (owned arrays).  *stored is 1.  Codes: RC_NO_SCRATCH
 * (33), RC_NO_MEMORY (-13), RC_INVALID (-2) for null arguments or an empty
 * cell, the searches' other codes. */
QUELLAN_API void BSpartlntrc(const bspline_surface *surface, const double *vector,
                             const double *u_pair, const double *v_pair, const double *end_points,
                             double u_min, double u_max, double v_min, double v_max, bs_long nu_sub,
                             bs_long nv_sub, bs_long mode, partition_line *line, bs_short *stored,
                             bs_long *rc);

/* Cell cases: each takes the cell when it is of its family (*done 1),
 * traces its lines and commits them to the table at the cursor.  Flags
 * crossing: the view values at the edge's ends have opposite signs; zero
 * flags (c1 .. c4): the corner's view value is zero.  u_fractions (bottom,
 * top) and v_fractions (left, right) place the search starts; corners
 * holds P1 .. P4; sub_counts (nu_sub, nv_sub). */
QUELLAN_API void BSbxpartmd1(const bspline_surface *surface, const double *view,
                             const double *u_fractions, const double *v_fractions, bs_short left,
                             bs_short right, bs_short bottom, bs_short top, const double *u_range,
                             const double *v_range, const bs_long *sub_counts, bs_long mode,
                             bs_short *done, bs_long *block_index, bs_long *entry_index,
                             bs_long *slot_count, partition_table *table, bs_long *rc);
QUELLAN_API void BSbxpartmd2(const bspline_surface *surface, const double *view,
                             const double *u_fractions, const double *v_fractions, bs_short left,
                             bs_short right, bs_short bottom, bs_short top,
                             const bs_short *zero_flags, const double *u_range,
                             const double *v_range, const double *corners,
                             const bs_long *sub_counts, bs_long mode, bs_short *done,
                             bs_long *block_index, bs_long *entry_index, bs_long *slot_count,
                             partition_table *table, bs_long *rc);
QUELLAN_API void BSbxpartmd3(const bspline_surface *surface, const double *view,
                             const double *u_fractions, const double *v_fractions, bs_short left,
                             bs_short right, bs_short bottom, bs_short top,
                             const bs_short *zero_flags, const double *u_range,
                             const double *v_range, const double *corners,
                             const bs_long *sub_counts, bs_long mode, bs_short *done,
                             bs_long *block_index, bs_long *entry_index, bs_long *slot_count,
                             partition_table *table, bs_long *rc);
QUELLAN_API void BSbxpartmd4(const bspline_surface *surface, const double *view,
                             const double *u_fractions, const double *v_fractions, bs_short left,
                             bs_short right, bs_short bottom, bs_short top,
                             const bs_short *zero_flags, const double *u_range,
                             const double *v_range, const double *corners,
                             const bs_long *sub_counts, bs_long mode, bs_short *done,
                             bs_long *block_index, bs_long *entry_index, bs_long *slot_count,
                             partition_table *table, bs_long *rc);
QUELLAN_API void BSbxpartmd5(const bspline_surface *surface, const double *view,
                             const double *u_fractions, const double *v_fractions, bs_short left,
                             bs_short right, bs_short bottom, bs_short top,
                             const bs_short *zero_flags, const double *u_range,
                             const double *v_range, const double *corners,
                             const bs_long *sub_counts, bs_long mode, bs_short *done,
                             bs_long *block_index, bs_long *entry_index, bs_long *slot_count,
                             partition_table *table, bs_long *rc);

/* Partition lines of the surface over the grid u[0 .. nu-1] x v[0 .. nv-1]
 * from the points, normals and first partials at its nodes (node (i, j) at
 * element j nu + i), appended to the table (created with 10 slots and one
 * block when table_exists is 0; the caller sets the cursor to 0 before).
 * Codes: RC_NO_MEMORY (-13), RC_INVALID (-2) for null arguments, the cell
 * cases' codes. */
QUELLAN_API void BSbxpartlns(const bspline_surface *surface, const double *view, bs_long nu,
                             const double *u_values, bs_long nv, const double *v_values,
                             bs_short table_exists, bs_long mode, const double *points,
                             const double *normals, const double *u_derivs, const double *v_derivs,
                             bs_long *block_index, bs_long *entry_index, bs_long *slot_count,
                             partition_table *table, bs_long *rc);

BS_EXTERN_C_END

#endif
