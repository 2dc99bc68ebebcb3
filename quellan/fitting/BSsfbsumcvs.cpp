// Translational surface of two curves, S(u, v) = C1(u) + C2(v) - C2(start):
// the tensor product of the two bases with weights w1_i w2_j and Cartesian
// poles P_i + Q_j - Q_0 is exactly that sum, since its weight function
// factors into the two curves' weight functions.
#include <cstring>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_weights.h"
#include "quellan/fitting/internal.hpp"
#include "quellan/fitting/patches.h"

namespace {

// A rational curve's working copy with its first weight made 1.
class WorkingCurve {
public:
    WorkingCurve(const bspline_curve *cv, bs_long *rc) : cv_(cv) {
        std::memset(&copy_, 0, sizeof copy_);
        if (!cv->rational) return;
        BSstallcvfl(cv->num_poles, 1, cv->num_knots, &copy_, rc);
        if (*rc != RC_OK) return;
        attached_ = true;
        BSchgcvewts(cv, &copy_, rc);
        if (*rc == RC_OK) cv_ = &copy_;
    }
    ~WorkingCurve() {
        bs_long local = RC_OK;
        if (attached_) BSstfrecvfl(&local, &copy_);
    }
    const bspline_curve *get() const { return cv_; }

private:
    const bspline_curve *cv_;
    bspline_curve copy_;
    bool attached_ = false;
};

} // namespace

extern "C" void BSsfbsumcvs(const bspline_curve *first, const bspline_curve *second,
                            bspline_surface **out, bs_long *rc) {
    *rc = RC_OK;
    if (out) *out = nullptr;
    if (!out || !bs::fit::curve_ok(first) || !bs::fit::curve_ok(second)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSsfbsumcvs");
    }
    WorkingCurve w1(first, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSsfbsumcvs");
    WorkingCurve w2(second, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSsfbsumcvs");
    const bspline_curve *c1 = w1.get(), *c2 = w2.get();
    const bs_long nu = c1->num_poles, nv = c2->num_poles;
    const bs_short rational = (c1->rational || c2->rational) ? 1 : 0;
    BSallocsf(c1->order, c2->order, nu, nv, rational, 0, out, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSsfbsumcvs");
    bspline_surface *sf = *out;
    sf->u_periodic = c1->periodic;
    sf->u_non_uniform = c1->non_uniform;
    sf->u_phy_closed = c1->phy_closed;
    sf->v_periodic = c2->periodic;
    sf->v_non_uniform = c2->non_uniform;
    sf->v_phy_closed = c2->phy_closed;
    std::memcpy(sf->u_knots, c1->knots, sizeof(double) * (size_t)c1->num_knots);
    std::memcpy(sf->v_knots, c2->knots, sizeof(double) * (size_t)c2->num_knots);
    // first pole of the second curve as a Cartesian point
    double q0[3];
    bs::fit::cartesian_pole(c2, 0, q0);
    for (bs_long i = 0; i < nu; ++i) {
        double p[3];
        bs::fit::cartesian_pole(c1, i, p);
        const double wi = c1->rational ? c1->weights[i] : 1.0;
        for (bs_long j = 0; j < nv; ++j) {
            const double wj = c2->rational ? c2->weights[j] : 1.0;
            const bs_long at = j * nu + i;
            for (int c = 0; c < 3; ++c)
                sf->poles[3 * at + c] = wi * (wj * (p[c] - q0[c]) + c2->poles[3 * j + c]);
            if (rational) sf->weights[at] = wi * wj;
        }
    }
    double normal[3];
    BStst_plan(nu * nv, sf->poles, rational ? sf->weights : nullptr, &sf->planar, normal, rc);
    bs::trace(rc, "BSsfbsumcvs");
}
