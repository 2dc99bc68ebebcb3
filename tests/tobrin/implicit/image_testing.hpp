// Shared helpers of the plane-cut and silhouette tests: independent
// evaluation of Bezier and power-form patches, Bezier segments, uniform
// B-spline entries of a space set and the uv branches of a uv set.
#ifndef TESTS_TOBRIN_IMPLICIT_IMAGE_TESTING_HPP
#define TESTS_TOBRIN_IMPLICIT_IMAGE_TESTING_HPP

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "outside/varsell/vs_entries.h"
#include "outside/varsell/vs_testing.h"
#include "tests/tobrin/implicit/resolution_testing.hpp"

namespace it {

using Vec = std::vector<double>;

inline double bernstein(int d, int i, double s) {
    double c = 1.0;
    for (int k = 1; k <= i; ++k) c = c * (d - k + 1) / k;
    return c * std::pow(s, i) * std::pow(1.0 - s, d - i);
}

// Point of a Bezier patch over [-1, 1]^2 (rows x, y, z and a weight row
// when rational, coordinates weighted) at (u, v), divided by the weight.
inline void bezier_patch(int du, int dv, bool rational, const Vec &b, double u, double v,
                         double *X) {
    const int n = (du + 1) * (dv + 1);
    double h[4] = {0, 0, 0, 0};
    for (int j = 0; j <= dv; ++j)
        for (int i = 0; i <= du; ++i) {
            const double B = bernstein(du, i, (u + 1) / 2) * bernstein(dv, j, (v + 1) / 2);
            for (int r = 0; r < 3 + rational; ++r) h[r] += B * b[r * n + j * (du + 1) + i];
        }
    const double w = rational ? h[3] : 1.0;
    for (int r = 0; r < 3; ++r) X[r] = h[r] / w;
}

// Value of rows r of a power-form patch (degrees du, dv) at (u, v).
inline double power_row(int du, int dv, const double *c, double u, double v) {
    double s = 0.0;
    for (int j = 0; j <= dv; ++j)
        for (int i = 0; i <= du; ++i) s += c[j * (du + 1) + i] * std::pow(u, i) * std::pow(v, j);
    return s;
}

// Point of a Bezier segment over t in [-1, 1] with nrows rows of d + 1
// poles (the last row the weight when rational): out[r] for r < ndim.
inline void bezier_segment(int d, int ndim, bool rational, const double *p, double t, double *out) {
    const double s = (t + 1) / 2;
    double h[4] = {0, 0, 0, 0};
    for (int r = 0; r < ndim + rational; ++r)
        for (int i = 0; i <= d; ++i) h[r] += bernstein(d, i, s) * p[r * (d + 1) + i];
    for (int r = 0; r < ndim; ++r) out[r] = rational ? h[r] / h[ndim] : h[r];
}

// Point at s in [0, 1] of a uniform clamped B-spline (order k, n poles per
// row, rows x, y, z and the weight when rational), by de Boor.
inline void uniform_bspline(int k, int n, bool rational, const double *poles, double s, double *X) {
    const int spans = n - k + 1;
    std::vector<double> knots(n + k);
    for (int i = 0; i < n + k; ++i)
        knots[i] = i < k ? 0.0 : (i >= n ? 1.0 : double(i - k + 1) / spans);
    int span = k - 1;
    while (span < n - 1 && s >= knots[span + 1]) ++span;
    double h[4] = {0, 0, 0, 0};
    for (int r = 0; r < 3 + rational; ++r) {
        std::vector<double> d(k);
        for (int j = 0; j < k; ++j) d[j] = poles[r * n + span - k + 1 + j];
        for (int lev = 1; lev < k; ++lev)
            for (int j = k - 1; j >= lev; --j) {
                const int i = span - k + 1 + j;
                const double den = knots[i + k - lev] - knots[i];
                const double a = den > 0 ? (s - knots[i]) / den : 0.0;
                d[j] = (1 - a) * d[j - 1] + a * d[j];
            }
        h[r] = d[k - 1];
    }
    for (int r = 0; r < 3; ++r) X[r] = rational ? h[r] / h[3] : h[r];
}

// Branch i of a uv set and image i of a space set.
struct Branch {
    bs_long degree = 0, code = 0, tag = 0;
    const double *coef = nullptr, *extra = nullptr;
    void uv(double t, double *u, double *v) const { rt::block_at(degree, code, coef, t, u, v); }
};
struct Image {
    bs_long order = 0, count = 0, rational = 0;
    bs_short uniform = 0;
    const double *poles = nullptr, *knots = nullptr;
    void at(double t, double *X) const {
        uniform_bspline(order, count, rational != 0, poles, (t + 1) / 2, X);
    }
};

inline Branch branch(const work_curve_set *set, bs_long i) {
    entry_head *e = nullptr;
    bs_long rc = RC_OK, type = 0, ndim = 0;
    Branch b;
    double *coef = nullptr;
    BSredwrkcv1(set, i, &e, &rc);
    BSredstrcv1(e, &type, &ndim, &b.degree, &b.code, &coef, &rc);
    b.coef = coef, b.tag = e->tag, b.extra = static_cast<const double *>(e->extra);
    return b;
}

inline Image image(const work_curve_set *set, bs_long i) {
    entry_head *e = nullptr;
    bs_long rc = RC_OK, type = 0, ndim = 0;
    Image m;
    double *poles = nullptr, *knots = nullptr;
    BSredwrkcv1(set, i, &e, &rc);
    BSredstrcv5(e, &type, &ndim, &m.order, &m.count, &m.rational, &m.uniform, &poles, &knots, &rc);
    m.poles = poles, m.knots = knots;
    return m;
}

inline void release(work_curve_set **uv, work_curve_set **space) {
    bs_long rc = RC_OK;
    if (*uv) BSendwrkcv1(*uv, &rc);
    if (*space) BSendwrkcv1(*space, &rc);
    *uv = *space = nullptr;
}

// Runs call (which fills the two handles and the status word) once to
// count its allocations, then with each of them failing in turn: a memory
// code, or, when a retry inside the resolution absorbed the failure, the
// full result; nothing is leaked once what the handles hold is released.
using SetsCall = std::function<void(work_curve_set **, work_curve_set **, bs_long *)>;
inline void check_allocation_failures(const SetsCall &call) {
    const bs_long owned = VStest_live_owned(), scratch = VStest_live_scratch();
    work_curve_set *uv = nullptr, *space = nullptr;
    bs_long rc = RC_OK;
    VStest_reset_alloc_count();
    call(&uv, &space, &rc);
    ASSERT_EQ(rc, RC_OK);
    const bs_long total = VStest_alloc_count(), branches = uv->count;
    release(&uv, &space);
    for (bs_long n = 1; n <= total; ++n) {
        VStest_fail_nth_alloc(n);
        call(&uv, &space, &rc);
        VStest_fail_nth_alloc(0);
        if (rc == RC_OK) {
            EXPECT_EQ(uv->count, branches) << "n = " << n;
            EXPECT_EQ(space->count, branches) << "n = " << n;
        } else {
            EXPECT_TRUE(rc == RC_NO_SCRATCH || rc == RC_NO_MEMORY) << "n = " << n << " rc " << rc;
        }
        release(&uv, &space);
        EXPECT_EQ(VStest_live_owned(), owned) << "n = " << n;
        EXPECT_EQ(VStest_live_scratch(), scratch) << "n = " << n;
    }
}

inline double dist(const double *a, const double *b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

} // namespace it

#endif
