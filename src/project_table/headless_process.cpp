/*
 * Runs the program's start-up with a recording renderer and a quit-only pump in place of a window,
 * and tears it down again. start builds the context, fills in the start-up steps and, when no
 * project is wanted, may add a world of its own. The accessors need a started process; stop undoes
 * it all and does nothing when called again.
 */
#include "project_table/headless_process.h"

#include <cassert>
#include <memory>

#include "agents/agent_system.h"
#include "engine/engine.h"
#include "engine/startup.h"
#include "files/serialization_system.h"
#include "pathfinding/astar_pather.h"
#include "project_table/project_table.h"
#include "rendering/recording_renderer.h"
#include "scaffold/world_project.h"
#include "scaffold/world_systems.h"
#include "world/terrain.h"
#include "world/world.h"

HeadlessProcess::HeadlessProcess() = default;

HeadlessProcess::~HeadlessProcess()
{
    stop();
}

bool HeadlessProcess::start(const HeadlessSettings& settings)
{
    stop();
    program = std::make_unique<ProgramContext>();
    quit_requests = QuitOnlyPump();

    StartupSteps steps;
    install_project_table(steps);
    steps.create_renderer = [&settings] {
        return std::make_unique<RecordingRenderer>(settings.width, settings.height);
    };
    if (!settings.folder.empty()) {
        steps.start_serialization = [&settings] {
            std::unique_ptr<SerializationSystem>& serialization = context().serialization;
            serialization = std::make_unique<SerializationSystem>();
            return serialization->initialize_from(settings.folder);
        };
    }
    steps.pump = &quit_requests;
    steps.counter = settings.counter;
    steps.configure_engine = [&settings](Engine&) {
        // Seeded before the hook runs, so before_project already finds the generator in its seeded
        // state.
        context().random.seed(settings.seed);
        if (settings.before_project) {
            settings.before_project();
        }
    };

    steps.start_project = settings.project.value_or(Project::PROJECT_FINAL);
    steps.without_project = !settings.project;
    // start_program returns a value when it fails, hence the negation.
    bool started = !start_program(steps).has_value();
    if (started && !settings.project && settings.world) {
        ProcessContext& process = context();
        // The world gets its own copy of the working folders, or a default-constructed one when
        // none were started.
        SerializationSystem folders = process.serialization ? *process.serialization : SerializationSystem();
        own_world = std::make_unique<World>(std::move(folders), process.random());
        World& made = *own_world;
        create_world_systems(made, true);
        // The chain stops at the first failure; what was built stays until stop or the next start.
        started = made.terrain->initialize(made.folders.get_maps_path()) && made.agents->initialize() &&
                  made.pather->initialize();
    }
    return started;
}

void HeadlessProcess::stop()
{
    if (!program) {
        return;
    }
    // The world's systems are ended while the context still exists.
    if (own_world) {
        destroy_world_systems(*own_world, false);
        own_world.reset();
    }
    program.reset(); // ends the project first
}

RecordingRenderer& HeadlessProcess::renderer()
{
    // The cast relies on start having installed a RecordingRenderer through create_renderer.
    return static_cast<RecordingRenderer&>(*program->get().renderer);
}

Engine& HeadlessProcess::engine()
{
    return *program->get().engine;
}

World& HeadlessProcess::world()
{
    if (own_world) {
        return *own_world;
    }
    // Every project of the table is a world project.
    return static_cast<WorldProject&>(*engine().get_project()).get_world();
}
