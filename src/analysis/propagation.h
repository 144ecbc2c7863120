#pragma once
#include "world/cell_layer.h"

class Terrain;

// One synchronous step of influence propagation over the open cells: each
// takes the best of its neighbours' values, decayed by distance, and moves
// toward it at the rate `growth`. Blocked cells keep their values.
void propagate(const Terrain& map, CellLayer<float>& layer, float decay, float growth);

// Divides the positive values of the open cells by their largest value,
// unless that value is not a positive normal number.
void normalize(const Terrain& map, CellLayer<float>& layer);

// Multiplies every value of the layer, open or blocked, by 0.999.
void fade(CellLayer<float>& layer);

// Sets every value of the layer to 0.
void clear(CellLayer<float>& layer);
