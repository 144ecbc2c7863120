#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "engine/keys.h"
#include "engine/state_digest.h"
#include "project_table/project_table.h"
#include "scaffold/world_project.h"
#include "support/test_process.h"
#include "world/world.h"

// A run of one project of the table in a process of the test's own, driven
// update by update: what arrives before each update (keys, the mouse), each
// update's time step, and the digest after it.
struct RunInput {
    uint64_t update = 0; // arrives before this update (0: the first)
    bool key = false;    // a key press and release, else the mouse
    int key_code = 0;
    int x = 0;
    int y = 0;
    bool left = false;
    bool right = false;
};

struct RunRecording {
    Project::Type project = Project::PROJECT_ONE;
    uint64_t seed = 0;
    std::vector<float> steps;
    std::vector<RunInput> inputs;
    std::vector<uint64_t> hand_overs;      // the updates that took a background build's table
    std::vector<uint64_t> tree_hand_overs; // the updates that took a look at the tree folder
    std::vector<uint64_t> digests;         // after each update
    // The working folders the run reads.
    std::filesystem::path content = TESSALY_CONTENT_DIR;
    // Called before each update with its number and the running project (files changed outside the run).
    std::function<void(uint64_t update, Project& project)> before_update{};
};

// Random use of a project: now and then a key it binds or a move, click or
// drag of the mouse anywhere in the 1024 x 768 window; time steps around 1/60 s.
inline RunRecording random_use(Project::Type project, uint64_t seed, size_t updates, const std::vector<int>& keys)
{
    RunRecording run;
    run.project = project;
    run.seed = seed;
    std::mt19937_64 random(seed * 7919 + 1);
    std::uniform_real_distribution<float> step(0.5f / 60.0f, 1.5f / 60.0f);
    bool left = false;
    bool right = false;
    int x = 512;
    int y = 384;
    for (uint64_t update = 0; update < updates; ++update) {
        run.steps.push_back(step(random));
        const uint64_t roll = random() % 100;
        if (roll < 3 && !keys.empty()) {
            run.inputs.push_back({.update = update, .key = true, .key_code = keys[random() % keys.size()]});
        } else if (roll < 20) {
            if (random() % 3 != 0) {
                x = int(random() % 1024);
                y = int(random() % 768);
            }
            if (random() % 4 == 0) {
                left = !left;
            } else if (random() % 8 == 0) {
                right = !right;
            }
            run.inputs.push_back({.update = update, .x = x, .y = y, .left = left, .right = right});
        }
    }
    return run;
}

// Plays `run` (steps and inputs) in a new process and world; fills its
// digests, and its hand-overs unless `replay` (then they are followed).
inline void play(RunRecording& run, bool replay)
{
    TestProcess test_process(run.seed, run.content);
    ProcessContext& process = test_process.process();
    ManualCounter& clock = test_process.clock;
    FakeMouse& mouse = test_process.mouse;

    std::unique_ptr<Project> project =
        find_project(run.project)->create(std::make_unique<World>(*process.serialization, run.seed));
    World& world = static_cast<WorldProject&>(*project).get_world();
    if (replay) {
        world.table_hand_overs.replaying = true;
        world.table_hand_overs.planned = run.hand_overs;
        world.tree_hand_overs.replaying = true;
        world.tree_hand_overs.planned = run.tree_hand_overs;
    }
    const bool started = project->initialize() && project->finalize();
    run.digests.clear();
    if (!started) {
        return;
    }
    size_t next_input = 0;
    for (uint64_t update = 0; update < run.steps.size(); ++update) {
        if (run.before_update) {
            run.before_update(update, *project);
        }
        for (; next_input < run.inputs.size() && run.inputs[next_input].update == update; ++next_input) {
            const RunInput& input = run.inputs[next_input];
            if (input.key) {
                process.input.on_key_message(input.key_code, true);
                process.input.on_key_message(input.key_code, false);
            } else {
                mouse.x = input.x;
                mouse.y = input.y;
                mouse.buttons[MOUSE_LEFT] = input.left;
                mouse.buttons[MOUSE_RIGHT] = input.right;
            }
        }
        clock.advance(uint64_t(double(run.steps[update]) * double(clock.frequency())));
        project->update(run.steps[update]);
        process.renderer->render(project.get());
        StateDigest digest;
        project->digest(digest);
        run.digests.push_back(digest.get());
    }
    if (!replay) {
        run.hand_overs = world.table_hand_overs.done;
        run.tree_hand_overs = world.tree_hand_overs.done;
    }
    project->shutdown();
}
