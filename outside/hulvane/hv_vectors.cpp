// Vector arithmetic, distances and the square root of the MA family.
#include "outside/hulvane/hv_vectors.h"

#include <cmath>

#include "outside/hulvane/hv_internal.hpp"

using namespace hv;

// Does three-component vector arithmetic, plus a guarded square root, with no shared state between
// the functions. The status word is set first, then the result is computed straight from the
// pointer arguments. Normalising, the angle and the square root replace that status when the input
// has no usable result; the rest return TRUE unconditionally.
bs_short MAaddvc(bs_long *rc, const double *a, const double *b, double *c) {
    *rc = MA_SUCCESS;
    for (int k = 0; k < 3; ++k) c[k] = a[k] + b[k];
    return TRUE;
}

bs_short MAsubvc(bs_long *rc, const double *a, const double *b, double *c) {
    *rc = MA_SUCCESS;
    for (int k = 0; k < 3; ++k) c[k] = a[k] - b[k];
    return TRUE;
}

bs_short MAscalvc(bs_long *rc, const double *s, const double *v, double *out) {
    *rc = MA_SUCCESS;
    // The factor is read once before the loop, because out may overlay s and writing out[0] would
    // otherwise change the factor used for out[1] and out[2].
    const double f = *s;
    for (int k = 0; k < 3; ++k) out[k] = f * v[k];
    return TRUE;
}

bs_short MAunitvc(bs_long *rc, const double *v, double *out) {
    *rc = MA_SUCCESS;
    const double len = bs::norm3(v);
    // The negated comparison refuses a NaN length, which fails len > 0, along with zero; isfinite
    // catches a length that overflowed.
    if (!(len > 0.0) || !std::isfinite(len)) {
        *rc = MA_DEGENERATE;
        return FALSE;
    }
    for (int k = 0; k < 3; ++k) out[k] = v[k] / len;
    return TRUE;
}

bs_short MAlenvc(bs_long *rc, const double *v, double *len) {
    *rc = MA_SUCCESS;
    *len = bs::norm3(v);
    return TRUE;
}

bs_short MAang2vc(bs_long *rc, const double *a, const double *b, double *angle) {
    *rc = MA_SUCCESS;
    if (!(bs::norm3(a) > 0.0) || !(bs::norm3(b) > 0.0)) {
        *rc = MA_DEGENERATE;
        return FALSE;
    }
    double c[3];
    bs::cross3(a, b, c);
    *angle = std::atan2(bs::norm3(c), bs::dot3(a, b));
    return TRUE;
}

bs_short MA2ptdis(bs_long *rc, const double *p, const double *q, double *d) {
    *rc = MA_SUCCESS;
    *d = std::sqrt(dist2(p, q));
    return TRUE;
}

bs_short MA2pt2dis(bs_long *rc, const double *p, const double *q, double *d2) {
    *rc = MA_SUCCESS;
    *d2 = dist2(p, q);
    return TRUE;
}

double MAsqrt(bs_long *rc, const double *x) {
    *rc = MA_SUCCESS;
    if (!(*x >= 0.0) || !std::isfinite(*x)) {
        *rc = MA_OUT_OF_RANGE;
        return 0.0;
    }
    return std::sqrt(*x);
}
