// Squared distances from a point to the axis boxes of the poles of span
// pairs: the surface lies in the hull of the poles of each span pair, so
// the box distance bounds the distance to that piece from below.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_boxes.h"
#include "quellan/operations/internal.hpp"
#include "quellan/operations/surface_projection.h"

// The result for v span i and u span j goes to distances[i * nu + j]. BSptperpsf undoes this with
// pos % nu and pos / nu: for nu = 3, entry 5 is u span 2, v span 1. Changing the order here breaks
// that lookup.
extern "C" void BSsfspndst(bspline_surface *surface, const double *point, bs_long nu, bs_long nv,
                           const bs_long *u_spans, const bs_long *v_spans, double *distances,
                           bs_long *rc) {
    *rc = RC_OK;
    if (!bs::surface_ok(surface) || !point || !bs::finite3(point) || nu < 0 || nv < 0 ||
        (nu > 0 && nv > 0 && (!u_spans || !v_spans || !distances))) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSsfspndst");
    }
    // Changes the caller's surface, which is why it is not const.
    if (!surface->rational) surface->weights = nullptr;
    const bs_long ku = surface->u_order, kv = surface->v_order, np = surface->u_num_poles;
    // Keeps the pole window of each span inside the net. With order 4 and 6 poles, spans 3 to 5
    // are accepted, and their windows start at poles 0 to 2 and end at poles 3 to 5. Both lists
    // are checked before a pole is read.
    for (bs_long j = 0; j < nu; ++j)
        if (u_spans[j] < ku - 1 || u_spans[j] > surface->u_num_poles - 1) *rc = RC_INVALID;
    for (bs_long i = 0; i < nv; ++i)
        if (v_spans[i] < kv - 1 || v_spans[i] > surface->v_num_poles - 1) *rc = RC_INVALID;
    if (*rc != RC_OK) return bs::trace(rc, "BSsfspndst");
    const bs_long count = ku * kv;
    // One buffer, refilled for each span pair, since every window has ku * kv poles.
    bs::ScratchArray<double> box_poles(3 * (size_t)count, rc);
    bs::ScratchArray<double> box_weights(surface->rational ? (size_t)count : 0, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSsfspndst");
    for (bs_long i = 0; i < nv; ++i)
        for (bs_long j = 0; j < nu; ++j) {
            const bs_long r0 = v_spans[i] - kv + 1, c0 = u_spans[j] - ku + 1;
            for (bs_long r = 0; r < kv; ++r)
                for (bs_long c = 0; c < ku; ++c) {
                    // Poles are stored with u running fastest. For np = 6, both orders 4, u span 4
                    // and v span 3, the window starts at r0 = 0, c0 = 1, so r = 2, c = 1 copies
                    // pole 14 to slot 9.
                    const bs_long src = (r0 + r) * np + c0 + c, dst = r * ku + c;
                    for (int d = 0; d < 3; ++d)
                        box_poles[(size_t)(3 * dst + d)] = surface->poles[3 * src + d];
                    if (surface->rational) box_weights[(size_t)dst] = surface->weights[src];
                }
            double mn[3], mx[3];
            if (!BSbx2(rc, &count, box_poles.data(),
                       surface->rational ? box_weights.data() : nullptr, mn, mx) ||
                !BSbx3(rc, point, mn, mx, &distances[i * nu + j]))
                return bs::trace(rc, "BSsfspndst");
        }
}
