/* Test helpers of the mount library. */
#ifndef OUTSIDE_ZNPMOUNT_ZNPMOUNT_TESTING_H
#define OUTSIDE_ZNPMOUNT_ZNPMOUNT_TESTING_H

#include "common/bs_export.h"

BS_EXTERN_C_BEGIN
/* Forgets the configuration and the mounts; the next call reads
 * ZNPMOUNT_CONFIG again. */
ZNPMOUNT_API void ZNPMOUNT_reset(void);
/* Adds a node and the local directory it appears under. */
ZNPMOUNT_API void ZNPMOUNT_add_node(const char *node, const char *directory);
/* The number of mounts held now. */
ZNPMOUNT_API int ZNPMOUNT_mount_count(void);
BS_EXTERN_C_END

#endif
