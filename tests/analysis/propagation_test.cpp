/*
 * Runs the layer functions on small maps whose results can be worked out by hand. A test builds
 * its map with start, where '#' is a blocked cell, writes a few values into a layer of the
 * terrain, makes the call and reads single cells back by row and column. The calls change the
 * layer in place, so a second call in a test works on what the first one left. Most expected
 * values are compared exactly, so they have to round just as the tested code does.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "analysis/agent_vision.h"
#include "analysis/propagation.h"
#include "analysis_world.h"

namespace {

class PropagationTest : public AnalysisWorld {};

// For a float, min() is the smallest positive normal value, about 1.18e-38, not the most negative
// one. A cell with no positive neighbour gets it in place of a neighbour's value.
constexpr float smallest_normal = std::numeric_limits<float>::min();

TEST_F(PropagationTest, ASingleSeedSpreadsToItsNeighbours)
{
    start(open_map(5));
    CellLayer<float>& layer = terrain->occupancy_layer;
    layer.set_value(2, 2, 1.0f);
    propagate(*terrain, layer, 0.05f, 0.15f);
    EXPECT_NEAR(layer.get_value(3, 2), 0.1427f, 1e-4f);
    // A cell becomes old * (1 - growth) + best * growth, where best is the strongest neighbour
    // after decay. Here old is 0 and best is exp(-0.05) = 0.9512, so the result is 0.9512 * 0.15 =
    // 0.1427.
    EXPECT_EQ(layer.get_value(3, 2), std::exp(-0.05f) * 0.15f);
    EXPECT_EQ(layer.get_value(2, 1), layer.get_value(3, 2));
    // A diagonal step decays over sqrt(2) cells: exp(-0.0707) * 0.15 = 0.1398.
    EXPECT_NEAR(layer.get_value(1, 1), 0.1398f, 1e-4f);
    EXPECT_EQ(layer.get_value(1, 3), layer.get_value(1, 1));
    // The seed keeps 1 - 0.15 of itself and gains nothing visible. Its neighbours end up near 0.14
    // but still count as 0 here, so the whole update has to read the values from before the call.
    EXPECT_EQ(layer.get_value(2, 2), 0.85f);
    // Far from the seed: the floor times growth, tiny but positive.
    EXPECT_EQ(layer.get_value(0, 0), smallest_normal * 0.15f);
}

TEST_F(PropagationTest, GrowthZeroKeepsAndGrowthOneReplaces)
{
    start({
        "...",
        ".#.",
        "...",
    });
    CellLayer<float>& layer = terrain->occupancy_layer;
    layer.set_value(0, 0, 0.5f);
    layer.set_value(1, 1, 0.75f); // the wall: read by nobody, kept
    layer.set_value(2, 2, -0.5f);
    CellLayer<float> before = layer;
    propagate(*terrain, layer, 0.05f, 0.0f);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(layer.get_value(r, c), before.get_value(r, c)) << r << "," << c;
        }
    }

    propagate(*terrain, layer, 0.1f, 1.0f);
    // The wall's 0.75 would beat the 0.5 from (0, 0) if it were read, so this also proves that
    // walls give nothing to their neighbours.
    EXPECT_EQ(layer.get_value(0, 1), 0.5f * std::exp(-0.1f));
    EXPECT_EQ(layer.get_value(0, 0), smallest_normal) << "its neighbours hold nothing positive";
    EXPECT_EQ(layer.get_value(2, 2), smallest_normal) << "negative neighbours contribute nothing";
    EXPECT_EQ(layer.get_value(1, 1), 0.75f);
}

TEST_F(PropagationTest, DiagonalsNeedOneOpenSide)
{
    struct Case {
        std::vector<std::string> rows;
        bool exchanges;
    };
    // The seed at (0, 0) and the cell read at (1, 1) touch only diagonally. The cells (0, 1) and
    // (1, 0) are the two sides of that step, and it is cut off only when both are blocked.
    const Case cases[] = {
        {{"..", ".."}, true},
        {{".#", ".."}, true},
        {{".#", "#."}, false},
    };
    for (const Case& c : cases) {
        start(c.rows);
        CellLayer<float>& layer = terrain->occupancy_layer;
        layer.set_value(0, 0, 1.0f);
        propagate(*terrain, layer, 0.05f, 1.0f);
        if (c.exchanges) {
            // With growth 1 the old value drops out, which leaves the bare decay over one diagonal
            // step, about 0.9317.
            EXPECT_EQ(layer.get_value(1, 1), std::exp(-1.4142135f * 0.05f)) << c.rows[0];
        } else {
            EXPECT_EQ(layer.get_value(1, 1), smallest_normal) << c.rows[0];
        }
    }
}

TEST_F(PropagationTest, MapsLargerThanFortyPropagate)
{
    start(open_map(50));
    CellLayer<float>& layer = terrain->occupancy_layer;
    // Row 45 and column 48 both lie past index 39, and the neighbour at column 49 is in the last
    // column of the map.
    layer.set_value(45, 48, 1.0f);
    propagate(*terrain, layer, 0.05f, 0.15f);
    EXPECT_EQ(layer.get_value(46, 48), std::exp(-0.05f) * 0.15f);
    EXPECT_EQ(layer.get_value(45, 49), std::exp(-0.05f) * 0.15f);
}

TEST_F(PropagationTest, NormalizeDividesPositiveValuesByANormalMaximum)
{
    start({
        "..",
        ".#",
    });
    CellLayer<float>& layer = terrain->occupancy_layer;
    layer.set_value(0, 0, 0.5f);
    layer.set_value(0, 1, 0.25f);
    layer.set_value(1, 0, -0.5f);
    layer.set_value(1, 1, 4.0f); // blocked: neither the maximum nor divided
    normalize(*terrain, layer);
    EXPECT_EQ(layer.get_value(0, 0), 1.0f);
    EXPECT_EQ(layer.get_value(0, 1), 0.5f);
    // Dividing by the maximum of 0.5 would have made this -1, so negative values are passed over.
    EXPECT_EQ(layer.get_value(1, 0), -0.5f);
    EXPECT_EQ(layer.get_value(1, 1), 4.0f);

    const float subnormal = smallest_normal / 4.0f;
    layer.set_value(0, 0, subnormal);
    // The first call left 0.5 here. It has to be lowered as well, or it would still be the maximum
    // and hide the subnormal case.
    layer.set_value(0, 1, subnormal / 2.0f);
    normalize(*terrain, layer);
    EXPECT_EQ(layer.get_value(0, 0), subnormal) << "a subnormal maximum leaves the layer alone";

    layer.set_value(0, 0, smallest_normal);
    normalize(*terrain, layer);
    EXPECT_EQ(layer.get_value(0, 0), 1.0f) << "the smallest normal maximum is used";
}

TEST_F(PropagationTest, FadeAndClearTouchEveryCell)
{
    start({".#", ".."});
    CellLayer<float>& layer = terrain->agent_vision_layer;
    fill(layer, 1.0f);
    fade(layer);
    // This cell is a wall: unlike propagate and normalize, fade and clear do not skip blocked
    // cells.
    EXPECT_EQ(layer.get_value(0, 1), 0.999f);
    EXPECT_EQ(layer.get_value(1, 1), 0.999f);
    clear(layer);
    EXPECT_EQ(layer.get_value(0, 1), 0.0f);
    EXPECT_EQ(layer.get_value(1, 0), 0.0f);
}

TEST_F(PropagationTest, AgentVisionCoversTheFrontHalfPlaneAndTheOwnCell)
{
    start({
        ".......",
        ".......",
        "...#...",
        ".......",
        ".......",
        ".......",
        ".......",
    });
    testing::internal::CaptureStdout();
    AStarAgent* agent = agents->create_pathing_agent();
    testing::internal::GetCapturedStdout();
    // Yaw 0 faces +z, toward higher columns. Past its cell's centre.
    agent->set_position(centre(0, 1) + glm::vec3(0.0f, 0.0f, 0.4f * terrain->get_cell_size()));
    CellLayer<float>& layer = terrain->agent_vision_layer;
    // Cells in view are set to 1 and the others are left as they were, so a 0.25 read later means
    // the cell was not seen.
    fill(layer, 0.25f);
    compute_agent_vision(*terrain, sight_grids, layer, *agent);
    EXPECT_EQ(layer.get_value(0, 1), 1.0f) << "own cell, though its centre is behind";
    EXPECT_EQ(layer.get_value(0, 6), 1.0f);
    EXPECT_EQ(layer.get_value(1, 6), 1.0f);
    // Seen from the agent, the cell is 4 rows aside and 0.4 of a cell back: -0.4 / sqrt(16.16) =
    // -0.0995, still above the limit of -0.1.
    EXPECT_EQ(layer.get_value(4, 1), 1.0f) << "beside, dot just above -0.1";
    EXPECT_EQ(layer.get_value(0, 0), 0.25f) << "behind";
    EXPECT_EQ(layer.get_value(4, 5), 0.25f) << "behind the wall";
    EXPECT_EQ(layer.get_value(2, 3), 0.25f) << "the wall itself";
}

} // namespace
