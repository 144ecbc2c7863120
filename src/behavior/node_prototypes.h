#pragma once
#include <array>
#include <memory>

#include "behavior/behavior_node.h"
#include "behavior/tree_lists.h"

// One default node per node type, indexed by NodeType; the Invalid slot is
// empty. Built on first use, kept until the program ends, never ticked:
// trees are made of their clones.
using NodePrototypes = std::array<std::unique_ptr<BehaviorNode>, node_type_count + 1>;
const NodePrototypes& node_prototypes();
