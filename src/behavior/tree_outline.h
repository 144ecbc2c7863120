#pragma once
#include <string>
#include <vector>

#include "scaffold/inspection.h"

class BehaviorAgent;
class BehaviorNode;
struct TreeNodeRecord;

enum class LiveStatus { READY, RUNNING, SUCCESS, FAILURE };

// One node of an agent's tree as the outline shows it, in depth-first order.
struct OutlineNode {
    const BehaviorNode* node = nullptr;
    int depth = 0;
    std::string name;
    LiveStatus status = LiveStatus::READY;
    // Running, and so is every node above it up to the root.
    bool on_running_branch = false;
    int line = 0; // where the tree file places the node; 0 when not known
};

// A snapshot of the agent's tree: READY nodes are ready, RUNNING running,
// completed (exiting or exited) ones show their result.
// With `record`, the description the tree was built from, each node gets its
// line (a description of another shape gives none).
std::vector<OutlineNode> build_tree_outline(const BehaviorAgent& agent, const TreeNodeRecord* record = nullptr);
// The deepest node of the running branch; null when the root is not running.
const BehaviorNode* running_node_of(const std::vector<OutlineNode>& outline);

LiveStatus live_status_of(const BehaviorNode& node);
const char* live_status_name(LiveStatus status);
glm::vec4 live_status_colour(LiveStatus status);

// "Key: value" for every key the agent's board holds.
std::vector<std::string> blackboard_lines(const BehaviorAgent& agent);

// The selected agent's outline, each node with its file and line, and board;
// a hint when none is selected. `tree_problems`, the tree reloader's rows, are
// shown above the outline.
Inspection inspect_behavior_agent(const BehaviorAgent* agent, const std::vector<std::string>& tree_problems = {});
