/*
 * Drives an agent's path requests against search methods that first need a table, built on a
 * worker thread or inside the request. The usual course is to start a world, choose a method, make
 * a request and then update the agent until the request is answered, while the log, the cache
 * files and the pather's last build text show what the build did. Methods made for these tests
 * replace the real build with one that waits at a global gate, moves a global clock or throws. The
 * gate must be open before anything waits for such a worker to finish, unless the worker also
 * heeds its cancellation.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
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
#include "pathfinding/goal_bounds_file.h"
#include "pathfinding/search_methods.h"
#include "pathfinding/table_build.h"
#include "project_two/project_two.h"
#include "support/bit_grid.h"
#include "support/pathing_world.h"
#include "support/random_walls.h"

// Tables built on a worker thread while the pather's owner keeps running: a
// request waits for them and is then answered as a synchronous build answers
// it; a superseded build leaves nothing behind; the time of the request
// counts the search only.
namespace {

// Indices of the search methods, as stored in PathSettings::method and taken by method_name() and
// get_method(). Index 0 is A*, which needs no table.
constexpr int32_t floyd_warshall = 1;
constexpr int32_t goal_bounding = 3;
constexpr int32_t jps_plus_goal_bounding = 5;

// Octile length of a path of world points on a map of `side` cells.
double path_cost(const std::vector<glm::vec3>& path, int32_t side)
{
    // The map is 100 units wide, so 40 cells give 2.5 units each.
    const float cell = 100.0f / float(side);
    double cost = 0.0;
    for (size_t i = 1; i < path.size(); ++i) {
        // A step is diagonal when it moves more than half a cell on both axes, which leaves room
        // for rounding. Each step counts as one cell, so this holds only for paths whose points
        // are neighbouring cells and not after rubberbanding.
        const bool diagonal = std::abs(path[i].x - path[i - 1].x) > cell / 2 && std::abs(path[i].z - path[i - 1].z) > cell / 2;
        cost += diagonal ? std::sqrt(2.0) : 1.0;
    }
    return cost;
}

// The cache files and their temporary forms in `output`.
std::vector<std::string> table_files(const std::filesystem::path& output)
{
    std::vector<std::string> names;
    // Iterating over a folder that does not exist would throw, so a missing folder gives an empty
    // list.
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

// A pathing world with one agent that makes the requests. The helpers poll from the test's own
// thread, as the pather's owner would, and have no time limit: a build that never ends hangs the
// test.
class BackgroundBuildWorld : public PathingWorld {
protected:
    void start_with_agent(const std::vector<std::string>& rows)
    {
        start(rows);
        std::filesystem::create_directories(world().folders.get_output_path());
        agent = agents->create_pathing_agent();
        // The agent does not walk along its path, so its position and path stay as the answer left
        // them.
        agent->set_movement_mode(NO_MOVEMENT);
    }

    // A notified request, waiting for its tables or not as `may_wait` says.
    void request(const glm::vec3& goal) { agent->request_path(goal, true, may_wait); }

    void use_method(int32_t method)
    {
        // The settings are copied, changed and set as a whole, so the other values stay as they
        // were. Single step is off so that a search runs through in one go.
        PathSettings settings = agent->get_settings();
        settings.method = method;
        settings.single_step = false;
        agent->set_settings(settings);
    }

    // Until the cancelled builds have stopped and been joined.
    void wait_for_cancelled_builds()
    {
        // Collecting does not wait for a busy worker, so the call is repeated until each one has
        // stopped by itself.
        while (pather->get_cancelled_build_count() > 0) {
            pather->collect_finished_build();
            std::this_thread::yield();
        }
    }

    // Updates the agent until its request is answered.
    void wait_for_answer()
    {
        while (agent->is_request_in_progress()) {
            // No time passes for the agent; the update only gives its request a chance to be
            // answered.
            agent->update(0.0f);
            std::this_thread::yield();
        }
    }

    // A new pather, as Project Two starts with: no tables yet.
    void fresh_pather(bool background)
    {
        // Initialization and painting are done again because they belong to the pather and not to
        // the world. The argument only sets how later requests are made.
        replace_pather();
        pather->initialize();
        pather->set_painting(true);
        may_wait = background;
    }

    // The cache files and their temporary forms in the world's output folder.
    std::vector<std::string> table_files() { return ::table_files(world().folders.get_output_path()); }

    // Null until start_with_agent(). The agent is created through agents, and the fixture does not
    // delete it.
    AStarAgent* agent = nullptr;
    bool may_wait = true; // the requests may wait for tables built in the background
};

class BackgroundAnswerTest : public BackgroundBuildWorld, public ::testing::WithParamInterface<int32_t> {};

TEST_P(BackgroundAnswerTest, RequestDuringTheBuildIsAnsweredAfterItAsASynchronousBuildAnswersIt)
{
    const int32_t method = GetParam();
    // The fixed seed gives the same walls on every run with the same standard library.
    std::mt19937 rng(77);
    std::vector<std::string> rows = random_wall_rows(40, 40, 0.15, rng);
    // Random walls may cover the two end cells, so both are opened. Whether a way joins them is
    // checked further down by the path not being empty.
    rows[1][1] = rows[38][37] = '.';
    start_with_agent(rows);
    use_method(method);
    const glm::vec3 start = centre(1, 1);
    const glm::vec3 goal = centre(38, 37);

    testing::internal::CaptureStdout();
    agent->set_position(start);
    request(goal);
    // Noted here and checked after the capture has ended, since a failure reported meanwhile would
    // land in the captured log.
    const bool waited = agent->is_request_in_progress() && pather->is_building() && agent->get_query().path.empty();
    wait_for_answer();
    const std::string log = testing::internal::GetCapturedStdout();
    const std::vector<glm::vec3> in_background = agent->get_query().path;
    EXPECT_TRUE(waited) << "the request should wait while the table is built";
    EXPECT_FALSE(pather->is_building());
    EXPECT_NE(log.find("Built the " + std::string(method_name(method)) + " table in "), std::string::npos) << log;
    // rfind from position 0 can match only at the very start, so a result of 0 means "begins
    // with".
    EXPECT_EQ(pather->get_last_build_text().rfind("Built the ", 0), 0u);
    // Floyd-Warshall is left out because the cache files looked for here are those with
    // GoalBounding in their names.
    if (method != floyd_warshall) {
        const std::vector<std::string> files = table_files();
        ASSERT_EQ(files.size(), 1u) << "the finished table is cached, without a temporary file";
        EXPECT_EQ(files[0].substr(files[0].size() - 4), ".bin");
        // Without this the second pather could read the table back from the cache, and nothing
        // would be built synchronously to compare with.
        std::filesystem::remove(world().folders.get_output_path() / files[0]);
    }

    testing::internal::CaptureStdout();
    fresh_pather(false);
    agent->set_position(start);
    request(goal);
    const bool answered_at_once = !agent->is_request_in_progress();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(answered_at_once);
    // A reference into the agent's query, whereas in_background is a copy, taken before this
    // second request replaced the path.
    const std::vector<glm::vec3>& synchronous = agent->get_query().path;
    ASSERT_FALSE(synchronous.empty());
    EXPECT_EQ(in_background, synchronous);
    // Follows from equal paths. When the paths differ, it tells whether they are at least equally
    // long.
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
    // Gives the terrain a second map, which change_map(1) switches to below.
    folder.write("Maps/other.json", map_text(8, 8));
    start_with_agent(open_map(side));
    use_method(goal_bounding);

    testing::internal::CaptureStdout();
    agent->set_position(centre(0, 0));
    request(centre(side - 1, side - 1));
    // Asserted after the capture. Had the build already finished, there would have been nothing to
    // supersede and the checks below would prove nothing.
    const bool building = pather->is_building();
    switch (GetParam()) {
    case Supersede::MAP_CHANGE:
        terrain->change_map(1);
        break;
    case Supersede::METHOD_CHANGE:
        agent->next_method();
        break;
    case Supersede::CLICK_WITH_ANOTHER_METHOD:
        // A* has no table to wait for, so this request is answered at once and takes the place of
        // the waiting one.
        use_method(0);
        request(centre(side - 1, 0));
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
    // After a click the request has been answered by A*, and a new pather does not by itself end
    // the agent's request, so neither of these is checked.
    if (GetParam() == Supersede::MAP_CHANGE || GetParam() == Supersede::METHOD_CHANGE) {
        EXPECT_FALSE(agent->is_request_in_progress()) << "the waiting request is given up";
    }
    // A worker that is still running could own the method or leave a file behind, so the checks
    // below have to wait until it is joined.
    wait_for_cancelled_builds();
    // The cast gives null when the pather holds no such method, and then there is no table to look
    // at.
    if (const auto* method = dynamic_cast<const GoalBounding*>(pather->get_method(goal_bounding))) {
        EXPECT_EQ(method->current(), nullptr);
        EXPECT_EQ(method->build_count(), 0u);
    }
    // The message is evaluated only when the check fails, so the first name is never taken from an
    // empty list.
    EXPECT_TRUE(table_files().empty()) << table_files()[0];
}

INSTANTIATE_TEST_SUITE_P(Ways, SupersededBuildTest,
                         ::testing::Values(Supersede::MAP_CHANGE, Supersede::METHOD_CHANGE,
                                           Supersede::CLICK_WITH_ANOTHER_METHOD, Supersede::NEW_PATHER));

// A clock every thread may read and move.
class SharedCounter final : public Counter {
public:
    // One count is one nanosecond, so advance() can add its argument to the value directly.
    uint64_t frequency() const override { return 1'000'000'000; }
    uint64_t now() const override { return value.load(); }
    void advance(uint64_t nanoseconds) { value += nanoseconds; }

private:
    std::atomic<uint64_t> value{1'000'000};
};

// The registered factories take no arguments, so the methods they make reach the clock and the
// gate through these globals. Both are used from the worker and the test thread, hence the
// atomics, and their state lasts from one test to the next.
SharedCounter shared_clock;
std::atomic<bool> gate_open{false};
constexpr uint64_t build_nanoseconds = 5'000'000'000;

// A* behind a table build of the test's making: the searches are A*'s, the
// build is what each test needs it to be.
class AStarWithTestTable : public SearchMethod {
public:
    // A table is asked for until prepare() has stored this grid's hash. Only one hash is kept, so
    // another grid needs another build.
    bool slow_to_prepare(const WallGrid& grid) const override { return grid.hash != prepared_hash; }
    bool begin(const WallGrid& grid, const SearchRequest& request, SearchPainter& painter) override
    {
        return search.begin(grid, request, painter);
    }
    PathOutcome run(const WallGrid& grid, SearchPainter& painter) override { return search.run(grid, painter); }
    void build_path(std::vector<GridPos>& path) const override { search.build_path(path); }
    void abandon() override { search.abandon(); }
    uint64_t work_count() const override { return search.work_count(); }

    // Not atomic, because the worker has the method to itself during a build and the pather
    // reaches it again only after the join.
    uint64_t prepared_hash = 0;

private:
    AStarMethod search;
};

// A* whose table build moves the clock by five seconds and then waits for the
// gate to open, or for its cancellation.
class GatedAStar final : public AStarWithTestTable {
public:
    bool prepare(const WallGrid& grid, const BuildControl& control) override
    {
        if (grid.hash == prepared_hash) {
            return true;
        }
        // The clock moves before the wait, so the five seconds have passed on it even while the
        // gate is still shut.
        shared_clock.advance(build_nanoseconds);
        while (!gate_open.load()) {
            if (control.cancelled()) {
                // Leaves prepared_hash alone, so a cancelled build does not count as prepared.
                return false;
            }
            std::this_thread::yield();
        }
        prepared_hash = grid.hash;
        return true;
    }
};

class BuildTimeTest : public BackgroundBuildWorld, public ::testing::WithParamInterface<bool> {
protected:
    // An earlier test leaves the global gate open, so it is shut again before each one.
    void SetUp() override { gate_open = false; }
    void TearDown() override
    {
        gate_open = true;
        // The process must not keep a pointer to the test's clock. There may be no context if the
        // test ended before its start.
        if (ProcessContext* process = find_context()) {
            process->counter = nullptr;
        }
        BackgroundBuildWorld::TearDown();
    }

    bool tests_running = false;
    // Registered while the fixture is constructed, so the method is known before
    // start_with_agent() creates the world. index() gives the number for use_method().
    SearchMethodRegistration gated{"Gated A*", [] { return std::make_unique<GatedAStar>(); }};
};

TEST_P(BuildTimeTest, TheTimeOfTheRequestCountsTheSearchOnlyWhenTheBuildRunsInTheBackground)
{
    const bool background = GetParam();
    start_with_agent(open_map(12));
    context().counter = &shared_clock; // after the start, which sets the process clock
    may_wait = background;
    TimeTracker& pathing_time = world().pathing_time;
    // The request's events drive pathing_time, so the subscription has to come before the request.
    subscribe_pathing_events(world().events, pathing_time, tests_running);
    use_method(gated.index());
    gate_open = !background; // a synchronous build would wait for ever

    testing::internal::CaptureStdout();
    agent->set_position(centre(0, 0));
    request(centre(11, 11));
    EXPECT_EQ(agent->is_request_in_progress(), background);
    // Several updates with the gate shut must not answer the waiting request. In the synchronous
    // case it was answered inside request() and they change nothing.
    for (int update = 0; update < 3; ++update) {
        agent->update(0.0f);
    }
    EXPECT_EQ(agent->is_request_in_progress(), background) << "the request waits while the gate is shut";
    gate_open = true;
    wait_for_answer();
    const std::string log = testing::internal::GetCapturedStdout();

    ASSERT_FALSE(agent->get_query().path.empty());
    if (background) {
        // Only the build moves this clock, by exactly five seconds. A total below that shows that
        // the build was left out of the request's time.
        EXPECT_LT(pathing_time.get_total_nanoseconds(), int64_t(build_nanoseconds));
        EXPECT_NE(log.find("Built the Gated A* table in "), std::string::npos) << log;
    } else {
        // The contrast: built inside the search, the build is part of its time.
        EXPECT_GE(pathing_time.get_total_nanoseconds(), int64_t(build_nanoseconds));
        EXPECT_EQ(log.find("Built the "), std::string::npos) << log;
    }
}

INSTANTIATE_TEST_SUITE_P(BackgroundOrNot, BuildTimeTest, ::testing::Bool());

// A* whose table build stays busy until the gate opens, looking at its cancel
// flag only then: a cancel meanwhile finds the worker running.
class LateAStar final : public AStarWithTestTable {
public:
    bool prepare(const WallGrid& grid, const BuildControl& control) override
    {
        if (grid.hash == prepared_hash) {
            return true;
        }
        while (!gate_open.load()) {
            std::this_thread::yield();
        }
        // Looked at only once the gate is open. A build cancelled before then returns false and
        // stores no hash, which the test below checks.
        if (control.cancelled()) {
            return false;
        }
        prepared_hash = grid.hash;
        return true;
    }
};

enum class JoinedBy { A_LATER_CALL, THE_PATHERS_END };

class CancelledBuildTest : public BackgroundBuildWorld, public ::testing::WithParamInterface<JoinedBy> {
protected:
    void SetUp() override { gate_open = false; }
    void TearDown() override
    {
        // These workers ignore a cancel while the gate is shut. If a failed assertion ended the
        // test early, joining one at the shut gate would hang the teardown.
        gate_open = true;
        BackgroundBuildWorld::TearDown();
    }

    SearchMethodRegistration late{"Late A*", [] { return std::make_unique<LateAStar>(); }};
};

TEST_P(CancelledBuildTest, CancelReturnsWhileTheWorkerIsBusyAndTheWorkerIsJoinedOnceItStops)
{
    start_with_agent(open_map(12));
    use_method(late.index());
    request(centre(11, 11));
    ASSERT_TRUE(pather->is_building());

    // Giving the waiting request up cancels its build; the worker cannot stop
    // before the gate opens, so a cancel that waited for it would never return.
    agent->next_method();
    // Changing the method gives the request up at once, although the worker is still held at the
    // gate.
    EXPECT_FALSE(agent->is_request_in_progress());
    EXPECT_FALSE(pather->is_building());
    EXPECT_EQ(pather->get_cancelled_build_count(), 1u);
    // The worker is held at the gate, so there is nothing to join yet and the count must stay at
    // 1.
    pather->collect_finished_build();
    EXPECT_EQ(pather->get_cancelled_build_count(), 1u) << "a running worker is not waited for";
    EXPECT_EQ(pather->get_method(late.index()), nullptr) << "the worker still owns the method";

    gate_open = true;
    if (GetParam() == JoinedBy::THE_PATHERS_END) {
        fresh_pather(true); // the old pather joins its worker: no thread outlives it
        EXPECT_EQ(pather->get_cancelled_build_count(), 0u);
        // The old pather is gone and its method with it, so the checks on the returned method
        // apply only to the other case.
        return;
    }
    wait_for_cancelled_builds();
    const auto* method = dynamic_cast<const LateAStar*>(pather->get_method(late.index()));
    ASSERT_NE(method, nullptr) << "its method is back in its place";
    EXPECT_EQ(method->prepared_hash, 0u) << "keeping nothing of the cancelled build";
    EXPECT_TRUE(pather->get_last_build_text().empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, CancelledBuildTest, ::testing::Values(JoinedBy::A_LATER_CALL, JoinedBy::THE_PATHERS_END));

// A method whose table build throws.
class ThrowingAStar final : public AStarWithTestTable {
public:
    // Asks for a table on every request, so a build that is not repeated must be due to the pather
    // remembering the failure and not to the method.
    bool slow_to_prepare(const WallGrid&) const override { return true; }
    bool prepare(const WallGrid&, const BuildControl&) override { throw std::runtime_error("the tables would not fit"); }
};

class ThrowingBuildTest : public BackgroundBuildWorld, public ::testing::WithParamInterface<bool> {
protected:
    SearchMethodRegistration throwing{"Throwing A*", [] { return std::make_unique<ThrowingAStar>(); }};
};

TEST_P(ThrowingBuildTest, IsReportedInTheLogAndTheBarAndTheAgentStays)
{
    folder.write("Maps/other.json", map_text(8, 8));
    start_with_agent(open_map(12));
    // The same report is expected whether the exception is thrown on the worker or inside the
    // request.
    may_wait = GetParam();
    use_method(throwing.index());
    const std::string message = "Could not build the Throwing A* table: the tables would not fit";

    testing::internal::CaptureStdout();
    agent->set_position(centre(0, 0));
    request(centre(11, 11));
    wait_for_answer();
    request(centre(11, 0)); // not built again on this map
    wait_for_answer();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find(message + "\n"), std::string::npos) << log;
    // The first and the last occurrence are the same, so the message was logged just once for two
    // requests.
    EXPECT_EQ(log.find(message), log.rfind(message)) << log;
    EXPECT_EQ(pather->get_last_build_text(), message);
    EXPECT_EQ(progress_bar_text(world()), message);
    // -1 means that the bar has no percentage to show, only the message.
    EXPECT_EQ(progress_bar_percent(world()), -1);
    EXPECT_TRUE(agent->get_query().path.empty());
    EXPECT_EQ(agent->get_position(), centre(0, 0));

    // The remembered failure belongs to the map it happened on, so a change of map clears the
    // text.
    terrain->change_map(1);
    EXPECT_TRUE(progress_bar_text(world()).empty()) << "the message goes with the map";
}

INSTANTIATE_TEST_SUITE_P(BackgroundOrNot, ThrowingBuildTest, ::testing::Bool());

TEST(TableBuildCacheTest, KeepsItsTablesInTheCacheFolderItWasMadeWith)
{
    ScratchFolder folder;
    const std::filesystem::path given = folder.path / "given";
    std::filesystem::create_directories(given);
    std::mt19937 rng(3);
    WallGrid grid;
    // The cache file's name is derived from the hash of this grid. All three builds use the same
    // grid and so would share one file.
    grid.copy_from(BitGrid::random(20, 20, 0.2, rng));

    testing::internal::CaptureStdout();
    TableBuild built(goal_bounding, "Goal Bounding", std::make_unique<GoalBounding>(), grid, given);
    // The result is taken before the next build is made, so the finished file is there for the
    // second build to find.
    const TableBuild::Result first = built.take();
    TableBuild read(goal_bounding, "Goal Bounding", std::make_unique<GoalBounding>(), grid, given);
    const TableBuild::Result second = read.take();
    // The file for this grid exists by now, so a build that looked in the folder anyway would
    // report a read.
    TableBuild uncached(goal_bounding, "Goal Bounding", std::make_unique<GoalBounding>(), grid, {});
    const TableBuild::Result third = uncached.take();
    testing::internal::GetCapturedStdout();

    ASSERT_TRUE(first.ready && second.ready && third.ready);
    EXPECT_FALSE(first.read);
    EXPECT_TRUE(std::filesystem::is_regular_file(goal_bounds_file_path(given, grid.hash)));
    EXPECT_TRUE(second.read) << "the second build reads the first one's file";
    EXPECT_FALSE(third.read) << "no folder, no cache";
    // A default-constructed directory iterator marks the end, so the distance is the number of
    // entries in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(given), {}), 1) << "one file, no temporary one";
}

// Run for the methods that keep a cache file; the parameter is the method's index.
class CacheReadTest : public BackgroundBuildWorld, public ::testing::WithParamInterface<int32_t> {};

TEST_P(CacheReadTest, ATableReadFromTheCacheIsLoggedAsReadNotAsBuilt)
{
    const int32_t method = GetParam();
    const std::string name(method_name(method));
    start_with_agent(open_map(24));
    use_method(method);
    agent->set_position(centre(0, 0));

    testing::internal::CaptureStdout();
    request(centre(23, 23));
    wait_for_answer();
    const std::string built = testing::internal::GetCapturedStdout();
    EXPECT_NE(built.find("Built the " + name + " table in "), std::string::npos) << built;

    // The new pather holds no tables in memory, so the file written for the first request is what
    // can spare it a build.
    fresh_pather(true);
    testing::internal::CaptureStdout();
    // The table serves the whole map, so a request for another goal can still be answered from the
    // cached one.
    request(centre(23, 0));
    wait_for_answer();
    const std::string read = testing::internal::GetCapturedStdout();
    EXPECT_EQ(read.find("Built the "), std::string::npos) << read;
    EXPECT_NE(read.find("Read the " + name + " table from the cache in "), std::string::npos) << read;
    EXPECT_EQ(pather->get_last_build_text().rfind("Read the " + name + " table from the cache in ", 0), 0u);
    EXPECT_FALSE(agent->get_query().path.empty());
}

INSTANTIATE_TEST_SUITE_P(CachedMethods, CacheReadTest, ::testing::Values(goal_bounding, jps_plus_goal_bounding));

} // namespace
