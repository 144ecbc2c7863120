/*
 * Builds and tears down the process-wide objects for a path test run, destroying them in reverse
 * order of creation.
 */
#include "pathfinding/scene/path_test_session.h"

#include "agents/agent_system.h"
#include "engine/event_hub.h"
#include "pathfinding/astar_pather.h"
#include "pathfinding/scene/path_tester.h"
#include "world/terrain.h"

bool open_path_test_session()
{
    terrain = std::make_unique<Terrain>();
    agents = std::make_unique<AgentSystem>();
    pather = std::make_unique<AStarPather>();
    path_tester = std::make_unique<PathTester>();
    // Stops at the first failure; the objects already created stay in their pointers until the
    // session is closed.
    if (!terrain->initialize() || !agents->initialize() || !pather->initialize() || !path_tester->initialize()) {
        return false;
    }
    path_tester->set_agent(agents->create_pathing_agent());
    path_tester->select_next_test();
    return true;
}

void close_path_test_session()
{
    path_tester.reset();
    pather.reset();
    // Null when no session was opened, so closing then skips the shutdown.
    if (agents) {
        agents->shutdown();
    }
    agents.reset();
    terrain.reset();
    event_hub.clear_subscriptions();
}
