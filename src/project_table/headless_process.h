#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <memory>
#include <random>

#include "engine/main_loop.h"
#include "engine/project.h"
#include "project_table/program_context.h"

class Counter;
class RecordingRenderer;
struct World;

// What a process without a window starts with.
struct HeadlessSettings {
    // The working folders' root; empty: no working folders.
    std::filesystem::path folder{};
    // The project to start from the project table; none: the engine alone,
    // and `world` decides whether the per-project systems exist.
    std::optional<Project::Type> project{};
    // Without a project: terrain (its maps from the working folders), agent
    // system, interface and pather, initialised as a project does.
    bool world = false;
    int width = 1024;
    int height = 768;
    // The engine's clock; null: the system clock.
    const Counter* counter = nullptr;
    // The process generator's seed, set where the program seeds it; the
    // worlds of the projects take their seeds from it.
    uint64_t seed = std::mt19937_64::default_seed;
    // Replaces process-wide services (a MIDI port, a music library) before the project starts.
    std::function<void()> before_project{};
};

// The program without a window: a process context of its own, then the
// engine, a recording renderer, the working folders and the project in the
// program's start-up order with the project table installed, so switch keys,
// project checks and switches behave as in the program.
class HeadlessProcess {
public:
    HeadlessProcess();
    ~HeadlessProcess();
    HeadlessProcess(const HeadlessProcess&) = delete;
    HeadlessProcess& operator=(const HeadlessProcess&) = delete;

    // Starts from nothing (a running process is stopped first). True when
    // everything started (the log says why not).
    bool start(const HeadlessSettings& settings);
    // Shuts the project down (or the world systems) and ends the context.
    void stop();

    RecordingRenderer& renderer();
    Engine& engine();
    // The running project's world, or the world started without a project.
    World& world();

private:
    std::unique_ptr<ProgramContext> program;
    QuitOnlyPump quit_requests;
    std::unique_ptr<World> own_world; // without a project
};
