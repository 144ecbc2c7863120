/*
 * Runs Project One headless with a fixed seed and checks its start log, its first agents, two
 * simulated minutes of its scenario and the re-reading of its tree files. The first fixture starts
 * from the content folder and keeps pointers into the running world. The second starts from a
 * scratch copy with a clock the test moves, so tree files can be edited and looks triggered at
 * known moments. Output is captured around starts, updates and stops, and a capture has to end
 * before the checks whose messages should be seen.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <glm/geometric.hpp>

#include "agents/agent_system.h"
#include "behavior/behavior_agent.h"
#include "behavior/behavior_tree_builder.h"
#include "behavior/flame_nodes.h"
#include "behavior/project_one.h"
#include "behavior/scenario_rules.h"
#include "behavior/tree_reloader.h"
#include "engine/counter.h"
#include "engine/engine.h"
#include "engine/process_context.h"
#include "engine/random.h"
#include "project_table/headless_process.h"
#include "support/scratch_folder.h"
#include "world/terrain.h"
#include "world/world.h"

namespace {

class ProjectOneTest : public ::testing::Test {
protected:
    // Stopping writes to the log too; it is captured and dropped to keep the test output short.
    void TearDown() override
    {
        testing::internal::CaptureStdout();
        process.stop();
        testing::internal::GetCapturedStdout();
    }

    // Starts Project One as the program would; its log from the project's first line on.
    std::string start()
    {
        // The capture ends before the first EXPECT, so a failed start prints its log instead of
        // having the message swallowed.
        testing::internal::CaptureStdout();
        const bool started =
            process.start({.folder = TESSALY_CONTENT_DIR, .project = Project::PROJECT_ONE, .seed = 2026});
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(started) << log;
        // After a failed start the four pointers are null rather than left over from an earlier
        // run.
        project = started ? process.engine().get_project() : nullptr;
        world = started ? &process.world() : nullptr;
        agents = world ? world->agents.get() : nullptr;
        terrain = world ? world->terrain.get() : nullptr;
        // If the project's first line is missing, the whole log is returned, so that a later
        // search failure shows what was printed.
        const size_t first = log.find("Initializing Project One...");
        return first == std::string::npos ? log : log.substr(first);
    }

    // Gives the first agent of the type, or null if there is none or it is not a BehaviorAgent. It
    // reads through agents, so start() must have succeeded first.
    BehaviorAgent* agent_named(const std::string& type_name) const
    {
        const auto& kind = agents->get_agents_of_type(type_name);
        return kind.empty() ? nullptr : dynamic_cast<BehaviorAgent*>(kind.front());
    }

    HeadlessProcess process;
    // The running project and its world; set by start().
    Project* project = nullptr;
    World* world = nullptr;
    AgentSystem* agents = nullptr;
    Terrain* terrain = nullptr;
};

// Returns where the line begins, so passing the result as the next `after` checks that lines come
// in order. A missing line is reported and `after` is returned unchanged, which lets the lines
// behind it still be checked.
size_t position_of(const std::string& log, const std::string& line, size_t after)
{
    const size_t found = log.find(line, after);
    EXPECT_NE(found, std::string::npos) << "missing after " << after << ": " << line << "\n" << log;
    return found == std::string::npos ? after : found;
}

TEST_F(ProjectOneTest, StartLogsInOrderAndPlacesTheFourAgents)
{
    const std::string log = start();
    size_t at = 0;
    for (const char* line : {"Initializing Project One...\n", "    Initializing Terrain System...",
                             "    Initializing Agent System...\n", "    Initializing UI System...\n",
                             "    Initializing Behavior Tree Builder...\n", "        Prototyped 10 Behavior Trees\n",
                             "Creating agent FlameSpawnerAgent0\n", "Creating agent PlantSpawnerAgent0\n",
                             "Creating agent WaterAgent10\n", "Creating agent WaterAgent20\n"}) {
        at = position_of(log, line, at);
    }

    struct Expected {
        const char* type_name;
        std::string_view tree;
        glm::vec3 position;
        float speed;
    };
    for (const Expected& e : {Expected{"FlameSpawnerAgent", "FlameSpawner", {110, 0, -10}, 10.0f},
                              Expected{"PlantSpawnerAgent", "PlantSpawner", {110, 0, 110}, 10.0f},
                              Expected{"WaterAgent1", "Water_PrioritizeFlames", {10, 0, 33}, 17.5f},
                              Expected{"WaterAgent2", "Water_RandomPriority", {10, 0, 66}, 22.5f}}) {
        const BehaviorAgent* agent = agent_named(e.type_name);
        ASSERT_NE(agent, nullptr) << e.type_name;
        EXPECT_EQ(agent->get_tree_name(), e.tree);
        EXPECT_EQ(agent->get_position(), e.position);
        EXPECT_EQ(agent->get_movement_speed(), e.speed);
        EXPECT_NE(agent->get_root(), nullptr);
    }
    EXPECT_EQ(agent_named("FlameSpawnerAgent")->get_scale(), glm::vec3(0.0f));
    EXPECT_EQ(agent_named("WaterAgent1")->get_color(), glm::vec3(0.5f, 0.75f, 1.0f));
    EXPECT_EQ(agent_named("WaterAgent2")->get_color(), glm::vec3(0.0f, 0.16f, 1.0f));
    EXPECT_EQ(agents->get_all_agents().size(), 4u);
    EXPECT_EQ(terrain->get_current_map(), 0);
    EXPECT_EQ(agents->get_camera()->get_position(), glm::vec3(-40, 100, 50));
    EXPECT_EQ(agents->get_camera()->get_pitch(), 0.87266457f);

    testing::internal::CaptureStdout();
    // The project is shut down by hand to capture its log apart from that of the process. The
    // world is still there afterwards, so its builder pointer can be read as null; process.stop()
    // comes only after that.
    project->shutdown();
    const std::string stop = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(stop.starts_with("Shutting Down Project One...\n    Shutting Down Behavior Tree Builder...\n")) << stop;
    EXPECT_EQ(world->behavior_tree_builder, nullptr);
    testing::internal::CaptureStdout();
    process.stop();
    testing::internal::GetCapturedStdout();

    // A second start reads the trees again and numbers agents from 0 again.
    const std::string again = start();
    position_of(again, "        Prototyped 10 Behavior Trees\n", 0);
    position_of(again, "Creating agent FlameSpawnerAgent0\n", 0);
}

TEST_F(ProjectOneTest, TwoMinutesOfTheScenarioKeepItsRules)
{
    start();
    BehaviorAgent* flame_spawner = agent_named("FlameSpawnerAgent");
    BehaviorAgent* water1 = agent_named("WaterAgent1");
    BehaviorAgent* water2 = agent_named("WaterAgent2");
    const glm::vec3 water1_start = water1->get_position();
    const glm::vec3 water2_start = water2->get_position();

    // Both maps hold the state after the previous update. A name found only in the old map is an
    // agent that went in this update, and a name found only in the new one is an agent that came.
    std::map<std::string, float> flames_seen;  // display name -> seconds to full size
    std::map<std::string, float> plants_seen;  // display name -> last seconds of water
    int flames_spawned = 0, flames_put_out = 0, plants_spawned = 0, plants_wilted = 0, plants_watered = 0;
    size_t most_plants = 0;

    // The log is captured, and with it any failure printed meanwhile: the
    // loop notes the first broken rule and the checks come after.
    std::string broken;
    // Only the first broken rule is kept, because later ones may just follow from it. A non-empty
    // text also ends the loop.
    auto check = [&broken](bool holds, const std::string& rule) {
        if (!holds && broken.empty()) {
            broken = rule;
        }
    };
    testing::internal::CaptureStdout();
    // 120 * 60 = 7200 updates of 1/60 second make two minutes.
    for (int update = 0; update < 120 * 60 && broken.empty(); ++update) {
        const std::string when = " in update " + std::to_string(update);
        // Taken before the update, because the spark rule compares the number of flames on both
        // sides of it.
        const size_t flames_before = agents->get_agents_of_type("FlameAgent").size();
        project->update(1.0f / 60.0f);

        const auto& flames = agents->get_agents_of_type("FlameAgent");
        const auto& plants = agents->get_agents_of_type("PlantAgent");
        // Sparks come in rounds of at most the count the spawner computed.
        Blackboard& spawner_board = flame_spawner->get_blackboard();
        // The key may not be on the board yet, and then the limit is 0. The value is read after
        // the update, so it is the one the spawner used for a round in that update: with 2 flames
        // before and a count of 2, up to 4 may be there now.
        const int32_t allowed = spawner_board.has_value<int32_t>(board_keys::num_flame_sparks_to_spawn)
                                    ? spawner_board.get_value<int32_t>(board_keys::num_flame_sparks_to_spawn)
                                    : 0;
        check(flames.size() <= flames_before + size_t(allowed), "more sparks than the count allows" + when);
        check(plants.size() <= 4u, "more than four plants" + when);
        most_plants = std::max(most_plants, plants.size());

        std::map<std::string, float> flames_now, plants_now;
        for (Agent* flame : flames) {
            auto* behavior = dynamic_cast<BehaviorAgent*>(flame);
            flames_now[behavior->get_display_name()] =
                behavior->get_blackboard().get_value<float>(board_keys::seconds_until_full_flame_size);
            for (Agent* other : flames) {
                if (other != flame) {
                    // Holds for flames from different rounds as well as from the same one, since
                    // the whole list is compared in each update.
                    check(glm::distance(flame->get_position(), other->get_position()) >= 20.0f,
                          "two flames closer than 20" + when);
                }
            }
        }
        for (Agent* plant : plants) {
            auto* behavior = dynamic_cast<BehaviorAgent*>(plant);
            const float seconds = behavior->get_blackboard().get_value<float>(board_keys::seconds_until_dehydration);
            const auto seen = plants_seen.find(behavior->get_display_name());
            // Water time falls while a plant stands, so a value higher than the last one means
            // that a water agent refilled it. A plant seen for the first time has nothing to
            // compare with and is not counted.
            if (seen != plants_seen.end() && seconds > seen->second) {
                ++plants_watered;
            }
            plants_now[behavior->get_display_name()] = seconds;
        }
        for (const auto& [name, seconds] : flames_seen) {
            // Only water agents remove flames. (A flame may reach full size in
            // the update in which its water agent arrives, and still be put out.)
            flames_put_out += !flames_now.contains(name);
        }
        for (const auto& [name, seconds] : flames_now) {
            flames_spawned += !flames_seen.contains(name);
        }
        for (const auto& [name, seconds] : plants_seen) {
            if (!plants_now.contains(name)) {
                ++plants_wilted;
                // A plant may vanish only when its last seen time was used up by this one update:
                // less than 1/60 second, about 0.0167, with 1e-4 for the rounding that builds up
                // over the countdown.
                check(seconds < 1.0f / 60.0f + 1e-4f, name + " vanished with water left" + when);
            }
        }
        for (const auto& [name, seconds] : plants_now) {
            plants_spawned += !plants_seen.contains(name);
        }
        // Must come after the comparisons above, which need the old and the new maps side by side.
        flames_seen = std::move(flames_now);
        plants_seen = std::move(plants_now);
    }
    const std::string log = testing::internal::GetCapturedStdout();
    // Checked after the capture has ended, so the text of the broken rule reaches the test output.
    EXPECT_EQ(broken, "");

    // These lower bounds show that the rules were really put to use; a run in which nothing
    // spawned would break none of them.
    EXPECT_GT(flames_spawned, 5);
    EXPECT_GT(flames_put_out, 3);
    EXPECT_GT(plants_spawned, 4);
    // Together with the limit in the loop this shows that the number of plants reaches four and
    // never passes it.
    EXPECT_EQ(most_plants, 4u);
    EXPECT_GT(plants_wilted, 0);
    EXPECT_GT(plants_watered, 3);
    EXPECT_NE(water1->get_position(), water1_start);
    EXPECT_NE(water2->get_position(), water2_start);
    EXPECT_EQ(water1->get_color(), glm::vec3(0.5f, 0.75f, 1.0f));
    EXPECT_EQ(water2->get_color(), glm::vec3(0.0f, 0.16f, 1.0f));
    EXPECT_EQ(log.find("Blackboard"), std::string::npos) << "every key is written before it is read";
    EXPECT_EQ(log.find("no child"), std::string::npos);
}

// Project One started headless from a scratch copy of the working folders,
// on a clock the test moves.
class ProjectOneTreeFilesTest : public ProjectOneTest {
protected:
    // The tests overwrite tree files, so they work on a copy and leave the content folder as it
    // is.
    void SetUp() override
    {
        content = scratch.path / "content";
        std::filesystem::copy(TESSALY_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
        trees = content / "Source/Student/Project_1/Trees";
    }

    // Unlike start(), this reports the outcome to the caller, because one test wants the start to
    // fail. It also returns the whole log and leaves the fixture's project, world, agents and
    // terrain pointers null, so these tests reach the run through process.
    bool start_from_copy(std::string& log)
    {
        testing::internal::CaptureStdout();
        const bool started = process.start({.folder = content, .project = Project::PROJECT_ONE, .seed = 2026});
        log = testing::internal::GetCapturedStdout();
        context().counter = &clock; // the start makes a new process
        return started;
    }
    // One update of the running project after `seconds` on the clock; its log.
    std::string update_after(double seconds)
    {
        // Turns seconds into counter ticks: at 1,000,000,000 ticks per second, 0.001 becomes
        // 1,000,000. Only the clock moves by this much; the update itself still gets a step of
        // 1/60 second.
        clock.advance(uint64_t(seconds * double(clock.frequency())));
        testing::internal::CaptureStdout();
        process.engine().get_project()->update(1.0f / 60.0f);
        return testing::internal::GetCapturedStdout();
    }
    // The cast holds because these tests run no other project. The project is fetched anew on each
    // call, since a change of project puts another one in its place.
    ProjectOne& project_one() { return static_cast<ProjectOne&>(*process.engine().get_project()); }
    // Reads the tree held by the builder, not one already given to an agent, so it shows what was
    // last taken from the file.
    NodeType flame_root()
    {
        return process.world().behavior_tree_builder->get_trees()[size_t(TreeType::Flame)].root.node_type;
    }

    ScratchFolder scratch;
    std::filesystem::path content;
    std::filesystem::path trees;
    // The process context keeps the address of this clock, so it has to live until the base
    // TearDown has stopped the process.
    ManualCounter clock{1'000'000'000, 1'000'000'000};
};

TEST_F(ProjectOneTreeFilesTest, ABrokenTreeFileStopsTheStartWithALastLineSayingWhy)
{
    // The only node before L_Idle is the root at depth 0, so a node at depth 3 has no parent at
    // depth 2. L_Idle stands on the third line of the file, which is the line number the log must
    // give.
    scratch.write("content/Source/Student/Project_1/Trees/Flame.txt",
                  "TREENAME(Flame)\nTREENODE(D_FlameSetup, 0)\n      TREENODE(L_Idle, 3)\n");
    std::string log;
    EXPECT_FALSE(start_from_copy(log));
    // ends_with requires the reason to be the very last line. The count of prototyped trees is
    // still logged before it, so that line alone does not mean the start worked.
    EXPECT_TRUE(log.ends_with("Node L_Idle at depth 3 has no parent at depth 2 before it; the file is rejected\n"
                              "    in Flame.txt, line 3\n"
                              "        Prototyped 10 Behavior Trees\n"
                              "Project One cannot start: Flame.txt, line 3: Node L_Idle at depth 3 has no parent at "
                              "depth 2 before it; the file is rejected\n"))
        << log;
}

TEST_F(ProjectOneTreeFilesTest, SavedTreeFilesAreTakenInTheUpdatesOfTheRunThatFollowsThem)
{
    std::string log;
    ASSERT_TRUE(start_from_copy(log)) << log;
    // No time has passed on the clock, and the update has nothing to report.
    EXPECT_EQ(update_after(0), "");
    scratch.write("content/Source/Student/Project_1/Trees/Flame.txt",
                  "TREENAME(Flame)\nTREENODE(C_Sequencer, 0)\n    TREENODE(L_Idle, 1)\n");
    TreeReloader& reloader = project_one().get_tree_reloader();
    // One second on the clock is enough to start a look at the folder. Its result is not taken in
    // the same update, so the log is still empty.
    EXPECT_EQ(update_after(1.0), "");
    ASSERT_TRUE(reloader.is_looking()) << "no inspector needed";
    // Waits for the look to finish; without this the next update might come too early to find a
    // result.
    reloader.wait_for_look();
    // A millisecond is enough here, because this update takes the finished look and does not have
    // to start one.
    EXPECT_NE(update_after(0.001).find("Tree files: re-read Flame.txt, "), std::string::npos);
    EXPECT_EQ(project_one().get_tree_file_status().rereads, 1);
    EXPECT_EQ(flame_root(), NodeType::C_Sequencer);
    // The update that took the look is part of the run.
    EXPECT_EQ(process.world().tree_hand_overs.done.size(), 1u);

    // A new run, with a look still running in the old one: the new run follows the folder from its own start.
    update_after(1.0);
    // Makes sure the look is still open when the project changes, which is the case this second
    // half is about.
    ASSERT_TRUE(reloader.is_looking());
    // This only asks for the change. The new run starts inside the engine's tick below, whose log
    // carries the lines of the start.
    process.engine().change_project(Project::PROJECT_ONE);
    testing::internal::CaptureStdout();
    process.engine().tick();
    log = testing::internal::GetCapturedStdout();
    ASSERT_NE(log.find("Prototyped 10 Behavior Trees"), std::string::npos) << log;
    // The count was 1 in the old run, so a 0 shows that it belongs to the run and that the old
    // look was not credited to the new one.
    EXPECT_EQ(project_one().get_tree_file_status().rereads, 0);
    EXPECT_EQ(update_after(0), "");
    EXPECT_EQ(update_after(1.0), "");
    // The reloader is asked for again, because the reference taken earlier belongs to the old run.
    project_one().get_tree_reloader().wait_for_look();
    EXPECT_EQ(update_after(0.001), "") << "the file the new run read is not read again";
    // The new run read the edited file at its start, so the root is the Sequencer without any
    // re-read.
    EXPECT_EQ(flame_root(), NodeType::C_Sequencer);
}

} // namespace
