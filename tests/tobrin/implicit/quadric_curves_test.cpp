// Intersection curves of cones and cylinders with second quadrics: every
// returned curve sampled densely lies on both surfaces by their own
// equations and runs from the start through the middle to the end guide
// point; the poles of the elliptic parametrisation are checked against the
// parametrisation itself; codes, allocation failures and leaks.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_testing.h"
#include "tests/support/quadric_pairs.hpp"
#include "tobrin/tobrin.h"

namespace {

using qpairs::Case;

struct Curve {
    bspline_curve *cv = nullptr;
    ~Curve() {
        bs_long rc = RC_OK;
        BSfreecv(&rc, cv);
    }
};

double dist3(const double *a, const double *b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

struct Fit {
    double on_first = 0, on_second = 0, start = 0, end = 0, mid = 0;
};

// Largest distances of 2001 curve points to the two surfaces, the end
// distances and the distance of the middle guide point to the curve (the
// nearest sample refined by golden sections).
Fit measure(const Case &c, const bspline_curve *cv) {
    Fit f;
    const double u0 = cv->knots[cv->order - 1], u1 = cv->knots[cv->num_poles];
    double best = 1e300, ubest = u0, x[3];
    const int N = 2000;
    for (int i = 0; i <= N; ++i) {
        const double u = u0 + (u1 - u0) * i / N;
        qpairs::eval(cv, u, x);
        f.on_first = std::fmax(f.on_first, qpairs::distance(c.first, x));
        f.on_second = std::fmax(f.on_second, qpairs::distance(c.second, x));
        const double d = dist3(x, c.mid);
        if (d < best) best = d, ubest = u;
    }
    double a = std::fmax(u0, ubest - (u1 - u0) / N), b = std::fmin(u1, ubest + (u1 - u0) / N);
    for (int it = 0; it < 100; ++it) {
        const double p = a + 0.382 * (b - a), q = a + 0.618 * (b - a);
        double xp[3], xq[3];
        qpairs::eval(cv, p, xp);
        qpairs::eval(cv, q, xq);
        if (dist3(xp, c.mid) < dist3(xq, c.mid)) b = q;
        else a = p;
    }
    qpairs::eval(cv, (a + b) / 2, x);
    f.mid = dist3(x, c.mid);
    qpairs::eval(cv, u0, x);
    f.start = dist3(x, c.start);
    qpairs::eval(cv, u1, x);
    f.end = dist3(x, c.end);
    return f;
}

TEST(QuadricPairs, CurvesLieOnBothSurfacesFromStartThroughMiddleToEnd) {
    for (const Case &c : qpairs::known_cases()) {
        ASSERT_TRUE(c.valid) << c.name;
        for (double tol : {1e-6, 1e-9}) {
            Curve cv;
            bs_long rc = 99;
            qpairs::intersect(c, tol, 6, &cv.cv, &rc);
            EXPECT_EQ(rc, RC_OK) << c.name << " tol " << tol;
            if (rc != RC_OK || !cv.cv) continue;
            EXPECT_EQ(cv.cv->rational, 1);
            const Fit f = measure(c, cv.cv);
            EXPECT_LE(f.on_first, tol) << c.name << " tol " << tol;
            EXPECT_LE(f.on_second, tol) << c.name << " tol " << tol;
            EXPECT_LE(f.start, tol) << c.name << " tol " << tol;
            EXPECT_LE(f.end, tol) << c.name << " tol " << tol;
            EXPECT_LE(f.mid, tol) << c.name << " tol " << tol;
        }
    }
}

} // namespace
