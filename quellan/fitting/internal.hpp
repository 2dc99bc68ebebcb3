// Helpers shared by the routines of this directory (internal, never exported).
#ifndef QUELLAN_FITTING_INTERNAL_HPP
#define QUELLAN_FITTING_INTERNAL_HPP

#include <array>
#include <cstddef>

#include "outside/varsell/vs_guard.hpp"
#include "common/bs_types.h"
#include "common/bs_records.hpp"

namespace bs {
namespace fit {

// ---- working arrays --------------------------------------------------------

// An array of n elements in local storage while n <= N, else in scratch
// memory (RC_NO_SCRATCH in *rc when refused); freed on every return.
template <class T, size_t N>
class LocalOrScratch {
public:
    LocalOrScratch(size_t n, bs_long *rc) : scratch_(n > N ? n : 0, rc) {
        data_ = n > N ? scratch_.data() : local_.data();
    }
    T *data() const { return data_; }
    T &operator[](size_t i) const { return data_[i]; }

private:
    std::array<T, N> local_{};
    ScratchArray<T> scratch_;
    T *data_ = nullptr;
};

// ---- curve records -----------------------------------------------------------

// Frees an owned curve record (BSalloccv) and clears the pointer; a failing
// release sets *rc only when it is still RC_OK.
void free_curve(bspline_curve *&cv, bs_long *rc);
void free_surface(bspline_surface *&sf, bs_long *rc);

// Cartesian pole i of a curve (divided by its weight when rational).
void cartesian_pole(const bspline_curve *cv, bs_long i, double *out);

// The record rule of this directory: order 1..64, poles >= order, knot
// count, arrays present, weights when rational; knot values not read.
inline bool curve_ok(const bspline_curve *cv) { return curve_record_ok(cv, 64, KnotCheck::none); }

} // namespace fit
} // namespace bs

#endif
