// Derivatives at the start of one knot span with respect to the
// normalised span parameter: derivative control values by repeated
// differences, each evaluated at the span start with the Cox-de Boor
// basis values there.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "quellan/textform/basis_spans.h"

namespace {
constexpr bs_long kMaxOrder = 16;
// Row stride of both tables, whatever k and m are; callers must lay out their arrays to match.
constexpr bs_long kRow = 16;
} // namespace

extern "C" {

// Takes k control values (rows) of m columns and returns the table transposed: row c of table_out
// belongs to input column c, and its column L holds the L-th derivative. That lets a second call
// run directly over the other direction.
void BSpchcdpoly(bs_long mode, bs_long span, const double *knots, const double *table_in,
                 bs_short k, bs_short m, double *table_out, bs_long *rc) {
    *rc = RC_OK;
    // The lower bound on span keeps the smallest knot index used, span + 2 - k, from going
    // negative.
    if (!knots || !table_in || !table_out || k < 1 || m < 1 || span < k - 1) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSpchcdpoly");
    }
    if (k > kMaxOrder || m > kMaxOrder) {
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BSpchcdpoly");
    }
    const double h = knots[span + 1] - knots[span];
    if (!(h > 0.0)) {
        *rc = RC_ZERO_LENGTH;
        return bs::trace(rc, "BSpchcdpoly");
    }
    // D[r][i][col]: control value i of the r-th derivative.
    static_assert(kMaxOrder == 16, "tables are 16 wide");
    double D[kMaxOrder][kMaxOrder][kMaxOrder];
    for (bs_long i = 0; i < k; ++i)
        for (bs_long c = 0; c < m; ++c) D[0][i][c] = table_in[i * kRow + c];
    for (bs_long r = 1; r < k; ++r) {
        const bs_long L = k - r;
        for (bs_long i = 0; i < L; ++i) {
            // The factor h turns derivatives by the knot parameter into derivatives by the
            // normalised one. For knots 0, 0, 0, 1, 1, 1 with k = 3 and span = 2, the first pass
            // has den = 1/2, so differences are doubled, as for a quadratic Bezier segment.
            const double den = (knots[span + 1 + i] - knots[span + 1 + i - L]) / (L * h);
            for (bs_long c = 0; c < m; ++c)
                D[r][i][c] = (D[r - 1][i + 1][c] - D[r - 1][i][c]) / den;
        }
    }
    // The highest derivative is constant on the span and needs no basis values.
    for (bs_long c = 0; c < m; ++c) table_out[c * kRow + (k - 1)] = D[k - 1][0][c];
    const double ztol = BSparameters[BSTOLPAR_zero_tol];
    double N[kMaxOrder + 1];
    N[0] = 1.0;
    // Pass r raises the basis to degree r, which is what derivative k - 1 - r needs, so one sweep
    // serves all remaining derivatives.
    for (bs_long r = 1; r < k; ++r) {
        double carry = 0.0;
        for (bs_long c = 0; c < r; ++c) {
            const double alpha = (knots[span + 1 + c] - knots[span]) / h;
            const double beta = (knots[span] - knots[span - (r - 1 - c)]) / h;
            const double den = beta + alpha;
            const double temp = std::fabs(den) <= ztol ? 0.0 : N[c] / den;
            N[c] = alpha * temp + carry;
            carry = beta * temp;
        }
        N[r] = carry;
        const bs_long L = k - 1 - r;
        for (bs_long j = 0; j < m; ++j) {
            double s = 0.0;
            // The sum can stop before N[r]: in the last step beta is 0 at the span start, so that
            // value is zero.
            for (bs_long c = 0; c < r; ++c) s += D[L][c][j] * N[c];
            table_out[j * kRow + L] = s;
        }
    }
    // Mode 1 divides by j! L!, taking row j as the derivative order from an earlier pass. For j =
    // 2 and L = 3 the divisor is 2 * 6 = 12.
    if (mode == 1) {
        double fj = 1.0;
        for (bs_long j = 0; j < m; ++j) {
            if (j > 1) fj *= (double)j;
            double fl = 1.0;
            for (bs_long L = 0; L < k; ++L) {
                if (L > 1) fl *= (double)L;
                table_out[j * kRow + L] /= fj * fl;
            }
        }
    }
}

} // extern "C"
