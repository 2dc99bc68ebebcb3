// The gostrin surface edit BSortcvsfvc with its vector option off and the
// zero vector; every other word goes through unchanged.
#include "outside/varsell/vs_guard.hpp"
#include "outside/gostrin/gs_sfedit.h"
#include "quellan/operations/surface_edits.h"

extern "C" void BSortcvonsf(void *w1, void *w2, void *w3, void *w4, void *w5, void *w6, void *w7,
                            void *w8, void *w9, bs_long *rc) {
    if (!rc) return;
    *rc = RC_OK;
    const double zero[3] = {0.0, 0.0, 0.0};
    BSortcvsfvc(w1, w2, w3, w4, w5, w6, w7, 0, zero, w8, w9, rc);
    bs::trace(rc, "BSortcvonsf");
}
