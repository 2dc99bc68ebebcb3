// Helpers shared by the routines of this directory (internal, never exported).
#ifndef QUELLAN_MA_INTERNAL_HPP
#define QUELLAN_MA_INTERNAL_HPP

#include <cmath>

#include "common/bs_types.h"
#include "outside/varsell/vs_core.h"
#include "quellan/ma/ma_types.h"

namespace bs {

// ---- MA status word and trace ----------------------------------------------

inline bool ma_ok(bs_long status) { return (status & 1) != 0; }

// The last act of a tracing MA routine: a failure-class status is traced once
// under the routine's trace string; the result is passed through.
inline bs_short ma_exit(const bs_long *rc, const char *name, bs_short result) {
    if (!ma_ok(*rc)) BSdbgrc(*rc, name);
    return result;
}

inline bool ma_finite(double x) { return std::isfinite(x); }
inline bool ma_finite3(const double *p) {
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

// A line record with both point pointers set.
inline bool ma_line_valid(const ma_line *line) {
    return line && line->p0 && line->p1 && ma_finite3(line->p0) && ma_finite3(line->p1);
}

} // namespace bs

#endif
