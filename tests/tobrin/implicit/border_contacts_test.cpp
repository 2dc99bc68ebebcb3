// Curves that meet the square only at a corner, touch a side from outside,
// or touch a side while an arc crosses the square.  Every branch is
// evaluated here from its Legendre rows (own three-term recurrence) and F
// from its power coefficients; each branch must satisfy F = 0 and stay in
// the square, the contact points must come back as point branches, and the
// branches must cover points sampled on the curve from its closed form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "resolution_testing.hpp"

namespace {

using rt::Result;
using rt::Vec;

// Legendre series of degree n at t (Bonnet's recurrence).
double legendre(bs_long n, const double *c, double t) {
    double p0 = 1.0, p1 = t, s = c[0];
    if (n >= 1) s += c[1] * t;
    for (bs_long k = 1; k < n; ++k) {
        const double p2 = ((2.0 * k + 1.0) * t * p1 - k * p0) / (k + 1.0);
        s += c[k + 1] * p2, p0 = p1, p1 = p2;
    }
    return s;
}

void point_at(bs_long n, bs_long code, const double *blk, double t, double *u, double *v) {
    double r[4] = {0, 0, 1, 1};
    const int rows = code == 0 ? 2 : code <= 2 ? 3 : 4;
    for (int k = 0; k < rows; ++k) r[k] = legendre(n, blk + k * (n + 1), t);
    *u = (code == 1 || code == 3) ? r[0] / r[2] : r[0];
    *v = code == 2 ? r[1] / r[2] : code == 3 ? r[1] / r[3] : r[1];
}

// F = a00 + a10 u + a20 u^2 + a01 v + a02 v^2 (no uv term).
struct Conic {
    double a00, a10, a20, a01, a02;
    Vec power() const { return {a00, a10, a20, a01, 0, 0, a02, 0, 0}; }
    double at(double u, double v) const {
        return a00 + a10 * u + a20 * u * u + a01 * v + a02 * v * v;
    }
    Conic transposed() const { return {a00, a01, a02, a10, a20}; }
};

struct Contact {
    const char *name;
    Conic f;
    std::vector<std::pair<double, double>> points; // expected point branches
    // samples of the crossing arc from its closed form (may be empty)
    std::vector<std::pair<double, double>> arc;
};

// The arc of u^2 = 0.5 (v + 1)(v - 0.5) in the square, v in [0.5, 1].
std::vector<std::pair<double, double>> hyperbola_arc(bool transposed) {
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i <= 40; ++i) {
        const double v = 0.5 + 0.5 * i / 40.0;
        const double u = std::sqrt(0.5 * (v + 1.0) * (v - 0.5));
        for (double su : {-u, u})
            out.push_back(transposed ? std::make_pair(v, su) : std::make_pair(su, v));
    }
    return out;
}

void check(const Contact &c) {
    SCOPED_TRACE(c.name);
    const double tol = 1e-9;
    const Vec can = c.f.power();
    Result r;
    BSreseuv(2, 2, can.data(), tol, &r.s, &r.rc);
    ASSERT_EQ(r.rc, RC_OK);
    ASSERT_NE(r.s, nullptr);
    std::vector<bool> point_seen(c.points.size(), false);
    std::vector<std::pair<double, double>> samples;
    const double *blk = r.s->coef_pool;
    for (bs_long k = 0; k < r.s->num_branches; ++k) {
        const bs_long n = r.s->degrees[k], code = r.s->rationals[k];
        const int steps = n == 0 ? 0 : 2000;
        double max_f = 0.0, max_uv = 0.0;
        for (int i = 0; i <= steps; ++i) {
            const double t = steps ? -1.0 + 2.0 * i / steps : -1.0;
            double u, v;
            point_at(n, code, blk, t, &u, &v);
            max_f = std::max(max_f, std::fabs(c.f.at(u, v)));
            max_uv = std::max({max_uv, std::fabs(u), std::fabs(v)});
            samples.emplace_back(u, v);
        }
        // tol bounds the values of F on every branch; |Fv| = v + 0.25 >=
        // 0.75 on the arc (v >= 0.5), so that is within 1.5 tol of the curve
        EXPECT_LT(max_f, tol) << "branch " << k;
        EXPECT_LE(max_uv, 1.0 + 1e-9) << "branch " << k << " leaves the square";
        if (n == 0) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(r.s->kinds[k], BRANCH_PLAIN);
            bool known = false;
            for (size_t j = 0; j < c.points.size(); ++j)
                if (std::fabs(blk[0] - c.points[j].first) < 1e-12 &&
                    std::fabs(blk[1] - c.points[j].second) < 1e-12) {
                    EXPECT_FALSE(point_seen[j]) << "point returned twice";
                    point_seen[j] = known = true;
                }
            EXPECT_TRUE(known) << "unexpected point (" << blk[0] << ", " << blk[1] << ")";
            EXPECT_EQ(r.s->starts[2 * k], blk[0]);
            EXPECT_EQ(r.s->starts[2 * k + 1], blk[1]);
            EXPECT_EQ(r.s->ends[2 * k], blk[0]);
            EXPECT_EQ(r.s->ends[2 * k + 1], blk[1]);
        } else {
            EXPECT_TRUE(!c.arc.empty()) << "a curved branch where only points lie";
        }
        blk += (code == 0 ? 2 : code <= 2 ? 3 : 4) * (n + 1);
    }
    for (size_t j = 0; j < c.points.size(); ++j) EXPECT_TRUE(point_seen[j]) << "point " << j;
    // coverage: every sample of the arc is close to some branch point
    for (const auto &p : c.arc) {
        double best = 1e300;
        for (const auto &q : samples)
            best = std::min(best, std::hypot(p.first - q.first, p.second - q.second));
        EXPECT_LT(best, 5e-3) << "arc point (" << p.first << ", " << p.second << ") not covered";
    }
}

TEST(BorderContacts, CornerContactIsOnePoint) {
    const double r2 = 2.0; // (u - a)^2 + (v - b)^2 - 2 through the corner only
    const Contact cases[] = {
        {"corner (1, 1)", {2 * 2 + 2 * 2 - r2, -4, 1, -4, 1}, {{1, 1}}, {}},
        {"corner (-1, -1)", {2 * 2 + 2 * 2 - r2, 4, 1, 4, 1}, {{-1, -1}}, {}},
        {"corner (1, -1)", {2 * 2 + 2 * 2 - r2, -4, 1, 4, 1}, {{1, -1}}, {}},
    };
    for (const Contact &c : cases) check(c);
}

TEST(BorderContacts, SideTouchedFromOutsideIsOnePoint) {
    const Contact cases[] = {
        {"(u - 2)^2 + v^2 - 1 at (1, 0)", {3, -4, 1, 0, 1}, {{1, 0}}, {}},
        {"(u + 2)^2 + (v - 0.3)^2 - 1 at (-1, 0.3)", {3.09, 4, 1, -0.6, 1}, {{-1, 0.3}}, {}},
        {"u^2 + (v + 2)^2 - 1 at (0, -1)", {3, 0, 1, 4, 1}, {{0, -1}}, {}},
    };
    for (const Contact &c : cases) check(c);
}

TEST(BorderContacts, TouchPlusCrossingArc) {
    const Conic f{0.25, 0, 1, -0.25, -0.5}; // u^2 - 0.5 v^2 - 0.25 v + 0.25
    check({"touch at (0, -1) and the arc through v = 1", f, {{0, -1}}, hyperbola_arc(false)});
    check({"the same with u and v exchanged", f.transposed(), {{-1, 0}}, hyperbola_arc(true)});
}

} // namespace
