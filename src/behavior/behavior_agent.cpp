/*
 * Runs an agent's behavior tree and feeds the resulting state into a digest. Each update() ticks
 * the root once, and the rest of the tree is reached from there. move_toward() changes position
 * and yaw together and marks the transform dirty. digest() only reads: it adds the base agent's
 * state, the tree name, the nodes and then the board, in a fixed order.
 */
#include "behavior/behavior_agent.h"

#include <cmath>
#include <type_traits>
#include <variant>
#include <vector>

#include <glm/geometric.hpp>

#include "behavior/behavior_node.h"
#include "behavior/scenario_rules.h"
#include "engine/state_digest.h"

BehaviorAgent::BehaviorAgent(World& world, std::string type_name, uint64_t id)
    : Agent(world, std::move(type_name), id), display_name(get_type() + "_" + std::to_string(id))
{
    movement_speed = default_speed;
    blackboard.set_owner_name(display_name);
}

BehaviorAgent::~BehaviorAgent() = default;

void BehaviorAgent::update(float dt)
{
    if (!root) {
        return;
    }
    root->tick(dt);
    if (root->get_status() != RUNNING) {
        root->set_status(READY);
    }
}

bool BehaviorAgent::move_toward(const glm::vec3& target, float dt)
{
    const glm::vec3 offset = target - position;
    const float distance = glm::length(offset);
    // Returning here also keeps the division by distance below away from zero.
    if (distance <= 0.1f) {
        return true;
    }
    const float step = dt * movement_speed;
    const float amount = distance >= step ? step : distance;
    const glm::vec3 movement = offset / distance * amount;
    position += movement;
    yaw = std::atan2(movement.x, movement.z);
    transform_dirty = true;
    // With speed 10 and dt 0.5 the step is 5. From 3 away the agent lands on the target and gets
    // true; from exactly 5 away it lands there but gets false, and the next call's distance check
    // answers true.
    return step > distance;
}

void BehaviorAgent::digest(StateDigest& digest) const
{
    Agent::digest(digest);
    digest.add(tree_name);
    // Iterative: trees may be thousands of levels deep.
    std::vector<const BehaviorNode*> pending;
    if (root) {
        pending.push_back(root.get());
    }
    while (!pending.empty()) {
        const BehaviorNode* node = pending.back();
        pending.pop_back();
        digest.add(static_cast<int32_t>(node->get_status()));
        digest.add(static_cast<int32_t>(node->get_result()));
        for (const auto& child : node->get_children()) {
            pending.push_back(child.get());
        }
    }
    for (const auto& [key, value] : blackboard.get_entries()) {
        digest.add(std::string_view(key->text));
        std::visit(
            [this, &digest](const auto& held) {
                using T = std::decay_t<decltype(held)>;
                if constexpr (std::is_same_v<T, Agent*>) {
                    // A board may still name an agent that has since been removed.
                    const bool present = held && is_listed(get_world(), held);
                    // Type and id stand for the agent because an address can differ between runs.
                    // A null or removed agent adds an empty type and id 0.
                    digest.add(present ? held->get_type() : std::string());
                    digest.add(present ? held->get_id() : uint64_t(0));
                } else {
                    digest.add(held);
                }
            },
            value);
    }
}
