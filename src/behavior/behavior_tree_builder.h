#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "behavior/behavior_node.h"
#include "behavior/node_types.h"
#include "behavior/tree_lists.h"

class BehaviorAgent;

// One node of a tree description, as read from a tree file.
struct TreeNodeRecord {
    NodeType node_type = NodeType::Invalid;
    int32_t depth = 0;
    std::vector<TreeNodeRecord> children;
    int line = 0; // the entry's line in its file; 0 for a fresh root
};

// The description of one tree type.
struct TreeRecord {
    TreeNodeRecord root;
    TreeNodeRecord* cursor = nullptr; // the record added last while reading
    std::string_view name;            // the tree list entry; empty until a file names it
    std::string file_name;            // the file that named it last
};

// Reads the tree folder into one description per tree type and builds each
// behavior agent its own copy of its tree. Lives while Project One runs.
class BehaviorTreeBuilder {
public:
    static constexpr size_t expected_file_count = static_cast<size_t>(tree_type_count);

    // Reads the working folders' tree folder. False when it does not hold
    // exactly ten files or a file cannot be read, names no tree type, or
    // places a node where the tree has no parent for it.
    bool initialize();
    bool initialize(const std::filesystem::path& folder);

    // Parses one file into the description of the tree type it names.
    bool read_tree_file(const std::filesystem::path& path);

    // A new tree for `agent`, made of clones of the node prototypes; null
    // (reported once per tree type) when no file defined the type.
    std::unique_ptr<BehaviorNode> build_tree(BehaviorAgent& agent, TreeType type);

    const std::vector<TreeRecord>& get_trees() const { return trees; }
    // Malformed or unmatched node entries and rejected files so far.
    int get_problem_count() const { return problems; }

private:
    // Logs `message` and the line naming the file and line at fault.
    void report(const std::string& message, const std::filesystem::path& path, int line);
    bool place_node(TreeRecord& tree, NodeType type, int32_t depth, int line);
    std::unique_ptr<BehaviorNode> instantiate(const TreeNodeRecord& record, BehaviorAgent& agent) const;

    std::vector<TreeRecord> trees;
    std::array<bool, tree_type_count> reported_missing{};
    int problems = 0;
};

// Present only while Project One runs; behavior agents can be created only then.
extern std::unique_ptr<BehaviorTreeBuilder> behavior_tree_builder;
