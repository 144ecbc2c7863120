#pragma once
#include "analysis/sight_grid.h"

// The sight grid of the running terrain's current map. It is taken again
// only when the terrain, its map or any cell's blocking changes (a wall, a
// door, the tile type layer switched: the terrain's blocking revision), so
// the analyses of one map share one grid instead of building it per call.
// The reference stays valid until the next call.
const SightGrid& current_sight_grid();
