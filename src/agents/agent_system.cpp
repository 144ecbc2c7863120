/*
 * Owns the agents in one vector, with raw pointers to them listed by type name. destroy_agent only
 * queues an index into that vector; update erases the queued agents after its pass, so an agent
 * may ask for a removal, even its own, while the loop runs.
 */
#include "agents/agent_system.h"

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "engine/process_context.h"
#include "rendering/renderer.h"

bool AgentSystem::initialize()
{
    log_line("    Initializing Agent System...");
    camera = std::make_unique<CameraAgent>(world);
    return true;
}

void AgentSystem::shutdown()
{
    log_line("    Shutting Down Agent System...");
    camera.reset();
    pending_removals.clear();
    agents_by_type.clear();
    agents.clear();
}

AStarAgent* AgentSystem::create_pathing_agent()
{
    const uint64_t id = take_id(pathing_agent_type);
    log_line("Creating pathing agent " + std::to_string(id));
    return adopt(std::make_unique<AStarAgent>(world, id));
}

void AgentSystem::destroy_agent(Agent* agent)
{
    // The type is read before the search, so the pointer must be null or point to a living agent.
    if (!agent || agent->get_type() == "Camera") {
        return;
    }
    const auto found = std::find_if(agents.begin(), agents.end(), [agent](const auto& a) { return a.get() == agent; });
    if (found == agents.end()) {
        return;
    }
    const size_t position = static_cast<size_t>(found - agents.begin());
    // An index queued twice would erase a second agent, the one that moved into the freed place.
    if (std::find(pending_removals.begin(), pending_removals.end(), position) == pending_removals.end()) {
        pending_removals.push_back(position);
    }
}

const std::vector<Agent*>& AgentSystem::get_agents_of_type(const std::string& type_name) const
{
    // An unknown type gets this shared empty list, so the returned reference outlives the call.
    static const std::vector<Agent*> none;
    const auto found = agents_by_type.find(type_name);
    return found != agents_by_type.end() ? found->second : none;
}

void AgentSystem::update(float dt)
{
    // The length is read on every step: agents created during the pass are updated in it too.
    for (size_t i = 0; i < agents.size(); ++i) {
        agents[i]->update(dt);
    }

    if (pending_removals.empty()) {
        return;
    }
    std::sort(pending_removals.begin(), pending_removals.end());
    // Highest index first: with 2 and 5 queued, erasing 2 first would move the agent at 5 to 4.
    for (auto it = pending_removals.rbegin(); it != pending_removals.rend(); ++it) {
        const auto doomed = agents.begin() + static_cast<std::ptrdiff_t>(*it);
        // Unlisted before the erase below, which destroys the agent whose type and address are
        // needed here.
        std::vector<Agent*>& kind = agents_by_type[(*doomed)->get_type()];
        const auto listed = std::find(kind.begin(), kind.end(), doomed->get());
        if (listed != kind.end()) {
            kind.erase(listed);
        }
        agents.erase(doomed);
    }
    pending_removals.clear();
}

void AgentSystem::draw()
{
    Renderer* renderer = context().renderer.get();
    if (!renderer) {
        return;
    }
    for (const auto& agent : agents) {
        renderer->draw_agent_model(agent->get_world_matrix(), glm::vec4(agent->get_color(), 1.0f));
    }
}
