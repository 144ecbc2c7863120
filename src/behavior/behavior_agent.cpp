#include "behavior/behavior_agent.h"

#include <cmath>

#include <glm/geometric.hpp>

BehaviorAgent::BehaviorAgent(std::string type_name, uint64_t id)
    : Agent(std::move(type_name), id), display_name(get_type() + "_" + std::to_string(id))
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
    if (distance <= 0.1f) {
        return true;
    }
    const float step = dt * movement_speed;
    const float amount = distance >= step ? step : distance;
    const glm::vec3 movement = offset / distance * amount;
    position += movement;
    yaw = std::atan2(movement.x, movement.z);
    transform_dirty = true;
    return step > distance;
}
