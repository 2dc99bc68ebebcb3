// Parameter reversal t -> -t of a Legendre curve in place: P_k(-t) =
// (-1)^k P_k(t), so the odd coefficients of every row change sign.  The
// row count follows the curve type code of the uv branches.
#include "tobrin/bases/evaluation.h"

extern "C" void BSrev_lgd(bs_long ndim, bs_long d, bs_long type, double *lgd) {
    bs_long rows = 0;
    if (type == 0)
        rows = ndim;
    else if (type == 1 || type == 2)
        rows = ndim + 1;
    else if (type == 3 || type == 4)
        rows = ndim + 2;
    for (bs_long r = 0; r < rows; ++r)
        for (bs_long k = 1; k <= d; k += 2) lgd[r * (d + 1) + k] = -lgd[r * (d + 1) + k];
}
