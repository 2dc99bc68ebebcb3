// u along a genus-1 interval [t0, t1] as a rational Legendre series: the
// quartic restricted to the interval and divided by 1 - x^2 gives a
// quadratic whose loop integrals fix the weighted node fit of the
// elliptic-integral parametrisation; the result is mapped onto [t0, t1].
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_legendre.h"
#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/polynomial_arithmetic.h"
#include "tobrin/implicit/conic_genus_branches.h"

extern "C" void BSlugenus1(genus1_record *rec, double tol, bs_long n, bs_long *num_degree,
                           double **numerator, bs_long *den_degree, double **denominator,
                           double *u_samples, bs_long *rc) {
    if (!rc) return;
    *rc = RC_OK;
    if (!rec || !rec->quartic || !rec->quadratic || rec->degree != 4 || n < 1 || !num_degree ||
        !numerator || !den_degree || !denominator || !u_samples || !(rec->t0 < rec->t1)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSlugenus1");
    }
    *numerator = *denominator = nullptr;
    double *Q = rec->quadratic;
    BSdivpolab(4, rec->quartic, rec->t0, rec->t1, Q, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlugenus1");
    const double disc = Q[1] * Q[1] - 4.0 * Q[2] * Q[0];
    double period = 0.0, a = 0.0, b = 0.0, *fit = nullptr, *weight = nullptr;
    bs_long fd = 0, wd = 0;
    if (disc <= 0.0) {
        BSelloopis(Q, &period, &a, &b, rc);
        if (*rc == RC_OK) BSbclellipn(period, a, b, Q, n, &fd, &fit, &wd, &weight, u_samples, rc);
    } else {
        BSelloopca(Q, &period, &a, &b, rc);
        if (*rc == RC_OK) BSbclellipp(period, a, b, Q, n, &fd, &fit, &wd, &weight, u_samples, rc);
    }
    if (*rc != RC_OK || !fit || !weight) {
        BSdbgfree(fit);
        BSdbgfree(weight);
        if (*rc == RC_OK) *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSlugenus1");
    }
    rec->period = period;
    const double m = 0.5 * (rec->t0 + rec->t1), h = 0.5 * (rec->t1 - rec->t0);
    for (bs_long k = 0; k < n; ++k) u_samples[k] = m + h * u_samples[k];
    for (bs_long i = 0; i <= fd; ++i) fit[i] *= h;
    for (bs_long i = 0; i <= std::min(wd, fd); ++i) fit[i] += m * weight[i];
    bs_long tf = fd, tw = wd;
    BStrunclgd(fd, fit, tol, &tf);
    BStrunclgd(wd, weight, tol, &tw);
    *num_degree = std::max<bs_long>(tf, 0);
    *den_degree = std::max<bs_long>(tw, 0);
    *numerator = fit;
    *denominator = weight;
}
