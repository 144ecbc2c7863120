#pragma once
#include <cstdint>
#include <vector>

#include "analysis/wall_square.h"

class Terrain;

// A snapshot of the current map for many line-of-sight tests in a row: the
// blocked cells with counts that answer "any wall in this rectangle?" in
// constant time, and the cell centres. Its answers equal has_line_of_sight's
// bit for bit; it only skips the wall squares that lie too far from the
// segment to touch it. Rebuild it after the map or its doors change.
class SightGrid {
public:
    explicit SightGrid(const Terrain& terrain);

    int32_t get_row_count() const { return rows; }
    int32_t get_column_count() const { return cols; }
    bool is_blocked(int32_t row, int32_t col) const { return blocked[index(row, col)] != 0; }
    float centre_x(int32_t row, int32_t col) const { return centres_x[index(row, col)]; }
    float centre_z(int32_t row, int32_t col) const { return centres_z[index(row, col)]; }

    bool has_line_of_sight(int32_t row1, int32_t col1, int32_t row2, int32_t col2) const;

private:
    size_t index(int32_t row, int32_t col) const { return size_t(row) * size_t(cols) + size_t(col); }
    // Blocked cells in rows r0..r1 and columns c0..c1, bounds included.
    int32_t blocked_in(int32_t r0, int32_t c0, int32_t r1, int32_t c1) const;

    int32_t rows = 0;
    int32_t cols = 0;
    float half_width = 0.0f;
    std::vector<uint8_t> blocked;
    std::vector<float> centres_x;
    std::vector<float> centres_z;
    // (rows + 1) x (cols + 1): blocked cells above and left of each corner.
    std::vector<int32_t> area_counts;
};
