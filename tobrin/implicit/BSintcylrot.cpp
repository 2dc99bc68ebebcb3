// Rotation of the circle parameter of a cone or cylinder so that t = infinity
// (the angle pi) falls in the middle of the widest arc where the discriminant
// D is negative, i.e. where the first surface has no point of the curve.
// The angles of the real roots of D (t = tan(theta / 2)) bound those arcs.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "common/bs_math.hpp"
#include "outside/varsell/vs_frames.h"
#include "outside/varsell/vs_roots.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/bases/polynomial_arithmetic.h"
#include "tobrin/implicit/quadric_intersections.h"

namespace {

using bs::kPi;

// Turns t back into the full angle theta in (-pi, pi]; DBL_MAX is the marker for t at infinity and
// maps to pi exactly.
double half_angle_of(double t) { return t == DBL_MAX ? kPi : 2.0 * std::atan(t); }

} // namespace

// Works in angles: roots of D and the piece's parameters become angles, one shift phi is chosen
// from the roots, and the shifted angles go back to parameters. M maps new x, y to old ones, which
// is why BSintcylqul passes it on to undo the rotation. The s3 pointer is required in both cases
// but written only for CURVE_TWO_CONICS.
extern "C" void BSintcylrot(const double *D, const double *Q, bs_long curve_case, double t0,
                            double t1, double t2, double t3, double *M, double *rotated, double *s0,
                            double *s1, double *s2, double *s3, bs_long *rc) {
    *rc = RC_OK;
    if (!D || !Q || !M || !rotated || !s0 || !s1 || !s2 || !s3) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSintcylrot");
    }
    // Imaginary parts start at 1 so that a slot no solver fills counts as complex and is skipped
    // below.
    double re[4] = {0, 0, 0, 0}, im[4] = {1, 1, 1, 1};
    int nroots = 0;
    if (curve_case != CURVE_TWO_CONICS) {
        // A zero leading coefficient puts one root at infinity, so the cubic gives three roots and
        // the marker stands in as the fourth.
        if (D[4] == 0.0) {
            BSrpoly3(D, re, im, rc);
            re[3] = DBL_MAX;
            im[3] = 0.0;
        } else {
            BSrpoly4(D, re, im, rc);
        }
        if (*rc != RC_OK) return bs::trace(rc, "BSintcylrot");
        nroots = 4;
    } else {
        // D has a double root at t3; dividing by (t - t3)^2 leaves a quadratic with the other two.
        // For t3 = 2 the ascending divisor is 4, -4, 1.
        double q[5] = {0, 0, 0, 0, 0};
        if (t3 == DBL_MAX) {
            q[0] = D[0], q[1] = D[1], q[2] = D[2];
        } else {
            const double divisor[3] = {t3 * t3, -2.0 * t3, 1.0};
            double rem[2];
            if (std::fabs(t3) > 3.0)
                BSdivcangeo(4, D, 2, divisor, q, rc);
            else
                BSdivpolyn(4, D, 2, divisor, q, rem, rc);
            if (*rc != RC_OK) return bs::trace(rc, "BSintcylrot");
        }
        BSrpoly2(q, re, im);
        nroots = 2;
    }
    double theta[4];
    int g = 0;
    for (int i = 0; i < nroots; ++i)
        if (im[i] == 0.0 && !std::isnan(re[i])) theta[g++] = re[i];
    // Insertion sort: at most four values.
    for (int i = 1; i < g; ++i)
        std::rotate(std::upper_bound(theta, theta + i, theta[i]), theta + i, theta + i + 1);
    // Sorting before the conversion is enough, since atan is increasing and DBL_MAX sorts last, as
    // pi does.
    for (int i = 0; i < g; ++i) theta[i] = half_angle_of(theta[i]);
    const double alpha[3] = {half_angle_of(t0), half_angle_of(t1), half_angle_of(t2)};

    double phi = 0.0;
    if (g == 4 || g == 2) {
        double mid;
        // D is negative at infinity here, so its negative arcs are theta[1]..theta[2] and the one
        // from theta[3] through pi to theta[0]. Angles -2, -1, 1, 2 give widths 2 and about 2.28;
        // the wrapped arc wins, mid is pi and phi is 0.
        if (g == 4 && D[4] < 0.0) {
            mid = std::fabs(theta[2] - theta[1]) < std::fabs(theta[0] + 2 * kPi - theta[3])
                      ? (theta[3] + theta[0] + 2 * kPi) / 2
                      : (theta[1] + theta[2]) / 2;
        } else if (g == 4) {
            mid = std::fabs(theta[1] - theta[0]) < std::fabs(theta[3] - theta[2])
                      ? (theta[3] + theta[2]) / 2
                      : (theta[1] + theta[0]) / 2;
        } else {
            const double m1 = (theta[1] + theta[0]) / 2, m2 = (3 * theta[1] + theta[0]) / 4;
            double Da = 0, Db = 0;
            BShorncan(4, D, std::tan(m1 / 2), &Da);
            BShorncan(4, D, std::tan(m2 / 2), &Db);
            // If the two samples disagree in sign or one vanishes, the larger magnitude decides. A
            // positive result selects the arc opposite.
            const double sign = Da * Db > 0 ? Da : (std::fabs(Da) > std::fabs(Db) ? Da : Db);
            mid = sign > 0 ? (theta[1] + theta[0] + 2 * kPi) / 2 : (theta[1] + theta[0]) / 2;
        }
        phi = kPi - mid;
    }
    double s[3];
    for (int k = 0; k < 3; ++k) {
        const double psi = (phi + alpha[k]) / 2;
        // Near pi/2 the tangent is huge with an unreliable sign, so the infinity marker replaces
        // it.
        s[k] = std::fabs(psi - kPi / 2) < 1e-14 ? DBL_MAX : std::tan(psi);
    }
    *s0 = s[0], *s1 = s[1], *s2 = s[2];
    if (curve_case == CURVE_TWO_CONICS) *s3 = std::tan((half_angle_of(t3) + phi) / 2);
    const double c = std::cos(phi), sn = std::sin(phi);
    const double Mv[4] = {c, sn, -sn, c};
    // x, y block M^T G M; the mixed entries M^T H; the rest copied.
    const double G[4] = {Q[0], Q[1], Q[4], Q[5]}, H[4] = {Q[2], Q[3], Q[6], Q[7]};
    double GM[4], MG[4], MH[4];
    if (!BSmult_mats(2, 2, G, 0, 2, 2, Mv, 0, GM, rc) ||
        !BSmult_mats(2, 2, Mv, 1, 2, 2, GM, 0, MG, rc) ||
        !BSmult_mats(2, 2, Mv, 1, 2, 2, H, 0, MH, rc))
        return bs::trace(rc, "BSintcylrot");
    double R[16];
    for (int i = 0; i < 16; ++i) R[i] = Q[i];
    R[0] = MG[0], R[1] = MG[1], R[4] = MG[2], R[5] = MG[3];
    R[2] = R[8] = MH[0];
    R[3] = R[12] = MH[1];
    R[6] = R[9] = MH[2];
    R[7] = R[13] = MH[3];
    // Written only after every product succeeded, and from local copies, so rotated may share
    // storage with Q.
    for (int i = 0; i < 4; ++i) M[i] = Mv[i];
    for (int i = 0; i < 16; ++i) rotated[i] = R[i];
}
