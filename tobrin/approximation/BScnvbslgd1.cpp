// Legendre series of a B-spline curve: the curve is sampled at the 80
// Gauss-Legendre nodes mapped onto its parameter range, every coordinate is
// projected onto the Legendre polynomials up to degree 61, and the vector
// series is truncated within the tolerance.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_gauss.h"
#include "outside/varsell/vs_legendre.h"
#include "tobrin/approximation/curve_reapproximation.h"

namespace {
// Evaluates the curve at the mapped nodes, divides out the weights, fits each coordinate on its
// own and then truncates the three series together, so they share one degree. One scratch block
// carries the data from stage to stage, and rc is checked between stages, since each reads what
// the one before wrote.
constexpr bs_long kNodes = 80, kFitDegree = 61, kMaxDegree = 59;
}

extern "C" void BScnvbslgd1(const bspline_curve *curve, double tol, bs_long min_degree,
                            bs_long max_degree, bs_long *ndim, bs_long *degree, double coef[],
                            void * /*ignored*/, double *error, bs_long *rc) {
    *rc = RC_OK;
    if (!curve || !ndim || !degree || !coef || !error || curve->order < 1 ||
        curve->num_poles < curve->order || !curve->knots) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScnvbslgd1");
    }
    constexpr size_t kW = kFitDegree + 1;
    bs::ScratchArray<double> work(kNodes + 4 * kNodes + 3 * kNodes + 3 * kW, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScnvbslgd1");
    // The block is cut into 80 parameters, 4 * 80 homogeneous values, 3 * 80 samples and 3 * 62
    // coefficients. The size requested above must change with these offsets.
    double *t = work.data(), *hom = t + kNodes, *smp = hom + 4 * kNodes, *series = smp + 3 * kNodes;
    const double *x = nullptr;
    BSextrtlgd(kNodes, &x, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScnvbslgd1");
    const double a = curve->knots[curve->order - 1], b = curve->knots[curve->num_poles];
    // The nodes lie in [-1, 1], so x = 0 on the range [2, 6] gives t = 2 + 0.5 * 4 = 4.
    for (bs_long i = 0; i < kNodes; ++i) t[i] = a + (x[i] + 1.0) * 0.5 * (b - a);
    BScvarrev0w(curve, kNodes, t, hom, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScnvbslgd1");
    for (bs_long i = 0; i < kNodes; ++i) {
        const double w = curve->rational ? hom[4 * i + 3] : 1.0;
        // Samples are regrouped from point by point to coordinate by coordinate, because each fit
        // reads one contiguous run of 80 values.
        for (int c = 0; c < 3; ++c) smp[c * kNodes + i] = hom[4 * i + c] / w;
    }
    for (int c = 0; c < 3 && *rc == RC_OK; ++c)
        BShifit(kNodes, kFitDegree, smp + c * kNodes, series + c * kW, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScnvbslgd1");
    // Although the fit goes up to degree 61, the truncation is never offered a maximum above 59,
    // whatever the caller passes.
    BScnvlg1lg2(3, kFitDegree, series, tol, min_degree, std::min(max_degree, kMaxDegree), degree,
                coef, error, rc);
    *ndim = 3;
    bs::trace(rc, "BScnvbslgd1");
}
