/* Partition (silhouette) lines of a surface and the caller's table that
 * stores them: a table of block pointers (slot count entries, null when
 * unused), each block holding PARTITION_BLOCK_SIZE lines, filled in order
 * through a cursor of two longs (block index, entry index) that names the
 * next free entry.  Every array of a stored line, every block and the table
 * come from the owned allocator and belong to the caller. */
#ifndef BS_PARTITION_H
#define BS_PARTITION_H

#include "common/bs_types.h"

enum { PARTITION_BLOCK_SIZE = 100, PARTITION_TABLE_SLOTS = 10 };

/* One traced line: num_points surface points and their (u, v) pairs. */
typedef struct partition_line {
    bs_long num_points;
    double *points;
    double *uv_points;
    bs_long line_tag;
    bs_short line_flag;
} partition_line;

/* The table: slot k points at a block of PARTITION_BLOCK_SIZE lines. */
typedef partition_line **partition_table;

#endif
