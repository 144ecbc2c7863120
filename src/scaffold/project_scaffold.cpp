#include "scaffold/project_scaffold.h"

#include <array>
#include <utility>

#include "agents/agent_system.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/keys.h"
#include "engine/log.h"
#include "pathfinding/astar_pather.h"
#include "ui/ui_system.h"
#include "world/terrain.h"

ProjectScaffold::ProjectScaffold(std::string name, bool uses_pather) : name(std::move(name)), uses_pather(uses_pather)
{
}

bool ProjectScaffold::initialize()
{
    log_line("Initializing " + name + "...");
    terrain = std::make_unique<Terrain>();
    agents = std::make_unique<AgentSystem>();
    ui = std::make_unique<UISystem>();
    if (uses_pather) {
        pather = std::make_unique<AStarPather>();
    }
    create_own_systems();

    if (!terrain->initialize() || !agents->initialize()) {
        return false;
    }
    log_line("    Initializing UI System...");
    if (uses_pather && !pather->initialize()) {
        return false;
    }
    return initialize_own_systems();
}

void ProjectScaffold::shutdown()
{
    log_line("Shutting Down " + name + "...");
    release_own_systems();
    if (uses_pather) {
        pather.reset();
    }
    if (ui) {
        ui->shutdown();
    }
    ui.reset();
    if (agents) {
        agents->shutdown();
    }
    agents.reset();
    log_line("    Shutting Down Terrain System...");
    terrain.reset();
}

void ProjectScaffold::common_update()
{
    ui->update();
    input.dispatch_keys();
    input.poll_and_dispatch_mouse();
    update_own();
    agents->update(delta_time);
}

void ProjectScaffold::bind_switch_keys(Project::Type own)
{
    static constexpr std::array<std::pair<int, Project::Type>, 4> switch_keys{{
        {KEY_F1, Project::PROJECT_ONE},
        {KEY_F2, Project::PROJECT_TWO},
        {KEY_F3, Project::PROJECT_THREE},
        {KEY_F4, Project::PROJECT_FINAL},
    }};
    for (const auto& key_and_type : switch_keys) {
        const Project::Type type = key_and_type.second;
        if (type != own) {
            input.bind_key(key_and_type.first, Trigger::ON_PRESS, [type] { engine->change_project(type); });
        }
    }
}
