// Constant-distance offset of a planar curve through the outside offset,
// with the status word first and a TRUE/FALSE result.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_offset.h"
#include "quellan/operations/curve_offsets.h"

namespace {
constexpr int kWorkBlockBytes = 76;
}

extern "C" bs_short BScvoffset(bs_long *rc, bspline_curve *curve, double *distance,
                               bs_long option_word, bs_long *side, bs_long *flag,
                               bspline_curve **out1, double *out2, bs_long *out3) {
    *rc = RC_OK;
    if (!distance || !side || !flag) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScvoffset"), FALSE;
    }
    double work_vector[3] = {0, 0, 0};
    bs_long work_long = 0;
    unsigned char work_block[kWorkBlockBytes] = {};
    BScvoff3d(curve, *distance, *side == 1 ? 1 : 0, (bs_short)*flag, 1, option_word, work_vector,
              nullptr, &work_long, work_block, out1, out2, out3, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScvoffset"), FALSE;
    return TRUE;
}
