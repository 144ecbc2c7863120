/*
 * Builds an agent in a fixed order: check for a tree builder, take an id, construct, attach the
 * tree, hand over to the system.
 */
#include "behavior/create_behavior_agent.h"

#include <memory>

#include "agents/agent_system.h"
#include "behavior/behavior_agent.h"
#include "behavior/behavior_tree_builder.h"
#include "engine/log.h"
#include "world/world.h"

BehaviorAgent* create_behavior_agent(AgentSystem& system, const std::string& type_name, TreeType tree)
{
    BehaviorTreeBuilder* behavior_tree_builder = system.get_world().behavior_tree_builder.get();
    if (!behavior_tree_builder) {
        log_line("Attempted to spawn behavior agent while not in project one");
        return nullptr;
    }
    // Taken after the builder check, so a refused call uses up no id.
    const uint64_t id = system.take_id(type_name);
    log_line("Creating agent " + type_name + std::to_string(id));
    auto agent = std::make_unique<BehaviorAgent>(system.get_world(), type_name, id);
    agent->set_tree_name(tree_name(tree));
    agent->set_root(behavior_tree_builder->build_tree(*agent, tree));
    // Ownership moves to the system; the caller gets a plain pointer.
    return system.adopt(std::move(agent));
}
