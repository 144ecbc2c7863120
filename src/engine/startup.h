#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/engine.h"

class Renderer;
class MessagePump;

// What the program plugs into the start-up sequence.
struct StartupSteps {
    // The processor offers the vector instructions the maths needs.
    std::function<bool()> check_processor;
    std::function<std::unique_ptr<Renderer>()> create_renderer;
    // Finds the working folders; false after logging.
    std::function<bool()> start_serialization;
    // Creates the window and every rendering resource; false after logging.
    std::function<bool()> create_window;
    Engine::ProjectFactory project_factory;
    Engine::ProjectCheck project_check;
    std::vector<Engine::SwitchKey> switch_keys;
    // The project the program starts in.
    Project::Type start_project = Project::PROJECT_FINAL;
    // Start-up ends before the project is allocated (tests that build their own world).
    bool without_project = false;
    // Hooks the engine up to the music sequencer and similar per-update services.
    std::function<void(Engine&)> configure_engine;
    MessagePump* pump = nullptr;
    // Waits for Enter when a person is watching; scripts never block.
    std::function<void()> wait_for_key;
    const Counter* counter = nullptr;
};

bool processor_supports_vector_maths();
void wait_for_key_if_interactive();

// Start-up, main loop and shutdown; returns the process exit code
// (0 after a quit, 1 when the processor check fails, -2 when start-up fails).
int run_program(StartupSteps& steps);

// The start-up alone: none when the project runs, else the exit code. The
// engine's quit requests go to `steps.pump`, when there is one.
std::optional<int> start_program(StartupSteps& steps);
// Shuts the running project down and destroys the renderer.
void stop_program();
