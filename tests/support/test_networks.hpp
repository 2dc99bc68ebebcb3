// Curve networks on polynomial height fields z = F(x, y) over [0, 1]^2:
// u-curves along y = const and v-curves along x = const, each the exact
// B-spline form (poles from the blossom) of its polynomial on a knot vector
// with the crossings as knots of a chosen multiplicity.
#ifndef TESTS_SUPPORT_TEST_NETWORKS_HPP
#define TESTS_SUPPORT_TEST_NETWORKS_HPP

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "common/bs_types.h"
#include "outside/varsell/vs_core.h"

namespace testnet {

// Height field F(x, y) = sum c[i][j] x^i y^j.
struct Field {
    std::vector<std::vector<double>> c;
    double operator()(double x, double y) const {
        double z = 0;
        for (size_t i = 0; i < c.size(); ++i)
            for (size_t j = 0; j < c[i].size(); ++j)
                z += c[i][j] * std::pow(x, (double)i) * std::pow(y, (double)j);
        return z;
    }
};

// Blossom of the power-basis polynomial a (degree < order) at the
// order - 1 arguments x.
inline double blossom(const std::vector<double> &a, const double *x, int d) {
    std::vector<double> e(d + 1, 0.0); // elementary symmetric polynomials
    e[0] = 1;
    for (int k = 0; k < d; ++k)
        for (int i = k + 1; i >= 1; --i) e[i] += e[i - 1] * x[k];
    double s = 0, binom = 1;
    for (int i = 0; i <= d && i < (int)a.size(); ++i) {
        s += a[i] * e[i] / binom;
        binom = binom * (d - i) / (i + 1);
    }
    return s;
}

// New curve (BSalloccv) t -> (px(t), py(t), pz(t)) on the knots.
inline bspline_curve *poly_curve(int order, const std::vector<double> &knots,
                                 const std::vector<double> p[3]) {
    const int n = (int)knots.size() - order;
    bspline_curve *cv = nullptr;
    bs_long rc = RC_OK;
    BSalloccv((bs_short)order, n, 0, 0, &cv, &rc);
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c) cv->poles[3 * i + c] = blossom(p[c], &knots[i + 1], order - 1);
    for (size_t i = 0; i < knots.size(); ++i) cv->knots[i] = knots[i];
    cv->non_uniform = 1;
    return cv;
}

// Clamped knots on [0, 1] with the interior values at multiplicity mult.
inline std::vector<double> knots_at(int order, const std::vector<double> &interior, int mult) {
    std::vector<double> k(order, 0.0);
    for (double t : interior)
        for (int m = 0; m < mult; ++m) k.push_back(t);
    k.insert(k.end(), order, 1.0);
    return k;
}

// nu u-curves at y = i / (nu - 1) and nv v-curves at x = j / (nv - 1), of
// the given order, crossing at interior knots of multiplicity mult.
struct Net {
    Field F;
    std::vector<bspline_curve *> u, v;
    std::vector<double> xs, ys;
    Net(int nu, int nv, int order, int mult, Field f) : F(std::move(f)) {
        for (int j = 0; j < nv; ++j) xs.push_back((double)j / (nv - 1));
        for (int i = 0; i < nu; ++i) ys.push_back((double)i / (nu - 1));
        const std::vector<double> ku =
            knots_at(order, std::vector<double>(xs.begin() + 1, xs.end() - 1), mult);
        const std::vector<double> kv =
            knots_at(order, std::vector<double>(ys.begin() + 1, ys.end() - 1), mult);
        for (double y : ys) {
            std::vector<double> p[3] = {{0, 1}, {y}, {}};
            for (size_t a = 0; a < F.c.size(); ++a) {
                double s = 0;
                for (size_t b = 0; b < F.c[a].size(); ++b) s += F.c[a][b] * std::pow(y, (double)b);
                p[2].push_back(s);
            }
            u.push_back(poly_curve(order, ku, p));
        }
        for (double x : xs) {
            std::vector<double> p[3] = {{x}, {0, 1}, {}};
            size_t deg = 0;
            for (const auto &row : F.c) deg = std::max(deg, row.size());
            p[2].assign(deg, 0.0);
            for (size_t a = 0; a < F.c.size(); ++a)
                for (size_t b = 0; b < F.c[a].size(); ++b)
                    p[2][b] += F.c[a][b] * std::pow(x, (double)a);
            v.push_back(poly_curve(order, kv, p));
        }
    }
    Net(const Net &) = delete;
    ~Net() {
        bs_long rc = RC_OK;
        for (auto *c : u) BSfreecv(&rc, c);
        for (auto *c : v) BSfreecv(&rc, c);
    }
};

} // namespace testnet

#endif
