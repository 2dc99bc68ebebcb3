// Arc of an implicit conic between the feet of two points: the conic arc
// through both feet with the conic's tangents there and through the point
// where the perpendicular bisector of the feet meets the conic; a line when
// that point lies on the chord; the whole ellipse (principal axes from the
// rotation that removes the xy term) when the two points coincide.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "common/bs_math.hpp"
#include "outside/gostrin/gs_ellipses.h"
#include "outside/hulvane/hv_arcs.h"
#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_frames.h"
#include "outside/varsell/vs_lines.h"
#include "quellan/ma/ma_types.h"
#include "quellan/textform/conics.h"

namespace {

constexpr double kTiny = 1.401298464324817e-45;
using bs::kPi;
using bs::kTwoPi;
constexpr double kConicBaseTol = 1e-9;
constexpr double kBisectorValueTol = 1e-10;
constexpr double kFlatRatio = 1e-12; // a principal coefficient this small is zero

double dist2d(const double *p, const double *q) { return std::hypot(p[0] - q[0], p[1] - q[1]); }

// Polar angle of the unit vector (cq, sq) in [0, 2 pi).
double polar_angle(double cq, double sq) {
    if (sq == 0) return cq > 0 ? 0.0 : kPi;
    if (cq == 0) return sq > 0 ? kPi / 2 : 1.5 * kPi;
    const double a = std::acos(cq < -1 ? -1 : (cq > 1 ? 1 : cq));
    return sq > 0 ? a : kTwoPi - a;
}

// A parabola's arc is polynomial: its poles are divided by their weights
// before the rational flag is cleared, so the shape stays the same.
void make_polynomial(bspline_curve *cv) {
    for (bs_long i = 0; i < cv->num_poles; ++i) {
        const double w = cv->weights[i];
        for (int k = 0; k < 3; ++k) cv->poles[3 * i + k] /= w;
        cv->weights[i] = 1.0;
    }
    cv->rational = 0;
}

// The whole ellipse of the equation starting at the foot X1.
void whole_ellipse(double A, double B, double C, double D, double E, double F, const double *X1,
                   bspline_curve *curve, bs_long *rc) {
    const double th = std::fabs(A - C) < kTiny ? 0.25 * kPi : 0.5 * std::atan2(2 * B, A - C);
    const double s = std::sin(th), c = std::cos(th);
    const double Ap = A * c * c + 2 * B * c * s + C * s * s;
    const double Cp = A * s * s - 2 * B * c * s + C * c * c;
    const double Dp = 2 * (c * D + s * E), Ep = 2 * (c * E - s * D);
    // Only an ellipse has a whole closed curve: A' and C' of one sign and
    // F' of the other (no division by a vanishing A' or C', no hyperbola
    // bent into an ellipse).
    const double big = std::fmax(std::fabs(Ap), std::fabs(Cp));
    if (!(Ap * Cp > 0) || !(std::fmin(std::fabs(Ap), std::fabs(Cp)) > kFlatRatio * big)) {
        *rc = RC_INVALID;
        return;
    }
    const double UC = -Dp / (2 * Ap), VC = -Ep / (2 * Cp);
    const double Fp = F + UC * Dp / 2 + VC * Ep / 2;
    if (!(Fp * Ap < 0)) {
        *rc = RC_INVALID;
        return;
    }
    const double a = std::sqrt(std::fabs(Fp / Ap)), b = std::sqrt(std::fabs(Fp / Cp));
    // The centre in XY coordinates: (UC, VC) are along the rotated axes.
    const double centre[3] = {c * UC - s * VC, s * UC + c * VC, 0.0};
    const double m[9] = {c, -s, 0, s, c, 0, 0, 0, 0};
    const double one = 1.0;
    double q[3];
    if (!BSptoldtnw(rc, centre, m, &one, X1, q)) return;
    const double lq = std::hypot(q[0], q[1]);
    if (!(lq > 0)) {
        *rc = RC_FAILED;
        return;
    }
    const double phi = polar_angle(q[0] / lq, q[1] / lq);
    double start = 0;
    if (!BSphyparang(a, b, phi, GS_POLAR_TO_PARAM, &start, rc)) return;
    ma_arc arc{};
    arc.a = a;
    arc.b = b;
    for (int k = 0; k < 3; ++k) arc.origin[k] = centre[k];
    const double frame[16] = {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) arc.frame[i] = frame[i];
    arc.start = start;
    arc.sweep = kTwoPi;
    bs_long msg = MA_SUCCESS;
    if (!MAartobc(&msg, &arc, curve)) *rc = RC_FAILED;
}

} // namespace

extern "C" void BSimptprcnc(double A, double B, double C, double D, double E, double F,
                            const double *P1, const double *P2, bspline_curve *curve, bs_long *kind,
                            double *dist1, double *dist2, bs_long *rc) {
    *rc = RC_OK;
    if (!P1 || !P2 || !curve || !kind || !dist1 || !dist2) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSimptprcnc");
    }
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    double X1[3];
    BSpjptimcnc(A, B, C, D, E, F, P1, X1, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSimptprcnc");
    *dist1 = dist2d(P1, X1);
    if (!(dist2d(P1, P2) >= tol)) {
        *kind = CONIC_ELLIPSE;
        whole_ellipse(A, B, C, D, E, F, X1, curve, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSimptprcnc");
        *dist2 = *dist1;
        return;
    }
    double X2[3];
    BSpjptimcnc(A, B, C, D, E, F, P2, X2, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSimptprcnc");
    *dist2 = dist2d(P2, X2);
    const double M[3] = {0.5 * (X1[0] + X2[0]), 0.5 * (X1[1] + X2[1]), 0.0};
    const double T1[3] = {X1[0] + (B * X1[0] + C * X1[1] + E), X1[1] - (A * X1[0] + B * X1[1] + D),
                          0};
    const double T2[3] = {X2[0] + (B * X2[0] + C * X2[1] + E), X2[1] - (A * X2[0] + B * X2[1] + D),
                          0};
    double N[3] = {X2[1] - M[1], M[0] - X2[0], 0.0};
    if (!BSnorvec(rc, N)) return bs::trace(rc, "BSimptprcnc");
    const double MN[3] = {M[0] + N[0], M[1] + N[1], 0.0};
    bs_long count = 0;
    bs_short tangency = 0;
    double S1[3], S2[3];
    BSxcncln(A, B, C, D, E, F, M, MN, kBisectorValueTol, &count, &tangency, S1, S2, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSimptprcnc");
    if (count <= 0) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BSimptprcnc");
    }
    const bool second = count == 2 && (S1[0] - M[0]) * N[0] + (S1[1] - M[1]) * N[1] < 0;
    const double *S = second ? S2 : S1, *other = second ? S1 : S2;
    if (dist2d(S, M) < tol) {
        bs_long k = 0;
        if (!BSlngen(rc, X1, X2, curve, &k)) return bs::trace(rc, "BSimptprcnc");
        if (k != CURVE_LINE) *rc = RC_FAILED;
        *kind = k;
        return bs::trace(rc, "BSimptprcnc");
    }
    bs::ToleranceOverride base(BSTOLPAR_base_tol, kConicBaseTol, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSimptprcnc");
    double weight = 0;
    bs_long k = 0;
    if (BSconicgen3(rc, X1, X2, T1, T2, S, curve, &weight, &k)) {
        if (k == CONIC_PARABOLA) make_polynomial(curve);
    } else if (count == 2) {
        *rc = RC_OK;
        BSconicgen3(rc, X1, X2, T1, T2, other, curve, &weight, &k);
    }
    if (*rc != RC_OK) return bs::trace(rc, "BSimptprcnc");
    *kind = k;
}
