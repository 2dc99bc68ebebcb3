/* Structured polynomial entries and the work sets that collect them: the
 * records shared by varsell and its callers, and varsell's operations on
 * them (curve sets, field readers of every entry kind, the set copy).
 *
 * An entry is an entry_head, a description record of its kind and its
 * coefficients, coordinate-major (one block per row, u index fastest):
 *   polynomial curve, degree d:     row r, basis i        at r (d+1) + i
 *   polynomial patch, (du, dv):     row r, basis (i, j)   at r (du+1)(dv+1) + j (du+1) + i
 *   B-spline curve, n poles:        row r, pole i         at r n + i
 *   B-spline surface, nu x nv:      row r, pole (i, j)    at r nu nv + j nu + i
 * Rows 0..ndim-1 are the coordinates, BStypcvdim1(rational) denominator rows
 * follow.  A set hands out entry addresses that stay valid until the next
 * write into it (a full set is replaced by a larger copy) or its release. */
#ifndef VS_ENTRIES_H
#define VS_ENTRIES_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* ---- entry kinds, basis types, rational codes -------------------------- */
enum {
    KIND_BSPLINE_CURVE = 500,
    KIND_POLY_CURVE = 600,
    KIND_CHAIN_CURVE = 650,
    KIND_BSPLINE_SURFACE = 800,
    KIND_POLY_SURFACE = 900
};
enum { LEGEND = 100, BEZIER = 200, CANONI = 300, BSPLIN = 400 };
enum {
    RAT0 = 0,
    RAT1 = 1,
    RAT2 = 2,
    RAT12 = 3,
    RAT3 = 4,
    RAT13 = 5,
    RAT23 = 6,
    RAT123 = 7,
    RATALL = 8
};

/* ---- records ---------------------------------------------------------- */
typedef struct entry_head {
    bs_long kind; /* KIND_... */
    void *desc;   /* description record of the kind */
    bs_long ndim; /* coordinates, without denominator rows */
    bs_long tag;  /* 0 standalone, -1 from the set writers, else the caller's */
    void *extra;  /* standalone surface: caller's bytes; curve set: the set's
                      extra_per_entry doubles; surface set: null */
} entry_head;

typedef struct poly_curve_desc {
    bs_long type; /* LEGEND, BEZIER or CANONI */
    bs_long ndim;
    bs_long degree;
    bs_long rational;
    double *coef; /* rows x (degree + 1) */
} poly_curve_desc;

typedef struct bspline_curve_desc {
    bs_long type; /* BSPLIN */
    bs_long ndim;
    bs_long order;
    bs_long num_poles;
    bs_long rational;
    bs_short uniform; /* nonzero: clamped uniform knots on [0, 1], not stored */
    double *poles;    /* rows x num_poles */
    double *knots;    /* num_poles + order, null when uniform */
} bspline_curve_desc;

typedef struct chain_curve_desc {
    bs_long type;       /* always 600 */
    bs_long num_pieces; /* c */
    bs_long *pieces;    /* c entry indices, stored right behind the description */
    double *breaks;     /* c + 1 break parameters */
} chain_curve_desc;

typedef struct poly_surface_desc {
    bs_long type; /* LEGEND, BEZIER or CANONI */
    bs_long ndim;
    bs_long degree_u;
    bs_long degree_v;
    bs_long rational;
    double *coef; /* rows x (degree_u + 1)(degree_v + 1) */
} poly_surface_desc;

typedef struct bspline_surface_desc {
    bs_long type; /* BSPLIN */
    bs_long ndim;
    bs_long order_u;
    bs_long order_v;
    bs_long num_poles_u;
    bs_long num_poles_v;
    bs_long rational;
    bs_short uniform_u;
    bs_short uniform_v;
    double *poles;   /* rows x nu x nv */
    double *knots_u; /* nu + ku; null in a set when uniform_u */
    double *knots_v; /* nv + kv; null in a set when uniform_v */
} bspline_surface_desc;

/* Growable container of polynomial patches (900) or B-spline surfaces (800),
 * owned by tobrin.  Data pool per slot: 900: 2 size_bound1 max_ndim doubles;
 * 800: size_bound1 + size_bound2 (max_ndim + 2) doubles. */
typedef struct work_surface_set {
    bs_long kind;
    bs_long capacity;
    bs_long count;
    bs_long max_ndim;
    bs_long size_bound1; /* 900: (du+1)(dv+1); 800: ku kv */
    bs_long size_bound2; /* 900: as bound1;   800: nu nv */
    entry_head *entries;
    void *desc_base;
    void *desc_next;
    void *desc_end;
    double *data_base;
    double *data_next;
    double *data_end;
} work_surface_set;

/* Growable container of polynomial pieces and chains (600) or B-spline
 * curves (500), owned by varsell.  Its first three fields match those of
 * work_surface_set.  Pools per slot: descriptions VS_CURVE_DESC_SLOT bytes;
 * data 600: (max_ndim + 2) size_bound1 + extra_per_entry doubles, 500:
 * (max_ndim + 2) size_bound2 + size_bound1 + size_bound2 + extra_per_entry. */
typedef struct work_curve_set {
    bs_long kind;
    bs_long capacity;
    bs_long count;
    bs_long max_ndim;
    bs_long size_bound1; /* 600: degree + 1; 500: order */
    bs_long size_bound2; /* 600: degree + 1; 500: pole count */
    bs_long extra_per_entry;
    entry_head *entries;
    void *desc_base;
    void *desc_next; /* byte cursor, kept 8-byte aligned */
    void *desc_end;
    double *data_base;
    double *data_next;
    double *data_end;
} work_curve_set;

/* Bytes of description pool reserved per curve-set slot, and what a chain of
 * c pieces takes from it (description, c indices, four spare words, rounded
 * up to 8 bytes). */
#define VS_CURVE_DESC_SLOT 128
#define VS_CHAIN_DESC_BYTES(c)                                                                     \
    ((((size_t)sizeof(chain_curve_desc) + (size_t)(c) * sizeof(bs_long) + 4 * sizeof(void *)) +    \
      7) &                                                                                         \
     ~(size_t)7)

/* ---- row count of a rational code -------------------------------------- */
/* Denominator rows of a rational code: 0 for RAT0, 1 for RATALL, one per set
 * bit for RAT1..RAT123; 0 for any code outside the table. */
VARSELL_API bs_long BStypcvdim1(bs_long rational);

/* ---- field readers of entries (RC_INVALID for a null entry or another kind) */
/* Kind 600. */
VARSELL_API void BSredstrcv1(const entry_head *entry, bs_long *type, bs_long *ndim, bs_long *degree,
                             bs_long *rational, double **coef, bs_long *rc);
/* Kind 500. */
VARSELL_API void BSredstrcv5(const entry_head *entry, bs_long *type, bs_long *ndim, bs_long *order,
                             bs_long *num_poles, bs_long *rational, bs_short *uniform,
                             double **poles, double **knots, bs_long *rc);
/* Kind 650. */
VARSELL_API void BSredstrcv9(const entry_head *entry, bs_long *type, bs_long *num_pieces,
                             bs_long **pieces, double **breaks, bs_long *rc);
/* Kind 900. */
VARSELL_API void BSredstrsf1(const entry_head *entry, bs_long *type, bs_long *ndim,
                             bs_long *degree_u, bs_long *degree_v, bs_long *rational, double **coef,
                             bs_long *rc);
/* Kind 800. */
VARSELL_API void BSredstrsf5(const entry_head *entry, bs_long *type, bs_long *ndim,
                             bs_long *order_u, bs_long *order_v, bs_long *num_poles_u,
                             bs_long *num_poles_v, bs_long *rational, bs_short *uniform_u,
                             bs_short *uniform_v, double **poles, double **knots_u,
                             double **knots_v, bs_long *rc);

/* ---- entry access in sets ------------------------------------------------ */
/* *entry = head of entry index; RC_INVALID for a null set or an index
 * outside 0..count-1. */
VARSELL_API void BSredwrkcv1(const work_curve_set *set, bs_long index, entry_head **entry,
                             bs_long *rc);
VARSELL_API void BSredwrksf1(const work_surface_set *set, bs_long index, entry_head **entry,
                             bs_long *rc);

/* ---- curve sets ------------------------------------------------------------ */
/* New empty curve set of kind 600 or 500, stored through the handle before
 * its pools are allocated (a failed creation leaves a record that
 * BSendwrkcv1 releases).  RC_INVALID for another kind or a negative size,
 * RC_NO_MEMORY when an allocation fails.  BSiniwrkcv1 has no extra doubles. */
VARSELL_API void BSiniwrkcv1(bs_long capacity, bs_long kind, bs_long max_ndim, bs_long size_bound1,
                             bs_long size_bound2, work_curve_set **handle, bs_long *rc);
VARSELL_API void BSiniwrkcv2(bs_long capacity, bs_long kind, bs_long max_ndim, bs_long size_bound1,
                             bs_long size_bound2, bs_long extra_per_entry, work_curve_set **handle,
                             bs_long *rc);
/* Frees a curve set with its pools (RC_INVALID for null); the caller's
 * pointer is not cleared. */
VARSELL_API void BSendwrkcv1(work_curve_set *set, bs_long *rc);

/* Writers of curve entries into a set of kind 600 (cv1, cv2) or 500 (cv5,
 * cv6).  A full set is replaced through the handle by a copy with room for
 * at least 2 count + 2 entries; on failure of that growth the caller's set
 * stays as it was and the code is RC_NO_MEMORY.  The entry gets tag -1 and,
 * when the set has extra_per_entry doubles, extra pointing at them (else
 * null); *index = the count before the write.  RC_INVALID for a wrong set
 * kind or type, a negative size or a rational code outside the table.
 * cv1/cv5 reserve (the caller fills the data), cv2/cv6 copy it; knots are
 * reserved and copied only when uniform is 0. */
VARSELL_API void BSwriwrkcv1(work_curve_set **handle, bs_long type, bs_long ndim, bs_long degree,
                             bs_long rational, bs_long *index, entry_head **entry, double **coef,
                             bs_long *rc);
VARSELL_API void BSwriwrkcv2(work_curve_set **handle, bs_long type, bs_long ndim, bs_long degree,
                             bs_long rational, const double *coef, bs_long *index,
                             entry_head **entry, bs_long *rc);
VARSELL_API void BSwriwrkcv5(work_curve_set **handle, bs_long type, bs_long ndim, bs_long order,
                             bs_long num_poles, bs_long rational, bs_short uniform, bs_long *index,
                             entry_head **entry, double **poles, double **knots, bs_long *rc);
VARSELL_API void BSwriwrkcv6(work_curve_set **handle, bs_long type, bs_long ndim, bs_long order,
                             bs_long num_poles, bs_long rational, bs_short uniform,
                             const double *poles, const double *knots, bs_long *index,
                             entry_head **entry, bs_long *rc);

/* Copies every entry of src, in order, to the end of dst, both sets of the
 * given kinds (600/500 curve sets, 900/800 surface sets, passed as void *).
 * Heads keep kind, ndim, tag; descriptions, data, chain indices and curve
 * extra doubles are copied into dst's pools.  Never grows dst: RC_NO_MEMORY
 * (nothing copied) when dst lacks slots or pool room; RC_INVALID for null
 * sets, differing kinds or, for curves, differing extra_per_entry. */
VARSELL_API void BScpywrkwrk(bs_long src_kind, const void *src, bs_long dst_kind, void *dst,
                             bs_long *rc);

/* Doubles an entry's data takes in a set (rows of coefficients or poles,
 * stored knots, breaks; without extra doubles); -1 for an unknown kind. */
VARSELL_API int64_t VSentry_data_size(const entry_head *entry);

BS_EXTERN_C_END

#endif
