#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "behavior/behavior_node.h"

// Every node class a tree file may name; the value is the position in the
// list. The table in node_types.cpp gives each its name, kind and prototype
// and does not compile unless it has one row per enumerator, in this order.
enum class NodeType : int32_t {
    C_ParallelSequencer,
    C_RandomSelector,
    C_Selector,
    C_Sequencer,
    D_Delay,
    D_FlameSetup,
    D_FlameSparkSpawnParallelRepeater,
    D_InvertedRepeater,
    D_PlantSetup,
    D_PlantSproutSpawnParallelRepeater,
    D_RepeatFourTimes,
    D_RepeatUntilSuccess,
    D_FailOnZeroFlameSpawnCount,
    D_FailOnZeroPlantSpawnCount,
    L_CheckMouseClick,
    L_Idle,
    L_MoveToFurthestAgent,
    L_MoveToMouseClick,
    L_MoveToRandomPosition,
    L_SetFlameSparkSpawnCount,
    L_SetPlantSproutSpawnCount,
    L_SpawnNewFlameSpark,
    L_SpawnNewPlantSprout,
    L_WaterIsAlreadyFull,
    L_SetTargetWaterSource,
    L_SetTargetPlant,
    L_MoveToTargetWhileExists,
    L_WaterTargetPlant,
    L_SetTargetFlame,
    L_PutOutTargetFlame,
    L_GetCurrentFlameCount,
    L_GetCurrentPlantCount,
    Invalid, // ends the list; names no class
};

inline constexpr int32_t node_type_count = static_cast<int32_t>(NodeType::Invalid); // without Invalid

// Composites run several children, decorators their first, leaves none.
enum class NodeKind { COMPOSITE, DECORATOR, LEAF };

// The name in tree files, which is also the class name; "Invalid" for Invalid.
std::string_view node_name(NodeType type);
// Exact, case-sensitive match among the real entries (never Invalid).
std::optional<NodeType> find_node_type(std::string_view name);
// LEAF for Invalid, which has no children either.
NodeKind node_kind(NodeType type);

// One default node per node type, indexed by NodeType; the Invalid slot is
// empty. Built on first use, kept until the program ends, never ticked:
// trees are made of their clones.
using NodePrototypes = std::array<std::unique_ptr<BehaviorNode>, node_type_count + 1>;
const NodePrototypes& node_prototypes();
