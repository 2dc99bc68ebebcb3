// Temporary curves of the operations (internal): a curve freed on scope
// exit, and the flattening of poles into the XY plane.
#ifndef QUELLAN_OPERATIONS_TEMP_CURVE_HPP
#define QUELLAN_OPERATIONS_TEMP_CURVE_HPP

#include "common/bs_types.h"

namespace bs {

// A curve from BSalloccv that is freed on scope exit.  A failed release sets
// the status word only when it is still RC_OK (a first failure is kept).
class TempCurve {
public:
    TempCurve() = default;
    explicit TempCurve(bs_long *rc) : rc_(rc) {}
    ~TempCurve();
    TempCurve(const TempCurve &) = delete;
    TempCurve &operator=(const TempCurve &) = delete;
    // Allocates a curve with room for num_poles poles (and weights); on
    // failure sets *rc (RC_NO_MEMORY, or code when given) and returns false.
    bool alloc(bs_short order, bs_long num_poles, bs_short rational, bs_long *rc,
               bs_long code = RC_OK);
    // Allocates a curve with src's sizes and copies src into it.
    bool copy_of(const bspline_curve *src, bs_long *rc, bs_long code = RC_OK);
    bspline_curve *get() const { return cv_; }
    bspline_curve *operator->() const { return cv_; }
    // Hands the curve over to the caller (no release on exit).
    bspline_curve *release() {
        bspline_curve *c = cv_;
        cv_ = nullptr;
        return c;
    }

private:
    bspline_curve *cv_ = nullptr;
    bs_long *rc_ = nullptr;
};

// Poles of curve `c` with z set to 0 (a flattened copy in the XY plane).
void flatten_z(bspline_curve *c);

} // namespace bs

#endif
