#pragma once
#include <cstdint>

class Terrain;

// Half-width of a wall square in cell spacings: a little over half a cell,
// so two walls touching only at a corner leave no gap.
inline constexpr float wall_square_half_width = 0.509f;

// The cell spacing: the distance between the centres of cells (0, 0) and (1, 0).
float cell_spacing(const Terrain& terrain);

// Whether the segment between the two cell centres misses the wall square of
// every blocked cell in the rectangle the two cells span. Both cells must be
// on the current map.
bool has_line_of_sight(const Terrain& map, int32_t row1, int32_t col1, int32_t row2, int32_t col2);
