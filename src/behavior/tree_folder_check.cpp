#include "behavior/tree_folder_check.h"

#include <string>
#include <utility>
#include <vector>

#include "behavior/behavior_tree_builder.h"
#include "engine/log.h"

namespace {

std::string where(const TreeRecord& tree, const TreeNodeRecord& node)
{
    return "    in " + tree.file_name + ", line " + std::to_string(node.line);
}

// Deeper levels are drawn at this indentation with their depth in front, so
// no line is longer than a few dozen characters however deep the tree is.
constexpr int max_indented_level = 20;

void outline_line(const std::string& name, int level)
{
    if (level <= max_indented_level) {
        log_line(std::string(size_t(level) * 2 + 2, ' ') + name);
    } else {
        log_line(std::string(size_t(max_indented_level) * 2 + 2, ' ') + "[depth " + std::to_string(level) + "] " +
                 name);
    }
}

// What is wrong with the node's number of children, or nothing.
std::string shape_problem(const TreeNodeRecord& node, const std::string& name)
{
    const size_t count = node.children.size();
    switch (node_kind(node.node_type)) {
    case NodeKind::COMPOSITE:
    case NodeKind::DECORATOR:
        if (count == 0) {
            return name + " has no child; it fails whenever it runs";
        }
        if (node_kind(node.node_type) == NodeKind::DECORATOR && count > 1) {
            return name + " runs only its first child; the other " + std::to_string(count - 1) + " never run";
        }
        return {};
    case NodeKind::LEAF:
        if (count > 0) {
            return name + " is a leaf; its " + std::to_string(count) + " children never run";
        }
        return {};
    }
    return {};
}

// Outlines one tree in file order, each node followed by its problem if it
// has one. Walks with a list of pending nodes: trees are as deep as their files.
int outline_tree(const TreeRecord& tree)
{
    int problems = 0;
    std::vector<std::pair<const TreeNodeRecord*, int>> pending{{&tree.root, 0}};
    while (!pending.empty()) {
        const auto [node, level] = pending.back();
        pending.pop_back();
        const std::string name(node_name(node->node_type));
        outline_line(name, level);
        const std::string problem = shape_problem(*node, name);
        if (!problem.empty()) {
            ++problems;
            log_line("Problem: " + problem);
            log_line(where(tree, *node));
        }
        for (auto child = node->children.rbegin(); child != node->children.rend(); ++child) {
            pending.emplace_back(&*child, level + 1);
        }
    }
    return problems;
}

} // namespace

int outline_trees(const BehaviorTreeBuilder& builder)
{
    int problems = 0;
    const std::vector<TreeRecord>& trees = builder.get_trees();
    for (size_t i = 0; i < trees.size(); ++i) {
        const TreeRecord& tree = trees[i];
        const std::string name(tree_names[i]);
        if (tree.root.node_type == NodeType::Invalid) {
            ++problems;
            log_line(name + ": no tree");
            log_line("Problem: no file defines the tree " + name);
            continue;
        }
        log_line(name + " (" + tree.file_name + ")");
        problems += outline_tree(tree);
    }
    return problems;
}

bool check_tree_folder(const std::filesystem::path& folder)
{
    BehaviorTreeBuilder builder;
    const bool read = builder.initialize(folder);
    if (!read) {
        log_line("The tree folder " + folder.string() + " cannot start Project One");
        return false;
    }
    const int shape_problems = outline_trees(builder);
    const int problems = builder.get_problem_count() + shape_problems;
    log_line(problems == 0 ? "No problems found" : std::to_string(problems) + " problem(s) found");
    return problems == 0;
}
