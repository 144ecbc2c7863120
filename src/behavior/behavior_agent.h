#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "agents/agent.h"
#include "behavior/behavior_node.h"
#include "behavior/blackboard.h"

// An agent whose behaviour is its own copy of one behavior tree, with a board
// through which the tree's nodes (and other agents' nodes) share values.
class BehaviorAgent : public Agent {
public:
    static constexpr float default_speed = 10.0f;

    // Speed 10; display name "<type name>_<id>".
    BehaviorAgent(World& world, std::string type_name, uint64_t id);
    ~BehaviorAgent() override;

    // Ticks the root; a root that is not RUNNING afterwards is set READY, so
    // a completed tree is entered again in the next update.
    void update(float dt) override;
    // Adds every node's status and result and the board's values.
    void digest(StateDigest& digest) const override;

    // One straight-line step toward `target`; true once the agent is there.
    bool move_toward(const glm::vec3& target, float dt);

    BehaviorNode* get_root() const { return root.get(); }
    void set_root(std::unique_ptr<BehaviorNode> tree) { root = std::move(tree); }
    std::string_view get_tree_name() const { return tree_name; }
    void set_tree_name(std::string_view name) { tree_name = name; }
    Blackboard& get_blackboard() { return blackboard; }
    const Blackboard& get_blackboard() const { return blackboard; }
    const std::string& get_display_name() const { return display_name; }

private:
    std::unique_ptr<BehaviorNode> root;
    std::string_view tree_name;
    Blackboard blackboard;
    std::string display_name;
};
