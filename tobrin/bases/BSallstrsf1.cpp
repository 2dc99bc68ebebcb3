// Standalone polynomial patch: one owned block holding, in order, the
// coefficients, the caller's extra bytes, the entry head and its
// description, so that freeing the coefficient address frees the entry.
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/work_sets.hpp"
#include "tobrin/bases/structured_entries.h"

// Checks the arguments, sizes the block in 64 bits and allocates once, then places the head and
// description behind the data and links them. Both outputs are assigned last, so a refused call
// leaves them untouched. The coefficients and extra bytes are left for the caller to fill.
extern "C" void BSallstrsf1(bs_long type, bs_long ndim, bs_long degree_u, bs_long degree_v,
                            bs_long rational, bs_long extra_bytes, entry_head **entry_out,
                            double **coef_out, bs_long *rc) {
    *rc = RC_OK;
    if (!entry_out || !coef_out || !bs::is_poly_type(type) || ndim < 0 || degree_u < 0 ||
        degree_v < 0 || extra_bytes < 0 || !bs::is_rational_code(rational)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSallstrsf1");
    }
    // Each degree is widened before the + 1, so the addition cannot overflow bs_long. A negative
    // result means the size was refused.
    const int64_t ncoef =
        bs::block_size(ndim, rational, (int64_t)degree_u + 1, (int64_t)degree_v + 1);
    if (ncoef < 0) {
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSallstrsf1");
    }
    // The extra byte count is arbitrary, so the head offset is rounded up to stay aligned: 48
    // coefficients and 5 extra bytes give 389, hence 392.
    const size_t head_at = bs::round_up8(sizeof(double) * (size_t)ncoef + (size_t)extra_bytes);
    const size_t total = head_at + sizeof(entry_head) + sizeof(poly_surface_desc);
    char *block = static_cast<char *>(BSdbgalloc(total));
    if (!block) {
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSallstrsf1");
    }
    auto *head = reinterpret_cast<entry_head *>(block + head_at);
    auto *desc = reinterpret_cast<poly_surface_desc *>(head + 1);
    desc->type = type;
    desc->ndim = ndim;
    desc->degree_u = degree_u;
    desc->degree_v = degree_v;
    desc->rational = rational;
    desc->coef = reinterpret_cast<double *>(block);
    head->kind = KIND_POLY_SURFACE;
    head->desc = desc;
    head->ndim = ndim;
    head->tag = 0;
    // Null tells readers that no extra bytes were requested.
    head->extra = extra_bytes > 0 ? block + sizeof(double) * (size_t)ncoef : nullptr;
    *entry_out = head;
    *coef_out = desc->coef;
}
