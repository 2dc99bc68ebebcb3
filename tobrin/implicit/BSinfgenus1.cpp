// Whole genus-1 branch over a record's interval [t0, t1] on which v runs
// off to infinity where C(u) vanishes: u from the elliptic-integral
// parametrisation, v from the quadratic in v in its numerically stable
// form along one root and back along the other, multiplied by the
// quadratic (or, for B = 0, quartic) whose zeros are the parameters of the
// poles of v, and fitted.
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_gauss.h"
#include "outside/varsell/vs_legendre.h"
#include "outside/varsell/vs_lgdroots.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/polynomial_arithmetic.h"
#include "tobrin/implicit/conic_genus_branches.h"
#include "tobrin/implicit/internal.hpp"

namespace {

// I(x) = the integral from -pi/2 to asin x of 1 / sqrt(Q(sin phi)).
double integral_to(const double *Q, double x, bs_long *rc) {
    double I = 0.0;
    BSintgphiel(-0.5 * bs::kPi, std::asin(std::clamp(x, -1.0, 1.0)), 2, Q, bs::kBranchSamples, &I,
                rc);
    return I;
}

bool within(double x, double lo, double hi) { return lo <= x && x <= hi; }

} // namespace

extern "C" void BSinfgenus1(const double *F, genus1_record *rec, double tol, bs_long *degree,
                            double **block, bs_long *rc) {
    if (!rc) return;
    *rc = RC_OK;
    if (block) *block = nullptr;
    if (!F || !rec || !rec->quartic || !rec->quadratic || !degree || !block ||
        !(rec->t0 < rec->t1) || !(tol > 0.0)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSinfgenus1");
    }
    constexpr bs_long n = bs::kBranchSamples;
    bs::Genus1Samples samples(rec, tol, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSinfgenus1");
    double *us = samples.us(), *vs = samples.vs();
    const double t0 = rec->t0, t1 = rec->t1, m = 0.5 * (t0 + t1), h = 0.5 * (t1 - t0);
    double Q[3];
    BSdivpolab(4, rec->quartic, t0, t1, Q, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSinfgenus1");
    rec->period = integral_to(Q, 1.0, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSinfgenus1");
    if (!(rec->period > 0.0)) {
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BSinfgenus1");
    }
    const double *A = F, *B = F + 3, *C = F + 6;
    bs_long tc = -1, tbd = -1;
    BStrunclgd(2, C, tol, &tc);
    BStrunclgd(2, B, tol, &tbd);
    if (tc != 2) { // v goes to infinity only at a root of a true quadratic C
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BSinfgenus1");
    }
    const bool b_zero = tbd < 0;
    // Roots of C, snapped onto the interval ends within tol.
    const double disc = C[1] * C[1] - 4.0 * C[2] * C[0];
    if (disc < 0.0) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSinfgenus1");
    }
    double c_lo = (-C[1] - std::sqrt(disc)) / (2.0 * C[2]),
           c_hi = (-C[1] + std::sqrt(disc)) / (2.0 * C[2]);
    if (c_lo > c_hi) std::swap(c_lo, c_hi);
    if (std::fabs(c_lo - t0) < tol) c_lo = t0;
    if (std::fabs(c_hi - t1) < tol) c_hi = t1;
    const bool lo_in = within(c_lo, t0, t1), hi_in = within(c_hi, t0, t1);
    if (!lo_in && !hi_in) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSinfgenus1");
    }
    const double c1 = lo_in ? c_lo : c_hi, c2 = lo_in ? c_hi : c_lo;
    double Ct0 = 0.0, Bc = 0.0;
    BShorncan(2, C, t0, &Ct0);
    const double sigma = Ct0 > 0.0 ? 1.0 : -1.0;
    // Sign of the sheet on which v is infinite at the root c of C, from the
    // sign of B(c); B(c) within tol of 0 (B not 0) leaves it undecided.
    auto sheet = [&](double c, double *s) {
        BShorncan(2, B, c, &Bc);
        if (!(std::fabs(Bc) >= tol || b_zero)) return false;
        *s = Bc <= 0.0 ? 1.0 : -1.0;
        return true;
    };
    double s1 = 0.0, p1 = 0.0, p2 = 0.0;
    if (!sheet(c1, &s1)) {
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BSinfgenus1");
    }
    if (!(lo_in && hi_in)) {
        p1 = s1 * sigma * integral_to(Q, (c1 - m) / h, rc) / rec->period;
        p2 = p1 > 0.0 ? p1 - 2.0 : p1 + 2.0;
    } else {
        p1 = s1 * sigma * integral_to(Q, std::max(-1.0, (c_lo - m) / h), rc) / rec->period;
        double s2 = 0.0;
        if (*rc == RC_OK && !sheet(c2, &s2)) *rc = RC_UNSUPPORTED;
        if (*rc == RC_OK)
            p2 = s2 * sigma * integral_to(Q, std::min(1.0, (c_hi - m) / h), rc) / rec->period;
    }
    if (*rc != RC_OK) return bs::trace(rc, "BSinfgenus1");

    // v samples, first half along one root, second half along the other,
    // each in the form without cancellation.
    for (bs_long k = 0; k < n; ++k) {
        const double x = (us[k] - m) / h;
        double q = 0.0, a = 0.0, b = 0.0, c = 0.0;
        BShorncan(2, Q, x, &q);
        BShorncan(2, A, us[k], &a);
        BShorncan(2, B, us[k], &b);
        BShorncan(2, C, us[k], &c);
        const double r = sigma * std::sqrt(std::max(0.0, q * (1.0 - x * x)));
        if (k < n / 2)
            vs[k] = sigma * b <= 0.0 ? 2.0 * a / (-b + r) : (-b - r) / (2.0 * c);
        else
            vs[k] = sigma * b >= 0.0 ? 2.0 * a / (-b - r) : (-b + r) / (2.0 * c);
    }
    // The pole factor, the v denominator: v times it at the nodes is fitted.
    double den[5] = {0, 0, 0, 0, 0};
    bs_long vd = 2;
    if (b_zero) {
        den[0] = p1 * p1 * p2 * p2, den[2] = -(p1 * p1 + p2 * p2), den[4] = 1.0;
        vd = 4;
    } else {
        den[0] = p1 * p2, den[1] = -(p1 + p2), den[2] = 1.0;
    }
    samples.finish(den, vd, tol, degree, block, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSinfgenus1");
}
