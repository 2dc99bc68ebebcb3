// Power-basis segments and patches owned by a test, polynomials to fill
// them from, and release of the conversion results.
#ifndef TESTS_EXCHANGE_FIXTURES_HPP
#define TESTS_EXCHANGE_FIXTURES_HPP

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/exchange/power_forms.h"

namespace xf {

// A space polynomial curve: coef[c][m] is the coefficient of T^m of
// coordinate c (x, y, z).
struct Poly3 {
    std::vector<double> coef[3];
    double eval(int c, double T) const {
        double v = 0;
        for (size_t m = coef[c].size(); m-- > 0;) v = v * T + coef[c][m];
        return v;
    }
    // Taylor coefficient m of coordinate c at T: P^(m)(T) / m!.
    double taylor(int c, size_t m, double T) const {
        double v = 0;
        for (size_t j = coef[c].size(); j-- > m;) {
            double b = 1; // C(j, m)
            for (size_t q = 0; q < m; ++q) b = b * (double)(j - q) / (double)(q + 1);
            v = v * T + b * coef[c][j];
        }
        return v;
    }
};

// Segments with their coefficient arrays.
struct Chain {
    std::deque<std::vector<double>> arrays;
    std::deque<poly_segment> records;
    std::vector<poly_segment *> ptrs;

    double *array(const std::vector<double> &v) {
        arrays.push_back(v);
        return arrays.back().data();
    }
    poly_segment *add(const std::vector<double> &x, const std::vector<double> &y,
                      const std::vector<double> &z, const std::vector<double> &w = {}) {
        poly_segment s{};
        s.order = (bs_short)x.size();
        s.rational = w.empty() ? 0 : 1;
        s.coef_x = array(x);
        s.coef_y = array(y);
        s.coef_z = array(z);
        s.coef_w = w.empty() ? nullptr : array(w);
        records.push_back(s);
        ptrs.push_back(&records.back());
        return &records.back();
    }
    // The piece of p over [T0, T1]: local [0, 1] (VDA-FS) or [0, L] (IGES-style).
    void add_piece(const Poly3 &p, double T0, double T1, bool vda) {
        const double L = vda ? T1 - T0 : 1.0;
        std::vector<double> c[3];
        for (int d = 0; d < 3; ++d) {
            double Lm = 1;
            for (size_t m = 0; m < p.coef[d].size(); ++m, Lm *= L)
                c[d].push_back(p.taylor(d, m, T0) * Lm);
        }
        add(c[0], c[1], c[2]);
    }
    poly_segment *const *data() const { return ptrs.data(); }
    bs_long size() const { return (bs_long)ptrs.size(); }
};

// Patches with their coefficient arrays.
struct Grid {
    std::deque<std::vector<double>> arrays;
    std::deque<poly_patch> records;
    std::vector<poly_patch *> ptrs;

    double *array(const std::vector<double> &v) {
        arrays.push_back(v);
        return arrays.back().data();
    }
    poly_patch *add(int ku, int kv, const std::vector<double> &x, const std::vector<double> &y,
                    const std::vector<double> &z, const std::vector<double> &w = {}) {
        poly_patch p{};
        p.u_order = (bs_short)ku;
        p.v_order = (bs_short)kv;
        p.rational = w.empty() ? 0 : 1;
        p.coef_x = array(x);
        p.coef_y = array(y);
        p.coef_z = array(z);
        p.coef_w = w.empty() ? nullptr : array(w);
        records.push_back(p);
        ptrs.push_back(&records.back());
        return &records.back();
    }
    poly_patch *const *data() const { return ptrs.data(); }
};

inline void free_curves(bs_long n, bspline_curve **cvs) {
    bs_long rc = RC_OK;
    for (bs_long i = 0; cvs && i < n; ++i) BSfreecv(&rc, cvs[i]);
    BSdbgfree(cvs);
}
inline void free_surfaces(bs_long n, bspline_surface **sfs) {
    bs_long rc = RC_OK;
    for (bs_long i = 0; sfs && i < n; ++i) BSfreesf(&rc, sfs[i]);
    BSdbgfree(sfs);
}

// Live blocks at the start of a test; EXPECT_NO_LEAK compares.
struct LiveBlocks {
    bs_long owned = VStest_live_owned(), scratch = VStest_live_scratch();
    void expect_same() const {
        EXPECT_EQ(VStest_live_owned(), owned);
        EXPECT_EQ(VStest_live_scratch(), scratch);
    }
};

} // namespace xf

#endif
