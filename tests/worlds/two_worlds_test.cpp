/*
 * Checks that two project worlds in one process do not disturb each other. Each run is first made
 * alone and yields one state digest per update; then two runs are built side by side and updated
 * in turn. The digests, and for Project Two the finished grid paths, must equal those of the lone
 * runs, so a value leaking from one world into the other shows up as a difference. Each test also
 * requires its two runs to end in different digests, since equal ones would hide such a leak.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "agents/agent_system.h"
#include "agents/astar_agent.h"
#include "engine/state_digest.h"
#include "files/serialization_system.h"
#include "pathfinding/astar_pather.h"
#include "pathfinding/search_methods.h"
#include "project_table/project_table.h"
#include "project_two/project_two.h"
#include "scaffold/world_project.h"
#include "support/test_process.h"
#include "world/terrain.h"
#include "world/world.h"

namespace {

// A run of a project of the table in its own world, inside the test's process.
struct ProjectRun {
    // The table's create function gets a world of its own, built from the content folder and the
    // seed. When initialize fails, finalize is not called and `started` stays false; the
    // side-by-side tests assert it before their first step.
    ProjectRun(Project::Type type, uint64_t seed)
    {
        SerializationSystem folders;
        folders.initialize_from(TESSALY_CONTENT_DIR);
        project = find_project(type)->create(std::make_unique<World>(folders, seed));
        started = project->initialize() && project->finalize();
    }
    // Runs before the members are destroyed, so the project is still there to be shut down.
    ~ProjectRun() { project->shutdown(); }
    World& world() { return static_cast<WorldProject&>(*project).get_world(); }
    uint64_t update()
    {
        // The step is a fixed sixtieth of a second, not measured time, so the length of a step is
        // the same in the lone and the interleaved run.
        project->update(1.0f / 60.0f);
        StateDigest digest;
        project->digest(digest);
        return digest.get();
    }

    std::unique_ptr<Project> project;
    bool started = false;
};

// What one run of Project Two shows, update by update: the digest (agent,
// path, painted layers), and the grid path and its cells' paint after each search.
struct PathRun {
    // Holds one entry per step, also for steps after the last goal was sent.
    std::vector<uint64_t> digests;
    // A path is stored when the next goal is sent, so the last goal's path is not kept: three
    // goals give at most two paths.
    std::vector<std::vector<GridPos>> paths;
};

// Project Two on `map` with `method`, sent to each goal in turn, single step on.
struct ProjectTwoRun : ProjectRun {
    ProjectTwoRun(unsigned map, int32_t method, std::vector<GridPos> goals)
        : ProjectRun(Project::PROJECT_TWO, 0), goals(std::move(goals))
    {
        world().terrain->change_map(map);
        AStarAgent& agent = *static_cast<ProjectTwo&>(*project).get_agent();
        // Works on a copy of the agent's settings, so that everything but the method keeps its
        // value.
        PathSettings settings = agent.get_settings();
        settings.method = method;
        agent.set_settings(settings);
    }
    // One update; a new goal once the last search is done.
    void step()
    {
        AStarAgent& agent = *static_cast<ProjectTwo&>(*project).get_agent();
        if (!agent.is_request_in_progress() && next_goal < goals.size()) {
            // Before the first goal there is no finished search to record. Later the path is
            // fetched before the new request goes out, so it belongs to the goal sent before.
            if (next_goal > 0) {
                result.paths.push_back(world().pather->get_grid_path());
            }
            agent.request_path(world().terrain->cell_to_world(goals[next_goal++]), true);
        }
        result.digests.push_back(update());
    }
    std::vector<GridPos> goals;
    size_t next_goal = 0;
    PathRun result;
};

// About 6.7 simulated seconds at 60 updates a second. It must leave time for two searches to
// finish, which the pathfinding test asserts.
constexpr int updates = 400;

const std::vector<GridPos> goals_a{{.col = 30, .row = 5}, {.col = 3, .row = 35}, {.col = 20, .row = 20}};
const std::vector<GridPos> goals_b{{.col = 38, .row = 38}, {.col = 1, .row = 1}, {.col = 10, .row = 30}};

PathRun alone(unsigned map, int32_t method, const std::vector<GridPos>& goals)
{
    ProjectTwoRun run(map, method, goals);
    for (int i = 0; i < updates; ++i) {
        run.step();
    }
    // The result is copied out before the run is destroyed, so this world is shut down before the
    // caller builds the next one.
    return run.result;
}

TEST(TwoWorldsTest, TwoPathfindingRunsInterleavedGetWhatEachGetsAlone)
{
    const TestProcess process;
    testing::internal::CaptureStdout();
    const int32_t jps_plus = method_index("JPS+");
    // The two runs differ in map, method and goals, so that state shared between them would hardly
    // go unnoticed.
    const PathRun a_alone = alone(0, 0, goals_a);
    const PathRun b_alone = alone(2, jps_plus, goals_b);

    PathRun a_together;
    PathRun b_together;
    {
        ProjectTwoRun a(0, 0, goals_a);
        ProjectTwoRun b(2, jps_plus, goals_b);
        ASSERT_TRUE(a.started && b.started);
        for (int i = 0; i < updates; ++i) {
            a.step();
            b.step();
            // True for i = 0, 3, ..., 399, which is 134 extra steps: B takes 534 while A takes
            // 400, and the two drift apart.
            if (i % 3 == 0) {
                b.step(); // not in lock step
            }
        }
        a_together = a.result;
        b_together = b.result;
    }
    testing::internal::GetCapturedStdout();

    ASSERT_GE(a_alone.paths.size(), 2u) << "the searches finish within the run";
    ASSERT_GE(b_alone.paths.size(), 2u);
    EXPECT_EQ(a_together.paths, a_alone.paths);
    EXPECT_EQ(a_together.digests, a_alone.digests);
    // With its extra steps B may finish more searches than alone, so just the leading paths are
    // compared.
    ASSERT_GE(b_together.paths.size(), b_alone.paths.size());
    EXPECT_EQ(std::vector<std::vector<GridPos>>(b_together.paths.begin(),
                                                b_together.paths.begin() + long(b_alone.paths.size())),
              b_alone.paths);
    const size_t b_steps = b_together.digests.size();
    ASSERT_GT(b_steps, b_alone.digests.size());
    // B took more steps together; its first `updates` steps are those of its lone run.
    EXPECT_EQ(std::vector<uint64_t>(b_together.digests.begin(), b_together.digests.begin() + updates), b_alone.digests);
    EXPECT_NE(a_alone.digests.back(), b_alone.digests.back());
}

TEST(TwoWorldsTest, TwoBehaviorTreeRunsWithTheirOwnSeedsInterleavedGetWhatEachGetsAlone)
{
    const TestProcess process;
    testing::internal::CaptureStdout();
    const auto alone_digests = [](uint64_t seed) {
        ProjectRun run(Project::PROJECT_ONE, seed);
        std::vector<uint64_t> digests;
        for (int i = 0; i < updates; ++i) {
            digests.push_back(run.update());
        }
        return digests;
    };
    const std::vector<uint64_t> first_alone = alone_digests(11);
    const std::vector<uint64_t> second_alone = alone_digests(12);
    std::vector<uint64_t> first;
    std::vector<uint64_t> second;
    {
        ProjectRun one(Project::PROJECT_ONE, 11);
        ProjectRun two(Project::PROJECT_ONE, 12);
        ASSERT_TRUE(one.started && two.started);
        for (int i = 0; i < updates; ++i) {
            // The second world is updated first, the reverse of the order in which the worlds were
            // built.
            second.push_back(two.update());
            first.push_back(one.update());
        }
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(first, first_alone);
    EXPECT_EQ(second, second_alone);
    EXPECT_NE(first.back(), second.back()) << "the seeds decide the spawns";
}

} // namespace
