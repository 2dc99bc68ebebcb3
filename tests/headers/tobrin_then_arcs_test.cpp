// A host program includes tobrin's umbrella header before the outside arc
// routines: the conic kind codes are declared once and keep their values.
#include "tobrin/tobrin.h"
#include "outside/varsell/vs_arcs.h"

#include <gtest/gtest.h>

TEST(HeadersTogether, TobrinBeforeArcsAgreeOnConicKinds) {
    // The arc routines report the kinds the implicit routines classify by.
    EXPECT_EQ(CONIC_PARABOLA, 6);
    EXPECT_EQ(CONIC_HYPERBOLA, 7);
    EXPECT_EQ(CONIC_ELLIPSE, 8);
    EXPECT_EQ(STEP_GRADIENT, 9);
}
