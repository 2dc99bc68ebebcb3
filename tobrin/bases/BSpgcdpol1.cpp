// Approximate GCD of two power-basis polynomials through their Legendre
// series.
#include <algorithm>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_lgdroots.h"
#include "tobrin/bases/polynomial_gcd.h"

// Converts both inputs to Legendre form in one scratch buffer, has BSpgcdpollg find the divisor
// there, and converts that back to power form.
extern "C" void BSpgcdpol1(bs_long m, const double *p, bs_long n, const double *q, double tol,
                           bs_long *deg, double *gcd, bs_long *rc) {
    *rc = RC_OK;
    if (m < 0 || n < 0 || !p || !q || !deg || !gcd) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSpgcdpol1");
    }
    // The divisor needs max(m, n) + 1 places, since a vanishing input makes the other one the
    // answer: m = 3, n = 2 takes 4 + 3 + 4 = 11.
    bs::ScratchArray<double> work((size_t)m + n + std::max(m, n) + 3, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSpgcdpol1");
    double *lp = work.data(), *lq = lp + m + 1, *lg = lq + n + 1;
    BScantlgd(m, p, lp, rc);
    if (*rc == RC_OK) BScantlgd(n, q, lq, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSpgcdpol1");
    BSpgcdpollg(m, lp, n, lq, tol, deg, lg, rc);
    // An imprecise divisor is still converted, and conv keeps a successful conversion from erasing
    // that code. Degree -1 leaves gcd unwritten.
    if ((*rc == RC_OK || *rc == RC_IMPRECISE) && *deg >= 0) {
        bs_long conv = RC_OK;
        BSlgdtcan(*deg, lg, gcd, &conv);
        if (conv != RC_OK) *rc = conv;
    }
    bs::trace(rc, "BSpgcdpol1");
}
