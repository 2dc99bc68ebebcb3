// Three-dimensional vector arithmetic and block moves.
#include <cmath>
#include <cstring>

#include "common/bs_math.hpp"
#include "outside/varsell/vs_core.h"

extern "C" {

// Works on plain arrays of three doubles and keeps no state; where a status argument exists it is
// ignored except by BSnorvec, the one routine here that reports failure.
void BSblkmv(bs_long bytes, const void *src, void *dst) {
    if (bytes > 0 && src != dst) std::memmove(dst, src, (size_t)bytes);
}

// Each component is read before it is written, so out may be the same array as from or to.
void BSmkvec(bs_long *, double *out, const double *from, const double *to) {
    for (int i = 0; i < 3; ++i) out[i] = to[i] - from[i];
}

void BScrossp(bs_long *, const double *a, const double *b, double *out) { bs::cross3(a, b, out); }

double BSdotp(bs_long *, const double *a, const double *b) { return bs::dot3(a, b); }

double BSlenvecsq(bs_long *, const double *v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; }

double BSlenvec(bs_long *, const double *v) { return std::hypot(v[0], v[1], v[2]); }

bs_short BSnorvec(bs_long *rc, double *v) {
    const double len = std::hypot(v[0], v[1], v[2]);
    // The negated comparison also refuses a NaN length; v keeps its old values then.
    if (!(len > BSparameters[BSTOLPAR_zero_tol])) {
        *rc = RC_ZERO_LENGTH;
        return FALSE;
    }
    for (int i = 0; i < 3; ++i) v[i] /= len;
    return TRUE;
}

double BSdistptpt(bs_long *, const double *p, const double *q) {
    // hypot avoids overflow in the intermediate squares, which the squared form below does not.
    return std::hypot(q[0] - p[0], q[1] - p[1], q[2] - p[2]);
}

double BSdistptpts(bs_long *, const double *p, const double *q) {
    const double dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
    return dx * dx + dy * dy + dz * dz;
}

} // extern "C"
