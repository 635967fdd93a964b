/*
 * Checks that PickSupportedSpeed takes the fastest listed speed not above the request, else the
 * slowest one above it, or the request itself when no speed is listed.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "MainFrame.h"

namespace
{
struct SpeedCase {
    int nRequested;
    std::initializer_list<int> speeds;
    int nExpected;
};

TEST(SupportedSpeed, NearestBelowFirstThenAbove)
{
    const SpeedCase cases[] = {
        {10, {8, 16}, 8},   {10, {16}, 16},  {10, {10, 16}, 10}, {10, {}, 10},
        {1, {2, 4}, 2},     {127, {4}, 4},   {40, {4, 8, 16}, 16}, {0, {4}, 0},
    };
    for (const SpeedCase& c : cases) {
        OvSpeedRow row = {0};
        // Speed 10 is bit 2 of byte 1.
        for (int nSpeed : c.speeds)
            row[nSpeed / 8] |= (BYTE)(1u << (nSpeed % 8));
        EXPECT_EQ(c.nExpected, PickSupportedSpeed(row, c.nRequested)) << "requested " << c.nRequested;
    }
}
}
