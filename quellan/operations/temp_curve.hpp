// Temporary curves of the operations (internal): a curve freed on scope
// exit, and the flattening of poles into the XY plane.
#ifndef QUELLAN_OPERATIONS_TEMP_CURVE_HPP
#define QUELLAN_OPERATIONS_TEMP_CURVE_HPP

#include <cstddef>

#include "common/bs_types.h"
#include "outside/varsell/vs_guard.hpp"

namespace bs {

// A curve from BSalloccv that is freed on scope exit (bs::CurveOwner).  A
// failed release sets the status word only when it is still RC_OK (a first
// failure is kept).
class TempCurve : public CurveOwner {
public:
    TempCurve() = default;
    explicit TempCurve(bs_long *rc) : CurveOwner(nullptr, rc) {}
    // Allocates a curve with room for num_poles poles (and weights); on
    // failure sets *rc (RC_NO_MEMORY, or code when given) and returns false.
    bool alloc(bs_short order, bs_long num_poles, bs_short rational, bs_long *rc,
               bs_long code = RC_OK);
    // Allocates a curve with src's sizes and copies src into it.
    bool copy_of(const bspline_curve *src, bs_long *rc, bs_long code = RC_OK);
};

// Frees c (when not null) and clears it; a failed release sets *rc only
// while it is still RC_OK.
void free_temp(bspline_curve *&c, bs_long *rc);

// The curves c[0 .. n) of a routine, each freed with free_temp on scope
// exit; n may grow as curves are made, and a curve handed over is cleared
// in c first.
struct TempCurveArray {
    bspline_curve **c;
    size_t n;
    bs_long *rc;
    ~TempCurveArray() {
        for (size_t i = 0; i < n; ++i) free_temp(c[i], rc);
    }
};

// Poles of curve `c` with z set to 0 (a flattened copy in the XY plane).
void flatten_z(bspline_curve *c);

} // namespace bs

#endif
