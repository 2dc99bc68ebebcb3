// Circular arc from its control triangle: with c the cosine between the
// first leg and the direction from the corner to the chord midpoint and
// s = sqrt(1 - c^2), the shape factor rho = s / (1 + s) makes the conic of
// that triangle the circle.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "quellan/textform/conics.h"
#include "quellan/textform/vec3.hpp"

extern "C" void BSarcb3pols(const double *P0, const double *P1, const double *P2,
                            bspline_curve *arc, bs_long *rc) {
    *rc = RC_OK;
    const double tol = BSparameters[BSTOLPAR_zero_tol];
    if (!P0 || !P1 || !P2 || !arc || !bs::finite3(P0) || !bs::finite3(P1) || !bs::finite3(P2)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSarcb3pols");
    }
    bs::Vec3 a = bs::vec3(P1) - bs::vec3(P0), b = bs::vec3(P2) - bs::vec3(P1);
    const double la = bs::norm(a), lb = bs::norm(b);
    if (!(la > tol) || !(lb > tol)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSarcb3pols");
    }
    a = (1 / la) * a;
    b = (1 / lb) * b;
    bs::Vec3 m = 0.5 * (bs::vec3(P0) + bs::vec3(P2)) - bs::vec3(P1);
    if (!BSnorvec(rc, m.data())) return bs::trace(rc, "BSarcb3pols");
    const double c = bs::dot(m, a);
    if (!(std::fabs(c) > tol)) { // a straight "corner": no arc
        *rc = RC_INVALID;
        return bs::trace(rc, "BSarcb3pols");
    }
    const double s = std::sqrt(std::fmax(0.0, 1 - c * c));
    const double rho = s * (1 - s) / (c * c);
    double normal[3];
    bs_long code = 0;
    BSconicrho2(P0, a.data(), P2, b.data(), rho, arc, normal, &code, rc);
    bs::trace(rc, "BSarcb3pols");
}
