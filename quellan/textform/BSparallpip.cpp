// Lateral surface of a parallelepiped: the closed base polygon p0, p1, p2,
// p0 + (p2 - p1), p0 extruded by p3 - p2, bilinear, with the u knots at the
// chord-length fractions of the base perimeter.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_lines.h"
#include "quellan/textform/cylinders_ellipsoids.h"

extern "C" {

// The caller owns the arrays and must provide room for 10 poles (30 doubles), 7 u knots and 4 v
// knots; the counts already in the surface are not consulted.
void BSparallpip(const double *p0, const double *p1, const double *p2, const double *p3,
                 bspline_surface *surface, bs_long *rc) {
    *rc = RC_OK;
    if (!p0 || !p1 || !p2 || !p3 || !surface || !surface->poles || !surface->u_knots ||
        !surface->v_knots || !bs::finite3(p0) || !bs::finite3(p1) || !bs::finite3(p2) ||
        !bs::finite3(p3)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSparallpip");
    }
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    const double a = BSdistptpt(rc, p0, p1), b = BSdistptpt(rc, p1, p2);
    // Coincident or collinear base points span no parallelogram, and p3 on top of p2 gives no
    // extrusion. Passing this test also keeps the perimeter above zero for the divisions below.
    if (a < tol || b < tol || BSdistptpt(rc, p2, p3) < tol || BScollin(rc, p0, p1, p2)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSparallpip");
    }
    double e[3], h[3];
    BSmkvec(rc, e, p1, p2);
    BSmkvec(rc, h, p2, p3);
    if (*rc != RC_OK) return bs::trace(rc, "BSparallpip");
    double *poles = surface->poles;
    const double *corner[5] = {p0, p1, p2, nullptr, p0};
    for (int i = 0; i < 5; ++i)
        for (int c = 0; c < 3; ++c) {
            // The fourth corner is computed, hence the null entry in the table. For p0 = (0, 0,
            // 0), p1 = (2, 0, 0), p2 = (2, 1, 0), e is (0, 1, 0) and the corner is (0, 1, 0).
            const double x = i == 3 ? p0[c] + e[c] : corner[i][c];
            poles[3 * i + c] = x;
            poles[3 * (5 + i) + c] = x + h[c];
        }
    const double perimeter = 2.0 * a + 2.0 * b;
    // Sides a = 2 and b = 1 give a perimeter of 6 and inner knots 1/3, 1/2 and 5/6.
    const double uk[7] = {0, 0, a / perimeter, (a + b) / perimeter, (2.0 * a + b) / perimeter,
                          1, 1};
    for (int k = 0; k < 7; ++k) surface->u_knots[k] = uk[k];
    surface->v_knots[0] = surface->v_knots[1] = 0.0;
    surface->v_knots[2] = surface->v_knots[3] = 1.0;
    surface->u_order = surface->v_order = 2;
    surface->u_num_poles = 5;
    surface->v_num_poles = 2;
    surface->u_num_knots = 7;
    surface->v_num_knots = 4;
    surface->u_periodic = surface->v_periodic = 0;
    surface->u_non_uniform = 1;
    surface->v_non_uniform = 0;
    surface->rational = 0;
    surface->weights = nullptr;
    surface->planar = 0;
    // The fifth pole repeats p0, which closes u; v stays open because there are no end faces.
    surface->u_phy_closed = 1;
    surface->v_phy_closed = 0;
    surface->num_boundaries = 0;
    surface->boundaries = nullptr;
}

} // extern "C"
