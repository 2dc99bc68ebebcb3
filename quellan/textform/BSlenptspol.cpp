// Arc length of a power-basis polynomial curve on [t0, t1] through its
// Bezier form (BScprbz on [0, 1]) and, by mode, the parameters at equal
// arc-length spacing or at one arc distance (inverse arc length).
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_approx.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_spans.h"
#include "quellan/textform/basis_spans.h"

namespace {
// Packs the four coefficient arrays into one, converts them to a temporary Bezier curve and
// measures its length from t0 to t1. Mode 1 stops there. Mode 2 derives a point count from a
// largest spacing, mode 3 takes the count from the caller, and mode 4 finds the single parameter
// at distance *value from t0. Parameter arrays are allocated here and pass to the caller on
// success.
constexpr bs_short kMaxOrder = 16;
}

extern "C" {

bs_short BSlenptspol(const bs_short *mode, const bs_short *order, const double *x, const double *y,
                     const double *z, const double *w, const double *value, const double *t0,
                     const double *t1, bs_long *count, double *length_out, double **params_out,
                     bs_long *rc) {
    *rc = RC_OK;
    if (params_out) *params_out = nullptr;
    if (!mode || !order || !x || !y || !z || !w || !t0 || !t1 || !length_out || !params_out ||
        *order < 1 || *mode < 1 || *mode > 4 || ((*mode == 2 || *mode == 4) && !value) ||
        ((*mode == 2 || *mode == 3) && !count)) {
        *rc = RC_INVALID;
        bs::trace(rc, "BSlenptspol");
        return FALSE;
    }
    // Both range ends are always in the list, and the spacing divides by count - 1.
    if (*mode == 3 && *count < 2) {
        *rc = RC_INVALID;
        bs::trace(rc, "BSlenptspol");
        return FALSE;
    }
    const bs_short k = *order;
    if (k > kMaxOrder) {
        *rc = RC_UNSUPPORTED;
        bs::trace(rc, "BSlenptspol");
        return FALSE;
    }
    const double base_tol = BSparameters[BSTOLPAR_base_tol];
    const double knot_tol = BSparameters[BSTOLPAR_knot_tol];
    bool rational = false;
    for (bs_short i = 1; i < k; ++i)
        if (std::fabs(w[i] - w[0]) > base_tol) rational = true;
    double coef[4 * kMaxOrder];
    for (bs_short i = 0; i < k; ++i) {
        coef[4 * i] = x[i];
        coef[4 * i + 1] = y[i];
        coef[4 * i + 2] = z[i];
        coef[4 * i + 3] = w[i];
    }
    bs::ScratchBlock header(sizeof(bspline_curve), rc);
    if (*rc != RC_OK) {
        bs::trace(rc, "BSlenptspol");
        return FALSE;
    }
    bspline_curve *cv = header.as<bspline_curve>();
    *cv = bspline_curve{};
    // A single Bezier span of order k has k poles and 2k knots. The header was zeroed beforehand
    // because the release at the end runs even when this allocation fails.
    BSstallcvfl(k, rational ? 1 : 0, 2 * k, cv, rc);
    bool ok = *rc == RC_OK;
    if (ok) {
        BScprbz(k, rational ? 1 : 0, coef, 0.0, 1.0, 0, cv, rc);
        ok = *rc == RC_OK;
    }
    bs_short flag = 0;
    if (ok) {
        const double mid = 0.5 * (*t0 + *t1), factor = 1.0;
        *length_out = BSarclen(rc, &flag, cv, t0, t1, &mid, &factor);
        ok = *rc == RC_OK;
    }
    if (ok && flag && *mode != 1) {
        const double L = *length_out;
        if (*mode == 4) {
            if (*value < knot_tol) {
                *rc = RC_INVALID;
            } else {
                auto *p = static_cast<double *>(BSdbgalloc(sizeof(double)));
                if (!p) {
                    *rc = RC_NO_SCRATCH;
                } else if (!BSiarcln2(rc, cv, &L, t0, value, t1, p)) {
                    BSdbgfree(p);
                } else {
                    *params_out = p;
                }
            }
        } else {
            bs_long cnt = *count;
            if (*mode == 2) {
                if (*value < knot_tol) {
                    *rc = RC_INVALID;
                } else {
                    const double q = L / *value;
                    // The limit comes before the cast to an integer and the allocation; written as
                    // a negation, it also rejects a NaN quotient.
                    if (!(q < 1e9)) {
                        *rc = RC_INVALID;
                    } else {
                        bs_long local = RC_OK;
                        // One point more than the whole steps, and another if a remainder is left,
                        // so the even spacing never exceeds *value. Length 10 with value 3 gives 5
                        // points 2.5 apart; length 9 gives 4 points exactly 3 apart.
                        cnt = (bs_long)q + 1;
                        if (BSdmod(q, 1.0, &local) > 0.0) ++cnt;
                    }
                }
            }
            if (*rc == RC_OK) {
                auto *p = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)cnt));
                if (!p) {
                    *rc = RC_NO_SCRATCH;
                } else {
                    // The ends are copied rather than computed, so they match t0 and t1 exactly.
                    p[0] = *t0;
                    p[cnt - 1] = *t1;
                    for (bs_long i = 1; i + 1 < cnt && *rc == RC_OK; ++i) {
                        // Each distance is measured from t0, not from the previous point, so
                        // errors do not add up along the list.
                        const double d = i * L / (double)(cnt - 1);
                        BSiarcln2(rc, cv, &L, t0, &d, t1, &p[i]);
                    }
                    // The outputs change only once every parameter is found; otherwise the array
                    // is freed and the caller's count stays as it was.
                    if (*rc == RC_OK) {
                        *params_out = p;
                        *count = cnt;
                    } else {
                        BSdbgfree(p);
                    }
                }
            }
        }
    } else if (ok && !flag && (*mode == 2 || *mode == 3)) {
        *count = 0; // no length, no parameters
    }
    // Failures after the header exists also reach this point, so the curve's arrays are released
    // on each of those paths.
    BSstfrecvfl(rc, cv);
    const bool good = *rc == RC_OK;
    bs::trace(rc, "BSlenptspol");
    return good ? TRUE : FALSE;
}

} // extern "C"
