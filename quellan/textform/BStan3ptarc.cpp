// Tangent of the arc through three points at one of them: normal x radius
// vector of the circumcircle, oriented so the arc runs p0, p1, p2; the
// chord direction for collinear points.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_lines.h"
#include "quellan/textform/arcs_circles.h"
#include "quellan/textform/vec3.hpp"

extern "C" void BStan3ptarc(const double *p0, const double *p1, const double *p2, bs_long index,
                            double *tangent, bs_long *rc) {
    *rc = RC_OK;
    // The index selects one of the three points; anything else would read
    // beyond them.
    if (!p0 || !p1 || !p2 || !tangent || index < 0 || index > 2 || !bs::finite3(p0) ||
        !bs::finite3(p1) || !bs::finite3(p2)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BStan3ptarc");
    }
    double pts[9];
    for (int k = 0; k < 3; ++k) pts[k] = p0[k], pts[3 + k] = p1[k], pts[6 + k] = p2[k];
    const bs_long three = 3;
    bs::Vec3 t;
    if (BScollinmny(rc, &three, pts)) {
        t = bs::vec3(p1) - bs::vec3(p0);
    } else {
        double c[3], r = 0, n[3];
        if (!BScircprop(rc, p0, p1, p2, c, &r, n)) return bs::trace(rc, "BStan3ptarc");
        t = bs::cross(bs::vec3(n), bs::vec3(pts + 3 * index) - bs::vec3(c));
    }
    store(t, tangent);
    if (!BSnorvec(rc, tangent)) return bs::trace(rc, "BStan3ptarc");
}
