// The outside arc routines included before tobrin's umbrella header (the
// other order of tobrin_then_arcs_test.cpp).
#include "outside/varsell/vs_arcs.h"
#include "tobrin/tobrin.h"

#include <gtest/gtest.h>

TEST(HeadersTogether, ArcsBeforeTobrinAgreeOnConicKinds) {
    EXPECT_EQ(CONIC_NONE, 0);
    EXPECT_EQ(CONIC_PARABOLA, 6);
    EXPECT_EQ(CONIC_HYPERBOLA, 7);
    EXPECT_EQ(CONIC_ELLIPSE, 8);
    EXPECT_EQ(CONIC_CIRCLE, 9);
}
