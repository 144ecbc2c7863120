/*
 * Dries a plant out over time, counts plants and spawns new ones. D_PlantSetup lowers a timer on
 * the board in each update, sets the height from it and ticks its child until the timer runs out.
 * The plant count also goes over the board, from L_GetCurrentPlantCount to
 * L_SetPlantSproutSpawnCount.
 */
#include "behavior/plant_nodes.h"

#include "agents/agent_system.h"
#include "behavior/behavior_agent.h"
#include "behavior/scenario_rules.h"
#include "world/world.h"

void D_PlantSetup::on_enter()
{
    Blackboard& board = agent->get_blackboard();
    if (!board.has_value<float>(board_keys::seconds_until_dehydration)) {
        board.set_value(board_keys::seconds_until_dehydration, scenario::plant_water_seconds);
        // Saved on the first entry only; by a later one the height has already been changed.
        saved_scale = agent->get_scale();
    }
    BehaviorNode::on_enter();
}

// Full height is at 5 seconds left: 10 gives 0, 7.5 gives 0.5, 5 gives 1 and 2.5 gives 0.5.
float plant_height_factor(float seconds)
{
    if (seconds < 5.0f) {
        return 0.2f * seconds;
    }
    if (seconds == 5.0f) {
        return 1.0f;
    }
    return 1.0f - 0.2f * (seconds - 5.0f);
}

void D_PlantSetup::on_update(float dt)
{
    Blackboard& board = agent->get_blackboard();
    float t = board.get_value<float>(board_keys::seconds_until_dehydration) - dt;
    const bool dried_out = !(t > 0.0f);
    if (dried_out) {
        if (AgentSystem* agents = agent->get_world().agents.get()) {
            // The code below still uses the agent and its board, so it relies on both outliving
            // this call.
            agents->destroy_agent(agent);
        }
        t = 0.0f;
        complete(FAILURE);
    }
    board.set_value(board_keys::seconds_until_dehydration, t);
    agent->set_scale(glm::vec3(saved_scale.x, saved_scale.y * plant_height_factor(t), saved_scale.z));
    if (dried_out) {
        return;
    }
    tick_first_child_as_own(dt);
}

void L_GetCurrentPlantCount::on_update(float)
{
    agent->get_blackboard().set_value(board_keys::current_flame_count, count_agents_of_type(agent->get_world(), scenario::plant_type));
    complete(SUCCESS);
}

int32_t plant_sprouts_for(int32_t plant_count)
{
    if (plant_count <= 1) {
        return 2;
    }
    return plant_count <= 3 ? 1 : 0;
}

void L_SetPlantSproutSpawnCount::on_update(float)
{
    Blackboard& board = agent->get_blackboard();
    // Must read the key that L_GetCurrentPlantCount writes; an unwritten count reads as 0 and asks
    // for two sprouts.
    board.set_value(board_keys::num_plant_sprouts_to_spawn,
                    plant_sprouts_for(board.get_value<int32_t>(board_keys::current_flame_count)));
    complete(SUCCESS);
}

void L_SpawnNewPlantSprout::on_update(float)
{
    const bool spawned = spawn_behavior_agent(agent->get_world(), scenario::plant_type, TreeType::Plant, scenario::plant_min_distance,
                                              scenario::plant_spawn_color);
    complete(spawned ? SUCCESS : FAILURE);
}
