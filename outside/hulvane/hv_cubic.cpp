// Local cubic splines: six-point Akima tangents (unit chord directions) and
// the Hermite cubic of the middle span on the chord-length parameter.
#include "outside/hulvane/hv_cubic.h"

#include <cmath>

#include "outside/hulvane/hv_internal.hpp"

using namespace hv;

namespace {

// Akima tangent from four consecutive unit directions m[0..3] (the point
// lies between m[1] and m[2]); fallback: the chord direction.
void akima_tangent(const double *m0, const double *m1, const double *m2, const double *m3,
                   const double *chord, double *t) {
    double d[3];
    sub(m3, m2, d);
    double w1 = bs::norm3(d);
    sub(m1, m0, d);
    double w2 = bs::norm3(d);
    // Four equal directions make both differences zero, and the weighted sum would vanish; the
    // halves return the common direction itself.
    if (!(w1 + w2 > 0.0)) w1 = w2 = 0.5;
    for (int k = 0; k < 3; ++k) t[k] = w1 * m1[k] + w2 * m2[k];
    double len = bs::norm3(t);
    // Opposite directions m1 = -m2 with equal weights cancel. The chord then stands in, and since
    // it is not a unit vector its length is taken again; a zero chord leaves t zero.
    if (!(len > 1e-12)) {
        copy3(chord, t);
        len = bs::norm3(t);
    }
    if (len > 0.0)
        for (int k = 0; k < 3; ++k) t[k] /= len;
}

// All 18 coordinates are checked before anything is written, so a refused window leaves the state
// arrays as they were.
bool fill_state(double *state0, double *state1, const double *q) {
    for (int i = 0; i < 18; ++i)
        if (!std::isfinite(q[i])) return false;
    double m[5][3];
    for (int j = 0; j < 5; ++j) {
        double v[3];
        sub(q + 3 * (j + 1), q + 3 * j, v);
        const double len = bs::norm3(v);
        state0[j] = len;
        for (int k = 0; k < 3; ++k) m[j][k] = len > 0.0 ? v[k] / len : 0.0;
    }
    double chord[3];
    sub(q + 9, q + 6, chord);
    akima_tangent(m[0], m[1], m[2], m[3], chord, state1);
    akima_tangent(m[1], m[2], m[3], m[4], chord, state1 + 3);
    copy3(chord, state1 + 6);
    return true;
}

} // namespace

bs_short MAcsgenhist(bs_long *rc, const double *first, double *state0, double *state1,
                     double *state2) {
    *rc = MA_SUCCESS;
    double q[18];
    for (int i = 0; i < 18; ++i) q[i] = first[i];
    if (!fill_state(state0, state1, q)) {
        *rc = MA_OUT_OF_RANGE;
        return FALSE;
    }
    for (int i = 0; i < 18; ++i) state2[i] = q[i];
    return TRUE;
}

bs_short MAcsupdhist(bs_long *rc, const double *points, double *state0, double *state1,
                     double *state2) {
    *rc = MA_SUCCESS;
    double q[18];
    // Dropping the oldest point moves old Q1 .. Q4 to Q0 .. Q3. state2 itself changes only after
    // fill_state has accepted the new window.
    for (int i = 0; i < 12; ++i) q[i] = state2[i + 3];
    for (int i = 0; i < 6; ++i) q[12 + i] = points[i];
    if (!fill_state(state0, state1, q)) {
        *rc = MA_OUT_OF_RANGE;
        return FALSE;
    }
    for (int i = 0; i < 18; ++i) state2[i] = q[i];
    return TRUE;
}

bs_short MAcspoly(bs_long *rc, const double *start, const double *state0, const double *state1,
                  ma_cubic_segment *segment) {
    *rc = MA_SUCCESS;
    const double L = state0[2];
    for (int k = 0; k < 3; ++k) {
        double *c = segment->coef[k];
        c[3] = start[k];
        if (!(L > 0.0)) {
            c[0] = c[1] = c[2] = 0.0;
            continue;
        }
        const double t0 = state1[k], t1 = state1[3 + k], slope = state1[6 + k] / L;
        // Hermite on [0, L]: value start, start + chord; slopes t0, t1.
        c[2] = t0;
        // The coefficients run from t^3 down to the constant. With L = 2, chord component 1 (slope
        // 0.5), t0 = 1 and t1 = 0 they are c[1] = -0.25 and c[0] = 0, so C(2) = start + 2 - 1 =
        // start + 1 and C'(2) = 0.
        c[1] = (3.0 * slope - 2.0 * t0 - t1) / L;
        c[0] = (t0 + t1 - 2.0 * slope) / (L * L);
    }
    return TRUE;
}
