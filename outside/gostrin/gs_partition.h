/* Services of the partition-line computation (outside library gostrin):
 * the perpendicular search of a view from the origin and the store of
 * traced lines in a partition_table (common/bs_partition.h).  Status words
 * are written only on failure.  No routine keeps state between calls. */
#ifndef GS_PARTITION_H
#define GS_PARTITION_H

#include "common/bs_partition.h"
#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* On the constant-parameter line of the surface through (u, v) (dir_flag
 * nonzero: v is solved with u held; 0: u solved with v held), the parameter
 * t in [lower, upper] where the unit normal N (BSsfevaln with the option)
 * is perpendicular to the line of sight from the origin: N . S = 0, by a
 * bounded Newton solve (BSqnwt) from the given parameter.  Found: *found =
 * 1, point = S there, *param = t.  Not found: *found = 0, outputs
 * untouched and the status RC_FAILED (-1).  Other codes of the evaluator
 * pass unchanged. */
GOSTRIN_API void BSsfnrperv1(const bspline_surface *surface, bs_short dir_flag, double u, double v,
                             double lower, double upper, bs_long option, bs_short *found,
                             double *point, double *param, bs_long *rc);

/* TRUE when a line stored in the table before the cursor (block_index,
 * entry_index) has its two end points at p1 and p2 (in either order), each
 * within squared distance sq_tol.  A null table holds no line. */
GOSTRIN_API bs_short BSbxptredun(const double *p1, const double *p2, bs_long block_index,
                                 bs_long entry_index, const partition_table *table, double sq_tol,
                                 bs_long *rc);

/* Commits the entry at the cursor and advances the cursor; when the block
 * is full the next block (PARTITION_BLOCK_SIZE lines, owned allocator) is
 * opened in the next slot, and when every slot is used the table grows
 * (BSdbgralloc, twice the slots, new slots null) and *slot_count is
 * updated.  RC_NO_MEMORY when a block or the grown table is refused: the
 * entry's arrays are then released and the entry cleared, and the cursor
 * stays, so everything before it is intact.  RC_INVALID for a null
 * argument or a cursor outside the table. */
GOSTRIN_API void BSbxptalloc(bs_long *block_index, bs_long *entry_index, bs_long *slot_count,
                             partition_table *table, bs_long *rc);

BS_EXTERN_C_END

#endif
