// Temporary curves freed on scope exit, and flattened poles.
#include "quellan/operations/temp_curve.hpp"

#include "outside/varsell/vs_core.h"
#include "common/bs_guard.hpp"

namespace bs {

TempCurve::~TempCurve() {
    if (!cv_) return;
    bs_long local = RC_OK;
    BSfreecv(&local, cv_);
    if (local != RC_OK && rc_ && *rc_ == RC_OK) *rc_ = local;
}

bool TempCurve::alloc(bs_short order, bs_long num_poles, bs_short rational, bs_long *rc,
                      bs_long code) {
    rc_ = rc;
    bs_long local = RC_OK;
    BSalloccv(order, num_poles, rational, 0, &cv_, &local);
    if (local != RC_OK) {
        cv_ = nullptr;
        *rc = code != RC_OK && local == RC_NO_MEMORY ? code : local;
        return false;
    }
    return true;
}

bool TempCurve::copy_of(const bspline_curve *src, bs_long *rc, bs_long code) {
    if (!alloc(src->order, src->num_poles, src->rational, rc, code)) return false;
    return BScv_copy(rc, src, cv_) == TRUE && *rc == RC_OK;
}

void flatten_z(bspline_curve *c) {
    for (bs_long i = 0; i < c->num_poles; ++i) c->poles[3 * i + 2] = 0.0;
}

} // namespace bs
