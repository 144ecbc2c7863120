/*
 * Turns a behavior agent's live tree and blackboard into text rows for the inspector, without
 * changing the agent. The live nodes are walked together with the record parsed from the tree
 * file, which supplies line numbers as long as the two have matching shapes. The rows of an
 * outline point at the live nodes, so an outline must not be used after the tree it was built from
 * is gone. The final view lists tree file problems first, then either a prompt or the agent's tree
 * and board.
 */
#include "behavior/tree_outline.h"

#include <cstdio>
#include <type_traits>
#include <variant>

#include "agents/agent_system.h"
#include "behavior/behavior_agent.h"
#include "behavior/behavior_node.h"
#include "behavior/behavior_tree_builder.h"
#include "behavior/tree_lists.h"
#include "world/world.h"

namespace {

void add_subtree(const BehaviorNode& node, const TreeNodeRecord* record, int depth, bool parent_on_branch,
                 std::vector<OutlineNode>& out)
{
    const LiveStatus status = live_status_of(node);
    // A node is on the branch only if its ancestors are running too, so one still marked running
    // below a finished parent is left out.
    const bool on_branch = parent_on_branch && status == LiveStatus::RUNNING;
    out.push_back({&node, depth, node.get_display_name(), status, on_branch, record ? record->line : 0});
    const auto& children = node.get_children();
    // The record may come from a newer read of the file than the live nodes. When the child counts
    // differ, the whole subtree below goes without line numbers, which also keeps the index within
    // the record's children.
    const bool same_shape = record && record->children.size() == children.size();
    for (size_t i = 0; i < children.size(); ++i) {
        add_subtree(*children[i], same_shape ? &record->children[i] : nullptr, depth + 1, on_branch, out);
    }
}

// The description `agent`'s tree was built from, and its file.
const TreeRecord* tree_record_of(const BehaviorAgent& agent)
{
    // The builder's list is indexed by tree type, so the agent's tree name is first turned back
    // into a type. An unknown name, an absent builder or a list too short for the type gives null.
    const std::optional<TreeType> type = find_tree_type(agent.get_tree_name());
    const BehaviorTreeBuilder* behavior_tree_builder = agent.get_world().behavior_tree_builder.get();
    if (!behavior_tree_builder || !type || static_cast<size_t>(*type) >= behavior_tree_builder->get_trees().size()) {
        return nullptr;
    }
    return &behavior_tree_builder->get_trees()[static_cast<size_t>(*type)];
}

// An agent a board refers to, named only while it still exists: the board
// keeps the pointer after the agent is removed.
std::string agent_name(const World& world, const Agent* agent)
{
    if (!agent) {
        return "none";
    }
    if (const AgentSystem* agents = world.agents.get()) {
        for (const auto& live : agents->get_all_agents()) {
            // Only the address of `agent` is compared; the type and id are read from the listed
            // agent, which is known to exist.
            if (live.get() == agent) {
                return live->get_type() + " " + std::to_string(live->get_id());
            }
        }
    }
    return "(removed)";
}

std::string format_value(const World& world, const Blackboard::Value& value)
{
    // Both float formats share this buffer. Very large coordinates can need more room, in which
    // case snprintf cuts the text short and still terminates it.
    char buffer[96];
    return std::visit(
        [&](const auto& held) -> std::string {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, int32_t>) {
                return std::to_string(held);
            } else if constexpr (std::is_same_v<T, float>) {
                std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(held));
                return buffer;
            } else if constexpr (std::is_same_v<T, glm::vec3>) {
                std::snprintf(buffer, sizeof buffer, "(%.1f, %.1f, %.1f)", static_cast<double>(held.x),
                              static_cast<double>(held.y), static_cast<double>(held.z));
                return buffer;
            } else if constexpr (std::is_same_v<T, bool>) {
                return held ? "true" : "false";
            } else {
                // The remaining type is an agent pointer; a type added to Value needs its own
                // branch above unless it converts to one.
                return agent_name(world, held);
            }
        },
        value);
}

} // namespace

// Folds a node's status and result into one value. The result is consulted only once the node is
// exiting or has exited, so a result held by a ready or running node is not shown. A node that has
// exited with its result still IN_PROGRESS is reported as ready.
LiveStatus live_status_of(const BehaviorNode& node)
{
    switch (node.get_status()) {
    case READY:
        return LiveStatus::READY;
    case RUNNING:
        return LiveStatus::RUNNING;
    case EXITING:
    case EXITED:
        break;
    }
    switch (node.get_result()) {
    case SUCCESS:
        return LiveStatus::SUCCESS;
    case FAILURE:
        return LiveStatus::FAILURE;
    case IN_PROGRESS:
        break;
    }
    return LiveStatus::READY;
}

// The empty string after the switch is reached only by a value outside the enum.
const char* live_status_name(LiveStatus status)
{
    switch (status) {
    case LiveStatus::READY:
        return "ready";
    case LiveStatus::RUNNING:
        return "running";
    case LiveStatus::SUCCESS:
        return "success";
    case LiveStatus::FAILURE:
        return "failure";
    }
    return "";
}

glm::vec4 live_status_colour(LiveStatus status)
{
    switch (status) {
    case LiveStatus::READY:
        return {0.6f, 0.6f, 0.6f, 1.0f};
    case LiveStatus::RUNNING:
        return {1.0f, 0.85f, 0.1f, 1.0f};
    case LiveStatus::SUCCESS:
        return {0.2f, 0.8f, 0.2f, 1.0f};
    case LiveStatus::FAILURE:
        return {0.9f, 0.2f, 0.2f, 1.0f};
    }
    return glm::vec4(1.0f);
}

// The root has no parent that could take it off the running branch, so the walk starts with true.
// An agent without a root gives an empty outline.
std::vector<OutlineNode> build_tree_outline(const BehaviorAgent& agent, const TreeNodeRecord* record)
{
    std::vector<OutlineNode> outline;
    if (const BehaviorNode* root = agent.get_root()) {
        add_subtree(*root, record, 0, true, outline);
    }
    return outline;
}

// Starting from depth -1 lets the root at depth 0 count. The comparison is strict, so with running
// rows at depths 0, 1, 2 and 2 the first of the two deepest is returned. The result is null when
// the root is not running.
const BehaviorNode* running_node_of(const std::vector<OutlineNode>& outline)
{
    const BehaviorNode* deepest = nullptr;
    int depth = -1;
    for (const OutlineNode& row : outline) {
        if (row.on_running_branch && row.depth > depth) {
            deepest = row.node;
            depth = row.depth;
        }
    }
    return deepest;
}

std::vector<std::string> blackboard_lines(const BehaviorAgent& agent)
{
    std::vector<std::string> lines;
    for (const auto& [key, value] : agent.get_blackboard().get_entries()) {
        // Agent references are checked against the agent list during formatting, so a board that
        // still holds a removed agent shows "(removed)" for it.
        lines.push_back(std::string(key->text) + ": " + format_value(agent.get_world(), value));
    }
    return lines;
}

Inspection inspect_behavior_agent(const BehaviorAgent* agent, const std::vector<std::string>& tree_problems)
{
    Inspection view;
    InspectionSection problems{"Tree files", {}};
    for (const std::string& problem : tree_problems) {
        problems.rows.push_back({.text = problem, .swatch = live_status_colour(LiveStatus::FAILURE)});
    }
    // The section is added only when there is a problem, and this happens before the agent is
    // checked, so problems show even with nothing selected.
    if (!problems.rows.empty()) {
        problems.rows.push_back({.text = "The trees read before keep running."});
        view.sections.push_back(std::move(problems));
    }
    if (!agent) {
        view.title = "Inspector";
        view.sections.push_back({"", {{.text = "Click an agent to inspect it."}}});
        return view;
    }
    view.title = agent->get_display_name() + " (" + std::string(agent->get_tree_name()) + ")";
    InspectionSection tree{"Tree", {}};
    const TreeRecord* record = tree_record_of(*agent);
    for (const OutlineNode& node : build_tree_outline(*agent, record ? &record->root : nullptr)) {
        // A line above 0 can only have come from a record, so `record` is not null when its file
        // name is read. The suffix looks like "  Water.txt:4", and is empty for nodes without a
        // known line.
        const std::string where = node.line > 0 ? "  " + record->file_name + ":" + std::to_string(node.line) : "";
        tree.rows.push_back({.text = node.name + "  " + live_status_name(node.status) + where,
                             .indent = node.depth,
                             .swatch = live_status_colour(node.status),
                             .marked = node.on_running_branch});
    }
    InspectionSection board{"Blackboard", {}};
    for (std::string& line : blackboard_lines(*agent)) {
        board.rows.push_back({.text = std::move(line)});
    }
    // A placeholder row tells an empty board apart from a section that failed to fill.
    if (board.rows.empty()) {
        board.rows.push_back({.text = "(empty)"});
    }
    view.sections.push_back(std::move(tree));
    view.sections.push_back(std::move(board));
    return view;
}
