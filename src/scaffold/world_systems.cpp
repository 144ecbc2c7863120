#include "scaffold/world_systems.h"

#include <memory>

#include "agents/agent_system.h"
#include "engine/log.h"
#include "pathfinding/astar_pather.h"
#include "ui/ui_system.h"
#include "world/terrain.h"

void create_world_systems(bool with_pather)
{
    terrain = std::make_unique<Terrain>();
    agents = std::make_unique<AgentSystem>();
    ui = std::make_unique<UISystem>();
    if (with_pather) {
        pather = std::make_unique<AStarPather>();
    }
}

void destroy_world_systems(bool log)
{
    pather.reset();
    if (ui) {
        ui->shutdown();
    }
    ui.reset();
    if (agents) {
        agents->shutdown();
    }
    agents.reset();
    if (log) {
        log_line("    Shutting Down Terrain System...");
    }
    terrain.reset();
}
