#include <cstdlib>
#include <cstring>
#include <memory>

#include "create_window.h"
#include "dev_scene.h"
#include "engine/startup.h"
#include "program_options.h"
#include "files/serialization_system.h"
#include "gl_renderer.h"
#include "music/midi_sequencer.h"
#include "project_table/project_table.h"
#include "sdl_message_pump.h"
#include "sdl_window.h"

namespace {

// TESSALY_DEV_SCENE=1 runs the development scene in place of the projects,
// TESSALY_DEV_SCENE=perf its performance measurement (a development aid for the
// end-to-end tests and the renderer's timings; see the README).
const char* development_scene_request()
{
    const char* value = std::getenv("TESSALY_DEV_SCENE");
    return value && *value ? value : nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    ProgramOptions options;
    if (const int exit_code = parse_program_options(argc, argv, options); exit_code >= 0) {
        return exit_code;
    }

    SdlWindow window;
    SdlMessagePump pump(window);
    GlRenderer* gl = nullptr;
    const char* dev_scene = development_scene_request();

    StartupSteps steps;
    steps.check_processor = processor_supports_vector_maths;
    steps.create_renderer = [&gl] {
        auto created = std::make_unique<GlRenderer>();
        gl = created.get();
        return created;
    };
    steps.start_serialization = [] {
        serialization = std::make_unique<SerializationSystem>();
        return serialization->initialize();
    };
    steps.create_window = [&] { return create_window(window, *gl, pump); };
    steps.project_factory = create_project;
    steps.project_check = project_exists;
    steps.start_project = options.start_project;
    steps.configure_engine = [](Engine& tick_engine) {
        tick_engine.set_pre_update([] { GetMidiSequencer().Advance(); });
    };
    if (dev_scene) {
        const DevScene::Mode mode = std::strcmp(dev_scene, "perf") == 0 ? DevScene::Mode::PERFORMANCE
                                                                         : DevScene::Mode::SHOWCASE;
        steps.project_check = nullptr;
        steps.configure_engine = nullptr; // the development scene plays no music
        steps.project_factory = [&gl, mode](Project::Type) -> std::unique_ptr<Project> {
            if (mode == DevScene::Mode::PERFORMANCE) {
                gl->set_presentation_pacing(false);
            }
            return std::make_unique<DevScene>(*gl, mode);
        };
    }
    steps.pump = &pump;
    steps.wait_for_key = wait_for_key_if_interactive;

    const int exit_code = run_program(steps);
    // The renderer's GL objects go before the window and SDL do (start-up failures leave it alive).
    renderer.reset();
    return exit_code;
}
