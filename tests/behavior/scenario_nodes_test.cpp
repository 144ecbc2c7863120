/*
 * Exercises the nodes of the flame, plant and water scenario on agents placed by hand, without the
 * project itself. Nodes pass their results to each other through blackboards: counts go to spawn
 * counts, a chosen target goes to the nodes that chase, water or put it out. Some tests tick a
 * node directly, others make it an agent's root and update the agent or the whole agent system.
 * The difference matters for removals, which take effect at the end of a pass of the agent system.
 */
#include <gtest/gtest.h>

#include <random>

#include "behavior/composites.h"
#include "behavior/flame_nodes.h"
#include "behavior/plant_nodes.h"
#include "behavior/scenario_rules.h"
#include "behavior/water_nodes.h"
#include "support/behavior_world.h"

namespace {

// Four updates make a second, so 20 updates are the 5 seconds of growth and 40 are the 10 seconds
// of a plant's water.
constexpr float dt = 0.25f; // exact in binary: the countdowns reach 0 exactly

class ScenarioNodesTest : public BehaviorWorld {
protected:
    // A root of class T for `agent`, replacing its tree.
    template <class T>
    T& give_root(BehaviorAgent* agent)
    {
        // The agent owns the node from set_root on. The returned reference is good only until the
        // agent gets another root or is removed.
        auto node = std::make_unique<T>();
        node->set_agent(agent);
        T& raw = *node;
        agent->set_root(std::move(node));
        return raw;
    }

    // The agents stand 1 unit apart, closer than a spawned spark could be to another agent. That
    // does no harm here, because only their number is looked at.
    void add_flames(int count)
    {
        for (int i = 0; i < count; ++i) {
            make("FlameAgent", TreeType::Flame, glm::vec3(float(i), 0, 0));
        }
    }
    void add_plants(int count)
    {
        for (int i = 0; i < count; ++i) {
            make("PlantAgent", TreeType::Plant, glm::vec3(float(i), 0, 0));
        }
    }

    // Ticks a count node and then a spawn-count node on `spawner`; the value written.
    template <class Count, class Spawn>
    int32_t spawn_count_for(BehaviorAgent* spawner, const BlackboardKey& key)
    {
        // The nodes are new on each call and so start out READY. Nothing links them but the
        // spawner's blackboard, so the count has to be ticked first.
        Count count;
        Spawn spawn;
        count.set_agent(spawner);
        spawn.set_agent(spawner);
        count.tick(dt);
        spawn.tick(dt);
        EXPECT_EQ(spawn.get_result(), SUCCESS);
        return spawner->get_blackboard().get_value<int32_t>(key);
    }
};

TEST_F(ScenarioNodesTest, SpawnCountsFollowTheCountOfTheirKind)
{
    struct Row {
        int existing;
        int32_t sparks;
        int32_t sprouts;
    };
    // Sparks go 1 for no flame, 2 for one to three, and 4 from four on. Sprouts go 2 for up to one
    // plant, 1 for two or three, and 0 from four on, so a full round never passes four plants: 1 +
    // 2 = 3 and 3 + 1 = 4.
    for (const Row& row : {Row{0, 1, 2}, Row{1, 2, 2}, Row{2, 2, 1}, Row{3, 2, 1}, Row{4, 4, 0}, Row{6, 4, 0}}) {
        SCOPED_TRACE(row.existing);
        // Gives each row an empty world, so that agents of the row before are not counted.
        // Pointers to those agents must not be used after this.
        TearDown();
        SetUp();
        BehaviorAgent* flames = make("FlameSpawnerAgent", TreeType::Idle);
        BehaviorAgent* plants = make("PlantSpawnerAgent", TreeType::Idle);
        add_flames(row.existing);
        add_plants(row.existing);
        EXPECT_EQ((spawn_count_for<L_GetCurrentFlameCount, L_SetFlameSparkSpawnCount>(
                      flames, board_keys::num_flame_sparks_to_spawn)),
                  row.sparks);
        EXPECT_EQ(flames->get_blackboard().get_value<int32_t>(board_keys::current_flame_count), row.existing);
        EXPECT_EQ((spawn_count_for<L_GetCurrentPlantCount, L_SetPlantSproutSpawnCount>(
                      plants, board_keys::num_plant_sprouts_to_spawn)),
                  row.sprouts);

        // The guard over the count node fails the branch exactly when the count is 0.
        D_FailOnZeroPlantSpawnCount guard;
        // The child succeeds even when it writes 0, as the helper above has checked, so a FAILURE
        // here can only come from the guard.
        guard.set_agent(plants);
        auto child = std::make_unique<L_SetPlantSproutSpawnCount>();
        child->set_agent(plants);
        guard.add_child(std::move(child));
        guard.tick(dt);
        EXPECT_EQ(guard.get_result(), row.sprouts == 0 ? FAILURE : SUCCESS);
    }
}

TEST_F(ScenarioNodesTest, SpawnersBoardsAreSeparate)
{
    BehaviorAgent* flames = make("FlameSpawnerAgent", TreeType::Idle);
    BehaviorAgent* plants = make("PlantSpawnerAgent", TreeType::Idle);
    add_flames(2);
    spawn_count_for<L_GetCurrentFlameCount, L_SetFlameSparkSpawnCount>(flames, board_keys::num_flame_sparks_to_spawn);
    spawn_count_for<L_GetCurrentPlantCount, L_SetPlantSproutSpawnCount>(plants, board_keys::num_plant_sprouts_to_spawn);
    EXPECT_EQ(flames->get_blackboard().get_value<int32_t>(board_keys::current_flame_count), 2);
    // The same key is read from both boards: the 2 written for the flame spawner must not show up
    // on the plant spawner's board.
    EXPECT_EQ(plants->get_blackboard().get_value<int32_t>(board_keys::current_flame_count), 0);
}

TEST_F(ScenarioNodesTest, ACandidateTooCloseFailsTheRunAndKeepsEarlierSparks)
{
    // Find a seed whose first candidate is clear of the spawner, then block the second.
    BehaviorAgent* spawner = make("FlameSpawnerAgent", TreeType::Idle, glm::vec3(110, 0, -10));
    uint64_t seed = 1;
    glm::vec3 first, second;
    // The draws follow the leaf's own order, z before x, within 1 to 99. A change of order or
    // range in the leaf would make the chosen seed meaningless.
    for (;; ++seed) {
        random_generator.seed(seed);
        const float z1 = random_float(random_generator, 1, 99), x1 = random_float(random_generator, 1, 99);
        const float z2 = random_float(random_generator, 1, 99), x2 = random_float(random_generator, 1, 99);
        first = {x1, 0, z1};
        second = {x2, 0, z2};
        // The first candidate must be at least 20 from the spawner to be accepted. The second must
        // be as far from the first, so that the blocker and not the new flame is what stands in
        // its way.
        if (glm::distance(first, second) >= 20.0f && glm::distance(first, spawner->get_position()) >= 20.0f) {
            break;
        }
    }
    // 19.9 is just inside the required distance of 20.
    make("Blocker", TreeType::Idle, second + glm::vec3(19.9f, 0, 0));
    // Rewinds the generator, so the leaf draws exactly the candidates found above.
    random_generator.seed(seed);

    D_FlameSparkSpawnParallelRepeater repeater;
    repeater.set_agent(spawner);
    auto spark = std::make_unique<L_SpawnNewFlameSpark>();
    spark->set_agent(spawner);
    repeater.add_child(std::move(spark));
    // Has to be on the board before the tick, since the repeater takes its number of repeats from
    // there.
    spawner->get_blackboard().set_value(board_keys::num_flame_sparks_to_spawn, 4);
    testing::internal::CaptureStdout();
    repeater.tick(dt);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(repeater.get_repeat_count(), 4);
    // One failed repeat fails the repeater as a whole, but the flame made before it is not taken
    // back.
    EXPECT_EQ(repeater.get_result(), FAILURE);
    const auto& flames = agents->get_agents_of_type("FlameAgent");
    ASSERT_EQ(flames.size(), 1u);
    EXPECT_EQ(flames[0]->get_position(), first);
    EXPECT_EQ(flames[0]->get_color(), scenario::flame_spawn_color);
    EXPECT_EQ(flames[0]->get_movement_speed(), 100.0f);
}

TEST_F(ScenarioNodesTest, FlameRisesOverFiveSecondsThenTurnsDeepRed)
{
    BehaviorAgent* flame = make("FlameAgent", TreeType::Flame);
    flame->set_color(scenario::flame_spawn_color);
    const float saved_height = flame->get_scale().y;
    flame->update(dt);
    // After one update 4.75 of the 5 seconds are left, and 1 - 0.2 * 4.75 = 0.05 of the full
    // height. The next check gives the same figure as 0.2 * 0.25, with a tolerance because the two
    // forms round differently.
    EXPECT_FLOAT_EQ(flame->get_scale().y, saved_height * (1.0f - 0.2f * (5.0f - dt)));
    EXPECT_NEAR(flame->get_scale().y, saved_height * 0.2f * dt, 1e-5f);
    // Runs updates 2 to 19. Then 4.75 seconds have passed, 0.25 is left and the factor is 1 - 0.2
    // * 0.25 = 0.95.
    for (int update = 2; update < 20; ++update) {
        flame->update(dt);
    }
    EXPECT_FLOAT_EQ(flame->get_scale().y, saved_height * 0.95f);
    EXPECT_EQ(flame->get_color(), scenario::flame_spawn_color);
    // The 20th update brings the time to exactly 0, and the full size and the new color come in
    // that same update.
    flame->update(dt);
    EXPECT_EQ(flame->get_scale(), glm::vec3(saved_height));
    EXPECT_EQ(flame->get_color(), scenario::flame_full_color);
    EXPECT_EQ(flame->get_blackboard().get_value<float>(board_keys::seconds_until_full_flame_size), 0.0f);
    for (int update = 0; update < 10; ++update) {
        flame->update(dt);
    }
    EXPECT_EQ(flame->get_scale(), glm::vec3(saved_height)) << "restarts keep the first saved scale";
}

TEST_F(ScenarioNodesTest, PlantGrowsWiltsAndIsRemovedWhenItsWaterRunsOut)
{
    BehaviorAgent* plant = make("PlantAgent", TreeType::Plant);
    const float saved_height = plant->get_scale().y;
    struct Check {
        int update;
        float factor;
    };
    int done = 0;
    // The plant has 10 seconds of water. At update 20 it has grown for 5 seconds and is at full
    // size; at update 30 it has 2.5 seconds left and 0.2 * 2.5 = 0.5 of its height; at update 39
    // it has 0.25 left and 0.05.
    for (const Check& check : {Check{1, 0.2f * dt}, Check{20, 1.0f}, Check{30, 0.5f}, Check{39, 0.05f}}) {
        // `done` carries on from row to row, so the update numbers count from the plant's
        // creation.
        for (; done < check.update; ++done) {
            agents->update(dt);
        }
        EXPECT_NEAR(plant->get_scale().y, saved_height * check.factor, 1e-5f) << "update " << check.update;
    }
    // The 40th update uses up the water. It goes through the agent system, which also carries out
    // the removal, so `plant` must not be read after this.
    agents->update(dt);
    EXPECT_TRUE(agents->get_agents_of_type("PlantAgent").empty());
}

TEST_F(ScenarioNodesTest, AWateredPlantDropsToNothingAndGrowsAgain)
{
    BehaviorAgent* plant = make("PlantAgent", TreeType::Plant);
    BehaviorAgent* water = make("WaterAgent1", TreeType::Idle);
    const float saved_height = plant->get_scale().y;
    // 28 updates are 7 seconds, which leaves 3 of the 10. The comparison below can be exact
    // because dt is.
    for (int update = 0; update < 28; ++update) {
        agents->update(dt);
    }
    ASSERT_EQ(plant->get_blackboard().get_value<float>(board_keys::seconds_until_dehydration), 3.0f);
    // The cast matters: the nodes read this key as an Agent*, and without it the value would be
    // stored as a BehaviorAgent*.
    water->get_blackboard().set_value(board_keys::current_target, static_cast<Agent*>(plant));
    L_WaterTargetPlant& watering = give_root<L_WaterTargetPlant>(water);
    water->update(dt);
    EXPECT_EQ(watering.get_result(), SUCCESS);
    EXPECT_EQ(plant->get_blackboard().get_value<float>(board_keys::seconds_until_dehydration), 10.0f);
    // The refilled plant is 0.25 seconds into a new growth, so it stands at 0.05 of its height,
    // just like a new one after its first update.
    plant->update(dt);
    EXPECT_NEAR(plant->get_scale().y, saved_height * 0.2f * dt, 1e-5f);
}

TEST_F(ScenarioNodesTest, WaterAgentsChooseTheGrowingFlameClosestToFullSizeAndTheDriestPlant)
{
    // The 0.0 is already at full size and left out. The smallest time above 0 is 2.5, held by
    // indexes 2 and 3, and the earlier one wins. Among the plants 1.5 appears at indexes 1 and 2,
    // so index 1 is chosen.
    const std::vector<float> flame_times{4.0f, 0.0f, 2.5f, 2.5f, 3.0f};
    std::vector<BehaviorAgent*> flames;
    for (float seconds : flame_times) {
        flames.push_back(make("FlameAgent", TreeType::Flame));
        flames.back()->get_blackboard().set_value(board_keys::seconds_until_full_flame_size, seconds);
    }
    make("FlameAgent", TreeType::Flame); // no time on its board yet: never chosen
    const std::vector<float> plant_times{6.0f, 1.5f, 1.5f};
    std::vector<BehaviorAgent*> plants;
    for (float seconds : plant_times) {
        plants.push_back(make("PlantAgent", TreeType::Plant));
        plants.back()->get_blackboard().set_value(board_keys::seconds_until_dehydration, seconds);
    }
    // The second water agent must choose the same targets as the first, which shows that choosing
    // a target does not reserve it.
    for (int i = 0; i < 2; ++i) {
        BehaviorAgent* water = make("WaterAgent", TreeType::Idle);
        L_SetTargetFlame flame_choice;
        flame_choice.set_agent(water);
        flame_choice.tick(dt);
        EXPECT_EQ(flame_choice.get_result(), SUCCESS);
        EXPECT_EQ(water->get_blackboard().get_value<Agent*>(board_keys::current_target), flames[2]);

        L_SetTargetPlant plant_choice;
        plant_choice.set_agent(water);
        plant_choice.tick(dt);
        // Both choices go to the same key, so the plant has replaced the flame chosen just before.
        EXPECT_EQ(water->get_blackboard().get_value<Agent*>(board_keys::current_target), plants[1]);
    }

    // Only full-size flames left: nothing to choose.
    for (BehaviorAgent* flame : flames) {
        flame->get_blackboard().set_value(board_keys::seconds_until_full_flame_size, 0.0f);
    }
    BehaviorAgent* water = make("WaterAgent", TreeType::Idle);
    L_SetTargetFlame flame_choice;
    flame_choice.set_agent(water);
    flame_choice.tick(dt);
    EXPECT_EQ(flame_choice.get_result(), FAILURE);
}

TEST_F(ScenarioNodesTest, ATargetPutOutByAnotherAgentIsDroppedAfterThePassWithoutBeingFollowed)
{
    BehaviorAgent* flame = make("FlameAgent", TreeType::Idle, glm::vec3(50, 0, 50));
    flame->get_blackboard().set_value(board_keys::seconds_until_full_flame_size, 3.0f);
    // The first agent stands on the flame and can put it out at once. The second is far enough
    // away that one update cannot bring it there.
    BehaviorAgent* first = make("WaterAgent", TreeType::Idle, glm::vec3(50, 0, 50));
    BehaviorAgent* second = make("WaterAgent", TreeType::Idle, glm::vec3(10, 0, 10));
    for (BehaviorAgent* water : {first, second}) {
        water->get_blackboard().set_value(board_keys::current_target, static_cast<Agent*>(flame));
    }
    L_PutOutTargetFlame& put_out = give_root<L_PutOutTargetFlame>(first);
    L_MoveToTargetWhileExists& chase = give_root<L_MoveToTargetWhileExists>(second);

    agents->update(dt);
    EXPECT_EQ(put_out.get_result(), SUCCESS);
    // The removal is carried out only after the pass, so the chase still finds its target and
    // takes a step.
    EXPECT_EQ(chase.get_status(), RUNNING) << "the flame is still listed during the pass";
    EXPECT_NE(second->get_position(), glm::vec3(10, 0, 10));
    EXPECT_TRUE(agents->get_agents_of_type("FlameAgent").empty());

    const glm::vec3 held = second->get_position();
    // Nothing in the test has changed the second agent's board, so the chase must notice from the
    // agent lists that its target is gone, and fail before moving.
    agents->update(dt);
    EXPECT_EQ(chase.get_result(), FAILURE);
    EXPECT_EQ(second->get_position(), held);
    EXPECT_EQ(put_out.get_result(), FAILURE) << "its target is gone too";
}

TEST_F(ScenarioNodesTest, TwoAgentsPuttingOutOneFlameRemoveItOnce)
{
    BehaviorAgent* flame = make("FlameAgent", TreeType::Idle);
    // A flame that nobody targets; it must still be there at the end.
    make("FlameAgent", TreeType::Idle);
    for (int i = 0; i < 2; ++i) {
        BehaviorAgent* water = make("WaterAgent", TreeType::Idle);
        water->get_blackboard().set_value(board_keys::current_target, static_cast<Agent*>(flame));
        give_root<L_PutOutTargetFlame>(water);
    }
    // Both agents ask for the removal within one pass, while the flame is still listed. Two flames
    // and two water agents less one flame leave three.
    agents->update(dt);
    EXPECT_EQ(agents->get_agents_of_type("FlameAgent").size(), 1u);
    EXPECT_EQ(agents->get_all_agents().size(), 3u);
}

TEST_F(ScenarioNodesTest, WaterStateNodes)
{
    BehaviorAgent* water = make("WaterAgent", TreeType::Idle, glm::vec3(30, 0, 80));
    water->set_color({0.5f, 0.75f, 1.0f});
    L_WaterIsAlreadyFull full;
    full.set_agent(water);
    // Nothing has been put on this new agent's board, and the leaf reports it as not full.
    full.tick(dt);
    EXPECT_EQ(full.get_result(), FAILURE);
    EXPECT_EQ(water->get_color(), scenario::water_color);

    struct Row {
        glm::vec3 position;
        glm::vec3 source;
    };
    // The source is the nearest point on the edge of the 100 by 100 ground, with the other
    // coordinate kept. From (30, 80) the edges are 30, 70, 80 and 20 away, so z becomes 100. The
    // last row is 50 from each edge, and the tie goes to z = 0.
    for (const Row& row : {Row{{30, 0, 80}, {30, 0, 100}}, Row{{10, 0, 50}, {0, 0, 50}}, Row{{90, 0, 50}, {100, 0, 50}},
                           Row{{50, 0, 5}, {50, 0, 0}}, Row{{50, 0, 50}, {50, 0, 0}}}) {
        water->set_position(row.position);
        // A new leaf for each row, because one that has exited would ignore the tick.
        L_SetTargetWaterSource source;
        source.set_agent(water);
        source.tick(dt);
        EXPECT_EQ(water->get_blackboard().get_value<glm::vec3>(board_keys::target_water_source), row.source);
    }
}

} // namespace
