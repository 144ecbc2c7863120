#pragma once
#include <cstddef>
#include <cstdint>

#include "pathfinding/search_method.h"

// Floyd-Warshall's relaxation over an n x n table of distances (rows `stride`
// floats apart, infinity where there is no edge, 0 on the diagonal) and the
// first move of each shortest path found so far. Every entry receives exactly
// the float operations of the plain loop
//
//   for k: for i != k with d[i][k] finite: for j:
//       if (d[i][k] + d[k][j] < d[i][j]) { d[i][j] = d[i][k] + d[k][j]; m[i][j] = m[i][k]; }
//
// in the same order, so the tables come out identical to it bit for bit. The
// k steps go in blocks: a block's rows first take its steps among themselves,
// keeping row k as it stood at step k; every other row then takes all of the
// block's steps in one pass over it (memory traffic divided by the block
// size), eight columns at a time, the rows shared among the processor's cores.
// The `stride - n` columns past n must hold infinity. False, with the tables
// left half done, when the build was cancelled.
bool relax_all_pairs(float* distances, uint8_t* moves, size_t n, size_t stride, const BuildControl& control);

// The row length relax_all_pairs works best with for n columns: n rounded up to its column group.
size_t relaxation_stride(size_t n);
