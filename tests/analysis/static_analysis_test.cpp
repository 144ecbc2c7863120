/*
 * Checks what the shape of a map alone gives its cells, openness and total visibility, and then
 * what one agent can see from where it stands. Each test draws a map with start, runs one
 * computation into a layer of the terrain and compares chosen cells with values counted by hand.
 * Several tests first fill the layer with a number the computation would not produce, which shows
 * the cells it leaves alone. The last two tests belong together: the half values around the
 * visible area follow the neighbour rules that is_beside_visible_cell is tested for.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/openness.h"
#include "analysis/visibility.h"
#include "analysis_world.h"

namespace {

class StaticAnalysisTest : public AnalysisWorld {};

TEST_F(StaticAnalysisTest, OpennessOnAnOpenMapDependsOnTheEdgeOnly)
{
    start(open_map(5));
    compute_openness(*terrain, terrain->openness_layer);
    // Openness is 1 / d², with d the distance to the nearest wall or to the first cell outside the
    // map. From the middle of five cells that is 3 steps, so 1/9; a border cell has d = 1 and gets
    // 1.
    EXPECT_EQ(terrain->openness_layer.get_value(2, 2), 1.0f / 9.0f);
    EXPECT_EQ(terrain->openness_layer.get_value(1, 1), 0.25f);
    EXPECT_EQ(terrain->openness_layer.get_value(1, 2), 0.25f);
    EXPECT_EQ(terrain->openness_layer.get_value(0, 3), 1.0f);
    EXPECT_EQ(terrain->openness_layer.get_value(4, 4), 1.0f);
}

TEST_F(StaticAnalysisTest, OpennessTakesTheNearestWallAndLeavesWallsAlone)
{
    start({
        ".......",
        ".......",
        ".......",
        "...#...",
        ".......",
        ".......",
        ".......",
    });
    CellLayer<float>& layer = terrain->openness_layer;
    fill(layer, 7.0f);
    compute_openness(*terrain, layer);
    EXPECT_EQ(layer.get_value(3, 3), 7.0f) << "blocked cells keep their value";
    EXPECT_EQ(layer.get_value(3, 2), 1.0f);
    // The wall is one diagonal step away, nearer than the edge at 3. The square is written as a
    // product of two roots because the rounded root squared need not be exactly 2, and the
    // comparison is exact.
    EXPECT_EQ(layer.get_value(2, 2), 1.0f / (std::sqrt(2.0f) * std::sqrt(2.0f)));
    EXPECT_EQ(layer.get_value(3, 1), 0.25f) << "two from the wall, two from the edge";
    EXPECT_EQ(layer.get_value(1, 1), 0.25f) << "two from the edge, sqrt(8) from the wall";
}

TEST_F(StaticAnalysisTest, TotalVisibilityCountsTheOpenCellsInSight)
{
    start(open_map(5));
    compute_total_visibility(*terrain, sight_grids, terrain->total_visibility_layer);
    // The cell itself is not counted: 25 - 1 = 24 others at 0.00625 each give 0.15. The cap of 1
    // is reached at 160 cells.
    EXPECT_EQ(terrain->total_visibility_layer.get_value(0, 0), 24 * 0.00625f);

    start(open_map(13)); // 168 others: capped at 1
    compute_total_visibility(*terrain, sight_grids, terrain->total_visibility_layer);
    EXPECT_EQ(terrain->total_visibility_layer.get_value(6, 6), 1.0f);
}

TEST_F(StaticAnalysisTest, TotalVisibilityStopsAtAWall)
{
    // A wall splits the map into two rooms of ten cells.
    start({
        "..#..",
        "..#..",
        "..#..",
        "..#..",
        "..#..",
    });
    CellLayer<float>& layer = terrain->total_visibility_layer;
    fill(layer, -3.0f);
    compute_total_visibility(*terrain, sight_grids, layer);
    EXPECT_EQ(layer.get_value(0, 0), 9 * 0.00625f);
    EXPECT_EQ(layer.get_value(2, 4), 9 * 0.00625f);
    // The wall cell keeps the fill value, so blocked cells are not written at all, not even with
    // 0.
    EXPECT_EQ(layer.get_value(1, 2), -3.0f);
}

TEST_F(StaticAnalysisTest, CellVisibilityFringeAndEvents)
{
    start({
        "..#..",
        "..#..",
        ".....",
        ".....",
        ".....",
    });
    std::vector<Event> events;
    for (Event e : {Event::ANALYSIS_RUN_STARTED, Event::ANALYSIS_STEP_STARTED, Event::ANALYSIS_STEP_FINISHED,
                    Event::ANALYSIS_RUN_FINISHED}) {
        // The loop variable e is copied into the handler because it is gone once its pass ends.
        // The list is captured by reference, so all four handlers append to the same one and the
        // order of the events can be compared.
        world().events.subscribe(e, [&events, e] { events.push_back(e); });
    }
    testing::internal::CaptureStdout();
    AStarAgent* agent = agents->create_pathing_agent();
    testing::internal::GetCapturedStdout();
    agent->set_position(centre(0, 0));

    CellLayer<float>& layer = terrain->cell_visibility_layer;
    compute_cell_visibility(*terrain, world().events, sight_grids, layer, *agent);
    EXPECT_EQ(events, (std::vector<Event>{Event::ANALYSIS_RUN_STARTED, Event::ANALYSIS_STEP_STARTED,
                                          Event::ANALYSIS_STEP_FINISHED, Event::ANALYSIS_RUN_FINISHED}));
    EXPECT_EQ(layer.get_value(0, 0), 1.0f);
    EXPECT_EQ(layer.get_value(2, 1), 1.0f);
    EXPECT_EQ(layer.get_value(2, 2), 0.5f) << "hidden, beside the visible (2, 1)";
    EXPECT_EQ(layer.get_value(3, 2), 1.0f);
    EXPECT_EQ(layer.get_value(2, 3), 0.5f) << "diagonal to the visible (3, 2), both sides open";
    // The neighbours (2, 2) and (2, 3) hold 0.5 themselves. If a half value counted as visible,
    // the fringe would creep on from cell to cell.
    EXPECT_EQ(layer.get_value(1, 3), 0.0f) << "beside hidden and fringe cells only";
    EXPECT_EQ(layer.get_value(0, 4), 0.0f);

    // The first run left four entries, which would make the check for no events fail.
    events.clear();
    agent->set_position({-30.0f, 0.0f, 5.0f});
    compute_cell_visibility(*terrain, world().events, sight_grids, layer, *agent);
    EXPECT_TRUE(events.empty()) << "an agent off the map: no work, no events";
}

TEST_F(StaticAnalysisTest, BesideAVisibleCellNeighbourRules)
{
    // Row 1: a wall at column 1.
    start({
        "....",
        ".#..",
        "....",
        "....",
    });
    CellLayer<float>& layer = terrain->cell_visibility_layer;
    struct Case {
        const char* what;
        int visible_row, visible_col; // the one cell holding 1.0
        float value;                  // what it holds
        int row, col;                 // the cell asked about
        bool beside;
    };
    // A diagonal neighbour counts only when both cells beside the step are open. From (1, 0) to
    // (2, 1) these are the wall (1, 1) and the open (2, 0), so the answer is false. This is
    // stricter than propagate, which needs just one open side.
    const Case cases[] = {
        {"straight neighbour", 0, 1, 1.0f, 0, 0, true},
        {"straight neighbour above", 1, 0, 1.0f, 0, 0, true},
        {"a half value does not count", 0, 1, 0.5f, 0, 0, false},
        {"diagonal with both sides open", 1, 3, 1.0f, 0, 2, true},
        {"diagonal past the wall's corner", 2, 1, 1.0f, 1, 0, false},
        {"diagonal past the wall's corner, other side", 1, 2, 1.0f, 0, 1, false},
        {"two steps away", 2, 3, 1.0f, 0, 0, false},
    };
    for (const Case& c : cases) {
        // Wipes the value of the previous case, so that one cell at most is visible in each.
        fill(layer, 0.0f);
        layer.set_value(c.visible_row, c.visible_col, c.value);
        EXPECT_EQ(is_beside_visible_cell(*terrain, layer, c.row, c.col), c.beside) << c.what;
    }
}

} // namespace
