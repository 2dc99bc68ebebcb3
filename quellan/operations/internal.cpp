// Helpers shared by the routines of this directory.
#include "quellan/operations/internal.hpp"

#include <cstring>

#include "outside/varsell/vs_core.h"

namespace bs {

// ---- boundary arrays of surfaces ----------------------------------------

namespace {
// The hidden entry's points field holds this address as its mark.
double boundary_array_mark = 0.0;
} // namespace

surface_boundary *boundary_array_alloc(bs_short count) {
    auto *block = static_cast<surface_boundary *>(
        BSdbgsalloc(sizeof(surface_boundary) * ((size_t)count + 1)));
    if (!block) return nullptr;
    std::memset(block, 0, sizeof(surface_boundary) * ((size_t)count + 1));
    block[0].num_points = count;
    block[0].points = &boundary_array_mark;
    return block + 1;
}

bool boundary_array_free(surface_boundary *entries) {
    surface_boundary *block = entries - 1;
    if (block->points != &boundary_array_mark) return false;
    for (bs_long i = block->num_points - 1; i >= 0; --i) {
        BSdbgsfree(entries[i].points);
        entries[i].points = nullptr;
    }
    BSdbgsfree(block);
    return true;
}


// ---- temporary curves ---------------------------------------------------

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
