// Positivity arc of a quartic among the arcs between its four root angles
// that holds a given angle: the sign of q in the middle of the widest gap
// fixes which alternate pair of arcs is positive.
#include <cmath>

#include "outside/varsell/vs_series.h"
#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/elliptic_kernels.hpp"

extern "C" void BSintvlell(const double q[5], const double ang[4], double theta, double *lo,
                           double *hi, bs_long *rc) {
    *rc = RC_OK;
    if (!q || !ang || !lo || !hi || !std::isfinite(theta)) {
        *rc = RC_INVALID;
        return;
    }
    int j = 0;
    for (int i = 1; i < 3; ++i)
        if (ang[i + 1] - ang[i] > ang[j + 1] - ang[j]) j = i;
    double v = 0.0;
    BShorncan(4, q, std::tan((ang[j] + ang[j + 1]) / 4.0), &v);
    const double two_pi = 2.0 * bs::kEllPi;
    double arcs[2][2];
    if ((v > 0.0 && j % 2 == 0) || (v < 0.0 && j % 2 == 1)) {
        arcs[0][0] = ang[0], arcs[0][1] = ang[1], arcs[1][0] = ang[2], arcs[1][1] = ang[3];
    } else {
        arcs[0][0] = ang[1], arcs[0][1] = ang[2], arcs[1][0] = ang[3] - two_pi, arcs[1][1] = ang[0];
    }
    for (const auto &arc : arcs) {
        if ((arc[0] <= theta && theta <= arc[1]) ||
            (arc[0] <= theta - two_pi && theta - two_pi <= arc[1])) {
            *lo = arc[0];
            *hi = arc[1];
            return;
        }
    }
    *rc = RC_IMPRECISE;
}
