/* Test-only interface of the varsell layer: live block counts, allocation
 * failure injection and the log of BSdbgrc calls.  Not for production use. */
#ifndef VS_TESTING_H
#define VS_TESTING_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Blocks from BSdbgalloc/BSdbgralloc and from BSdbgsalloc not yet freed. */
VARSELL_API bs_long VStest_live_owned(void);
VARSELL_API bs_long VStest_live_scratch(void);
/* Make the n-th allocation from now (1 = the next one, owned or scratch)
 * fail; 0 switches injection off.  Only one failure is injected. */
VARSELL_API void VStest_fail_nth_alloc(bs_long n);
/* Allocations made since the last VStest_reset_alloc_count. */
VARSELL_API bs_long VStest_alloc_count(void);
VARSELL_API void VStest_reset_alloc_count(void);
/* The BSdbgrc log, oldest first. */
VARSELL_API bs_long VStest_trace_count(void);
VARSELL_API bs_long VStest_trace_code(bs_long i);
VARSELL_API const char *VStest_trace_name(bs_long i);
VARSELL_API void VStest_trace_clear(void);

/* Call record of the stand-ins for outside operations whose working is not
 * described (BSpch_intop, BSxcvsfbxop, BSmvcsnsfvc, BSortcvsfvc): each such
 * stand-in records its call here and returns RC_UNSUPPORTED.  The record
 * keeps the latest call only: the stand-in's name, its argument words in
 * order without the status word (a pointer as its address, an integer as
 * its value) and the doubles it read behind the pointers whose content its
 * caller fixes.  At most 64 words and 16 values are kept. */
VARSELL_API void VStest_standin_record(const char *name, bs_long word_count,
                                       const intptr_t *words, bs_long value_count,
                                       const double *values);
VARSELL_API const char *VStest_standin_name(void);
VARSELL_API bs_long VStest_standin_word_count(void);
VARSELL_API intptr_t VStest_standin_word(bs_long i);
VARSELL_API bs_long VStest_standin_value_count(void);
VARSELL_API double VStest_standin_value(bs_long i);
VARSELL_API void VStest_standin_clear(void);

BS_EXTERN_C_END

#endif
