// Segment of the line c0 + c1 u + c2 v = 0 inside the square [-1, 1]^2,
// parametrised over s in [-1, 1]: axis-parallel lines, diagonals, lines
// through a corner, and otherwise the two edge crossings.
#include <cmath>

#include "tobrin/bases/polynomial_arithmetic.h"

namespace {
// The segment is u = seg[0] + seg[1] s, v = seg[2] + seg[3] s: midpoint and signed half-length for
// each coordinate.
void set(double *seg, double um, double uh, double vm, double vh) {
    seg[0] = um, seg[1] = uh, seg[2] = vm, seg[3] = vh;
}
} // namespace

// The result is in count: 1 for a segment, 0 when the line misses the square or the equation has
// no solution, -1 when all coefficients vanish within tol. Only a count of 1 comes with values in
// seg.
extern "C" void BSequvlin(const double *c, double tol, bs_long *count, double *seg) {
    if (!c || !count || !seg) return;
    const double c0 = c[0], c1 = c[1], c2 = c[2];
    auto f = [&](double u, double v) { return c0 + c1 * u + c2 * v; };
    *count = 0;
    if (std::fabs(c0) + std::fabs(c1) + std::fabs(c2) <= tol) {
        *count = -1;
        return;
    }
    if (std::fabs(c1) + std::fabs(c2) <= tol) return;
    if (std::fabs(c1) > tol && std::fabs(c2) <= tol) { // u = const
        // Lines within tol of an edge snap to it before the range check, so rounding cannot push
        // them outside. For c = (-0.5, 1, 0) no edge matches, and u = 0.5 gives seg (0.5, 0, 0,
        // 1).
        if (std::fabs(c0 + c1) <= tol)
            set(seg, 1, 0, 0, 1);
        else if (std::fabs(c0 - c1) <= tol)
            set(seg, -1, 0, 0, 1);
        else {
            const double u = -c0 / c1;
            if (std::fabs(u) > 1.0) return;
            set(seg, u, 0, 0, 1);
        }
        *count = 1;
        return;
    }
    if (std::fabs(c1) <= tol) { // v = const
        if (std::fabs(c0 + c2) <= tol)
            set(seg, 0, 1, 1, 0);
        else if (std::fabs(c0 - c2) <= tol)
            set(seg, 0, 1, -1, 0);
        else {
            const double v = -c0 / c2;
            if (std::fabs(v) > 1.0) return;
            set(seg, 0, 1, v, 0);
        }
        *count = 1;
        return;
    }
    // Both diagonals must be tested before the corner search, which assumes that the line passes
    // through one corner only.
    if (std::fabs(f(1, 1)) <= tol && std::fabs(f(-1, -1)) <= tol) {
        set(seg, 0, 1, 0, 1);
        *count = 1;
        return;
    }
    if (std::fabs(f(1, -1)) <= tol && std::fabs(f(-1, 1)) <= tol) {
        set(seg, 0, 1, 0, -1);
        *count = 1;
        return;
    }
    const double corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    int found = -1;
    for (int k = 0; k < 4; ++k)
        if (std::fabs(f(corners[k][0], corners[k][1])) <= tol) found = k;
    if (found >= 0) {
        const double su = corners[found][0], sv = corners[found][1];
        // At the corner c0 = cu + cv. Equal signs of cu and cv mean the line only touches the
        // square there, so the segment shrinks to that point.
        const double cu = -su * c1, cv = -sv * c2;
        if (cu * cv > 0.0) {
            set(seg, su, 0, sv, 0);
        } else {
            // The segment starts at the corner for s = -1, and d < 1 means it leaves through the
            // opposite v edge. For c = (1, 2, 1) the corner is (-1, 1), cu = 2, cv = -1 and d = 0,
            // giving seg (-0.5, 0.5, 0, -1), which ends at (0, -1).
            const double d = -(cv + c0) / cu;
            if (d < 1.0) {
                set(seg, -(d - 1) * su / 2, -(d + 1) * su / 2, 0, -sv);
            } else {
                const double e = -(cu + c0) / cv;
                set(seg, 0, -su, -(e - 1) * sv / 2, -(e + 1) * sv / 2);
            }
        }
        *count = 1;
        return;
    }
    double pts[2][2];
    int n = 0;
    auto keep = [&](double u, double v) {
        if (n < 2) pts[n][0] = u, pts[n][1] = v, ++n;
    };
    // c1 and c2 both exceed tol in size here, so the divisions are defined. The strict bounds
    // leave out the corners, which were handled above.
    const double u1 = (c2 - c0) / c1;
    if (std::fabs(u1) < 1.0) keep(u1, -1);
    const double u2 = -(c0 + c2) / c1;
    if (std::fabs(u2) < 1.0) keep(u2, 1);
    const double v1 = (c1 - c0) / c2;
    if (std::fabs(v1) < 1.0) keep(-1, v1);
    const double v2 = -(c0 + c1) / c2;
    if (std::fabs(v2) < 1.0) keep(1, v2);
    if (n == 0) return;
    if (n == 1) pts[1][0] = pts[0][0], pts[1][1] = pts[0][1]; // a crossing through rounding
    *count = 1;
    // For c = (0, 1, 2) the crossings are (-1, 0.5) and (1, -0.5), so seg becomes (0, 1, 0, -0.5).
    const double ua = pts[0][0], va = pts[0][1], ub = pts[1][0], vb = pts[1][1];
    set(seg, (ub + ua) / 2, (ub - ua) / 2, (vb + va) / 2, (vb - va) / 2);
}
