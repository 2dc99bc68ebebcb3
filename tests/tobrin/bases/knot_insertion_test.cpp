// Knot insertion and order raising of pole rows keep the function: checked
// by evaluating every row before and after, and against the Bezier
// identities of the examples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_testing.h"
#include "tobrin/bases/knot_insertion_joining.h"

namespace {

// Value of row r (n poles, order k) at t through the span evaluator.
double row_value(bs_long k, bs_long n, const double *row, const std::vector<double> &kv, double t) {
    // Rows are contiguous, so one row can be evaluated as a curve with a single value per pole.
    // EXPECT_EQ is used because the ASSERT macros cannot stand in a function that returns a value.
    bs_long rc = RC_OK, span = 0;
    const bs_short order = (bs_short)k;
    BSfindspn(&rc, &order, &n, kv.data(), &t, &span);
    double out[1];
    BSevlcvbsp3(1, k, row, kv.data(), span, 0, t, out, &rc);
    EXPECT_EQ(rc, RC_OK);
    return out[0];
}

// Samples both splines at 301 parameters and returns the largest difference over the rows. Rows
// lie one after another, so row r starts at r * n in the first array and r * n2 in the second. The
// two sides may differ in order and pole count.
double max_row_gap(bs_long k, bs_long n, const std::vector<double> &p,
                   const std::vector<double> &kv, bs_long k2, bs_long n2,
                   const std::vector<double> &p2, const std::vector<double> &kv2, bs_long rows) {
    double worst = 0.0;
    // A spline of order k with n poles is defined from kv[k - 1] to kv[n]. For the unclamped
    // sample with k = 4, n = 6 and knots -3 to 6 that is [0, 3], not the full knot span.
    const double a = kv[k - 1], b = kv[n];
    for (bs_long r = 0; r < rows; ++r)
        for (int i = 0; i <= 300; ++i) {
            const double t = a + (b - a) * i / 300.0;
            worst = std::fmax(worst, std::fabs(row_value(k, n, &p[r * n], kv, t) -
                                               row_value(k2, n2, &p2[r * n2], kv2, t)));
        }
    return worst;
}

// Holds n + k knots and 3 * n pole values, one coordinate row after the other.
struct Spline {
    bs_long k, n;
    std::vector<double> knots, poles; // 3 rows
};

// The samples are a cubic Bezier segment, a quadratic with a double knot at 0.5, and a cubic on
// unclamped uniform knots. Their order matters, because other tests take the quadratic as element
// 1.
std::vector<Spline> splines() {
    std::vector<Spline> out;
    out.push_back({4, 4, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 1, 3, 4, 0, 2, 2, 0, 1, 0, 1, 0}});
    out.push_back({3,
                   6,
                   {0, 0, 0, 0.2, 0.5, 0.5, 1, 1, 1},
                   {0, 1, 2, 3, 4, 5, 1, -1, 2, 0, 1, 3, 0.5, 0.1, 0.2, 0.7, 0.3, 0}});
    out.push_back({4,
                   6,
                   {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6},
                   {0, 1, 3, 4, 3, 1, 0, 2, 1, 3, 2, 0, 1, 1, 0, 0, 1, 1}});
    return out;
}

TEST(KnotInsertion, BoehmOnTheCubicBezierGivesLegMidpoints) {
    const double kv[] = {0, 0, 0, 0, 1, 1, 1, 1};
    const double p[] = {0, 2, 4, 10};
    double out[5];
    // The argument 3 is the span of 0.5, since kv[3] = 0 and kv[4] = 1. All blend factors are 1/2
    // there, so the inner results are (0 + 2) / 2 = 1, (2 + 4) / 2 = 3 and (4 + 10) / 2 = 7, and
    // the end poles stay.
    BSinsertkt(4, 1, 4, p, kv, 3, 0.5, out);
    const double want[] = {0, 1, 3, 7, 10};
    for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(out[i], want[i]);
}

TEST(KnotInsertion, OsloInsertionKeepsEveryRow) {
    struct Case {
        std::vector<double> add;
    } adds[] = {{{}}, {{0.3}}, {{0.1, 0.1, 0.5, 0.75, 0.9}}, {{0.5, 0.5}}};
    for (const Spline &s : splines()) {
        for (const Case &c : adds) {
            std::vector<double> add;
            const double a = s.knots[s.k - 1], b = s.knots[s.n];
            // The listed values are fractions of the spline's range. Fraction 0.5 becomes 1.5 on
            // the unclamped cubic, between two knots, but hits the double knot of the quadratic,
            // where the pair 0.5, 0.5 makes four copies.
            for (double x : c.add) add.push_back(a + (b - a) * x);
            const bs_long m = (bs_long)add.size();
            // Each inserted knot adds one knot and one pole per row, so the new row stride is n +
            // m.
            std::vector<double> ok((size_t)(s.n + s.k + m)), op((size_t)3 * (s.n + m));
            // A start value that is no expected status shows that the call itself reports RC_OK.
            bs_long st = -99;
            BSinsertmkt(s.k, 3, s.n, s.poles.data(), s.knots.data(), m, add.data(), op.data(),
                        ok.data(), &st);
            EXPECT_EQ(st, RC_OK);
            for (size_t i = 1; i < ok.size(); ++i) EXPECT_LE(ok[i - 1], ok[i]);
            EXPECT_LT(max_row_gap(s.k, s.n, s.poles, s.knots, s.k, s.n + m, op, ok, 3), 1e-12)
                << "k=" << s.k << " m=" << m;
            // With nothing to insert the poles must come back bit for bit, so exact equality is
            // asked for instead of a tolerance.
            if (m == 0) {
                for (size_t i = 0; i < op.size(); ++i) EXPECT_EQ(op[i], s.poles[i]);
            }
        }
    }
}

// Few knots on a long spline go in by Boehm's rule (only the poles near
// the new knots change): new knots anywhere in the range, on old knots, up
// to full multiplicity, on clamped and unclamped vectors of orders 2 to 6.
TEST(KnotInsertion, FewKnotsOnALongSplineKeepEveryRow) {
    const bs_long n = 40;
    for (bs_long k : {2, 3, 4, 6}) {
        for (bool clamped : {true, false}) {
            std::vector<double> kv((size_t)(n + k)), poles((size_t)(3 * n));
            // The clamped vector has k zeros, evenly spaced inner knots and k ones; for k = 3 the
            // first inner knot is 1/38. The other vector climbs in uneven steps of about 0.11,
            // 0.11 and 0.08, so it has no repeated knots at its ends or inside.
            for (bs_long i = 0; i < n + k; ++i)
                kv[i] = clamped ? (i < k    ? 0.0
                                   : i >= n ? 1.0
                                            : (double)(i - k + 1) / (n - k + 1))
                                : 0.1 * i + 0.01 * (i % 3);
            // The index runs on across the rows, so the three rows carry different values and a
            // mix-up of rows would show.
            for (bs_long i = 0; i < 3 * n; ++i) poles[i] = std::sin(0.7 * i) + 0.1 * (i % 5);
            // Knot k + 5 lies inside the range for the orders used and is simple in both kinds of
            // vector, so adding k - 1 copies brings it to exactly k.
            const double a = kv[k - 1], b = kv[n], old = kv[k + 5];
            const std::vector<std::vector<double>> adds = {
                {a + 1e-3 * (b - a)},                    // near the range start
                {a + 0.37 * (b - a)},                    // inside a span
                {old},                                   // on an old knot
                {old, old},                              // raised to multiplicity 3
                std::vector<double>((size_t)k - 1, old), // to full multiplicity
                {a + 0.1 * (b - a), a + 0.1 * (b - a) + 1e-9, a + 0.6 * (b - a),
                 a + 0.99 * (b - a)},
                {a + 0.2 * (b - a), a + 0.21 * (b - a), a + 0.22 * (b - a), a + 0.5 * (b - a),
                 a + 0.7 * (b - a), a + 0.71 * (b - a), a + 0.9 * (b - a), old, b - 1e-6}};
            for (const std::vector<double> &add : adds) {
                // This skips just the pair of old knots at order 2, which would make three copies.
                // At order 3 the same pair reaches full multiplicity and is tested.
                if (add.size() >= 2 && add[0] == add[1] && k < 3) continue; // beyond multiplicity k
                SCOPED_TRACE(testing::Message() << "k " << k << " clamped " << clamped << " first "
                                                << add[0] << " m " << add.size());
                // The longest set names old after larger values, so the new knots are sorted to
                // reach the call in ascending order.
                std::vector<double> sorted = add;
                std::sort(sorted.begin(), sorted.end());
                const bs_long m = (bs_long)sorted.size();
                std::vector<double> ok((size_t)(n + k + m)), op((size_t)(3 * (n + m)));
                bs_long st = -99;
                BSinsertmkt(k, 3, n, poles.data(), kv.data(), m, sorted.data(), op.data(),
                            ok.data(), &st);
                ASSERT_EQ(st, RC_OK);
                // The expected vector is simply old and new knots merged. Exact comparison means
                // that knots must be copied and not recomputed, even the two that lie only 1e-9
                // apart.
                std::vector<double> merged = kv;
                merged.insert(merged.end(), sorted.begin(), sorted.end());
                std::sort(merged.begin(), merged.end());
                EXPECT_EQ(ok, merged);
                EXPECT_LT(max_row_gap(k, n, poles, kv, k, n + m, op, ok, 3), 1e-12);
            }
        }
    }
}

TEST(KnotInsertion, InPlaceKnotArrayAndOrderLimit) {
    Spline s = splines()[1];
    std::vector<double> kv = s.knots;
    // The same array is input and output, so it must already have room for the 9 + 2 = 11
    // resulting knots. The untouched s.knots serves as the reference afterwards.
    kv.resize(kv.size() + 2);
    const double add[] = {0.3, 0.7};
    std::vector<double> op(3 * (s.n + 2));
    bs_long st = RC_OK;
    BSinsertmkt(s.k, 3, s.n, s.poles.data(), kv.data(), 2, add, op.data(), kv.data(), &st);
    EXPECT_EQ(st, RC_OK);
    EXPECT_LT(max_row_gap(s.k, s.n, s.poles, s.knots, s.k, s.n + 2, op, kv, 3), 1e-12);
    std::vector<double> big(40, 0.0), bp(17, 1.0);
    for (int i = 17; i < 40; ++i) big[i] = 1.0;
    // Order 17 is refused even though there is no knot to insert and the 17 poles and their knots
    // are otherwise well formed.
    BSinsertmkt(17, 1, 17, bp.data(), big.data(), 0, nullptr, bp.data(), big.data(), &st);
    EXPECT_EQ(st, RC_UNSUPPORTED);
}

TEST(OrderRaising, ExamplesOfTheLinearAndTheMixedCase) {
    const double kv[] = {0, 0, 1, 1}, p[] = {0, 1};
    bs_long n2 = 0, st = RC_OK;
    double op[3], ok[6];
    // This call raises the order by one and writes into arrays the caller provides. A line from 0
    // to 1 gains its midpoint 0.5 as the middle pole.
    BSincord1(2, 1, 2, p, kv, &n2, op, ok, &st);
    ASSERT_EQ(st, RC_OK);
    ASSERT_EQ(n2, 3);
    const double wp[] = {0, 0.5, 1}, wk[] = {0, 0, 0, 1, 1, 1};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(op[i], wp[i], 1e-15);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ok[i], wk[i]);
    // Order 2 to 4 on 0 0 1 2 2: 7 poles, knots 0 x4, 1 x3, 2 x4.
    const std::vector<double> k3 = {0, 0, 1, 2, 2}, p3 = {0, 3, 1};
    // Unlike the one-step call, this one hands out its own arrays, which the test must free.
    double *po = nullptr, *ko = nullptr;
    BSincord(2, 1, 3, p3.data(), k3.data(), 4, &n2, &po, &ko, &st);
    ASSERT_EQ(st, RC_OK);
    ASSERT_EQ(n2, 7);
    // Raising by two orders adds two copies of each distinct knot, which keeps the smoothness
    // there: 2, 1, 2 copies become 4, 3, 4. That is 11 knots, and 11 - 4 leaves 7 poles.
    const double wk2[] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(ko[i], wk2[i]);
    const std::vector<double> pv(po, po + 7), kvv(ko, ko + 11);
    EXPECT_LT(max_row_gap(2, 3, p3, k3, 4, 7, pv, kvv, 1), 1e-14);
    BSdbgfree(po);
    BSdbgfree(ko);
    EXPECT_EQ(VStest_live_owned(), 0);
    EXPECT_EQ(VStest_live_scratch(), 0);
}

TEST(OrderRaising, RaisingKeepsEveryRowAndRejectsUnclampedVectors) {
    for (const Spline &s : splines()) {
        // The first target equals the present order, which amounts to a copy and is accepted for
        // unclamped knots too.
        for (bs_long k2 : {s.k, s.k + 1, s.k + 3}) {
            double *po = nullptr, *ko = nullptr;
            bs_long n2 = 0, st = RC_OK;
            BSincord(s.k, 3, s.n, s.poles.data(), s.knots.data(), k2, &n2, &po, &ko, &st);
            // Looking at the start is enough for these samples: the only unclamped one begins with
            // -3 against 0 at index k - 1.
            const bool clamped = s.knots[0] == s.knots[s.k - 1];
            if (!clamped && k2 > s.k) {
                EXPECT_EQ(st, RC_INVALID);
                EXPECT_EQ(po, nullptr);
                // A refused call hands out nothing, so there is nothing to free on this path.
                continue;
            }
            ASSERT_EQ(st, RC_OK);
            const std::vector<double> pv(po, po + 3 * n2), kv(ko, ko + n2 + k2);
            EXPECT_LT(max_row_gap(s.k, s.n, s.poles, s.knots, k2, n2, pv, kv, 3), 1e-12);
            BSdbgfree(po);
            BSdbgfree(ko);
        }
    }
    // Here the start is clamped and only the end is not, as the last three knots are 1, 2, 2. The
    // loop above has no such vector.
    const double kv[] = {0, 0, 0, 1, 2, 2}, p[] = {0, 1, 2};
    bs_long n2 = 0, st = RC_OK;
    double op[8], ok[12];
    BSincord1(3, 1, 3, p, kv, &n2, op, ok, &st);
    EXPECT_EQ(st, RC_INVALID);
    double *po = nullptr, *ko = nullptr;
    const double kc[] = {0, 0, 0, 1, 1, 1};
    // A target order of 2 below the present 3 is refused; the function only keeps or raises the
    // order.
    BSincord(3, 1, 3, p, kc, 2, &n2, &po, &ko, &st);
    EXPECT_EQ(st, RC_INVALID);
    // No rows: refused before any array is touched, for a copy and a raise.
    for (bs_long k2 : {3, 4}) {
        // The status still holds RC_INVALID from the call before, so without this reset the check
        // could pass by itself.
        st = RC_OK;
        BSincord(3, 0, 3, p, kc, k2, &n2, &po, &ko, &st);
        EXPECT_EQ(st, RC_INVALID) << k2;
        EXPECT_EQ(po, nullptr);
    }
}

TEST(OrderRaising, FailedScratchIsReportedAndFreed) {
    const Spline s = splines()[1];
    // Moves the failure through successive allocations. Once nth exceeds the number the call
    // makes, it succeeds and its results have to be freed, so both outcomes are accepted.
    for (bs_long nth = 1; nth <= 6; ++nth) {
        VStest_fail_nth_alloc(nth);
        double *po = nullptr, *ko = nullptr;
        bs_long n2 = 0, st = RC_OK;
        BSincord(s.k, 3, s.n, s.poles.data(), s.knots.data(), s.k + 2, &n2, &po, &ko, &st);
        // Turns the forced failure off again before anything else runs, since a late nth may not
        // have been reached.
        VStest_fail_nth_alloc(0);
        if (st == RC_OK) {
            BSdbgfree(po);
            BSdbgfree(ko);
        } else {
            EXPECT_TRUE(st == RC_NO_SCRATCH || st == RC_NO_MEMORY) << st;
            EXPECT_EQ(po, nullptr);
        }
        // Counted within the loop, so a leak is tied to the allocation whose failure caused it.
        EXPECT_EQ(VStest_live_owned(), 0);
        EXPECT_EQ(VStest_live_scratch(), 0);
    }
}

} // namespace
