// Temporary curves freed on scope exit, and flattened poles.
#include "quellan/operations/temp_curve.hpp"

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_guard.hpp"

namespace bs {

// Creates, fills and releases short-lived curves. Releasing runs on a local status word, so it
// cannot hide an earlier error in *rc. copy_of relies on alloc to give the destination its room
// before the copy.
void free_temp(bspline_curve *&c, bs_long *rc) {
    bs_long r = RC_OK;
    BSfreecv(&r, c);
    c = nullptr;
    if (r != RC_OK && *rc == RC_OK) *rc = r;
}

bool TempCurve::alloc(bs_short order, bs_long num_poles, bs_short rational, bs_long *rc,
                      bs_long code) {
    report_to(rc);
    bs_long local = RC_OK;
    bspline_curve *c = nullptr;
    BSalloccv(order, num_poles, rational, 0, &c, &local);
    // The caller's code replaces RC_NO_MEMORY only; other failures pass through, and the curve
    // held before is not replaced.
    if (local != RC_OK) {
        *rc = code != RC_OK && local == RC_NO_MEMORY ? code : local;
        return false;
    }
    reset(c);
    return true;
}

bool TempCurve::copy_of(const bspline_curve *src, bs_long *rc, bs_long code) {
    if (!alloc(src->order, src->num_poles, src->rational, rc, code)) return false;
    return BScv_copy(rc, src, get()) == TRUE && *rc == RC_OK;
}

void flatten_z(bspline_curve *c) {
    for (bs_long i = 0; i < c->num_poles; ++i) c->poles[3 * i + 2] = 0.0;
}

} // namespace bs
