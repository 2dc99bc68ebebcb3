// Recording stand-in for surfaces from cross-section and trace curves (see
// the header): the call is kept in a file-level record and refused.
#include "outside/gostrin/gs_sweeps.h"

#include <cstring>

namespace {
gs_move_crs_call last_call{};
}

extern "C" {

void BSmove_crs(void *arg1, void *arg2, void *arg3, void *arg4, bs_short option1, bs_short option2,
                void *area, void *opt1, void *opt2, void *opt3, void *opt4, void *arg5, bs_long *rc) {
    const bs_long calls = last_call.calls + 1;
    last_call = gs_move_crs_call{};
    last_call.calls = calls;
    last_call.args[0] = arg1, last_call.args[1] = arg2, last_call.args[2] = arg3, last_call.args[3] = arg4;
    last_call.option1 = option1, last_call.option2 = option2;
    last_call.area = area;
    if (area) std::memcpy(last_call.area_bytes, area, sizeof last_call.area_bytes);
    last_call.optional[0] = opt1, last_call.optional[1] = opt2;
    last_call.optional[2] = opt3, last_call.optional[3] = opt4;
    last_call.arg5 = arg5;
    if (rc) *rc = RC_UNSUPPORTED;
}

const gs_move_crs_call *BSmove_crs_record(void) { return &last_call; }

} // extern "C"
