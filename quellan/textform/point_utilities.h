/* Point utilities and surface curvature: polar sorting into a ring of
 * nodes, duplicate removal, release of blocked entry lists and the
 * differential geometry of a surface from its derivative array. */
#ifndef QUELLAN_POINT_UTILITIES_H
#define QUELLAN_POINT_UTILITIES_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* One node of the closed ring of BSpolarsort (each from BSdbgalloc). */
typedef struct polar_node {
    double x, y, z;
    struct polar_node *next;
    struct polar_node *prev;
} polar_node;

/* One entry of a blocked list: a value and two owned pointers (each null or
 * from BSdbgalloc). */
typedef struct block_list_entry {
    bs_long value;
    void *first;
    void *second;
} block_list_entry;

/* Number of entries in every full block of a blocked list. */
enum { BLOCK_LIST_ENTRIES = 50 };

/* Orders the n points by polar angle about centre in the plane of the
 * coordinates axis1, axis2 and returns the kept ones as a closed ring
 * (*head_out, *count_out), dropping points at the centre and the nearer of
 * two points on one ray.  TRUE; FALSE with RC_FAILED when fewer than 3
 * remain (2 are still returned as a ring), RC_NO_SCRATCH, RC_NO_MEMORY, or
 * RC_INVALID for bad arguments. */
QUELLAN_API bs_short BSpolarsort(bs_long *rc, const bs_long *axis1, const bs_long *axis2,
                                 const bs_long *n, const double *points, const double *centre,
                                 bs_long *count_out, polar_node **head_out);

/* Removes, in place, every point nearer than sqrt(dist_sq_tol) to an
 * earlier surviving point; *count becomes the number left. */
QUELLAN_API void BSrmduppts(bs_long *count, double *points, bs_long *rc);

/* Frees a blocked list: full_blocks blocks of 50 entries, one block of
 * last_count entries, their owned pointers and the table.  A null table
 * does nothing. */
QUELLAN_API void BSfreecvlp(bs_long full_blocks, bs_long last_count, block_list_entry **table,
                            bs_long *rc);

/* Unit normal, principal, Gaussian and mean curvature (n >= 2) and, when
 * want_section is set, the curvature and unit tangent of the section by the
 * plane of normal plane_normal, from the derivative array of highest order
 * n (index j * (n + 1) + i holds the i-th u, j-th v derivative).
 * *flag_out: 1 degenerate normal, 2 section plane tangent, else 0. */
QUELLAN_API void BSsfxtrct2(bs_long n, const double *derivs, bs_short want_section,
                            const double *plane_normal, bs_short *flag_out, double *normal_out,
                            double *k1_out, double *k2_out, double *gauss_out, double *mean_out,
                            double *section_curvature_out, double *section_tangent_out,
                            bs_long *rc);

BS_EXTERN_C_END

#endif
