/*
 * Fills a table with one default-built node per listed NodeType and hands out a reference to it.
 * node_prototypes() runs make_prototypes() on its first call only, and that uses put() for each
 * class. The slot comes from the enumerator's value, so the order of the put() lines has no
 * effect.
 */
#include "behavior/node_prototypes.h"

#include "behavior/composites.h"
#include "behavior/decorators.h"
#include "behavior/flame_nodes.h"
#include "behavior/general_leaves.h"
#include "behavior/plant_nodes.h"
#include "behavior/water_nodes.h"

namespace {

// T must be default-constructible and derive from BehaviorNode, since the pointer is converted to
// the base type. A second put() for the same type would replace the earlier node.
template <class T>
void put(NodePrototypes& table, NodeType type)
{
    table[static_cast<size_t>(type)] = std::make_unique<T>();
}

NodePrototypes make_prototypes()
{
    // Slots start out null, so a NodeType without a line below stays null and nothing here reports
    // it. Class and enumerator are given separately; a mismatched pair would compile and put the
    // wrong class in the slot.
    NodePrototypes table;
    put<C_ParallelSequencer>(table, NodeType::C_ParallelSequencer);
    put<C_RandomSelector>(table, NodeType::C_RandomSelector);
    put<C_Selector>(table, NodeType::C_Selector);
    put<C_Sequencer>(table, NodeType::C_Sequencer);
    put<D_Delay>(table, NodeType::D_Delay);
    put<D_FlameSetup>(table, NodeType::D_FlameSetup);
    put<D_FlameSparkSpawnParallelRepeater>(table, NodeType::D_FlameSparkSpawnParallelRepeater);
    put<D_InvertedRepeater>(table, NodeType::D_InvertedRepeater);
    put<D_PlantSetup>(table, NodeType::D_PlantSetup);
    put<D_PlantSproutSpawnParallelRepeater>(table, NodeType::D_PlantSproutSpawnParallelRepeater);
    put<D_RepeatFourTimes>(table, NodeType::D_RepeatFourTimes);
    put<D_RepeatUntilSuccess>(table, NodeType::D_RepeatUntilSuccess);
    put<D_FailOnZeroFlameSpawnCount>(table, NodeType::D_FailOnZeroFlameSpawnCount);
    put<D_FailOnZeroPlantSpawnCount>(table, NodeType::D_FailOnZeroPlantSpawnCount);
    put<L_CheckMouseClick>(table, NodeType::L_CheckMouseClick);
    put<L_Idle>(table, NodeType::L_Idle);
    put<L_MoveToFurthestAgent>(table, NodeType::L_MoveToFurthestAgent);
    put<L_MoveToMouseClick>(table, NodeType::L_MoveToMouseClick);
    put<L_MoveToRandomPosition>(table, NodeType::L_MoveToRandomPosition);
    put<L_SetFlameSparkSpawnCount>(table, NodeType::L_SetFlameSparkSpawnCount);
    put<L_SetPlantSproutSpawnCount>(table, NodeType::L_SetPlantSproutSpawnCount);
    put<L_SpawnNewFlameSpark>(table, NodeType::L_SpawnNewFlameSpark);
    put<L_SpawnNewPlantSprout>(table, NodeType::L_SpawnNewPlantSprout);
    put<L_WaterIsAlreadyFull>(table, NodeType::L_WaterIsAlreadyFull);
    put<L_SetTargetWaterSource>(table, NodeType::L_SetTargetWaterSource);
    put<L_SetTargetPlant>(table, NodeType::L_SetTargetPlant);
    put<L_MoveToTargetWhileExists>(table, NodeType::L_MoveToTargetWhileExists);
    put<L_WaterTargetPlant>(table, NodeType::L_WaterTargetPlant);
    put<L_SetTargetFlame>(table, NodeType::L_SetTargetFlame);
    put<L_PutOutTargetFlame>(table, NodeType::L_PutOutTargetFlame);
    put<L_GetCurrentFlameCount>(table, NodeType::L_GetCurrentFlameCount);
    put<L_GetCurrentPlantCount>(table, NodeType::L_GetCurrentPlantCount);
    return table;
}

} // namespace

const NodePrototypes& node_prototypes()
{
    // Initialised once, even when threads make the first call together.
    static const NodePrototypes table = make_prototypes();
    return table;
}
