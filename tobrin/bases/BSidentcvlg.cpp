// Exact equality of two polynomial uv curves: degree, rational code and
// every coefficient in storage order.
#include <cstdint>

#include "tobrin/bases/knot_insertion_joining.h"

namespace {

// Rows of a uv curve of the given rational code.
bs_long uv_rows(bs_long code) {
    if (code == 1 || code == 2) return 3;
    if (code == 3 || code == 4) return 4;
    return 2;
}

} // namespace

extern "C" {

void BSidentcvlg(bs_long degree_a, bs_long code_a, const double coef_a[], bs_long degree_b,
                 bs_long code_b, const double coef_b[], bs_short *same) {
    if (!same) return;
    *same = 1;
    if (degree_a != degree_b || code_a != code_b) {
        *same = 0;
        return;
    }
    if (degree_a < 0) return;
    if (!coef_a || !coef_b) {
        *same = coef_a == coef_b ? 1 : 0;
        return;
    }
    const int64_t count = (int64_t)uv_rows(code_a) * (degree_a + 1);
    for (int64_t i = 0; i < count; ++i)
        if (coef_a[i] != coef_b[i]) {
            *same = 0;
            return;
        }
}

} // extern "C"
