// Extension of a curve by polynomial continuation up to a surface: up to
// five times the curve (as continued so far) is continued from its end to
// one and a half times the foot of the aim point on the end tangent, until
// the continued curve meets the surface; it is then trimmed at the hit
// nearest the surface point nearest the aim point.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_extend.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_pieces.h"
#include "outside/varsell/vs_surfhits.h"
#include "quellan/operations/curve_extension.h"
#include "quellan/operations/curve_extensions.hpp"
#include "quellan/operations/internal.hpp"

namespace {
// Alternates between two curves with fixed capacity: working holds the result so far, and copy is
// the input of the next continuation. Each trial aims afresh from the current end, extends into
// working and intersects the whole of it with the surface, stopping at the first trial that gives
// hits. The hit nearest the aimed place then sets the trim. The Release guard frees both curves
// and the hit arrays on every return after it is built.
constexpr int kTrials = 5;
constexpr double kReach = 1.5;
} // namespace

extern "C" void BSpolyxttsf(const bspline_curve *curve, const double *pick,
                            const bspline_surface *surface, const double *aim_point,
                            bspline_curve *out, bs_long *rc) {
    *rc = RC_OK;
    if (!bs::curve_ok(curve) || curve->order < 2 || !pick || !surface || !aim_point || !out ||
        !bs::finite3(pick) || !bs::finite3(aim_point)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSpolyxttsf");
    }
    // A closed curve has no free end to continue.
    if (curve->phy_closed) {
        *rc = RC_CURVE_CLOSED;
        return bs::trace(rc, "BSpolyxttsf");
    }
    bool at_start = false;
    double te = 0.0;
    if (!bs::extension_end(curve, pick, &at_start, &te, rc)) return bs::trace(rc, "BSpolyxttsf");
    const bs_long k = curve->order;
    // Pole capacity for all trials together, since neither curve is enlarged later. For order 4 it
    // adds 105 poles, or 210 when rational. The formula does not refer to kTrials, so the two must
    // be kept in step.
    const bs_long C = curve->num_poles + (curve->rational ? 60 * k - 30 : 30 * k - 15);
    bspline_curve *working = nullptr;
    auto *copy = static_cast<bspline_curve *>(BSdbgsalloc(sizeof(bspline_curve)));
    double *pts = nullptr, *params = nullptr, *u = nullptr, *v = nullptr;
    // Keeps addresses, as the pointers are filled and replaced later. An error while releasing is
    // reported only if no earlier error stands.
    struct Release {
        bspline_curve **w, **c;
        double **p, **t, **u, **v;
        bs_long *rc;
        ~Release() {
            BSdbgfree(*p), BSdbgfree(*t), BSdbgfree(*u), BSdbgfree(*v);
            bs_long r = RC_OK;
            if (*c) BSstfrecvfl(&r, *c);
            BSdbgsfree(*c);
            BSfreecv(&r, *w);
            if (*rc == RC_OK && r != RC_OK) *rc = r;
        }
    } release{&working, &copy, &pts, &params, &u, &v, rc};
    // Tested after the guard exists, so the guard itself must accept a null copy.
    if (!copy) {
        *rc = RC_NO_SCRATCH;
        return bs::trace(rc, "BSpolyxttsf");
    }
    *copy = bspline_curve{};
    BSalloccv(curve->order, C, curve->rational, curve->num_boundaries, &working, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSpolyxttsf");
    BSstallcvfl(C, curve->rational, k + C, copy, rc);
    if (*rc != RC_OK || !BScv_copy(rc, curve, working)) return bs::trace(rc, "BSpolyxttsf");
    bs_long n = 0;
    for (int trial = 0; trial < kTrials && n < 1; ++trial) {
        // The hit arrays of the previous trial go before new ones are made; clearing the pointers
        // keeps the guard from freeing them twice.
        BSdbgfree(pts), BSdbgfree(params), BSdbgfree(u), BSdbgfree(v);
        pts = params = u = v = nullptr;
        // The continuation reads copy while writing working, so the current state is saved first.
        if (!BScv_copy(rc, working, copy)) return bs::trace(rc, "BSpolyxttsf");
        // Read anew in each trial because the end moves with every continuation.
        const double tc = at_start ? copy->knots[copy->order - 1] : copy->knots[copy->num_poles];
        double d[6];
        if (!BScveval(copy, tc, 1, d, rc)) return bs::trace(rc, "BSpolyxttsf");
        double P[3] = {d[0], d[1], d[2]}, T[3];
        // The derivative follows increasing parameter, so it is turned round at the start to point
        // out of the curve.
        BSmvecsclr(rc, at_start ? -1.0 : 1.0, d + 3, T);
        if (!BSnorvec(rc, T)) return bs::trace(rc, "BSpolyxttsf");
        const double line[6] = {P[0], P[1], P[2], P[0] + T[0], P[1] + T[1], P[2] + T[2]};
        double F[3], w[3];
        if (!BSproj0(rc, aim_point, line, F)) return bs::trace(rc, "BSpolyxttsf");
        BSmkvec(rc, w, P, F);
        // The foot of the aim point must lie ahead of the end. This also holds in later trials,
        // whose end may already have passed the foot.
        if (BSdotp(rc, T, w) <= 0.0) {
            *rc = RC_BEHIND_END;
            return bs::trace(rc, "BSpolyxttsf");
        }
        // Overshoots so that the curve can pass through the surface: with the foot 4 units ahead,
        // the target is 6 units ahead.
        BSmvecsclr(rc, kReach, w, w);
        const double target[3] = {P[0] + w[0], P[1] + w[1], P[2] + w[2]};
        if (!BSpolyxttpt(rc, copy, P, target, working) ||
            !BScv_sf_int(rc, working, surface, &n, &pts, &params, &u, &v))
            return bs::trace(rc, "BSpolyxttsf");
    }
    if (n < 1) {
        *rc = RC_NO_HIT;
        return bs::trace(rc, "BSpolyxttsf");
    }
    bs_long hit = 0;
    if (!bs::nearest_surface_hit(surface, aim_point, n, pts, &hit, rc))
        return bs::trace(rc, "BSpolyxttsf");
    const double th = params[hit];
    // Everything from the untouched end to the hit is kept. For a domain of 0 to 1, a hit at 1.4
    // keeps 0 to 1.4, and a hit at -0.4 on the start side keeps -0.4 to 1.
    const double from = at_start ? th : working->knots[working->order - 1];
    const double to = at_start ? working->knots[working->num_poles] : th;
    const bs_short opt = 1;
    if (!BSactivsplt(rc, working, &from, &to, out, &opt)) return bs::trace(rc, "BSpolyxttsf");
    // The last argument names the end that was cut, 0 for the start and 1 for the end; the change
    // is made in place.
    if (out->rational && !BSchgcvewlr(out, out, at_start ? 0 : 1, rc))
        return bs::trace(rc, "BSpolyxttsf");
    bs::trace(rc, "BSpolyxttsf");
}
