/*
 * Grows a flame, counts flames and spawns new ones. The nodes pass numbers on through the agent's
 * blackboard: L_GetCurrentFlameCount writes the count and L_SetFlameSparkSpawnCount turns it into
 * a spark count, so they must run in that order.
 */
#include "behavior/flame_nodes.h"

#include "agents/agent_system.h"
#include "behavior/behavior_agent.h"
#include "behavior/scenario_rules.h"
#include "world/world.h"

void D_FlameSetup::on_enter()
{
    Blackboard& board = agent->get_blackboard();
    // The board outlives tree restarts, so its key marks the first entry: a later one neither
    // restarts the growth nor saves a half-grown scale.
    if (!board.has_value<float>(board_keys::seconds_until_full_flame_size)) {
        board.set_value(board_keys::seconds_until_full_flame_size, scenario::flame_growth_seconds);
        saved_scale = agent->get_scale();
    }
    BehaviorNode::on_enter();
}

void D_FlameSetup::on_update(float dt)
{
    Blackboard& board = agent->get_blackboard();
    float t = board.get_value<float>(board_keys::seconds_until_full_flame_size) - dt;
    if (t > 0.0f) {
        // Height rises as t falls: the factor is 0 at t = 5, 0.5 at 2.5 and nears 1 towards 0.
        agent->set_scale(glm::vec3(saved_scale.x, saved_scale.y * (1.0f - 0.2f * t), saved_scale.z));
    } else {
        agent->set_color(scenario::flame_full_color);
        t = 0.0f;
        agent->set_scale(saved_scale);
    }
    agent->mark_transform_dirty();
    board.set_value(board_keys::seconds_until_full_flame_size, t);

    tick_first_child_as_own(dt);
}

void L_GetCurrentFlameCount::on_update(float)
{
    agent->get_blackboard().set_value(board_keys::current_flame_count, count_agents_of_type(agent->get_world(), scenario::flame_type));
    complete(SUCCESS);
}

int32_t flame_sparks_for(int32_t flame_count)
{
    if (flame_count <= 0) {
        return 1;
    }
    return flame_count <= 3 ? 2 : 4;
}

void L_SetFlameSparkSpawnCount::on_update(float)
{
    Blackboard& board = agent->get_blackboard();
    // An unwritten count reads as 0 and gives one spark.
    board.set_value(board_keys::num_flame_sparks_to_spawn,
                    flame_sparks_for(board.get_value<int32_t>(board_keys::current_flame_count)));
    complete(SUCCESS);
}

void L_SpawnNewFlameSpark::on_update(float)
{
    const bool spawned = spawn_behavior_agent(agent->get_world(), scenario::flame_type, TreeType::Flame, scenario::flame_min_distance,
                                              scenario::flame_spawn_color);
    complete(spawned ? SUCCESS : FAILURE);
}
