// Allocation-failure sweeps over the Legendre series and surface fits: each
// call is run with every varsell allocation and every operator new it makes
// failed in turn (tests/support/alloc_failure.hpp); the fits that work only
// in the caller's arrays are shown to allocate nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_gauss.h"
#include "outside/varsell/vs_testing.h"
#include "tests/support/alloc_failure.hpp"
#include "tests/support/op_fixtures.hpp"
#include "tobrin/approximation/curve_reapproximation.h"
#include "tobrin/approximation/legendre_fitting.h"
#include "tobrin/approximation/rational_implicit_fits.h"
#include "tobrin/approximation/surface_approximation.h"

namespace {

using opfix::Curve;

// One-segment curve of order equal to its number of poles on [0, 1].
std::vector<double> bezier_knots(int n) {
    // The first n knots stay 0 and the last n become 1, so n = 4 gives 0, 0, 0, 0, 1, 1, 1, 1.
    // Those 2n entries are the poles plus the order, as both equal n.
    std::vector<double> k(2 * n, 0.0);
    for (int i = n; i < 2 * n; ++i) k[i] = 1.0;
    return k;
}

// Rows of points (u, v, g(u, v)) on a grid with uneven spacing, component-major.
struct Rows {
    // Number of points in each row. The rows follow one another within each component of pts.
    std::vector<bs_long> counts;
    std::vector<double> pts;
};

Rows grid_points(int nr, int np) {
    Rows r;
    const int M = nr * np;
    r.pts.assign(3 * M, 0.0);
    for (int j = 0; j < nr; ++j) {
        r.counts.push_back(np);
        for (int i = 0; i < np; ++i) {
            // The power bunches the points towards x = 0: with 7 points the middle one lies at
            // 0.87 instead of 1. At least two points per row are needed, because np - 1 is a
            // divisor.
            const double x = std::pow(i / (np - 1.0), 1.2) * 2, y = j * 0.5;
            // Position of the point within one component. For 6 rows of 7 the components start at
            // 0, 42 and 84.
            const int k = j * np + i;
            r.pts[k] = x, r.pts[M + k] = y,
            r.pts[2 * M + k] = 0.5 * std::sin(x) * std::cos(0.5 * y);
        }
    }
    return r;
}

void free_surface(bspline_surface *sf) {
    // A status of its own keeps this release from overwriting the code the fit returned. A fit
    // that failed may have left no surface, hence the null check.
    bs_long rc = RC_OK;
    if (sf) BSfreesf(&rc, sf);
}

// Inputs shared by the calls in the sweep. They are built once before it starts, so their own
// allocations are not among those being failed.
struct Inputs {
    // Least squares on scattered (u, v).
    std::vector<double> lsq_uv, lsq_samples, lsq_out;
    // Rows of surface points and their parameters.
    Rows rows = grid_points(6, 7);
    std::vector<double> uv, uv_out, can;
    // Gauss-grid samples for the tensor fit.
    std::vector<double> tensor_samples, tensor_coef;
    // Curves to skin and to expand.
    Curve c0{4, {0, 0, 0, 1, 0.5, 0, 2, -0.5, 0, 3, 0, 0}, bezier_knots(4)};
    Curve c1{4, {0, 0.2, 1, 1, 1.5, 1.2, 2, 0.1, 0.8, 3, 0.4, 1}, bezier_knots(4)};
    Curve c2{4, {0.3, 0, 2, 1.1, 0.5, 2.4, 2, -1, 2, 3.2, 0, 1.9}, bezier_knots(4)};
    Curve q{3, {0, 0, 1, 1.5, 1, 1, 3, 0, 1}, bezier_knots(3)};
    Curve arc{3, {1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 0, 0, 1, 1, 1}, {1, std::sqrt(0.5), 1}};
    std::vector<double> series = std::vector<double>(3 * 62);
    // Legendre curves of degrees 1, 2, 2 to fit across.
    bs_long degrees[3] = {1, 2, 2};
    std::vector<double> lgd_coeffs;
    // Plane points on a circle for the implicit fit.
    std::vector<double> circle;
    std::vector<double> conic = std::vector<double>(10);

    Inputs() {
        for (int j = 0; j < 7; ++j)
            for (int i = 0; i < 6; ++i) {
                // The sine shifts each row of samples slightly in u, so the 42 points do not form
                // an exact tensor grid.
                const double u = -1 + 2.0 * i / 5 + 0.03 * std::sin(j), v = -1 + 2.0 * j / 6;
                lsq_uv.insert(lsq_uv.end(), {u, v});
            }
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < 42; ++k) lsq_samples.push_back(std::cos(0.3 * k + c) + 0.1 * k);
        // Two components with (2 + 1) * (3 + 1) = 12 coefficients each, matching degrees 2 and 3
        // in the BSlstsqsur call.
        lsq_out.assign(2 * 12, 0.0);
        const int M = 6 * 7;
        uv.assign(2 * M, 0.0), uv_out.assign(2 * M, 0.0);
        bs_long rc = RC_OK;
        // BSoptmassur takes these parameters as input, so they have to be filled in before the
        // sweep runs.
        BSiniparsur(6, rows.counts.data(), 3, rows.pts.data(), uv.data(), &rc);
        can.assign(3 * 4, 0.0);
        // A flat bilinear start surface with four coefficients per component. x = 1 + s covers [0,
        // 2] and y = 0.75 + 0.75 t covers [0, 1.5] for s and t in [-1, 1], while z stays 0.
        can[0] = 1, can[1] = 1, can[4] = 0.75, can[6] = 0.75;
        const double *xu = nullptr, *xv = nullptr;
        // The pointers receive tables that are only read here and are not released. The counts 6
        // and 5 must equal the grid sizes given to BSitpptssf1.
        BSextrtlgd(6, &xu, &rc);
        BSextrtlgd(5, &xv, &rc);
        for (int c = 0; c < 2; ++c)
            for (int j = 0; j < 5; ++j)
                for (int i = 0; i < 6; ++i)
                    tensor_samples.push_back(std::cos(xu[i] + c) * std::exp(xv[j]));
        // Degree 3 by degree 2 needs 4 * 3 coefficients for each of the two components.
        tensor_coef.assign(2 * 4 * 3, 0.0);
        const double s[3] = {-1.0, 0.2, 1.0};
        // The curves are packed without padding, so curve k takes 2 * (degrees[k] + 1) numbers: 4
        // + 6 + 6 = 16 in total.
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 2; ++c)
                for (int j = 0; j <= degrees[k]; ++j)
                    lgd_coeffs.push_back(0.3 * j - 0.5 + s[k] * std::sin(1.0 + c + j));
        // Twelve steps of 0.5 radian end at 5.5, short of a full turn, so no point repeats. Here x
        // and y alternate, unlike the component-wise arrays above.
        for (int i = 0; i < 12; ++i)
            circle.insert(circle.end(), {0.5 + 2 * std::cos(0.5 * i), -1 + 2 * std::sin(0.5 * i)});
    }
};

// A skinning call through n curves with the given correction passes.
allocfail::Call skin(const char *name, bs_long n, bspline_curve **curves, bs_long passes) {
    // The capture copies the pointer to the curve array, not the array itself, so that array has
    // to outlive the sweep.
    return {name, [=] {
                bs_long rc = RC_OK, cross;
                bspline_surface *sf = nullptr;
                BSfitmassur(n, 4, curves, 1, passes, 0, 1e-9, &cross, &sf, &rc);
                free_surface(sf);
                return rc;
            }};
}

TEST(LegendreFitsAllocSweep, EveryAllocationFailedInTurn) {
    Inputs in;
    bspline_curve *two[2] = {in.c0.cv, in.c1.cv}, *three[3] = {in.c0.cv, in.c1.cv, in.c2.cv};
    // An order 4 curve next to an order 3 one, so the fit across them has to cope with differing
    // orders.
    bspline_curve *mixed[2] = {in.c0.cv, in.q.cv};
    const bs_long deg13[2] = {1, 3};
    const double tols[2] = {1e-8, 1e-8};
    // Each entry repeats one complete call, frees what it produced and returns only the status.
    // That makes it repeatable, which the sweep needs. The lambdas refer to locals of this test,
    // so they must run before it returns.
    std::vector<allocfail::Call> calls = {
        {"BSlstsqsur",
         [&] {
             bs_long rc = RC_OK;
             BSlstsqsur(42, 2, in.lsq_samples.data(), in.lsq_uv.data(), 2, 3, in.lsq_out.data(),
                        &rc);
             return rc;
         }},
        {"BSoptmassur",
         [&] {
             bs_long rc = RC_OK;
             double rms, worst;
             BSoptmassur(6, in.rows.counts.data(), 3, in.rows.pts.data(), in.uv.data(), 1, 1,
                         in.can.data(), 1, in.uv_out.data(), &rms, &worst, &rc);
             return rc;
         }},
        {"BSfitmaspts",
         [&] {
             bs_long rc = RC_OK, du, dv;
             // Starts at null so that a run stopped before its result exists passes a null pointer
             // to the release below, not an undefined one.
             double *coef = nullptr;
             BSfitmaspts(6, in.rows.counts.data(), 3, in.rows.pts.data(), 2, 3, 0, 1e-3, &du, &dv,
                         &coef, &rc);
             BSdbgfree(coef);
             return rc;
         }},
        skin("BSfitmassur", 3, three, 3),
        skin("BSfitmassur two curves", 2, two, 1),
        {"BSfitsfbycv",
         [&] {
             bs_long rc = RC_OK;
             bspline_surface *sf = nullptr;
             BSfitsfbycv(2, mixed, 1, 1, 0, 1e-7, 4, 2, &sf, &rc);
             free_surface(sf);
             return rc;
         }},
        {"BSfitsfcvlg",
         [&] {
             bs_long rc = RC_OK, dmax, cross;
             double *result = nullptr;
             BSfitsfcvlg(3, in.degrees, 2, in.lgd_coeffs.data(), 1e-10, 1, 2, 0, &dmax, &cross,
                         &result, &rc);
             BSdbgfree(result);
             return rc;
         }},
        {"BScnvbslgd1",
         [&] {
             bs_long rc = RC_OK, ndim, degree;
             double error;
             BScnvbslgd1(in.arc.cv, 1e-8, 0, 59, &ndim, &degree, in.series.data(), nullptr, &error,
                         &rc);
             return rc;
         }},
        {"BSapx_lseq2",
         [&] {
             bs_long rc = RC_OK, degree;
             double alg[3], geo[3];
             BSapx_lseq2(12, in.circle.data(), 0, deg13, tols, &degree, in.conic.data(), alg, geo,
                         &rc);
             return rc;
         }},
        {"BSiniparsur",
         [&] {
             bs_long rc = RC_OK;
             // Writes to uv_out and not to uv, which keeps the start parameters of BSoptmassur the
             // same in every repetition.
             BSiniparsur(6, in.rows.counts.data(), 3, in.rows.pts.data(), in.uv_out.data(), &rc);
             return rc;
         }},
        {"BSitpptssf1",
         [&] {
             bs_long rc = RC_OK;
             BSitpptssf1(2, 6, 5, 3, 2, in.tensor_samples.data(), in.tensor_coef.data(), &rc);
             return rc;
         }},
    };
    allocfail::sweep_all(calls);
}

} // namespace
