// One-branch piece of a cone-quadric intersection in the rotated cone
// frame: on the generator of circle parameter t the quadric is
// A(t) lambda^2 + B(t) lambda + C = 0, the sheet is the sign of
// w = 2 A lambda + B = +-sqrt(D(t)), and the elliptic tabulation of
// w^2 = D(t) gives the samples of the shared rational fit ladder.
#include <cfloat>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_series.h"
#include "tobrin/implicit/quadric_fits.hpp"
#include "tobrin/implicit/quadric_intersections.h"

namespace {

// Signed root 2 A(s) lambda + B(s) of a guide point at height z, lambda =
// z / (1 + s^2); for |s| > 1 divided by s^2 and written in u = 1 / s.
double cone_branch_sign(const double *A, const double *B, double s, double z) {
    if (std::fabs(s) <= 1) {
        double a = 0, b = 0;
        BShorncan(4, A, s, &a);
        BShorncan(2, B, s, &b);
        return 2 * a * z / (1 + s * s) + b;
    }
    const double u = s == DBL_MAX ? 0.0 : 1 / s;
    const double a = A[4] + u * (A[3] + u * (A[2] + u * (A[1] + u * A[0])));
    return 2 * a * z / (1 + u * u) + (B[2] + u * (B[1] + u * B[0]));
}

class ConeSampler : public bs::BranchSampler {
public:
    ConeSampler(double T, const double *A, const double *B, double C, const double *D,
                const double *s, const double *w)
        : BranchSampler(D, s, w), T_(T), A_(A), B_(B), C_(C) {}
    void tabulate_elliptic(bs_long n, double *t, double *w, bs_long *k, double *re, double *im,
                           bs_long *rc) const override {
        BSquadcon(A_, B_, D_, s_[0], w_[0], s_[1], w_[1], s_[2], w_[2], n, t, w, k, re, im, rc);
    }
    void point(double t, double w, double *x) const override {
        double a = 0, b = 0;
        BShorncan(4, A_, t, &a);
        BShorncan(2, B_, t, &b);
        const double lambda = bs::quadratic_root(a, b, C_, w);
        x[0] = (1 - t * t) * lambda * T_;
        x[1] = 2 * t * lambda * T_;
        x[2] = (1 + t * t) * lambda;
    }

private:
    double T_;
    const double *A_, *B_;
    double C_;
};

} // namespace

extern "C" void BSintconqs1(double T, const double *quadric, double s0, double z0, double s1,
                            double z1, double s2, double z2, double tol, bs_long *degree,
                            double **rows, bs_long *rc) {
    *rc = RC_OK;
    if (rows) *rows = nullptr;
    if (!quadric || !degree || !rows || !std::isfinite(T) || !(tol > 0) || !std::isfinite(z0) ||
        !std::isfinite(z1) || !std::isfinite(z2)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSintconqs1");
    }
    double A[5], B[3], C, D[5];
    BSintcoplyn(T, quadric, A, B, &C, D);
    if (!(std::fabs(D[4]) >= bs::kMinDiscriminantLeading)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSintconqs1");
    }
    const double s[3] = {s0, s1, s2};
    const double w[3] = {cone_branch_sign(A, B, s0, z0), cone_branch_sign(A, B, s1, z1),
                         cone_branch_sign(A, B, s2, z2)};
    const ConeSampler sampler(T, A, B, C, D, s, w);
    bs::fit_branch_ladder(sampler, tol, degree, rows, rc);
    bs::trace(rc, "BSintconqs1");
}
