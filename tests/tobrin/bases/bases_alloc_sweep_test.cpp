// Allocation-failure coverage of the basis kernels: joining and products of
// B-spline functions, Legendre to B-spline conversions, Chebyshev
// conversions, the small dense linear algebra, polynomial gcds, common
// roots and their leaf solvers, and the elliptic reductions.  Calls that
// allocate are run with every varsell allocation and every operator new
// failed in turn (tests/support/alloc_failure.hpp); the others are shown to
// allocate nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_series.h"
#include "outside/varsell/vs_testing.h"
#include "tests/support/alloc_failure.hpp"
#include "tests/support/alloc_free.hpp"
#include "tests/support/legendre_builders.hpp"
#include "tobrin/tobrin.h"

namespace {

using lgdfix::can_from_roots;
using lgdfix::circle;
using lgdfix::lgd_from_roots;
using lgdfix::to_legendre;
using Vec = std::vector<double>;

// Symmetric positive definite n x n matrix R^T R with R upper triangular.
Vec spd(int n) {
    // Both matrices must start at zero: the entries of R below the diagonal are left untouched,
    // and A collects its sums with +=.
    Vec R(n * n, 0.0), A(n * n, 0.0);
    // The diagonal of R is 2 + i and so nonzero, which makes R invertible and R^T R positive
    // definite. For n = 5 the diagonal runs 2, 3, 4, 5, 6, while the entries above it are sines of
    // size at most 1.
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j) R[i * n + j] = i == j ? 2.0 + i : std::sin(1.0 + i + 2 * j);
    // A[i][j] is the dot product of columns i and j of R. Entries (i, j) and (j, i) add the same
    // products in the same order, so A is symmetric to the last bit. A[0][0] is 2 * 2 = 4.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) A[i * n + j] += R[k * n + i] * R[k * n + j];
    return A;
}

// Operands and result buffers shared by the two call lists. The lambdas hold references to one
// object of this type, so it has to outlive the list built from it. It also stores pointers to its
// own arrays, and a copy would still point into the original. Members are initialised in the order
// of declaration.
struct Inputs {
    // Joining: a line and a rational quarter circle; one rational curve.
    double line[4] = {0, 1, 0, 0};
    // Three rows of three: x times weight, y times weight, then the weights 1, sqrt(0.5), 1.
    // Dividing gives the poles (1, 0), (2, 0), (2, 1). The first of them is the end point of the
    // line, so the two pieces meet there.
    double arc[9] = {1, 2 * std::sqrt(0.5), 2, 0, 0, 1, 1, std::sqrt(0.5), 1};
    // These pointers lead into the arrays declared just above, which ties them to this very
    // object.
    double *join_poles[2] = {line, arc}, *knot_work[2] = {nullptr, nullptr};
    bs_long join_orders[2] = {2, 3}, join_np[2] = {2, 3}, join_rat[2] = {0, 1};
    // Order 3 with 3 poles needs 3 + 3 = 6 knots. With three zeros and three ones the curve is a
    // single polynomial span.
    double single[9] = {2, 4, 6, 2, 2, 2, 2, 4, 6}, single_knots[6] = {0, 0, 0, 1, 1, 1};
    double *single_poles[1] = {single}, *single_kv[1] = {single_knots};
    bs_long single_np[1] = {3}, single_rat[1] = {1};
    // Product of a scalar quadratic and a planar cubic.
    Vec ta = {0, 0, 0, 0.6, 1, 1, 1}, a = {1, 2, -1, 0.5};
    // A knot vector has as many entries as poles plus order: 4 + 3 = 7 in ta and 5 + 4 = 9 in tb.
    // The planar cubic has 5 poles of 2 components, hence the 10 values in b. Changing one length
    // means changing the counts passed to BSprdcv1cv5 too.
    Vec tb = {0, 0, 0, 0, 0.3, 1, 1, 1, 1}, b = {0, 1, 1, 2, 2, 1, 3, 3, 4, 2};
    Vec uva = {1, 2, 3, 4, 5, 6, 7, 8};
    // Legendre curves and patches.
    Vec lgd9 = Vec(30),
        loop = {0.2, 0.0, 1.0, 0.0, 0.3, 0.0, 1.0, 0.0, -1.0, 0.0, 1.5, 0.0, 0.2, 0.0, 0.1};
    Vec patch = Vec(4 * 4 * 3);
    double nurbs[8] = {1, 0.5, 0.25, 0.125, 2, 0.1, 0, 0};
    // Four rows of five power coefficients. The last row is 0.26 - t^2 + t^4, whose minimum is
    // 0.26 - 0.25 = 0.01 at t^2 = 0.5: it comes near zero but stays positive.
    double quartic[20] = {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0.26, 0, -1.0, 0, 1.0};
    // Chebyshev conversions.
    Vec series = Vec(41), converted = Vec(41);
    // Linear algebra.
    Vec A = spd(5), R = Vec(25), F = Vec(25), rhs = Vec(10), X = Vec(10);
    Vec eig = Vec(5), V = Vec(25);
    Vec rect = {1, 0, 2, 2, 0, 1, 0, 0, 3, 1, 0, 1}, R3 = Vec(9);
    std::vector<bs_long> jpvt = std::vector<bs_long>(4), jpvt3 = std::vector<bs_long>(3);
    // qr_in keeps the unfactored 5 x 4 matrix, and qr is the working copy handed to BSqrdc.
    Vec qr_in = Vec(20), qr = Vec(20), qraux = Vec(4), qwork = Vec(4);
    double p4a[4] = {1, 2, -1, 0.5}, p4b[4] = {0, 3, 1, 2}, p4c[4] = {2, -1, 4, 1}, M16[16],
           out4[4];
    // Polynomial gcds.
    Vec gp = lgd_from_roots({0.3, -0.5, 2.0}), gq = lgd_from_roots({0.3, -0.5, -3.0, 0.1}, 0.5);
    // In both pairs the roots 0.3 and -0.5 are shared and the remaining ones differ, so the gcd
    // has degree 2. Its 3 coefficients fit into the 5 entries of gcd.
    Vec cp = can_from_roots({0.3, -0.5, 2.0}), cq = can_from_roots({0.3, -0.5, -3.0, 0.1});
    Vec gcd = Vec(5), roots = Vec(8);
    Vec snap = can_from_roots({0.5, -0.25});
    // The exact roots of snap, in the order in which they were given to can_from_roots.
    double snap_roots[2] = {0.5, -0.25};
    // Sorted input covering the end point -1 twice, the end point 1 once, the simple inner value 0
    // and the threefold inner value 0.5. The output arrays are as long as the input.
    double classify[7] = {-1, -1, 0, 0.5, 0.5, 0.5, 1}, inside[7], doubles[7];
    // Common roots and leaf solvers.
    Vec P = circle(0, 0, 0.8), Q = circle(0.5, 0, 0.6), common = Vec(16);
    // Degree (6, 2) has 7 * 3 = 21 coefficients for the array and for each half; the scratch array
    // has 3 * 6 + 5 = 23 entries.
    Vec half = Vec(21), half_l = Vec(21), half_r = Vec(21), half_s = Vec(23);
    // qu is u^2 - 0.5 in Legendre form. Since u^2 = P_0 / 3 + 2 P_2 / 3, the constant becomes -0.5
    // + 1/3 and the coefficient of P_2 is 2/3.
    Vec lp = {-0.5, 1}, lq = {0.25}, lr = {1}, pu = {0, 1}, qu = {-0.5 + 1.0 / 3, 0, 2.0 / 3};
    Vec ring = to_legendre(2, 2, {-0.5, 0, 1, 0, 0, 0, 1, 0, 0}), ul = {-0.5, 1},
        diag = {0, 1, -1, 0};
    Vec Ps = to_legendre(5, 1, {0, 0, 0, 0, 0, -0.5, 1, 0, 0, 0, 0.25, 0});
    Vec Qs = to_legendre(3, 1, {0.3, 0, 0, -1, 1, 0, 0, 0});
    // Power coefficients of (x + 0.6)(x - 0.3)(x - 0.8): the constant is 0.6 * 0.3 * 0.8 = 0.144
    // and the x^2 term is 0.6 - 0.3 - 0.8 = -0.5. The call passes 0.75, which lies closest to the
    // root 0.8.
    Vec near = {0.144, -0.42, -0.5, 1};
    // Elliptic reductions: (x + 3)(x + 1)(x - 1)(x - 2) and 4 + 5 x^2 + x^4.
    double q4[5] = {6, -5, -7, 1, 1}, qc[5] = {4, 0, 5, 0, 1}, ang[4], hq[4];
    Vec ku = Vec(20), kw = Vec(20);

    // Runs after the member initialisers, so A is complete and the vectors already have their
    // sizes when the loops index them.
    Inputs() {
        // Three components of ten coefficients each. The divisor 1 + i % 10 restarts with each
        // component, so the coefficients shrink with the degree inside a component and not across
        // the whole array.
        for (int i = 0; i < 30; ++i) lgd9[i] = std::cos(0.9 * i) / (1.0 + (i % 10));
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 16; ++i)
                patch[c * 16 + i] = std::sin(1.0 + c + 0.37 * i) / (1.0 + i % 4);
        for (int i = 0; i <= 40; ++i) series[i] = std::cos(0.7 * i) / (1.0 + 0.1 * i);
        // F: the Cholesky factor R above the diagonal and its transpose below.
        bs_long rc = RC_OK;
        // R has to be computed before F is assembled from it. A is positive definite by
        // construction, so the factor exists.
        BScholmat(5, A.data(), R.data(), &rc);
        // Below the diagonal the mirrored entry of R is taken: i = 2, j = 0 reads R[0 * 5 + 2].
        // BScholsol therefore has its factor ready and does not depend on the BScholmat entry
        // having run.
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j) F[i * 5 + j] = j >= i ? R[i * 5 + j] : R[j * 5 + i];
        for (int k = 0; k < 10; ++k) rhs[k] = std::sin(1.0 + k);
        // With a phase linear in k the 5 x 4 matrix would have rank at most 2, because cos(a + b)
        // splits into two products. The square of k breaks that structure.
        for (int k = 0; k < 20; ++k) qr_in[k] = std::cos(0.4 * k * k + 0.3);
        for (int i = 0; i < 21; ++i) half[i] = std::sin(1.0 + i);
        // The roots of q4 in ascending order. 2 * atan is increasing, so ang stays sorted within
        // (-pi, pi); the roots -1 and 1 become -pi/2 and pi/2.
        const double r[4] = {-3, -1, 1, 2};
        for (int i = 0; i < 4; ++i) ang[i] = 2 * std::atan(r[i]);
    }
};

// Calls that allocate (owned, scratch or operator new) on these inputs.
std::vector<allocfail::Call> allocating_calls(Inputs &in) {
    // The sweep runs an entry again for another failed allocation, so an entry must be repeatable:
    // results go to locals that are released, or to buffers in the inputs that are overwritten,
    // and flags changed by a call are set again first.
    return {
        {"BSmergncvdo",
         [&] {
             bs_long k, n, s = RC_OK;
             bs_short ro;
             double *po = nullptr, *ko = nullptr;
             in.join_rat[0] = 0, in.join_rat[1] = 1; // the call marks the line rational
             BSmergncvdo(2, 2, in.join_orders, in.join_np, in.join_rat, in.join_poles, in.knot_work,
                         0, &k, &n, &ro, &po, &ko, &s);
             BSdbgfree(po), BSdbgfree(ko);
             return s;
         }},
        {"BSmergncvs",
         [&] {
             bs_long n, s = RC_OK;
             bs_short ro;
             double *po = nullptr, *ko = nullptr;
             BSmergncvs(1, 2, 3, in.single_np, in.single_rat, in.single_poles, in.single_kv, 0, &n,
                        &ro, &po, &ko, &s);
             BSdbgfree(po), BSdbgfree(ko);
             return s;
         }},
        {"BSprdcv1cv5",
         [&] {
             bs_long k, N, s = RC_OK;
             double *ko = nullptr, *po = nullptr;
             BSprdcv1cv5(3, 4, in.ta.data(), in.a.data(), 2, 4, 5, in.tb.data(), in.b.data(), 2, &k,
                         &N, &ko, &po, &s);
             BSdbgfree(ko), BSdbgfree(po);
             return s;
         }},
        {"BScnvlgdbs1",
         [&] {
             bs_long rc = RC_OK;
             bspline_curve *cv = nullptr;
             BScnvlgdbs1(9, 3, 0, in.lgd9.data(), 4, 1e-4, &cv, &rc);
             // Releasing the curve gets its own status word, so that it cannot overwrite the
             // status of the conversion, which is what the sweep has to see.
             bs_long r2 = RC_OK;
             if (cv) BSfreecv(&r2, cv);
             return rc;
         }},
        {"BSlgdbspst",
         [&] {
             bs_long rc = RC_OK;
             bspline_curve *cv = nullptr;
             // The first and third rows of loop have even Legendre terms alone, and the second is
             // P_1 - P_3, which is 0 at both -1 and 1. The curve therefore ends where it starts.
             BSlgdbspst(4, 2, 1, in.loop.data(), 3, 1e-5, &cv, &rc);
             bs_long r2 = RC_OK;
             if (cv) BSfreecv(&r2, cv);
             return rc;
         }},
        {"BSlgdbspsts",
         [&] {
             bs_long rc = RC_OK;
             bspline_surface *sf = nullptr;
             BSlgdbspsts(3, 3, 2, 1, in.patch.data(), 4, 3, 1e-5, &sf, &rc);
             bs_long r2 = RC_OK;
             if (sf) BSfreesf(&r2, sf);
             return rc;
         }},
        {"BSlgdnurbs",
         [&] {
             bs_long rc = RC_OK, n = 0;
             double *poles = nullptr;
             BSlgdnurbs(3, 1, in.nurbs, 3, 1e-6, &n, &poles, &rc);
             BSdbgfree(poles);
             return rc;
         }},
        {"BScanbspstd",
         [&] {
             bs_long rc = RC_OK;
             bspline_curve *cv = nullptr;
             BScanbspstd(4, in.quartic, &cv, &rc);
             bs_long r2 = RC_OK;
             if (cv) BSfreecv(&r2, cv);
             return rc;
         }},
        {"BScholsol",
         [&] {
             bs_long rc = RC_OK;
             BScholsol(5, in.F.data(), 2, in.rhs.data(), in.X.data(), &rc);
             return rc;
         }},
        {"BSrectchol",
         [&] {
             bs_long rc = RC_OK;
             BSrectchol(4, 3, in.rect.data(), in.R3.data(), in.jpvt3.data(), &rc);
             return rc;
         }},
        {"BSpgcdlg1",
         [&] {
             bs_long rc = RC_OK, count;
             BSpgcdlg1(3, in.gp.data(), 4, in.gq.data(), 1e-10, &count, in.roots.data(), &rc);
             return rc;
         }},
        {"BSpgcdpollg",
         [&] {
             bs_long rc = RC_OK, deg;
             BSpgcdpollg(3, in.gp.data(), 4, in.gq.data(), 1e-9, &deg, in.gcd.data(), &rc);
             return rc;
         }},
        {"BSpgcdpol1",
         [&] {
             bs_long rc = RC_OK, deg;
             BSpgcdpol1(3, in.cp.data(), 4, in.cq.data(), 1e-9, &deg, in.gcd.data(), &rc);
             return rc;
         }},
        {"BSpoladjx",
         [&] {
             bs_long rc = RC_OK, index;
             double out;
             // Doubles just above 0.5 are about 1.1e-16 apart, so the argument lies some nine
             // steps from the stored root 0.5 and is a different number.
             BSpoladjx(2, in.snap.data(), 2, in.snap_roots, 0.5 + 1e-15, &out, &index, &rc);
             return rc;
         }},
        {"BSfndrtlgd2",
         [&] {
             bs_long rc = RC_OK, count;
             // Two polynomials of degree (2, 2) have at most 2 * 2 + 2 * 2 = 8 isolated common
             // roots, and common has room for 8 pairs.
             BSfndrtlgd2(2, 2, in.P.data(), 2, 2, in.Q.data(), 1e-12, &count, in.common.data(),
                         &rc);
             return rc;
         }},
        {"BSnrveq",
         [&] {
             bs_long rc = RC_OK;
             double y;
             BSnrveq(0, 3, in.near.data(), 0, 0.75, &y, &rc);
             return rc;
         }},
        {"BSur2pls0nv",
         [&] {
             bs_long rc = RC_OK, count;
             BSur2pls0nv(1, 0, 0, in.lp.data(), in.lq.data(), in.lr.data(), 1e-12, &count,
                         in.common.data(), &rc);
             return rc;
         }},
        {"BSur2pls0v",
         [&] {
             bs_long rc = RC_OK, count;
             BSur2pls0v(1, 2, in.pu.data(), in.qu.data(), 1, -1, 1e-12, &count, in.common.data(),
                        &rc);
             return rc;
         }},
        {"BSur2plsn0",
         [&] {
             bs_long rc = RC_OK, count;
             BSur2plsn0(2, 2, in.ring.data(), 1, in.ul.data(), 1e-12, &count, in.common.data(),
                        &rc);
             return rc;
         }},
        {"BSur2pls11",
         [&] {
             bs_long rc = RC_OK, count;
             BSur2pls11(2, 2, in.ring.data(), in.diag.data(), 1e-12, &count, in.common.data(), &rc);
             return rc;
         }},
        {"BSur2plsv",
         [&] {
             bs_long rc = RC_OK, count;
             BSur2plsv(5, 3, in.Ps.data(), in.Qs.data(), 1e-12, &count, in.common.data(), &rc);
             return rc;
         }},
        {"BShomogmagl",
         [&] {
             bs_long rc = RC_OK;
             double k, scale;
             // The interval from -0.5 to 0.5 lies between the neighbouring roots -1 and 1 of q4,
             // so the quartic keeps one sign there; at 0 it is 6.
             BShomogmagl(-0.5, 0.5, in.q4, in.hq, &k, &scale, &rc);
             return rc;
         }},
    };
}

// Calls that work in caller-supplied arrays or in closed form.
std::vector<allocfail::Call> allocation_free_calls(Inputs &in) {
    return {
        {"BSidentcvlg",
         [&] {
             bs_short same = 0;
             BSidentcvlg(1, 3, in.uva.data(), 1, 3, in.uva.data(), &same);
             // The routine answers with a flag and has no status word, so a wrong answer is turned
             // into a failure status.
             return same == 1 ? RC_OK : RC_FAILED;
         }},
        {"BScanttch",
         [&] {
             bs_long rc = RC_OK;
             // This conversion and the next two write to the same array but read series, so their
             // order does not matter.
             BScanttch(40, in.series.data(), in.converted.data(), &rc);
             return rc;
         }},
        {"BSlgdttch",
         [&] {
             bs_long rc = RC_OK;
             BSlgdttch(40, in.series.data(), in.converted.data(), &rc);
             return rc;
         }},
        {"BStchtlgd",
         [&] {
             bs_long rc = RC_OK;
             BStchtlgd(40, in.series.data(), in.converted.data(), &rc);
             return rc;
         }},
        {"BScholmat",
         [&] {
             bs_long rc = RC_OK;
             BScholmat(5, in.A.data(), in.R.data(), &rc);
             return rc;
         }},
        {"BSeigmatvv1",
         [&] {
             bs_long rc = RC_OK;
             BSeigmatvv1(5, 5, in.A.data(), 2, in.eig.data(), in.V.data(), &rc);
             return rc;
         }},
        {"BSqrdc",
         [&] {
             // The matrix and the pivot entries are writable arguments; both are put back so that
             // a repeated run starts from the same input.
             in.qr = in.qr_in;
             for (bs_long &j : in.jpvt) j = 0;
             BSqrdc(in.qr.data(), 5, 5, 4, in.qraux.data(), in.jpvt.data(), in.qwork.data(), 1);
             return (bs_long)RC_OK;
         }},
        {"BSprod2d4",
         [&] {
             bs_long rc = RC_OK;
             BSprod2d4(in.p4a, in.p4b, in.M16, &rc);
             return rc;
         }},
        {"BSprod3d4",
         [&] {
             bs_long rc = RC_OK;
             BSprod3d4(in.p4a, in.p4b, in.p4c, in.out4, &rc);
             return rc;
         }},
        {"BSrmdroots",
         [&] {
             bs_long rc = RC_OK, ni, nm, np, nd;
             BSrmdroots(7, in.classify, &ni, in.inside, &nm, &np, &nd, in.doubles, &rc);
             return rc;
         }},
        {"BShlfcplgd2",
         [&] {
             BShlfcplgd2(6, 2, in.half.data(), in.half_s.data(), in.half_l.data(),
                         in.half_r.data());
             return (bs_long)RC_OK;
         }},
        {"BSarcsnc1",
         [&] {
             bs_long rc = RC_OK;
             const double z[2] = {0.6, 0.5};
             double u[2];
             BSarcsnc1(0.3, 0.7, z, u, &rc);
             return rc;
         }},
        {"BSarcsnc",
         [&] {
             bs_long rc = RC_OK;
             const double z[2] = {1.1, -0.4};
             double u[2];
             BSarcsnc(0.3, z, u, &rc);
             return rc;
         }},
        {"BSintgphic",
         [&] {
             bs_long rc = RC_OK;
             const double z0[2] = {0.2, 0.1}, z1[2] = {0.9, -0.3};
             double d[2];
             BSintgphic(z0, z1, 0.3, d, &rc);
             return rc;
         }},
        {"BShomogmagi",
         [&] {
             bs_long rc = RC_OK;
             double k, scale;
             // qc factors into (x^2 + 1)(x^2 + 4) and has no real root, unlike q4, which has four.
             BShomogmagi(in.qc, in.hq, &k, &scale, &rc);
             return rc;
         }},
        {"BSintvlell",
         [&] {
             bs_long rc = RC_OK;
             double lo, hi;
             // 2 * atan(0.3) is about 0.583 and falls between the angles -1.571 and 1.571 of the
             // roots -1 and 1.
             BSintvlell(in.q4, in.ang, 2 * std::atan(0.3), &lo, &hi, &rc);
             return rc;
         }},
        {"BSukell0",
         [&] {
             bs_long rc = RC_OK;
             // The count 20 must not exceed the lengths of ku and kw.
             BSukell0(-0.4, 0.9, 0.3, 20, in.ku.data(), in.kw.data(), &rc);
             return rc;
         }},
        {"BSukell24",
         [&] {
             bs_long rc = RC_OK;
             BSukell24(0.5, 1.5, 0.3, 20, in.ku.data(), in.kw.data(), &rc);
             return rc;
         }},
    };
}

TEST(BasesAllocSweep, EveryAllocationFailedInTurn) {
    // Declared before the list is built, because the lambdas refer to it until the sweep has
    // finished.
    Inputs in;
    allocfail::sweep_all(allocating_calls(in));
}

TEST(BasesAllocSweep, AllocationFreeKernelsCannotFailForMemory) {
    Inputs in;
    allocfree::expect_no_allocation(allocation_free_calls(in));
}

} // namespace
