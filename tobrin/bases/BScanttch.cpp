// Power coefficients of a polynomial of degree d to its Chebyshev
// coefficients: closed forms up to degree 3; above, the outside layer's
// table of the T_(2r) coefficients of x^(2r + 2m) (degrees up to 63).  Each
// output i reads inputs i, i + 2, ... only and is written after them, so the
// conversion may run in place.
#include "outside/varsell/vs_chebyshev.h"
#include "tobrin/bases/chebyshev_conversions.h"
#include "tobrin/bases/chebyshev_tables.hpp"

// x^2 = (T0 + T2) / 2, x^3 = (3 T1 + T3) / 4.
constexpr bs::LowDegreeForms kForms = {0.5, 0.75, 0.5, 0.25};

extern "C" void BScanttch(bs_long d, const double *in, double *out, bs_long *rc) {
    bs::chebyshev_convert(d, in, out, kForms, BScan_to_tch, bs::kPowerTableRows, rc);
}
