#pragma once
#include <glm/vec3.hpp>

#include "behavior/behavior_node.h"

// Succeeds after a random 1 to 2 seconds.
class L_Idle : public BaseNode<L_Idle> {
public:
    void on_enter() override;
    void on_update(float dt) override;

private:
    float remaining = 0.0f;
};

// Succeeds in every update in which the left button is down over the ground,
// writing the point to "Click Position"; fails otherwise.
class L_CheckMouseClick : public BaseNode<L_CheckMouseClick> {
public:
    void on_update(float dt) override;
};

// The three moving leaves walk to a target fixed on entry and succeed there.
// Moves the node's agent toward `target` for `dt`; true on arrival.
bool walk_to_target(const BehaviorNode& node, const glm::vec3& target, float dt);

template <class T>
class MoveToTargetLeaf : public BaseNode<T> {
public:
    void on_update(float dt) override
    {
        if (walk_to_target(*this, target, dt)) {
            this->complete(SUCCESS);
        }
    }
    const glm::vec3& get_target() const { return target; }

protected:
    glm::vec3 target{0.0f};
};

class L_MoveToFurthestAgent : public MoveToTargetLeaf<L_MoveToFurthestAgent> {
public:
    void on_enter() override;
};

class L_MoveToMouseClick : public MoveToTargetLeaf<L_MoveToMouseClick> {
public:
    void on_enter() override;
};

class L_MoveToRandomPosition : public MoveToTargetLeaf<L_MoveToRandomPosition> {
public:
    void on_enter() override;
};
