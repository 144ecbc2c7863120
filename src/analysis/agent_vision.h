#pragma once
#include "world/cell_layer.h"

class Agent;
class SightGridCache;
class Terrain;

// Writes 1.0 into every open cell the agent sees: in its line of sight and
// no further than about 95.7 degrees either side of its facing, at any
// distance. Its own cell is always seen. Other cells keep their values.
void compute_agent_vision(const Terrain& map, SightGridCache& sight, CellLayer<float>& layer, const Agent& agent);
