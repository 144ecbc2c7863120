/*
 * Keeps one compile-time table, node_rows, from which names, kinds and default nodes are taken.
 * Lookups by NodeType use the value as an index, which works because a static_assert checks the
 * row order. Lookup by name scans the rows. The prototype table is built from the same rows on the
 * first call of node_prototypes().
 */
#include "behavior/node_types.h"

#include "behavior/composites.h"
#include "behavior/decorators.h"
#include "behavior/flame_nodes.h"
#include "behavior/general_leaves.h"
#include "behavior/plant_nodes.h"
#include "behavior/water_nodes.h"

namespace {

// Holds a function pointer rather than a node, so that the rows can be constexpr; no node is
// allocated until make_prototype is called.
struct NodeTypeRow {
    NodeType type;
    std::string_view name;
    NodeKind kind;
    std::unique_ptr<BehaviorNode> (*make_prototype)();
};

// Gives each class a maker with the same signature, so one pointer type fits all rows.
template <class T>
std::unique_ptr<BehaviorNode> make_prototype()
{
    return std::make_unique<T>();
}

// The enumerator, the name in tree files and the class are one word.
#define NODE_ROW(CLASS, KIND) NodeTypeRow{NodeType::CLASS, #CLASS, NodeKind::KIND, &make_prototype<CLASS>}

constexpr std::array node_rows{
    NODE_ROW(C_ParallelSequencer, COMPOSITE),
    NODE_ROW(C_RandomSelector, COMPOSITE),
    NODE_ROW(C_Selector, COMPOSITE),
    NODE_ROW(C_Sequencer, COMPOSITE),
    NODE_ROW(D_Delay, DECORATOR),
    NODE_ROW(D_FlameSetup, DECORATOR),
    NODE_ROW(D_FlameSparkSpawnParallelRepeater, DECORATOR),
    NODE_ROW(D_InvertedRepeater, DECORATOR),
    NODE_ROW(D_PlantSetup, DECORATOR),
    NODE_ROW(D_PlantSproutSpawnParallelRepeater, DECORATOR),
    NODE_ROW(D_RepeatFourTimes, DECORATOR),
    NODE_ROW(D_RepeatUntilSuccess, DECORATOR),
    NODE_ROW(D_FailOnZeroFlameSpawnCount, DECORATOR),
    NODE_ROW(D_FailOnZeroPlantSpawnCount, DECORATOR),
    NODE_ROW(L_CheckMouseClick, LEAF),
    NODE_ROW(L_Idle, LEAF),
    NODE_ROW(L_MoveToFurthestAgent, LEAF),
    NODE_ROW(L_MoveToMouseClick, LEAF),
    NODE_ROW(L_MoveToRandomPosition, LEAF),
    NODE_ROW(L_SetFlameSparkSpawnCount, LEAF),
    NODE_ROW(L_SetPlantSproutSpawnCount, LEAF),
    NODE_ROW(L_SpawnNewFlameSpark, LEAF),
    NODE_ROW(L_SpawnNewPlantSprout, LEAF),
    NODE_ROW(L_WaterIsAlreadyFull, LEAF),
    NODE_ROW(L_SetTargetWaterSource, LEAF),
    NODE_ROW(L_SetTargetPlant, LEAF),
    NODE_ROW(L_MoveToTargetWhileExists, LEAF),
    NODE_ROW(L_WaterTargetPlant, LEAF),
    NODE_ROW(L_SetTargetFlame, LEAF),
    NODE_ROW(L_PutOutTargetFlame, LEAF),
    NODE_ROW(L_GetCurrentFlameCount, LEAF),
    NODE_ROW(L_GetCurrentPlantCount, LEAF),
};

#undef NODE_ROW

constexpr bool one_row_per_enumerator_in_order()
{
    // The array's size is deduced from its rows, so a forgotten row shows up here.
    if (node_rows.size() != static_cast<size_t>(node_type_count)) {
        return false;
    }
    // With the right number of rows, a swapped or doubled one still fails at its index.
    for (size_t i = 0; i < node_rows.size(); ++i) {
        if (node_rows[i].type != static_cast<NodeType>(i)) {
            return false;
        }
    }
    return true;
}
static_assert(one_row_per_enumerator_in_order(), "node_rows needs exactly one row per NodeType, in enum order");

constexpr std::string_view invalid_name = "Invalid";

bool is_real(NodeType type)
{
    // An int32_t enum can carry a negative or too large value after a cast, so both ends are
    // checked before indexing.
    return type >= static_cast<NodeType>(0) && type < NodeType::Invalid;
}

NodePrototypes make_prototypes()
{
    // No row has the type Invalid, so that slot keeps its null pointer.
    NodePrototypes table;
    for (const NodeTypeRow& row : node_rows) {
        table[static_cast<size_t>(row.type)] = row.make_prototype();
    }
    return table;
}

} // namespace

std::string_view node_name(NodeType type)
{
    return is_real(type) ? node_rows[static_cast<size_t>(type)].name : invalid_name;
}

std::optional<NodeType> find_node_type(std::string_view name)
{
    for (const NodeTypeRow& row : node_rows) {
        if (row.name == name) {
            return row.type;
        }
    }
    return std::nullopt;
}

NodeKind node_kind(NodeType type)
{
    return is_real(type) ? node_rows[static_cast<size_t>(type)].kind : NodeKind::LEAF;
}

const NodePrototypes& node_prototypes()
{
    static const NodePrototypes table = make_prototypes();
    return table;
}
