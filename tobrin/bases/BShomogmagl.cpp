// Normal form of a quartic (or a cubic with a root at infinity) with real
// roots relative to the positivity interval holding x0 and x1: Q1 =
// -(x - u1)(x - u2) over the interval's end roots and Q2 = q / Q1; the two
// perfect squares of Q1 + lambda Q2 give the homography that takes the
// interval to [-1, 1], with q(x) = scale^2 (h2 x + h3)^4 (1 - tau^2)(1 - k tau^2).
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "outside/varsell/vs_roots.h"
#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/elliptic_kernels.hpp"
#include "tobrin/bases/quadratic_pencil.hpp"
#include "tobrin/bases/polynomial_arithmetic.h"
#include "tobrin/bases/polynomial_gcd.h"

extern "C" void BShomogmagl(double x0, double x1, const double q[5], double h[4], double *k,
                            double *scale, bs_long *rc) {
    *rc = RC_OK;
    if (!q || !h || !k || !scale || !std::isfinite(x0) || !std::isfinite(x1)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BShomogmagl");
    }
    double big = 0.0;
    for (int i = 0; i < 5; ++i) {
        if (!std::isfinite(q[i])) *rc = RC_INVALID;
        big = std::fmax(big, std::fabs(q[i]));
    }
    if (*rc != RC_OK) return bs::trace(rc, "BShomogmagl");
    double re[4], im[4];
    const bool cubic = std::fabs(q[4]) < 1e-15 * big;
    if (cubic) {
        BSrpoly3(q, re, im, rc);
        re[3] = DBL_MAX;
        im[3] = 0.0;
    } else {
        BSrpoly4(q, re, im, rc);
    }
    if (*rc != RC_OK) return bs::trace(rc, "BShomogmagl");
    double r[4];
    bs_long nr = 0;
    for (int i = 0; i < 4; ++i)
        if (im[i] == 0.0) r[nr++] = re[i];
    if (nr == 0) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BShomogmagl");
    }
    if (nr % 2 != 0) { // only through rounding in the root finder
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BShomogmagl");
    }
    // Insertion sort: at most four values.
    for (int i = 1; i < nr; ++i) std::rotate(std::upper_bound(r, r + i, r[i]), r + i, r + i + 1);
    for (double x : {x0, x1}) {
        double snapped = x;
        bs_long index = 0;
        BSpoladjx(4, q, nr, r, x, &snapped, &index, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BShomogmagl");
        if (index > 0) r[index - 1] = x;
    }
    double ang[4] = {0, 0, 0, 0};
    for (bs_long i = 0; i < nr; ++i) ang[i] = r[i] == DBL_MAX ? bs::kEllPi : 2.0 * std::atan(r[i]);
    double u1 = r[0], u2 = r[1];
    if (nr == 4) {
        double lo0, hi0, lo1, hi1;
        BSintvlell(q, ang, 2.0 * std::atan(x0), &lo0, &hi0, rc);
        if (*rc == RC_OK) BSintvlell(q, ang, 2.0 * std::atan(x1), &lo1, &hi1, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BShomogmagl");
        if (lo0 != lo1 || hi0 != hi1) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BShomogmagl");
        }
        const double two_pi = 2.0 * bs::kEllPi, lo = lo0;
        if (lo == ang[0] || lo == ang[0] + two_pi)
            u1 = r[0], u2 = r[1];
        else if (lo == ang[2])
            u1 = r[2], u2 = r[3];
        else if (lo == ang[1] || lo == ang[1] + two_pi)
            u1 = r[1], u2 = r[2];
        else
            u1 = r[3], u2 = r[0];
    }
    if (u1 == DBL_MAX || u2 == DBL_MAX) { // the root at infinity ends the arc
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BShomogmagl");
    }
    const double e[3] = {-u1 * u2, u1 + u2, -1.0};
    double f[3], rem[2];
    if (nr == 4)
        BSdivpolyn(4, q, 2, e, f, rem, rc);
    else
        BSdivcangeo(4, q, 2, e, f, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BShomogmagl");
    bs::SquarePencil sp;
    *rc = bs::square_pencil(e, f, true, &sp);
    if (*rc == RC_OK && sp.lmin == sp.lmax) *rc = RC_INVALID;
    if (*rc == RC_OK && sp.beta * sp.alpha > 0.0) *rc = RC_INVALID;
    if (*rc != RC_OK) return bs::trace(rc, "BShomogmagl");
    if (sp.alpha < 0.0) {
        std::swap(sp.alpha, sp.beta);
        std::swap(sp.gamma, sp.delta);
        std::swap(sp.p1, sp.p2);
        std::swap(sp.q1, sp.q2);
    }
    if (sp.alpha == 0.0) {
        *rc = RC_IMPRECISE;
        return bs::trace(rc, "BShomogmagl");
    }
    bs::pencil_homography(sp, std::sqrt(-sp.beta / sp.alpha), std::sqrt(sp.gamma * sp.alpha), h, k,
                          scale);
}
