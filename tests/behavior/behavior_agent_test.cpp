/*
 * Covers what a behavior agent is built from: its blackboard, its movement, the running of its
 * tree and its creation. The blackboard and movement tests need no tree, and the movement test
 * makes its agent directly in a TestWorld. The other two use the BehaviorWorld fixture, where
 * update ticks the agent's root and create_behavior_agent needs a tree builder to be present.
 * Console output is captured and compared in full where the number of messages is part of the
 * rule.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "behavior/behavior_agent.h"
#include "behavior/blackboard.h"
#include "behavior/composites.h"
#include "support/behavior_world.h"
#include "support/test_world.h"

namespace {

TEST(BlackboardTest, ValuesAreTypedAndAbsentKeysReadAsZeroWithOneReport)
{
    Blackboard board;
    board.set_owner_name("FlameAgent_3");
    // Asking whether a key has a value is allowed before anything was written and simply answers
    // false.
    EXPECT_FALSE(board.has_value<float>(board_keys::seconds_until_full_flame_size));
    board.set_value(board_keys::seconds_until_full_flame_size, 2.5f);
    EXPECT_TRUE(board.has_value<float>(board_keys::seconds_until_full_flame_size));
    EXPECT_EQ(board.get_value<float>(board_keys::seconds_until_full_flame_size), 2.5f);
    board.set_value(board_keys::seconds_until_full_flame_size, 1.0f);
    EXPECT_EQ(board.get_value<float>(board_keys::seconds_until_full_flame_size), 1.0f);
    // The key now holds a float, and a read as another type throws instead of converting. Even
    // has_value throws, so a caller has to use the type the key was written with.
    EXPECT_THROW(board.get_value<int32_t>(board_keys::seconds_until_full_flame_size), std::bad_variant_access);
    EXPECT_THROW(board.has_value<bool>(board_keys::seconds_until_full_flame_size), std::bad_variant_access);

    testing::internal::CaptureStdout();
    // Nothing has written this key, so it reads as 0. The second read gives 0 again but adds no
    // line to the log: the report comes once for each key, not once for each read.
    EXPECT_EQ(board.get_value<int32_t>(board_keys::current_flame_count), 0);
    EXPECT_EQ(board.get_value<int32_t>(board_keys::current_flame_count), 0);
    EXPECT_EQ(board.get_value<Agent*>(board_keys::current_target), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Blackboard of FlameAgent_3: \"CurrentFlameCount\" was read before any node wrote it; reading its zero value\n"
              "Blackboard of FlameAgent_3: \"CurrentTarget\" was read before any node wrote it; reading its zero value\n");
}

TEST(BehaviorAgentTest, MoveTowardTakesOneStepOfSpeedTimesTime)
{
    TestWorld test;
    BehaviorAgent agent(test.world, "Water", 0);
    EXPECT_EQ(agent.get_movement_speed(), 10.0f);
    EXPECT_EQ(agent.get_display_name(), "Water_0");

    agent.set_position({10, 0, 10});
    agent.set_yaw(1.0f);
    // A target 0.05 away counts as reached. The agent then neither moves nor turns, which is why
    // the yaw of 1 survives.
    EXPECT_TRUE(agent.move_toward({10, 0, 10.05f}, 1.0f / 60.0f));
    EXPECT_EQ(agent.get_position(), glm::vec3(10, 0, 10));
    EXPECT_EQ(agent.get_yaw(), 1.0f);

    EXPECT_FALSE(agent.move_toward({10, 0, 15}, 1.0f / 60.0f));
    // One step is speed times time: 10 / 60 = 0.1667, far less than the distance of 5.
    EXPECT_NEAR(agent.get_position().z, 10.0f + 10.0f / 60.0f, 1e-5f);
    EXPECT_EQ(agent.get_position().x, 10.0f);
    // The agent turns to face its movement: along +z the yaw is atan2(0, 1) = 0.
    EXPECT_EQ(agent.get_yaw(), 0.0f);
    EXPECT_TRUE(agent.is_transform_dirty());

    // Along -x: yaw atan2(-1, 0); a step longer than the distance arrives.
    agent.set_position({10, 0, 10});
    // The step would be 10 * 0.5 = 5 for a distance of 1. The agent is put on the target instead
    // of running past it.
    EXPECT_TRUE(agent.move_toward({9, 0, 10}, 0.5f));
    EXPECT_EQ(agent.get_position(), glm::vec3(9, 0, 10));
    EXPECT_FLOAT_EQ(agent.get_yaw(), std::atan2(-1.0f, 0.0f));

    // A step exactly as long as the distance arrives but reports it one call later.
    agent.set_position({0, 0, 0});
    // Here 10 * 0.1 = 1 equals the distance. Only a step longer than the distance reports arrival
    // at once, so a caller must be ready to call once more.
    EXPECT_FALSE(agent.move_toward({0, 0, 1}, 0.1f));
    EXPECT_TRUE(agent.move_toward({0, 0, 1}, 0.1f));
}

class BehaviorAgentWorld : public BehaviorWorld {};

TEST_F(BehaviorAgentWorld, CompletedRootIsEnteredAgainInTheNextUpdateAndTheBoardPersists)
{
    BehaviorAgent* agent = make("Probe", TreeType::Idle);
    auto root = std::make_unique<C_Sequencer>();
    // The reference stays good after the root is moved into the agent, since that hands over
    // ownership and leaves the nodes where they are.
    auto& step = static_cast<ScriptedLeaf&>(root->add_child(leaf({{1, SUCCESS}})));
    agent->set_root(std::move(root));
    agent->get_blackboard().set_value(board_keys::current_flame_count, 7);

    agent->update(0.1f);
    EXPECT_EQ(step.enters, 1);
    EXPECT_EQ(agent->get_root()->get_status(), READY) << "completed and exited, then made READY";
    agent->update(0.1f);
    EXPECT_EQ(step.enters, 2);
    // Starting the tree again does not clear the board, so nodes can keep values there from one
    // run to the next.
    EXPECT_EQ(agent->get_blackboard().get_value<int32_t>(board_keys::current_flame_count), 7);
}

TEST_F(BehaviorAgentWorld, CreationLogsCountsPerTypeNameAndNeedsABuilder)
{
    testing::internal::CaptureStdout();
    BehaviorAgent* first = create_behavior_agent(*agents, "FlameAgent", TreeType::Flame);
    BehaviorAgent* second = create_behavior_agent(*agents, "FlameAgent", TreeType::Flame);
    BehaviorAgent* other = create_behavior_agent(*agents, "PlantAgent", TreeType::Plant);
    // Without a builder the next call returns null, logs the refusal and adds no agent, so the
    // total below stays at 3.
    behavior_tree_builder.reset();
    BehaviorAgent* refused = create_behavior_agent(*agents, "FlameAgent", TreeType::Flame);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Creating agent FlameAgent0\nCreating agent FlameAgent1\nCreating agent PlantAgent0\n"
              "Attempted to spawn behavior agent while not in project one\n");
    // Numbers are counted for each type name, so PlantAgent starts at 0 again. The display name
    // has an underscore that the log line lacks.
    EXPECT_EQ(first->get_display_name(), "FlameAgent_0");
    EXPECT_EQ(second->get_display_name(), "FlameAgent_1");
    EXPECT_EQ(other->get_display_name(), "PlantAgent_0");
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(agents->get_all_agents().size(), 3u);
    EXPECT_EQ(agents->get_agents_of_type("FlameAgent").size(), 2u);
}

} // namespace
