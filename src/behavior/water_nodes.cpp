/*
 * Leaves of a behaviour tree that choose a water source, plant or flame and then act on it. They
 * work together through the agent's board: a targeting leaf writes the current target, and a later
 * leaf copies it on entry and acts on it in its updates. The target may be destroyed in between,
 * so the acting leaves check that it is still listed before they dereference it. A missing or
 * unsuitable target ends a leaf in FAILURE.
 */
#include "behavior/water_nodes.h"

#include <array>
#include <limits>
#include <string>

#include "agents/agent_system.h"
#include "behavior/behavior_agent.h"
#include "behavior/scenario_rules.h"
#include "world/world.h"

namespace {

// The on_enter() overrides here end with this call to mark the leaf as running with no result yet.
void start(BehaviorNode& node)
{
    node.set_status(RUNNING);
    node.set_result(IN_PROGRESS);
}

// The behavior agent of `type_name` whose float under `key` is smallest
// (the earlier on ties) among those accepted by `eligible`.
template <class Eligible>
Agent* agent_with_least(const World& world, std::string_view type_name, const BlackboardKey& key, Eligible eligible)
{
    const AgentSystem* agents = world.agents.get();
    if (!agents) {
        return nullptr;
    }
    // The comparison is strict, so of the values 8, 3 and 3 the second agent wins, and null is
    // returned when no candidate passes.
    float best = std::numeric_limits<float>::max();
    Agent* choice = nullptr;
    for (Agent* candidate : agents->get_agents_of_type(std::string(type_name))) {
        BehaviorAgent* other = as_behavior_agent(candidate);
        if (!other || !other->get_blackboard().has_value<float>(key)) {
            continue;
        }
        const float value = other->get_blackboard().get_value<float>(key);
        if (eligible(value) && value < best) {
            best = value;
            choice = candidate;
        }
    }
    return choice;
}

} // namespace

void L_WaterIsAlreadyFull::on_enter()
{
    Blackboard& board = agent->get_blackboard();
    // Only a missing flag is set, so entering again leaves the stored value and the colour alone.
    if (!board.has_value<bool>(board_keys::has_water)) {
        board.set_value(board_keys::has_water, false);
        agent->set_color(scenario::water_color);
    }
    start(*this);
}

void L_WaterIsAlreadyFull::on_update(float)
{
    complete(agent->get_blackboard().get_value<bool>(board_keys::has_water) ? SUCCESS : FAILURE);
}

void L_SetTargetWaterSource::on_update(float)
{
    const glm::vec3 p = agent->get_position();
    // Both arrays list the edges in the same order, so one index serves both. At x = 90, z = 40
    // the distances are 40, 10, 60 and 90; index 1 wins and the source is (100, y, 40). On a tie
    // the lower index stays.
    const std::array<float, 4> distances{p.z, 100.0f - p.x, 100.0f - p.z, p.x};
    const std::array<glm::vec3, 4> sources{glm::vec3(p.x, p.y, 0.0f), glm::vec3(100.0f, p.y, p.z),
                                           glm::vec3(p.x, p.y, 100.0f), glm::vec3(0.0f, p.y, p.z)};
    size_t nearest = 0;
    for (size_t i = 1; i < distances.size(); ++i) {
        if (distances[i] < distances[nearest]) {
            nearest = i;
        }
    }
    agent->get_blackboard().set_value(board_keys::target_water_source, sources[nearest]);
    complete(SUCCESS);
}

void L_SetTargetPlant::on_update(float)
{
    Agent* plant = agent_with_least(agent->get_world(), scenario::plant_type, board_keys::seconds_until_dehydration,
                                    [](float) { return true; });
    // On failure the board keeps whatever target it held before.
    if (!plant) {
        complete(FAILURE);
        return;
    }
    agent->get_blackboard().set_value(board_keys::current_target, plant);
    complete(SUCCESS);
}

void L_SetTargetFlame::on_update(float)
{
    // A flame whose countdown has reached zero is full size and no longer eligible.
    Agent* flame = agent_with_least(agent->get_world(), scenario::flame_type, board_keys::seconds_until_full_flame_size,
                                    [](float seconds) { return seconds > 0.0f; });
    if (!flame) {
        complete(FAILURE);
        return;
    }
    agent->get_blackboard().set_value(board_keys::current_target, flame);
    complete(SUCCESS);
}

void L_MoveToTargetWhileExists::on_enter()
{
    // Copied once per entry, so a later change on the board does not redirect a walk under way.
    target = agent->get_blackboard().get_value<Agent*>(board_keys::current_target);
    start(*this);
}

void L_MoveToTargetWhileExists::on_update(float dt)
{
    if (!is_listed(agent->get_world(), target)) {
        complete(FAILURE);
        return;
    }
    // Repeats the targeting leaf's condition on every update, so the walk fails if the flame
    // reaches full size on the way. Other targets have no such limit.
    if (target->get_type() == scenario::flame_type) {
        BehaviorAgent* flame = as_behavior_agent(target);
        if (flame && flame->get_blackboard().has_value<float>(board_keys::seconds_until_full_flame_size) &&
            flame->get_blackboard().get_value<float>(board_keys::seconds_until_full_flame_size) <= 0.0f) {
            complete(FAILURE);
            return;
        }
    }
    // Until the agent arrives nothing is completed, and the leaf carries on at the next update.
    if (agent->move_toward(target->get_position(), dt)) {
        complete(SUCCESS);
    }
}

void L_PutOutTargetFlame::on_enter()
{
    target = agent->get_blackboard().get_value<Agent*>(board_keys::current_target);
    start(*this);
}

void L_PutOutTargetFlame::on_update(float)
{
    // The listing check must come first, as get_type() on a destroyed agent would read freed
    // memory; the type check keeps other agents from being destroyed.
    if (is_listed(agent->get_world(), target) && target->get_type() == scenario::flame_type) {
        agent->get_world().agents->destroy_agent(target);
        complete(SUCCESS);
    } else {
        complete(FAILURE);
    }
}

void L_WaterTargetPlant::on_enter()
{
    target = agent->get_blackboard().get_value<Agent*>(board_keys::current_target);
    start(*this);
}

void L_WaterTargetPlant::on_update(float)
{
    BehaviorAgent* plant = is_listed(agent->get_world(), target) ? as_behavior_agent(target) : nullptr;
    if (plant && plant->get_type() == scenario::plant_type) {
        // Sets the countdown to the full amount rather than adding to it, so watering twice does
        // not accumulate.
        plant->get_blackboard().set_value(board_keys::seconds_until_dehydration, scenario::plant_water_seconds);
        complete(SUCCESS);
    } else {
        complete(FAILURE);
    }
}
