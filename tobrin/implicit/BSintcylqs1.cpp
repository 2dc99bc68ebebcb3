// One-branch piece of a cylinder-quadric intersection in the rotated
// cylinder frame: with the homogeneous height zeta = z (1 + t^2) the
// quadric is A zeta^2 + B(t) zeta + C(t) = 0, the sheet is the sign of
// w = 2 A zeta + B = +-sqrt(D(t)), and the elliptic tabulation of
// w^2 = D(t) gives the samples of the shared rational fit ladder.
#include <cfloat>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_series.h"
#include "tobrin/implicit/quadric_fits.hpp"
#include "tobrin/implicit/quadric_intersections.h"

namespace {

// Signed root 2 A zeta + B(s) of a guide point at height z; for |s| > 1
// divided by s^2.
double cylinder_branch_sign(double A, const double *B, double s, double z) {
    if (s == DBL_MAX) return 2 * A * z + B[2];
    if (std::fabs(s) > 1) {
        const double u = 1 / s;
        return 2 * A * z * (1 + u * u) + (B[2] + u * (B[1] + u * B[0]));
    }
    double b = 0;
    BShorncan(2, B, s, &b);
    return 2 * A * z * (1 + s * s) + b;
}

class CylinderSampler : public bs::BranchSampler {
public:
    CylinderSampler(double r, double A, const double *B, const double *C, const double *D,
                    const double *s, const double *w)
        : BranchSampler(D, s, w), r_(r), A_(A), B_(B), C_(C) {}
    void tabulate_elliptic(bs_long n, double *t, double *w, bs_long *k, double *re, double *im,
                           bs_long *rc) const override {
        BSquadlgd(D_, s_[0], w_[0], s_[1], w_[1], s_[2], w_[2], n, t, w, k, re, im, rc);
    }
    void point(double t, double w, double *x) const override {
        double b = 0, c = 0;
        BShorncan(2, B_, t, &b);
        BShorncan(4, C_, t, &c);
        const double h = 1 + t * t;
        x[0] = r_ * (1 - t * t) / h;
        x[1] = 2 * r_ * t / h;
        x[2] = bs::quadratic_root(A_, b, c, w) / h;
    }

private:
    double r_, A_;
    const double *B_, *C_;
};

} // namespace

extern "C" void BSintcylqs1(double radius, const double *quadric, double s0, double z0, double s1,
                            double z1, double s2, double z2, double tol, bs_long *degree,
                            double **rows, bs_long *rc) {
    *rc = RC_OK;
    if (rows) *rows = nullptr;
    if (!quadric || !degree || !rows || !std::isfinite(radius) || !(tol > 0) ||
        !std::isfinite(z0) || !std::isfinite(z1) || !std::isfinite(z2)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSintcylqs1");
    }
    double A, B[3], C[5], D[5];
    BSintcyplyn(radius, quadric, &A, B, C, D);
    if (!(std::fabs(D[4]) >= bs::kMinDiscriminantLeading)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSintcylqs1");
    }
    const double s[3] = {s0, s1, s2};
    const double w[3] = {cylinder_branch_sign(A, B, s0, z0), cylinder_branch_sign(A, B, s1, z1),
                         cylinder_branch_sign(A, B, s2, z2)};
    const CylinderSampler sampler(radius, A, B, C, D, s, w);
    bs::fit_branch_ladder(sampler, tol, degree, rows, rc);
    bs::trace(rc, "BSintcylqs1");
}
