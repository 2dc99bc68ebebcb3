// Bezier patch over [-1, 1]^2 to power form: two one-direction passes, the
// second over the transposed result of the first.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/basis_passes.hpp"
#include "tobrin/bases/power_bezier_legendre.h"

extern "C" void BSbeztcan2(bs_long du, bs_long dv, const double *bez, double *can, bs_long *rc) {
    *rc = RC_OK;
    const size_t size = bs::patch_doubles(du, dv);
    if (size == 0 || !bez || !can) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSbeztcan2");
    }
    bs::ScratchArray<double> middle(size, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSbeztcan2");
    BSbeztcan2i(du, dv, bez, middle.data(), rc);
    if (*rc == RC_OK) BSbeztcan2i(dv, du, middle.data(), can, rc);
    bs::trace(rc, "BSbeztcan2");
}
