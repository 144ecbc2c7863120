/*
 * Runs a project's life cycle around virtual hooks: it creates the shared world systems,
 * initialises them, steps them and destroys them. update() stores the time step before calling
 * update_world(), because common_update() passes world.delta_time on to the agents.
 */
#include "scaffold/project_scaffold.h"

#include <utility>

#include "agents/agent_system.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/keys.h"
#include "engine/log.h"
#include "engine/process_context.h"
#include "scaffold/world_systems.h"
#include "pathfinding/astar_pather.h"
#include "ui/ui_system.h"
#include "world/terrain.h"

ProjectScaffold::ProjectScaffold(std::string name, bool uses_pather, std::unique_ptr<World> run)
    : WorldProject(std::move(run)), name(std::move(name)), uses_pather(uses_pather)
{
}

bool ProjectScaffold::initialize()
{
    log_line("Initializing " + name + "...");
    create_world_systems(world, uses_pather);
    // Own systems are created before anything is initialised, so they already exist when the
    // terrain and agents start up.
    create_own_systems();

    if (!world.terrain->initialize(world.folders.get_maps_path()) || !world.agents->initialize()) {
        return false;
    }
    log_line("    Initializing UI System...");
    if (uses_pather && !world.pather->initialize()) {
        return false;
    }
    return initialize_own_systems();
}

void ProjectScaffold::shutdown()
{
    log_line("Shutting Down " + name + "...");
    // Own systems go first, while the world systems they may use still exist.
    release_own_systems();
    destroy_world_systems(world, true);
}

void ProjectScaffold::update(float dt)
{
    world.delta_time = dt;
    ++world.update_count;
    update_world();
}

void ProjectScaffold::common_update()
{
    InputSystem& input = context().input;
    world.ui->update();
    input.dispatch_keys();
    input.poll_and_dispatch_mouse();
    update_own();
    // Agents come last, so they act on this update's input and project logic.
    world.agents->update(world.delta_time);
}

void ProjectScaffold::bind_switch_keys(Project::Type own)
{
    for (const Engine::SwitchKey& switch_key : context().engine->get_switch_keys()) {
        const Project::Type type = switch_key.type;
        if (type != own) {
            // `type` is captured by value because the handler runs after this loop has ended.
            context().input.bind_key(switch_key.key, Trigger::ON_PRESS, [type] { context().engine->change_project(type); });
        }
    }
}
