// Legendre coefficients of a polynomial of degree d to its Chebyshev
// coefficients: closed forms up to degree 3; above, the outside layer's
// table of the T_(2r) coefficients of P_(2r + 2m) (degrees up to 127).  Each
// output i reads inputs i, i + 2, ... only and is written after them, so the
// conversion may run in place.
#include "outside/varsell/vs_chebyshev.h"
#include "tobrin/bases/chebyshev_conversions.h"
#include "tobrin/bases/chebyshev_tables.hpp"

// P2 = (T0 + 3 T2) / 4, P3 = (3 T1 + 5 T3) / 8.
constexpr bs::LowDegreeForms kForms = {0.25, 0.375, 0.75, 0.625};

extern "C" void BSlgdttch(bs_long d, const double *in, double *out, bs_long *rc) {
    bs::chebyshev_convert(d, in, out, kForms, BSlgd_to_tch, bs::kLegendreTableRows, rc);
}
