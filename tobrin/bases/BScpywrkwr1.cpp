// Copies the listed entries of one work set, in the order listed, to the
// end of another of the same kind, creating the destination when the handle
// holds null.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/work_sets.hpp"
#include "tobrin/bases/structured_entries.h"

extern "C" void BScpywrkwr1(bs_long src_kind, const void *src, bs_long dst_kind, void **dst_handle,
                            bs_long count, const bs_long indices[], bs_long *rc) {
    *rc = RC_OK;
    if (src_kind != dst_kind || count <= 0 || !indices)
        *rc = RC_INVALID;
    else
        bs::copy_set_entries(src_kind, src, dst_kind, dst_handle, count, indices, true, rc);
    bs::trace(rc, "BScpywrkwr1");
}
