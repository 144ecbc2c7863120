#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <queue>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "agents/agent_system.h"
#include "agents/astar_agent.h"
#include "pathfinding/search_methods.h"
#include "project_two/map_editor.h"
#include "support/dijkstra_cost.h"
#include "support/path_checks.h"
#include "support/pathing_world.h"
#include "support/random_walls.h"

// After edits of the map, every method of the table (the table methods with
// tables built again in the background, the old build cancelled) answers a
// request through the pather with exactly Dijkstra's cost on the edited map.
namespace {

class EditedMapExactnessTest : public PathingWorld, public ::testing::WithParamInterface<uint32_t> {
protected:
    static constexpr int32_t side = 16;

    GridPos random_cell(std::mt19937& rng) const
    {
        std::uniform_int_distribution<int32_t> at(0, side - 1);
        const int32_t row = at(rng);
        return {.col = at(rng), .row = row};
    }

    // A random stroke of walls or open cells along a line, as a drag paints it.
    void random_stroke(MapEditor& editor, std::mt19937& rng)
    {
        std::bernoulli_distribution walls(0.5);
        editor.begin_stroke(walls(rng));
        editor.stroke_to(random_cell(rng));
        editor.stroke_to(random_cell(rng));
        editor.end_stroke();
    }

    // A request that may wait for tables built in the background, as the editor sends it.
    void request(AStarAgent& agent, int32_t method, GridPos start, GridPos goal)
    {
        PathSettings settings = agent.get_settings();
        settings.method = method;
        settings.single_step = false;
        settings.rubberbanding = false;
        settings.smoothing = false;
        settings.weight = 1.0f;
        settings.heuristic = 0;
        agent.set_settings(settings);
        agent.set_position(centre(start.row, start.col));
        agent.request_path(centre(goal.row, goal.col), true, true);
    }

    void wait_for_answer(AStarAgent& agent)
    {
        while (agent.is_request_in_progress()) {
            agent.update(0.0f);
            std::this_thread::yield();
        }
    }
};

TEST_P(EditedMapExactnessTest, EveryMethodGivesDijkstrasCostAfterRandomEdits)
{
    std::mt19937 rng(GetParam());
    start(random_wall_rows(side, side, 0.15, rng));
    std::filesystem::create_directories(world().folders.get_output_path());
    AStarAgent& agent = *agents->create_pathing_agent();
    agent.set_movement_mode(NO_MOVEMENT);
    MapEditor editor(*terrain);

    testing::internal::CaptureStdout();
    int answered = 0;
    int reachable = 0;
    for (int round = 0; round < 12; ++round) {
        random_stroke(editor, rng);
        if (round % 4 == 3) {
            editor.undo();
        }
        if (round % 4 == 2) {
            random_stroke(editor, rng);
            editor.undo();
            editor.redo();
        }
        GridPos from = random_cell(rng);
        GridPos to = random_cell(rng);
        terrain->walls_layer.set_value(from, false);
        terrain->walls_layer.set_value(to, false);
        for (const SearchMethodRow& row : search_methods()) {
            SCOPED_TRACE("seed " + std::to_string(GetParam()) + ", round " + std::to_string(round) + ", " +
                         std::string(row.name));
            request(agent, row.index, from, to);
            if (round % 3 == 1 && agent.is_request_in_progress()) {
                // An edit while the table is built: that build is superseded by one for the new walls.
                random_stroke(editor, rng);
                terrain->walls_layer.set_value(from, false);
                terrain->walls_layer.set_value(to, false);
                request(agent, row.index, from, to);
            }
            wait_for_answer(agent);
            WallGrid grid;
            grid.copy_from(TerrainView{*terrain});
            const std::optional<double> expected = dijkstra_cost(grid, from, to);
            const std::vector<GridPos>& path = pather->get_grid_path();
            ++answered;
            if (!expected) {
                EXPECT_TRUE(agent.get_query().path.empty());
                continue;
            }
            ++reachable;
            if (path.empty()) {
                ADD_FAILURE() << "no path where Dijkstra finds one";
                continue;
            }
            EXPECT_TRUE(is_legal_path(grid, path, from, to));
            EXPECT_NEAR(path_cost(path), *expected, 1e-6);
        }
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(answered, 12 * int(search_methods().size()));
    EXPECT_GT(reachable, answered / 2) << "most requests should have a path to compare";
}

INSTANTIATE_TEST_SUITE_P(Seeds, EditedMapExactnessTest, ::testing::Values(3u, 17u, 2024u));

} // namespace
