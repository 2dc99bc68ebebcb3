// The one record rule of every library: a table of curve and surface records
// with what each knot check and order limit makes of them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/bs_records.hpp"

namespace {

using bs::KnotCheck;
// Checks the curve and surface record predicates by starting from a sound record and spoiling one
// aspect at a time. Each curve case is tried with three knot checks: none still rejects missing
// arrays and wrong counts, range adds the ends of the parameter range, and full adds the knots
// outside it. The surface test covers the order limit and faults in the v direction.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Order 3 with 4 poles needs 3 + 4 = 7 knots. The eighth array element keeps the case that claims
// 8 knots inside the array. The record points into this object's own arrays, so a copied Curve
// would still refer to the original.
struct Curve {
    double poles[3 * 4] = {};
    double weights[4] = {1, 1, 1, 1};
    double knots[8] = {0, 0, 0, 0.5, 1, 1, 1, 1};
    bspline_curve c{};
    Curve() {
        c.order = 3;
        c.num_poles = 4;
        c.poles = poles;
        c.num_knots = 7;
        c.knots = knots;
        // The record starts as non-rational, because its initialiser zeroes the flag; the weights
        // matter once a case sets it.
        c.weights = weights;
    }
};

TEST(RecordRule, CurveTable) {
    // The parameter range runs from knots[order - 1] = knots[2] to knots[num_poles] = knots[4]. A
    // bad knots[0] or knots[6] therefore passes range and fails full.
    struct Case {
        const char *what;
        void (*edit)(Curve &);
        bool none, range, full;
    } cases[] = {
        {"sound record", [](Curve &) {}, true, true, true},
        {"no poles", [](Curve &x) { x.c.poles = nullptr; }, false, false, false},
        {"no knots", [](Curve &x) { x.c.knots = nullptr; }, false, false, false},
        {"rational without weights",
         [](Curve &x) {
             x.c.rational = 1;
             x.c.weights = nullptr;
         },
         false, false, false},
        {"order 0", [](Curve &x) { x.c.order = 0; }, false, false, false},
        {"fewer poles than order", [](Curve &x) { x.c.num_poles = 2, x.c.num_knots = 5; }, false,
         false, false},
        {"knot count off by one", [](Curve &x) { x.c.num_knots = 8; }, false, false, false},
        {"empty range",
         [](Curve &x) {
             for (double &k : x.knots) k = 0.5;
         },
         true, false, false},
        {"NaN range end", [](Curve &x) { x.knots[4] = nan; }, true, false, false},
        {"infinite range end", [](Curve &x) { x.knots[2] = -inf; }, true, false, false},
        {"decreasing knot outside the range", [](Curve &x) { x.knots[0] = 0.2; }, true, true,
         false},
        {"NaN knot outside the range", [](Curve &x) { x.knots[6] = nan; }, true, true, false},
    };
    for (const Case &k : cases) {
        // Built anew for each case, so one edit cannot leak into the next.
        Curve x;
        k.edit(x);
        EXPECT_EQ(bs::curve_record_ok(&x.c, bs::kNoOrderLimit, KnotCheck::none), k.none) << k.what;
        EXPECT_EQ(bs::curve_record_ok(&x.c, bs::kNoOrderLimit, KnotCheck::range), k.range)
            << k.what;
        EXPECT_EQ(bs::curve_record_ok(&x.c, bs::kNoOrderLimit, KnotCheck::full), k.full) << k.what;
    }
    EXPECT_FALSE(bs::curve_record_ok(nullptr, bs::kNoOrderLimit, KnotCheck::none));
}

TEST(RecordRule, OrderLimitIsTheCallersAndHoldsInBothSurfaceDirections) {
    Curve x;
    // The limit is inclusive: order 3 passes a limit of 3 and fails a limit of 2.
    EXPECT_TRUE(bs::curve_record_ok(&x.c, 3, KnotCheck::range));
    EXPECT_FALSE(bs::curve_record_ok(&x.c, 2, KnotCheck::range));

    // 4 x 3 = 12 poles, with 4 + 3 = 7 knots in u and 3 + 3 = 6 in v.
    double poles[3 * 12] = {}, uk[7] = {0, 0, 0, 0.5, 1, 1, 1}, vk[6] = {0, 0, 0, 1, 1, 1};
    bspline_surface s{};
    s.u_order = 3, s.v_order = 3, s.u_num_poles = 4, s.v_num_poles = 3;
    s.poles = poles, s.u_num_knots = 7, s.u_knots = uk, s.v_num_knots = 6, s.v_knots = vk;
    EXPECT_TRUE(bs::surface_record_ok(&s, 3, KnotCheck::full));
    EXPECT_FALSE(bs::surface_record_ok(&s, 2, KnotCheck::none));
    s.v_num_knots = 7; // the v direction alone is inconsistent
    EXPECT_FALSE(bs::surface_record_ok(&s, 3, KnotCheck::none));
    s.v_num_knots = 6;
    // The v range runs from vk[2] to vk[3], so both ends are now 0.
    vk[3] = 0; // empty v range
    EXPECT_TRUE(bs::surface_record_ok(&s, 3, KnotCheck::none));
    EXPECT_FALSE(bs::surface_record_ok(&s, 3, KnotCheck::range));
}

} // namespace
