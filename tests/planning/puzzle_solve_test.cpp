/*
 * Runs planner, pather and agent together on the puzzle map until the agent stands on the exit
 * cell. Each update files the door states under the number of steps still in the plan. The
 * snapshots are then compared with the doors that the finished steps should have opened, one more
 * for each plate.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/random.h"
#include "planning/puzzle_domain.h"
#include "support/puzzle_world.h"

namespace {

using SolveTest = PuzzleWorld;
using namespace SingleDoorPlatePuzzle;

// The planner walks the agent through the real pather from the start cell to
// the exit; every executed step finds the doors its predecessors opened.
TEST_F(SolveTest, PlannerLeadsTheAgentFromTheStartCellToTheExit)
{
    world().random.seed(14);
    PlayerPathingAgent* player = player_at(puzzle_start_cell);
    player->toggle_control();
    HTNPlanner& planner = GetHTNPlanner();

    // Door states each time a step is handed to the agent (plan length after it).
    std::map<size_t, std::map<int, bool>> doors_when_left;
    // The cell alone is not enough: the agent may still have waypoints left or a path request
    // running, so all three conditions must hold.
    const auto arrived = [&] {
        return terrain->world_to_cell(player->get_position()) == cell(8, 39) && player->get_query().path.empty() &&
               !player->is_request_in_progress();
    };
    // The bound turns a stuck agent into a failed assertion; at 60 updates per simulated second,
    // 100000 updates are about 28 minutes.
    int updates = 0;
    for (; updates < 100000 && !(planner.GetPlan().empty() && arrived()); ++updates) {
        agents->update(1.0f / 60.0f);
        // try_emplace keeps the first snapshot for each plan length and ignores later ones, so
        // entry 3 shows only PURPLE open although RED opens before the length drops to 2.
        doors_when_left.try_emplace(planner.GetPlan().size(), ReadDoorStates(terrain));
    }
    RecordProperty("updates", updates);
    ASSERT_TRUE(arrived()) << "after " << updates << " updates the agent stands on "
                           << format_grid_pos(terrain->world_to_cell(player->get_position()));

    const auto open = [](std::vector<int> colours) {
        std::map<int, bool> doors{{RED, false}, {BLUE, false}, {PURPLE, false},
                                  {YELLOW, false}, {GREEN, false}, {ORANGE, false}};
        for (int c : colours) {
            doors[c] = true;
        }
        return doors;
    };
    EXPECT_EQ(doors_when_left.at(4), open({})) << "setting out for the purple plate";
    EXPECT_EQ(doors_when_left.at(3), open({PURPLE})) << "setting out for the red plate";
    EXPECT_EQ(doors_when_left.at(2), open({PURPLE, RED})) << "setting out for the blue plate";
    EXPECT_EQ(doors_when_left.at(1), open({PURPLE, RED, BLUE})) << "setting out for the yellow plate";
    EXPECT_EQ(doors_when_left.at(0), open({PURPLE, RED, BLUE, YELLOW})) << "setting out for the exit";
    EXPECT_EQ(ReadDoorStates(terrain), open({PURPLE, RED, BLUE, YELLOW}));
    EXPECT_EQ(planner.GetPredictions()[1], cell(8, 39));
    EXPECT_EQ(planner.GetPredictions()[0], cell(-1, -1));
}

} // namespace
