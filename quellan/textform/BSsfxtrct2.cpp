// Differential geometry of a surface point from its derivative array: the
// unit normal from S_u x S_v, the first and second fundamental forms, the
// shape operator W = I^-1 II (K = det W, H = trace W / 2, principal
// curvatures H +- sqrt(((a - d)/2)^2 + b c), which keeps full precision at
// umbilics), and the curvature of a plane section by Meusnier's theorem.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "quellan/textform/point_utilities.h"

extern "C" {

void BSsfxtrct2(bs_long n, const double *derivs, bs_short want_section, const double *plane_normal,
                bs_short *flag_out, double *normal_out, double *k1_out, double *k2_out,
                double *gauss_out, double *mean_out, double *section_curvature_out,
                double *section_tangent_out, bs_long *rc) {
    *rc = RC_OK;
    if (n < 1 || !derivs || !flag_out || !normal_out ||
        (n >= 2 && (!k1_out || !k2_out || !gauss_out || !mean_out)) ||
        (want_section && n >= 2 &&
         (!plane_normal || !section_curvature_out || !section_tangent_out))) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSsfxtrct2");
    }
    const bs_long row = n + 1;
    const double *su = derivs + 3, *sv = derivs + 3 * row;
    *flag_out = 0;
    double N[3];
    BScrossp(rc, su, sv, N);
    const double len = BSlenvec(rc, N);
    if (*rc != RC_OK) return bs::trace(rc, "BSsfxtrct2");
    if (len < BSparameters[BSTOLPAR_sin_tol]) {
        *flag_out = 1;
        return;
    }
    double nrm[3] = {N[0] / len, N[1] / len, N[2] / len};
    for (int c = 0; c < 3; ++c) normal_out[c] = nrm[c];
    if (n < 2) return;

    const double *suu = derivs + 6, *suv = derivs + 3 * (row + 1), *svv = derivs + 6 * row;
    const double E = BSdotp(rc, su, su), F = BSdotp(rc, su, sv), G = BSdotp(rc, sv, sv);
    const double L = BSdotp(rc, nrm, suu), M = BSdotp(rc, nrm, suv), N2 = BSdotp(rc, nrm, svv);
    const double det = E * G - F * F;
    // Shape operator entries, W = [[a, b], [c, d]].
    const double a = (G * L - F * M) / det, b = (G * M - F * N2) / det;
    const double c = (E * M - F * L) / det, d = (E * N2 - F * M) / det;
    const double gauss = (L * N2 - M * M) / det;
    const double mean = (G * L + E * N2 - 2.0 * F * M) / (2.0 * det);
    const double half = 0.5 * (a - d);
    const double s = std::sqrt(std::fabs(half * half + b * c));
    *gauss_out = gauss;
    *mean_out = mean;
    *k1_out = mean + s;
    *k2_out = mean - s;

    if (!want_section) return;
    // The plane normal is normalised for the tangency test, so that the test
    // compares cosines whatever the length the caller gave it.
    double dn[3] = {plane_normal[0], plane_normal[1], plane_normal[2]};
    if (!BSnorvec(rc, dn)) return bs::trace(rc, "BSsfxtrct2");
    const double cos_tol = BSparameters[BSTOLPAR_cos_tol];
    const double dsv = BSdotp(rc, dn, sv), dsu = BSdotp(rc, dn, su);
    if (std::fabs(dsv / std::sqrt(G)) < cos_tol && std::fabs(dsu / std::sqrt(E)) < cos_tol) {
        *flag_out = 2;
        return;
    }
    const double ta = dsv, tb = -dsu;
    double T[3];
    for (int k = 0; k < 3; ++k) T[k] = ta * su[k] + tb * sv[k];
    const double II = L * ta * ta + N2 * tb * tb + 2.0 * M * ta * tb;
    double cvec[3];
    BScrossp(rc, T, dn, cvec);
    const double lt = BSlenvec(rc, T), lc = BSlenvec(rc, cvec);
    const double nc = BSdotp(rc, nrm, cvec);
    // The section's principal normal c / |c| at a right angle to the surface
    // normal means the plane touches the surface along T.
    if (!(std::fabs(nc) > cos_tol * lc) || !(lt > 0.0)) {
        *flag_out = 2;
        return;
    }
    *section_curvature_out = lc * II / (lt * lt * nc);
    for (int k = 0; k < 3; ++k) section_tangent_out[k] = T[k] / lt;
}

} // extern "C"
