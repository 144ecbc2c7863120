/*
 * Wires the program together: it reads the options, opens a map file if one is given, fills in the
 * start-up steps and hands them to run_program. The steps are lambdas that refer to locals of
 * main, so those objects must live until run_program returns. The hook before each update advances
 * the music and serves tracing and measuring. Afterwards the parts are taken down in an order that
 * keeps the GL context alive for as long as something needs it.
 */
#include <memory>

#include "create_window.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/startup.h"
#include "files/opened_map.h"
#include "files/serialization_system.h"
#include "frame_measurement.h"
#include "gl_renderer.h"
#include "fonts/interface_font.h"
#include "heap_settings.h"
#include "imgui_windows.h"
#include "inspector/inspector.h"
#include "music/midi_sequencer.h"
#include "program_options.h"
#include "project_table/program_context.h"
#include "project_table/project_table.h"
#include "sdl_message_pump.h"
#include "sdl_window.h"
#include "update_trace.h"

int main(int argc, char** argv)
{
    // Comes before anything else so that the allocations that follow already meet the fixed
    // threshold.
    keep_large_blocks_out_of_the_heap();
    ProgramContext program;
    ProgramOptions options;
    // A result of 0 or more ends the program with that exit code; a negative one means carry on.
    if (const int exit_code = parse_program_options(argc, argv, options); exit_code >= 0) {
        return exit_code;
    }
    if (!options.map_file.empty()) {
        auto opened = std::make_shared<OpenedMap>();
        if (const std::string problem = open_map(options.map_file, *opened); !problem.empty()) {
            log_line("Map " + options.map_file + (problem.starts_with("line ") ? ", " : ": ") + problem);
            return 2;
        }
        context().opened_map = std::move(opened);
    }

    SdlWindow window;
    SdlMessagePump pump(window);
    GlRenderer* gl = nullptr;
    Inspector inspector;
    ImGuiWindows inspector_windows;

    StartupSteps steps;
    steps.check_processor = processor_supports_vector_maths;
    steps.create_renderer = [&gl] {
        auto created = std::make_unique<GlRenderer>();
        // The unique_ptr hands ownership to the caller, while gl stays as a plain pointer for the
        // later steps. It is null until this step has run, so the renderer must be created before
        // the window step uses it.
        gl = created.get();
        return created;
    };
    steps.start_serialization = [] {
        std::unique_ptr<SerializationSystem>& serialization = context().serialization;
        serialization = std::make_unique<SerializationSystem>();
        return serialization->initialize();
    };
    steps.create_window = [&] {
        if (!create_window(window, *gl, pump)) {
            return false;
        }
        if (options.measure) {
            // Measuring needs uncapped frames; with pacing on, the waiting would be measured too.
            gl->set_presentation_pacing(false);
        }
        // The inspector's windows use the interface's face; without them it draws its own panel.
        InterfaceFont font;
        std::string font_problem;
        // If no font loads, the empty name makes ImGui use its built-in one. If the windows fail
        // to start, the step still succeeds and no event filter is set.
        if (inspector_windows.initialize(window.handle(), font.load(font_problem) ? font.file() : std::string())) {
            inspector.set_windows(&inspector_windows);
            pump.set_event_filter([&](const SDL_Event& event) {
                return inspector_windows.on_event(event, inspector.is_visible() || inspector.keys_shown());
            });
        }
        return true;
    };
    install_project_table(steps);
    steps.start_project = options.start_project;
    steps.pump = &pump;
    steps.wait_for_key = wait_for_key_if_interactive;

    UpdateTrace trace;
    FrameMeasurement measurement;
    uint64_t updates = 0;
    context().input.set_logging(options.trace);
    steps.configure_engine = [&](Engine& tick_engine) {
        inspector.install(tick_engine);
        tick_engine.set_pre_update([&] {
            // The music is opened by the first project that plays it, so the
            // other projects run on machines without MIDI.
            if (MidiSequencer* midi_sequencer = context().midi_sequencer.get()) {
                midi_sequencer->Advance();
            }
            if (options.trace) {
                trace.on_update();
            }
            // Updates are counted only while measuring, as the short circuit skips the increment
            // otherwise. Once on_update returns true, the picture is saved and the engine is told
            // to stop.
            if (options.measure && measurement.on_update(++updates, *gl)) {
                gl->take_screenshot("Performance_");
                tick_engine.stop_engine();
            }
        });
        if (options.trace) {
            tick_engine.set_idle_tick([&] { trace.on_idle_tick(); });
        }
    };
    const int exit_code = run_program(steps);
    // The renderer's GL objects and ImGui's go before the window and SDL do (start-up failures leave them alive).
    pump.set_event_filter(nullptr);
    inspector.set_windows(nullptr);
    // Needs the GL context, so it precedes the renderer's reset, whose destructor deletes that
    // context. If ImGui never started, this does nothing.
    inspector_windows.shutdown();
    context().renderer.reset();
    return exit_code;
}
