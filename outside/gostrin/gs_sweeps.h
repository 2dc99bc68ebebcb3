/* Surfaces from cross-section and trace curves in the outside library
 * gostrin.
 *
 * BSmove_crs is a recording stand-in: how the surface is formed from its
 * inputs, what its option shorts and 72-byte area mean and what it
 * allocates is not known to this layer, so it builds nothing. */
#ifndef GS_SWEEPS_H
#define GS_SWEEPS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Records the call with VSstandin_record (vs_core.h) under the name
 * "BSmove_crs": the twelve argument words before rc in order (pointers as
 * their addresses, the option shorts as their values) and, when area is not
 * null, its 72 bytes as nine doubles; sets *rc to RC_UNSUPPORTED (50).
 * Reads nothing else and writes nothing. */
GOSTRIN_API void BSmove_crs(void *arg1, void *arg2, void *arg3, void *arg4, bs_short option1,
                            bs_short option2, void *area, void *opt1, void *opt2, void *opt3,
                            void *opt4, void *arg5, bs_long *rc);

BS_EXTERN_C_END

#endif
