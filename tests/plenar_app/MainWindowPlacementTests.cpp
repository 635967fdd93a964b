// Where the disc writer's main window opens: where it was left when that still fits the work
// area, else in the middle.
#include <gtest/gtest.h>

#include "MainWindowPlacement.h"

TEST(MainWindowPlacement, SavedPlaceWhenTheWindowFitsThereElseTheMiddle)
{
    const RECT work = {0, 0, 1280, 1000};
    const SIZE size = {510, 380};
    const struct
    {
        const char* name;
        RECT saved;
        POINT corner;
    } cases[] = {
        {"nothing saved", {-1, -1, -1, -1}, {385, 310}},
        {"saved place", {100, 50, 610, 430}, {100, 50}},
        {"saved at the work area's corner", {0, 0, 510, 380}, {0, 0}},
        {"would reach past the right edge", {800, 50, 1310, 430}, {385, 310}},
        {"would reach past the bottom", {100, 700, 610, 1080}, {385, 310}},
        {"left of the work area", {-20, 50, 490, 430}, {385, 310}},
        {"empty rectangle", {100, 50, 100, 430}, {385, 310}},
    };
    for (const auto& c : cases) {
        const POINT corner = ChooseMainWindowCorner(c.saved, size, work);
        EXPECT_EQ(c.corner.x, corner.x) << c.name;
        EXPECT_EQ(c.corner.y, corner.y) << c.name;
    }
    // A window larger than the work area starts at its top-left corner.
    const POINT big = ChooseMainWindowCorner({-1, -1, -1, -1}, {1400, 1100}, work);
    EXPECT_EQ(0, big.x);
    EXPECT_EQ(0, big.y);
}
