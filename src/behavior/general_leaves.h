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
class L_MoveToFurthestAgent : public BaseNode<L_MoveToFurthestAgent> {
public:
    void on_enter() override;
    void on_update(float dt) override;
    const glm::vec3& get_target() const { return target; }

private:
    glm::vec3 target{0.0f};
};

class L_MoveToMouseClick : public BaseNode<L_MoveToMouseClick> {
public:
    void on_enter() override;
    void on_update(float dt) override;

private:
    glm::vec3 target{0.0f};
};

class L_MoveToRandomPosition : public BaseNode<L_MoveToRandomPosition> {
public:
    void on_enter() override;
    void on_update(float dt) override;
    const glm::vec3& get_target() const { return target; }

private:
    glm::vec3 target{0.0f};
};
