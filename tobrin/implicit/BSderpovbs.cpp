// Derivative poles of a pole net in its second direction: each column (fixed
// first index) is differentiated as a curve with BSdercvbs.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/implicit/silhouette_spans.h"

namespace {
// The trace string is a fixed short name on purpose, not the routine's own:
// that is the name this routine has always traced under.
constexpr char kTraceName[] = "derpovbs";
} // namespace

extern "C" void BSderpovbs(bs_short k, bs_long m, bs_long n, bs_long rows, const double *poles,
                           const double *knots, double *out, bs_long *rc) {
    *rc = RC_OK;
    if (!poles || !knots || !out || k < 1 || m < 1 || n < 2 || rows < 1) {
        *rc = RC_INVALID;
        return bs::trace(rc, kTraceName);
    }
    bs::ScratchArray<double> col(static_cast<size_t>(2 * n - 1), rc);
    if (*rc != RC_OK) return bs::trace(rc, kTraceName);
    double *c = col.data(), *dc = c + n;
    for (bs_long r = 0; r < rows; ++r) {
        const double *net = poles + static_cast<size_t>(r) * m * n;
        double *o = out + static_cast<size_t>(r) * m * (n - 1);
        for (bs_long i = 0; i < m; ++i) {
            for (bs_long j = 0; j < n; ++j) c[j] = net[j * m + i];
            BSdercvbs(k, n, 1, c, knots, dc);
            for (bs_long j = 0; j + 1 < n; ++j) o[j * m + i] = dc[j];
        }
    }
}
