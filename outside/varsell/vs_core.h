/* Core services of the outside library varsell: memory, error trace, the
 * tolerance record, B-spline record allocation/copy/release and vector
 * arithmetic.  Every status word is cleared by the caller; these routines
 * write it only on failure. */
#ifndef VS_CORE_H
#define VS_CORE_H

#include <stddef.h>
#include <stdio.h>

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* ---- memory ---------------------------------------------------------- */
/* Owned memory handed to callers; null on failure (callers report
 * RC_NO_MEMORY).  BSdbgralloc grows a block like realloc (null keeps it). */
VARSELL_API void *BSdbgalloc(size_t bytes);
VARSELL_API void *BSdbgralloc(void *block, size_t bytes);
VARSELL_API void BSdbgfree(void *block);
/* Scratch memory freed before the routine returns; null on failure
 * (callers report RC_NO_SCRATCH). */
VARSELL_API void *BSdbgsalloc(size_t bytes);
VARSELL_API void BSdbgsfree(void *block);

/* ---- error trace ----------------------------------------------------- */
/* Records one failing exit of a routine (code and name); no effect on any
 * result.  Setting VARSELL_TRACE in the environment also prints it. */
VARSELL_API void BSdbgrc(bs_long code, const char *name);
/* Call record of the stand-ins for outside operations whose working is not
 * described (BSpch_intop, BSxcvsfbxop, BSmvcsnsfvc, BSortcvsfvc, BSmove_crs): each such
 * stand-in records its call here and returns RC_UNSUPPORTED.  The record
 * keeps the latest call only: the stand-in's name, its argument words in
 * order without the status word (a pointer as its address, an integer as
 * its value) and the doubles it read behind the pointers whose content its
 * caller fixes.  At most 64 words and 16 values are kept, in fixed storage.
 * Test builds read it back through VStest_standin_* (vs_testing.h). */
VARSELL_API void VSstandin_record(const char *name, bs_long word_count, const intptr_t *words,
                                  bs_long value_count, const double *values);

/* ---- tolerances ------------------------------------------------------ */
/* Indexed by the BSTOLPAR_ entry numbers of common/bs_types.h. */
VARSELL_API extern double BSparameters[BSTOLPAR_COUNT];
/* Sets one entry; RC_INVALID for an entry outside the array.  TRUE. */
VARSELL_API bs_short BSchangepar(bs_long *rc, bs_long entry, double value);
/* Sets base_tol. */
VARSELL_API void BSchgdeppar(double value, bs_long *rc);
/* Writes the documented defaults back into every entry. */
VARSELL_API void BSresetpar(void);

/* ---- B-spline records ------------------------------------------------ */
/* New curve with arrays for num_poles poles, num_poles + order knots,
 * weights when rational and num_boundaries parameter pairs; the scalars
 * order, num_poles, num_knots, rational and num_boundaries are set, all
 * flags cleared.  RC_NO_MEMORY, or RC_INVALID for bad counts. */
VARSELL_API void BSalloccv(bs_short order, bs_long num_poles, bs_short rational,
                           bs_short num_boundaries, bspline_curve **out, bs_long *rc);
/* The same for a surface; boundary entries start empty (num_points 0). */
VARSELL_API void BSallocsf(bs_short u_order, bs_short v_order, bs_long u_num_poles,
                           bs_long v_num_poles, bs_short rational, bs_short num_boundaries,
                           bspline_surface **out, bs_long *rc);
/* Copy into a destination that already has room for the source's arrays. */
VARSELL_API bs_short BScv_copy(bs_long *rc, const bspline_curve *src, bspline_curve *dst);
VARSELL_API bs_short BSsf_copy(bs_long *rc, const bspline_surface *src, bspline_surface *dst);
/* Free a record made by BSalloccv / BSallocsf (or a reader) with its arrays;
 * a null record is accepted. */
VARSELL_API bs_short BSfreecv(bs_long *rc, bspline_curve *cv);
VARSELL_API bs_short BSfreesf(bs_long *rc, bspline_surface *sf);
/* Attach scratch arrays to a caller's header (poles, knots, weights when
 * rational; no boundaries) and release them again.  The release writes the
 * status only on its own failure, so a code already set stays. */
VARSELL_API void BSstallcvfl(bs_long num_poles, bs_short rational, bs_long num_knots,
                             bspline_curve *hdr, bs_long *rc);
VARSELL_API void BSstfrecvfl(bs_long *rc, bspline_curve *hdr);
VARSELL_API void BSstallsffl(bs_long u_num_poles, bs_long v_num_poles, bs_short rational,
                             bs_long u_num_knots, bs_long v_num_knots, bspline_surface *hdr,
                             bs_long *rc);
VARSELL_API void BSstfresffl(bs_long *rc, bspline_surface *hdr);

/* ---- blocks and vectors ---------------------------------------------- */
VARSELL_API void BSblkmv(bs_long bytes, const void *src, void *dst); /* overlap allowed */
VARSELL_API void BSmkvec(bs_long *rc, double *out, const double *from, const double *to);
VARSELL_API void BScrossp(bs_long *rc, const double *a, const double *b, double *out);
VARSELL_API double BSdotp(bs_long *rc, const double *a, const double *b);
VARSELL_API double BSlenvec(bs_long *rc, const double *v);
VARSELL_API double BSlenvecsq(bs_long *rc, const double *v);
/* v made unit in place: TRUE; FALSE with RC_ZERO_LENGTH when |v| <= zero_tol. */
VARSELL_API bs_short BSnorvec(bs_long *rc, double *v);
VARSELL_API double BSdistptpt(bs_long *rc, const double *p, const double *q);
VARSELL_API double BSdistptpts(bs_long *rc, const double *p, const double *q);

/* ---- text helpers ---------------------------------------------------- */
/* Consumes the rest of the current line (through the newline or EOF). */
VARSELL_API void BSreadln(FILE *stream);

BS_EXTERN_C_END

#endif
