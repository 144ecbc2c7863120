/*
 * Holds leaves that wait, test the mouse or walk somewhere. The walking leaves only pick their
 * target on entry; MoveToTargetLeaf then calls walk_to_target() in each update until it reports
 * arrival. Entries that use start() set status and result themselves instead of calling the base
 * on_enter().
 */
#include "behavior/general_leaves.h"

#include <glm/geometric.hpp>

#include "agents/agent_system.h"
#include "behavior/behavior_agent.h"
#include "engine/input.h"
#include "engine/keys.h"
#include "engine/process_context.h"
#include "engine/random.h"
#include "rendering/renderer.h"
#include "world/world.h"

namespace {

// Status RUNNING, result IN_PROGRESS: the entry of leaves that prepare
// their own state.
void start(BehaviorNode& node)
{
    node.set_status(RUNNING);
    node.set_result(IN_PROGRESS);
}

} // namespace

void L_Idle::on_enter()
{
    remaining = random_float(agent->get_world().random, 1.0f, 2.0f);
    start(*this);
}

void L_Idle::on_update(float dt)
{
    remaining -= dt;
    if (remaining < 0.0f) {
        complete(SUCCESS);
    }
}

void L_CheckMouseClick::on_update(float)
{
    const InputSystem& input = context().input;
    const Renderer* renderer = context().renderer.get();
    if (!input.is_button_down(MOUSE_LEFT) || !renderer) {
        complete(FAILURE);
        return;
    }
    const GroundHit hit = cursor_to_ground(input.get_cursor_position(), *renderer);
    if (!hit.hit) {
        complete(FAILURE);
        return;
    }
    // Written on a hit only, so a failed check leaves the last click on the board.
    agent->get_blackboard().set_value(board_keys::click_position, hit.point);
    complete(SUCCESS);
}

bool walk_to_target(const BehaviorNode& node, const glm::vec3& target, float dt)
{
    return node.get_agent()->move_toward(target, dt);
}

void L_MoveToFurthestAgent::on_enter()
{
    // Barely above zero, so an agent at the very same position is not chosen; among equal
    // distances the first one wins.
    float best = 1.1754944e-38f;
    const Agent* candidate = nullptr;
    if (const AgentSystem* agents = agent->get_world().agents.get()) {
        for (const auto& other : agents->get_all_agents()) {
            if (other.get() == agent) {
                continue;
            }
            const float distance = glm::distance(other->get_position(), agent->get_position());
            if (distance > best) {
                best = distance;
                candidate = other.get();
            }
        }
    }
    if (!candidate) {
        complete(FAILURE);
        return;
    }
    // Only the position is kept, so the walk does not follow the other agent if it moves.
    target = candidate->get_position();
    start(*this);
}

void L_MoveToMouseClick::on_enter()
{
    // Without an earlier click this reads as the origin.
    target = agent->get_blackboard().get_value<glm::vec3>(board_keys::click_position);
    start(*this);
}

void L_MoveToRandomPosition::on_enter()
{
    // z is drawn before x; swapping them would give other targets for the same random state.
    const float z = random_float(agent->get_world().random, 0.0f, 100.0f);
    const float x = random_float(agent->get_world().random, 0.0f, 100.0f);
    target = glm::vec3(x, 0.0f, z);
    start(*this);
}

