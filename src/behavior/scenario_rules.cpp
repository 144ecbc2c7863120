/*
 * Answers which agents exist and adds new ones, working through the world's agent system. When
 * that system is absent, the queries answer false or zero and spawning fails, so callers need no
 * check of their own.
 */
#include "behavior/scenario_rules.h"

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>

#include "agents/agent_system.h"
#include "behavior/behavior_agent.h"
#include "behavior/create_behavior_agent.h"
#include "engine/random.h"
#include "world/world.h"

BehaviorAgent* as_behavior_agent(Agent* agent)
{
    return dynamic_cast<BehaviorAgent*>(agent);
}

// Compares addresses only and does not follow `agent`, so it can be asked about an agent that has
// since been removed.
bool is_listed(const World& world, const Agent* agent)
{
    const AgentSystem* agents = world.agents.get();
    if (!agents || !agent) {
        return false;
    }
    // Targets are flames and plants: their own lists are short and hold the
    // same agents as the full list, so look there first.
    for (std::string_view type : {scenario::flame_type, scenario::plant_type}) {
        const auto& kind = agents->get_agents_of_type(std::string(type));
        if (std::find(kind.begin(), kind.end(), agent) != kind.end()) {
            return true;
        }
    }
    const auto& all = agents->get_all_agents();
    return std::any_of(all.begin(), all.end(), [agent](const auto& listed) { return listed.get() == agent; });
}

int32_t count_agents_of_type(const World& world, std::string_view type_name)
{
    const AgentSystem* agents = world.agents.get();
    if (!agents) {
        return 0;
    }
    return static_cast<int32_t>(agents->get_agents_of_type(std::string(type_name)).size());
}

// Makes one attempt per call and does not draw again after a rejected point. It also returns false
// when the agent cannot be created.
bool spawn_behavior_agent(World& world, std::string_view type_name, TreeType tree, float min_distance, const glm::vec3& color)
{
    AgentSystem* agents = world.agents.get();
    if (!agents) {
        return false;
    }
    // Each draw advances the shared random state, so swapping these two lines would change where
    // agents appear for the same state.
    const float z = random_float(world.random, scenario::spawn_area_low, scenario::spawn_area_high);
    const float x = random_float(world.random, scenario::spawn_area_low, scenario::spawn_area_high);
    const glm::vec3 candidate(x, 0.0f, z);
    for (const auto& other : agents->get_all_agents()) {
        // Agents of all kinds count here, not just those of `type_name`. The comparison is strict:
        // with a minimum of 5, an agent exactly 5 away does not block the point.
        if (glm::distance(other->get_position(), candidate) < min_distance) {
            return false;
        }
    }
    BehaviorAgent* spawned = create_behavior_agent(*agents, std::string(type_name), tree);
    if (!spawned) {
        return false;
    }
    spawned->set_position(candidate);
    spawned->set_color(color);
    spawned->set_movement_speed(scenario::spawned_speed);
    return true;
}
