/* Remote directories made reachable as local directories.
 * A node is a computer name; each node that can be reached is configured
 * with the local directory under which its file system appears (the file
 * named by the environment variable ZNPMOUNT_CONFIG, lines
 * "node <name> <directory>"; other lines are ignored).  Every call is
 * written to the file named by ZNPMOUNT_LOG, when set. */
#ifndef OUTSIDE_ZNPMOUNT_ZNPMOUNT_H
#define OUTSIDE_ZNPMOUNT_ZNPMOUNT_H

#include "common/bs_export.h"

/* Capacity of the local path written by ZNPMOUNT_filesystem_mount, NUL included. */
#define ZNPMOUNT_LOCAL_PATH_MAX 256

BS_EXTERN_C_BEGIN

/* Mounts directory `path` of `node` (matched without regard to case).  The
 * path may be written with '/' or '\' separators; a ".." component is
 * refused.  Returns 1 and writes the local directory (at most
 * ZNPMOUNT_LOCAL_PATH_MAX characters with the NUL) into local_path when the
 * node is configured and the directory exists; 0 otherwise, local_path
 * then empty.  A repeated mount of the same directory is one mount.
 * `flags` is reserved (0). */
ZNPMOUNT_API int ZNPMOUNT_filesystem_mount(const char *node, const char *path, char *local_path,
                                           int flags);

/* Releases every mount made so far. */
ZNPMOUNT_API void ZNPMOUNT_unmount_all(void);

BS_EXTERN_C_END

#endif
