/*
 * Checks how tree text becomes records and how records become running nodes. The reader tests
 * write tree files to a scratch folder, pass them to a BehaviorTreeBuilder and compare the
 * resulting records, the captured log and the failure line with exact text, so a change of wording
 * there breaks them. Folder tests start from a copy of the shipped trees, then add, drop or
 * overwrite files and initialize again or run the folder check. The building tests turn records
 * into nodes for an agent and look at ownership, parent links, ticking and very deep chains.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "behavior/behavior_tree_builder.h"
#include "behavior/blackboard.h"
#include "behavior/tree_files.h"
#include "behavior/tree_folder_check.h"
#include "support/behavior_world.h"
#include "support/scratch_folder.h"

namespace {

// TESSALY_CONTENT_DIR has to expand to a string literal, because the compiler joins it with the
// literal beside it.
const std::string shipped_trees = TESSALY_CONTENT_DIR "/Source/Student/Project_1/Trees";

// A builder reading single files, with its log kept.
class TreeReaderTest : public ::testing::Test {
protected:
    bool read(const std::string& text)
    {
        const auto path = folder.write("Tree.txt", text);
        testing::internal::CaptureStdout();
        // The result is held back so that the capture ends before the return; GoogleTest allows
        // one stdout capture at a time, and a capture left open would abort the next one.
        const bool result = builder.read_tree_file(path);
        log = testing::internal::GetCapturedStdout();
        return result;
    }
    // Trees are stored at the index of their TreeType value, so the lookup needs no search.
    const TreeRecord& tree(TreeType type) const { return builder.get_trees()[size_t(type)]; }

    // A folder holding the ten shipped files, plus `extra` files.
    bool initialize_copy(int drop, const std::vector<std::string>& extra) { return initialize_copy(folder, drop, extra); }
    // Leaves out the first `drop` files in directory order, which the standard does not specify,
    // so a caller may rely on how many are missing but not on which. The parameter hides the
    // member of the same name, letting a test use a folder of its own. Call it once per folder:
    // copy_file throws when the target already exists.
    bool initialize_copy(const ScratchFolder& folder, int drop, const std::vector<std::string>& extra)
    {
        // An existing Trees folder is no error here, which lets a test put something into it
        // beforehand.
        std::filesystem::create_directories(folder.path / "Trees");
        int index = 0;
        for (const auto& entry : std::filesystem::directory_iterator(shipped_trees)) {
            // With `drop` 1, the entry at index 0 is skipped and those from index 1 on are copied;
            // with 0, each one is copied.
            if (index++ >= drop) {
                std::filesystem::copy_file(entry.path(), folder.path / "Trees" / entry.path().filename());
            }
        }
        for (const std::string& name : extra) {
            folder.write("Trees/" + name, "TREENAME(Idle)\n");
        }
        // Capturing starts after the files are in place, so `log` holds what initialize prints and
        // nothing else.
        testing::internal::CaptureStdout();
        const bool result = builder.initialize(folder.path / "Trees");
        log = testing::internal::GetCapturedStdout();
        return result;
    }

    ScratchFolder folder;
    BehaviorTreeBuilder builder;
    std::string log;
};

// TREENAME(Idle), then D_Delay entries at depths 0 to `depth` - 1, then an
// L_Idle at `depth`, then `siblings` more L_Idle at `depth`.
std::string chain_file(int32_t depth, int siblings = 0)
{
    std::string text = "TREENAME(Idle)\n";
    for (int32_t d = 0; d < depth; ++d) {
        text += "TREENODE(D_Delay, " + std::to_string(d) + ")\n";
    }
    const std::string leaf = "TREENODE(L_Idle, " + std::to_string(depth) + ")\n";
    // The bound is inclusive because the chain's own leaf is written here too: `siblings` 0 still
    // gives one L_Idle.
    for (int i = 0; i <= siblings; ++i) {
        text += leaf;
    }
    return text;
}

// Covers one level, in order, without descending, so a test can compare a node's direct children
// as a plain list.
std::vector<NodeType> types_of(const std::vector<TreeNodeRecord>& records)
{
    std::vector<NodeType> types;
    for (const auto& record : records) {
        types.push_back(record.node_type);
    }
    return types;
}

// The word read still carries the punctuation after it, "Flame)" or "D_FlameSetup,", and exactly
// one character is cut from its end. Indentation before TREENODE has no effect; the level comes
// from the number.
TEST_F(TreeReaderTest, NamesLoseOneTrailingCharacter)
{
    ASSERT_TRUE(read("TREENAME(Flame)\nTREENODE(D_FlameSetup, 0)\n  TREENODE(C_Sequencer, 1)\n"));
    EXPECT_EQ(log, "");
    EXPECT_EQ(tree(TreeType::Flame).name, "Flame");
    EXPECT_EQ(tree(TreeType::Flame).root.node_type, NodeType::D_FlameSetup);
    ASSERT_EQ(tree(TreeType::Flame).root.children.size(), 1u);
    EXPECT_EQ(tree(TreeType::Flame).root.children[0].node_type, NodeType::C_Sequencer);
    EXPECT_EQ(tree(TreeType::Flame).root.children[0].depth, 1);
}

TEST_F(TreeReaderTest, NameWithoutTrailingCharacterIsReportedAndTheTreeKeepsEarlierNodes)
{
    ASSERT_TRUE(read("TREENAME(Flame)\nTREENODE(D_FlameSetup, 0)\nTREENODE(C_Sequencer 1)\nTREENODE(L_Idle, 2)\n"));
    EXPECT_EQ(log, "Couldn't match node name (C_Sequence) to node type, is it in Nodes and spelled correctly?\n"
                   "    in Tree.txt, line 3\n");
    EXPECT_EQ(tree(TreeType::Flame).root.node_type, NodeType::D_FlameSetup);
    EXPECT_TRUE(tree(TreeType::Flame).root.children.empty());
    EXPECT_EQ(builder.get_problem_count(), 1);
}

// The second depth-1 node, D_Delay, takes over as parent for depth 2, so L_MoveToRandomPosition
// goes under it and no longer under C_Selector.
TEST_F(TreeReaderTest, DepthsAttachToTheLatestNodeOneLevelUp)
{
    ASSERT_TRUE(read("TREENAME(Idle)\nTREENODE(C_Sequencer, 0)\nTREENODE(C_Selector, 1)\nTREENODE(L_Idle, 2)\n"
                     "TREENODE(L_Idle, 2)\nTREENODE(D_Delay, 1)\nTREENODE(L_MoveToRandomPosition, 2)\n"));
    const TreeNodeRecord& root = tree(TreeType::Idle).root;
    ASSERT_EQ(types_of(root.children), (std::vector{NodeType::C_Selector, NodeType::D_Delay}));
    EXPECT_EQ(types_of(root.children[0].children), (std::vector{NodeType::L_Idle, NodeType::L_Idle}));
    EXPECT_EQ(types_of(root.children[1].children), (std::vector{NodeType::L_MoveToRandomPosition}));
}

TEST_F(TreeReaderTest, MalformedFilesAndEntries)
{
    struct Case {
        std::string text;
        bool accepted;
        std::string log;
    };
    // Two outcomes are kept apart. An entry that cannot be understood (wrong fields, unknown node
    // name) is logged and the file still accepted, while a bad tree name or a node without a
    // parent one level up rejects the file. Blank lines at the end are silent. Tree names are
    // case-sensitive, and a space before TREENAME is refused although one before TREENODE is fine.
    // "Invalid" is refused as a name for trees and nodes alike. A depth of -1 goes through the
    // same parent rule, hence the "depth -2" in its message.
    const std::vector<Case> cases{
        {"", false, "Couldn't read tree name from file\n    in Tree.txt, line 1\n"},
        {" TREENAME(Idle)\n", false, "Couldn't read tree name from file\n    in Tree.txt, line 1\n"},
        {"TREENAME(Invalid)\n", false,
         "Couldn't match tree name (Invalid) to tree type, is it in Trees and spelled correctly?\n"
         "    in Tree.txt, line 1\n"},
        {"TREENAME(flame)\n", false,
         "Couldn't match tree name (flame) to tree type, is it in Trees and spelled correctly?\n"
         "    in Tree.txt, line 1\n"},
        {"TREENAME(Idle)\nTREENODE(L_Idle, 0)\nTREENODE(Idle, x)\n", true,
         "Error deserializing node, incorrect number of fields read\n    in Tree.txt, line 3\n"},
        {"TREENAME(Idle)\nTREENODE(L_Idle, 0)\n\n  \n", true, ""},
        {"TREENAME(Idle)\nTREENODE(Invalid, 0)\n", true,
         "Couldn't match node name (Invalid) to node type, is it in Nodes and spelled correctly?\n"
         "    in Tree.txt, line 2\n"},
        {"TREENAME(Idle)\nTREENODE(C_Sequencer, 0)\nTREENODE(L_Idle, 2)\n", false,
         "Node L_Idle at depth 2 has no parent at depth 1 before it; the file is rejected\n"
         "    in Tree.txt, line 3\n"},
        {"TREENAME(Idle)\nTREENODE(L_Idle, 1)\n", false,
         "Node L_Idle at depth 1 has no parent at depth 0 before it; the file is rejected\n"
         "    in Tree.txt, line 2\n"},
        {"TREENAME(Idle)\nTREENODE(C_Sequencer, 0)\nTREENODE(L_Idle, -1)\n", false,
         "Node L_Idle at depth -1 has no parent at depth -2 before it; the file is rejected\n"
         "    in Tree.txt, line 3\n"},
    };
    for (const Case& c : cases) {
        // Adds the case's text to a failure message, since the assertions below are shared by the
        // whole table.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read(c.text), c.accepted);
        EXPECT_EQ(log, c.log);
    }
}

// Ten files do not by themselves prove ten trees, as two files could name the same one. The loop
// therefore checks that each tree type has a root and stands at the index of its own name.
TEST_F(TreeReaderTest, TheShippedFolderReadsIntoTenTrees)
{
    ASSERT_TRUE(initialize_copy(0, {}));
    EXPECT_EQ(log, "    Initializing Behavior Tree Builder...\n        Prototyped 10 Behavior Trees\n");
    for (int32_t i = 0; i < tree_type_count; ++i) {
        EXPECT_NE(builder.get_trees()[size_t(i)].root.node_type, NodeType::Invalid) << tree_names[size_t(i)];
        EXPECT_EQ(builder.get_trees()[size_t(i)].name, tree_names[size_t(i)]);
    }
    // initialize_copy has already ended its capture, so a new one can begin for the outline.
    testing::internal::CaptureStdout();
    EXPECT_EQ(outline_trees(builder), 0);
    const std::string outline = testing::internal::GetCapturedStdout();
    // The root is indented by two spaces and each further level by two more.
    EXPECT_NE(outline.find("Flame (Flame.txt)\n  D_FlameSetup\n    L_Idle\n"), std::string::npos) << outline;
}

TEST_F(TreeReaderTest, NineOrElevenFilesAreListedAndRefused)
{
    // A `drop` of 1 gives nine files; 0 together with Extra.txt gives eleven.
    for (int drop : {1, 0}) {
        // Each round needs an empty folder, because the copies of the round before would make
        // copy_file throw.
        const ScratchFolder folder;
        std::filesystem::create_directories(folder.path / "Trees" / "Sub");
        // Extra.txt is added just in the round that drops nothing; otherwise the count would be
        // back at ten.
        const std::vector<std::string> extra = drop ? std::vector<std::string>{} : std::vector<std::string>{"Extra.txt"};
        EXPECT_FALSE(initialize_copy(folder, drop, extra));
        const std::string count = drop ? "9" : "11";
        EXPECT_TRUE(log.starts_with("    Initializing Behavior Tree Builder...\n"
                                    "Expected to find 10 behavior tree files, but found " + count + "\n"
                                    "Behavior Tree files found:\n")) << log;
        // Each listed name is followed by a comma and a space, the last one included, so the line
        // ends in ", ".
        EXPECT_NE(log.find(".txt, \n"), std::string::npos) << log;
        // The full list is compared in the round of eleven alone, since the file missing from the
        // nine depends on directory order.
        if (!drop) {
            // The order is by character code: '.' comes before '_' and before capital letters,
            // which puts Water.txt ahead of Water_PrioritizeFlames.txt and Flame.txt ahead of
            // FlameSpawner.txt.
            EXPECT_NE(log.find("files found:\nExample.txt, Extra.txt, Flame.txt, FlameSpawner.txt, Idle.txt, Plant.txt, "
                               "PlantSpawner.txt, Water.txt, Water_PrioritizeFlames.txt, Water_PrioritizePlants.txt, "
                               "Water_RandomPriority.txt, \n"),
                      std::string::npos)
                << "in file name order: " << log;
        }
        EXPECT_EQ(log.find("Sub"), std::string::npos) << "subfolders are not files";
        EXPECT_TRUE(log.ends_with("Behavior Tree files expected:\n"
                                  "Example, Flame, FlameSpawner, Idle, Plant, PlantSpawner, Water, "
                                  "Water_PrioritizeFlames, Water_PrioritizePlants, Water_RandomPriority, \n")) << log;
    }
}

TEST_F(TreeReaderTest, EditorBackupsSwapAndHiddenFilesAreNoTreeFiles)
{
    // Were any of them counted, the folder would not hold ten tree files.
    ASSERT_TRUE(initialize_copy(0, {"Flame.txt~", ".Water.txt.swp", "#Idle.txt#", "Idle.txt.bak", ".hidden"}));
    // The log is the same as for the shipped files alone, so skipped names are not mentioned
    // either.
    EXPECT_EQ(log, "    Initializing Behavior Tree Builder...\n        Prototyped 10 Behavior Trees\n");
}

TEST_F(TreeReaderTest, WhyTheFolderCannotStartIsOneLineWithFileAndLine)
{
    {
        // A folder of its own, since the member folder receives the full copy below. The builder
        // is shared on purpose: its failure from here has to be gone after the next successful
        // initialize.
        const ScratchFolder nine;
        EXPECT_FALSE(initialize_copy(nine, 1, {}));
        EXPECT_EQ(builder.get_failure(),
                  "the tree folder " + (nine.path / "Trees").string() + " holds 9 tree files, not 10");
    }
    ASSERT_TRUE(initialize_copy(0, {}));
    EXPECT_EQ(builder.get_failure(), "");
    // The same folder is initialized again by the same builder, now with a file that is rejected.
    // The failure puts file and line in front of the message, where the log prints them on a
    // second line.
    folder.write("Trees/Idle.txt", "TREENAME(Idle)\nTREENODE(C_Sequencer, 0)\nTREENODE(L_Idle, 2)\n");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(builder.initialize(folder.path / "Trees"));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(builder.get_failure(),
              "Idle.txt, line 3: Node L_Idle at depth 2 has no parent at depth 1 before it; the file is rejected");
}

TEST_F(TreeReaderTest, AFileOverTheSizeLimitIsRefusedWithItsSize)
{
    ASSERT_TRUE(initialize_copy(0, {}));
    // This text is 35 bytes long, so 1,048,541 newlines bring the file to exactly 1,048,576 bytes.
    // Newlines work as padding because blank lines after the entries are no problem to the reader.
    const std::string tree = "TREENAME(Idle)\nTREENODE(L_Idle, 0)\n";
    // Exactly at the limit (trailing whitespace) it reads.
    folder.write("Trees/Idle.txt", tree + std::string(max_tree_file_bytes - tree.size(), '\n'));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(builder.initialize(folder.path / "Trees"));
    testing::internal::GetCapturedStdout();

    // One newline more makes 1,048,577 bytes, the smallest size that is refused.
    const auto path = folder.write("Trees/Idle.txt", tree + std::string(max_tree_file_bytes - tree.size() + 1, '\n'));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(builder.initialize(folder.path / "Trees"));
    log = testing::internal::GetCapturedStdout();
    const std::string why = "it is 1,048,577 bytes, more than the 1 MiB (1,048,576 bytes) a tree file may hold";
    // The log names the file by its full path, the failure line by its file name alone.
    EXPECT_NE(log.find("Tree file " + path.string() + " cannot be read: " + why + "\n"), std::string::npos) << log;
    EXPECT_EQ(builder.get_failure(), "Idle.txt cannot be read: " + why);
}

TEST_F(TreeReaderTest, CheckReportsAShapeProblemWithItsLine)
{
    // Used here to fill the folder; check_tree_folder is given the path and not this builder.
    ASSERT_TRUE(initialize_copy(0, {}));
    folder.write("Trees/Idle.txt", "TREENAME(Idle)\nTREENODE(C_Sequencer, 0)\n");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(check_tree_folder(folder.path / "Trees"));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Problem: C_Sequencer has no child; it fails whenever it runs\n    in Idle.txt, line 2\n"),
              std::string::npos)
        << out;
    // A count of one also shows that the nine untouched shipped files raise no problem of their
    // own.
    EXPECT_NE(out.find("1 problem(s) found"), std::string::npos) << out;
}

TEST_F(TreeReaderTest, ATreeDeeperThanTheLimitIsRefusedByTheFolderCheck)
{
    ASSERT_TRUE(initialize_copy(0, {}));
    const int32_t limit = BehaviorTreeBuilder::max_depth;
    // The first chain is one level too deep, so its leaf is the offender. In the second the
    // offender is the D_Delay at that same depth, long before the leaf at 8000. Either way it
    // stands on line limit + 3, because depth d is on line d + 2. The pair shows that the first
    // node beyond the limit is reported, and it needs a limit below 7999.
    for (const int32_t depth : {limit + 1, 8000}) {
        SCOPED_TRACE(depth);
        folder.write("Trees/Idle.txt", chain_file(depth));
        testing::internal::CaptureStdout();
        EXPECT_FALSE(check_tree_folder(folder.path / "Trees"));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("Node " + std::string(depth == limit + 1 ? "L_Idle" : "D_Delay") + " at depth " +
                           std::to_string(limit + 1) + " is deeper than the " + std::to_string(limit) +
                           " levels below the root that a tree may have; the file is rejected\n"
                           "    in Idle.txt, line " + std::to_string(limit + 3) + "\n"),
                  std::string::npos)
            << out.substr(0, 2000);
        EXPECT_NE(out.find("cannot start Project One"), std::string::npos);
    }
}

TEST_F(TreeReaderTest, ATreeAtTheLimitIsOutlinedInLinesOfBoundedLength)
{
    ASSERT_TRUE(initialize_copy(0, {}));
    const int32_t limit = BehaviorTreeBuilder::max_depth;
    folder.write("Trees/Idle.txt", chain_file(limit));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(check_tree_folder(folder.path / "Trees"));
    const std::string out = testing::internal::GetCapturedStdout();

    // Depth 20 is indented by 2 + 20 * 2 = 42 spaces. Deeper levels keep that indentation and
    // state their depth in brackets; if the indentation kept growing, the outline's size would
    // grow with the square of the depth.
    const std::string level_20(42, ' ');
    EXPECT_NE(out.find("\n" + level_20 + "D_Delay\n" + level_20 + "[depth 21] D_Delay\n"), std::string::npos);
    EXPECT_NE(out.find("\n" + level_20 + "[depth " + std::to_string(limit) + "] L_Idle\n"), std::string::npos);
    size_t longest = 0;
    // Measures each line that ends in a newline, without counting the newline itself.
    for (size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        longest = std::max(longest, end - start);
    }
    EXPECT_LE(longest, 80u);
    EXPECT_LT(out.size(), size_t(limit) * 80);
}

TEST_F(TreeReaderTest, ManySiblingsDeepDownAreAllPlacedUnderTheirParent)
{
    // Each sibling attaches to the record on the cursor's path one level up;
    // reading must not walk down from the root for every one. The text is
    // larger than a tree file may be, so it is read as text.
    const int32_t depth = 3000;
    // With the chain's own leaf this makes 100,001 leaves of 23 bytes each, about 2.3 million
    // bytes.
    const int siblings = 100000;
    // read_tree_text is called without a builder and stores its tree in the vector it is given,
    // which therefore needs a slot for each tree type beforehand.
    std::vector<TreeRecord> trees(BehaviorTreeBuilder::expected_file_count);
    const BehaviorTreeBuilder::TextReading reading =
        BehaviorTreeBuilder::read_tree_text(chain_file(depth, siblings), "Tree.txt", trees);
    ASSERT_TRUE(reading.taken);
    EXPECT_FALSE(reading.problem);
    const TreeNodeRecord* parent = &trees[size_t(TreeType::Idle)].root;
    // Goes from the root at depth 0 down to the last D_Delay at depth - 1. The size check comes
    // before front(), which is undefined on an empty vector.
    for (int32_t d = 1; d < depth; ++d) {
        ASSERT_EQ(parent->children.size(), 1u) << d;
        parent = &parent->children.front();
    }
    ASSERT_EQ(parent->children.size(), size_t(siblings) + 1);
    EXPECT_EQ(parent->children.back().node_type, NodeType::L_Idle);
    EXPECT_EQ(parent->children.back().depth, depth);
    EXPECT_EQ(parent->children.back().line, depth + siblings + 2);
}

// The tests below work on nodes that belong to an agent, where TreeReaderTest stops at the
// records.
class BuildTreeTest : public BehaviorWorld {};

TEST_F(BuildTreeTest, EveryAgentOwnsItsOwnCopy)
{
    BehaviorAgent* first = make("Probe", TreeType::Water_PrioritizeFlames);
    BehaviorAgent* second = make("Probe", TreeType::Water_PrioritizeFlames);
    // Asserted, not expected, because the lines below dereference both roots.
    ASSERT_NE(first->get_root(), nullptr);
    ASSERT_NE(second->get_root(), nullptr);
    EXPECT_NE(first->get_root(), second->get_root());
    EXPECT_EQ(first->get_root()->get_agent(), first);
    EXPECT_EQ(first->get_root()->get_children()[0]->get_children()[1]->get_agent(), first);
    EXPECT_EQ(first->get_root()->get_children()[0]->get_parent(), first->get_root());
    EXPECT_EQ(first->get_root()->get_name(), "C_Selector");
    EXPECT_EQ(first->get_root()->get_display_name(), "C_Selector");
    EXPECT_EQ(first->get_tree_name(), "Water_PrioritizeFlames");

    // Just the first agent is updated. Were nodes shared between the agents, the second tree would
    // leave READY as well.
    first->update(0.1f);
    EXPECT_NE(first->get_root()->get_status(), READY);
    EXPECT_EQ(second->get_root()->get_status(), READY);
    EXPECT_EQ(second->get_root()->get_children()[0]->get_status(), READY);
}

TEST_F(BuildTreeTest, ATreeNoFileDefinedGivesNoTreeAndOneReport)
{
    // The new builder has read no file, so no tree type is defined in it.
    behavior_tree_builder = std::make_unique<BehaviorTreeBuilder>();
    testing::internal::CaptureStdout();
    BehaviorAgent* agent = create_behavior_agent(*agents, "Probe", TreeType::Idle);
    // The second agent meets the same missing tree; the log below has a creation line for it but
    // no second report.
    create_behavior_agent(*agents, "Probe", TreeType::Idle);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->get_root(), nullptr);
    // An update has to cope with an agent that has no root.
    agent->update(0.1f);
    EXPECT_EQ(out, "Creating agent Probe0\n"
                   "No tree file defines the tree Idle; Probe_0 and every later agent of it run no tree\n"
                   "Creating agent Probe1\n");
}

TEST_F(BuildTreeTest, AVeryDeepDescriptionIsBuiltAndBothAreDestroyedWithoutRecursion)
{
    // Deeper than any file may be, and far deeper than recursion per level
    // would survive.
    constexpr int32_t depth = 200000;
    BehaviorAgent* agent = make("Probe", TreeType::Idle);
    auto root = std::make_unique<TreeNodeRecord>(NodeType::D_Delay, 0, 2);
    TreeNodeRecord* last = root.get();
    // Adds depths 1 to 199,999, the last as L_Idle. `last` stays valid because each children
    // vector receives a single element and so is not reallocated afterwards.
    for (int32_t d = 1; d < depth; ++d) {
        last = &last->children.emplace_back(d + 1 < depth ? NodeType::D_Delay : NodeType::L_Idle, d, d + 2);
    }

    std::unique_ptr<BehaviorNode> tree = instantiate_tree(*root, *agent);
    const BehaviorNode* node = tree.get();
    int32_t levels = 1;
    // The walk is a loop too, for the same reason: recursing here would exhaust the stack. It
    // checks each parent link on the way down.
    while (!node->get_children().empty()) {
        ASSERT_EQ(node->get_children().size(), 1u);
        ASSERT_EQ(node->get_children().front()->get_parent(), node);
        node = node->get_children().front().get();
        ++levels;
    }
    EXPECT_EQ(levels, depth);
    EXPECT_EQ(node->get_name(), "L_Idle");
    EXPECT_EQ(node->get_agent(), agent);

    // Both chains are destroyed inside the test body, so a destructor that recursed once per level
    // would overflow the stack here, in the test that is about it.
    tree.reset();
    root.reset();
}

TEST_F(BuildTreeTest, ATreeAtTheDepthLimitTicksDownToItsLeafWhateverItsParents)
{
    BehaviorAgent* agent = make("Probe", TreeType::Idle);
    Blackboard& board = agent->get_blackboard();
    board.set_value(board_keys::num_flame_sparks_to_spawn, int32_t(1));
    board.set_value(board_keys::num_plant_sprouts_to_spawn, int32_t(1));
    constexpr int32_t depth = BehaviorTreeBuilder::max_depth;
    // Tries each node type that can have children as the parent on every level, so a newly added
    // type is covered without a change here.
    for (int32_t i = 0; i < node_type_count; ++i) {
        const auto type = static_cast<NodeType>(i);
        if (node_kind(type) == NodeKind::LEAF) {
            continue;
        }
        SCOPED_TRACE(std::string(node_name(type)));
        // A chain of `type` with a leaf that writes the flame count (0) at the bottom.
        TreeNodeRecord root(type, 0, 2);
        TreeNodeRecord* last = &root;
        // The bound is inclusive: the root is depth 0 and the leaf sits at exactly max_depth, the
        // deepest level a file may use.
        for (int32_t d = 1; d <= depth; ++d) {
            last = &last->children.emplace_back(d < depth ? type : NodeType::L_GetCurrentFlameCount, d, d + 2);
        }
        const std::unique_ptr<BehaviorNode> tree = instantiate_tree(root, *agent);
        // -1 is a value the leaf does not write. Finding 0 after the tick proves that a single
        // tick went all the way down; resetting it each round keeps the previous type's result
        // from counting.
        board.set_value(board_keys::current_flame_count, int32_t(-1));
        // Every D_PlantSetup level takes dt off the same board's water; a
        // D_Delay passes only once dt exceeds its drawn delay.
        board.set_value(board_keys::seconds_until_dehydration, 10.0f);
        // The small step matters for D_PlantSetup: 3,000 levels at 0.001 take 3 of the 10 seconds,
        // whereas at 5.0 two levels would use them up.
        tree->tick(type == NodeType::D_Delay ? 5.0f : 0.001f);
        EXPECT_EQ(board.get_value<int32_t>(board_keys::current_flame_count), 0);
    }
}

} // namespace
