#pragma once
#include "behavior/behavior_node.h"

class Agent;

// Fails while the agent carries no water (no node ever fills it). On its
// first entry it marks the agent empty and tints it.
class L_WaterIsAlreadyFull : public BaseNode<L_WaterIsAlreadyFull> {
public:
    void on_enter() override;
    void on_update(float dt) override;
};

// Writes the nearest point of the world square's edge to "TargetWaterSource".
class L_SetTargetWaterSource : public BaseNode<L_SetTargetWaterSource> {
public:
    void on_update(float dt) override;
};

// Targets the driest plant.
class L_SetTargetPlant : public BaseNode<L_SetTargetPlant> {
public:
    void on_update(float dt) override;
};

// Targets the growing flame closest to full size.
class L_SetTargetFlame : public BaseNode<L_SetTargetFlame> {
public:
    void on_update(float dt) override;
};

// The three target leaves take "CurrentTarget" on entry and follow it only
// while it is still in the agent list.
class L_MoveToTargetWhileExists : public BaseNode<L_MoveToTargetWhileExists> {
public:
    void on_enter() override;
    void on_update(float dt) override;

private:
    Agent* target = nullptr; // not owned
};

class L_PutOutTargetFlame : public BaseNode<L_PutOutTargetFlame> {
public:
    void on_enter() override;
    void on_update(float dt) override;

private:
    Agent* target = nullptr; // not owned
};

class L_WaterTargetPlant : public BaseNode<L_WaterTargetPlant> {
public:
    void on_enter() override;
    void on_update(float dt) override;

private:
    Agent* target = nullptr; // not owned
};
