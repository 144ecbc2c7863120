#include "behavior/tree_folder_check.h"

#include <string>

#include "behavior/behavior_tree_builder.h"
#include "engine/log.h"

namespace {

std::string where(const TreeRecord& tree, const TreeNodeRecord& node)
{
    return "    in " + tree.file_name + ", line " + std::to_string(node.line);
}

int outline_node(const TreeRecord& tree, const TreeNodeRecord& node, int level)
{
    const std::string name(node_name(node.node_type));
    log_line(std::string(size_t(level) * 2 + 2, ' ') + name);

    int problems = 0;
    auto report = [&](const std::string& message) {
        ++problems;
        log_line("Problem: " + message);
        log_line(where(tree, node));
    };
    const size_t count = node.children.size();
    switch (node_kind(node.node_type)) {
    case NodeKind::COMPOSITE:
    case NodeKind::DECORATOR:
        if (count == 0) {
            report(name + " has no child; it fails whenever it runs");
        } else if (node_kind(node.node_type) == NodeKind::DECORATOR && count > 1) {
            report(name + " runs only its first child; the other " + std::to_string(count - 1) + " never run");
        }
        break;
    case NodeKind::LEAF:
        if (count > 0) {
            report(name + " is a leaf; its " + std::to_string(count) + " children never run");
        }
        break;
    }
    for (const TreeNodeRecord& child : node.children) {
        problems += outline_node(tree, child, level + 1);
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
        problems += outline_node(tree, tree.root, 0);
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
