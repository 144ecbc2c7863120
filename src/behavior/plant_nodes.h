#pragma once
#include <glm/vec3.hpp>

#include "behavior/behavior_node.h"
#include "behavior/spawn_node_templates.h"

// Counts its plant's water down: the plant grows for five seconds, wilts for
// five and is removed when the water runs out. Runs its child meanwhile.
class D_PlantSetup : public BaseNode<D_PlantSetup> {
public:
    void on_enter() override;
    void on_update(float dt) override;

private:
    glm::vec3 saved_scale{0.0f};
};

class D_FailOnZeroPlantSpawnCount
    : public SpawnCountGuard<D_FailOnZeroPlantSpawnCount, board_keys::num_plant_sprouts_to_spawn> {};

class D_PlantSproutSpawnParallelRepeater
    : public SpawnParallelRepeater<D_PlantSproutSpawnParallelRepeater, board_keys::num_plant_sprouts_to_spawn> {};

// Writes the number of plants to "CurrentFlameCount" (the spawner's count key).
class L_GetCurrentPlantCount : public BaseNode<L_GetCurrentPlantCount> {
public:
    void on_update(float dt) override;
};

// Sprouts per round from the plant count: 2 for up to one, 1 for two or three, else 0.
class L_SetPlantSproutSpawnCount : public BaseNode<L_SetPlantSproutSpawnCount> {
public:
    void on_update(float dt) override;
};

// One sprout: a new plant at a random point at least 5 from every agent.
class L_SpawnNewPlantSprout : public BaseNode<L_SpawnNewPlantSprout> {
public:
    void on_update(float dt) override;
};

int32_t plant_sprouts_for(int32_t plant_count);
// The plant's height factor with `seconds` of water left.
float plant_height_factor(float seconds);
