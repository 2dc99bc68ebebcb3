// Test helpers: owned B-spline surfaces from pole generators, evaluation and
// distances.
#ifndef TESTS_QUELLAN_OPERATIONS_SURFACE_FIXTURES_HPP
#define TESTS_QUELLAN_OPERATIONS_SURFACE_FIXTURES_HPP

#include <cmath>
#include <functional>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"

namespace fx {

// Owned surface (BSallocsf) with clamped uniform knots over [u0, u1] x
// [v0, v1]; pole (i, j) from pole(i, j, xyz), weight from weight(i, j) when
// given (poles are stored weighted).
inline bspline_surface *make_surface(bs_short ku, bs_short kv, bs_long nu, bs_long nv,
                                     const std::function<void(int, int, double *)> &pole,
                                     const std::function<double(int, int)> &weight = nullptr,
                                     double u0 = 0, double u1 = 1, double v0 = 0, double v1 = 1) {
    bspline_surface *s = nullptr;
    bs_long rc = RC_OK;
    BSallocsf(ku, kv, nu, nv, weight ? 1 : 0, 0, &s, &rc);
    if (rc != RC_OK) return nullptr;
    // Clamped knots come from clamping the span index. For order 4 and 5 poles, spans is 2, and
    // the nine indices -3 to 5 become 0,0,0,0,1,2,2,2,2, which over [0, 1] gives four zeros, 0.5
    // and four ones.
    auto knots = [](double *k, bs_short order, bs_long n, double a, double b) {
        const bs_long spans = n - order + 1;
        for (bs_long i = 0; i < n + order; ++i) {
            bs_long t = i - (order - 1);
            if (t < 0) t = 0;
            if (t > spans) t = spans;
            k[i] = a + (b - a) * (double)t / (double)spans;
        }
    };
    knots(s->u_knots, ku, nu, u0, u1);
    knots(s->v_knots, kv, nv, v0, v1);
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            // Poles run fastest in u: with nu = 5, pole (2, 1) has index 7 and its coordinates
            // start at offset 21. The generator writes plain coordinates here, and the weight is
            // multiplied in afterwards.
            double *p = s->poles + 3 * (j * nu + i);
            pole(i, j, p);
            if (weight) {
                const double w = weight(i, j);
                s->weights[j * nu + i] = w;
                for (int c = 0; c < 3; ++c) p[c] *= w;
            }
        }
    s->pos_orient = 1;
    s->on_off = 1;
    s->u_non_uniform = s->v_non_uniform = 1;
    return s;
}

inline void free_surface(bspline_surface *s) {
    bs_long rc = RC_OK;
    BSfreesf(&rc, s);
}

// Derivative order 0 asks for the position alone, so x needs room for just three doubles.
inline void eval(const bspline_surface *s, double u, double v, double *x) {
    bs_long rc = RC_OK;
    BSsfeval(s, u, v, 0, x, &rc);
}

inline double dist(const double *a, const double *b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// These four read the domain ends from the knots, so samplers also work on surfaces whose range is
// not [0, 1]. With order 4 and 5 poles the u range runs from u_knots[3] to u_knots[5].
inline double u_lo(const bspline_surface *s) { return s->u_knots[s->u_order - 1]; }
inline double u_hi(const bspline_surface *s) { return s->u_knots[s->u_num_poles]; }
inline double v_lo(const bspline_surface *s) { return s->v_knots[s->v_order - 1]; }
inline double v_hi(const bspline_surface *s) { return s->v_knots[s->v_num_poles]; }

// A wavy bicubic patch over [0, 3] x [0, 2] (4 x 5 poles... sized by args).
inline bspline_surface *wavy(bs_long nu = 5, bs_long nv = 4, bool rational = false) {
    auto pole = [](int i, int j, double *p) {
        p[0] = i;
        p[1] = j;
        p[2] = 0.3 * std::sin(1.3 * i + 0.4) * std::cos(0.9 * j) + 0.05 * i * j;
    };
    // An empty function makes make_surface allocate a non-rational surface. The rational weights
    // cycle through 1, 1.25 and 1.5; pole (2, 0), for example, gets 1.5.
    std::function<double(int, int)> w = nullptr;
    if (rational) w = [](int i, int j) { return 1.0 + 0.25 * ((i + 2 * j) % 3); };
    return make_surface(4, 3, nu, nv, pole, w);
}

} // namespace fx

#endif
