/* Surfaces from cross-section and trace curves in the outside library
 * gostrin.
 *
 * BSmove_crs is a recording stand-in: no specification available to this
 * layer describes how the surface is formed from its inputs, what its
 * option shorts and 72-byte area mean, or what it allocates, so it builds
 * nothing.  It records the call (the thirteen arguments as passed) and sets
 * RC_UNSUPPORTED. */
#ifndef GS_SWEEPS_H
#define GS_SWEEPS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* The arguments of the last BSmove_crs call and the number of calls. */
typedef struct gs_move_crs_call {
    bs_long calls;
    void *args[4];
    bs_short option1, option2;
    void *area;
    unsigned char area_bytes[72]; /* the area's content at the call */
    void *optional[4];
    void *arg5;
} gs_move_crs_call;

/* Records the call in the record returned by BSmove_crs_record (the
 * arguments and a copy of the 72 bytes of area, when not null) and sets
 * *rc to RC_UNSUPPORTED (50); reads nothing else and writes nothing. */
GOSTRIN_API void BSmove_crs(void *arg1, void *arg2, void *arg3, void *arg4, bs_short option1,
                            bs_short option2, void *area, void *opt1, void *opt2, void *opt3,
                            void *opt4, void *arg5, bs_long *rc);

/* The call record of BSmove_crs (calls 0 before the first call). */
GOSTRIN_API const gs_move_crs_call *BSmove_crs_record(void);

BS_EXTERN_C_END

#endif
