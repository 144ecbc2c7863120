#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "agents/agent_system.h"
#include "behavior/behavior_agent.h"
#include "behavior/behavior_node.h"
#include "behavior/behavior_tree_builder.h"
#include "behavior/create_behavior_agent.h"
#include "engine/random.h"
#include "scaffold/world_systems.h"
#include "support/test_world.h"
#include "world/world.h"

// A leaf that plays a script: run k (0-based) finishes with outcomes[k] after
// updates[k] updates (the last entry repeats). It counts its calls.
class ScriptedLeaf : public BaseNode<ScriptedLeaf> {
public:
    struct Run {
        int updates;
        NodeOutcome outcome;
    };
    ScriptedLeaf() = default;
    explicit ScriptedLeaf(std::vector<Run> runs) : runs(std::move(runs)) {}

    void on_enter() override
    {
        ++enters;
        updates_this_run = 0;
        BehaviorNode::on_enter();
    }
    void on_update(float) override
    {
        ++updates;
        const Run& run = runs[std::min(size_t(enters - 1), runs.size() - 1)];
        if (++updates_this_run >= run.updates) {
            complete(run.outcome);
        }
    }
    void on_exit() override
    {
        ++exits;
        BehaviorNode::on_exit();
    }

    std::vector<Run> runs{{1, SUCCESS}};
    int enters = 0;
    int updates = 0;
    int exits = 0;

private:
    int updates_this_run = 0;
};

// Builds a node of class T with the given children; returns the node and
// keeps raw pointers to the children in `out`.
template <class T>
std::unique_ptr<BehaviorNode> node_with(std::vector<std::unique_ptr<BehaviorNode>> children)
{
    auto node = std::make_unique<T>();
    for (auto& child : children) {
        node->add_child(std::move(child));
    }
    return node;
}

inline std::unique_ptr<ScriptedLeaf> leaf(std::vector<ScriptedLeaf::Run> runs)
{
    return std::make_unique<ScriptedLeaf>(std::move(runs));
}

// Gives `agent` to every node of the tree under `root`, as building a tree
// for an agent does: the nodes that draw at random draw from its world.
inline void give_tree_to(BehaviorNode& root, BehaviorAgent* agent)
{
    std::vector<BehaviorNode*> pending{&root};
    while (!pending.empty()) {
        BehaviorNode* node = pending.back();
        pending.pop_back();
        node->set_agent(agent);
        for (const auto& child : node->get_children()) {
            pending.push_back(child.get());
        }
    }
}

// A world's agent system and a tree builder over the shipped trees, as
// Project One has them, with a fixed seed. SetUp() starts the run from its
// seed; TearDown() ends its systems.
class BehaviorWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        random_generator.seed(test.world.seed);
        agents = std::make_unique<AgentSystem>(test.world);
        behavior_tree_builder = std::make_unique<BehaviorTreeBuilder>();
        testing::internal::CaptureStdout();
        agents->initialize();
        const bool read = behavior_tree_builder->initialize(TESSALY_CONTENT_DIR "/Source/Student/Project_1/Trees");
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(read);
    }
    void TearDown() override
    {
        testing::internal::CaptureStdout();
        behavior_tree_builder.reset();
        destroy_world_systems(test.world, false);
        testing::internal::GetCapturedStdout();
    }

    // A behavior agent at `position`; its creation line is not kept.
    BehaviorAgent* make(const std::string& type_name, TreeType tree, glm::vec3 position = glm::vec3(50, 0, 50))
    {
        testing::internal::CaptureStdout();
        BehaviorAgent* agent = create_behavior_agent(*agents, type_name, tree);
        testing::internal::GetCapturedStdout();
        agent->set_position(position);
        return agent;
    }

    TestWorld test{12345};
    World& world = test.world;
    std::unique_ptr<AgentSystem>& agents = world.agents;
    std::unique_ptr<BehaviorTreeBuilder>& behavior_tree_builder = world.behavior_tree_builder;
    // The run's generator: every draw of the nodes comes from it.
    std::mt19937_64& random_generator = world.random;
};
