#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "behavior/behavior_node.h"
#include "behavior/node_types.h"
#include "behavior/tree_lists.h"

class BehaviorAgent;

// One node of a tree description, as read from a tree file. Tree files may
// nest records arbitrarily deep, so nothing walks them by recursion: records
// are destroyed by a loop and cannot be copied.
struct TreeNodeRecord {
    NodeType node_type = NodeType::Invalid;
    int32_t depth = 0;
    std::vector<TreeNodeRecord> children;
    int line = 0; // the entry's line in its file; 0 for a fresh root

    TreeNodeRecord() = default;
    TreeNodeRecord(NodeType node_type, int32_t depth, int line) : node_type(node_type), depth(depth), line(line) {}
    TreeNodeRecord(TreeNodeRecord&&) noexcept = default;
    TreeNodeRecord& operator=(TreeNodeRecord&&) noexcept = default;
    ~TreeNodeRecord();
};

// The description of one tree type.
struct TreeRecord {
    TreeNodeRecord root;
    // While reading: the root and, below it, the last record added at each
    // depth down to the record added last (the cursor). A new node of depth d
    // goes below entry d - 1.
    std::vector<TreeNodeRecord*> cursor_path;
    std::string_view name; // the tree list entry; empty until a file names it
    std::string file_name; // the file that named it last
};

// Reads the tree folder into one description per tree type and builds each
// behavior agent its own copy of its tree. Lives while Project One runs.
class BehaviorTreeBuilder {
public:
    static constexpr size_t expected_file_count = static_cast<size_t>(tree_type_count);

    // The deepest level below the root a file may place a node on. Ticking
    // goes down the tree one call per level (a few hundred bytes of stack
    // each, at most about 300 in the sanitizer build), so deeper trees are
    // refused when they are read rather than crash the program when they run.
    static constexpr int32_t max_depth = 4000;

    // A problem of a tree file: its message and where it was found (line 0:
    // the file as a whole, the message then reads on from the file name).
    struct Problem {
        std::string message;
        std::string file_name;
        int line = 0;
    };

    // Reads the tree folder of the working folders (its tree files,
    // tree_files.h). False when it does not hold exactly ten tree files or a
    // file cannot be read, names no tree type, or places a node where the tree
    // has no parent for it or deeper than max_depth; get_failure() then says why.
    bool initialize(const std::filesystem::path& folder);

    // Parses one file into the description of the tree type it names; logs
    // what it finds wrong.
    bool read_tree_file(const std::filesystem::path& path);

    // What reading one file's text gave: the tree it names, whether the file
    // is taken, and the problem that stopped the reading, if one did.
    struct TextReading {
        std::optional<TreeType> type;
        bool taken = false;
        std::optional<Problem> problem;
    };
    // Reads `text`, the file `file_name`, into the description in `trees`
    // (ten records) of the tree type it names. Logs nothing and touches
    // nothing else, so it may run on any thread.
    static TextReading read_tree_text(std::string_view text, const std::string& file_name,
                                      std::vector<TreeRecord>& trees);

    // `tree`, read on its own, becomes the description of `type`.
    void replace_tree(TreeType type, TreeRecord tree);

    // A new tree for `agent`, made of clones of the node prototypes; null
    // (reported once per tree type) when no file defined the type.
    std::unique_ptr<BehaviorNode> build_tree(BehaviorAgent& agent, TreeType type);

    const std::vector<TreeRecord>& get_trees() const { return trees; }
    // Malformed or unmatched node entries and rejected files so far.
    int get_problem_count() const { return problems; }
    const Problem& get_last_problem() const { return last_problem; }
    // Why initialize() returned false, on one line: the folder's file count,
    // or the file, line and problem that stopped it.
    const std::string& get_failure() const { return failure; }

private:
    // Counts `problem`, logs its message and the line naming the file and line at fault.
    void report(const Problem& problem);
    void refuse(const std::string& reason, const std::filesystem::path& path);
    enum class Placement { PLACED, NO_PARENT, TOO_DEEP };
    static Placement place_node(TreeRecord& tree, NodeType type, int32_t depth, int line);

    std::vector<TreeRecord> trees;
    std::array<bool, tree_type_count> reported_missing{};
    int problems = 0;
    Problem last_problem;
    std::string failure;
};

// "Flame.txt, line 3: <message>", or "Flame.txt <message>" for the file as a whole.
std::string describe_tree_file_problem(const BehaviorTreeBuilder::Problem& problem);

// A new tree for `agent` with the shape of `root`, made of clones of the node
// prototypes, each named after its node type.
std::unique_ptr<BehaviorNode> instantiate_tree(const TreeNodeRecord& root, BehaviorAgent& agent);

// Present only while Project One runs; behavior agents can be created only then.
