// Shared helpers of the implicit-curve resolution tests: power polynomials
// to legendre2_arrays, derivative tables, and evaluation of uv blocks.
#ifndef TESTS_TOBRIN_IMPLICIT_RESOLUTION_TESTING_HPP
#define TESTS_TOBRIN_IMPLICIT_RESOLUTION_TESTING_HPP

#include <algorithm>
#include <cmath>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/tobrin.h"

namespace rt {

using Vec = std::vector<double>;

// legendre2_array of a power array (degrees du, dv; u index fastest).
inline Vec lgd(bs_long du, bs_long dv, const Vec &can) {
    bs_long rc = RC_OK;
    Vec out(can.size());
    BScantlgd2(du, dv, can.data(), out.data(), &rc);
    return out;
}

// Power array of (u - a)^2 + (v - b)^2 - r^2, degrees (2, 2).
inline Vec circle_can(double a, double b, double r) {
    Vec c(9, 0.0);
    c[0] = a * a + b * b - r * r, c[1] = -2 * a, c[2] = 1, c[3] = -2 * b, c[6] = 1;
    return c;
}

// Power product of two power arrays.
inline Vec mul_can(bs_long da, bs_long ea, const Vec &a, bs_long db, bs_long eb, const Vec &b) {
    const bs_long du = da + db, dv = ea + eb;
    Vec out((du + 1) * (dv + 1), 0.0);
    for (bs_long j = 0; j <= ea; ++j)
        for (bs_long i = 0; i <= da; ++i)
            for (bs_long l = 0; l <= eb; ++l)
                for (bs_long k = 0; k <= db; ++k)
                    out[(j + l) * (du + 1) + i + k] += a[j * (da + 1) + i] * b[l * (db + 1) + k];
    return out;
}

// Derivative table of a power array, every entry as a legendre2_array.
struct Table {
    Vec f, fu, fv, fuu, fuv, fvv;
    derivative_table t{};
    Table(bs_long du, bs_long dv, const Vec &can) {
        Vec cu(du * (dv + 1)), cv((du + 1) * dv), cuu((du - 1) * (dv + 1)), cuv(du * dv),
            cvv((du + 1) * (dv - 1));
        BSdercan2x(du, dv, can.data(), cu.data());
        BSdercan2y(du, dv, can.data(), cv.data());
        BSdercan2x(du - 1, dv, cu.data(), cuu.data());
        BSdercan2y(du - 1, dv, cu.data(), cuv.data());
        BSdercan2y(du, dv - 1, cv.data(), cvv.data());
        f = lgd(du, dv, can), fu = lgd(du - 1, dv, cu), fv = lgd(du, dv - 1, cv);
        fuu = lgd(du - 2, dv, cuu), fuv = lgd(du - 1, dv - 1, cuv), fvv = lgd(du, dv - 2, cvv);
        t = derivative_table{f.data(), fu.data(), fv.data(), fuu.data(), fuv.data(), fvv.data()};
    }
};

// (u, v) of a uv block (degree n, rational code) at t.
inline void block_at(bs_long n, bs_long code, const double *blk, double t, double *u, double *v) {
    double r[4] = {0, 0, 1, 1};
    const int rows = code == 0 ? 2 : (code <= 2 ? 3 : 4);
    for (int k = 0; k < rows; ++k) BShornlgd(n, blk + k * (n + 1), t, &r[k]);
    *u = r[0], *v = r[1];
    if (code == 1 || code == 3) *u = r[0] / r[2];
    if (code == 2) *v = r[1] / r[2];
    if (code == 3) *v = r[1] / r[3];
}

// A resolution's record and status; the record and its arrays are released
// at the end of the scope.
struct Result {
    uv_branch_set *s = nullptr;
    bs_long rc = RC_OK;
    ~Result() {
        if (!s) return;
        BSdbgfree(s->degrees), BSdbgfree(s->rationals), BSdbgfree(s->coef_pool);
        BSdbgfree(s->kinds), BSdbgfree(s->starts), BSdbgfree(s->ends), BSdbgfree(s);
    }
};

// Power polynomial value.
inline double horn(bs_long du, bs_long dv, const Vec &can, double u, double v) {
    double val = 0.0;
    BShorn2(du, dv, can.data(), u, v, &val);
    return val;
}

} // namespace rt

#endif
