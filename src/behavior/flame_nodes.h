#pragma once
#include <glm/vec3.hpp>

#include "behavior/behavior_node.h"
#include "behavior/spawn_node_templates.h"

// Grows its flame from flat to full height over five seconds, then turns it
// deep red; runs its child in every update and passes its progress on.
class D_FlameSetup : public BaseNode<D_FlameSetup> {
public:
    void on_enter() override;
    void on_update(float dt) override;

private:
    glm::vec3 saved_scale{0.0f};
};

class D_FailOnZeroFlameSpawnCount
    : public SpawnCountGuard<D_FailOnZeroFlameSpawnCount, board_keys::num_flame_sparks_to_spawn> {};

class D_FlameSparkSpawnParallelRepeater
    : public SpawnParallelRepeater<D_FlameSparkSpawnParallelRepeater, board_keys::num_flame_sparks_to_spawn> {};

// Writes the number of flames to "CurrentFlameCount".
class L_GetCurrentFlameCount : public BaseNode<L_GetCurrentFlameCount> {
public:
    void on_update(float dt) override;
};

// Sparks per round from the flame count: 1 for none, 2 for up to three, else 4.
class L_SetFlameSparkSpawnCount : public BaseNode<L_SetFlameSparkSpawnCount> {
public:
    void on_update(float dt) override;
};

// One spark: a new flame at a random point at least 20 from every agent.
class L_SpawnNewFlameSpark : public BaseNode<L_SpawnNewFlameSpark> {
public:
    void on_update(float dt) override;
};

int32_t flame_sparks_for(int32_t flame_count);
