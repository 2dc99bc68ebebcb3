// Intersection of the line P0 + s L with a parametric conic, nearest to the
// line point P0 + s_est L.  The cross product with L gives
// a phi1(t) + b phi2(t) + c = 0; it is solved through tan t (ellipse),
// tanh t (hyperbola) or directly (parabola).
#include <cmath>
#include <limits>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/quadrature.h"
#include "tobrin/implicit/conic_genus_branches.h"
#include "tobrin/implicit/internal.hpp"

namespace {

constexpr double kParabolaLinear = 1.1102230246251565e-14;

struct LineConic {
    const double *C, *A, *B;
    double a, b, c;
    double T[2]; // the estimate on the line
};

double dist2(const LineConic &q, bs_long kind, double t) {
    double u, v;
    bs::conic_point(kind, q.C, q.A, q.B, t, &u, &v);
    return (u - q.T[0]) * (u - q.T[0]) + (v - q.T[1]) * (v - q.T[1]);
}

// Roots in tan t of (b^2 - c^2) T^2 + 2ab T + (a^2 - c^2) = 0; an infinite
// root (b^2 = c^2) stands for t = pi/2.
void ellipse(const LineConic &q, double *t, bs_long *rc) {
    const double a = q.a, b = q.b, c = q.c;
    const double disc = 4.0 * c * c * (a * a + b * b - c * c);
    if (disc < 0.0) {
        *rc = RC_INVALID;
        return;
    }
    const double den = 2.0 * (b * b - c * c);
    double T1, T2;
    if (den != 0.0) {
        T1 = (-2.0 * a * b + std::sqrt(disc)) / den;
        T2 = (-2.0 * a * b - std::sqrt(disc)) / den;
    } else if (a * b != 0.0) {
        T1 = (c * c - a * a) / (2.0 * a * b);
        T2 = std::numeric_limits<double>::infinity();
    } else if (a * a - c * c != 0.0) {
        T1 = T2 = std::numeric_limits<double>::infinity();
    } else { // every t solves: the line holds the whole conic (degenerate)
        *rc = RC_INVALID;
        return;
    }
    const double cand[4] = {std::atan(T1), std::atan(T2), std::atan(T1) + bs::kPi,
                            std::atan(T2) + bs::kPi};
    double best = 0.0, bd = std::numeric_limits<double>::infinity();
    for (double tc : cand) {
        const double d = dist2(q, CONIC_ELLIPSE, tc);
        if (d <= bd) {
            bd = d;
            best = tc;
        }
    }
    *t = best;
}

// Roots in tanh t of (b^2 + c^2) T^2 + 2ab T + (a^2 - c^2) = 0, the square
// of (a + b T) cosh t = -c.  Squaring admits a cosh t + b sinh t = c as
// well, and that root's line point is C - cosh t A - sinh t B on the branch
// through C - A: each root gives the branch on which its point actually
// lies on the line, and on that branch t is written so that
// C - cosh t A + sinh t B is the point.
void hyperbola(const LineConic &q, double *t, bs_short *flag, bs_long *rc) {
    const double a = q.a, b = q.b, c = q.c;
    const double disc = 4.0 * c * c * (b * b + c * c - a * a);
    const double den = 2.0 * (b * b + c * c);
    if (disc < 0.0 || den == 0.0) {
        *rc = RC_INVALID;
        return;
    }
    const double T[2] = {(-2.0 * a * b + std::sqrt(disc)) / den,
                         (-2.0 * a * b - std::sqrt(disc)) / den};
    bool found = false;
    double best_sh = 0.0, bd = 0.0;
    bs_short best_flag = 1;
    for (int r = 0; r < 2; ++r) {
        if (!(std::fabs(T[r]) < 1.0)) continue;
        const double ch = 1.0 / std::sqrt(1.0 - T[r] * T[r]), sh = T[r] * ch;
        const double near = std::fabs(a * ch + b * sh + c), far = std::fabs(a * ch + b * sh - c);
        for (int br = 0; br < 2; ++br) {
            // with c = 0 both branches meet the line; otherwise only one
            if (br == 0 ? near > far : far > near) continue;
            const double s = br == 0 ? 1.0 : -1.0;
            const double u = q.C[0] + s * (ch * q.A[0] + sh * q.B[0]);
            const double v = q.C[1] + s * (ch * q.A[1] + sh * q.B[1]);
            const double d = (u - q.T[0]) * (u - q.T[0]) + (v - q.T[1]) * (v - q.T[1]);
            if (!found || d < bd) {
                found = true;
                bd = d;
                best_sh = s * sh;
                best_flag = br == 0 ? 1 : 0;
            }
        }
    }
    if (!found) {
        *rc = RC_NO_CANDIDATE;
        return;
    }
    *t = BSargsinh(best_sh);
    *flag = best_flag;
}

void parabola(const LineConic &q, double *t, bs_long *rc) {
    const double a = q.a, b = q.b, c = q.c;
    if (std::fabs(b) < kParabolaLinear) {
        if (a == 0.0) { // the line is parallel to a straight guide
            *rc = RC_INVALID;
            return;
        }
        *t = -c / a;
        return;
    }
    const double disc = a * a - 4.0 * b * c;
    if (disc < 0.0) {
        *rc = RC_INVALID;
        return;
    }
    const double t1 = (-a + std::sqrt(disc)) / (2.0 * b), t2 = (-a - std::sqrt(disc)) / (2.0 * b);
    *t = dist2(q, CONIC_PARABOLA, t2) < dist2(q, CONIC_PARABOLA, t1) ? t2 : t1;
}

} // namespace

extern "C" void BSfrtconic(bs_long kind, const double *C, const double *A, const double *B,
                           const double *L, const double *P0, double s_est, double *t_out,
                           bs_short *branch_flag, bs_long *rc) {
    if (!rc) return;
    *rc = RC_OK;
    if (kind != CONIC_ELLIPSE && kind != CONIC_HYPERBOLA && kind != CONIC_PARABOLA) return;
    if (!C || !A || !B || !L || !P0 || !t_out || !branch_flag || !std::isfinite(s_est)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSfrtconic");
    }
    LineConic q;
    q.C = C, q.A = A, q.B = B;
    q.a = L[1] * A[0] - L[0] * A[1];
    q.b = L[1] * B[0] - L[0] * B[1];
    q.c = L[1] * (C[0] - P0[0]) - L[0] * (C[1] - P0[1]);
    q.T[0] = P0[0] + s_est * L[0];
    q.T[1] = P0[1] + s_est * L[1];
    double t = 0.0;
    bs_short flag = 1;
    if (kind == CONIC_ELLIPSE)
        ellipse(q, &t, rc);
    else if (kind == CONIC_HYPERBOLA)
        hyperbola(q, &t, &flag, rc);
    else
        parabola(q, &t, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSfrtconic");
    *t_out = t;
    *branch_flag = flag;
}
