// Legendre curve to a B-spline curve: the coordinate rows (and the weight
// row) become uniform B-spline pole rows within tol; closure compares the
// Cartesian end poles.
#include <algorithm>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_legendre.h"
#include "outside/varsell/vs_lines.h"
#include "tobrin/bases/work_sets.hpp"
#include "tobrin/bases/legendre_bspline.h"

// Fits all rows in one BSlgdbspl call, which decides the pole count, then allocates the curve and
// fills in poles, knots and flags. The fit has to come first because the order, the allocation and
// the knots depend on that count. The temporary rows are released on both the success and failure
// paths after the fit, while the curve is handed to the caller.
extern "C" void BSlgdbspst(bs_long d, bs_long ndim, bs_long rational, const double *lgd,
                           bs_long order, double tol, bspline_curve **curve, bs_long *rc) {
    *rc = RC_OK;
    if (d < 0 || ndim < 1 || ndim > 3 || (rational != 0 && rational != 1) || !lgd || !curve ||
        order < 1) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSlgdbspst");
    }
    bs_long p = 0;
    double *rows = nullptr;
    BSlgdbspl(d, ndim + rational, lgd, order, tol, &p, &rows, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlgdbspst");
    // The order cannot exceed the number of poles: order 4 with 2 poles becomes order 2 with 4
    // knots.
    const bs_long k = std::min(order, p);
    BSalloccv((bs_short)k, p, (bs_short)rational, 0, curve, rc);
    if (*rc == RC_OK) {
        bspline_curve *cv = *curve;
        cv->order = (bs_short)k;
        cv->periodic = 0;
        cv->non_uniform = 1;
        cv->num_poles = p;
        cv->rational = (bs_short)rational;
        // Poles take three doubles whatever ndim is, so a planar curve keeps z = 0.
        std::memset(cv->poles, 0, sizeof(double) * 3 * (size_t)p);
        for (bs_long i = 0; i < p; ++i) {
            // Turns component rows into interleaved points; rational coordinates stay multiplied
            // by their weight.
            for (bs_long c = 0; c < ndim; ++c) cv->poles[3 * i + c] = rows[c * p + i];
            if (rational) cv->weights[i] = rows[ndim * p + i];
        }
        cv->num_knots = k + p;
        bs::uniform_knots(k, p, cv->knots);
        double normal[3];
        BStst_plan(p, cv->poles, rational ? cv->weights : nullptr, &cv->planar, normal, rc);
        if (*rc == RC_OK) {
            double a[3], b[3];
            const double w0 = rational ? cv->weights[0] : 1.0;
            const double w1 = rational ? cv->weights[p - 1] : 1.0;
            for (int c = 0; c < 3; ++c) {
                a[c] = cv->poles[c] / w0;
                b[c] = cv->poles[3 * (p - 1) + c] / w1;
            }
            // The comparison is strict, so a gap equal to tol counts as open.
            cv->phy_closed = BSdistptpt(rc, a, b) < tol ? 1 : 0;
            cv->num_boundaries = 0;
            cv->boundaries = nullptr;
        }
    }
    BSdbgfree(rows);
    bs::trace(rc, "BSlgdbspst");
}
