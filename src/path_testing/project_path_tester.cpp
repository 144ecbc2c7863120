/*
 * Gives a world its path tester and connects it to an agent and the events. Creation comes first,
 * because loading and attaching both go through `world.path_tester`; selection happens after a
 * successful load.
 */
#include "path_testing/project_path_tester.h"

#include <memory>

#include "path_testing/path_tester.h"
#include "path_testing/pathing_events.h"
#include "world/world.h"

void create_project_path_tester(World& world)
{
    world.path_tester = std::make_unique<PathTester>(world);
}

bool load_project_path_tester(World& world)
{
    if (!world.path_tester->initialize()) {
        return false;
    }
    world.path_tester->select_next_test();
    return true;
}

void attach_project_path_tester(World& world, AStarAgent* agent, TimeTracker& tracker, bool& tests_running)
{
    world.path_tester->set_agent(agent);
    subscribe_pathing_events(world.events, tracker, tests_running);
}
