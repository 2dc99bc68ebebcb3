// Inverse hyperbolic sine, odd by construction: sign(x) log(|x| +
// sqrt(x^2 + 1)), taken from the run time's asinh so that neither
// cancellation for x << 0 nor overflow of x^2 for huge |x| loses digits.
#include <cmath>

#include "tobrin/bases/quadrature.h"

extern "C" double BSargsinh(double x) { return std::asinh(x); }
