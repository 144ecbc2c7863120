#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "files/map_data.h"
#include "world/grid_pos.h"

// A found length differs from a scenario's optimal length when they are
// further apart than 0.001 x max(1, optimal / 100) (the published lengths
// carry six significant digits, so a tighter check would fail correct paths)
// and than half the step of the last decimal the file writes (`resolution`:
// 0.01 for lengths written to two decimals, so 3.41 stands for 3.41421).
bool length_differs(double found, double optimal, double resolution = 0.0);

// Why `path` is not a legal path of the benchmark rules from `start` to
// `goal`: every cell open and inside the map's first `height` rows and `width`
// columns of `grid` (so never in its padding), every step to one of the eight
// neighbours, and no diagonal step past the corner of a wall (both cells
// beside it open). Empty when it is legal.
std::string octile_path_problem(const MapData& grid, int32_t height, int32_t width, const std::vector<GridPos>& path,
                                GridPos start, GridPos goal);
