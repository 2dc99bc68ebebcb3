// Biarc between two points with tangents, both arcs counterclockwise about
// the plane normal: the joint lies on the bisector ray w of the start
// tangent and the chord, where the common tangent is parallel to the chord;
// its distance from P0 is a root of a quadratic.  Each centre is where the
// normal line at an end meets the normal line at the joint.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_roots.h"
#include "quellan/textform/arcs_circles.h"
#include "quellan/textform/vec3.hpp"

namespace {

constexpr double kImagTol = 1e-7;

// Centre of the arc between the ends a and b (a on the line along sa, b on
// the joint line along sj): midpoint of the closest points of the two normal
// lines; radius and arc midpoint from the two radius vectors.
bool arc_of(bs_long *rc, const bs::Vec3 &j, const bs::Vec3 &sj, const bs::Vec3 &p,
            const bs::Vec3 &sp, const bs::Vec3 &from, const bs::Vec3 &to, double *C, double *R,
            double *M) {
    bs_short par = 0;
    double d = 0, ca[3], cb[3];
    if (!BSlldist(rc, j.data(), p.data(), sj.data(), sp.data(), &par, &d, ca, cb)) return false;
    const bs::Vec3 c = 0.5 * (bs::vec3(ca) + bs::vec3(cb));
    const bs::Vec3 a = from - c, b = to - c;
    const double la = bs::norm(a), lb = bs::norm(b);
    bs::Vec3 u = 0.5 * ((1 / la) * a + (1 / lb) * b);
    if (!BSnorvec(rc, u.data())) return false;
    *R = 0.5 * (la + lb);
    bs::store(c, C);
    bs::store(c + *R * u, M);
    return true;
}

} // namespace

extern "C" void BS2actn2pts(const double *P0p, const double *T0p, const double *P1p,
                            const double *T1p, const double *Np, double *C1, double *R1, double *M1,
                            double *J, double *C2, double *R2, double *M2, bs_long *rc) {
    *rc = RC_OK;
    if (!P0p || !T0p || !P1p || !T1p || !Np || !C1 || !R1 || !M1 || !J || !C2 || !R2 || !M2 ||
        !bs::finite3(P0p) || !bs::finite3(T0p) || !bs::finite3(P1p) || !bs::finite3(T1p) ||
        !bs::finite3(Np)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BS2actn2pts");
    }
    const double cos_tol = BSparameters[BSTOLPAR_cos_tol];
    const bs::Vec3 P0 = bs::vec3(P0p), T0 = bs::vec3(T0p), P1 = bs::vec3(P1p), T1 = bs::vec3(T1p),
                   N = bs::vec3(Np);
    const bs::Vec3 c = P1 - P0;
    const double L = bs::norm(c), l0 = bs::norm(T0), l1 = bs::norm(T1);
    if (!(L > 0) || !(l0 > 0) || !(l1 > 0)) {
        *rc = RC_ZERO_LENGTH;
        return bs::trace(rc, "BS2actn2pts");
    }
    bs::Vec3 w = 0.5 * ((1 / L) * c + (1 / l0) * T0);
    bs::Vec3 S0 = bs::cross(N, T0), S1 = bs::cross(N, T1), SC = bs::cross(N, c);
    if (!BSnorvec(rc, w.data()) || !BSnorvec(rc, S0.data()) || !BSnorvec(rc, S1.data()) ||
        !BSnorvec(rc, SC.data()))
        return bs::trace(rc, "BS2actn2pts");
    if (std::fabs(bs::dot(T0, c)) / (L * l0) > 1 - cos_tol ||
        std::fabs(bs::dot(T1, c)) / (L * l1) > 1 - cos_tol) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BS2actn2pts");
    }
    // Only pairs turning counterclockwise about N at both ends.
    if (bs::dot(c, S0) <= 0 || bs::dot(c, S1) >= 0) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BS2actn2pts");
    }
    const double cc = bs::dot(c, c), q = bs::dot(T1, T1), ct = bs::dot(c, T1);
    const double den = ct * ct - q * cc;
    if (den == 0.0) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BS2actn2pts");
    }
    const double cw = bs::dot(c, w), tw = bs::dot(T1, w);
    const double A = (q * cw - ct * tw) / den;
    const double coef[3] = {cc / 2, A * cc, -0.5 - A * cw};
    bs_short degree = 2;
    double re[2] = {0, 0}, im[2] = {0, 0};
    if (!BSrpoly(rc, coef, &degree, re, im) || *rc != RC_OK) {
        if (*rc == RC_OK) *rc = RC_FAILED;
        return bs::trace(rc, "BS2actn2pts");
    }
    if (std::fabs(im[0]) >= kImagTol) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BS2actn2pts");
    }
    bool taken = false;
    bs::Vec3 joint{};
    for (int i = 0; i < degree && !taken; ++i) {
        if (!(re[i] > 0)) continue;
        joint = P0 + re[i] * w;
        taken = bs::dot(joint - P1, S1) >= 0;
    }
    if (!taken) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BS2actn2pts");
    }
    if (!arc_of(rc, joint, SC, P0, S0, P0, joint, C1, R1, M1) ||
        !arc_of(rc, joint, SC, P1, S1, joint, P1, C2, R2, M2))
        return bs::trace(rc, "BS2actn2pts");
    bs::store(joint, J);
    if (BSdistptpts(rc, C1, C2) < BSparameters[BSTOLPAR_dist_sq_tol]) *rc = RC_CENTRES_COINCIDE;
    bs::trace(rc, "BS2actn2pts");
}
