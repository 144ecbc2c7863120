#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "analysis/line_of_sight.h"
#include "analysis/sight_grid.h"
#include "analysis/wall_square.h"
#include "analysis_world.h"

namespace {

TEST(EdgeTest, TouchingCountsParallelDoesNotAndOnTheLineBlocks)
{
    // Segment from (0, 0) along +x with length 1.
    const SightSegment segment{0.0f, 0.0f, 1.0f, 0.0f};
    struct Case {
        const char* what;
        float e0x, e0z, e1x, e1z;
        bool blocks;
    };
    const Case cases[] = {
        {"crossing in the middle", 0.5f, -1.0f, 0.5f, 1.0f, true},
        {"touching the segment's end", 1.0f, -1.0f, 1.0f, 1.0f, true},
        {"edge ending on the segment", 0.5f, 0.0f, 0.5f, 1.0f, true},
        {"beyond the segment's end", 1.5f, -1.0f, 1.5f, 1.0f, false},
        {"edge stopping short of the segment", 0.5f, 0.25f, 0.5f, 1.0f, false},
        {"parallel beside the segment", 0.0f, 0.5f, 1.0f, 0.5f, false},
        {"on the segment's line", 2.0f, 0.0f, 3.0f, 0.0f, true},
        {"on the line within 0.0001", 2.0f, 0.00005f, 3.0f, 0.00005f, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(edge_blocks(segment, c.e0x, c.e0z, c.e1x, c.e1z), c.blocks) << c.what;
    }
}

TEST(EdgeTest, TheUnitRangeTestWithoutDivisionAgreesWithDividing)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<float> any(-200.0f, 200.0f);
    int checked = 0;
    auto agrees = [&checked](float a, float b) {
        const float t = a / b;
        ++checked;
        return quotient_in_unit_range(a, b) == (t >= 0.0f && t <= 1.0f);
    };
    for (int i = 0; i < 20000; ++i) {
        const float b = any(random);
        if (std::fabs(b) < 0.0001f) {
            continue;
        }
        // Around both ends of the range, one float step at a time.
        const float ends[] = {0.0f, b, std::nextafter(b, 0.0f), std::nextafter(b, 2.0f * b), std::nextafter(0.0f, b),
                              std::nextafter(0.0f, -b), b * (1.0f + 1e-7f), b * (1.0f - 1e-7f), any(random)};
        for (const float a : ends) {
            ASSERT_TRUE(agrees(a, b)) << a << " / " << b;
        }
    }
    EXPECT_GT(checked, 100000);
}

class LineOfSightTest : public AnalysisWorld {};

TEST_F(LineOfSightTest, WallsInTheRectangleBlockCornersIncluded)
{
    start({
        ".....",
        ".....",
        "..#..",
        "...#.",
        ".....",
    });
    const SightGrid grid(*terrain);
    struct Case {
        int r1, c1, r2, c2;
        bool clear;
    };
    const Case cases[] = {
        {0, 0, 0, 4, true},  // along an open row
        {0, 2, 4, 2, false}, // straight through the wall at (2, 2)
        {3, 2, 2, 3, false}, // through the corner the two walls share
        {2, 4, 3, 2, false}, // past the corner, into the enlarged square
        {4, 4, 0, 4, true},  // the walls lie outside the rectangle
        {1, 1, 1, 1, true},  // a cell sees itself
        {4, 0, 0, 4, false}, // the long diagonal meets the corner walls
        {0, 0, 1, 4, true},  // no wall in rows 0 and 1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(has_line_of_sight(*terrain, c.r1, c.c1, c.r2, c.c2), c.clear) << c.r1 << "," << c.c1 << " -> " << c.r2 << "," << c.c2;
        EXPECT_EQ(grid.has_line_of_sight(c.r1, c.c1, c.r2, c.c2), c.clear);
    }
}

TEST_F(LineOfSightTest, GrazingAnEnlargedSquareBlocks)
{
    // From (0, 0) to (3, 1) the segment passes the corner (1.5, 0.5) of a
    // half-cell square around (1, 1); the enlarged square reaches past it.
    start({
        "....",
        ".#..",
        "....",
        "....",
    });
    EXPECT_FALSE(has_line_of_sight(*terrain, 0, 0, 3, 1));
    EXPECT_FALSE(SightGrid(*terrain).has_line_of_sight(0, 0, 3, 1));
    EXPECT_TRUE(has_line_of_sight(*terrain, 0, 0, 3, 0));
}

TEST_F(LineOfSightTest, AWallInTheRectangleFarFromTheSegmentDoesNotBlock)
{
    start({
        ".#..",
        "....",
        "....",
        "....",
    });
    EXPECT_TRUE(has_line_of_sight(*terrain, 0, 0, 3, 1));
    EXPECT_TRUE(SightGrid(*terrain).has_line_of_sight(0, 0, 3, 1));
}

TEST_F(LineOfSightTest, AClosedDoorBlocksAndAnOpenOneDoesNot)
{
    start(open_map(4));
    ASSERT_TRUE(terrain->change_map(uint32_t(terrain->get_builtin_map_number())));
    // Row 37: "........#........B...R...bb#": a closed blue door at column 17.
    ASSERT_TRUE(terrain->is_blocked(37, 17));
    EXPECT_FALSE(has_line_of_sight(*terrain, 37, 16, 37, 18));
    terrain->tile_type_layer.set_value(37, 17, BLUE_DOOR_OPEN);
    EXPECT_TRUE(has_line_of_sight(*terrain, 37, 16, 37, 18));
}

} // namespace
