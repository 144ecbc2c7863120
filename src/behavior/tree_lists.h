#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// Every node class a tree file may name; the value is the position in the list.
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

// Every tree an agent may be given; one tree file defines each.
enum class TreeType : int32_t {
    Example,
    Flame,
    FlameSpawner,
    Idle,
    Plant,
    PlantSpawner,
    Water,
    Water_PrioritizeFlames,
    Water_PrioritizePlants,
    Water_RandomPriority,
    Invalid, // ends the list; never matches a file
};

inline constexpr int32_t node_type_count = 32; // without Invalid
inline constexpr int32_t tree_type_count = 10; // without Invalid

// The names, Invalid last; each is both the name in tree files and the class name.
extern const std::array<std::string_view, node_type_count + 1> node_names;
extern const std::array<std::string_view, tree_type_count + 1> tree_names;

std::string_view node_name(NodeType type);
std::string_view tree_name(TreeType type);
// Exact, case-sensitive matches among the real entries (never Invalid).
std::optional<NodeType> find_node_type(std::string_view name);
std::optional<TreeType> find_tree_type(std::string_view name);

// Composites run several children, decorators their first, leaves none.
enum class NodeKind { COMPOSITE, DECORATOR, LEAF };
NodeKind node_kind(NodeType type);
