// F(z | m) for a complex amplitude with sn(u) = sin z and cn(u) = cos z:
// Re z is first brought into [-pi/2, pi/2] by F(z + k pi) = F(z) + 2 k K
// (m < 1; for m = 1 by the period i pi of tanh and sech); the value of BSarcsnc1 then gets the signs of its two parts
// from the candidate u, -conj u, conj u, -u whose cn and sn are nearest
// cos z and sin z.
#include <cfloat>
#include <cmath>
#include <complex>

#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/elliptic_kernels.hpp"

extern "C" void BSarcsnc(double m, const double z[2], double u[2], bs_long *rc) {
    *rc = RC_OK;
    if (!z || !u || !std::isfinite(m) || !std::isfinite(z[0]) || !std::isfinite(z[1])) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSarcsnc");
    }
    // m = 1 has no real period: there sin and cos change sign with an odd
    // k, and so do tanh and sech of i pi - u.
    double k = 0.0, shift = 0.0;
    bool flip = false;
    if (m <= 1.0 && std::fabs(z[0]) > bs::kEllHalfPi) {
        k = std::nearbyint(z[0] / bs::kEllPi);
        if (m < 1.0) {
            double quarter = 0.0;
            *rc = bs::elliptic_f(1.0 - m, bs::kEllHalfPi, &quarter);
            if (*rc != RC_OK) return bs::trace(rc, "BSarcsnc");
            shift = 2.0 * k * quarter;
        } else {
            flip = std::fmod(k, 2.0) != 0.0;
        }
    }
    const double z0[2] = {z[0] - k * bs::kEllPi, z[1]};
    double v[2];
    BSarcsnc1(m, 1.0 - m, z0, v, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSarcsnc");
    double cn[2], sn[2], dn[2];
    BSjacobikmc(m, v, cn, sn, dn, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSarcsnc");
    const std::complex<double> cz = std::cos(std::complex<double>(z0[0], z0[1]));
    const std::complex<double> sz = std::sin(std::complex<double>(z0[0], z0[1]));
    // Candidates: signs of (Re u, Im u) and the matching (cn, sn).
    const double sign_re[4] = {1, -1, 1, -1}, sign_im[4] = {1, 1, -1, -1};
    const double cn_im[4] = {1, -1, -1, 1}; // cn or its conjugate
    const double sn_re[4] = {1, -1, 1, -1}; // sn, -conj sn, conj sn, -sn
    const double sn_im[4] = {1, 1, -1, -1};
    double best = DBL_MAX;
    int pick = -1;
    for (int i = 0; i < 4; ++i) {
        const double dcr = cz.real() - cn[0], dci = cz.imag() - cn_im[i] * cn[1];
        const double dsr = sz.real() - sn_re[i] * sn[0], dsi = sz.imag() - sn_im[i] * sn[1];
        const double sum = dcr * dcr + dci * dci + dsr * dsr + dsi * dsi;
        if (sum < best) {
            best = sum;
            pick = i;
        }
    }
    if (pick < 0) {
        *rc = RC_IMPRECISE;
        return bs::trace(rc, "BSarcsnc");
    }
    u[0] = sign_re[pick] * v[0] + shift;
    u[1] = sign_im[pick] * v[1];
    if (flip) {
        u[0] = -u[0];
        u[1] = bs::kEllPi - u[1];
    }
}
