// Standalone B-spline surface: one owned block holding the poles, the u and
// v knot vectors (both always reserved), the caller's extra bytes, the entry
// head and its description; the pole address is the block address.
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/work_sets.hpp"
#include "tobrin/bases/structured_entries.h"

// Validates the shape, totals poles and both knot vectors as one run of doubles, then allocates
// once and points the description into that run. The outputs repeat the description's pointers and
// are set only on success. Pole and knot values are not written here, so the caller must fill them
// before the surface is evaluated.
extern "C" void BSallstrsf5(bs_long type, bs_long ndim, const bs_long order[2],
                            const bs_long num_poles[2], bs_long rational, const bs_short uniform[2],
                            bs_long extra_bytes, entry_head **entry_out, double **poles_out,
                            double **knots_u_out, double **knots_v_out, bs_long *rc) {
    *rc = RC_OK;
    if (!order || !num_poles || !uniform || !entry_out || !poles_out || !knots_u_out ||
        !knots_v_out || type != BSPLIN || ndim < 0 || order[0] < 1 || order[1] < 1 ||
        num_poles[0] < 1 || num_poles[1] < 1 || extra_bytes < 0 ||
        !bs::is_rational_code(rational)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSallstrsf5");
    }
    const int64_t npoles = bs::block_size(ndim, rational, num_poles[0], num_poles[1]);
    // A knot vector has poles + order entries: 7 poles of order 4 need 11 knots.
    const int64_t nku = (int64_t)num_poles[0] + order[0];
    const int64_t nkv = (int64_t)num_poles[1] + order[1];
    // The negative refusal code is tested first, because adding the knot counts could otherwise
    // hide it. The limit covers poles and knots together.
    if (npoles < 0 || npoles + nku + nkv > bs::kMaxSetDoubles) {
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSallstrsf5");
    }
    const size_t data_bytes = sizeof(double) * (size_t)(npoles + nku + nkv);
    // Only the extra bytes can break the multiple of 8, so rounding after them keeps the head and
    // the description aligned.
    const size_t head_at = bs::round_up8(data_bytes + (size_t)extra_bytes);
    const size_t total = head_at + sizeof(entry_head) + sizeof(bspline_surface_desc);
    char *block = static_cast<char *>(BSdbgalloc(total));
    if (!block) {
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSallstrsf5");
    }
    auto *head = reinterpret_cast<entry_head *>(block + head_at);
    auto *desc = reinterpret_cast<bspline_surface_desc *>(head + 1);
    double *poles = reinterpret_cast<double *>(block);
    desc->type = type;
    desc->ndim = ndim;
    desc->order_u = order[0];
    desc->order_v = order[1];
    desc->num_poles_u = num_poles[0];
    desc->num_poles_v = num_poles[1];
    desc->rational = rational;
    // The uniform flags are only recorded. They change neither the block size nor the knot
    // pointers, which are set for uniform directions too.
    desc->uniform_u = uniform[0];
    desc->uniform_v = uniform[1];
    desc->poles = poles;
    desc->knots_u = poles + npoles;
    // With 48 pole doubles and nku = 11, the u knots start at double 48 and the v knots at double
    // 59.
    desc->knots_v = poles + npoles + nku;
    head->kind = KIND_BSPLINE_SURFACE;
    head->desc = desc;
    head->ndim = ndim;
    head->tag = 0;
    head->extra = extra_bytes > 0 ? block + data_bytes : nullptr;
    *entry_out = head;
    *poles_out = desc->poles;
    *knots_u_out = desc->knots_u;
    *knots_v_out = desc->knots_v;
}
