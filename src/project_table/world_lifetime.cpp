#include <utility>

#include "agents/agent_system.h"
#include "behavior/behavior_tree_builder.h"
#include "path_testing/path_tester.h"
#include "pathfinding/astar_pather.h"
#include "ui/ui_system.h"
#include "world/world.h"

// Here, where every system of a world is a complete type.

World::World(SerializationSystem working_folders, uint64_t world_seed)
    : folders(std::move(working_folders)), seed(world_seed), random(world_seed)
{
}

World::~World()
{
    // The reverse of the order the scaffold creates them in; a project's
    // shutdown has usually ended them already.
    behavior_tree_builder.reset();
    path_tester.reset();
    pather.reset();
    ui.reset();
    agents.reset();
    terrain.reset();
}
