/*
 * Drives pathing agents through their request cycle and checks the events, waypoints and positions
 * that come out. A typical test starts a world on an open map, places an agent on a cell centre
 * and calls request_path. Outside Teleport mode the request makes the first search call itself;
 * later updates continue an unfinished search or walk the path found. Path events are logged only
 * from the call to listen onward, so its place in a test decides which requests are seen. Modes
 * are reached by cycling from a new agent's defaults, so changing a default or the cycle order
 * changes what these tests exercise.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "support/pathing_world.h"
#include "support/idle_project.h"

namespace {

class AStarAgentTest : public PathingWorld {
protected:
    // Records the four path events in order.
    void listen()
    {
        const std::pair<Event, const char*> names[] = {{Event::PATH_REQUEST_STARTED, "request started"},
                                                       {Event::PATH_SEARCH_STARTED, "search started"},
                                                       {Event::PATH_SEARCH_FINISHED, "search finished"},
                                                       {Event::PATH_REQUEST_FINISHED, "request finished"}};
        for (const auto& [event, name] : names) {
            // The handlers run after the loop has ended, so each one keeps its own copy of the
            // name.
            world().events.subscribe(event, [this, name = std::string(name)] { events.push_back(name); });
        }
    }
    AStarAgent* agent_at(int32_t row, int32_t col)
    {
        // Creating an agent prints a line; capturing it keeps the test output quiet. A caller must
        // not have a stdout capture open already, since GoogleTest allows one at a time.
        testing::internal::CaptureStdout();
        AStarAgent* agent = agents->create_pathing_agent();
        testing::internal::GetCapturedStdout();
        agent->set_position(centre(row, col));
        return agent;
    }
    int count(const std::string& name) const { return int(std::count(events.begin(), events.end(), name)); }

    std::vector<std::string> events;
};

TEST_F(AStarAgentTest, NewAgentSettingsAndTheirOperations)
{
    start(open_map(10));
    AStarAgent* a = agent_at(0, 0);
    EXPECT_EQ(a->get_type(), "A* Agent");
    EXPECT_EQ(a->get_weight_text(), "1");
    EXPECT_EQ(a->get_heuristic_text(), "Octile");
    EXPECT_EQ(a->get_method_text(), "A*");
    EXPECT_EQ(a->get_movement_mode_text(), "Walk");
    EXPECT_TRUE(a->get_single_step());
    EXPECT_TRUE(a->get_debug_coloring());
    EXPECT_FALSE(a->get_smoothing());
    EXPECT_FALSE(a->get_rubberbanding());
    EXPECT_EQ(world().available_methods.count(0), 1u);

    const std::pair<float, const char*> weights[] = {{1.25f, "1.25"}, {1.234f, "1.23"}, {1.01f, "1.01"}, {0.0f, "0"}};
    // The text keeps at most two decimals and drops trailing zeros, so 1.234 reads "1.23" and 0
    // reads "0", while the stored weight stays unrounded.
    for (const auto& [value, text] : weights) {
        a->set_weight(value);
        EXPECT_EQ(a->get_weight(), value);
        EXPECT_EQ(a->get_weight_text(), text);
    }

    // The agent starts on Octile, so the list begins with its successor, and the fourth step shows
    // that the cycle wraps.
    const char* heuristics[] = {"Chebyshev", "Manhattan", "Euclidean", "Octile"};
    for (const char* name : heuristics) {
        a->next_heuristic();
        EXPECT_EQ(a->get_heuristic_text(), name);
    }
    const char* methods[] = {"Floyd-Warshall", "JPS+", "Goal Bounding", "JPS+ Goal Bounding", "A*"}; // all five
    for (const char* name : methods) {
        a->next_method();
        EXPECT_EQ(a->get_method_text(), name);
    }

    // A toggle returns the new value: the first two settings start off and give true, the next two
    // start on and give false.
    EXPECT_TRUE(a->toggle_smoothing());
    EXPECT_TRUE(a->toggle_rubberbanding());
    EXPECT_FALSE(a->toggle_single_step());
    EXPECT_FALSE(a->toggle_debug_coloring());
    EXPECT_TRUE(a->get_smoothing() && a->get_rubberbanding() && !a->get_single_step() && !a->get_debug_coloring());

    const char* modes[] = {"Teleport", "No Movement", "Walk"};
    for (const char* name : modes) {
        a->next_movement_mode();
        EXPECT_EQ(a->get_movement_mode_text(), name);
    }
}

TEST_F(AStarAgentTest, SingleStepFiresSearchEventsAroundEveryCallAndFinishesOnce)
{
    start(open_map(20));
    AStarAgent* a = agent_at(0, 0);
    listen();
    a->request_path(centre(19, 12), true);
    // The first pather call happens inside the request.
    EXPECT_EQ(events, (std::vector<std::string>{"request started", "search started", "search finished"}));
    EXPECT_TRUE(a->is_request_in_progress());

    int updates = 0;
    // The cap ends the loop if the search never finishes, and the event checks below then fail
    // instead of the test hanging.
    while (a->is_request_in_progress() && updates < 1000) {
        a->update(0.1f);
        ++updates;
        ASSERT_EQ(a->get_position(), centre(0, 0)) << "no movement while searching";
    }
    EXPECT_GT(updates, 10);
    // One search call was made inside the request and one in each update, hence the extra 1.
    EXPECT_EQ(count("search started"), updates + 1);
    EXPECT_EQ(count("search finished"), updates + 1);
    EXPECT_EQ(count("request finished"), 1);
    EXPECT_EQ(events.back(), "request finished");
    EXPECT_EQ(count("request started"), 1);
    EXPECT_EQ(a->get_query().path.front(), centre(0, 0));
    EXPECT_EQ(a->get_query().path.back(), centre(19, 12));
}

TEST_F(AStarAgentTest, FullSearchFinishesInsideTheRequest)
{
    start(open_map(20));
    AStarAgent* a = agent_at(0, 0);
    a->toggle_single_step();
    listen();
    a->request_path(centre(5, 17), false);
    // Single step is off, so one search call runs to the end and the request closes before
    // request_path returns. Unlike the single-step test, which passes true, this request publishes
    // no "request started".
    EXPECT_EQ(events, (std::vector<std::string>{"search started", "search finished", "request finished"}));
    EXPECT_FALSE(a->is_request_in_progress());
    EXPECT_EQ(a->get_query().path.back(), centre(5, 17));
}

TEST_F(AStarAgentTest, TeleportSearchesNothingAndPinsTheAgentToTheGoal)
{
    start(open_map(20));
    AStarAgent* a = agent_at(0, 0);
    a->next_movement_mode(); // Teleport
    listen();
    // Off centre on purpose: cells are 100 / 20 = 5 units wide, so an offset of 1 stays inside
    // cell (7, 9), and the agent must land on its centre rather than on the clicked point.
    const glm::vec3 goal = centre(7, 9) + glm::vec3(1.0f, 0.0f, -1.0f);
    a->request_path(goal, true);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(painted_cells(), 0);
    a->update(0.1f);
    EXPECT_EQ(a->get_position(), centre(7, 9));
    // Moving the agent away shows that the goal is remembered: the next update puts it back
    // without a new request.
    a->set_position({1, 0, 1});
    a->update(0.1f);
    EXPECT_EQ(a->get_position(), centre(7, 9));
    EXPECT_TRUE(a->get_query().path.empty());
}

TEST_F(AStarAgentTest, WalkingAdvancesAtMostOneStepAndFacesTheWaypoint)
{
    start(open_map(40)); // cell size 2.5
    AStarAgent* a = agent_at(5, 5);
    a->toggle_single_step();
    a->request_path(centre(5, 30), false);
    const size_t waypoints = a->get_query().path.size();
    // Columns 5 to 30 with both ends counted make 26 waypoints, the agent's own cell included.
    ASSERT_EQ(waypoints, 26u);

    // A step is shorter than the 2.5 unit cell, so a neighbouring centre takes two updates, the
    // second covering only the remaining 0.33 or so. This is why the loop checks an upper limit
    // and not an exact distance.
    const float step = 0.1f * a->get_movement_speed() / 40.0f; // about 2.17 units
    glm::vec3 before = a->get_position();
    int updates = 0;
    while (!a->get_query().path.empty() && updates < 500) {
        a->update(0.1f);
        ++updates;
        EXPECT_LE(glm::distance(a->get_position(), before), step + 1e-4f);
        before = a->get_position();
    }
    EXPECT_EQ(a->get_position(), centre(5, 30)); // lands exactly on the last waypoint
    // Columns run along z, so the direction of the walk is (0, 0, 1) and the yaw is 0.
    EXPECT_FLOAT_EQ(a->get_yaw(), std::atan2(0.0f, 1.0f)); // walked toward +z
    // Each waypoint takes a step or two to reach and one more update to drop.
    EXPECT_LE(updates, int(3 * waypoints));
}

TEST_F(AStarAgentTest, NoMovementKeepsThePathAndDrawsItAsArrows)
{
    start(open_map(10));
    AStarAgent* a = agent_at(0, 0);
    a->toggle_single_step();
    a->next_movement_mode();
    a->next_movement_mode(); // No Movement
    a->request_path(centre(0, 3), false);
    ASSERT_EQ(a->get_query().path.size(), 4u);
    for (int i = 0; i < 5; ++i) {
        a->update(0.1f);
    }
    EXPECT_EQ(a->get_position(), centre(0, 0));
    EXPECT_EQ(a->get_query().path.size(), 4u);

    // The frame's debug pass asks the agents for their lines: a project whose world holds them draws the frame.
    IdleProject project;
    // The agents are only lent to this project. They have to move back before it goes out of
    // scope, or they would be destroyed with its world while the test still uses them.
    project.get_world().agents = std::move(world().agents);
    frames->render(&project);
    world().agents = std::move(project.get_world().agents);
    const auto& lines = frames->last_frame().lines;
    // Every line has two end points, so an arrow takes 3 * 2 = 6 entries, and four waypoints give
    // three arrows.
    ASSERT_EQ(lines.size(), 3u * 6u); // three arrows of a shaft and two barbs
    for (size_t arrow = 0; arrow < 3; ++arrow) {
        EXPECT_EQ(lines[arrow * 6].position, a->get_query().path[arrow + 1]); // head at b
        EXPECT_EQ(lines[arrow * 6 + 1].position, a->get_query().path[arrow]); // tail at a
    }
}

TEST_F(AStarAgentTest, GoalOffTheMapLeavesTheWalkAlone)
{
    start(open_map(10));
    AStarAgent* a = agent_at(0, 0);
    a->toggle_single_step();
    a->request_path(centre(0, 5), false);
    const std::vector<glm::vec3> path = a->get_query().path;
    // Listening starts after the valid request, so an empty log speaks for the two rejected goals
    // alone.
    listen();
    // On a 10 x 10 map x = 100 falls in row 10, one past the last, and z = -20 below falls in
    // column -2.
    a->request_path({100, 0, 50}, true);
    a->request_path({50, 0, -20}, true);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(a->get_query().path, path);
}

TEST_F(AStarAgentTest, MapChangeStopsTheRequestAndDropsTheWaypoints)
{
    start(open_map(20));
    AStarAgent* walking = agent_at(0, 0);
    const glm::vec3 stands = walking->get_position();
    walking->toggle_single_step();
    walking->request_path(centre(10, 10), false);
    AStarAgent* searching = agent_at(19, 19);
    searching->request_path(centre(0, 0), false);
    ASSERT_TRUE(searching->is_request_in_progress());
    AStarAgent* removed = agent_at(3, 3);
    agents->destroy_agent(removed);
    // Carries out the removal. No time passes in this update, so the walking agent stays where it
    // stood.
    agents->update(0.0f);

    testing::internal::CaptureStdout();
    // The map is loaded again even if it is the only one, and that announces the change to the
    // agents.
    terrain->next_map();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(walking->get_query().path.empty());
    EXPECT_FALSE(searching->is_request_in_progress());
    EXPECT_EQ(walking->get_position(), stands);
    EXPECT_EQ(agents->get_all_agents().size(), 2u); // the removed agent's subscription stayed quiet
}

// A pathing kind of its own, as the enemy and the player agents will be.
class OtherPathingKind : public AStarAgent {
public:
    using AStarAgent::AStarAgent;
};

TEST_F(AStarAgentTest, AllPathingKindsShareOneIdCounter)
{
    start(open_map(10));
    testing::internal::CaptureStdout();
    EXPECT_EQ(agents->create_pathing_agent()->get_id(), 0u);
    EXPECT_EQ(agents->create_pathing_agent()->get_id(), 1u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Creating pathing agent 0\nCreating pathing agent 1\n");
    // Drawing the id under the shared type name continues the same counter, so this agent gets 2
    // and the next one from create_pathing_agent gets 3.
    auto* other = agents->adopt(std::make_unique<OtherPathingKind>(world(), agents->take_id(pathing_agent_type)));
    EXPECT_EQ(other->get_id(), 2u);
    testing::internal::CaptureStdout();
    EXPECT_EQ(agents->create_pathing_agent()->get_id(), 3u);
    testing::internal::GetCapturedStdout();
    // The derived kind is listed under the same type name, so it counts as the fourth.
    EXPECT_EQ(agents->get_agents_of_type("A* Agent").size(), 4u);
}

} // namespace
