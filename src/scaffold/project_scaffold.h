#pragma once
#include <string>

#include "scaffold/world_project.h"

// Every project is assembled here. The scaffold creates the per-project
// systems (terrain, agent system, interface and, when asked, the pather) in
// the order and with the log lines every project shares, and destroys them
// in the reverse order; a project adds only what is its own through the hooks.
//
// initialize(): "Initializing <name>...", create terrain, agent system,
// interface, pather, then create_own_systems(); initialise terrain and agent
// system; "    Initializing UI System..."; initialise the pather; then
// initialize_own_systems(). The first failure returns false.
//
// shutdown(): "Shutting Down <name>...", release_own_systems(), then the
// world systems go in reverse order (world_systems.h).
class ProjectScaffold : public WorldProject {
public:
    bool initialize() final;
    void shutdown() final;
    // Takes the time step into the world, counts the update, then runs it.
    void update(float dt) final;

protected:
    // `name` as the log lines show it: "Project One", ..., "Final Project".
    ProjectScaffold(std::string name, bool uses_pather, std::unique_ptr<World> run);

    virtual void create_own_systems() {}
    virtual bool initialize_own_systems() { return true; }
    virtual void release_own_systems() {}
    // The project's own logic, between the mouse dispatch and the agent update.
    virtual void update_own() {}
    // One update; common_update() unless the project orders its steps otherwise.
    virtual void update_world() { common_update(); }

    // Interface hover, queued keys, queued mouse events, update_own(), agents.
    void common_update();
    // The engine's switch keys request their projects, except the key of `own`.
    void bind_switch_keys(Project::Type own);

private:
    std::string name;
    bool uses_pather;
};
