// Rotation, translation and scale of a homogeneous 4 x 4 matrix: the block
// must have determinant +-1; the translation and scale come from the last
// column divided by H[3][3].
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "quellan/textform/lines_frames.h"

extern "C" void BStrfrhommx(const double *H, double *rotation, double *translation, double *scale,
                            bs_long *rc) {
    *rc = RC_OK;
    if (!H || !rotation || !translation || !scale) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BStrfrhommx");
    }
    const double tol = BSparameters[BSTOLPAR_zero_tol];
    auto h = [H](int r, int c) { return H[4 * r + c]; };
    const double d = h(0, 0) * (h(1, 1) * h(2, 2) - h(1, 2) * h(2, 1)) -
                     h(0, 1) * (h(1, 0) * h(2, 2) - h(1, 2) * h(2, 0)) +
                     h(0, 2) * (h(1, 0) * h(2, 1) - h(1, 1) * h(2, 0));
    if (!(std::fabs(std::fabs(d) - 1.0) <= tol)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BStrfrhommx");
    }
    const double s = h(3, 3);
    *scale = s;
    if (!(std::fabs(s) >= tol * tol)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BStrfrhommx");
    }
    for (int i = 0; i < 3; ++i) {
        translation[i] = h(i, 3) / s;
        for (int j = 0; j < 3; ++j) rotation[3 * i + j] = h(j, i);
    }
    *scale = 1.0 / s;
}
