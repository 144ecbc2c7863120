#include "scaffold/project_scaffold.h"

#include <utility>

#include "agents/agent_system.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/keys.h"
#include "engine/log.h"
#include "scaffold/world_systems.h"
#include "pathfinding/astar_pather.h"
#include "ui/ui_system.h"
#include "world/terrain.h"

ProjectScaffold::ProjectScaffold(std::string name, bool uses_pather) : name(std::move(name)), uses_pather(uses_pather)
{
}

bool ProjectScaffold::initialize()
{
    log_line("Initializing " + name + "...");
    create_world_systems(uses_pather);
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
    destroy_world_systems(true);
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
    for (const Engine::SwitchKey& switch_key : engine->get_switch_keys()) {
        const Project::Type type = switch_key.type;
        if (type != own) {
            input.bind_key(switch_key.key, Trigger::ON_PRESS, [type] { engine->change_project(type); });
        }
    }
}
