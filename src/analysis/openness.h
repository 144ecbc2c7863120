#pragma once
#include "world/cell_layer.h"

class Terrain;

// Writes 1 / d^2 into every open cell of `layer`, d being the distance in
// cells to the nearest blocked cell or to the band just outside the map,
// whichever is nearer. Blocked cells keep their values.
void compute_openness(const Terrain& map, CellLayer<float>& layer);
