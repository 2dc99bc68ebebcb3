// Genus-1 branch crossing a box as a rational Legendre curve: u and v are
// each the elliptic-function construction of one coordinate (v on the
// transposed curve), with numerators truncated.
#include <algorithm>
#include <cstring>

#include "common/bs_guard.hpp"
#include "outside/varsell/vs_legendre.h"
#include "tobrin/implicit/conic_genus_branches.h"
#include "tobrin/implicit/internal.hpp"

extern "C" void BScrsgenu1(const double *F, double u0, double u1, double v0, double v1,
                           double us, double vs, double ue, double ve, double tol,
                           bs_long *degree, double **block, bs_long *rc) {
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
    *degree = n;
    *block = out;
}
