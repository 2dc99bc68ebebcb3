// Non-rational 3-D Legendre curve to a uniform B-spline curve: the series
// is truncated within tol / 2 (never below degree order - 1), then its rows
// are converted to uniform B-spline poles within the rest of tol.
#include <algorithm>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_curveprops.h"
#include "outside/varsell/vs_legendre.h"
#include "outside/varsell/vs_lines.h"
#include "tobrin/bases/work_sets.hpp"
#include "tobrin/bases/legendre_bspline.h"

// Builds a B-spline curve from a Legendre series in two approximations that share tol. The series
// is first cut or padded into a scratch array, then fitted by poles whose number p comes back from
// the fit and sizes the curve. Each stage runs only if rc is still RC_OK.
extern "C" void BScnvlgdbs1(bs_long d, bs_long ndim, bs_long rational, const double *lgd,
                            bs_long order, double tol, bspline_curve **curve, bs_long *rc) {
    *rc = RC_OK;
    if (ndim != 3) {
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BScnvlgdbs1");
    }
    if (d < 0 || order < 1 || order > 0x7fff || !lgd || !curve) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScnvlgdbs1");
    }
    // Leaves room for padding: d = 2 with order 4 gives top = 3, hence 3 * 4 = 12 doubles.
    const bs_long top = std::max(d, order - 1);
    bs::ScratchArray<double> trunc(3 * (size_t)(top + 1), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScnvlgdbs1");
    if (rational) {
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BScnvlgdbs1");
    }
    bs_long dt = 0;
    double err = 0.0;
    BScnvlg1lg2(3, d, lgd, tol / 2.0, order - 1, top, &dt, trunc.data(), &err, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScnvlgdbs1");
    bs_long p = 0;
    double *rows = nullptr;
    // An unchanged degree leaves all of tol to the fit; otherwise half stays reserved for the
    // truncation.
    BSlgdbspl(dt, 3, trunc.data(), order, dt == d ? tol : tol / 2.0, &p, &rows, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScnvlgdbs1");
    BSalloccv((bs_short)order, p, 0, 0, curve, rc);
    if (*rc == RC_OK) {
        bspline_curve *cv = *curve;
        cv->order = (bs_short)order;
        cv->periodic = 0;
        cv->non_uniform = 0;
        cv->num_poles = p;
        cv->rational = 0;
        cv->weights = nullptr;
        cv->num_knots = order + p;
        // Rows hold one component after another, poles hold xyz triples: with p = 5, z of pole 2
        // moves from rows[12] to poles[8].
        for (bs_long i = 0; i < p; ++i)
            for (int a = 0; a < 3; ++a) cv->poles[3 * i + a] = rows[a * p + i];
        bs::uniform_knots(order, p, cv->knots);
        double normal[3];
        BStst_plan(p, cv->poles, nullptr, &cv->planar, normal, rc);
        if (*rc == RC_OK) BScvtstclsd(cv, rc);
        if (*rc == RC_OK) cv->num_boundaries = 0;
    }
    // The rows are released here even when the curve allocation or a later test failed.
    BSdbgfree(rows);
    bs::trace(rc, "BScnvlgdbs1");
}
