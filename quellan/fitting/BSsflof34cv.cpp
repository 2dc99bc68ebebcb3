// Surface from cross-section and trace curves: a fixed call of the outside
// sweep with its option shorts 0 and 1, a cleared 72-byte option area and
// no optional inputs.
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/gostrin/gs_sweeps.h"
#include "quellan/fitting/networks.h"

namespace {
// The sweep's option area; it is handed over cleared, never uninitialised.
constexpr size_t kOptionAreaBytes = 72;
} // namespace

extern "C" void BSsflof34cv(void *arg1, void *arg2, void *arg3, void *arg4, void *arg5,
                            bs_long *rc) {
    *rc = RC_OK;
    alignas(double) unsigned char area[kOptionAreaBytes];
    std::memset(area, 0, sizeof area);
    BSmove_crs(arg1, arg2, arg3, arg4, 0, 1, area, nullptr, nullptr, nullptr, nullptr, arg5, rc);
    bs::trace(rc, "BSsflof34cv");
}
