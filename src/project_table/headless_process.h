#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>

#include "engine/project.h"

class Counter;
class RecordingRenderer;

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
    // The shared random generator's seed, set where the program seeds it.
    uint64_t seed = std::mt19937_64::default_seed;
    // Replaces process-wide services (a MIDI port, a music library) before the project starts.
    std::function<void()> before_project{};
};

// The program's start-up steps without a window: the process is reset, then
// the engine, a recording renderer, the working folders and the project come
// up in the program's order with the project table installed, so switch keys,
// project checks and switches behave as in the program. True when everything
// started (the log says why not).
bool start_headless_process(const HeadlessSettings& settings);
// The renderer of the headless process.
RecordingRenderer& headless_renderer();
// Shuts the project down (or the world systems) and resets the process.
void stop_headless_process();
