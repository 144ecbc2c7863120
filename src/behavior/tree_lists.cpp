#include "behavior/tree_lists.h"

const std::array<std::string_view, node_type_count + 1> node_names{
    "C_ParallelSequencer",
    "C_RandomSelector",
    "C_Selector",
    "C_Sequencer",
    "D_Delay",
    "D_FlameSetup",
    "D_FlameSparkSpawnParallelRepeater",
    "D_InvertedRepeater",
    "D_PlantSetup",
    "D_PlantSproutSpawnParallelRepeater",
    "D_RepeatFourTimes",
    "D_RepeatUntilSuccess",
    "D_FailOnZeroFlameSpawnCount",
    "D_FailOnZeroPlantSpawnCount",
    "L_CheckMouseClick",
    "L_Idle",
    "L_MoveToFurthestAgent",
    "L_MoveToMouseClick",
    "L_MoveToRandomPosition",
    "L_SetFlameSparkSpawnCount",
    "L_SetPlantSproutSpawnCount",
    "L_SpawnNewFlameSpark",
    "L_SpawnNewPlantSprout",
    "L_WaterIsAlreadyFull",
    "L_SetTargetWaterSource",
    "L_SetTargetPlant",
    "L_MoveToTargetWhileExists",
    "L_WaterTargetPlant",
    "L_SetTargetFlame",
    "L_PutOutTargetFlame",
    "L_GetCurrentFlameCount",
    "L_GetCurrentPlantCount",
    "Invalid",
};

const std::array<std::string_view, tree_type_count + 1> tree_names{
    "Example",
    "Flame",
    "FlameSpawner",
    "Idle",
    "Plant",
    "PlantSpawner",
    "Water",
    "Water_PrioritizeFlames",
    "Water_PrioritizePlants",
    "Water_RandomPriority",
    "Invalid",
};

std::string_view node_name(NodeType type)
{
    return node_names[static_cast<size_t>(type)];
}

std::string_view tree_name(TreeType type)
{
    return tree_names[static_cast<size_t>(type)];
}

std::optional<NodeType> find_node_type(std::string_view name)
{
    for (int32_t i = 0; i < node_type_count; ++i) {
        if (node_names[static_cast<size_t>(i)] == name) {
            return static_cast<NodeType>(i);
        }
    }
    return std::nullopt;
}

std::optional<TreeType> find_tree_type(std::string_view name)
{
    for (int32_t i = 0; i < tree_type_count; ++i) {
        if (tree_names[static_cast<size_t>(i)] == name) {
            return static_cast<TreeType>(i);
        }
    }
    return std::nullopt;
}

NodeKind node_kind(NodeType type)
{
    switch (node_name(type).front()) {
    case 'C':
        return NodeKind::COMPOSITE;
    case 'D':
        return NodeKind::DECORATOR;
    default:
        return NodeKind::LEAF;
    }
}
