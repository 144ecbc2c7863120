/*
 * Checks A* path requests through the pather on small maps drawn as text, where '#' is a wall. A
 * test starts a world, fills a query, calls find_path and then compares the outcome, the points
 * appended to the query and the colours left on the terrain's pathfinding layer. The map is 100
 * units wide whatever its cell count, so the size of a map decides its cell size and with it the
 * distances expected here. Single-step searches keep their state between calls, so the new_request
 * flag decides whether a call starts over or goes on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "support/pathing_world.h"

namespace {

class AStarPatherTest : public PathingWorld {
protected:
    // Builds a request that starts a new search. Settings not named here keep their defaults, and
    // tests switch them on afterwards one by one.
    PathQuery query_between(glm::vec3 from, glm::vec3 to, bool single_step = false)
    {
        PathQuery q;
        q.start = from;
        q.goal = to;
        q.new_request = true;
        q.settings.single_step = single_step;
        return q;
    }
    // Counts the cells whose colour equals the given one exactly; each comparison adds 0 or 1.
    int painted(const glm::vec4& colour) const
    {
        int count = 0;
        for (int32_t r = 0; r < terrain->get_row_count(); ++r) {
            for (int32_t c = 0; c < terrain->get_column_count(); ++c) {
                count += terrain->pathfinding_layer.get_value(r, c) == colour;
            }
        }
        return count;
    }
    static constexpr glm::vec4 blue{0, 0, 1, 1};
    static constexpr glm::vec4 yellow{1, 1, 0, 1};
};

TEST_F(AStarPatherTest, MapChangeSetsTheSubdivisionDistanceAndLogs)
{
    start(open_map(10));
    EXPECT_NE(start_log.find("Changed to Map 0\n"), std::string::npos);
    EXPECT_FLOAT_EQ(pather->get_subdivide_distance(), 15.0f); // 1.5 cells of 10 units
}

TEST_F(AStarPatherTest, CompletePathIsAppendedAsCellCentresStartFirst)
{
    start({
        "....",
        ".##.",
        "....",
        "....",
    });
    PathQuery q = query_between(centre(1, 0), centre(1, 3));
    q.path.push_back({-5, 0, -5}); // the pather only appends
    // One shortest way is (1,0), (0,0), (0,1), (0,2), (0,3), (1,3). The diagonal from (1,0) to
    // (0,1) would cut the corner of the wall at (1,1), so the cell (0,0) is needed. With the point
    // already in the list that makes 7.
    ASSERT_EQ(pather->find_path(q), PathOutcome::Complete);
    // Around the wall, never across its corners: six cells.
    ASSERT_EQ(q.path.size(), 7u);
    EXPECT_EQ(q.path[0], glm::vec3(-5, 0, -5));
    EXPECT_EQ(q.path[1], centre(1, 0));
    EXPECT_EQ(q.path.back(), centre(1, 3));
    // Starts at 2 because the point at 0 was there before the search and is no neighbour of the
    // path. No step may be longer than one cell diagonal.
    for (size_t i = 2; i < q.path.size(); ++i) {
        EXPECT_LE(glm::distance(q.path[i], q.path[i - 1]), std::sqrt(2.0f) * terrain->get_cell_size() + 1e-4f);
    }
}

TEST_F(AStarPatherTest, StartOnTheGoalIsOnePointAlsoInSingleStep)
{
    start(open_map(8));
    for (const bool single_step : {false, true}) {
        // Cells are 12.5 units wide here, so an offset of one unit stays in cell (3,3). The answer
        // is the cell's centre and not the point that was asked for.
        PathQuery q = query_between(centre(3, 3) + glm::vec3(1, 0, -1), centre(3, 3), single_step);
        EXPECT_EQ(pather->find_path(q), PathOutcome::Complete);
        EXPECT_EQ(q.path, std::vector<glm::vec3>{centre(3, 3)});
    }
}

TEST_F(AStarPatherTest, StartOrGoalOffTheMapOrBlockedIsImpossibleWithoutExpansion)
{
    start({
        "....",
        ".#..",
        "....",
        "....",
    }); // cells of 25 units
    const glm::vec3 inside = centre(3, 3);
    // The map ends at 4 * 25 = 100, and 100 / 25 gives index 4, one past the last. -30 / 25 = -1.2
    // truncates to -1, which is off the map, while the -20 used further down gives -0.8 and so 0.
    // The last entry is the wall cell.
    const glm::vec3 cases[] = {
        {100, 0, 50}, {50, 0, 100}, {-30, 0, 50}, {50, 0, -30}, centre(1, 1),
    };
    for (const glm::vec3& outside : cases) {
        for (const bool outside_is_start : {true, false}) {
            // Clears the colours of the previous query, so the count below speaks for this one
            // alone.
            terrain->reset_pathfinding_layer();
            PathQuery q = outside_is_start ? query_between(outside, inside) : query_between(inside, outside);
            EXPECT_EQ(pather->find_path(q), PathOutcome::Impossible);
            EXPECT_TRUE(q.path.empty());
            EXPECT_EQ(painted(yellow), 0); // nothing was expanded
        }
    }
    // Less than one cell below 0 truncates to row and column 0.
    PathQuery q = query_between({-20, 0, -20}, inside);
    EXPECT_EQ(pather->find_path(q), PathOutcome::Complete);
    EXPECT_EQ(q.path.front(), centre(0, 0));
}

TEST_F(AStarPatherTest, ColoursOnlyWhenPaintingIsOn)
{
    for (const bool painting : {true, false}) {
        start(open_map(6), painting);
        PathQuery q = query_between(centre(0, 0), centre(5, 5));
        ASSERT_EQ(pather->find_path(q), PathOutcome::Complete);
        if (painting) {
            EXPECT_GT(painted(yellow), 0);
            EXPECT_EQ(terrain->pathfinding_layer.get_value(0, 0), yellow);
            EXPECT_EQ(terrain->pathfinding_layer.get_value(5, 5), blue); // the goal keeps the open colour
        } else {
            EXPECT_EQ(painted(yellow) + painted(blue), 0);
        }
        // Each pass needs a world of its own. The SetUp after the last pass leaves one for the
        // TearDown that the framework calls.
        TearDown();
        SetUp();
    }
}

// The "Debug Coloring" switch travels with the settings; what is painted does not depend on it.
TEST_F(AStarPatherTest, DebugColoringSettingLeavesThePaintingAsItIs)
{
    // Indexed by the switch itself: false fills entry 0 and true fills entry 1, both in row order,
    // so the two can be compared cell by cell.
    std::vector<glm::vec4> painted_with[2];
    for (const bool debug_coloring : {true, false}) {
        start(open_map(6), true);
        PathQuery q = query_between(centre(0, 0), centre(5, 5));
        q.settings.debug_coloring = debug_coloring;
        ASSERT_EQ(pather->find_path(q), PathOutcome::Complete);
        for (int32_t r = 0; r < terrain->get_row_count(); ++r) {
            for (int32_t c = 0; c < terrain->get_column_count(); ++c) {
                painted_with[debug_coloring].push_back(terrain->pathfinding_layer.get_value(r, c));
            }
        }
        EXPECT_GT(painted(yellow), 0);
        TearDown();
        SetUp();
    }
    EXPECT_EQ(painted_with[0], painted_with[1]);
}

TEST_F(AStarPatherTest, RubberbandingAndSmoothingAStraightRun)
{
    start(open_map(10)); // cells of 10 units, subdivision at 15
    // The ten centres lie on one open row, so rubberbanding can drop the eight between the ends.
    PathQuery q = query_between(centre(2, 0), centre(2, 9));
    q.settings.rubberbanding = true;
    ASSERT_EQ(pather->find_path(q), PathOutcome::Complete);
    EXPECT_EQ(q.path, (std::vector<glm::vec3>{centre(2, 0), centre(2, 9)}));

    PathQuery smooth_q = query_between(centre(2, 0), centre(2, 9));
    smooth_q.settings.rubberbanding = true;
    smooth_q.settings.smoothing = true;
    // Halving the 90 units until a part is no longer than 15 gives 45, 22.5 and 11.25. Three
    // halvings make the 8 parts, and 8 * 4 + 1 = 33 points.
    ASSERT_EQ(pather->find_path(smooth_q), PathOutcome::Complete);
    // 90 units split into 8 parts of 11.25, then 4 points per part plus one.
    ASSERT_EQ(smooth_q.path.size(), 33u);
    EXPECT_EQ(smooth_q.path.front(), centre(2, 0));
    EXPECT_EQ(smooth_q.path.back(), centre(2, 9));
    for (size_t i = 0; i < smooth_q.path.size(); ++i) {
        EXPECT_FLOAT_EQ(smooth_q.path[i].x, centre(2, 0).x) << i; // on the row's line
        if (i > 0) {
            // Columns run along z, so growing z means that the curve never turns back or repeats a
            // point.
            EXPECT_GT(smooth_q.path[i].z, smooth_q.path[i - 1].z);
            EXPECT_LE(smooth_q.path[i].z - smooth_q.path[i - 1].z, 15.0f);
        }
    }
}

TEST_F(AStarPatherTest, SmoothingShortPathsKeepsThemAsTheyAre)
{
    start(open_map(10));
    // Diagonal neighbours are about 14.14 units apart, which is below the subdivision distance of
    // 15. Two points and, further down, a single point must come through smoothing unchanged.
    PathQuery q = query_between(centre(4, 4), centre(5, 5));
    q.settings.smoothing = true;
    ASSERT_EQ(pather->find_path(q), PathOutcome::Complete);
    EXPECT_EQ(q.path, (std::vector<glm::vec3>{centre(4, 4), centre(5, 5)}));

    PathQuery same = query_between(centre(4, 4), centre(4, 4));
    same.settings.smoothing = true;
    same.settings.rubberbanding = true;
    ASSERT_EQ(pather->find_path(same), PathOutcome::Complete);
    EXPECT_EQ(same.path, std::vector<glm::vec3>{centre(4, 4)});
}

TEST_F(AStarPatherTest, WallsAndDoorsChangedBetweenRequestsAreRespected)
{
    start({
        "..#..",
        "..#..",
        ".....",
        "..#..",
        "..#..",
    });
    // Makes a new query on each call, so every search has to look at the walls and doors as they
    // are now.
    auto outcome = [&] {
        PathQuery q = query_between(centre(0, 0), centre(0, 4));
        return pather->find_path(q);
    };
    auto path_through_gap = [&] {
        // The reference is taken before outcome() searches and read after it. This works only
        // while get_grid_path() refers to the list that the search refills; with a returned copy
        // the cells would be those of the search before.
        const std::vector<GridPos>& cells = pather->get_grid_path();
        return outcome() == PathOutcome::Complete &&
               std::find(cells.begin(), cells.end(), GridPos{.col = 2, .row = 2}) != cells.end();
    };
    ASSERT_TRUE(path_through_gap());

    // Cell (2,2) is the only opening in the wall column, so closing it cuts the start off from the
    // goal.
    terrain->walls_layer.set_value(2, 2, true);
    EXPECT_EQ(outcome(), PathOutcome::Impossible);

    terrain->walls_layer.set_value(2, 2, false);
    ASSERT_TRUE(path_through_gap());

    // A closed door blocks while the tile type layer is on.
    terrain->tile_type_layer.set_value(2, 2, RED_DOOR_CLOSED);
    terrain->tile_type_layer.set_enabled(true);
    EXPECT_EQ(outcome(), PathOutcome::Impossible);
    // The door is opened by writing through the reference and not by set_value, so the pather has
    // to notice changes made this way too.
    terrain->tile_type_layer.for_each_value([](TileType& tile) {
        if (tile == RED_DOOR_CLOSED) {
            tile = RED_DOOR_OPEN;
        }
    });
    EXPECT_TRUE(path_through_gap());
}

TEST_F(AStarPatherTest, SingleStepContinuesUntilAMapChange)
{
    start(open_map(12));
    PathQuery q = query_between(centre(0, 0), centre(11, 11), true);
    ASSERT_EQ(pather->find_path(q), PathOutcome::InProgress);
    // With the flag cleared the next call continues the open search instead of starting again.
    q.new_request = false;
    ASSERT_EQ(pather->find_path(q), PathOutcome::InProgress);
    testing::internal::CaptureStdout();
    terrain->next_map(); // on to the built-in map
    testing::internal::GetCapturedStdout();
    // The search belonged to the previous map and cannot be continued on the new one. It ends as
    // Impossible, and no point is appended.
    EXPECT_EQ(pather->find_path(q), PathOutcome::Impossible);
    EXPECT_TRUE(q.path.empty());
}

} // namespace
