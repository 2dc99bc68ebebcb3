// Chebyshev coefficients of a polynomial of degree d to its Legendre
// coefficients: closed forms up to degree 3; above, the outside layer's
// table of the P_(2r) coefficients of T_(2r + 2m) (degrees up to 127).  Each
// output i reads inputs i, i + 2, ... only and is written after them, so the
// conversion may run in place.
#include "outside/varsell/vs_chebyshev.h"
#include "tobrin/bases/chebyshev_conversions.h"
#include "tobrin/bases/chebyshev_tables.hpp"

// T2 = (4 P2 - P0) / 3, T3 = (8 P3 - 3 P1) / 5.
constexpr bs::LowDegreeForms kForms = {-1.0 / 3.0, -0.6, 4.0 / 3.0, 1.6};

extern "C" void BStchtlgd(bs_long d, const double *in, double *out, bs_long *rc) {
    bs::chebyshev_convert(d, in, out, kForms, BStch_to_lgd, bs::kLegendreTableRows, rc);
}
