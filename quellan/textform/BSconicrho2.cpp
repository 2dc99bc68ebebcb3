// Conic arc from end points and end tangents with a shape factor: the
// tangent lines must be coplanar and meet in the apex of the arc's control
// triangle; the middle weight rho / (1 - rho) follows from rho.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_lines.h"
#include "quellan/textform/conics.h"

extern "C" void BSconicrho2(const double *P0, const double *T0, const double *P2, const double *T2,
                            double rho, bspline_curve *conic, double *normal, bs_long *code,
                            bs_long *rc) {
    *rc = RC_OK;
    if (!P0 || !T0 || !P2 || !T2 || !conic || !normal || !code || !bs::finite3(P0) ||
        !bs::finite3(T0) || !bs::finite3(P2) || !bs::finite3(T2)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSconicrho2");
    }
    double pts[12];
    for (int k = 0; k < 3; ++k) {
        pts[k] = P0[k], pts[3 + k] = P0[k] + T0[k];
        pts[6 + k] = P2[k], pts[9 + k] = P2[k] + T2[k];
    }
    BSptlnplan(4, 0, pts, nullptr, code, normal, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSconicrho2");
    if (*code != PTS_PLANAR) {
        *rc = RC_NO_PLANE;
        return bs::trace(rc, "BSconicrho2");
    }
    double apex[3];
    if (!BSxln(rc, pts, pts + 3, pts + 6, pts + 9, apex)) return bs::trace(rc, "BSconicrho2");
    BSconicrho(rc, P0, apex, P2, &rho, conic, normal, code);
    bs::trace(rc, "BSconicrho2");
}
