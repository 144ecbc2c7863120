#include "path_testing/project_path_tester.h"

#include <memory>

#include "path_testing/path_tester.h"
#include "path_testing/pathing_events.h"

void create_project_path_tester()
{
    path_tester = std::make_unique<PathTester>();
}

bool load_project_path_tester()
{
    if (!path_tester->initialize()) {
        return false;
    }
    path_tester->select_next_test();
    return true;
}

void attach_project_path_tester(AStarAgent* agent, TimeTracker& tracker, bool& tests_running)
{
    path_tester->set_agent(agent);
    subscribe_pathing_events(tracker, tests_running);
}
