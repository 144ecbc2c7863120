/*
 * Turns a folder of tree files into one description per tree type, then stamps out node trees from
 * those descriptions. initialize() checks the file count and hands each path to read_tree_file(),
 * which loads the text, lets read_tree_text() parse it and records the problem if there is one.
 * Parsing attaches each entry through place_node(), which keeps a cursor of the current branch.
 * build_tree() later looks the description up by type and clones prototypes along its shape, so
 * reading has to come before building. Descriptions sit in a table indexed by tree type.
 */
#include "behavior/behavior_tree_builder.h"

#include <cstdio>

#include "behavior/behavior_agent.h"
#include "behavior/tree_file_scanner.h"
#include "behavior/tree_files.h"
#include "engine/log.h"
#include "files/file_problem.h"
#include "files/json_helpers.h"
#include "files/serialization_system.h"


namespace {

std::string file_name_of(const std::filesystem::path& path)
{
    const std::string text = path.string();
    // Either separator counts, so "trees/Flame.txt" gives "Flame.txt"; text without a separator is
    // returned whole.
    const size_t slash = text.find_last_of("\\/");
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

} // namespace

TreeNodeRecord::~TreeNodeRecord()
{
    // Flattens the subtree into a list first so that no record's destructor
    // finds children left to destroy.
    std::vector<TreeNodeRecord> pending = std::move(children);
    // Each record hands its children to the list before it goes out of scope, so its own
    // destructor finds an empty vector and the call depth stays constant however deep the tree is.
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
    failure.clear();

    const std::vector<std::filesystem::path> files = list_tree_files(folder).files;

    // Only the number of files is checked here. Two files may name the same tree and leave another
    // type undefined, which build_tree() reports when an agent asks for it.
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
        failure = "the tree folder " + folder.string() + " holds " + std::to_string(files.size()) +
                  " tree files, not " + std::to_string(expected_file_count);
        return false;
    }

    // Clearing before resizing drops the descriptions of an earlier run; resizing alone would keep
    // them. The reset flags let a missing tree be reported again.
    trees.clear();
    trees.resize(expected_file_count);
    reported_missing.fill(false);
    bool result = true;
    for (const auto& path : files) {
        if (!read_tree_file(path)) {
            failure = describe_tree_file_problem(last_problem);
            result = false;
            break;
        }
    }
    log_line("        Prototyped " + std::to_string(trees.size()) + " Behavior Trees");
    return result;
}

void BehaviorTreeBuilder::report(const Problem& problem)
{
    ++problems;
    last_problem = problem;
    log_line(problem.message);
    log_line("    in " + problem.file_name + ", line " + std::to_string(problem.line));
}

void BehaviorTreeBuilder::refuse(const std::string& reason, const std::filesystem::path& path)
{
    ++problems;
    last_problem = {"cannot be read: " + reason, file_name_of(path), 0};
}

bool BehaviorTreeBuilder::read_tree_file(const std::filesystem::path& path)
{
    // read_tree_text() indexes the table by tree type without a bounds check, so the table must
    // have its full size even if initialize() has not run.
    if (trees.size() != expected_file_count) {
        trees.clear();
        trees.resize(expected_file_count);
    }
    OpenProblem open_problem;
    const FileHandle file = open_text_file(path, open_problem);
    if (!file) {
        // A nonzero error number is turned into the system's description; otherwise the opener's
        // own reason is used.
        refuse(open_problem.error != 0
                   ? describe_file_error(path, std::error_code(open_problem.error, std::generic_category()))
                   : open_problem.reason,
               path);
        return false;
    }
    std::string text;
    if (const std::string problem = read_tree_file_text(file.get(), text); !problem.empty()) {
        log_line("Tree file " + path.string() + " cannot be read: " + problem);
        refuse(problem, path);
        return false;
    }
    const TextReading reading = read_tree_text(text, file_name_of(path), trees);
    // A problem and a taken file can occur together: a malformed or unknown entry ends the reading
    // but keeps the nodes before it. The return value therefore depends on taken, not on whether a
    // problem was reported.
    if (reading.problem) {
        report(*reading.problem);
    }
    return reading.taken;
}

BehaviorTreeBuilder::TextReading BehaviorTreeBuilder::read_tree_text(std::string_view text,
                                                                     const std::string& file_name,
                                                                     std::vector<TreeRecord>& trees)
{
    TextReading reading;
    TreeFileScanner scanner(text);

    std::string token;
    if (!scanner.scan_tree_name(token)) {
        reading.problem = Problem{"Couldn't read tree name from file", file_name, scanner.current_line()};
        return reading;
    }
    const std::string tree_name_text = drop_last_character(token);
    reading.type = find_tree_type(tree_name_text);
    if (!reading.type) {
        reading.problem = Problem{"Couldn't match tree name (" + tree_name_text +
                                      ") to tree type, is it in Trees and spelled correctly?",
                                  file_name, scanner.current_line()};
        return reading;
    }
    // The record is written in place and named before any node is read, so a file rejected further
    // down has already changed it.
    TreeRecord& tree = trees[static_cast<size_t>(*reading.type)];
    tree.name = tree_name(*reading.type);
    tree.file_name = file_name;
    // Every file starts its own tree at depth 0, also when an earlier file
    // named the same tree.
    tree.cursor_path.clear();

    while (true) {
        const TreeFileScanner::NodeEntry entry = scanner.scan_node_entry();
        // Fewer than two values means either the normal end of the text or a broken entry, and
        // at_end() tells them apart. Both leave the loop and the file is still taken.
        if (entry.values < 2) {
            if (!scanner.at_end()) {
                reading.problem =
                    Problem{"Error deserializing node, incorrect number of fields read", file_name, entry.line};
            }
            break;
        }
        const std::string node_name_text = drop_last_character(entry.token);
        const std::optional<NodeType> node_type = find_node_type(node_name_text);
        if (!node_type) {
            reading.problem = Problem{"Couldn't match node name (" + node_name_text +
                                          ") to node type, is it in Nodes and spelled correctly?",
                                      file_name, entry.line};
            break;
        }
        const Placement placement = place_node(tree, *node_type, entry.depth, entry.line);
        if (placement != Placement::PLACED) {
            const std::string where = "Node " + node_name_text + " at depth " + std::to_string(entry.depth);
            // A misplaced node rejects the whole file, unlike an unknown name. The depth is
            // widened to 64 bits before subtracting, because the lowest 32-bit value minus 1 would
            // overflow.
            reading.problem = Problem{placement == Placement::NO_PARENT
                                          ? where + " has no parent at depth " +
                                                std::to_string(int64_t(entry.depth) - 1) +
                                                " before it; the file is rejected"
                                          : where + " is deeper than the " + std::to_string(max_depth) +
                                                " levels below the root that a tree may have; the file is rejected",
                                      file_name, entry.line};
            tree.cursor_path.clear();
            return reading;
        }
    }
    // The cursor holds raw pointers into this record, and the root's address changes when the
    // record is moved, as replace_tree() does. It is emptied on each way out once nodes may have
    // been placed.
    tree.cursor_path.clear();
    reading.taken = true;
    return reading;
}

void BehaviorTreeBuilder::replace_tree(TreeType type, TreeRecord tree)
{
    // Allows a replacement before initialize() has sized the table. Clearing the flag below lets
    // the type be reported again should it later be missing.
    if (trees.size() != expected_file_count) {
        trees.resize(expected_file_count);
    }
    const auto index = static_cast<size_t>(type);
    trees[index] = std::move(tree);
    reported_missing[index] = false;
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
        // After entries at depths 0, 1 and 2 the path holds three records, so depth 3 is accepted
        // and depth 4 is refused. The negative test comes first because the cast would turn -1
        // into a huge size.
        return Placement::NO_PARENT;
    }
    // Reached only when a parent exists: depth 4001 directly below depth 4000 is too deep, while
    // 5000 after depth 2 was already refused for lack of a parent.
    if (depth > max_depth) {
        return Placement::TOO_DEEP;
    }
    // Appending may move the parent's children, but the records above the
    // parent stay where they are, and those below it leave the path.
    path.resize(static_cast<size_t>(depth));
    // With the path cut to depth entries, its last one is the parent. For depth 1 after depths 0,
    // 1 and 2 only the root remains, so the new record becomes the root's next child.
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
        // The pair is copied, not referenced, because pop_back() and the additions below would
        // invalidate a reference into the list.
        const auto [record, node] = pending.back();
        pending.pop_back();
        for (const TreeNodeRecord& child : record->children) {
            // Siblings are appended in record order, so popping from the back affects only which
            // subtree is filled first. The node pointers stay valid because add_child() moves
            // ownership, not the node itself.
            pending.emplace_back(&child, &node->add_child(make(child)));
        }
    }
    return tree;
}

std::unique_ptr<BehaviorNode> BehaviorTreeBuilder::build_tree(BehaviorAgent& agent, TreeType type)
{
    const auto index = static_cast<size_t>(type);
    // The size test covers a call before any file was read, when the table is empty. An Invalid
    // root means no entry at depth 0 was ever placed, which includes a file that names the tree
    // but lists no nodes.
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

std::string describe_tree_file_problem(const BehaviorTreeBuilder::Problem& problem)
{
    if (problem.line > 0) {
        return problem.file_name + ", line " + std::to_string(problem.line) + ": " + problem.message;
    }
    return problem.file_name + " " + problem.message;
}
