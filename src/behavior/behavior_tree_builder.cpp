#include "behavior/behavior_tree_builder.h"

#include <cstdio>

#include "behavior/behavior_agent.h"
#include "behavior/tree_file_scanner.h"
#include "engine/log.h"
#include "files/folder_listing.h"
#include "files/json_helpers.h"
#include "files/serialization_system.h"


namespace {

std::string file_name_of(const std::filesystem::path& path)
{
    const std::string text = path.string();
    const size_t slash = text.find_last_of("\\/");
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

std::string read_whole(std::FILE* file)
{
    std::string text;
    char buffer[4096];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, count);
    }
    return text;
}

} // namespace

TreeNodeRecord::~TreeNodeRecord()
{
    // Flattens the subtree into a list first so that no record's destructor
    // finds children left to destroy.
    std::vector<TreeNodeRecord> pending = std::move(children);
    while (!pending.empty()) {
        TreeNodeRecord record = std::move(pending.back());
        pending.pop_back();
        for (TreeNodeRecord& child : record.children) {
            pending.push_back(std::move(child));
        }
        record.children.clear();
    }
}

bool BehaviorTreeBuilder::initialize(const std::filesystem::path& folder)
{
    log_line("    Initializing Behavior Tree Builder...");

    const std::vector<std::filesystem::path> files = list_regular_files(folder, "Tree folder ", "Tree file ").files;

    if (files.size() != expected_file_count) {
        log_line("Expected to find " + std::to_string(expected_file_count) + " behavior tree files, but found " +
                 std::to_string(files.size()));
        log_line("Behavior Tree files found:");
        std::string found;
        for (const auto& path : files) {
            found += file_name_of(path) + ", ";
        }
        log_line(found);
        log_line("Behavior Tree files expected:");
        std::string expected;
        for (int32_t i = 0; i < tree_type_count; ++i) {
            expected += std::string(tree_names[static_cast<size_t>(i)]) + ", ";
        }
        log_line(expected);
        return false;
    }

    trees.clear();
    trees.resize(expected_file_count);
    reported_missing.fill(false);
    bool result = true;
    for (const auto& path : files) {
        if (!read_tree_file(path)) {
            result = false;
            break;
        }
    }
    log_line("        Prototyped " + std::to_string(trees.size()) + " Behavior Trees");
    return result;
}

void BehaviorTreeBuilder::report(const std::string& message, const std::filesystem::path& path, int line)
{
    ++problems;
    last_problem = {message, file_name_of(path), line};
    log_line(message);
    log_line("    in " + file_name_of(path) + ", line " + std::to_string(line));
}

bool BehaviorTreeBuilder::read_tree_file(const std::filesystem::path& path)
{
    if (trees.size() != expected_file_count) {
        trees.clear();
        trees.resize(expected_file_count);
    }
    const FileHandle file = open_text_file(path, OpenMode::READ);
    if (!file) {
        ++problems;
        last_problem = {"Couldn't open the file", file_name_of(path), 0};
        return false;
    }
    const std::string text = read_whole(file.get());
    TreeFileScanner scanner(text);

    std::string token;
    if (!scanner.scan_tree_name(token)) {
        report("Couldn't read tree name from file", path, scanner.current_line());
        return false;
    }
    const std::string tree_name_text = drop_last_character(token);
    const std::optional<TreeType> tree_type = find_tree_type(tree_name_text);
    if (!tree_type) {
        report("Couldn't match tree name (" + tree_name_text +
                   ") to tree type, is it in Trees and spelled correctly?",
               path, scanner.current_line());
        return false;
    }
    TreeRecord& tree = trees[static_cast<size_t>(*tree_type)];
    tree.name = tree_name(*tree_type);
    tree.file_name = file_name_of(path);
    // Every file starts its own tree at depth 0, also when an earlier file
    // named the same tree.
    tree.cursor_path.clear();

    while (true) {
        const TreeFileScanner::NodeEntry entry = scanner.scan_node_entry();
        if (entry.values < 2) {
            if (!scanner.at_end()) {
                report("Error deserializing node, incorrect number of fields read", path, entry.line);
            }
            break;
        }
        const std::string node_name_text = drop_last_character(entry.token);
        const std::optional<NodeType> node_type = find_node_type(node_name_text);
        if (!node_type) {
            report("Couldn't match node name (" + node_name_text +
                       ") to node type, is it in Nodes and spelled correctly?",
                   path, entry.line);
            break;
        }
        const Placement placement = place_node(tree, *node_type, entry.depth, entry.line);
        if (placement != Placement::PLACED) {
            if (placement == Placement::NO_PARENT) {
                report("Node " + node_name_text + " at depth " + std::to_string(entry.depth) +
                           " has no parent at depth " + std::to_string(int64_t(entry.depth) - 1) +
                           " before it; the file is rejected",
                       path, entry.line);
            } else {
                report("Node " + node_name_text + " at depth " + std::to_string(entry.depth) +
                           " is deeper than the " + std::to_string(max_depth) +
                           " levels below the root that a tree may have; the file is rejected",
                       path, entry.line);
            }
            tree.cursor_path.clear();
            return false;
        }
    }
    tree.cursor_path.clear();
    return true;
}

std::optional<TreeType> BehaviorTreeBuilder::replace_from_file(const std::filesystem::path& path)
{
    BehaviorTreeBuilder trial;
    if (!trial.read_tree_file(path) || trial.problems > 0) {
        last_problem = trial.last_problem;
        return std::nullopt;
    }
    for (size_t i = 0; i < trial.trees.size(); ++i) {
        if (!trial.trees[i].name.empty()) {
            if (trees.size() != expected_file_count) {
                trees.resize(expected_file_count);
            }
            trees[i] = std::move(trial.trees[i]);
            reported_missing[i] = false;
            return static_cast<TreeType>(i);
        }
    }
    return std::nullopt;
}

BehaviorTreeBuilder::Placement BehaviorTreeBuilder::place_node(TreeRecord& tree, NodeType type, int32_t depth,
                                                               int line)
{
    std::vector<TreeNodeRecord*>& path = tree.cursor_path;
    if (depth == 0) {
        tree.root.node_type = type;
        tree.root.line = line;
        path.assign(1, &tree.root);
        return Placement::PLACED;
    }
    // Before the root, below zero, or a level skipped: nothing to attach to.
    if (depth < 0 || static_cast<size_t>(depth) > path.size()) {
        return Placement::NO_PARENT;
    }
    if (depth > max_depth) {
        return Placement::TOO_DEEP;
    }
    // Appending may move the parent's children, but the records above the
    // parent stay where they are, and those below it leave the path.
    path.resize(static_cast<size_t>(depth));
    TreeNodeRecord& parent = *path.back();
    parent.children.emplace_back(type, depth, line);
    path.push_back(&parent.children.back());
    return Placement::PLACED;
}

std::unique_ptr<BehaviorNode> instantiate_tree(const TreeNodeRecord& root, BehaviorAgent& agent)
{
    const auto make = [&](const TreeNodeRecord& record) {
        std::unique_ptr<BehaviorNode> node = node_prototypes()[static_cast<size_t>(record.node_type)]->clone();
        node->set_names(node_name(record.node_type));
        node->set_agent(&agent);
        return node;
    };
    std::unique_ptr<BehaviorNode> tree = make(root);
    // Each entry's node has been made; its children are still to come.
    std::vector<std::pair<const TreeNodeRecord*, BehaviorNode*>> pending{{&root, tree.get()}};
    while (!pending.empty()) {
        const auto [record, node] = pending.back();
        pending.pop_back();
        for (const TreeNodeRecord& child : record->children) {
            pending.emplace_back(&child, &node->add_child(make(child)));
        }
    }
    return tree;
}

std::unique_ptr<BehaviorNode> BehaviorTreeBuilder::build_tree(BehaviorAgent& agent, TreeType type)
{
    const auto index = static_cast<size_t>(type);
    if (index >= trees.size() || trees[index].root.node_type == NodeType::Invalid) {
        if (index < reported_missing.size() && !reported_missing[index]) {
            reported_missing[index] = true;
            log_line("No tree file defines the tree " + std::string(tree_name(type)) + "; " +
                     agent.get_display_name() + " and every later agent of it run no tree");
        }
        return nullptr;
    }
    return instantiate_tree(trees[index].root, agent);
}
