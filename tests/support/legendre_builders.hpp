// Polynomials with known roots for the Legendre-basis tests: series and
// power forms of products of linear factors, bivariate power coefficients
// converted to Legendre form, and circles as bivariate Legendre arrays.
#ifndef TESTS_SUPPORT_LEGENDRE_BUILDERS_HPP
#define TESTS_SUPPORT_LEGENDRE_BUILDERS_HPP

#include <algorithm>
#include <vector>

#include "outside/varsell/vs_lgdroots.h"

namespace lgdfix {

using Vec = std::vector<double>;

// Legendre coefficients of scale * prod (x - r), built factor by factor with
// x P_k = ((k + 1) P_(k+1) + k P_(k-1)) / (2k + 1).
inline Vec lgd_from_roots(const Vec &roots, double scale = 1.0) {
    Vec c = {scale};
    for (double r : roots) {
        Vec n(c.size() + 1, 0.0);
        for (size_t k = 0; k < c.size(); ++k) {
            n[k + 1] += c[k] * (k + 1.0) / (2.0 * k + 1.0);
            if (k > 0) n[k - 1] += c[k] * k / (2.0 * k + 1.0);
            n[k] -= r * c[k];
        }
        c = n;
    }
    return c;
}

// Power coefficients (ascending) of prod (x - r).
inline Vec can_from_roots(const Vec &roots) {
    Vec c = {1.0};
    for (double r : roots) {
        Vec n(c.size() + 1, 0.0);
        for (size_t k = 0; k < c.size(); ++k) n[k + 1] += c[k], n[k] -= r * c[k];
        c = n;
    }
    return c;
}

// Bivariate power coefficients of degrees (du, dv), u fastest, to Legendre.
inline Vec to_legendre(bs_long du, bs_long dv, Vec can) {
    bs_long rc = RC_OK;
    Vec tmp(std::max(du, dv) + 1), out(can.size());
    for (bs_long i = 0; i <= dv; ++i) BScantlgd(du, &can[i * (du + 1)], &can[i * (du + 1)], &rc);
    for (bs_long j = 0; j <= du; ++j) {
        for (bs_long i = 0; i <= dv; ++i) tmp[i] = can[i * (du + 1) + j];
        BScantlgd(dv, tmp.data(), tmp.data(), &rc);
        for (bs_long i = 0; i <= dv; ++i) out[i * (du + 1) + j] = tmp[i];
    }
    return out;
}

// (u - a)^2 + (v - b)^2 - r^2 in Legendre form, degrees (2, 2).
inline Vec circle(double a, double b, double r) {
    Vec c(9, 0.0);
    c[0] = a * a + b * b - r * r, c[1] = -2 * a, c[2] = 1, c[3] = -2 * b, c[6] = 1;
    return to_legendre(2, 2, c);
}

} // namespace lgdfix

#endif
