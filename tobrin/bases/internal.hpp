// Helpers shared by the routines of this directory (internal, never
// exported): small work arrays of the knot routines and the snapping of
// root values to the unit interval.  The larger topics have their own
// internal modules (work_sets, basis_passes, structured_text_form,
// chebyshev_tables, elliptic_kernels, quadratic_pencil).
#ifndef TOBRIN_BASES_INTERNAL_HPP
#define TOBRIN_BASES_INTERNAL_HPP

#include <cstddef>

#include "outside/varsell/vs_guard.hpp"
#include "common/bs_types.h"

namespace bs {

// ---- knot insertion and order raising ---------------------------------------

// Work array of n values: local storage up to Small values, scratch memory
// beyond (RC_NO_SCRATCH on refusal).
template <class T, size_t Small = 10>
class SmallArray {
public:
    SmallArray(size_t n, bs_long *rc) : block_(n > Small ? n * sizeof(T) : 0, rc) {
        ptr_ = n > Small ? block_.as<T>() : local_;
    }
    T *data() const { return ptr_; }
    T &operator[](size_t i) const { return ptr_[i]; }

private:
    T local_[Small] = {};
    ScratchBlock block_;
    T *ptr_;
};

// ---- leaf solvers of common roots ------------------------------------------
// True when v lies in [-1 - e, 1 + e]; *out is v snapped to exactly +1 when
// |v - 1| < e, else to -1 when |v + 1| < e, else v.
inline bool snapped_unit_value(double v, double e, double *out) {
    if (!(v >= -1.0 - e && v <= 1.0 + e)) return false;
    if (v - 1.0 < e && 1.0 - v < e)
        *out = 1.0;
    else if (v + 1.0 < e && -1.0 - v < e)
        *out = -1.0;
    else
        *out = v;
    return true;
}

} // namespace bs

#endif
