/*
 * Starts and ends Project Two through the global project pointer; a project that fails to start
 * stays there for close_path_test_session() to shut down.
 */
#include "project_two/path_test_session.h"

#include "engine/event_hub.h"
#include "engine/input.h"
#include "pathfinding/astar_pather.h"
#include "project_two/project_two.h"

bool open_path_test_session()
{
    current_project = std::make_unique<ProjectTwo>();
    if (!current_project->initialize() || !current_project->finalize()) {
        return false;
    }
    // finalize() turns painting on, so this must follow it.
    pather->set_painting(false);
    return true;
}

void close_path_test_session()
{
    if (current_project) {
        current_project->shutdown();
        current_project.reset();
    }
    event_hub.clear_subscriptions();
    input.reset();
}
