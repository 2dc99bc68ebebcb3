// Power-form patches to Bezier nets over [-1, 1]^2 by the stored reciprocal
// binomials: per row the prefix sums of the power-to-Bezier change, the
// products with 1 / C(d, k), and the doubling from [0, 1] to [-1, 1], first
// along u into a transposed intermediate, then along v into the output.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_bases.h"
#include "tobrin/bases/basis_passes.hpp"
#include "tobrin/bases/power_bezier_legendre.h"

namespace {

void convert_row(bs_long d, double *row) {
    bs::pascal_prefix_sums(d, row);
    const double *recip = BS1cnp + (bs_long)BS1cnp[d + 1];
    for (bs_long k = 1; k < d; ++k) row[k] *= recip[k];
    BScastibez(d, row, row);
}

} // namespace

extern "C" void BScantobez2(bs_long count, bs_long du, bs_long dv, const double *can, double *bez,
                            bs_long *rc) {
    *rc = RC_OK;
    const size_t size = bs::patch_doubles(du, dv);
    if (count < 0) {
        *rc = RC_NEGATIVE_COUNT;
    } else if (size == 0 || !can || !bez) {
        *rc = RC_INVALID;
    } else if ((double)du > BS1cnp[0] || (double)dv > BS1cnp[0]) {
        *rc = RC_UNSUPPORTED;
    }
    if (*rc != RC_OK) return bs::trace(rc, "BScantobez2");
    const bs_long longest = du > dv ? du : dv;
    bs::ScratchArray<double> block(size + (size_t)longest + 1, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScantobez2");
    double *row = block.data();
    double *middle = row + longest + 1;
    for (bs_long p = 0; p < count; ++p) {
        const double *in = can + (size_t)p * size;
        double *out = bez + (size_t)p * size;
        for (bs_long j = 0; j <= dv; ++j) {
            for (bs_long k = 0; k <= du; ++k) row[k] = in[(size_t)j * (du + 1) + k];
            convert_row(du, row);
            for (bs_long k = 0; k <= du; ++k) middle[j + (size_t)k * (dv + 1)] = row[k];
        }
        for (bs_long j = 0; j <= du; ++j) {
            for (bs_long k = 0; k <= dv; ++k) row[k] = middle[(size_t)j * (dv + 1) + k];
            convert_row(dv, row);
            for (bs_long k = 0; k <= dv; ++k) out[j + (size_t)k * (du + 1)] = row[k];
        }
    }
}
