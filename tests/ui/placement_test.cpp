// SPDX-License-Identifier: GPL-3.0-or-later
// Where the analysis window goes: beside the cells, never over them.
#include <gtest/gtest.h>

#include "ui/window_placement.hpp"

namespace karvento {
namespace {

PlacementInput Input(ScreenRect occupied)
{
    PlacementInput in;
    in.screen = {0, 0, 1920, 1080};
    in.area = {0, 0, 1645, 1042};
    in.occupied = occupied;
    in.preferred_width = 700;
    in.preferred_height = 720;
    in.minimum_width = 540;
    in.minimum_height = 620;
    return in;
}

TEST(Placement, BesideTheCellsWhereverThereIsRoom)
{
    const struct {
        ScreenRect occupied;
        ScreenRect expected;
    } cases[] = {
        // A small arrangement in the lower left: at the area's top right.
        {{10, 700, 400, 300}, {945, 0, 700, 720}},
        // Nothing drawn yet: the same.
        {{10, 1000, 0, 0}, {945, 0, 700, 720}},
        // Wide but low: above the cells, as high as there is room.
        {{10, 650, 1600, 380}, {945, 0, 700, 642}},
        // Wide and high but not up to the right edge of the screen: right of the cells on the screen.
        {{10, 10, 1250, 1020}, {1268, 0, 652, 720}},
    };
    for (const auto& c : cases) {
        const ScreenRect placed = PlaceBeside(Input(c.occupied));
        EXPECT_EQ(placed, c.expected) << placed.left << "," << placed.top << " " << placed.width << "x" << placed.height;
        EXPECT_FALSE(placed.intersects(c.occupied));
    }
    // Cells that fill the drawing area: its top right corner, the controls free.
    const ScreenRect full = PlaceBeside(Input({10, 10, 1616, 992}));
    EXPECT_EQ(full, (ScreenRect{945, 0, 700, 720}));
}

}  // namespace
}  // namespace karvento
