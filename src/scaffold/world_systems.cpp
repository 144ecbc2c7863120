/*
 * Fills a world's system slots at the start of a run and empties them at the end, calling
 * shutdown() on the interface and the agent system before each is freed.
 */
#include "scaffold/world_systems.h"

#include <memory>

#include "agents/agent_system.h"
#include "engine/log.h"
#include "pathfinding/astar_pather.h"
#include "ui/ui_system.h"
#include "world/terrain.h"
#include "world/world.h"

void create_world_systems(World& world, bool with_pather)
{
    world.terrain = std::make_unique<Terrain>(world.events);
    world.agents = std::make_unique<AgentSystem>(world);
    world.ui = std::make_unique<UISystem>();
    if (with_pather) {
        world.pather = std::make_unique<AStarPather>(world);
    }
}

// Every step accepts an empty slot, so a world without a pather, or one already torn down, passes
// through unharmed.
void destroy_world_systems(World& world, bool log)
{
    world.pather.reset();
    if (world.ui) {
        world.ui->shutdown();
    }
    world.ui.reset();
    if (world.agents) {
        world.agents->shutdown();
    }
    world.agents.reset();
    if (log) {
        log_line("    Shutting Down Terrain System...");
    }
    world.terrain.reset();
}
