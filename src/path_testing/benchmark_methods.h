#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "pathfinding/path_query.h"
#include "pathfinding/wall_grid.h"
#include "world/grid_pos.h"

class AStarPather;

// What a benchmark run knows about each search method, all in this one place.

// The methods `choice` asks for: every method of the method table for "all",
// else the one whose display name it is ("A*", "Floyd-Warshall", "JPS+", "Goal
// Bounding"); empty when it names none.
std::vector<int32_t> methods_to_run(std::string_view choice);

// The settings of every benchmark request: Octile at weight 1, the whole
// search in one call, no rubberbanding or smoothing.
PathSettings benchmark_settings(int32_t method);

// The nodes the pather's last search took from its open list (JPS+: jump
// points; Floyd-Warshall: table look-ups) when it ran `ran_method`.
uint64_t last_search_nodes(const AStarPather& pather, int32_t ran_method);

// The memory of the tables a method builds for `walls` before it searches
// (A*: none).
uint64_t method_table_bytes(int32_t method, const WallGrid& walls);
