// Circle tangent to three planar curves: the curves are mapped into the
// plane z = 0, and Newton solves for the three curve parameters and the
// radius R that make the three points offset by R along the inward curve
// normals coincide (the centre).  The start is the circle through the
// three start points.  The solver block and its context live in file
// storage while the solver runs, so the routine is not reentrant.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "common/bs_records.hpp"
#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_curvepts.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_frames.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_newton.h"
#include "quellan/textform/arcs_circles.h"
#include "quellan/textform/vec3.hpp"

namespace {

constexpr bs_long kMaxIterations = 25;
constexpr double kMaxRadius = 1e6;

struct tangent_circle_context {
    const bspline_curve *curves[3];
    bs_short flips[3];
    double normal[3];
};

// File storage of the solve (see the head of the file).
tangent_circle_context g_context;
newton_problem g_problem;
double g_lower[4], g_upper[4], g_start[4], g_solution[4];
bs_short g_closed[4];

// Point and tangent of a curve at t (t brought into its range).
bool point_tangent(bs_long *rc, const bspline_curve *cv, double t, bs::Vec3 *p, bs::Vec3 *d) {
    BSadjpar(cv->knots, cv->order, cv->num_poles, &t, rc);
    if (*rc != RC_OK) return false;
    double out[6];
    if (!BScveval(cv, t, 1, out, rc)) return false;
    *p = bs::vec3(out);
    *d = bs::vec3(out + 3);
    return true;
}

bs_short tangent_circle_residual(bs_long *rc, const double *x, double *f, void **ctx) {
    const auto *c = static_cast<const tangent_circle_context *>(*ctx);
    const bs::Vec3 z = bs::vec3(c->normal);
    bs::Vec3 o[3];
    for (int i = 0; i < 3; ++i) {
        bs::Vec3 q, d;
        // The variables are read only: the range adjustment works on a copy.
        if (!point_tangent(rc, c->curves[i], x[i], &q, &d)) return FALSE;
        if (c->flips[i]) d = -1.0 * d;
        bs::Vec3 n = bs::cross(d, z);
        if (!BSnorvec(rc, n.data())) return FALSE;
        o[i] = q + x[3] * n;
    }
    f[0] = o[0][0] - o[1][0];
    f[1] = o[0][1] - o[1][1];
    f[2] = o[0][0] - o[2][0];
    f[3] = o[0][1] - o[2][1];
    return TRUE;
}

// A mapped copy of a curve in scratch storage, released on every return.
class MappedCurve {
public:
    explicit MappedCurve(bs_long *rc) : rc_(rc) {}
    bool make(const bspline_curve *src, const double *origin, const double *m, double scale) {
        hdr_ = static_cast<bspline_curve *>(BSdbgsalloc(sizeof(bspline_curve)));
        if (!hdr_) {
            *rc_ = RC_NO_SCRATCH;
            return false;
        }
        *hdr_ = bspline_curve{};
        BSstallcvfl(src->num_poles, src->rational, src->num_knots, hdr_, rc_);
        if (*rc_ != RC_OK) return false;
        arrays_ = true;
        return BScvoton(rc_, origin, m, &scale, src, hdr_) == TRUE;
    }
    ~MappedCurve() {
        if (!hdr_) return;
        bs_long local = RC_OK;
        if (arrays_) BSstfrecvfl(&local, hdr_);
        BSdbgsfree(hdr_);
        if (*rc_ == RC_OK && local != RC_OK) *rc_ = local;
    }
    const bspline_curve *get() const { return hdr_; }

private:
    bs_long *rc_;
    bspline_curve *hdr_ = nullptr;
    bool arrays_ = false;
};

// The solve proper; the mapped copies are released by the caller's scope in
// the order curve 3, curve 2, curve 1.
void solve(const bspline_curve *const cv[3], const double *t, double param_tol, const double *N,
           const MappedCurve *mapped, bspline_curve *arc, double *radius, double *centre,
           bs_long *rc) {
    const bs::Vec3 z{{0, 0, 1}};
    bs::Vec3 Q[3], D[3];
    for (int i = 0; i < 3; ++i)
        if (!point_tangent(rc, mapped[i].get(), t[i], &Q[i], &D[i])) return;
    bs::Vec3 d12 = Q[1] - Q[0], d23 = Q[2] - Q[1];
    if (!BSnorvec(rc, d12.data()) || !BSnorvec(rc, d23.data())) return;
    const bs::Vec3 m12 = 0.5 * (Q[0] + Q[1]), m23 = 0.5 * (Q[1] + Q[2]);
    const bs::Vec3 e12 = m12 + bs::cross(z, d12), e23 = m23 + bs::cross(z, d23);
    double X[3];
    if (!BSxln(rc, m12.data(), e12.data(), m23.data(), e23.data(), X)) return;
    const double R0 = bs::norm(bs::vec3(X) - Q[0]);
    for (int i = 0; i < 3; ++i) {
        bs::Vec3 m = bs::cross(D[i], z), e = bs::vec3(X) - Q[i];
        if (!BSnorvec(rc, m.data()) || !BSnorvec(rc, e.data())) return;
        g_context.flips[i] = bs::dot(e, m) <= 0 ? 1 : 0;
        g_context.curves[i] = mapped[i].get();
    }
    g_context.normal[0] = 0, g_context.normal[1] = 0, g_context.normal[2] = 1;
    g_problem = newton_problem{};
    g_problem.num_vars = 4;
    g_problem.max_iterations = kMaxIterations;
    g_problem.value_tol = BSparameters[BSTOLPAR_base_tol] * 0.1;
    g_problem.param_tol = param_tol;
    for (int i = 0; i < 3; ++i) {
        g_lower[i] = cv[i]->knots[cv[i]->order - 1];
        g_upper[i] = cv[i]->knots[cv[i]->num_poles];
        g_closed[i] = cv[i]->phy_closed;
        g_start[i] = t[i];
    }
    g_lower[3] = 0, g_upper[3] = kMaxRadius, g_closed[3] = 0, g_start[3] = R0;
    g_problem.lower_bounds = g_lower;
    g_problem.upper_bounds = g_upper;
    g_problem.use_closed = 1;
    g_problem.closed_flags = g_closed;
    g_problem.user_data = &g_context;
    g_problem.start_values = g_start;
    g_problem.solution = g_solution;
    BSqnwt2(rc, &g_problem, tangent_circle_residual);
    if (*rc != RC_OK) return;
    // Reaching the iteration limit is a failed solve.
    if (g_problem.iterations_used >= kMaxIterations) {
        *rc = RC_FAILED;
        return;
    }
    bs::Vec3 P[3], dummy;
    for (int i = 0; i < 3; ++i)
        if (!point_tangent(rc, cv[i], g_solution[i], &P[i], &dummy)) return;
    bs::Vec3 p1, d1;
    if (!point_tangent(rc, cv[0], g_solution[0], &p1, &d1)) return;
    if (!BSnorvec(rc, d1.data())) return;
    if (g_context.flips[0]) d1 = -1.0 * d1;
    // The centre uses the unit normal: a normal of any length gives the same.
    bs::Vec3 n = bs::vec3(N);
    if (!BSnorvec(rc, n.data())) return;
    if (!BSarc3pts(rc, P[0].data(), P[1].data(), P[2].data(), arc)) return;
    *radius = g_solution[3];
    bs::store(p1 + g_solution[3] * bs::cross(d1, n), centre);
}

} // namespace

extern "C" void BSarctan3cv(const bspline_curve *curve1, const bspline_curve *curve2,
                            const bspline_curve *curve3, double t1, double t2, double t3,
                            double tol1, double tol2, double tol3, const double *N,
                            bspline_curve *arc, double *radius, double *centre, bs_long *rc) {
    *rc = RC_OK;
    const bspline_curve *cv[3] = {curve1, curve2, curve3};
    const double t[3] = {t1, t2, t3};
    if (!bs::curve_record_ok(curve1, bs::kNoOrderLimit, bs::KnotCheck::none) ||
        !bs::curve_record_ok(curve2, bs::kNoOrderLimit, bs::KnotCheck::none) ||
        !bs::curve_record_ok(curve3, bs::kNoOrderLimit, bs::KnotCheck::none) || !N ||
        !bs::finite3(N) || !arc || !radius || !centre || !std::isfinite(t1) || !std::isfinite(t2) ||
        !std::isfinite(t3) || !std::isfinite(tol1) || !std::isfinite(tol2) ||
        !std::isfinite(tol3)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSarctan3cv");
    }
    // The plane through the first pole of curve 1 (as a point) onto z = 0.
    double p[3];
    const double w = curve1->rational ? curve1->weights[0] : 1.0;
    for (int k = 0; k < 3; ++k) p[k] = curve1->poles[k] / w;
    const double zero[3] = {0, 0, 0}, z[3] = {0, 0, 1};
    double origin[3], m[9], scale = 1;
    if (!BStrans1(rc, p, N, zero, z, origin, m, &scale)) return bs::trace(rc, "BSarctan3cv");
    const double param_tol = std::fmin(tol1, std::fmin(tol2, tol3));
    {
        // Declared in order 1, 2, 3: destroyed (released) in order 3, 2, 1.
        MappedCurve mapped[3] = {MappedCurve(rc), MappedCurve(rc), MappedCurve(rc)};
        bool made = true;
        for (int i = 0; i < 3 && made; ++i) made = mapped[i].make(cv[i], origin, m, scale);
        if (made) solve(cv, t, param_tol, N, mapped, arc, radius, centre, rc);
    }
    bs::trace(rc, "BSarctan3cv");
}
