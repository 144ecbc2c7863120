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

    // Reads the tree folder of the working folders. False when it does not hold
    // exactly ten files or a file cannot be read, names no tree type, or
    // places a node where the tree has no parent for it or deeper than max_depth.
    bool initialize(const std::filesystem::path& folder);

    // Parses one file into the description of the tree type it names.
    bool read_tree_file(const std::filesystem::path& path);

    // Reads `path` on its own; when it reads without a problem, its tree
    // replaces the one held for the tree type it names, which is returned.
    // Otherwise nothing held changes and get_last_problem() tells why.
    std::optional<TreeType> replace_from_file(const std::filesystem::path& path);

    // A new tree for `agent`, made of clones of the node prototypes; null
    // (reported once per tree type) when no file defined the type.
    std::unique_ptr<BehaviorNode> build_tree(BehaviorAgent& agent, TreeType type);

    const std::vector<TreeRecord>& get_trees() const { return trees; }
    // Malformed or unmatched node entries and rejected files so far.
    int get_problem_count() const { return problems; }
    // The last of them: its message and where it was found (line 0: the file
    // as a whole).
    struct Problem {
        std::string message;
        std::string file_name;
        int line = 0;
    };
    const Problem& get_last_problem() const { return last_problem; }

private:
    // Logs `message` and the line naming the file and line at fault.
    void report(const std::string& message, const std::filesystem::path& path, int line);
    enum class Placement { PLACED, NO_PARENT, TOO_DEEP };
    Placement place_node(TreeRecord& tree, NodeType type, int32_t depth, int line);

    std::vector<TreeRecord> trees;
    std::array<bool, tree_type_count> reported_missing{};
    int problems = 0;
    Problem last_problem;
};

// A new tree for `agent` with the shape of `root`, made of clones of the node
// prototypes, each named after its node type.
std::unique_ptr<BehaviorNode> instantiate_tree(const TreeNodeRecord& root, BehaviorAgent& agent);

// Present only while Project One runs; behavior agents can be created only then.
