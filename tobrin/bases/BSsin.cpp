// Sine on [-pi/2, pi/2] without argument reduction: |x| <= pi/4 by
// x P_k(x^2), above by cos(pi/2 - |x|) = Q_k(y^2); each of the seven
// ranges per branch has its own polynomial, fitted near-minimax to
// sin x / x or cos y on that range (lowest coefficient first).
#include <cmath>

#include "common/bs_math.hpp"
#include "tobrin/bases/quadrature.h"

namespace {

// Computes the sine by choosing a branch from |x|, then one of seven polynomials from the size of
// the reduced argument. The index from range_of selects both the coefficient row and its term
// count, so bounds, counts and rows must be changed together. Smaller arguments get shorter
// polynomials, which horner evaluates in the squared argument.
constexpr double kPi4 = 0.25 * bs::kPi;
constexpr double kPi2 = bs::kHalfPi;
// The bounds must descend, because range_of stops at the first one that the value exceeds.
constexpr double kSinBounds[6] = {0.48166996739609136,   0.23776702212227438,
                                  0.08820389530342437,   0.02013349784099904,
                                  0.0015579492376963544, 5.289911774630049e-06};
constexpr double kCosBounds[6] = {0.6442719309119693,  0.3466796580621549,   0.1518640980006785,
                                  0.04601942363656924, 0.006854976645863959, 0.0001797633735803486};
// Number of leading coefficients used in each row; the zeros that pad a row are not read.
constexpr int kSinTerms[7] = {7, 6, 5, 4, 3, 2, 1};
constexpr int kCosTerms[7] = {8, 7, 6, 5, 4, 3, 2};
constexpr double kSin[7][7] = {
    {1.0, -0.16666666666666557, 0.008333333333313004, -0.00019841269824785534,
     2.755731239128183e-06, -2.5050596663160002e-08, 1.58890972801331e-10},
    {0.9999999999999992, -0.16666666666662733, 0.008333333332519179, -0.00019841268986977887,
     2.755683797356292e-06, -2.491344108518763e-08, 0.0},
    {0.9999999999999997, -0.16666666666658778, 0.008333333326804531, -0.000198412458176969,
     2.751706585650563e-06, 0.0, 0.0},
    {0.9999999999999998, -0.1666666666662178, 0.008333333093885545, -0.0001983675900475068, 0.0,
     0.0, 0.0},
    {0.9999999999999996, -0.16666666664796143, 0.008333211969538772, 0.0, 0.0, 0.0, 0.0},
    {0.9999999999999883, -0.16666664419253988, 0.0, 0.0, 0.0, 0.0, 0.0},
    {0.9999999999972017, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
};
constexpr double kCos[7][8] = {
    {0.9999999999999998, -0.49999999999999656, 0.04166666666664275, -0.0013888888887948693,
     2.4801587071163782e-05, -2.7557283173305156e-07, 2.087323980142295e-09,
     -1.1274954227522503e-11},
    {0.9999999999999993, -0.49999999999998085, 0.041666666666417614, -0.0013888888871494696,
     2.4801580237131375e-05, -2.755564755336595e-07, 2.0662831744257818e-09, 0.0},
    {0.9999999999999999, -0.49999999999998634, 0.041666666666064646, -0.0013888888756905485,
     2.480143432559561e-05, -2.746772920705839e-07, 0.0, 0.0},
    {1.0, -0.4999999999999823, 0.041666666662595685, -0.0013888884900038825, 2.478424487960432e-05,
     0.0, 0.0, 0.0},
    {1.0, -0.4999999999999318, 0.04166666651892137, -0.0013887815125488499, 0.0, 0.0, 0.0, 0.0},
    {1.0, -0.499999999998606, 0.041666577669200094, 0.0, 0.0, 0.0, 0.0, 0.0},
    {1.0, -0.49999999884589746, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
};

// Range 0 when v exceeds the first bound, ..., 6 when v is at most the last.
int range_of(double v, const double *bounds) {
    // A value equal to a bound falls into the next range. For 0.3 in the sine branch the first
    // bound is not exceeded but the second is, giving range 1 and six terms. A NaN exceeds nothing
    // and ends in range 6.
    int k = 0;
    while (k < 6 && !(v > bounds[k])) ++k;
    return k;
}

// Needs terms of at least 1; with exactly 1 the loop is skipped and the constant is returned.
double horner(const double *c, int terms, double s) {
    double v = c[terms - 1];
    for (int k = terms - 2; k >= 0; --k) v = v * s + c[k];
    return v;
}

} // namespace

// The caller must keep x within [-pi/2, pi/2]. Beyond it y turns negative and selects the shortest
// cosine polynomial, which fits only near zero.
extern "C" void BSsin(double x, double *result) {
    const double ax = std::fabs(x);
    if (ax <= kPi4) {
        const int k = range_of(ax, kSinBounds);
        // The range comes from |x|, but the product uses x itself, so the sign carries over
        // without a branch.
        const double s = x * x;
        *result = x * horner(kSin[k], kSinTerms[k], s);
        return;
    }
    // For x = -1.2, y is about 0.3708, which exceeds the second cosine bound: range 1, seven
    // terms, c about 0.932 and result about -0.932.
    const double y = kPi2 - ax;
    const int k = range_of(y, kCosBounds);
    const double s = y * y;
    const double c = horner(kCos[k], kCosTerms[k], s);
    *result = x < 0.0 ? -c : c;
}
