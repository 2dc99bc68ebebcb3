/* Structured polynomial entries: standalone surfaces, work surface sets and
 * their writers, copies between sets, conversion to and from B-spline
 * records, and the structured text form.  The records and codes are those
 * of outside/varsell/vs_entries.h. */
#ifndef TOBRIN_STRUCTURED_ENTRIES_H
#define TOBRIN_STRUCTURED_ENTRIES_H

#include <stdio.h>

#include "common/bs_types.h"
#include "outside/varsell/vs_entries.h"

BS_EXTERN_C_BEGIN

/* ---- standalone surfaces ------------------------------------------------ */
/* New standalone kind-900 entry in one owned block (coefficients first, then
 * extra_bytes, head, description); *coef_out is the block address.  Freed
 * with BSdeastrsf1. */
TOBRIN_API void BSallstrsf1(bs_long type, bs_long ndim, bs_long degree_u, bs_long degree_v,
                            bs_long rational, bs_long extra_bytes, entry_head **entry_out,
                            double **coef_out, bs_long *rc);
/* New standalone kind-800 entry; both knot vectors are always reserved. */
TOBRIN_API void BSallstrsf5(bs_long type, bs_long ndim, const bs_long order[2],
                            const bs_long num_poles[2], bs_long rational, const bs_short uniform[2],
                            bs_long extra_bytes, entry_head **entry_out, double **poles_out,
                            double **knots_u_out, double **knots_v_out, bs_long *rc);
/* Frees a standalone surface (RC_BAD_RECORD_TYPE for another kind). */
TOBRIN_API void BSdeastrsf1(entry_head *entry, bs_long *rc);
/* Converts every standalone patch of the list in place towards new_type
 * (Legendre -> power -> Bezier only). */
TOBRIN_API void BSchgbassf1(bs_long count, entry_head *patches[], bs_long new_type, bs_long *rc);

/* ---- work surface sets -------------------------------------------------- */
/* New empty surface set of kind 900 or 800, stored through the handle. */
TOBRIN_API void BSiniwrksf1(bs_long capacity, bs_long kind, bs_long max_ndim, bs_long size_bound1,
                            bs_long size_bound2, work_surface_set **handle, bs_long *rc);
/* Frees a surface set with its pools, also after reporting a bad record. */
TOBRIN_API void BSendwrksf1(work_surface_set *set, bs_long *rc);
/* *count_out = count of a set of either family (kind 500, 600, 800, 900). */
TOBRIN_API void BSredwrknb1(bs_long kind, const void *set, bs_long *count_out, bs_long *rc);
/* Empty a set, keeping its memory. */
TOBRIN_API void BSwrksfrset(work_surface_set *set, bs_long *rc);
TOBRIN_API void BSwrkcvrset(work_curve_set *set, bs_long *rc);
/* Reserve (sf1) or write (sf2) a kind-900 entry; a full set grows. */
TOBRIN_API void BSwriwrksf1(work_surface_set **handle, bs_long type, bs_long ndim, bs_long degree_u,
                            bs_long degree_v, bs_long rational, bs_long *index_out,
                            entry_head **entry_out, double **coef_out, bs_long *rc);
TOBRIN_API void BSwriwrksf2(work_surface_set **handle, bs_long type, bs_long ndim, bs_long degree_u,
                            bs_long degree_v, bs_long rational, const double coef[],
                            bs_long *index_out, entry_head **entry_out, bs_long *rc);
/* Reserve (sf5) or write (sf6) a kind-800 entry; knots only for
 * non-uniform directions. */
TOBRIN_API void BSwriwrksf5(work_surface_set **handle, bs_long type, bs_long ndim,
                            const bs_long order[2], const bs_long num_poles[2], bs_long rational,
                            const bs_short uniform[2], bs_long *index_out, entry_head **entry_out,
                            double **poles_out, double **knots_u_out, double **knots_v_out,
                            bs_long *rc);
TOBRIN_API void BSwriwrksf6(work_surface_set **handle, bs_long type, bs_long ndim,
                            const bs_long order[2], const bs_long num_poles[2], bs_long rational,
                            const bs_short uniform[2], const double poles[], const double knots_u[],
                            const double knots_v[], bs_long *index_out, entry_head **entry_out,
                            bs_long *rc);
/* Appends a chain of num_pieces existing entries with num_pieces + 1 break
 * parameters to a kind-600 curve set. */
TOBRIN_API void BSwriwrkcv9(work_curve_set **handle, bs_long type, bs_long ndim, bs_long num_pieces,
                            const bs_long pieces[], const double breaks[], bs_long *index_out,
                            entry_head **entry_out, bs_long *rc);
/* Copies the listed entries of src to the end of *dst_handle (created when
 * null); the handle is the address of a work_curve_set or work_surface_set
 * pointer of the kind. */
TOBRIN_API void BScpywrkwr1(bs_long src_kind, const void *src, bs_long dst_kind, void **dst_handle,
                            bs_long count, const bs_long indices[], bs_long *rc);
/* Appends every entry of src to the existing set *dst_handle. */
TOBRIN_API void BScpywrkwr4(bs_long src_kind, const void *src, bs_long dst_kind, void **dst_handle,
                            bs_long *rc);

/* ---- entries and B-spline records --------------------------------------- */
/* Parameter-plane curve: a kind-600 set of uv pieces in chain order (first
 * field, so the record's address is the set's handle) and its breaks. */
typedef struct uv_chain {
    work_curve_set *set;
    bs_long num_breaks;
    double *breaks;
} uv_chain;

/* B-spline surface record to a new standalone kind-800 entry (mode 1: three
 * coordinates; mode 2: two plane coordinates in frame when the surface is
 * planar). */
TOBRIN_API void BSstrstrsf1(const bspline_surface *surface, double tol, bs_long mode,
                            bs_long *ndim_out, double frame[9], entry_head **entry_out,
                            bs_long *rc);
/* Kind-800 entry to a new surface record (freed with BSfreesf). */
TOBRIN_API void BSstrstrsf5(const entry_head *entry, bs_long ndim, const double frame[9],
                            bspline_surface **surface_out, bs_long *rc);
/* Packages groups of chained uv pieces as uv chains and 3-D curves. */
TOBRIN_API void BSoutputcvs(bs_long num_groups, const bs_long group_sizes[], const bs_long pieces[],
                            const bs_short piece_flags[], const work_curve_set *source,
                            const bs_long orders[], const bs_long num_poles[],
                            const bs_long rational[], double *poles[], double *knots[], double tol,
                            uv_chain ***chains_out, bspline_curve ***curves_out, bs_long *rc);

/* ---- structured text form ------------------------------------------------ */
/* Write one curve (600, 500) or surface (900, 800) entry. */
TOBRIN_API void BSprinstrcv(FILE *out, const entry_head *entry, bs_long *rc);
TOBRIN_API void BSprinstrsf(FILE *out, const entry_head *entry, bs_long *rc);
/* Read records into a new set created through the handle; entries_out has
 * room for max_count heads. */
TOBRIN_API void BSreadstrcv(FILE *in, FILE *messages, bs_long kind, bs_long max_count,
                            entry_head *entries_out[], bs_long *count_out, work_curve_set **handle,
                            bs_long *rc);
TOBRIN_API void BSreadstrsf(FILE *in, FILE *messages, bs_long kind, bs_long max_count,
                            entry_head *entries_out[], bs_long *count_out,
                            work_surface_set **handle, bs_long *rc);

BS_EXTERN_C_END

#endif
