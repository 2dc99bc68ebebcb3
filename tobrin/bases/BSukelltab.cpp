// Tabulation of the genus-1 branch y^2 = q(x) from (x0, y0) through
// (x1, y1) to (x2, y2): the roots of q choose the normal form (BShomogmagi
// without real roots; with real roots a rotation of the circle of root
// angles centres the positivity arc, and BShomogmagl reduces the rotated
// quartic), the three points become elliptic parameters t (period 2, the
// sign of y on the sign of t), and the nodes of the parameter interval are
// carried back to x and to the square root y.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <initializer_list>

#include "outside/varsell/vs_complex.h"
#include "outside/varsell/vs_roots.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/elliptic_kernels.hpp"
#include "tobrin/bases/polynomial_arithmetic.h"
#include "tobrin/bases/polynomial_gcd.h"

namespace {

// Samples one branch of y^2 = q(x) at n nodes by passing to an elliptic parameter, where the
// branch is an interval, and coming back. The number of real roots picks one of two reductions,
// and both leave the same state for the shared tail: the map hh from x to tau, the parameter mm,
// the factor sc and three values t. BSukell0 or BSukell24 then fills u and w with normal-form
// values, which the last loop overwrites in place with x and y. Angles 2 atan(x) put the x axis on
// a circle, so a root at infinity, held as DBL_MAX, has the angle pi.
double angle_of(double r) { return r == DBL_MAX ? bs::kEllPi : 2.0 * std::atan(r); }

} // namespace

extern "C" void BSukelltab(const double q[5], double x0, double y0, double x1, double y1, double x2,
                           double y2, bs_long n, double h[4], double *m, double *scale,
                           bs_long *nreal, double *ta, double *tb, double *u, double *w,
                           bs_long *rc) {
    *rc = RC_OK;
    using bs::kEllPi;
    const double two_pi = 2.0 * kEllPi;
    if (!q || !h || !m || !scale || !nreal || !ta || !tb || !u || !w || n < 1) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSukelltab");
    }
    double big = 0.0;
    for (int i = 0; i < 5; ++i) {
        if (!std::isfinite(q[i])) *rc = RC_INVALID;
        big = std::fmax(big, std::fabs(q[i]));
    }
    for (double v : {x0, y0, x1, y1, x2, y2})
        if (!std::isfinite(v)) *rc = RC_INVALID;
    if (*rc != RC_OK) return bs::trace(rc, "BSukelltab");
    // 1. Roots, real ones sorted, the three points snapped to them.
    double re[4], im[4];
    // A relatively tiny leading coefficient makes q a cubic; the fourth root is then put at
    // infinity with zero imaginary part, so that it counts as real and sorts last.
    if (std::fabs(q[4]) < 1e-14 * big) {
        BSrpoly3(q, re, im, rc);
        re[3] = DBL_MAX;
        im[3] = 0.0;
    } else {
        BSrpoly4(q, re, im, rc);
    }
    if (*rc != RC_OK) return bs::trace(rc, "BSukelltab");
    double r[4], cr = 0.0, ci = 0.0;
    bs_long nr = 0;
    for (int i = 0; i < 4; ++i) {
        if (im[i] == 0.0) {
            r[nr++] = re[i];
        } else {
            cr = re[i];
            ci = std::fabs(im[i]);
        }
    }
    *nreal = nr;
    // Insertion sort: at most four values.
    for (int i = 1; i < nr; ++i) std::rotate(std::upper_bound(r, r + i, r[i]), r + i, r + i + 1);
    // Equal neighbours after sorting mean a double root, which lowers the genus below 1, so the
    // elliptic reduction no longer applies.
    for (bs_long i = 0; i + 1 < nr; ++i)
        if (r[i] == r[i + 1]) *rc = RC_INVALID;
    if (*rc == RC_OK && nr % 2 != 0) *rc = RC_UNSUPPORTED; // only through rounding
    if (*rc != RC_OK) return bs::trace(rc, "BSukelltab");
    const double xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2};
    double xsn[3];
    for (int j = 0; j < 3; ++j) {
        bs_long index = 0;
        BSpoladjx(4, q, nr, r, xs[j], &xsn[j], &index, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSukelltab");
    }
    double t[3];
    double mm = 0.0, sc = 0.0, hh[4];
    if (nr < 2) {
        // 2. No real roots: tau = tan phi with parameter 1 - m.
        BShomogmagi(q, hh, &mm, &sc, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSukelltab");
        for (int i = 0; i < 4; ++i) h[i] = hh[i];
        *m = mm;
        *scale = sc;
        double P = 0.0;
        BSpi1km(mm, &P, rc);
        for (int j = 0; j < 3 && *rc == RC_OK; ++j) {
            // BSukell0 evaluates am(t K(1 - m) | 1 - m), so its inverse is t = F / K(1 - m); 2 f /
            // P is that value with P = 2 K(1 - m).
            const double tau = (hh[0] * xs[j] + hh[1]) / (hh[2] * xs[j] + hh[3]);
            double f = 0.0;
            BSintgphikm(0.0, std::atan(tau), 1.0 - mm, &f, rc);
            t[j] = 2.0 * f / P;
        }
        if (*rc != RC_OK) return bs::trace(rc, "BSukelltab");
    } else {
        // 3. Real roots: rotate the arc of the points to (-T, T).
        double ang[4] = {0, 0, 0, 0};
        for (bs_long i = 0; i < nr; ++i) ang[i] = angle_of(r[i]);
        double lo = 0.0, hi = 0.0, w1 = 0.0, w2 = 0.0;
        if (nr == 4) {
            for (int j = 0; j < 3; ++j) {
                double l = 0.0, g = 0.0;
                BSintvlell(q, ang, 2.0 * std::atan(xsn[j]), &l, &g, rc);
                if (*rc != RC_OK) return bs::trace(rc, "BSukelltab");
                // All three points must get the same root interval; otherwise no single real arc
                // joins them.
                if (j > 0 && (l != lo || g != hi)) {
                    *rc = RC_INVALID;
                    return bs::trace(rc, "BSukelltab");
                }
                lo = l;
                hi = g;
            }
            // w1 and w2 are the two roots that do not bound the arc. An arc from r[1] to r[2] has
            // lo = ang[1] and leaves r[0] and r[3]; the last case is the arc that starts at ang[3]
            // and wraps round to r[0].
            if (lo == ang[0] || lo == ang[0] + two_pi)
                w1 = r[2], w2 = r[3];
            else if (lo == ang[2])
                w1 = r[0], w2 = r[1];
            else if (lo == ang[1] || lo == ang[1] + two_pi)
                w1 = r[0], w2 = r[3];
            else
                w1 = r[1], w2 = r[2];
        } else {
            // The sign of q at the middle angle tells which of the two arcs is positive. Roots -1
            // and 1 have the angles -pi/2 and pi/2, so the probe is x = 0.
            double v = 0.0;
            BShorncan(4, q, std::tan((ang[0] + ang[1]) / 4.0), &v);
            if (v > 0.0)
                lo = ang[0], hi = ang[1];
            else
                lo = ang[1], hi = ang[0] + two_pi;
        }
        // R maps the rotated variable z back to x with determinant f^2 (1 + rr^2) = 1, and the arc
        // ends land on z = -T and T. Roots 0 and infinity give lo = 0, hi = pi, rr = -1 and T = 1,
        // and x = 0 goes to z = -1.
        const double c = (lo + hi) / 2.0, rho = -c;
        const double rr = std::tan(rho / 2.0), f = 1.0 / std::sqrt(1.0 + rr * rr);
        const double R[4] = {f, -f * rr, f * rr, f};
        const double T = std::tan((hi - lo) / 4.0);
        const double T2 = T * T;
        double Q[5];
        if (nr == 2) {
            // The pair +-i is fixed by every such rotation and is singular for the arctangent, so
            // it bypasses this step.
            if (!(cr == 0.0 && ci == 1.0)) {
                double ar = 0.0, ai = 0.0, zr = 0.0, zi = 0.0;
                BSarctanc(cr, ci, &ar, &ai, rc);
                if (*rc != RC_OK) return bs::trace(rc, "BSukelltab");
                BStanc((2.0 * ar + rho) / 2.0, ai, &zr, &zi);
                cr = zr;
                ci = zi;
            }
            const double n2 = cr * cr + ci * ci;
            const double QQ[5] = {-n2 * T2, 2.0 * cr * T2, n2 - T2, -2.0 * cr, 1.0};
            std::copy(QQ, QQ + 5, Q);
        } else {
            double sv[2];
            bool inf[2];
            const double ws[2] = {w1, w2};
            for (int i = 0; i < 2; ++i) {
                const double a = angle_of(ws[i]) + rho;
                // A remaining root rotated to exactly +-pi lies at infinity and leaves Q a cubic;
                // only one of the two may do so.
                inf[i] = std::fabs(a) == kEllPi;
                sv[i] = inf[i] ? DBL_MAX : std::tan(a / 2.0);
            }
            if (inf[0] && inf[1]) {
                *rc = RC_IMPRECISE;
                return bs::trace(rc, "BSukelltab");
            }
            if (!inf[0] && !inf[1]) {
                const double s1 = sv[0], s2 = sv[1];
                const double QQ[5] = {-T2 * s1 * s2, T2 * (s1 + s2), s1 * s2 - T2, -(s1 + s2), 1.0};
                std::copy(QQ, QQ + 5, Q);
            } else {
                const double s = inf[0] ? sv[1] : sv[0];
                const double QQ[5] = {s * T2, -T2, -s, 1.0, 0.0};
                std::copy(QQ, QQ + 5, Q);
            }
        }
        // sigma Q(z) = (R2 z + R3)^4 q(R(z)); at z = infinity for a quartic
        // Q when |R3| < |R2|, else at z = 0 (or z = 1 when Q(0) = 0).
        double sigma = 0.0, qv = 0.0;
        if (std::fabs(R[3]) < std::fabs(R[2]) && Q[4] != 0.0) {
            BShorncan(4, q, R[0] / R[2], &qv);
            sigma = std::pow(R[2], 4) * qv;
        } else if (Q[0] != 0.0) {
            BShorncan(4, q, R[1] / R[3], &qv);
            sigma = std::pow(R[3], 4) * qv / Q[0];
        } else {
            double qz = 0.0;
            BShorncan(4, q, (R[0] + R[1]) / (R[2] + R[3]), &qv);
            BShorncan(4, Q, 1.0, &qz);
            sigma = std::pow(R[2] + R[3], 4) * qv / qz;
        }
        for (double &v : Q) v *= sigma;
        double hl[4];
        BShomogmagl(-T, T, Q, hl, &mm, &sc, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSukelltab");
        *m = mm;
        // Composes hl with the adjugate of R, so that hh acts on x directly. Compared with the
        // true inverse this scales hh by det, and dividing sc by det^2 cancels the effect on the
        // squared denominator g.
        hh[0] = hl[0] * R[3] - hl[1] * R[2];
        hh[1] = -hl[0] * R[1] + hl[1] * R[0];
        hh[2] = hl[2] * R[3] - hl[3] * R[2];
        hh[3] = -hl[2] * R[1] + hl[3] * R[0];
        const double det = R[0] * R[3] - R[1] * R[2];
        sc /= det * det;
        for (int i = 0; i < 4; ++i) h[i] = hh[i];
        *scale = sc;
        // With four real roots the tolerance widens as mm nears 1: mm = 0.5 gives 1e-14 and mm =
        // 0.99 gives 5e-13.
        const double tol =
            nr == 4 ? 1e-14 / std::fabs(2.0 * (1.0 - mm)) : 1e-14 * std::sqrt(std::fabs(mm));
        double P = 0.0;
        BSpi1km(1.0 - mm, &P, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSukelltab");
        for (int j = 0; j < 3; ++j) {
            const double den = hh[2] * xsn[j] + hh[3];
            double tau = (hh[0] * xsn[j] + hh[1]) / den;
            // The slope of tau in x varies as 1 / den^2, so rounding in x is magnified by that
            // much; the floor of 1 keeps the base tolerance elsewhere.
            const double g = std::fmax(1.0 / (den * den), 1.0);
            // The isfinite test is needed for den = 0: g is then infinite and neither comparison
            // can reject an infinite tau.
            if (tau < -1.0 - tol * g || tau > 1.0 + tol * g || !std::isfinite(tau)) {
                *rc = RC_OUT_OF_UNIT_RANGE;
                return bs::trace(rc, "BSukelltab");
            }
            if (std::fabs(tau + 1.0) < tol * g)
                tau = -1.0;
            else if (std::fabs(tau - 1.0) < tol * g)
                tau = 1.0;
            tau = std::fmax(-1.0, std::fmin(1.0, tau));
            double fv = 0.0;
            BSintgphikm(-bs::kEllHalfPi, std::asin(tau), mm, &fv, rc);
            if (*rc != RC_OK) return bs::trace(rc, "BSukelltab");
            // With P = 2 K(m), tau = -1, 0 and 1 give |t| = 0, 1/2 and 1, matching v = 2 K(m) (|t|
            // - 1/2) in BSukell24.
            t[j] = ys[j] < 0.0 ? -fv / P : fv / P;
        }
    }
    double mid = 0.0, half = 0.0;
    BSfndtmid(t[0], t[1], t[2], 2.0, &mid, &half);
    *ta = mid - half;
    *tb = mid + half;
    if (nr < 2)
        BSukell0(*ta, *tb, mm, n, u, w, rc);
    else
        BSukell24(*ta, *tb, mm, n, u, w, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSukelltab");
    // 4. Back to x and to y.
    if (y0 < 0.0 && nr == 0) {
        // Without real roots y cannot change sign along the branch, so one sign in sc carries it;
        // with real roots the sign is already in t.
        sc = -sc;
        *scale = sc;
    }
    for (bs_long i = 0; i < n; ++i) {
        const double s = u[i];
        const double x = (hh[3] * s - hh[1]) / (hh[0] - hh[2] * s);
        double g;
        // g is the square of hh[2] x + hh[3]. For |s| >= 1 the same quantity is taken as numerator
        // / s, since the direct sum suffers cancellation when s = tan psi is large.
        if (std::fabs(s) < 1.0) {
            g = (hh[2] * x + hh[3]) * (hh[2] * x + hh[3]);
        } else {
            const double v = (hh[0] * x + hh[1]) / s;
            g = v * v;
        }
        u[i] = x;
        w[i] *= sc * g;
    }
}
