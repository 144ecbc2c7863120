#pragma once
#include <cstdint>

#include "world/cell_layer.h"

class Agent;
class EventHub;
class SightGridCache;
class Terrain;

// For every open cell: the share of the map it sees, min(n * 0.00625, 1) for
// n other open cells in its line of sight.
void compute_total_visibility(const Terrain& map, SightGridCache& sight_grids, CellLayer<float>& layer);

// What the agent sees from its cell: 1 for every open cell in its line of
// sight, 0.5 for a hidden open cell beside one of those (see
// is_beside_visible_cell), 0 for the rest. Nothing happens, and no event
// fires, when the agent stands off the map; otherwise the four analysis
// events surround the work.
void compute_cell_visibility(const Terrain& map, EventHub& events, SightGridCache& sight_grids, CellLayer<float>& layer,
                             const Agent& agent);

// Whether a straight neighbour, or a diagonal one whose two shared straight
// neighbours both count, holds exactly 1.0. A neighbour counts when it is on
// the map and open.
bool is_beside_visible_cell(const Terrain& map, const CellLayer<float>& layer, int32_t row, int32_t col);
