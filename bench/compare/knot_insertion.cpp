// Knot insertion into a cubic curve of 10,000 poles in 3D: BSinsertmkt
// against Open CASCADE's BSplCLib::InsertKnots (arrays of both sized
// outside the timing; the faster of its point and flat forms) for 1, 2, 10, 100, 1000 and 10,000 new knots.  The
// deviation is the largest distance between the curve before and after on
// 2001 parameters, both evaluated by a de Boor evaluator of this program.
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/compare/compare.hpp"
#include "tobrin/bases/knot_insertion_joining.h"

#ifdef BS_HAVE_OCCT
#include <BSplCLib.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#endif

namespace {

constexpr int kOrder = 4, kPoles = 10000;

// Point of the curve of order k (knots t, poles p[3 i + c]) at x by de Boor.
void de_boor(int k, int n, const double *t, const double *p, double x, double out[3]) {
    int s = k - 1;
    while (s < n - 1 && t[s + 1] <= x) ++s; // t[s] <= x < t[s + 1]
    double d[16][3];
    for (int j = 0; j < k; ++j)
        for (int c = 0; c < 3; ++c) d[j][c] = p[3 * (s - k + 1 + j) + c];
    for (int r = 1; r < k; ++r)
        for (int j = k - 1; j >= r; --j) {
            const int i = s - k + 1 + j;
            const double a = (x - t[i]) / (t[i + k - r] - t[i]);
            for (int c = 0; c < 3; ++c) d[j][c] = (1 - a) * d[j - 1][c] + a * d[j][c];
        }
    for (int c = 0; c < 3; ++c) out[c] = d[k - 1][c];
}

double deviation(const std::vector<double> &t0, const std::vector<double> &p0,
                 const std::vector<double> &t1, const std::vector<double> &p1) {
    const int n0 = (int)p0.size() / 3, n1 = (int)p1.size() / 3;
    double worst = 0;
    for (int i = 0; i <= 2000; ++i) {
        const double x = i / 2000.0 * (1 - 1e-12);
        double a[3], b[3];
        de_boor(kOrder, n0, t0.data(), p0.data(), x, a);
        de_boor(kOrder, n1, t1.data(), p1.data(), x, b);
        worst = std::fmax(worst, std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]));
    }
    return worst;
}

} // namespace

int main() {
#ifndef BS_HAVE_OCCT
    std::printf("Open CASCADE not found at build time: the anchor columns are nan\n");
#endif
    const int n = kPoles, k = kOrder;
    std::vector<double> t(n + k), p(3 * n);
    for (int i = 0; i < n + k; ++i)
        t[i] = i < k ? 0.0 : i >= n ? 1.0 : (double)(i - k + 1) / (double)(n - k + 1);
    for (int i = 0; i < n; ++i)
        p[3 * i] = std::sin(0.001 * i), p[3 * i + 1] = std::cos(0.0013 * i),
              p[3 * i + 2] = 1e-4 * i;
    std::vector<double> rows(3 * n); // our layout: one row per coordinate
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c) rows[(size_t)c * n + i] = p[3 * i + c];
    cmp::header("Knot insertion, cubic curve of 10000 poles: BSinsertmkt against "
                "BSplCLib::InsertKnots (errors: deviation of the curve)");
    for (int m : {1, 2, 10, 100, 1000, 10000}) {
        std::vector<double> add(m);
        for (int i = 0; i < m; ++i) add[i] = (i + 0.37) / (double)m; // distinct, off the old knots
        std::vector<double> op(3 * (size_t)(n + m)), ok(n + k + m);
        auto ours = [&] {
            bs_long st = RC_OK;
            BSinsertmkt(k, 3, n, rows.data(), t.data(), m, add.data(), op.data(), ok.data(), &st);
        };
        const int reps = cmp::reps_for(0.2, ours);
        const double t_ours = cmp::best_seconds(reps, ours) * 1e6;
        std::vector<double> pts(3 * (size_t)(n + m));
        for (int i = 0; i < n + m; ++i)
            for (int c = 0; c < 3; ++c) pts[3 * i + c] = op[(size_t)c * (n + m) + i];
        const double e_ours = deviation(t, p, ok, pts);
        double t_occt = NAN, e_occt = NAN;
#ifdef BS_HAVE_OCCT
        // Distinct knots with multiplicities, 1-based arrays.
        const int nk = n - k + 2;
        TColStd_Array1OfReal knots(1, nk);
        TColStd_Array1OfInteger mults(1, nk);
        for (int i = 1; i <= nk; ++i) {
            knots(i) = (double)(i - 1) / (double)(nk - 1);
            mults(i) = i == 1 || i == nk ? k : 1;
        }
        TColgp_Array1OfPnt poles(1, n);
        for (int i = 0; i < n; ++i) poles(i + 1) = gp_Pnt(p[3 * i], p[3 * i + 1], p[3 * i + 2]);
        TColStd_Array1OfReal add_knots(1, m);
        TColStd_Array1OfInteger add_mults(1, m);
        for (int i = 0; i < m; ++i) add_knots(i + 1) = add[i], add_mults(i + 1) = 1;
        Standard_Integer np = 0, nkn = 0;
        BSplCLib::PrepareInsertKnots(k - 1, Standard_False, knots, mults, add_knots, &add_mults, np,
                                     nkn, 0.0, Standard_True);
        TColgp_Array1OfPnt new_poles(1, np);
        TColStd_Array1OfReal new_knots(1, nkn);
        TColStd_Array1OfInteger new_mults(1, nkn);
        auto occt = [&] {
            BSplCLib::InsertKnots(k - 1, Standard_False, poles, nullptr, knots, mults, add_knots,
                                  &add_mults, new_poles, nullptr, new_knots, new_mults, 0.0,
                                  Standard_True);
        };
        // The flat form (Dimension 3) as well; the faster of the two counts.
        TColStd_Array1OfReal flat(1, 3 * n), new_flat(1, 3 * np);
        for (int i = 0; i < 3 * n; ++i) flat(i + 1) = p[i];
        auto occt_flat = [&] {
            BSplCLib::InsertKnots(k - 1, Standard_False, 3, flat, knots, mults, add_knots,
                                  &add_mults, new_flat, new_knots, new_mults, 0.0, Standard_True);
        };
        t_occt = std::fmin(cmp::best_seconds(reps, occt), cmp::best_seconds(reps, occt_flat)) * 1e6;
        std::vector<double> tk, pk;
        for (int i = 1; i <= nkn; ++i)
            for (int r = 0; r < new_mults(i); ++r) tk.push_back(new_knots(i));
        for (int i = 1; i <= np; ++i) {
            const gp_Pnt &q = new_poles(i);
            pk.push_back(q.X()), pk.push_back(q.Y()), pk.push_back(q.Z());
        }
        e_occt = deviation(t, p, tk, pk);
#endif
        char name[60];
        std::snprintf(name, sizeof name, "%d new knot%s -> %d poles", m, m > 1 ? "s" : "", n + m);
        cmp::line(name, t_ours, t_occt, "us", e_ours, e_occt);
    }
    return 0;
}
