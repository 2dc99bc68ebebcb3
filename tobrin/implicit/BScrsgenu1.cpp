// Genus-1 branch crossing a box as a rational Legendre curve: u and v are
// each the elliptic-function construction of one coordinate (v on the
// transposed curve), with numerators truncated.  The result is checked at
// sample parameters: a curve that leaves the box or the equation is no
// crossing of it and is not handed out.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_legendre.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/bases/evaluation.h"
#include "tobrin/implicit/conic_genus_branches.h"
#include "tobrin/implicit/internal.hpp"

namespace {

// Checks of the finished branch: parameters, the margin of the box (of its
// extent) and |F| relative to the sum of F's coefficient magnitudes.
constexpr int kChecks = 32;
constexpr double kBoxMargin = 1e-6;
constexpr double kCurveTol = 1e-6;

bool lies_in_box_on_curve(const double *F, bs_long n, const double *blk, double u0, double u1,
                          double v0, double v1) {
    double S = 0.0;
    for (int k = 0; k < 9; ++k) S += std::fabs(F[k]);
    const double mu = kBoxMargin * std::fabs(u1 - u0) + bs::kUvCoincide,
                 mv = kBoxMargin * std::fabs(v1 - v0) + bs::kUvCoincide;
    for (int i = 0; i <= kChecks; ++i) {
        const double s = -1.0 + 2.0 * i / kChecks;
        double r[4];
        for (int k = 0; k < 4; ++k) BShornlgd(n, blk + k * (n + 1), s, &r[k]);
        const double u = r[0] / r[2], v = r[1] / r[3];
        double f = 0.0;
        BShorn2(2, 2, F, u, v, &f);
        if (!(std::fabs(f) <= kCurveTol * S) || !(std::min(u0, u1) - mu <= u) ||
            !(u <= std::max(u0, u1) + mu) || !(std::min(v0, v1) - mv <= v) ||
            !(v <= std::max(v0, v1) + mv))
            return false;
    }
    return true;
}

} // namespace

extern "C" void BScrsgenu1(const double *F, double u0, double u1, double v0, double v1, double us,
                           double vs, double ue, double ve, double tol, bs_long *degree,
                           double **block, bs_long *rc) {
    if (!rc) return;
    *rc = RC_OK;
    if (!F || !degree || !block) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScrsgenu1");
    }
    double *nu = nullptr, *du = nullptr, *nv = nullptr, *dv = nullptr;
    struct Free {
        double **p[4];
        ~Free() {
            for (double **q : p) BSdbgfree(*q);
        }
    } guard{{&nu, &du, &nv, &dv}};
    bs_long deg = 0, pu = 0, pv = 0;
    BScrsugenu1(F, u0, u1, v0, v1, us, vs, ue, ve, &deg, &pu, &nu, &du, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScrsgenu1");
    double Ft[9];
    bs::transpose_uv(2, 2, F, Ft);
    BScrsugenu1(Ft, v0, v1, u0, u1, vs, us, ve, ue, &deg, &pv, &nv, &dv, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScrsgenu1");
    bs_long tu = -1, tv = -1;
    BStrunclgd(deg, nu, tol, &tu);
    BStrunclgd(deg, nv, tol, &tv);
    const bs_long n = std::min<bs_long>(deg, std::max({tu, tv, pu, pv, (bs_long)0}));
    double *out = static_cast<double *>(BSdbgalloc(4 * (n + 1) * sizeof(double)));
    if (!out) {
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BScrsgenu1");
    }
    std::fill(out, out + 4 * (n + 1), 0.0);
    std::memcpy(out, nu, (n + 1) * sizeof(double));
    std::memcpy(out + (n + 1), nv, (n + 1) * sizeof(double));
    std::memcpy(out + 2 * (n + 1), du, (std::min(pu, n) + 1) * sizeof(double));
    std::memcpy(out + 3 * (n + 1), dv, (std::min(pv, n) + 1) * sizeof(double));
    if (!lies_in_box_on_curve(F, n, out, u0, u1, v0, v1)) {
        BSdbgfree(out);
        *rc = RC_IMPRECISE;
        return bs::trace(rc, "BScrsgenu1");
    }
    *degree = n;
    *block = out;
}
