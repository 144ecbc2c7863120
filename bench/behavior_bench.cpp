// Behavior trees: one Project One update, and 1,000 water agents among 200
// flames and 200 plants. The allocation counter reports heap allocations per
// update (this file replaces the global operator new of the bench program).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <new>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "agents/agent_system.h"
#include "behavior/behavior_agent.h"
#include "behavior/behavior_tree_builder.h"
#include "behavior/create_behavior_agent.h"
#include "behavior/project_one.h"
#include "behavior/scenario_rules.h"
#include "behavior/tree_files.h"
#include "behavior/tree_reloader.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "files/serialization_system.h"
#include "project_table/headless_process.h"
#include "rendering/recording_renderer.h"
#include "support/test_world.h"
#include "world/world.h"

namespace {
std::atomic<int64_t> allocations{0};
}

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

const std::filesystem::path content = TESSALY_CONTENT_DIR;

// Standard output goes to /dev/null while it lives: agents narrate their
// creation. Held around a whole benchmark run, so the timed updates write
// their rare log lines as the program does (one write each) and nothing else.
class StdoutDiscarded {
public:
    StdoutDiscarded()
    {
        std::fflush(stdout);
        saved = ::dup(STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
    ~StdoutDiscarded()
    {
        std::fflush(stdout);
        ::dup2(saved, STDOUT_FILENO);
        ::close(saved);
    }
    StdoutDiscarded(const StdoutDiscarded&) = delete;
    StdoutDiscarded& operator=(const StdoutDiscarded&) = delete;

private:
    int saved = -1;
};

void BM_ProjectOneUpdate(benchmark::State& state)
{
    const StdoutDiscarded quiet;
    HeadlessProcess process;
    process.start({.folder = content, .project = Project::PROJECT_ONE, .seed = 1});
    Project& project = *process.engine().get_project();
    for (int i = 0; i < 600; ++i) { // ten seconds in: flames and plants exist
        project.update(1.0f / 60.0f);
    }
    int64_t updates = 0;
    const int64_t before = allocations.load();
    for (auto _ : state) {
        project.update(1.0f / 60.0f);
        ++updates;
    }
    state.counters["allocs/update"] = double(allocations.load() - before) / double(updates);
    state.counters["agents"] = double(process.world().agents->get_all_agents().size());
    process.stop();
}
BENCHMARK(BM_ProjectOneUpdate)->Unit(benchmark::kMicrosecond);

glm::vec3 random_point(std::mt19937_64& random)
{
    const float z = random_float(random, 1.0f, 99.0f);
    return {random_float(random, 1.0f, 99.0f), 0.0f, z};
}

// Keeps 200 growing flames and 200 plants with water: full-grown flames are
// set back to growing, put-out flames and dried plants are replaced.
void replenish(World& world)
{
    AgentSystem* agents = world.agents.get();
    for (Agent* flame : agents->get_agents_of_type("FlameAgent")) {
        Blackboard& board = static_cast<BehaviorAgent*>(flame)->get_blackboard();
        if (board.has_value<float>(board_keys::seconds_until_full_flame_size) &&
            board.get_value<float>(board_keys::seconds_until_full_flame_size) <= 0.0f) {
            board.set_value(board_keys::seconds_until_full_flame_size, 5.0f);
        }
    }
    while (agents->get_agents_of_type("FlameAgent").size() < 200) {
        create_behavior_agent(*agents, "FlameAgent", TreeType::Flame)->set_position(random_point(world.random));
    }
    while (agents->get_agents_of_type("PlantAgent").size() < 200) {
        create_behavior_agent(*agents, "PlantAgent", TreeType::Plant)->set_position(random_point(world.random));
    }
}

void BM_ThousandWaterAgents(benchmark::State& state)
{
    const StdoutDiscarded quiet;
    TestWorld run(2);
    World& world = run.world;
    world.agents = std::make_unique<AgentSystem>(world);
    AgentSystem* agents = world.agents.get();
    agents->initialize();
    world.behavior_tree_builder = std::make_unique<BehaviorTreeBuilder>();
    world.behavior_tree_builder->initialize(content / "Source/Student/Project_1/Trees");
    for (int i = 0; i < 1000; ++i) {
        BehaviorAgent* water = create_behavior_agent(*agents, "WaterAgent", TreeType::Water);
        water->set_position(random_point(world.random));
        water->set_movement_speed(20.0f);
    }
    replenish(world);
    for (int i = 0; i < 60; ++i) {
        agents->update(1.0f / 60.0f);
        replenish(world);
    }
    int64_t updates = 0;
    int64_t counted = 0;
    for (auto _ : state) {
        const int64_t before = allocations.load();
        agents->update(1.0f / 60.0f);
        counted += allocations.load() - before;
        ++updates;
        state.PauseTiming();
        replenish(world);
        state.ResumeTiming();
    }
    // Put-out flames and dried plants are freed in the pass; their
    // replacements are made outside it, so every allocation counted here
    // belongs to the update itself.
    state.counters["allocs/update"] = double(counted) / double(updates);
}
BENCHMARK(BM_ThousandWaterAgents)->Unit(benchmark::kMillisecond);

// The shipped trees in a scratch folder with Flame.txt replaced by a flame tree
// of `bytes` bytes: its usual nodes under a sequencer with as many idle leaves
// as fill it.
class FlameTreeFolder {
public:
    explicit FlameTreeFolder(size_t bytes)
    {
        folder = std::filesystem::temp_directory_path() / ("tessaly_bench_trees_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::copy(content / "Source/Student/Project_1/Trees", folder);
        text = "TREENAME(Flame)\nTREENODE(D_FlameSetup, 0)\n    TREENODE(C_Sequencer, 1)\n";
        const std::string leaf = "        TREENODE(L_Idle, 2)\n";
        while (text.size() + leaf.size() <= bytes) {
            text += leaf;
        }
        nodes = size_t(std::count(text.begin(), text.end(), '\n')) - 1;
    }
    ~FlameTreeFolder() { std::filesystem::remove_all(folder); }
    FlameTreeFolder(const FlameTreeFolder&) = delete;
    FlameTreeFolder& operator=(const FlameTreeFolder&) = delete;

    // Saves the flame tree again, one byte longer or shorter than last time,
    // so that a look sees a changed file.
    void save()
    {
        longer = !longer;
        std::ofstream(folder / "Flame.txt", std::ios::trunc) << text << (longer ? "\n" : "");
    }

    std::filesystem::path folder;
    std::string text;
    size_t nodes = 0;

private:
    bool longer = false;
};

// The work a look does on the worker when Flame.txt of range(0) bytes has
// changed: list the folder, read the file and parse it.
void BM_TreeFileLook(benchmark::State& state)
{
    FlameTreeFolder trees(size_t(state.range(0)));
    TreeFolderEntries entries;
    std::string problem;
    examine_tree_folder(trees.folder, entries, problem);
    for (auto _ : state) {
        state.PauseTiming();
        trees.save();
        state.ResumeTiming();
        TreeFolderLook look = look_at_tree_folder(trees.folder, entries, {});
        benchmark::DoNotOptimize(look);
        state.PauseTiming();
        entries = std::move(look.entries);
        look.outcomes.clear(); // a deep description goes outside the timing
        state.ResumeTiming();
    }
    state.counters["nodes"] = double(trees.nodes);
}
BENCHMARK(BM_TreeFileLook)->Arg(100)->Arg(int64_t(max_tree_file_bytes))->Unit(benchmark::kMillisecond);

// The update that takes a finished look's result on the window's thread: the
// flame tree of range(0) bytes replaces the builder's, and range(1) running
// flames get a new copy of it.
void BM_TreeFileHandOver(benchmark::State& state)
{
    const StdoutDiscarded quiet;
    TestWorld run(3);
    World& world = run.world;
    world.agents = std::make_unique<AgentSystem>(world);
    world.agents->initialize();
    world.behavior_tree_builder = std::make_unique<BehaviorTreeBuilder>();
    world.behavior_tree_builder->initialize(content / "Source/Student/Project_1/Trees");
    for (int64_t i = 0; i < state.range(1); ++i) {
        create_behavior_agent(*world.agents, "FlameAgent", TreeType::Flame)->set_position(random_point(world.random));
    }
    FlameTreeFolder trees(size_t(state.range(0)));
    TreeReloader reloader(world);
    reloader.watch(trees.folder);
    std::chrono::nanoseconds now{0};
    reloader.update(now);
    for (auto _ : state) {
        state.PauseTiming();
        trees.save();
        now += TreeReloader::interval;
        ++world.update_count;
        reloader.update(now); // starts the look
        reloader.wait_for_look();
        ++world.update_count;
        state.ResumeTiming();
        reloader.update(now + std::chrono::nanoseconds(1));
    }
    state.counters["nodes"] = double(trees.nodes);
}
BENCHMARK(BM_TreeFileHandOver)
    ->Args({100, 10})
    ->Args({int64_t(max_tree_file_bytes), 1})
    ->Args({int64_t(max_tree_file_bytes), 10})
    ->Unit(benchmark::kMillisecond);

} // namespace
