// Exit of a surface intersection from a parameter box through the varsell
// routine, with the unit parameter pair and the options off.  The status
// word is left to the callee.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_surfhits.h"
#include "quellan/operations/intersection_box.h"

extern "C" void BSxcvsfbx(void *w1, void *w2, void *w3, void *w4, void *w5, void *w6, void *w7,
                          void *w8, void *w9, void *w10, void *w11, void *w12, void *w13, void *w14,
                          void *w15, void *w16, void *w17, void *w18, void *w19, void *w20,
                          void *w21, void *w22, void *w23, void *w24, void *w25, void *w26,
                          void *w27, void *w28, void *w29, void *w30, bs_long *rc) {
    if (!rc) return;
    const double unit[2] = {0.0, 1.0};
    BSxcvsfbxop(w1, w2, w3, w4, w5, w6, w7, w8, w9, w10, w11, w12, w13, w14, w15, w16, w17, w18,
                unit, unit, unit, unit, w19, w20, w21, w22, 0, 0, 0, 0, 0, 0, 0, w23, w24, w25, w26,
                w27, w28, w29, w30, rc);
    bs::trace(rc, "BSxcvsfbx");
}
