#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "agents/astar_agent.h"
#include "engine/counter.h"
#include "engine/process_context.h"
#include "engine/time_tracker.h"
#include "files/serialization_system.h"
#include "path_testing/pathing_events.h"
#include "pathfinding/astar_method.h"
#include "pathfinding/goal_bounding.h"
#include "pathfinding/search_methods.h"
#include "support/pathing_world.h"
#include "support/random_walls.h"

// Tables built on a worker thread while the pather's owner keeps running: a
// request waits for them and is then answered as a synchronous build answers
// it; a superseded build leaves nothing behind; the time of the request
// counts the search only.
namespace {

constexpr int32_t floyd_warshall = 1;
constexpr int32_t goal_bounding = 3;
constexpr int32_t jps_plus_goal_bounding = 5;

// Octile length of a path of world points on a map of `side` cells.
double path_cost(const std::vector<glm::vec3>& path, int32_t side)
{
    const float cell = 100.0f / float(side);
    double cost = 0.0;
    for (size_t i = 1; i < path.size(); ++i) {
        const bool diagonal = std::abs(path[i].x - path[i - 1].x) > cell / 2 && std::abs(path[i].z - path[i - 1].z) > cell / 2;
        cost += diagonal ? std::sqrt(2.0) : 1.0;
    }
    return cost;
}

// The cache files and their temporary forms in the output folder.
std::vector<std::string> table_files()
{
    std::vector<std::string> names;
    const std::filesystem::path output = context().serialization->get_output_path();
    if (std::filesystem::is_directory(output)) {
        for (const auto& entry : std::filesystem::directory_iterator(output)) {
            const std::string name = entry.path().filename().string();
            if (name.find("GoalBounding") != std::string::npos) {
                names.push_back(name);
            }
        }
    }
    return names;
}

class BackgroundBuildWorld : public PathingWorld {
protected:
    void start_with_agent(const std::vector<std::string>& rows)
    {
        start(rows);
        std::filesystem::create_directories(context().serialization->get_output_path());
        agent = agents->create_pathing_agent();
        agent->set_movement_mode(NO_MOVEMENT);
        pather->set_background_builds(true);
    }

    void use_method(int32_t method)
    {
        PathSettings settings = agent->get_settings();
        settings.method = method;
        settings.single_step = false;
        agent->set_settings(settings);
    }

    // Updates the agent until its request is answered.
    void wait_for_answer()
    {
        while (agent->is_request_in_progress()) {
            agent->update(0.0f);
            std::this_thread::yield();
        }
    }

    // A new pather, as Project Two starts with: no tables yet.
    void fresh_pather(bool background)
    {
        replace_pather();
        pather->initialize();
        pather->set_painting(true);
        pather->set_background_builds(background);
    }

    AStarAgent* agent = nullptr;
};

class BackgroundAnswerTest : public BackgroundBuildWorld, public ::testing::WithParamInterface<int32_t> {};

TEST_P(BackgroundAnswerTest, RequestDuringTheBuildIsAnsweredAfterItAsASynchronousBuildAnswersIt)
{
    const int32_t method = GetParam();
    std::mt19937 rng(77);
    std::vector<std::string> rows = random_wall_rows(40, 40, 0.15, rng);
    rows[1][1] = rows[38][37] = '.';
    start_with_agent(rows);
    use_method(method);
    const glm::vec3 start = centre(1, 1);
    const glm::vec3 goal = centre(38, 37);

    testing::internal::CaptureStdout();
    agent->set_position(start);
    agent->request_path(goal, true);
    const bool waited = agent->is_request_in_progress() && pather->is_building() && agent->get_query().path.empty();
    wait_for_answer();
    const std::string log = testing::internal::GetCapturedStdout();
    const std::vector<glm::vec3> in_background = agent->get_query().path;
    EXPECT_TRUE(waited) << "the request should wait while the table is built";
    EXPECT_FALSE(pather->is_building());
    EXPECT_NE(log.find("Built the " + std::string(method_name(method)) + " table in "), std::string::npos) << log;
    EXPECT_EQ(pather->get_last_build_text().rfind("Built the ", 0), 0u);
    if (method != floyd_warshall) {
        const std::vector<std::string> files = table_files();
        ASSERT_EQ(files.size(), 1u) << "the finished table is cached, without a temporary file";
        EXPECT_EQ(files[0].substr(files[0].size() - 4), ".bin");
        std::filesystem::remove(context().serialization->get_output_path() / files[0]);
    }

    testing::internal::CaptureStdout();
    fresh_pather(false);
    agent->set_position(start);
    agent->request_path(goal, true);
    const bool answered_at_once = !agent->is_request_in_progress();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(answered_at_once);
    const std::vector<glm::vec3>& synchronous = agent->get_query().path;
    ASSERT_FALSE(synchronous.empty());
    EXPECT_EQ(in_background, synchronous);
    EXPECT_DOUBLE_EQ(path_cost(in_background, 40), path_cost(synchronous, 40));
}

INSTANTIATE_TEST_SUITE_P(TableMethods, BackgroundAnswerTest,
                         ::testing::Values(floyd_warshall, goal_bounding, jps_plus_goal_bounding));

enum class Supersede { MAP_CHANGE, METHOD_CHANGE, CLICK_WITH_ANOTHER_METHOD, NEW_PATHER };

class SupersededBuildTest : public BackgroundBuildWorld, public ::testing::WithParamInterface<Supersede> {};

TEST_P(SupersededBuildTest, LeavesNoTableNoCacheFileAndNoTemporaryFile)
{
    // Large enough that the build is still running when it is superseded.
    constexpr int32_t side = 128;
    folder.write("Maps/other.json", map_text(8, 8));
    start_with_agent(open_map(side));
    use_method(goal_bounding);

    testing::internal::CaptureStdout();
    agent->set_position(centre(0, 0));
    agent->request_path(centre(side - 1, side - 1), true);
    const bool building = pather->is_building();
    switch (GetParam()) {
    case Supersede::MAP_CHANGE:
        terrain->change_map(1);
        break;
    case Supersede::METHOD_CHANGE:
        agent->next_method();
        break;
    case Supersede::CLICK_WITH_ANOTHER_METHOD:
        use_method(0);
        agent->request_path(centre(side - 1, 0), true);
        EXPECT_FALSE(agent->get_query().path.empty()) << "A* answers at once";
        break;
    case Supersede::NEW_PATHER:
        fresh_pather(true);
        break;
    }
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(building);
    EXPECT_FALSE(pather->is_building());
    EXPECT_EQ(log.find("Built the "), std::string::npos) << log;
    EXPECT_EQ(log.find("Error"), std::string::npos) << log;
    EXPECT_TRUE(pather->get_last_build_text().empty());
    if (GetParam() == Supersede::MAP_CHANGE || GetParam() == Supersede::METHOD_CHANGE) {
        EXPECT_FALSE(agent->is_request_in_progress()) << "the waiting request is given up";
    }
    if (const auto* method = dynamic_cast<const GoalBounding*>(pather->get_method(goal_bounding))) {
        EXPECT_EQ(method->current(), nullptr);
        EXPECT_EQ(method->build_count(), 0u);
    }
    EXPECT_TRUE(table_files().empty()) << table_files()[0];
}

INSTANTIATE_TEST_SUITE_P(Ways, SupersededBuildTest,
                         ::testing::Values(Supersede::MAP_CHANGE, Supersede::METHOD_CHANGE,
                                           Supersede::CLICK_WITH_ANOTHER_METHOD, Supersede::NEW_PATHER));

// A clock every thread may read and move.
class SharedCounter final : public Counter {
public:
    uint64_t frequency() const override { return 1'000'000'000; }
    uint64_t now() const override { return value.load(); }
    void advance(uint64_t nanoseconds) { value += nanoseconds; }

private:
    std::atomic<uint64_t> value{1'000'000};
};

SharedCounter shared_clock;
std::atomic<bool> gate_open{false};
constexpr uint64_t build_nanoseconds = 5'000'000'000;

// A* whose table build moves the clock by five seconds and then waits for the
// gate to open, or for its cancellation.
class GatedAStar final : public SearchMethod {
public:
    bool slow_to_prepare(const WallGrid& grid) const override { return grid.hash != prepared_hash; }
    bool prepare(const WallGrid& grid, const BuildControl& control) override
    {
        if (grid.hash == prepared_hash) {
            return true;
        }
        shared_clock.advance(build_nanoseconds);
        while (!gate_open.load()) {
            if (control.cancelled()) {
                return false;
            }
            std::this_thread::yield();
        }
        prepared_hash = grid.hash;
        return true;
    }
    bool begin(const WallGrid& grid, const SearchRequest& request, SearchPainter& painter) override
    {
        return search.begin(grid, request, painter);
    }
    PathOutcome run(const WallGrid& grid, SearchPainter& painter) override { return search.run(grid, painter); }
    void build_path(std::vector<GridPos>& path) const override { search.build_path(path); }
    void abandon() override { search.abandon(); }
    uint64_t work_count() const override { return search.work_count(); }

private:
    AStarMethod search;
    uint64_t prepared_hash = 0;
};

class BuildTimeTest : public BackgroundBuildWorld, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override { gate_open = false; }
    void TearDown() override
    {
        gate_open = true;
        if (ProcessContext* process = find_context()) {
            process->counter = nullptr;
        }
        BackgroundBuildWorld::TearDown();
    }

    bool tests_running = false;
    SearchMethodRegistration gated{"Gated A*", [] { return std::make_unique<GatedAStar>(); }};
};

TEST_P(BuildTimeTest, TheTimeOfTheRequestCountsTheSearchOnlyWhenTheBuildRunsInTheBackground)
{
    const bool background = GetParam();
    start_with_agent(open_map(12));
    context().counter = &shared_clock; // after the start, which sets the process clock
    pather->set_background_builds(background);
    TimeTracker& pathing_time = world().pathing_time;
    subscribe_pathing_events(world().events, pathing_time, tests_running);
    use_method(gated.index());
    gate_open = !background; // a synchronous build would wait for ever

    testing::internal::CaptureStdout();
    agent->set_position(centre(0, 0));
    agent->request_path(centre(11, 11), true);
    EXPECT_EQ(agent->is_request_in_progress(), background);
    for (int update = 0; update < 3; ++update) {
        agent->update(0.0f);
    }
    EXPECT_EQ(agent->is_request_in_progress(), background) << "the request waits while the gate is shut";
    gate_open = true;
    wait_for_answer();
    const std::string log = testing::internal::GetCapturedStdout();

    ASSERT_FALSE(agent->get_query().path.empty());
    if (background) {
        EXPECT_LT(pathing_time.get_total_nanoseconds(), int64_t(build_nanoseconds));
        EXPECT_NE(log.find("Built the Gated A* table in "), std::string::npos) << log;
    } else {
        // The contrast: built inside the search, the build is part of its time.
        EXPECT_GE(pathing_time.get_total_nanoseconds(), int64_t(build_nanoseconds));
        EXPECT_EQ(log.find("Built the "), std::string::npos) << log;
    }
}

INSTANTIATE_TEST_SUITE_P(BackgroundOrNot, BuildTimeTest, ::testing::Bool());

} // namespace
