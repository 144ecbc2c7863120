#include "project_table/headless_process.h"

#include <memory>

#include "agents/agent_system.h"
#include "engine/counter.h"
#include "engine/engine.h"
#include "engine/main_loop.h"
#include "engine/random.h"
#include "engine/startup.h"
#include "files/serialization_system.h"
#include "pathfinding/astar_pather.h"
#include "project_table/process_state.h"
#include "project_table/project_table.h"
#include "rendering/recording_renderer.h"
#include "scaffold/world_systems.h"
#include "world/terrain.h"

namespace {

QuitOnlyPump quit_requests;

bool start_world(bool with_pather)
{
    create_world_systems(with_pather);
    return terrain->initialize() && agents->initialize() && (!pather || pather->initialize());
}

} // namespace

bool start_headless_process(const HeadlessSettings& settings)
{
    stop_headless_process();
    quit_requests = QuitOnlyPump();

    StartupSteps steps;
    install_project_table(steps);
    steps.create_renderer = [&settings] {
        return std::make_unique<RecordingRenderer>(settings.width, settings.height);
    };
    if (!settings.folder.empty()) {
        steps.start_serialization = [&settings] {
            serialization = std::make_unique<SerializationSystem>();
            return serialization->initialize_from(settings.folder);
        };
    }
    steps.pump = &quit_requests;
    steps.counter = settings.counter;
    steps.configure_engine = [&settings](Engine&) {
        random_generator.seed(settings.seed);
        if (settings.before_project) {
            settings.before_project();
        }
    };

    steps.start_project = settings.project.value_or(Project::PROJECT_FINAL);
    steps.without_project = !settings.project;
    bool started = !start_program(steps).has_value();
    if (started && !settings.project && settings.world) {
        started = start_world(true);
    }
    return started;
}

RecordingRenderer& headless_renderer()
{
    return static_cast<RecordingRenderer&>(*renderer);
}

void stop_headless_process()
{
    if (current_project) {
        current_project->shutdown();
        current_project.reset();
    }
    destroy_world_systems(false);
    reset_process_state();
}
