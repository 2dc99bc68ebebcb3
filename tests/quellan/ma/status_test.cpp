// The MA status classes: success-class codes have the low bit set.
#include <gtest/gtest.h>

#include "quellan/quellan.h"

namespace {

TEST(MaStatus, ClassesFollowTheLowBit) {
    struct Case { bs_long code; bool success; };
    const Case cases[] = {
        {MA_SUCCESS, true},        {MA_COINCIDENT, true},     {MA_LIMITED, true},
        {MA_ONE_CENTRE, true},     {MA_FAILURE, false},       {MA_OUT_OF_RANGE, false},
        {MA_ROOT_REPEATED, false}, {MA_NOT_REACHED, false},   {MA_COLLINEAR, false},
        {MA_NOT_COPLANAR, false},  {MA_NO_SOLUTION, false},   {MA_DEGENERATE, false},
        {MA_NO_MEMORY, false},     {MA_PROJECTION_FAILED, false},
    };
    for (const Case &c : cases) EXPECT_EQ(MA_STATUS_OK(c.code), c.success) << std::hex << c.code;
}

TEST(MaStatus, CodesHaveTheirValues) {
    EXPECT_EQ(MA_SUCCESS, 0x8008009);
    EXPECT_EQ(MA_FAILURE, 0x8008012);
    EXPECT_EQ(MA_OUT_OF_RANGE, 0x800801a);
    EXPECT_EQ(MA_PROJECTION_FAILED, 0x801839a);
    EXPECT_EQ(sizeof(ma_cubic_segment), 12 * sizeof(double));
    // An arc begins with the fields of an ellipse.
    EXPECT_EQ(offsetof(ma_arc, frame), offsetof(ma_ellipse, frame));
    EXPECT_EQ(sizeof(ma_ellipse), offsetof(ma_arc, start));
}

} // namespace
