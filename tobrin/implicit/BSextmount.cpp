// Interior extrema of F that can carry a closed loop of F = 0: the
// isolated common roots of Fu and Fv where the Hessian is definite
// (|Fuu + Fvv| > sqrt((Fuu - Fvv)^2 + 4 Fuv^2)).  When Fu and Fv share a
// curve, the shared factor is classified through approximate GCDs of
// their rows and columns instead.
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_legendre.h"
#include "outside/varsell/vs_lgdroots.h"
#include "tobrin/bases/common_roots.h"
#include "tobrin/bases/evaluation.h"
#include "tobrin/bases/polynomial_gcd.h"
#include "tobrin/implicit/implicit_resolution.h"

namespace {

// Common divisor degree of two Legendre series (power-basis GCD); -2 when
// one of them truncates to nothing.
bs_long shared_degree(bs_long da, double *a, bs_long db, double *b, double tol, double *work,
                      bs_long *rc) {
    bs_long ta = 0, tb = 0;
    BStrunclgd(da, a, tol, &ta);
    BStrunclgd(db, b, tol, &tb);
    if (ta < 0 || tb < 0) return -2;
    BSlgdtcan(ta, a, a, rc);
    if (*rc == RC_OK) BSlgdtcan(tb, b, b, rc);
    if (*rc != RC_OK) return -1;
    bs_long deg = -1;
    BSpgcdpol1(ta, a, tb, b, tol, &deg, work, rc);
    if (*rc == RC_IMPRECISE) *rc = RC_OK; // a result comes with 35 as well
    return deg;
}

} // namespace

extern "C" void BSextmount(bs_long du, bs_long dv, const derivative_table *table,
                           bs_long side_crossings, double tol, uv_point_list *extrema,
                           bs_long *rc) {
    *rc = RC_OK;
    if (!table || !extrema || !extrema->points || !table->F || !table->Fu || !table->Fv ||
        !table->Fuu || !table->Fuv || !table->Fvv || du < 2 || dv < 2 || !std::isfinite(tol)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSextmount");
    }
    extrema->count = 0;
    const bs_long room = std::max<bs_long>((du + dv) * (du + dv), (du - 1) * (dv - 1) + du * dv);
    const bs_long m = std::max(du, dv) + 2;
    bs::ScratchArray<double> pts(2 * (size_t)room, rc);
    bs::ScratchArray<double> ser(3 * (size_t)m, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSextmount");
    double wtol = tol;
    bs_long n = 0;
    BSfndrtlgd2(du - 1, dv, table->Fu, du, dv - 1, table->Fv, wtol, &n, pts.data(), rc);
    if (*rc == RC_IMPRECISE) {
        wtol = tol / 10000.0;
        *rc = RC_OK;
        BSfndrtlgd2(du - 1, dv, table->Fu, du, dv - 1, table->Fv, wtol, &n, pts.data(), rc);
    }
    if (*rc == RC_FAILED) { // Fu and Fv share a curve
        *rc = RC_OK;
        double *a = ser.data(), *b = a + m, *g = b + m;
        std::copy(table->Fu, table->Fu + du, a);
        std::copy(table->Fv, table->Fv + du + 1, b);
        bs_long deg = shared_degree(du - 1, a, du, b, wtol, g, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSextmount");
        if (deg >= -1 && deg < 1) {
            *rc = RC_FAILED;
            return bs::trace(rc, "BSextmount");
        }
        for (bs_long j = 0; j <= dv; ++j) a[j] = table->Fu[j * du];
        for (bs_long j = 0; j < dv; ++j) b[j] = table->Fv[j * (du + 1)];
        deg = shared_degree(dv, a, dv - 1, b, wtol, g, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSextmount");
        *rc = (deg >= -1 && deg < 1) ? RC_FAILED : RC_UNSUPPORTED;
        return bs::trace(rc, "BSextmount");
    }
    if (*rc != RC_OK) return bs::trace(rc, "BSextmount");
    // runs of exactly equal points collapse to their first
    bs_long k = 0;
    double *p = pts.data();
    for (bs_long i = 0; i < n; ++i) {
        if (k > 0 && p[2 * i] == p[2 * (k - 1)] && p[2 * i + 1] == p[2 * (k - 1) + 1]) continue;
        p[2 * k] = p[2 * i], p[2 * k + 1] = p[2 * i + 1];
        ++k;
    }
    n = k;
    double S = 0.0;
    for (bs_long i = 0; i < (du + 1) * (dv + 1); ++i) S += table->F[i];
    bs_long kept = 0;
    for (bs_long i = 0; i < n; ++i) {
        const double u = p[2 * i], v = p[2 * i + 1];
        double f = 0.0;
        BShornlgd2(du, dv, table->F, u, v, &f);
        if (std::fabs(f) < wtol) { // a singular point of the curve
            extrema->count = 0;
            *rc = RC_UNSUPPORTED;
            return bs::trace(rc, "BSextmount");
        }
        if (!(f * S < 0.0 || side_crossings != 0)) continue;
        double fuu = 0.0, fuv = 0.0, fvv = 0.0;
        BShornlgd2(du - 2, dv, table->Fuu, u, v, &fuu);
        BShornlgd2(du - 1, dv - 1, table->Fuv, u, v, &fuv);
        BShornlgd2(du, dv - 2, table->Fvv, u, v, &fvv);
        if (std::fabs(fuu + fvv) > std::sqrt((fuu - fvv) * (fuu - fvv) + 4.0 * fuv * fuv) - wtol) {
            extrema->points[2 * kept] = u, extrema->points[2 * kept + 1] = v;
            ++kept;
        }
    }
    extrema->count = kept;
}
