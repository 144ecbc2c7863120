/*
 * Runs whole projects headless and compares what the inspector shows with the live objects it
 * describes: behaviour trees, blackboards, searches, layers, plans and music. The fixture starts a
 * project, borrows pointers from its world and advances it in fixed frames; each test then builds
 * a readout and checks it against the same facts gathered another way. Tree reloading is tested on
 * a scratch copy of the tree files, so the content folder is not changed. Console output is
 * captured around the noisy calls, and a capture has to be closed before the next one opens. The
 * last two tests need no running project.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "agents/agent_system.h"
#include "analysis/project_three.h"
#include "behavior/behavior_agent.h"
#include "behavior/behavior_tree_builder.h"
#include "behavior/tree_lists.h"
#include "behavior/tree_reloader.h"
#include "files/serialization_system.h"
#include "engine/engine.h"
#include "analysis/layer_readout.h"
#include "planning/plan_readout.h"
#include "project_two/search_readout.h"
#include "behavior/tree_outline.h"
#include "music/midi_sequencer.h"
#include "music/music_generator.h"
#include "music/music_inputs.h"
#include "pathfinding/astar_pather.h"
#include "pathfinding/search_method.h"
#include "planning/htn_planner.h"
#include "planning/narration.h"
#include "planning/plan_listing.h"
#include "planning/player_pathing_agent.h"
#include "planning/project_final.h"
#include "project_table/headless_process.h"
#include "project_two/project_two.h"
#include "support/recording_midi_sink.h"
#include "world/terrain.h"
#include "world/world.h"
#include "engine/process_context.h"

namespace {

// A project of the program started headless from the content folder.
class InspectorModelTest : public ::testing::Test {
protected:
    // Stopping the process may print, so it is captured like the other steps. Derived fixtures
    // must let go of whatever uses the world before they call this.
    void TearDown() override
    {
        testing::internal::CaptureStdout();
        process.stop();
        testing::internal::GetCapturedStdout();
    }

    void start(Project::Type project)
    {
        // A fixed seed gives each run the same random start, so the checks meet the same
        // situations again.
        HeadlessSettings settings{.folder = TESSALY_CONTENT_DIR, .project = project, .seed = 2026};
        // The music plays into a log, without n-gram material.
        settings.before_project = [] {
            // The context owns both music objects, and the fixture later keeps only a plain
            // pointer to the generator. The recording sink takes the place of a real MIDI output,
            // so no device is needed.
            context().midi_sequencer = std::make_unique<MidiSequencer>(std::make_unique<RecordingMidiSink>(
                std::make_shared<MidiLog>()));
            context().music_generator = std::make_unique<MusicGenerator>(MusicLibrary{});
        };
        testing::internal::CaptureStdout();
        const bool started = process.start(settings);
        // The capture is closed before the ASSERT, so a failed start can show its log and no
        // capture stays open behind it.
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(started) << log;
        World& world = process.world();
        // Borrowed pointers: the world and the context own these objects, so they may be used only
        // until the process is stopped in TearDown.
        terrain = world.terrain.get();
        agents = world.agents.get();
        pather = world.pather.get();
        behavior_tree_builder = world.behavior_tree_builder.get();
        music_generator = context().music_generator.get();
    }

    void update(int count = 1)
    {
        testing::internal::CaptureStdout();
        for (int i = 0; i < count; ++i) {
            // A fixed step of a sixtieth of a second, independent of the real clock: update(25)
            // advances the project by about 0.42 seconds however fast the machine is.
            current_project()->update(1.0f / 60.0f);
        }
        testing::internal::GetCapturedStdout();
    }

    Project* current_project() { return process.engine().get_project(); }

    HeadlessProcess process;
    Terrain* terrain = nullptr;
    AgentSystem* agents = nullptr;
    AStarPather* pather = nullptr;
    BehaviorTreeBuilder* behavior_tree_builder = nullptr;
    MusicGenerator* music_generator = nullptr;
};

std::filesystem::path trees_folder()
{
    return context().serialization->get_trees_path();
}

// Line n of the file is at index n - 1. A file that cannot be opened gives an empty list, which
// the range checks of the caller then report.
std::vector<std::string> file_lines(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The tree as the agent holds it, walked without the outline's code.
void collect(const BehaviorNode& node, std::vector<const BehaviorNode*>& out)
{
    // The parent is stored before its children, and the children in their own order. The outline
    // is compared with this list index by index, so both must keep this order.
    out.push_back(&node);
    for (const auto& child : node.get_children()) {
        collect(*child, out);
    }
}

// Walks down only through running nodes: a node that is not running hides everything below it,
// whatever status its children still hold. Null is accepted and gives null, as does a root that is
// not running.
const BehaviorNode* deepest_running(const BehaviorNode* node)
{
    if (!node || node->get_status() != RUNNING) {
        return nullptr;
    }
    for (const auto& child : node->get_children()) {
        // The first child with a running branch decides, so with several running children the
        // result follows child order.
        if (const BehaviorNode* below = deepest_running(child.get())) {
            return below;
        }
    }
    // The node runs but none of its children does, so it is itself the end of the running branch.
    return node;
}

// Compares three views of each tree over time: the nodes as the agent holds them, the outline
// built from them, and the panel rows made from the outline.
TEST_F(InspectorModelTest, TreeOutlineFollowsEveryAgentsLiveTree)
{
    start(Project::PROJECT_ONE);
    int running_seen = 0;
    for (int round = 0; round < 12; ++round) {
        // Twelve rounds of 25 frames cover five seconds of play, so the trees are looked at in
        // different states and not only at the start.
        update(25);
        for (const auto& held : agents->get_all_agents()) {
            // Not every agent has a behaviour tree; those without one are skipped.
            const auto* agent = dynamic_cast<const BehaviorAgent*>(held.get());
            if (!agent) {
                continue;
            }
            SCOPED_TRACE(agent->get_display_name());
            std::vector<const BehaviorNode*> nodes;
            collect(*agent->get_root(), nodes);
            const std::vector<OutlineNode> outline = build_tree_outline(*agent);
            // Must be fatal, because the loop below uses one index for both lists.
            ASSERT_EQ(outline.size(), nodes.size());
            for (size_t i = 0; i < nodes.size(); ++i) {
                EXPECT_EQ(outline[i].node, nodes[i]);
                EXPECT_EQ(outline[i].name, nodes[i]->get_display_name());
                EXPECT_EQ(outline[i].status, live_status_of(*nodes[i]));
            }
            const BehaviorNode* running = deepest_running(agent->get_root());
            // Also holds when nothing runs: both sides are then null.
            EXPECT_EQ(running_node_of(outline), running);
            running_seen += running != nullptr;

            // The panel's rows: one per node, marked exactly on the running branch, then the board.
            const Inspection view = inspect_behavior_agent(agent);
            // Just the tree and the blackboard: no problems are passed in here, so the panel has
            // no section for them in front.
            ASSERT_EQ(view.sections.size(), 2u);
            ASSERT_EQ(view.sections[0].rows.size(), outline.size());
            for (size_t i = 0; i < outline.size(); ++i) {
                EXPECT_EQ(view.sections[0].rows[i].marked, outline[i].on_running_branch);
                EXPECT_EQ(view.sections[0].rows[i].indent, outline[i].depth);
            }
            // Each row ends with the node's file and line; the file's lines say which node stands there.
            const std::optional<TreeType> type = find_tree_type(agent->get_tree_name());
            ASSERT_TRUE(type);
            // The tree type doubles as the index into the builder's list of tree records.
            const TreeRecord& record = behavior_tree_builder->get_trees()[size_t(*type)];
            // Built a second time with the record's root, which supplies the line numbers that the
            // first outline was not given.
            const std::vector<OutlineNode> located = build_tree_outline(*agent, &record.root);
            ASSERT_EQ(located.size(), outline.size());
            const std::vector<std::string> lines = file_lines(trees_folder() / record.file_name);
            for (size_t i = 0; i < located.size(); ++i) {
                const std::string where = record.file_name + ":" + std::to_string(located[i].line);
                const std::string& text = view.sections[0].rows[i].text;
                // Guards the subtraction on the next line, which would wrap round if the row were
                // shorter than the expected ending.
                ASSERT_GE(text.size(), where.size());
                EXPECT_EQ(text.substr(text.size() - where.size()), where);
                ASSERT_GT(located[i].line, 0);
                ASSERT_LE(size_t(located[i].line), lines.size());
                // File lines count from 1 and the list from 0. The comma is part of the search
                // text, so a node whose name merely begins with this one does not match.
                EXPECT_NE(lines[size_t(located[i].line) - 1].find("TREENODE(" + located[i].name + ","),
                          std::string::npos)
                    << lines[size_t(located[i].line) - 1];
            }
            EXPECT_EQ(blackboard_lines(*agent).size(), agent->get_blackboard().get_entries().size());
        }
    }
    // Without this the test could pass on trees that were never caught running, leaving the marked
    // branch untested.
    EXPECT_GT(running_seen, 0);
}

TEST_F(InspectorModelTest, BlackboardLinesShowEachKeyWithItsValue)
{
    start(Project::PROJECT_ONE);
    // Takes the first agent in the list, which has to be one with a behaviour tree in this
    // project; otherwise the next line ends the test.
    auto* agent = dynamic_cast<BehaviorAgent*>(agents->get_all_agents().front().get());
    ASSERT_NE(agent, nullptr);
    Blackboard& board = agent->get_blackboard();
    // One value of each kind that is shown differently: a truth value as a word, a number as
    // digits, and an agent as its type and id rather than an address.
    board.set_value(board_keys::has_water, true);
    board.set_value(board_keys::current_flame_count, int32_t(7));
    board.set_value(board_keys::current_target, static_cast<Agent*>(agent));
    const std::vector<std::string> lines = blackboard_lines(*agent);
    // Looks for the whole line anywhere in the list, so neither the order of the keys nor other
    // entries on the board matter.
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("HasWater: true"));
    EXPECT_TRUE(has("CurrentFlameCount: 7"));
    EXPECT_TRUE(has("CurrentTarget: " + agent->get_type() + " " + std::to_string(agent->get_id())));
}

// Project One with its tree files copied to a scratch folder the reloader watches.
class TreeReloadTest : public InspectorModelTest {
protected:
    // The order matters: the project must run before a reloader can be given its world, and the
    // files must be copied before the reloader watches them. The agent and its file are picked
    // last, once the trees have run for 30 frames.
    void SetUp() override
    {
        start(Project::PROJECT_ONE);
        // The seed and this object's address go into the name to keep test runs apart. Anything
        // left under the same name is removed first, so the copy starts clean.
        scratch = std::filesystem::temp_directory_path() /
                  ("tessaly_trees_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::remove_all(scratch);
        // Without options this copies the files directly in the folder and leaves out its
        // subfolders.
        std::filesystem::copy(trees_folder(), scratch);
        reloader.emplace(process.world());
        reloader->watch(scratch);
        update(30);
        for (const auto& held : agents->get_all_agents()) {
            // The test on the agent pointer keeps the first match; later agents with trees are
            // passed over.
            if (auto* behaving = dynamic_cast<BehaviorAgent*>(held.get()); behaving && !agent) {
                agent = behaving;
            }
        }
        ASSERT_NE(agent, nullptr);
        type = *find_tree_type(agent->get_tree_name());
        // Points into the scratch folder, so the tests overwrite the copy and never the content
        // folder's own file.
        file = scratch / behavior_tree_builder->get_trees()[size_t(type)].file_name;
    }
    void TearDown() override
    {
        // The reloader was given the world and watches the scratch folder, so it goes first, then
        // the folder, and the process is stopped last.
        reloader.reset();
        std::filesystem::remove_all(scratch);
        InspectorModelTest::TearDown();
    }

    // Makes the reloader check its folder now instead of waiting for it to do so. The log holds
    // the output of this one look, so an empty log means the look had nothing to say.
    void look()
    {
        testing::internal::CaptureStdout();
        reloader->look_now();
        log = testing::internal::GetCapturedStdout();
    }
    const std::vector<std::string>& problems() const { return reloader->get_status().problems; }

    // Saves `text` as the agent's tree file, dated later than before.
    void save(const std::string& text)
    {
        // The date is moved two seconds past the old one, because two saves in quick succession
        // could otherwise carry the same file time and look unchanged. Repeated saves keep
        // stepping: the third is dated six seconds after the original.
        const auto before = std::filesystem::last_write_time(file);
        // The temporary stream is closed at the end of this statement, so the text is on file
        // before the date is set and no late write can change the date again.
        std::ofstream(file, std::ios::trunc) << text;
        std::filesystem::last_write_time(file, before + std::chrono::seconds(2));
    }

    // Roots of every agent running the tree type, and of every other agent.
    std::vector<const BehaviorNode*> roots(bool of_type) const
    {
        std::vector<const BehaviorNode*> out;
        for (const auto& held : agents->get_all_agents()) {
            const auto* behaving = dynamic_cast<const BehaviorAgent*>(held.get());
            // Comparing the match with the flag serves both uses: true collects the trees of the
            // agent's type, false the trees of the other types.
            if (behaving && (behaving->get_tree_name() == agent->get_tree_name()) == of_type) {
                out.push_back(behaving->get_root());
            }
        }
        return out;
    }

    std::filesystem::path scratch;
    std::filesystem::path file;
    std::optional<TreeReloader> reloader; // a second one, on the scratch folder
    std::string log;
    // The first agent found with a behaviour tree, owned by the agent system. It outlives a
    // reload; only its tree is replaced, so its root has to be fetched again afterwards.
    BehaviorAgent* agent = nullptr;
    TreeType type{};
};

TEST_F(TreeReloadTest, ASavedTreeFileRebuildsTheRunningTreesOfItsType)
{
    // The roots are kept as addresses: a tree that was rebuilt would show a different one, even if
    // its content were the same.
    const std::vector<const BehaviorNode*> others = roots(false);
    const size_t of_type = roots(true).size();
    look();
    EXPECT_EQ(log, ""); // nothing saved yet

    const std::string name(agent->get_tree_name());
    save("TREENAME(" + name + ")\nTREENODE(C_Sequencer, 0)\n    TREENODE(L_Idle, 1)\n");
    look();
    // The count covers each agent that runs this type of tree, not only the one the test follows.
    EXPECT_EQ(log, "Tree files: re-read " + file.filename().string() + ", " + std::to_string(of_type) +
                       " running trees rebuilt\n");
    EXPECT_EQ(reloader->get_status().rereads, 1);
    EXPECT_TRUE(problems().empty());

    ASSERT_NE(agent->get_root(), nullptr);
    EXPECT_EQ(agent->get_root()->get_display_name(), "C_Sequencer");
    ASSERT_EQ(agent->get_root()->get_children().size(), 1u);
    EXPECT_EQ(agent->get_root()->get_children()[0]->get_display_name(), "L_Idle");
    EXPECT_EQ(roots(false), others); // other trees untouched
    update(5);                       // and the new tree runs
    const Inspection view = inspect_behavior_agent(agent, problems());
    ASSERT_EQ(view.sections[0].rows.size(), 2u);
    EXPECT_NE(view.sections[0].rows[1].text.find(file.filename().string() + ":3"), std::string::npos);
    // The file's new date has been noted, so another look without a save neither reads it again
    // nor reports it.
    look();
    EXPECT_EQ(log, ""); // once per save
}

TEST_F(TreeReloadTest, ATreeFileThatNoLongerReadsKeepsTheOldTreeAndShowsWhy)
{
    const std::vector<const BehaviorNode*> before = roots(true);
    const std::string name(agent->get_tree_name());
    const std::string good = "TREENAME(" + name + ")\nTREENODE(C_Sequencer, 0)\n";
    // One case for each way to be refused: an unknown node name, a node at depth 3 when only depth
    // 0 came before it, and an unknown tree name.
    const struct {
        std::string text;
        std::string problem;
    } cases[] = {
        {good + "    TREENODE(L_NoSuchNode, 1)\n", file.filename().string() + ", line 3: Couldn't match node name "
                                                  "(L_NoSuchNode) to node type, is it in Nodes and spelled correctly?"},
        {good + "            TREENODE(L_Idle, 3)\n", file.filename().string() + ", line 3: Node L_Idle at depth 3 has no "
                                                    "parent at depth 2 before it; the file is rejected"},
        {"TREENAME(NoSuchTree)\n", file.filename().string() + ", line 1: Couldn't match tree name (NoSuchTree) to "
                                   "tree type, is it in Trees and spelled correctly?"},
    };
    for (const auto& broken : cases) {
        SCOPED_TRACE(broken.text);
        save(broken.text);
        look();
        EXPECT_EQ(log, "Tree files: " + broken.problem + "; the tree read before keeps running\n");
        // The same addresses as at the start: a refused file must not touch the running trees, not
        // even to rebuild them from the old content.
        EXPECT_EQ(roots(true), before);
        // Stays at one through all the cases, since a new problem with a file takes the place of
        // the earlier one instead of being added to it.
        ASSERT_EQ(problems().size(), 1u);
        EXPECT_EQ(problems()[0], broken.problem);
        const Inspection view = inspect_behavior_agent(agent, problems());
        ASSERT_FALSE(view.sections.empty());
        // A problem puts its own section in front, so the tree itself moves one section down while
        // the problem lasts.
        EXPECT_EQ(view.sections[0].heading, "Tree files");
        EXPECT_EQ(view.sections[0].rows[0].text, broken.problem);
        update(2); // the old trees keep running
        look();
        // A refused file is remembered as seen, so the same fault is not printed again until the
        // file is saved anew.
        EXPECT_EQ(log, "") << "said once";
    }
    // Mended, the file is taken and the message goes.
    save(good + "    TREENODE(L_Idle, 1)\n");
    look();
    EXPECT_NE(log.find("re-read " + file.filename().string() + ", " + std::to_string(before.size()) + " running"),
              std::string::npos) << log;
    EXPECT_TRUE(problems().empty());
    EXPECT_EQ(agent->get_root()->get_display_name(), "C_Sequencer");
}

// The parameter says whether the search advances one step per call (true) or runs to its end in a
// single call (false).
class SearchReadoutTest : public InspectorModelTest, public ::testing::WithParamInterface<bool> {};

// Checks the readout of each cell against two independent sources: the colours the search painted
// on the terrain and the records of the method that ran it.
TEST_P(SearchReadoutTest, AgreesWithThePaintedSearch)
{
    start(Project::PROJECT_TWO);
    PathQuery query;
    query.start = terrain->cell_to_world(0, 0);
    query.goal = terrain->cell_to_world(terrain->get_row_count() - 1, terrain->get_column_count() - 1);
    query.settings.single_step = GetParam();
    query.new_request = true;
    testing::internal::CaptureStdout();
    PathOutcome outcome = pather->find_path(query);
    // Single steps: stop half-way, with an open list to read.
    for (int step = 0; step < 100 && outcome == PathOutcome::InProgress; ++step) {
        outcome = pather->find_path(query);
    }
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(outcome, GetParam() ? PathOutcome::InProgress : PathOutcome::Complete);

    const SearchMethod* method = pather->get_method(pather->get_running_method());
    ASSERT_NE(method, nullptr);
    const GridPos goal{.col = terrain->get_column_count() - 1, .row = terrain->get_row_count() - 1};
    uint64_t closed = 0;
    for (int32_t r = 0; r < terrain->get_row_count(); ++r) {
        for (int32_t c = 0; c < terrain->get_column_count(); ++c) {
            const GridPos cell{.col = c, .row = r};
            const SearchReadout readout = read_search(*pather, *terrain, cell);
            ASSERT_TRUE(readout.has_record);
            EXPECT_EQ(readout.expanded, method->work_count());
            // The path cost exists only once the search is complete, so the stepped search must
            // leave it empty in each cell.
            EXPECT_EQ(readout.path_cost.has_value(), !GetParam());
            const glm::vec4 painted = terrain->pathfinding_layer.get_value(cell);
            // White is the layer's colour for a cell the search has not painted, so a cell has a
            // node record exactly when it is not white.
            const bool white = painted == glm::vec4(1.0f);
            EXPECT_EQ(readout.node.has_value(), !white) << r << ", " << c;
            // What the panel says of the cell: a wall is named as such, not "not reached".
            EXPECT_EQ(readout.wall, terrain->is_blocked(cell));
            const std::string said = inspect_search(readout).sections[0].rows[1].text;
            // The order decides: a wall comes before white, because walls stay unpainted too.
            // Strong blue with little red means open; any other paint means closed.
            const char* expected = readout.wall ? "wall"
                                   : white      ? "not reached"
                                   : painted.z > 0.5f && painted.x < 0.5f ? "open"
                                                                          : "closed";
            if (cell != goal) {
                EXPECT_EQ(said, expected) << r << ", " << c;
            }
            if (!readout.node) {
                continue;
            }
            const SearchNodeRecord& node = *readout.node;
            EXPECT_FLOAT_EQ(node.total, node.given + node.estimate);
            if (cell != goal) { // the goal keeps the open colour
                EXPECT_EQ(node.open, painted.z > 0.5f && painted.x < 0.5f) << r << ", " << c;
            }
            // Counts the cells that are finished, for the comparison with the method's own work
            // count after the loops.
            closed += node.open ? 0 : 1;
            if (node.parent) {
                const std::optional<SearchNodeRecord> parent = method->node_record(*node.parent);
                ASSERT_TRUE(parent);
                // A step that changes both row and column is diagonal and costs the square root of
                // two; a straight step costs 1.
                const bool diagonal = node.parent->row != r && node.parent->col != c;
                // The costs are sums of floats, so the difference of two of them carries rounding
                // and is compared with a tolerance.
                EXPECT_NEAR(node.given - parent->given, diagonal ? 1.41421356f : 1.0f, 1e-4f);
            } else {
                // Only the start has no parent. The search began in the cell at column 0 and row
                // 0, which is what a default GridPos holds, and its cost so far is zero.
                EXPECT_EQ(cell, GridPos{});
                EXPECT_EQ(node.given, 0.0f);
            }
        }
    }
    // Every closed cell was expanded (a cell reopened by a better path is expanded again).
    EXPECT_GT(closed, 0u);
    EXPECT_LE(closed, method->work_count());
    if (!GetParam()) {
        // For a finished search the goal's own cost so far is the cost of the whole path.
        EXPECT_EQ(*read_search(*pather, *terrain, goal).path_cost, method->node_record(goal)->given);
    }
    // The first cell is where the step starts and the second where it leads. Rows grow upwards:
    // from row 5 to row 6 is up, and one less in both is down left.
    EXPECT_EQ(direction_name({.col = 5, .row = 5}, {.col = 4, .row = 4}), "down left");
    EXPECT_EQ(direction_name({.col = 5, .row = 5}, {.col = 5, .row = 6}), "up");
}

INSTANTIATE_TEST_SUITE_P(WholeAndSingleStep, SearchReadoutTest, ::testing::Bool());

// Switches from A* to Floyd-Warshall and back, twice, to show that the table row follows the
// method that ran last while the table itself is kept.
TEST_F(InspectorModelTest, SearchReadoutShowsTheTableBuildTimeOfTheRunningMethod)
{
    constexpr int32_t astar = 0;
    constexpr int32_t floyd_warshall = 1;
    start(Project::PROJECT_TWO);
    PathQuery query;
    query.may_wait_for_table = true;
    query.start = terrain->cell_to_world(0, 0);
    query.goal = terrain->cell_to_world(terrain->get_row_count() - 1, terrain->get_column_count() - 1);
    auto search_with = [&](int32_t method) {
        query.settings.method = method;
        query.settings.single_step = false;
        query.new_request = true;
        // The same query object serves each search, so the path of the previous one is cleared
        // before the next request.
        query.path.clear();
        testing::internal::CaptureStdout();
        // The table may still be in the making, so this asks again until it is ready and gives up
        // its time slice between the questions. Only then can a single call be expected to
        // complete.
        while (pather->awaiting_table(query)) {
            std::this_thread::yield();
        }
        const PathOutcome outcome = pather->find_path(query);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(pather->get_running_method(), method);
        EXPECT_EQ(outcome, PathOutcome::Complete);
        return log;
    };
    // Reads the last section of the panel for the start cell. The at call throws if the section
    // has no row, instead of reading past its end.
    auto table_row = [&] {
        const Inspection view = inspect_search(read_search(*pather, *terrain, GridPos{}));
        return view.sections.back().heading + ": " + view.sections.back().rows.at(0).text;
    };

    search_with(astar);
    EXPECT_EQ(table_row(), "Table: no table");
    const std::string log = search_with(floyd_warshall);
    // The build time differs from run to run, so it is taken from the pather and the expected
    // texts are made from it.
    const std::optional<int64_t> ms = pather->get_table_build_ms(floyd_warshall);
    ASSERT_TRUE(ms);
    const std::string built = "Built the Floyd-Warshall table in " + std::to_string(*ms) + " ms";
    // The newline is part of the search text, so the message must end right after the time.
    EXPECT_NE(log.find(built + "\n"), std::string::npos) << log;
    EXPECT_EQ(table_row(), "Table: Build: " + std::to_string(*ms) + " ms");
    search_with(astar);
    EXPECT_EQ(table_row(), "Table: no table") << "A* keeps no table of its own";
    search_with(floyd_warshall);
    // The same time as before: a table built again would in general show another one.
    EXPECT_EQ(table_row(), "Table: Build: " + std::to_string(*ms) + " ms") << "the table built once stays";

    testing::internal::CaptureStdout();
    terrain->next_map();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(pather->get_table_build_ms(floyd_warshall)) << "a new map has no table yet";
}

TEST_F(InspectorModelTest, LayerReadoutReadsEachShownLayer)
{
    start(Project::PROJECT_THREE);
    auto* project = dynamic_cast<ProjectThree*>(current_project());
    ASSERT_NE(project, nullptr);
    const GridPos cell{.col = 3, .row = 2};
    // With no layer switched on there is nothing to read, so the list is empty rather than filled
    // with zeros.
    EXPECT_TRUE(read_layers(*terrain, cell).empty());

    // Openness is switched on through the project and occupancy directly on its layer, so the
    // readout has to go by the layers' own state.
    project->toggle_openness();
    terrain->occupancy_layer.set_enabled(true);
    // 0.625 is five eighths, which a float holds exactly, so both the value and its printed text
    // can be compared without a tolerance.
    terrain->occupancy_layer.set_value(cell, 0.625f);
    const std::vector<LayerReading> readings = read_layers(*terrain, cell);
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_EQ(readings[0].name, "Openness");
    EXPECT_EQ(readings[0].value, terrain->openness_layer.get_value(cell));
    EXPECT_EQ(readings[0].positive, terrain->openness_layer.colours.positive);
    EXPECT_EQ(readings[1].name, "Occupancy");
    EXPECT_EQ(readings[1].value, 0.625f);
    for (const LayerReading& reading : readings) {
        EXPECT_FALSE(reading.zero_means.empty());
        EXPECT_FALSE(reading.one_means.empty());
    }

    const Inspection view = inspect_layers(*terrain, cell);
    ASSERT_EQ(view.sections.size(), 2u);
    EXPECT_EQ(view.sections[0].rows.size(), 2u);
    EXPECT_EQ(view.sections[1].rows.size(), 6u); // name, 0 and 1 for each layer
    EXPECT_EQ(view.sections[0].rows[1].text, "Occupancy: 0.625");
}

TEST_F(InspectorModelTest, PlanListFollowsThePlannerStepByStep)
{
    start(Project::PROJECT_FINAL);
    NarrationLog narration;
    // The listener refers to the local log and receives each line as the planner narrates it, so
    // it must be set before the first search for a plan.
    GetHTNPlanner().GetNarration().set_listener([&](std::string_view line) { narration.add(line); });
    auto* project = dynamic_cast<ProjectFinal*>(current_project());
    ASSERT_NE(project, nullptr);

    testing::internal::CaptureStdout();
    project->get_agent()->toggle_control();
    // One frame after control is handed over is enough for a plan to exist; the check on the plan
    // below relies on it.
    current_project()->update(1.0f / 60.0f);
    const std::string console = testing::internal::GetCapturedStdout();
    HTNPlanner& planner = GetHTNPlanner();
    ASSERT_FALSE(planner.GetPlan().empty()) << console;
    // The console keeps every narrated line.
    ASSERT_FALSE(narration.lines().empty());
    for (const std::string& line : narration.lines()) {
        EXPECT_NE(console.find(line), std::string::npos) << line;
    }

    // The planner's list holds only the steps still to come. The tracker keeps the whole list of
    // lines and the position in it, so it has to see the plan before each frame to notice steps
    // leaving it.
    PlanTracker tracker;
    int steps_seen = 0;
    // Ends when the plan is used up; the limit of 6000 frames, 100 seconds of play, stops a plan
    // that never finishes.
    for (int i = 0; i < 6000 && !planner.GetPlan().empty(); ++i) {
        tracker.observe(terrain, planner.GetPlan(), planner.GetPlanText());
        const tfd_cpp::Plan& plan = planner.GetPlan();
        const std::vector<std::string>& lines = tracker.steps();
        // The lines up to and including the current step are no longer in the plan. With 8 lines
        // and current step 2 the first one left is index 3, and the plan must hold 5 steps.
        // Without a current step all of them are left.
        const size_t first_left = tracker.current_step() ? *tracker.current_step() + 1 : 0;
        ASSERT_EQ(lines.size() - first_left, plan.size());
        for (size_t k = 0; k < plan.size(); ++k) {
            EXPECT_EQ(lines[first_left + k], tfd_cpp::PlanStepLine(terrain, plan[k]).value_or(""));
        }
        const Inspection view = inspect_plan(planner, tracker, narration, GetMusicInputs());
        size_t marked = 0;
        for (size_t k = 0; k < view.sections[0].rows.size(); ++k) {
            if (view.sections[0].rows[k].marked) {
                ++marked;
                // The marked row must be the current step itself, so the rows of the first section
                // share the tracker's numbering.
                EXPECT_EQ(k, *tracker.current_step());
            }
        }
        EXPECT_EQ(marked, tracker.current_step() ? 1u : 0u);
        steps_seen = std::max(steps_seen, int(first_left));
        update();
    }
    // At least two steps must have been taken up, or the comparison would have seen only the
    // beginning of a plan.
    EXPECT_GT(steps_seen, 1);
}

TEST_F(InspectorModelTest, PlanReadoutShowsTheDecompositionAndEachChannelsPattern)
{
    start(Project::PROJECT_FINAL);
    // Before anything is played each channel shows a dash for its pattern. The channel numbers are
    // not consecutive: the drums are on 9.
    EXPECT_EQ(music_pattern_lines(*music_generator),
              (std::vector<std::string>{"Synth (channel 0): pattern -", "Bass (channel 1): pattern -",
                                        "PianoChords (channel 2): pattern -", "PianoMelody (channel 3): pattern -",
                                        "Drums (channel 9): pattern -"}));
    NarrationLog narration;
    GetHTNPlanner().GetNarration().set_listener([&](std::string_view line) { narration.add(line); });
    auto* project = dynamic_cast<ProjectFinal*>(current_project());
    ASSERT_NE(project, nullptr);
    testing::internal::CaptureStdout();
    project->get_agent()->toggle_control();
    current_project()->update(1.0f / 60.0f);
    const std::string console = testing::internal::GetCapturedStdout();
    // The listener is removed so that the log keeps only the lines of this first frame; the play
    // further down cannot add to them.
    GetHTNPlanner().GetNarration().set_listener({});
    const HTNPlanner& planner = GetHTNPlanner();
    const tfd_cpp::Plan& plan = planner.GetPlan();
    ASSERT_FALSE(plan.empty()) << console;

    // Methods (task -> method) with their subtasks one level below; the
    // operators, read in order, are the plan's steps.
    const tfd_cpp::Decomposition& tree = planner.GetDecomposition();
    ASSERT_FALSE(tree.empty());
    EXPECT_EQ(tree[0].depth, 0);
    // A search from the right that may only match at position 0 is a test for the beginning of the
    // text.
    EXPECT_EQ(tree[0].text.rfind(planner.GetRootTask().name + " -> ", 0), 0u) << tree[0].text;
    std::vector<std::string> operators;
    const std::deque<std::string>& said = narration.lines();
    for (size_t i = 0; i < tree.size(); ++i) {
        const tfd_cpp::DecompositionRow& row = tree[i];
        // The rows list a tree from the top down: a row may be at most one level deeper than the
        // one before it, and only the first row is at level 0.
        if (i > 0) {
            EXPECT_LE(row.depth, tree[i - 1].depth + 1) << row.text;
            EXPECT_GE(row.depth, 1) << row.text;
        }
        const size_t arrow = row.text.find(" -> ");
        // A row without an arrow is an operator, a step that is carried out as it stands.
        // Collected in this order, these rows should give the plan.
        if (arrow == std::string::npos) {
            operators.push_back(row.text);
            continue;
        }
        const std::string task = row.text.substr(0, arrow);
        const std::vector<std::string>& names = planner.GetDomain().methodNames.at(task);
        // The method's name starts four characters after the arrow's position, the length of the
        // arrow with its two spaces, and must be one the domain lists for the task.
        EXPECT_NE(std::find(names.begin(), names.end(), row.text.substr(arrow + 4)), names.end()) << row.text;
        EXPECT_NE(std::find(said.begin(), said.end(), "SearchMethods for " + task), said.end()) << task;
        // A method row cannot be the last one: its first subtask follows at once, one level
        // deeper. The check comes first so that the next line does not read past the end.
        ASSERT_LT(i + 1, tree.size()) << "a method has subtasks";
        EXPECT_EQ(tree[i + 1].depth, row.depth + 1) << row.text;
    }
    // The whole plan as narrated when found; the agent has taken its first step since.
    const auto found = std::find(said.begin(), said.end(), "TFD found solution plan.");
    ASSERT_NE(found, said.end());
    // The found line and one line for each operator must still be in the log, or the range built
    // below would run past its end.
    ASSERT_GE(size_t(said.end() - found), operators.size() + 1);
    EXPECT_EQ(operators, std::vector<std::string>(found + 1, found + 1 + std::ptrdiff_t(operators.size())));
    ASSERT_GE(operators.size(), plan.size());
    for (size_t k = 0; k < plan.size(); ++k) {
        // Steps already taken are missing from the front of the plan, so the two lists are aligned
        // at their ends. With 8 operators and 7 steps left, the first step left is compared with
        // operator 1.
        EXPECT_EQ(operators[operators.size() - plan.size() + k], tfd_cpp::PlanStepLine(terrain, plan[k]).value_or(""));
    }

    // Play until the music has chosen a pattern; every channel then plays it.
    for (int i = 0; i < 600 && music_generator->patternHistory.back() == -1; ++i) {
        update();
    }
    const int pattern = music_generator->patternHistory.back();
    ASSERT_NE(pattern, -1);
    for (const int channel : {0, 1, 2, 3, 9}) {
        EXPECT_EQ(music_generator->ChannelPattern(channel), pattern) << channel;
    }
    EXPECT_EQ(music_generator->ChannelPattern(4), -1) << "no material on channel 4";

    PlanTracker tracker;
    tracker.observe(terrain, planner.GetPlan(), planner.GetPlanText());
    // With the generator passed in, the panel adds the pattern rows to the music section.
    const Inspection view = inspect_plan(planner, tracker, narration, GetMusicInputs(), music_generator);
    ASSERT_GE(view.sections.size(), 2u);
    EXPECT_EQ(view.sections[1].heading, "Decomposition");
    ASSERT_EQ(view.sections[1].rows.size(), planner.GetDecomposition().size());
    for (size_t i = 0; i < planner.GetDecomposition().size(); ++i) {
        EXPECT_EQ(view.sections[1].rows[i].text, planner.GetDecomposition()[i].text);
        EXPECT_EQ(view.sections[1].rows[i].indent, planner.GetDecomposition()[i].depth);
    }
    // Found by its heading, so the test does not depend on which sections stand before it.
    const auto music = std::find_if(view.sections.begin(), view.sections.end(),
                                    [](const InspectionSection& section) { return section.heading == "Music inputs"; });
    ASSERT_NE(music, view.sections.end());
    ASSERT_EQ(music->rows.size(), 7u + 5u) << "the bars, then a pattern row for each channel";
    // The seven bars take rows 0 to 6, so the channels start at row 7 with the synth and end at
    // row 11 with the drums.
    EXPECT_EQ(music->rows[7].text, "Synth (channel 0): pattern " + std::to_string(pattern));
    EXPECT_EQ(music->rows[11].text, "Drums (channel 9): pattern " + std::to_string(pattern));
    EXPECT_FALSE(music->rows[11].bar);
}

// With room for three lines, the fourth pushes out the oldest. The newline at the end of the first
// text does not produce an empty line of its own.
TEST(NarrationLogTest, SplitsLinesAndKeepsTheNewest)
{
    NarrationLog log(3);
    log.add("one\ntwo\n");
    log.add("three");
    log.add("four");
    EXPECT_EQ(log.lines(), (std::deque<std::string>{"two", "three", "four"}));
}

// With 41 rows and columns the largest index is 40, so the fractions are taken of 40: row 10 gives
// 0.25 and column 40 gives exactly 1.
TEST(MusicBarsTest, BarsAreFractionsOfTheirRanges)
{
    MusicInputs inputs;
    inputs.mapRows = 41;
    inputs.mapCols = 41;
    inputs.agentCell = {.col = 40, .row = 10};
    inputs.maxPlanLength = 8;
    const std::vector<MusicBar> bars = music_bars(inputs, 2);
    ASSERT_EQ(bars.size(), 7u);
    EXPECT_FLOAT_EQ(bars[0].fraction, 0.25f);
    EXPECT_FLOAT_EQ(bars[1].fraction, 1.0f);
    // The last bar is the plan length passed as the second argument: 2 of at most 8 steps is 0.25.
    EXPECT_FLOAT_EQ(bars[6].fraction, 0.25f);
    for (const MusicBar& bar : bars) {
        EXPECT_GE(bar.fraction, 0.0f);
        EXPECT_LE(bar.fraction, 1.0f);
    }
}

} // namespace
