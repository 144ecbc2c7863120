/*
 * Resolves the user's selection to one behavior agent and hands it to the inspector view. A click
 * is turned into a type and id once, and those are looked up again on each call, so an agent
 * removed in between gives null instead of a stale pointer. The chosen agent and the last seen
 * reread count are kept in the caller's InspectSelection.
 */
#include "behavior/project_one_inspection.h"

#include <limits>

#include <glm/geometric.hpp>

#include "agents/agent_system.h"
#include "behavior/behavior_agent.h"
#include "behavior/project_one.h"
#include "behavior/tree_outline.h"
#include "world/world.h"

namespace {

// Height is dropped before measuring, so an offset of (3, 40, 4) counts as 5. On equal distances
// the earlier agent in the list wins; without behavior agents the result is empty.
std::optional<InspectSelection::AgentRef> nearest_behavior_agent(const AgentSystem& agents, const glm::vec3& point)
{
    std::optional<InspectSelection::AgentRef> nearest;
    float best = std::numeric_limits<float>::max();
    for (const auto& candidate : agents.get_all_agents()) {
        const auto* behaving = dynamic_cast<const BehaviorAgent*>(candidate.get());
        if (!behaving) {
            continue;
        }
        glm::vec3 offset = behaving->get_position() - point;
        offset.y = 0.0f;
        const float distance = glm::length(offset);
        if (distance < best) {
            best = distance;
            nearest = InspectSelection::AgentRef{behaving->get_type(), behaving->get_id()};
        }
    }
    return nearest;
}

BehaviorAgent* find_agent(const AgentSystem& agents, const InspectSelection::AgentRef& ref)
{
    for (Agent* candidate : agents.get_agents_of_type(ref.type)) {
        if (candidate->get_id() == ref.id) {
            return dynamic_cast<BehaviorAgent*>(candidate);
        }
    }
    return nullptr;
}

} // namespace

Inspection inspect_project_one(ProjectOne& project, InspectSelection& selection)
{
    const AgentSystem* agents = project.get_world().agents.get();
    // The old choice is cleared before the new one is sought, so a click without a ground point
    // deselects the agent.
    if (selection.click_unread) {
        selection.click_unread = false;
        selection.agent.reset();
        if (agents && selection.clicked) {
            selection.agent = nearest_behavior_agent(*agents, *selection.clicked);
        }
    }
    const TreeFileStatus& trees = project.get_tree_file_status();
    // A changed reread count raises the announcement once, because the new count is stored at the
    // same time.
    if (uint64_t(trees.rereads) != selection.seen_version) {
        selection.seen_version = uint64_t(trees.rereads);
        selection.announce = true;
    }
    BehaviorAgent* agent = agents && selection.agent ? find_agent(*agents, *selection.agent) : nullptr;
    return inspect_behavior_agent(agent, trees.problems);
}
