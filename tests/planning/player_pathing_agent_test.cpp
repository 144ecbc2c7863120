/*
 * Drives a player agent over the puzzle map and checks how it works with the plates, the doors and
 * the HTN planner. Tests place the agent with player_at() or set_position(), call update() to let
 * it plan or move, and then read the printed log, the tile counts, the path query and the
 * planner's state. The planner is reached through GetHTNPlanner() and holds the agent as its
 * executor, so executing a plan step gives the agent a new goal. Log checks depend on order:
 * output() hands over the text printed since its previous call, so it is called first to discard
 * earlier text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/event_hub.h"
#include "support/puzzle_world.h"

namespace {

class PlayerPathingAgentTest : public PuzzleWorld {
protected:
    // Every prediction the planner publishes; (-1, -1) stands for "none".
    void listen()
    {
        // Replaces "no prediction" by a cell that lies on no map, so that published stays a plain
        // list which tests can compare whole, order and repeats included.
        GetHTNPlanner().SetPredictionListener([this](std::optional<GridPos> cell) {
            published.push_back(cell.value_or(GridPos{.col = -1, .row = -1}));
        });
    }
    glm::vec3 centre(int32_t row, int32_t col) const { return terrain->cell_to_world(row, col); }
    static int occurrences(const std::string& text, const std::string& part)
    {
        int n = 0;
        // The search resumes one character after the last hit, so overlapping matches count too:
        // "aa" occurs twice in "aaa".
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++n;
        }
        return n;
    }

    std::vector<GridPos> published;
};

TEST_F(PlayerPathingAgentTest, CreationDefaultsAndControlToggle)
{
    PlayerPathingAgent* player = create_player_pathing_agent(*agents);
    agents->create_pathing_agent();
    // Both kinds of agent draw their numbers from one sequence, so the ordinary agent created
    // second gets 1.
    EXPECT_EQ(output(), "Creating player pathing agent 0\nCreating pathing agent 1\n");
    EXPECT_EQ(player->get_type(), "A* Agent");
    EXPECT_EQ(player->get_movement_mode(), WALK);
    EXPECT_EQ(player->get_movement_speed(), 869.56525f);
    EXPECT_TRUE(player->get_single_step());
    EXPECT_EQ(player->get_control_label(), "Human Player");
    // toggle_control() returns the new state: true once the planner is in control, false when the
    // human has it back.
    EXPECT_TRUE(player->toggle_control());
    EXPECT_EQ(player->get_control_label(), "HTN Planner");
    EXPECT_FALSE(player->toggle_control());
    EXPECT_EQ(player->get_control_label(), "Human Player");
}

TEST_F(PlayerPathingAgentTest, BluePlatePressesOnceForItsFourCellsAndReleasesOnSteppingOff)
{
    PlayerPathingAgent* player = player_at(cell(36, 24));
    ASSERT_EQ(count(BLUE_DOOR_CLOSED), 4);

    // Plates react within set_position() itself; no update() is needed before the tiles are
    // counted.
    player->set_position(centre(36, 25));
    EXPECT_EQ(count(BLUE_DOOR_OPEN), 4);
    EXPECT_EQ(count(BLUE_PLATE_PRESSED), 4);
    EXPECT_EQ(count(RED_DOOR_CLOSED), 3) << "other colours stay";

    // Moving within the plate must not count as another press, since a press flips the doors and
    // would close them again here.
    player->set_position(centre(37, 26)); // another cell of the same plate
    EXPECT_EQ(count(BLUE_DOOR_OPEN), 4);
    EXPECT_EQ(count(BLUE_PLATE_PRESSED), 4);

    player->set_position(centre(36, 24));
    EXPECT_EQ(count(BLUE_PLATE_RELEASED), 4);
    EXPECT_EQ(count(BLUE_DOOR_OPEN), 4) << "doors stay as they are when the agent steps off";

    // A second press from outside flips the same doors back to closed, so a plate is a toggle and
    // not a switch that only opens.
    player->set_position(centre(37, 25));
    EXPECT_EQ(count(BLUE_DOOR_CLOSED), 4);
    EXPECT_EQ(count(BLUE_PLATE_PRESSED), 4);
}

TEST_F(PlayerPathingAgentTest, ClosingDoorsReplaceThePathOncePerDoorCell)
{
    // With the blue and red doors open, the first path can lead through the cells that the plate
    // closes later.
    replace(BLUE_DOOR_CLOSED, BLUE_DOOR_OPEN);
    replace(RED_DOOR_CLOSED, RED_DOOR_OPEN);
    PlayerPathingAgent* player = player_at(cell(35, 12));
    // Single-step mode is on by default, as the creation test shows. With it off, the path is
    // complete when move_to() returns, and the check below reads it without any update().
    player->toggle_single_step();
    int searches = 0;
    world().events.subscribe(Event::PATH_SEARCH_STARTED, [&searches] { ++searches; });

    player->move_to(centre(33, 20));
    // Reads the agent's current path at each call and looks for a door cell in column 17, where
    // the blue doors on this route stand.
    const auto crosses_blue_door = [&] {
        for (const glm::vec3& point : player->get_query().path) {
            if (is_door(tile(terrain->world_to_cell(point).row, terrain->world_to_cell(point).col)) &&
                terrain->world_to_cell(point).col == 17) {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(crosses_blue_door()) << "the way leads through the blue doors";
    EXPECT_EQ(searches, 1);

    searches = 0;
    // Each door cell that closes starts its own search, so four cells give four searches. The goal
    // must survive all of them, and the last path must avoid every closed door.
    player->set_position(centre(36, 25)); // onto the blue plate: four blue door cells close
    EXPECT_EQ(searches, 4);
    EXPECT_EQ(player->get_query().goal, centre(33, 20));
    ASSERT_FALSE(player->get_query().path.empty());
    EXPECT_EQ(player->get_query().path.back(), centre(33, 20));
    for (const glm::vec3& point : player->get_query().path) {
        const GridPos at = terrain->world_to_cell(point);
        EXPECT_FALSE(is_closed_door(tile(at.row, at.col))) << format_grid_pos(at);
    }
}

TEST_F(PlayerPathingAgentTest, FirstUpdatePlansOnceFromTheStartCell)
{
    PlayerPathingAgent* player = player_at(puzzle_start_cell);
    listen();
    player->update(0.016f);
    const std::string plan_text = "MoveTo r 31 c 29\nPURPLE PLATE\n\nMoveTo r 8 c 11\nRED PLATE\n\n"
                                  "MoveTo r 36 c 25\nBLUE PLATE\n\nMoveTo r 35 c 14\nYELLOW PLATE\n\n"
                                  "MoveTo r 8 c 39\nEXIT\n\n";
    const std::string log = output();
    EXPECT_EQ(GetHTNPlanner().GetPlanText(), plan_text);
    // rfind with position 0 can match only at the very start, so this checks that the log begins
    // with the text.
    EXPECT_EQ(log.rfind("Total-forward Decomposition Algorithm: Single Door Plate Puzzle\nTryToPlan for: ReachGoal\n", 0), 0u);
    EXPECT_NE(log.find("TFD found solution plan for Single Door Plate Puzzle.\n" + plan_text + "\n"), std::string::npos);
    EXPECT_EQ(occurrences(log, "TryToPlan for:"), 1);
    // One plan publishes one prediction, the target of its first step, although the plan has five
    // steps.
    EXPECT_EQ(published, (std::vector<GridPos>{cell(31, 29)}));
    EXPECT_EQ(GetHTNPlanner().GetPredictions().front(), cell(31, 29));

    player->update(0.016f);
    EXPECT_EQ(output(), "") << "no replanning on the same cell";
}

TEST_F(PlayerPathingAgentTest, HumanControlReplansOnEveryNewCell)
{
    PlayerPathingAgent* player = player_at(puzzle_start_cell);
    player->update(0.016f);
    // Discards the log of the first plan, so that the counts below cover only the three moves.
    output();
    for (int32_t col : {15, 16, 17}) {
        player->set_position(centre(2, col));
        player->update(0.016f);
    }
    const std::string log = output();
    EXPECT_EQ(occurrences(log, "This is the planning that occurs while the player is controlling the agent\n"
                               "Entire new plan generated each time the agent moves to a different tile\n"
                               "Total-forward Decomposition Algorithm: Single Door Plate Puzzle\n"),
              3);
    EXPECT_EQ(occurrences(log, "TryToPlan for: ReachGoal"), 3);
    // Four plates and the exit make five steps, and all of them are still waiting.
    EXPECT_EQ(GetHTNPlanner().GetPlan().size(), 5u) << "a human's agent never executes a step";
}

TEST_F(PlayerPathingAgentTest, SpaceHandsOverAndBackAbandoningThePath)
{
    PlayerPathingAgent* player = player_at(puzzle_start_cell);
    listen();
    player->update(0.016f);
    // Single-step mode is still on here, so the search is unfinished when move_to() returns and
    // the handover has something to interrupt.
    player->move_to(centre(2, 18)); // a human click; the search is under way
    ASSERT_TRUE(player->is_request_in_progress());

    player->toggle_control();
    // This one update makes a new plan and executes its first step: the clicked goal gives way to
    // (31, 29) and four of the five steps remain. Entry 0 of the predictions is then the next
    // target and entry 1 the one being walked to.
    player->update(0.016f);
    HTNPlanner& planner = GetHTNPlanner();
    EXPECT_EQ(player->get_query().goal, centre(31, 29)) << "the first step is executed at once";
    EXPECT_TRUE(player->is_request_in_progress());
    EXPECT_EQ(planner.GetPlan().size(), 4u);
    EXPECT_EQ(planner.GetPredictions()[0], cell(8, 11));
    EXPECT_EQ(planner.GetPredictions()[1], cell(31, 29));
    // The new plan announces (31, 29) again; the execution repeats it and stays quiet.
    EXPECT_EQ(published, (std::vector<GridPos>{cell(31, 29), cell(31, 29)}));
    const std::string log = output();
    EXPECT_NE(log.find("Attempting to execute next task of the plan.\nMoveTo row 31 col 29 PURPLE PLATE\n"),
              std::string::npos);

    player->toggle_control();
    // Taken after control has gone back to the human. The 200 updates that follow cover 3.2
    // seconds, time enough for a search or walk left running to show itself as a changed position.
    const glm::vec3 stopped_at = player->get_position();
    for (int i = 0; i < 200; ++i) {
        player->update(0.016f);
    }
    EXPECT_FALSE(player->is_request_in_progress());
    EXPECT_TRUE(player->get_query().path.empty());
    EXPECT_EQ(player->get_position(), stopped_at);
    EXPECT_EQ(planner.GetPlan().size(), 4u) << "no step is executed under human control";
}

TEST_F(PlayerPathingAgentTest, PredictionsArePublishedOnlyWhenTheyChange)
{
    PlayerPathingAgent* player = player_at(puzzle_start_cell);
    listen();
    HTNPlanner& planner = GetHTNPlanner();
    EXPECT_TRUE(planner.PlanPuzzle(terrain, player->get_position()));
    // Planning again from the same place yields the same first target, so the listener hears of it
    // once.
    EXPECT_TRUE(planner.PlanPuzzle(terrain, player->get_position()));
    EXPECT_EQ(published, (std::vector<GridPos>{cell(31, 29)}));

    // Without yellow door tiles no plan can be found. The prediction then changes from (31, 29) to
    // none, and that change is published as well.
    replace(YELLOW_DOOR_CLOSED, NO_TILE);
    // Keeps the planner's error lines out of the test output; their wording is checked in the
    // puzzle domain tests.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(planner.PlanPuzzle(terrain, player->get_position()));
    testing::internal::GetCapturedStderr();
    EXPECT_NE(output().find("TFD failed to plan for Single Door Plate Puzzle.\n"), std::string::npos);
    EXPECT_EQ(published, (std::vector<GridPos>{cell(31, 29), cell(-1, -1)}));
    EXPECT_FALSE(planner.ExecuteNextTask(terrain).has_value());
}

TEST_F(PlayerPathingAgentTest, ExecutingTheLastStepKeepsAnnouncingItsTarget)
{
    // With the yellow doors open the plan shrinks to the single step to the exit, so the first
    // execution is also the last.
    replace(YELLOW_DOOR_CLOSED, YELLOW_DOOR_OPEN);
    PlayerPathingAgent* player = player_at(cell(8, 20));
    listen();
    player->toggle_control();
    HTNPlanner& planner = GetHTNPlanner();
    ASSERT_TRUE(planner.PlanPuzzle(terrain, player->get_position()));
    ASSERT_EQ(planner.GetPlan().size(), 1u);
    output();

    EXPECT_EQ(planner.ExecuteNextTask(terrain), cell(8, 39));
    EXPECT_EQ(output(), "Attempting to execute next task of the plan.\nMoveTo row 8 col 39 NO TILE\n");
    // Nothing follows the last step, so entry 0 is none, yet the listener is not told: the agent
    // is still heading for (8, 39), and that stays the last value published.
    EXPECT_EQ(planner.GetPredictions()[0], cell(-1, -1));
    EXPECT_EQ(planner.GetPredictions()[1], cell(8, 39));
    EXPECT_EQ(published, (std::vector<GridPos>{cell(8, 39)}));
    EXPECT_EQ(player->get_query().goal, centre(8, 39));

    // An empty plan returns no cell, prints nothing and publishes nothing.
    EXPECT_FALSE(planner.ExecuteNextTask(terrain).has_value());
    EXPECT_EQ(output(), "");
    EXPECT_EQ(published.size(), 1u);
}

TEST_F(PlayerPathingAgentTest, PredictionHistoryStaysBounded)
{
    PlayerPathingAgent* player = player_at(puzzle_start_cell);
    listen();
    HTNPlanner& planner = GetHTNPlanner();
    // Forty plans are meant to overrun the history, whose size must then equal the limit exactly.
    // Index 2 is read below, hence the demand for at least three entries.
    for (int i = 0; i < 40; ++i) {
        planner.PlanPuzzle(terrain, player->get_position());
    }
    EXPECT_EQ(planner.GetPredictions().size(), HTNPlanner::max_predictions);
    EXPECT_GE(HTNPlanner::max_predictions, 3u);
    EXPECT_EQ(planner.GetPredictions()[2], cell(31, 29));
    EXPECT_EQ(published.size(), 1u);
}

TEST_F(PlayerPathingAgentTest, RemovedAgentIsDetachedFromThePlanner)
{
    PlayerPathingAgent* player = player_at(puzzle_start_cell);
    // Only the address is compared, and only before destroy_agent(); afterwards the test asks the
    // planner alone and leaves the old pointer untouched.
    ASSERT_EQ(GetHTNPlanner().GetExecutor(), static_cast<const PlanExecutor*>(player));
    agents->destroy_agent(player);
    agents->update(0.016f);
    EXPECT_EQ(GetHTNPlanner().GetExecutor(), nullptr);
}

} // namespace
