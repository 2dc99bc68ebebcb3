// Recording stand-in for surfaces from cross-section and trace curves (see
// the header): the call goes to the shared stand-in record and is refused.
#include "outside/gostrin/gs_sweeps.h"

#include <cstdint>
#include <cstring>

#include "outside/varsell/vs_core.h"

namespace {
constexpr int kAreaBytes = 72;
constexpr int kAreaValues = kAreaBytes / (int)sizeof(double);
} // namespace

extern "C" {

void BSmove_crs(void *arg1, void *arg2, void *arg3, void *arg4, bs_short option1, bs_short option2,
                void *area, void *opt1, void *opt2, void *opt3, void *opt4, void *arg5,
                bs_long *rc) {
    const intptr_t words[12] = {(intptr_t)arg1, (intptr_t)arg2,    (intptr_t)arg3,
                                (intptr_t)arg4, (intptr_t)option1, (intptr_t)option2,
                                (intptr_t)area, (intptr_t)opt1,    (intptr_t)opt2,
                                (intptr_t)opt3, (intptr_t)opt4,    (intptr_t)arg5};
    double values[kAreaValues] = {};
    if (area) std::memcpy(values, area, kAreaBytes);
    VSstandin_record("BSmove_crs", 12, words, area ? kAreaValues : 0, values);
    if (rc) *rc = RC_UNSUPPORTED;
}

} // extern "C"
