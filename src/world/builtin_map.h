#pragma once
#include <cstdint>
#include <vector>

#include "world/tile_type.h"

// The door-and-plate puzzle map that every terrain adds after the map files.
constexpr int32_t BUILTIN_MAP_SIZE = 40;

// Its tiles by row and column, row 0 at the bottom of the screen; walls are WALL,
// free cells NO_TILE, doors closed and plates released.
std::vector<std::vector<TileType>> build_builtin_map();
