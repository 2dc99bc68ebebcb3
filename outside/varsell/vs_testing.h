/* Test-only interface of the varsell layer: live block counts, allocation
 * failure injection and the log of BSdbgrc calls.  Built into libvarsell
 * only in test builds (VS_TEST_HOOKS: BS_BUILD_TESTS or BS_FUZZ); a release
 * build exports none of it. */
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
/* One C++ allocation (operator new of a test program) taken into the same
 * sequence as the varsell allocations, while sharing is on (the default):
 * it is counted by VStest_alloc_count and is the one to fail when it is the
 * n-th of VStest_fail_nth_alloc (TRUE then).  So every loop over the
 * allocations of a call reaches its C++ allocations too. */
VARSELL_API bs_short VStest_counted_new(void);
/* Sharing on (1) or off (0); returns the previous setting. */
VARSELL_API bs_short VStest_share_new(bs_short on);
/* Allocations made since the last VStest_reset_alloc_count. */
VARSELL_API bs_long VStest_alloc_count(void);
VARSELL_API void VStest_reset_alloc_count(void);
/* The BSdbgrc log, oldest first: the latest 256 traces at most (older ones
 * are overwritten), names cut to 31 characters. */
VARSELL_API bs_long VStest_trace_count(void);
VARSELL_API bs_long VStest_trace_code(bs_long i);
VARSELL_API const char *VStest_trace_name(bs_long i);
VARSELL_API void VStest_trace_clear(void);

/* The latest stand-in call recorded by VSstandin_record (vs_core.h). */
VARSELL_API const char *VStest_standin_name(void);
VARSELL_API bs_long VStest_standin_word_count(void);
VARSELL_API intptr_t VStest_standin_word(bs_long i);
VARSELL_API bs_long VStest_standin_value_count(void);
VARSELL_API double VStest_standin_value(bs_long i);
VARSELL_API void VStest_standin_clear(void);

BS_EXTERN_C_END

#endif
